// The style interface's own answers and the drawer a control gets through it.

#include <chrono>
#include <thread>

#include "graphics/drawer/RDrawerUsingStyle.h"
#include "RWindowTestSupport.h"

namespace {

using RStyleInterface = RWindowSystemTest;

TEST_F(RStyleInterface, NeutralAnswersOfTheInterface)
{
  RTestStyle own;
  for (const int32_t value : {0, 17, -5, 2147483647})
  {
    EXPECT_EQ(own.RStyle::ScaleX(value), value);
    EXPECT_EQ(own.RStyle::ScaleY(value), value);
  }
  RControl control(nullptr, "c");
  for (const RControlType kind : {ControlTypeEmpty, ControlTypeButton, ControlTypeMenubar})
  {
    control.controlType = kind;
    EXPECT_EQ(own.GetAlpha(&control), 255);
  }
  EXPECT_FALSE(own.Configure(&control));
  EXPECT_EQ(own.GetDrawerProvider(&control), nullptr);
  EXPECT_EQ(own.GetWindows(), nullptr);
  own.Init(windows);
  EXPECT_EQ(own.GetWindows(), windows);
  EXPECT_NE(own.GetDrawerProvider(&control), nullptr);
  RStyleInfo info;
  EXPECT_EQ(own.GetInfo(info).name, "RTestStyle");
  EXPECT_EQ(info.first, 0);
  EXPECT_FALSE(own.GetStylesFolder().IsEmpty());
}

TEST_F(RStyleInterface, DrawerAnswersThroughTheControlsStyle)
{
  RTestWindow window(0, 0, 100, 100);
  auto* button = new RLoggingControl(&window, "b", 10, 30 - RTestStyle::CaptionHeight, 20, 20);
  button->font = 3;
  RDrawerUsingStyle<RDrawerToRBitmap> drawer(button, button->GetStyle());
  EXPECT_EQ(drawer.GetStyle(), style);
  EXPECT_EQ(drawer.GetState(), RDrawStateEnabled);
  EXPECT_EQ(drawer.GetStateAlpha(), 255);
  button->enabled = false;
  RDrawerUsingStyle<RDrawerToRBitmap> disabled(button, button->GetStyle());
  EXPECT_EQ(disabled.GetStateAlpha(), 128);
}

TEST_F(RStyleInterface, WindowPictureAndForcedCursor)
{
  RTestWindow window(50, 50, 60, 40);
  auto* button = new RLoggingControl(&window, "b", 10, 25 - RTestStyle::CaptionHeight, 20, 10);
  (void)button;
  window.ShowWindow();
  Pump();
  RBitmap picture;
  ASSERT_TRUE(system->CaptureWindowBitmap(&window, picture));
  EXPECT_EQ(picture.GetWidth(), 60);
  // The only control took the focus when the window was shown.
  const RColor expected = RTestStyle::ColorFor(ControlTypeButton, RDrawStateEnabled | RDrawStateFocused);
  EXPECT_EQ(picture.PixelAt(15, 30).red, expected.red);
  EXPECT_EQ(picture.PixelAt(15, 30).alpha, 255);
  EXPECT_EQ(system->GetForegroundControl(), &window);
  // A forced cursor wins over the control's own.
  SetCursorPos(50 + 15, 50 + 30);
  windows->SetForcedCursor(StdCursorWait);
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorWait));
  windows->ClearForcedCursor();
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorArrow));
}

TEST_F(RStyleInterface, WindowSystemReplacedWhileTheForceThreadRuns)
{
  for (int i = 0; i < 20; ++i)
  {
    windows->ForceExecuteEvents();
    windows->SetWindowSystem(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_NE(windows->GetWindowSystem(), nullptr);
  system = static_cast<RWindowSystemMSWindows*>(windows->GetWindowSystem());
}

} // namespace
