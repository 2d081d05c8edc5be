// The Win32 window system: loops, modal ends, timers, maximising, deferred shows, the hide
// guard, work areas, and the window procedure's own steps.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/RFiber.h"
#include "foundation/RStringList.h"
#include "RWindowTestSupport.h"
#include "platform/win32/RWin32Presenter.h"

namespace {

using Driver = RWin32TestDriver;

class RWindowSystemWin32 : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(100, 100, 200, 150);
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  // Posts count ordinary (or paint-like) messages to the window.
  void PostMany(int32_t count, UINT message = WM_USER + 100)
  {
    for (int32_t i = 0; i < count; ++i)
      PostMessageW(window->Handle(), message, 0, 0);
  }
  int32_t Queued()
  {
    int32_t n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      ++n;
    return n;
  }

  std::unique_ptr<RTestWindow> window;
};

TEST_F(RWindowSystemWin32, ClassNameCarriesTheObjectsAddress)
{
  const RString name = system->GetClassName();
  EXPECT_EQ(name.GetLength(), 15);
  EXPECT_EQ(name.Mid(0, 7), "RWindow");
  char16_t cls[32] = {};
  GetClassNameW(window->Handle(), cls, 32);
  EXPECT_EQ(RString(cls), name);
  EXPECT_EQ(system->GetFeatures(), 3);
}

TEST_F(RWindowSystemWin32, ProcessMessagesIsBounded)
{
  PostMany(2000);
  EXPECT_EQ(system->ProcessMessages(nullptr), 1024);
  EXPECT_EQ(Queued(), 976);

  // Eleven wakes in a row end the run; ten, one other and ten more do not.
  PostMany(11, RMessageWake);
  PostMany(5);
  EXPECT_EQ(system->ProcessMessages(nullptr), 11);
  EXPECT_EQ(Queued(), 5);
  PostMany(10, RMessageWake);
  PostMany(1);
  PostMany(10, RMessageWake);
  EXPECT_EQ(system->ProcessMessages(nullptr), 21);
  EXPECT_EQ(system->ProcessMessages(nullptr), 0);
}

TEST_F(RWindowSystemWin32, ProcessMessagesUntilATimeTakesNoMessageAfterIt)
{
  // Past the time, one message all the same: each call moves on.
  PostMany(5);
  EXPECT_EQ(system->ProcessMessagesUntil(nullptr, std::chrono::steady_clock::now() - std::chrono::seconds(1)), 1);
  EXPECT_EQ(system->ProcessMessagesUntil(nullptr, std::chrono::steady_clock::now() + std::chrono::minutes(1)), 4);
  EXPECT_EQ(Queued(), 0);
}

TEST_F(RWindowSystemWin32, EmptyQueueStillDrainsTheEvents)
{
  RNoticeCounter runner;
  window->OnNotify.AddHandler(&runner, &RNoticeCounter::Heard);
  window->PostNotify();
  EXPECT_EQ(system->ProcessMessages(nullptr), 0);
  EXPECT_EQ(runner.count, 1);
}

// Ends its own modal loop from a posted event.
struct ModalEnder : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    system->EndModal(target, 5);
    system->EndModal(target, 7);
    return 0;
  }
  RWindowSystemMSWindows* system = nullptr;
  RControl* target = nullptr;
};

TEST_F(RWindowSystemWin32, EndModalEndsTheModalLoopOnce)
{
  ModalEnder ender;
  ender.system = system;
  ender.target = window.get();
  window->OnNotify.AddHandler(&ender, &ModalEnder::OnNotify);
  window->PostNotify();
  PostMany(1);
  EXPECT_EQ(window->ShowModal(nullptr), 5);
  EXPECT_FALSE(window->ownedShow);
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
}

// Deletes the modal window from one of its events.
struct ModalDeleter : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    delete target;
    return 0;
  }
  RControl* target = nullptr;
};

TEST_F(RWindowSystemWin32, WindowDeletedDuringItsModalLoopEndsIt)
{
  auto* modal = new RTestWindow(300, 300, 50, 50, window.get());
  ModalDeleter deleter;
  deleter.target = modal;
  modal->OnNotify.AddHandler(&deleter, &ModalDeleter::OnNotify);
  modal->PostNotify();
  PostMany(1);
  EXPECT_EQ(modal->ShowModal(window.get()), 2);
  EXPECT_EQ(window->ownedWindows.GetCount(), 0);
  EXPECT_EQ(windows->windowList.GetCount(), 1);
}

TEST_F(RWindowSystemWin32, EmbeddingSwitchesBetweenPopupAndChild)
{
  RTestWindow host(0, 0, 400, 400);
  system->SetNativeParent(window.get(), host.Handle());
  EXPECT_EQ(GetParent(window->Handle()), host.Handle());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->Handle(), GWL_STYLE)), 0x440B0000u);
  system->SetNativeParent(window.get(), nullptr);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->Handle(), GWL_STYLE)), 0x840B0000u);
  EXPECT_EQ(RWindowSystemMSWindows::GetDescriptor(window.get())->nativeParent, nullptr);
}

TEST_F(RWindowSystemWin32, CloseEndsAModalLoopOrClosesTheWindow)
{
  struct Closer : REventTarget
  {
    int32_t OnNotify(ROnNotifyParams*)
    {
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    int32_t OnClose(ROnNotifyParams*)
    {
      ++closes;
      return 0;
    }
    HWND hwnd = nullptr;
    int closes = 0;
  } closer;
  closer.hwnd = window->Handle();
  window->OnNotify.AddHandler(&closer, &Closer::OnNotify);
  window->OnClose.AddHandler(&closer, &Closer::OnClose);
  window->PostNotify();
  PostMany(1);
  // The modal loop ends with its result unchanged.
  EXPECT_EQ(window->ShowModal(nullptr), 0);
  // A modal window is hidden at the end of its loop, not closed.
  EXPECT_EQ(closer.closes, 0);
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  window->ShowWindow();
  Pump();
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  EXPECT_EQ(closer.closes, 1);
  EXPECT_TRUE(IsWindow(window->Handle()));
}

TEST_F(RWindowSystemWin32, NativeMaximizeIsLaidOverTheWorkArea)
{
  window->ShowWindow();
  Pump();
  ShowWindow(window->Handle(), SW_MAXIMIZE);
  Pump();
  RECT r;
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1920);
  EXPECT_EQ(r.bottom, 1040);
  EXPECT_FALSE(IsZoomed(window->Handle()));
  EXPECT_EQ(window->width, 1920);
  EXPECT_EQ(window->height, 1040);
}

TEST_F(RWindowSystemWin32, QuitDuringTheModalLoopIsConsumed)
{
  PostQuitMessage(0);
  window->modalResult = 0;
  system->RunModal(window.get());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

class TimedControl : public RLoggingControl
{
public:
  using RLoggingControl::RLoggingControl;
  void OnTimer() override { ++ticks; }
  int ticks = 0;
};

TEST_F(RWindowSystemWin32, TimersNameTheirControl)
{
  Driver::SetVirtualClock(1000);
  auto* timed = new TimedControl(window.get(), "timed", 0, 0, 10, 10);
  timed->StartTimer(50);
  Driver::AdvanceClock(60);
  Pump();
  EXPECT_EQ(timed->ticks, 1);
  for (const int32_t stop : {0, -5})
  {
    system->SetTimer(timed, 50);
    system->SetTimer(timed, stop);
    Driver::AdvanceClock(200);
    Pump();
    EXPECT_EQ(timed->ticks, 1) << stop;
  }
  timed->StartTimer(50);
  delete timed;
  Driver::AdvanceClock(200);
  Pump();  // the timer died with the control
}

// A timer that is due again whenever it has run, each tick a slow one: its window's loop never
// runs out of messages.
class EndlessTicks : public RLoggingControl
{
public:
  using RLoggingControl::RLoggingControl;
  void OnTimer() override
  {
    ++ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Driver::AdvanceClock(20);
  }
  int32_t ticks = 0;
};

TEST_F(RWindowSystemWin32, AModalLoopOnAHostCallGivesTheHostItsTurnHoweverManyMessagesWait)
{
  Driver::SetVirtualClock(1000);
  window->ShowWindow();
  Pump();
  auto* ticking = new EndlessTicks(window.get(), "ticking", 0, 0, 10, 10);
  ticking->StartTimer(10);
  Driver::AdvanceClock(20);
  window->modalResult = 0;
  RFiber hostCall([&] { system->RunModal(window.get()); });
  // Each of the host's calls gets back within the loop's time slice: a few slow ticks, not
  // the hundreds a count of messages lets through.
  for (int32_t call = 0; call < 3; ++call)
  {
    ticking->ticks = 0;
    ASSERT_TRUE(hostCall.Resume()) << call;
    EXPECT_GE(ticking->ticks, 1) << call;
    EXPECT_LE(ticking->ticks, 16) << call;
  }
  // The answer still ends the loop.
  system->EndModal(window.get(), 3);
  EXPECT_FALSE(hostCall.Resume());
  EXPECT_EQ(window->modalResult, 3);
  delete ticking;
}

TEST_F(RWindowSystemWin32, MaximizeAndRestoreGiveTheRectangleBack)
{
  const RRectangle before = system->GetRectangle(window.get());
  EXPECT_EQ(before.x1, 100);
  EXPECT_EQ(before.x2, 299);
  system->Maximize(window.get());
  EXPECT_TRUE(system->IsMaximized(window.get()));
  const RRectangle maximized = system->GetRectangle(window.get());
  EXPECT_EQ(maximized.x1, 0);
  EXPECT_EQ(maximized.x2, 1919);
  EXPECT_EQ(maximized.y2, 1039);
  system->Maximize(window.get());  // the saved rectangle stays
  system->Restore(window.get());
  const RRectangle after = system->GetRectangle(window.get());
  EXPECT_EQ(after.x1, before.x1);
  EXPECT_EQ(after.y1, before.y1);
  EXPECT_EQ(after.x2, before.x2);
  EXPECT_EQ(after.y2, before.y2);
}

TEST_F(RWindowSystemWin32, ShowFromAnotherThreadWaitsForTheGuiThread)
{
  std::thread worker([&] { system->Show(window.get()); });
  worker.join();
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  Pump();
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST_F(RWindowSystemWin32, HideGuardDropsClicksForAWhile)
{
  for (const DWORD start : {DWORD(5000), DWORD(0xFFFFFFFF - 20)})
  {
    Driver::SetVirtualClock(start);
    system->Hide(window.get());
    Driver::AdvanceClock(50);
    EXPECT_FALSE(windows->IsHideGuardOver()) << start;
    Driver::AdvanceClock(100);
    EXPECT_TRUE(windows->IsHideGuardOver()) << start;
    EXPECT_TRUE(windows->IsHideGuardOver());
  }
  // Through the window procedure: a press is swallowed, a move is delivered.
  auto* target = new RLoggingControl(window.get(), "target", 10, 30 - RTestStyle::CaptionHeight, 50, 50);
  window->ShowWindow();
  Pump();
  Driver::SetVirtualClock(9000);
  windows->StartHideGuard();
  EXPECT_EQ(SendMessageW(window->Handle(), WM_LBUTTONDOWN, 0x0001, MAKELPARAM(20, 40)), 1);
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 0);
  SendMessageW(window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 40));
  EXPECT_EQ(target->Count(RSystemEvent::MouseMove), 1);
}

// A click the guard dropped is none the controls saw: the next click, which the display reads
// as the second of a double click, reaches them as a first press; later double clicks are
// double clicks again.
TEST_F(RWindowSystemWin32, AClickTheHideGuardDroppedMakesNoDoubleClickWithTheNext)
{
  auto* target = new RLoggingControl(window.get(), "target", 10, 30 - RTestStyle::CaptionHeight, 50, 50);
  window->ShowWindow();
  Pump();
  POINT at{20, 40};
  ClientToScreen(window->Handle(), &at);
  Driver::SetVirtualClock(9000);
  windows->StartHideGuard();
  Driver::Click(Driver::Left, at.x, at.y);
  Pump();
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 0);
  Driver::AdvanceClock(150);
  Driver::Click(Driver::Left, at.x, at.y);
  Pump();
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 1);
  EXPECT_EQ(target->Count(RSystemEvent::LeftDoubleClick), 0);
  Driver::AdvanceClock(1000);
  Driver::Click(Driver::Left, at.x, at.y);
  Driver::Click(Driver::Left, at.x, at.y);
  Pump();
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 2);
  EXPECT_EQ(target->Count(RSystemEvent::LeftDoubleClick), 1);
}

TEST_F(RWindowSystemWin32, WorkAreaOfTheNearestMonitor)
{
  Driver::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}}});
  const RPoint2D onSecond{2500, 500};
  const RRectangle work = system->GetWorkArea(&onSecond);
  EXPECT_EQ(work.x1, 1920);
  EXPECT_EQ(work.y1, 0);
  EXPECT_EQ(work.x2, 3839);
  EXPECT_EQ(work.y2, 1039);
  const RRectangle primary = system->GetWorkArea(nullptr);
  EXPECT_EQ(primary.x2, 1919);
}

TEST_F(RWindowSystemWin32, SizingKeepsTheWindowWithinItsLimits)
{
  window->minWidth = 100;
  window->maxWidth = 300;
  window->minHeight = 10;
  window->maxHeight = 500;
  for (const auto& [native, expected] : {std::pair{50, 101}, std::pair{400, 301}, std::pair{200, 200}})
  {
    RECT r{10, 10, 10 + native, 60};
    SendMessageW(window->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, expected) << native;
    EXPECT_EQ(r.left, 10);
  }
}

// Posts its event again each time it runs, as a busy worker would.
struct BusyPoster : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    if (++calls < 1000000)
      event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
    return 0;
  }
  ROnNotify event;
  int32_t calls = 0;
};

TEST_F(RWindowSystemWin32, APostingWorkerLeavesTheLoopToInput)
{
  auto* target = new RLoggingControl(window.get(), "target", 10, 10, 50, 50);
  window->ShowWindow();
  Pump();
  BusyPoster poster;
  poster.event.AddHandler(&poster, &BusyPoster::OnNotify);
  poster.event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
  // A round of the loop runs a bounded share of the posts and comes back.
  system->ProcessMessages(nullptr);
  EXPECT_GE(poster.calls, 1);
  EXPECT_LE(poster.calls, 1000);
  // Input given meanwhile is taken in the next round, while the worker still posts.
  const int32_t before = poster.calls;
  Driver::Click(Driver::Left, 100 + target->windowX + 5, 100 + target->windowY + 5);
  for (int32_t i = 0; i < 3; ++i)
    system->ProcessMessages(nullptr);
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 1);
  EXPECT_GT(poster.calls, before);
  EXPECT_LT(poster.calls, 1000000);
  poster.event.CancelPending();
}

// Posts its event twice each time it runs, each run taking a while: posts that outgrow their
// handlers, as an audio thread's faster than a loaded GUI thread.
struct OutgrowingPoster : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(10);
    while (std::chrono::steady_clock::now() < until)
    {
    }
    if (++calls < Limit)
      for (int32_t copy = 0; copy < 2; ++copy)
        event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
    return 0;
  }
  static constexpr int32_t Limit = 20000;
  ROnNotify event;
  int32_t calls = 0;
};

TEST_F(RWindowSystemWin32, PostsThatOutgrowTheirHandlersStillGiveTheHostItsTurn)
{
  OutgrowingPoster poster;
  poster.event.AddHandler(&poster, &OutgrowingPoster::OnNotify);
  poster.event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
  // One round takes the events for a time slice and comes back long before the poster tires.
  system->ProcessMessages(nullptr);
  EXPECT_GE(poster.calls, 1);
  EXPECT_LT(poster.calls, OutgrowingPoster::Limit);
  const int32_t before = poster.calls;
  system->ProcessMessages(nullptr);
  EXPECT_GT(poster.calls, before);
  poster.event.CancelPending();
}

// Notes, when the first control's click runs, how many presses the second has taken.
struct ClickOrder : REventTarget
{
  int32_t OnFirstClick(ROnClickParams*)
  {
    secondPressesSeen = second->Count(RSystemEvent::LeftButtonDown);
    return 0;
  }
  RLoggingControl* second = nullptr;
  int32_t secondPressesSeen = -1;
};

TEST_F(RWindowSystemWin32, AClickQueuedBehindAnotherMeetsWhatTheFirstDid)
{
  auto* first = new RLoggingControl(window.get(), "first", 10, 10, 40, 40);
  auto* second = new RLoggingControl(window.get(), "second", 60, 10, 40, 40);
  window->ShowWindow();
  Pump();
  ClickOrder order;
  order.second = second;
  first->OnClick.AddHandler(&order, &ClickOrder::OnFirstClick);
  // Both clicks wait in the queue, as when the user clicks on while the GUI thread is busy.
  Driver::Click(Driver::Left, 100 + first->windowX + 5, 100 + first->windowY + 5);
  Driver::Click(Driver::Left, 100 + second->windowX + 5, 100 + second->windowY + 5);
  system->ProcessMessages(nullptr);
  EXPECT_EQ(order.secondPressesSeen, 0);
  EXPECT_EQ(second->Count(RSystemEvent::LeftButtonDown), 1);
  EXPECT_EQ(second->clicks.size(), 1u);
}

TEST_F(RWindowSystemWin32, SizingAFreshWindowKeepsTheAskedSize)
{
  // The default limits are the largest sizes there are.
  RECT r{10, 10, 310, 260};
  SendMessageW(window->Handle(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 250);
}

TEST_F(RWindowSystemWin32, CapturingAWindowWithoutPixelsFails)
{
  window->ShowWindow();
  Pump();
  RBitmap shown;
  EXPECT_TRUE(system->CaptureWindowBitmap(window.get(), shown));
  EXPECT_EQ(shown.GetWidth(), window->GetDisplayWidth());
  // On screens so large that windows may take the largest side: too large for any surface.
  Driver::SetMonitors({{{0, 0, 100000, 100000}, {0, 0, 100000, 100000}}});
  window->SetSize(100000, 100000);
  Pump();
  RBitmap huge;
  EXPECT_FALSE(system->CaptureWindowBitmap(window.get(), huge));
}

TEST_F(RWindowSystemWin32, ResizingToNoWidthAndBackKeepsTheWindowUsable)
{
  window->ShowWindow();
  Pump();
  SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 50, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 80, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(window->Handle(), nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  RECT r;
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 120);
}

// The display hears of the painted area only: the back buffer is the window's surface, so what
// changed behind the window's back elsewhere does not reach it.
class RUpdatedAreas : public RWin32Presenter
{
public:
  void WindowShown(HWND, bool) override {}
  void WindowMoved(HWND, const RECT&) override {}
  void WindowUpdated(HWND, const RECT& area, const uint32_t* pixels, int32_t width, int32_t) override
  {
    areas.push_back(area);
    corner = pixels[size_t(area.top) * size_t(width) + size_t(area.left)];
  }
  void WindowDestroyed(HWND) override {}
  std::vector<RECT> areas;
  uint32_t corner = 0;
};

TEST_F(RWindowSystemWin32, PaintCopiesOnlyTheUpdateArea)
{
  window->ShowWindow();
  Pump();
  RUpdatedAreas display;
  RWin32SetPresenter(&display);
  // Change the back buffer behind the window's back, then paint only a part.
  RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(window.get());
  d->backBuffer.Fill(RColor(1, 2, 3));
  const RECT area{10, 20, 30, 40};
  InvalidateRect(window->Handle(), &area, FALSE);
  UpdateWindow(window->Handle());
  RWin32SetPresenter(nullptr);
  const uint32_t marked = Bgra(RColor(1, 2, 3));
  // The two extra columns and rows of the copy fall outside the paint region.
  ASSERT_EQ(display.areas.size(), 1u);
  EXPECT_EQ(display.areas[0].left, 10);
  EXPECT_EQ(display.areas[0].top, 20);
  EXPECT_EQ(display.areas[0].right, 30);
  EXPECT_EQ(display.areas[0].bottom, 40);
  EXPECT_EQ(display.corner, marked);
  EXPECT_EQ(Driver::ReadWindowPixel(window->Handle(), 29, 39), marked);
}

// What is painted into the back buffer is the window's surface itself: showing it copies nothing.
TEST_F(RWindowSystemWin32, TheBackBufferIsTheWindowsSurface)
{
  window->ShowWindow();
  Pump();
  RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(window.get());
  d->backBuffer.Fill(RColor(4, 5, 6));
  EXPECT_EQ(Driver::ReadWindowPixel(window->Handle(), 3, 3), Bgra(RColor(4, 5, 6)));
  // Resized, the window's new surface is the new back buffer.
  window->SetSize(400, 150);
  Pump();
  ASSERT_EQ(d->backBuffer.GetWidth(), 400);
  d->backBuffer.Fill(RColor(7, 8, 9));
  EXPECT_EQ(Driver::ReadWindowPixel(window->Handle(), 399, 149), Bgra(RColor(7, 8, 9)));
}

TEST_F(RWindowSystemWin32, ResizedWindowGetsANewBackBuffer)
{
  window->ShowWindow();
  Pump();
  RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(window.get());
  EXPECT_EQ(d->backBuffer.GetWidth(), 200);
  window->SetSize(400, 150);
  Pump();
  EXPECT_EQ(d->backBuffer.GetWidth(), 400);
  EXPECT_EQ(window->width, 400);
  EXPECT_EQ(Driver::ReadWindowPixel(window->Handle(), 399, 149), Bgra(RTestStyle::ColorFor(ControlTypeWindow, 1)));
}

TEST_F(RWindowSystemWin32, UntakenDoubleClickBecomesAPress)
{
  auto* target = new RLoggingControl(window.get(), "target", 10, 30 - RTestStyle::CaptionHeight, 50, 50);
  target->takesMouse = false;
  window->moveByCaption = false;
  window->movable = false;
  window->resizableX = window->resizableY = false;
  window->ShowWindow();
  Pump();
  SetCursorPos(100 + 20, 100 + 40);
  SendMessageW(window->Handle(), WM_LBUTTONDBLCLK, 0x0001, MAKELPARAM(20, 40));
  EXPECT_EQ(target->Count(RSystemEvent::LeftDoubleClick), 1);
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 1);
}

TEST_F(RWindowSystemWin32, InactiveWindowOnlyUpdatesTheCursorOnMoves)
{
  auto* target = new RLoggingControl(window.get(), "target", 10, 30 - RTestStyle::CaptionHeight, 50, 50);
  window->ShowWindow();
  Pump();
  RTestWindow other(600, 600, 50, 50);
  other.ShowWindow();
  Pump();
  ASSERT_FALSE(window->active);
  SendMessageW(window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 40));
  EXPECT_EQ(target->Count(RSystemEvent::MouseMove), 0);
  SendMessageW(window->Handle(), WM_LBUTTONDOWN, 0x0001, MAKELPARAM(20, 40));
  Pump();
  EXPECT_TRUE(window->active);
  EXPECT_EQ(target->Count(RSystemEvent::LeftButtonDown), 1);
  SendMessageW(window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 40));
}

TEST_F(RWindowSystemWin32, PopupClosesOnDeactivationUnlessAMixerTakesTheFocus)
{
  window->ShowWindow();
  Pump();
  for (const auto& [title, closes] : {std::pair{u"Track Mixer 2", false}, std::pair{u"Editor", true}})
  {
    RTestWindow popup(150, 150, 40, 40, window.get());
    popup.closeOnDeactivate = true;
    popup.ShowModeless(window.get());
    Pump();
    RTestWindow host(500, 500, 100, 100);
    SetWindowTextW(host.Handle(), title);
    SetCursorPos(520, 520);
    host.ShowWindow();
    Pump();
    SendMessageW(popup.Handle(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(host.Handle()), 0);
    Pump();
    EXPECT_EQ(popup.modalResult == 2, closes) << RString(title).GetLength();
  }
}

TEST_F(RWindowSystemWin32, DroppedFilesGoToTheFirstAcceptingControl)
{
  struct Accepting : RLoggingControl
  {
    using RLoggingControl::RLoggingControl;
    bool DropFiles(RStringList& files) override
    {
      for (const RString& f : files)
        names.push_back(f);
      return true;
    }
    std::vector<RString> names;
  };
  auto* panel = new Accepting(window.get(), "panel", 0, 30 - RTestStyle::CaptionHeight, 200, 100);
  auto* inner = new RLoggingControl(panel, "inner", 10, 10, 50, 50);
  (void)inner;
  window->ShowWindow();
  Pump();
  // Nobody accepts: not taken.
  SetCursorPos(100 + 20, 100 + 50);
  RStringList list;
  list.Add("a");
  EXPECT_FALSE(window->DropFilesAtMouse(list));
  panel->acceptsFiles = true;
  window->acceptsFiles = true;
  window->Invalidate();
  Pump();  // the paint refreshes the native drop flag
  ASSERT_NE(Driver::DropFiles(100 + 20, 100 + 50, {u"C:\\a\\one.wav", u"", u"C:\\three.wav"}), nullptr);
  Pump();
  // The empty name is skipped, the names after it are not.
  ASSERT_EQ(panel->names.size(), 2u);
  EXPECT_EQ(panel->names[0], "C:/a/one.wav");
  EXPECT_EQ(panel->names[1], "C:/three.wav");
  // Long names arrive whole.
  panel->names.clear();
  const std::u16string longName = u"C:\\" + std::u16string(3000, u'x') + u".wav";
  ASSERT_NE(Driver::DropFiles(100 + 20, 100 + 50, {longName, u"C:\\b.wav"}), nullptr);
  Pump();
  ASSERT_EQ(panel->names.size(), 2u);
  EXPECT_EQ(panel->names[0].GetLength(), 3 + 3000 + 4);
  EXPECT_EQ(panel->names[1], "C:/b.wav");
}

} // namespace
