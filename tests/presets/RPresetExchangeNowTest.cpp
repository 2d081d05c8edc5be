// "Exchange now!" through the window server: the progress window in front of the exchange
// and the message box that tells the outcome, against a loopback server.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RStatic.h"
#include "controls/button/RProgressBar.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "foundation/RBackgroundWork.h"
#include "tests/dialogs/DialogTestSupport.h"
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
    // The exchange runs in the background; its box comes when the loop turns after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (watcher->title.empty() && std::chrono::steady_clock::now() < deadline)
    {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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

// Marks when a record posted from another thread reached its handler on the GUI thread.
struct Heard : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    at = std::chrono::steady_clock::now();
    return 0;
  }
  REvent<ROnNotifyParams, RHandlerNoAdditionals> event;
  std::chrono::steady_clock::time_point at{};
};

RProgressWindow* ShownProgress()
{
  for (RControl* top : RWindows::Get()->windowList)
    if (auto* progress = dynamic_cast<RProgressWindow*>(top); progress && ::IsWindowVisible(HandleOf(top)))
      return progress;
  return nullptr;
}

// With a server that accepts and never answers, or answers a byte a second, the GUI thread
// never waits on the network: the call returns at once, a record posted meanwhile is handled
// within a moment, the progress window stands and repaints, and its Cancel (after Yes) ends
// the exchange without a message box.
TEST_F(RPresetExchangeNowTest, TheGuiThreadGoesOnWhileTheServerIsSilentOrSlowAndCancelEndsTheExchange)
{
  using Clock = std::chrono::steady_clock;
  struct Case
  {
    const char* what;
    LoopbackServer::Handler server;
  };
  const Case cases[] = {
      {"silent", [](int, const std::string&, LoopbackServer& self) {
         while (!self.Stopping())
           std::this_thread::sleep_for(std::chrono::milliseconds(10));
       }},
      {"a byte a second", [](int socket, const std::string&, LoopbackServer& self) {
         const std::string reply = ExchangeTest::Ok(ExchangeTest::Hex("<p ExchangeIndex=\"3\"/>"));
         for (size_t i = 0; i < reply.size() && !self.Stopping(); ++i)
         {
           LoopbackServer::Send(socket, reply.substr(i, 1));
           for (int32_t t = 0; t < 100 && !self.Stopping(); ++t)
             std::this_thread::sleep_for(std::chrono::milliseconds(10));
         }
       }},
  };
  manager.name = "RNowSlow";
  Driver::UseRealClock();
  Show();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WritePresetFile("RNowSlow", "");
    LoopbackServer server(c.server);
    // The full waits of a real exchange: 10 s for each wait, 30 s in all.
    const RPresetExchangeLimits limits;
    // Closes a message box that should not come.
    auto* watcher = new Watcher(window.get());
    watcher->StartTimer(20);
    const auto started = Clock::now();
    ExchangePresetsNow(manager, Address(server), window.get(), limits);
    Clock::duration longest = Clock::now() - started;
    std::printf("[ figure ] %s server: \"Exchange now!\" held the GUI thread %lld ms\n", c.what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    Pump();
    RProgressWindow* progress = ShownProgress();
    if (progress == nullptr)
    {
      ADD_FAILURE() << "no progress window while the exchange runs";
      delete watcher;
      continue;
    }
    // Another thread posts while the exchange waits on the server.
    Heard heard;
    heard.event.AddHandler(&heard, &Heard::OnNotify);
    std::atomic<int64_t> postedAt{0};
    std::thread poster([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      postedAt = Clock::now().time_since_epoch().count();
      heard.event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
    });
    const auto until = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < until)
    {
      const auto turn = Clock::now();
      Pump();
      longest = std::max(longest, Clock::now() - turn);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    poster.join();
    ASSERT_NE(postedAt.load(), 0);
    ASSERT_NE(heard.at, Clock::time_point{}) << "the posted record was not handled";
    const auto delay = heard.at - Clock::time_point(Clock::duration(postedAt.load()));
    EXPECT_LT(delay, std::chrono::seconds(1));
    EXPECT_LT(longest, std::chrono::seconds(1));
    std::printf("[ figure ] %s server: the GUI thread's longest wait %lld ms, a posted record handled after %lld ms\n",
                c.what, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()));
    EXPECT_EQ(ShownProgress(), progress);
    EXPECT_GT(RGetBackgroundThreadCount(), 0);
    EXPECT_TRUE(watcher->title.empty());
    delete watcher;
    // The user cancels and confirms; the exchange ends at once, and no box tells of it.
    ASSERT_NE(progress->cancelButton, nullptr);
    ASSERT_TRUE(progress->cancelButton->IsDisplayed());
    RDialogScript script;
    script.Start(window.get(), {[](RControl* question) {
                   ASSERT_NE(question, nullptr);
                   RDialogScript::ClickNamed(question, "Button");
                 }});
    script.Ignore(progress);
    RECT r{};
    GetWindowRect(HandleOf(progress), &r);
    RControl* cancel = progress->cancelButton;
    Driver::Click(Driver::Left, r.left + cancel->windowX + cancel->width / 2, r.top + cancel->windowY + cancel->height / 2);
    const auto cancelled = Clock::now();
    while ((ShownProgress() != nullptr || RGetBackgroundThreadCount() > 0) && Clock::now() - cancelled < std::chrono::seconds(5))
    {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ShownProgress(), nullptr);
    EXPECT_EQ(RGetBackgroundThreadCount(), 0);
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(3));
    for (RControl* top : RWindows::Get()->windowList)
      EXPECT_EQ(dynamic_cast<RMessageDialogWindow*>(top), nullptr);
  }
}
}  // namespace
