// Timers and the clock of the Win32 stand-in.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/RWin32Recorder.h"

namespace {

using Driver = RWin32TestDriver;

class Win32Timer : public ::testing::Test {
protected:
  void SetUp() override {
    RWin32Recorder::Start();
    Driver::SetVirtualClock(5000);
    hwnd = RWin32Recorder::Create(0, 0, 10, 10);
    RWin32Recorder::Get().Clear();
  }
  void TearDown() override { Driver::Reset(); }

  // Number of WM_TIMER messages (of the given id) that can be read now.
  int32_t Fired(UINT_PTR id) {
    int32_t n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      EXPECT_EQ(msg.hwnd, hwnd);
      if (msg.wParam == id) ++n;
    }
    return n;
  }
  HWND hwnd = nullptr;
};

TEST_F(Win32Timer, FiresWhenItsIntervalHasPassedOnTheVirtualClock) {
  const UINT_PTR id = 0x7FFF12345678;  // pointer-sized ids, as control addresses
  ASSERT_NE(SetTimer(hwnd, id, 50, nullptr), 0u);
  struct Step {
    DWORD advance;
    int32_t fired;
  };
  // Elapsed periods fold into one message; the next period counts from the read.
  const Step steps[] = {{49, 0}, {1, 1}, {49, 0}, {1, 1}, {500, 1}, {49, 0}, {1, 1}};
  for (const Step& step : steps) {
    Driver::AdvanceClock(step.advance);
    EXPECT_EQ(Fired(id), step.fired) << step.advance;
  }
  EXPECT_TRUE(KillTimer(hwnd, id));
  Driver::AdvanceClock(1000);
  EXPECT_EQ(Fired(id), 0);
  EXPECT_FALSE(KillTimer(hwnd, id));
}

TEST_F(Win32Timer, ResettingRestartsAndShortIntervalsAreRaisedToTheMinimum) {
  SetTimer(hwnd, 1, 50, nullptr);
  Driver::AdvanceClock(40);
  SetTimer(hwnd, 1, 50, nullptr);
  Driver::AdvanceClock(40);
  EXPECT_EQ(Fired(1), 0);
  Driver::AdvanceClock(10);
  EXPECT_EQ(Fired(1), 1);

  SetTimer(hwnd, 2, 1, nullptr);
  Driver::AdvanceClock(USER_TIMER_MINIMUM - 1);
  EXPECT_EQ(Fired(2), 0);
  Driver::AdvanceClock(1);
  EXPECT_EQ(Fired(2), 1);
}

TEST_F(Win32Timer, TimeGetTimeFollowsTheClockAndWraps) {
  Driver::SetVirtualClock(0xFFFFFFF0u);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  SetTimer(hwnd, 3, 32, nullptr);
  Driver::AdvanceClock(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u);
  // The tick wraps, the timer does not lose its deadline.
  EXPECT_EQ(Fired(3), 1);
  MSG msg;
  PostMessageW(hwnd, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.time, 0x10u);
}

TEST_F(Win32Timer, ThreadTimersCallTheirProcedureThroughDispatch) {
  static int calls;
  static UINT_PTR seenId;
  calls = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND target, UINT message, UINT_PTR timer, DWORD) {
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    seenId = timer;
    ++calls;
  });
  ASSERT_NE(id, 0u);
  Driver::AdvanceClock(20);
  RWin32Recorder::Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenId, id);
  EXPECT_TRUE(RWin32Recorder::Get().Messages().empty());
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Win32Timer, WaitingGetMessageWakesWhenTheClockReachesATimer) {
  SetTimer(hwnd, 4, 100, nullptr);
  std::thread clock([] {
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Driver::AdvanceClock(10);
    }
  });
  MSG msg;
  ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
  clock.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_EQ(msg.time, 5100u);
}

TEST_F(Win32Timer, RealClockTimerArrives) {
  Driver::UseRealClock();
  SetTimer(hwnd, 5, 15, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const DWORD tick = timeGetTime();
  MSG msg;
  ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_GE(waited, std::chrono::milliseconds(10));
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_GE(timeGetTime() - tick, 10u);
}

}  // namespace
