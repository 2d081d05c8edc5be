// The capture held while the pointer leaves the window: the release outside reaches the
// holder, and hover tracking resumes once the capture ends.

#include "RWindowTestSupport.h"

namespace {

using Driver = RWin32TestDriver;

// A window at (100, 100), 300 x 200, with one control at window (20, 40)-(119, 79).
class RCaptureOutside : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(100, 100, 300, 200);
    holder = new RLoggingControl(window.get(), "holder", 20, 40 - RTestStyle::CaptionHeight, 100, 40);
    window->ShowWindow();
    Pump();
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }

  std::unique_ptr<RTestWindow> window;
  RLoggingControl* holder = nullptr;
};

TEST_F(RCaptureOutside, TheReleaseOutsideTheWindowReachesTheHolder)
{
  Driver::MoveMouse(100 + 30, 100 + 50);
  Driver::PressButton(Driver::Left, 100 + 30, 100 + 50);
  Pump();
  ASSERT_EQ(window->capturedChild, holder);
  Driver::MoveMouse(900, 900);
  Pump();
  // Leaving the window under capture keeps the capture.
  EXPECT_EQ(window->capturedChild, holder);
  EXPECT_EQ(holder->Count(RSystemEvent::MouseLeave), 0);
  Driver::ReleaseButton(Driver::Left, 900, 900);
  Pump();
  EXPECT_EQ(holder->Count(RSystemEvent::LeftButtonUp), 1);
  EXPECT_TRUE(holder->clicks.empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // The leave comes once the capture has ended.
  EXPECT_FALSE(window->mouseOver);
  EXPECT_FALSE(holder->mouseOver);
  // Hover tracking goes on as before.
  Driver::MoveMouse(100 + 30, 100 + 50);
  Pump();
  EXPECT_TRUE(holder->mouseOver);
  Driver::MoveMouse(900, 900);
  Pump();
  EXPECT_FALSE(window->mouseOver);
  EXPECT_FALSE(holder->mouseOver);
}

TEST_F(RCaptureOutside, AReleaseBackInsideKeepsTheHoverOfThePointer)
{
  Driver::MoveMouse(100 + 30, 100 + 50);
  Driver::PressButton(Driver::Left, 100 + 30, 100 + 50);
  Driver::MoveMouse(900, 900);
  Driver::MoveMouse(100 + 40, 100 + 50);
  Driver::ReleaseButton(Driver::Left, 100 + 40, 100 + 50);
  Pump();
  EXPECT_EQ(holder->Count(RSystemEvent::LeftButtonUp), 1);
  EXPECT_EQ(holder->clicks.size(), 1u);
  EXPECT_TRUE(window->mouseOver);
  Driver::MoveMouse(900, 900);
  Pump();
  EXPECT_FALSE(window->mouseOver);
}

}  // namespace
