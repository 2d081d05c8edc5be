// "Exchange now!" through the window server: the progress window in front of the exchange
// and the message box that tells the outcome, against a loopback server.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RStatic.h"
#include "controls/button/RProgressBar.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "presets/RPresetExchange.h"
#include "presets/RPresetManager.h"
#include "tests/presets/PresetExchangeTestSupport.h"
#include "tests/presets/PresetButtonsTestSupport.h"

namespace
{
// A control whose timer, on the real clock, watches the top-level windows as a user would:
// it notes the progress window and answers the message box by closing it.
class Watcher : public RControl
{
public:
  explicit Watcher(RControl* parent) : RControl(parent, RString("watcher")) {}
  void OnTimer() override
  {
    for (RControl* top : RWindows::Get()->windowList)
    {
      if (!::IsWindowVisible(HandleOf(top)))
        continue;
      if (auto* progress = dynamic_cast<RProgressWindow*>(top))
      {
        progressCaption = Utf8(progress->caption);
        progressMaximum = progress->bars[0]->GetMaximum();
      }
      else if (auto* box = dynamic_cast<RMessageDialogWindow*>(top); box && title.empty())
      {
        title = Utf8(box->caption);
        message = Utf8(box->info->GetContent().GetText());
        progressLeft = false;
        for (RControl* other : RWindows::Get()->windowList)
          progressLeft = progressLeft || dynamic_cast<RProgressWindow*>(other) != nullptr;
        box->CloseByUser();
      }
    }
  }
  std::string title, message, progressCaption;
  double progressMaximum = 0;
  bool progressLeft = true;
};

class RPresetExchangeNowTest : public RPresetCaptionTest
{
protected:
  RString Address(const LoopbackServer& server) const
  {
    return RString::FromText(("http://127.0.0.1:" + std::to_string(server.Port()) + "/ronlinepresetexchange.php").c_str());
  }
  RPresetManagerBase manager;
};

TEST_F(RPresetExchangeNowTest, TheOutcomeIsToldInAMessageBoxAsPlainText)
{
  struct Case
  {
    const char* what;
    std::string reply;
    const char* title;
    const char* message;
  };
  const Case cases[] = {
      {"two new presets", ExchangeTest::Hex(ExchangeTest::Deflate("<p><preset name=\"N1\" ExchangeIndex=\"0\"/><preset name=\"N2\" ExchangeIndex=\"1\"/></p>")),
       "Information", "2 presets have been added."},
      {"nothing new", ExchangeTest::Hex(ExchangeTest::Deflate("<p ExchangeIndex=\"3\"/>")), "Information",
       "There are no new presets available. Note that presets are managed by our administrators and this is done "
       "usually once a week."},
      {"a reply of markup", "<b>Maintenance</b>", "Error", "Could not access the preset exchange server."},
  };
  manager.name = "RNow";
  Driver::UseRealClock();
  Show();
  int32_t progressSeen = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WritePresetFile("RNow", "");
    // The server waits a little, so that the progress window stands for a few ticks.
    LoopbackServer server([reply = c.reply](int socket, const std::string&, LoopbackServer&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      LoopbackServer::Send(socket, ExchangeTest::Ok(reply));
    });
    auto* watcher = new Watcher(window.get());
    watcher->StartTimer(20);
    ExchangePresetsNow(manager, Address(server), window.get(), ExchangeTest::QuickLimits());
    watcher->StopTimer();
    Pump();
    EXPECT_EQ(watcher->title, c.title);
    EXPECT_EQ(watcher->message, c.message);
    EXPECT_FALSE(watcher->progressLeft);
    if (!watcher->progressCaption.empty())
    {
      ++progressSeen;
      EXPECT_EQ(watcher->progressCaption, "Wait please...");
      EXPECT_EQ(watcher->progressMaximum, 5);
    }
    delete watcher;
  }
  EXPECT_GT(progressSeen, 0);
}
}  // namespace
