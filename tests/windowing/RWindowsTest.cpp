// The process-wide root of the user interface and its force-execute thread.

#include <chrono>
#include <thread>

#include "RWindowTestSupport.h"

namespace {

using RWindowsRoot = RWindowSystemTest;

TEST_F(RWindowsRoot, SecondCreationLeavesTheFirstUntouched)
{
  // The style handed over is the call's to keep: unused, it is deleted.
  struct CountedStyle : RTestStyle
  {
    explicit CountedStyle(bool& flag) : gone(flag) {}
    ~CountedStyle() override { gone = true; }
    // The flag lives in the test, so it can still be read after the style that sets it has been
    // deleted.
    bool& gone;
  };
  RWindowsModule second;
  bool gone = false;
  RWindows::CreateWindows(&second, new CountedStyle(gone), nullptr);
  EXPECT_EQ(RWindows::Get(), windows);
  EXPECT_EQ(windows->GetDefaultStyle(), style);
  EXPECT_EQ(windows->GetWindowSystem(), system);
  EXPECT_FALSE(second.ownsWindowSystem);
  EXPECT_TRUE(gone);
  EXPECT_EQ(style->GetWindows(), windows);
}

TEST_F(RWindowsRoot, OwnedWindowTakesTheOwnersOwnStyle)
{
  // Declared before the windows, the local style is destroyed after them.
  RTestStyle ownStyle;
  ownStyle.Init(windows);
  RTestWindow owner(0, 0, 50, 50);
  // Created while the owner has no style of its own, this window stores none and GetStyle falls
  // back to the default.
  RTestWindow plain(0, 0, 50, 50, &owner);
  EXPECT_EQ(plain.style, nullptr);
  EXPECT_EQ(plain.GetStyle(), style);
  owner.SetStyle(&ownStyle);
  // The order matters: the owner's style is set by now, so a window created here picks it up.
  RTestWindow styled(0, 0, 50, 50, &owner);
  EXPECT_EQ(styled.GetStyle(), &ownStyle);
  styled.SetStyle(nullptr);
  owner.SetStyle(nullptr);
}

TEST_F(RWindowsRoot, InvalidatingAStyleRemeasuresExactlyTheWindowsThatUseIt)
{
  // Counts how often the window is measured.
  struct Measured : RTestWindow
  {
    Measured(int32_t px) : RTestWindow(px, 0, 50, 50) {}
    void GetContentSize(int32_t& w, int32_t& h) override
    {
      ++measured;
      RTestWindow::GetContentSize(w, h);
    }
    int32_t measured = 0;
  };
  RTestStyle ownStyle;
  ownStyle.Init(windows);
  Measured plain(0), styled(60);
  styled.SetStyle(&ownStyle);
  for (Measured* w : {&plain, &styled})
    w->ShowWindow();
  struct Case
  {
    RStyle* invalidated;
    bool plainMeasured;
    bool styledMeasured;
  };
  // A null style counts as the default one, so the first two rows expect the same result; only the
  // third reaches the window with its own style.
  const Case cases[] = {{style, true, false}, {nullptr, true, false}, {&ownStyle, false, true}};
  for (const Case& c : cases)
  {
    // Showing the windows, or the previous case, may have left measuring queued. Draining it
    // before the counters are zeroed leaves only what this invalidation causes.
    Pump();
    plain.measured = styled.measured = 0;
    RWindows::InvalidateWindowsOfStyle(c.invalidated);
    Pump();
    EXPECT_EQ(plain.measured > 0, c.plainMeasured) << (c.invalidated == &ownStyle);
    EXPECT_EQ(styled.measured > 0, c.styledMeasured) << (c.invalidated == &ownStyle);
  }
  styled.SetStyle(nullptr);
}

TEST_F(RWindowsRoot, ForcedEventsRunWithoutOtherMessages)
{
  RTestWindow window(0, 0, 50, 50);
  struct Runner : REventTarget
  {
    int32_t OnNotify(ROnNotifyParams*)
    {
      ++runs;
      return 0;
    }
    int runs = 0;
  } runner;
  window.OnNotify.AddHandler(&runner, &Runner::OnNotify);
  // The notice is only queued here; the handler runs once the wake message is dispatched below.
  window.PostNotify();
  windows->ForceExecuteEvents();
  windows->ForceExecuteEvents();
  windows->ForceExecuteEvents();
  // The host's loop: it waits for a message, which only the force thread sends.
  MSG msg;
  ASSERT_NE(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, RMessageWake);
  DispatchMessageW(&msg);
  EXPECT_EQ(runner.runs, 1);
  // The pause lets late wakes arrive. One was already taken, so at most two more means no more
  // than three wakes for three requests.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  int wakes = 0;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    wakes += msg.message == RMessageWake;
  EXPECT_LE(wakes, 2);
}

TEST_F(RWindowsRoot, UnloadingDoesNotWaitForTheThread)
{
  // The flag is global, so it is set just around the reset and cleared before other tests can see
  // it.
  RLibraryUnloading.store(true);
  const auto start = std::chrono::steady_clock::now();
  module.reset();
  RLibraryUnloading.store(false);
  EXPECT_EQ(RWindows::Get(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(RWindowsRoot, ModuleDeletesWhatItMade)
{
  EXPECT_TRUE(module->ownsWindowSystem);
  // TearDown resets the same pointer again, which does nothing once it is empty.
  module.reset();
  EXPECT_EQ(RWindows::Get(), nullptr);
}

} // namespace
