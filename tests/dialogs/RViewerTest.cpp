// The viewer's first size on a screen of 1000 x 800 and the window around it.

#include <string>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "dialogs/viewer/RViewer.h"
#include "support/RStringPrint.h"

namespace
{
HWND HandleOf(RControl* top)
{
  return RWindowSystemMSWindows::GetDescriptor(top)->hwnd;
}

class RViewerTest : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    RWin32TestDriver::SetMonitors({{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 800}}});
  }
  static RSharedContentData Text(const std::string& text) { return RSharedContentData(RString::FromText(text.c_str()), 24); }
  static std::string Repeated(const char* piece, int32_t count)
  {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
      text += piece;
    return text;
  }
};

TEST_F(RViewerTest, TheFirstSizeFollowsTheTextAndHalfTheScreen)
{
  struct Case
  {
    const char* what;
    std::string text;
    bool halfScreen;  // too long: half the screen each way, with scroll bars
  };
  const Case cases[] = {
      {"a short line", "Short.", false},
      {"one long line", Repeated("a long line of words ", 40), false},
      {"many paragraphs", Repeated((Repeated("A paragraph that goes on for a while, and on. ", 12) + "\n").c_str(), 100), true},
  };
  for (const Case& c : cases)
  {
    RViewerWindow shown(window.get(), "viewer window", Text(c.text), RString(), false);
    RViewer* viewer = shown.GetViewer();
    const int32_t w = viewer->minClientWidth;
    const int32_t h = viewer->minClientHeight;
    if (c.halfScreen)
    {
      EXPECT_EQ(w, 500) << c.what;
      EXPECT_EQ(h, 400) << c.what;
    }
    else
    {
      // The viewer adds the margins of 10 and the bars to the text block.
      const int32_t tw = viewer->GetText()->minClientWidth;
      const int32_t th = viewer->GetText()->minClientHeight;
      EXPECT_EQ(w, tw + 20 + viewer->GetVerticalBar()->width) << c.what;
      EXPECT_EQ(h, th + 20 + viewer->GetHorizontalBar()->height) << c.what;
      EXPECT_GE(tw, 1000 / 8) << c.what;
      EXPECT_LE(tw, 500) << c.what;
      // Wider than an eighth of the screen only to take half the screen's proportions.
      if (tw > 1000 / 8)
      {
        EXPECT_NEAR(double(tw) / th, 500.0 / 400.0, 0.5) << c.what << " " << tw << " x " << th;
      }
    }
    shown.UpdateMinimalSizes();
    shown.SetSize(shown.minWidth, shown.minHeight);
    shown.ShowWindow();
    Pump();
    EXPECT_EQ(viewer->GetVerticalBar()->enabled, c.halfScreen) << c.what;
    if (c.halfScreen)
      SaveWindowPicture(HandleOf(&shown), "dialogs-viewer-long.png");
    else if (c.text.size() < 10)
      SaveWindowPicture(HandleOf(&shown), "dialogs-viewer-short.png");
    shown.HideWindow();
  }
}

TEST_F(RViewerTest, TheWindowHasATitleAndOneOkButton)
{
  struct Case
  {
    const char* caption;
    const char* title;
  };
  const Case cases[] = {{"", "Information"}, {"Help", "Help"}};
  for (const Case& c : cases)
  {
    RViewerWindow shown(window.get(), "viewer window", Text("Some help."), RString::FromText(c.caption), false);
    EXPECT_EQ(Utf8(shown.caption), c.title);
    EXPECT_EQ(shown.clientControl, shown.GetViewer());
    EXPECT_EQ(shown.GetViewer()->controlType, ControlTypeNobackground);
    ASSERT_NE(shown.buttons.first, nullptr);
    EXPECT_EQ(shown.buttons.cancel, nullptr);
  }
}
}  // namespace
