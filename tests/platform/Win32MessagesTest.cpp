// Message order, focus, capture, painting and threads of the Win32 stand-in.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/RWin32Presenter.h"
#include "support/RWin32RecorderTest.h"

namespace {

using Driver = RWin32TestDriver;

class Win32Messages : public RWin32RecorderTest {
protected:

  // A shown window with nothing left to paint and no records.
  HWND Quiet(int32_t x, int32_t y, int32_t w, int32_t h, const char16_t* cls = u"Recorder") {
    // The steps depend on their order. Showing makes the window dirty, ValidateRect drops that
    // paint, Pump delivers what is still queued, and Clear comes last because the earlier steps
    // may record messages. Showing without activation leaves the foreground window alone.
    HWND hwnd = RWin32Recorder::Create(x, y, w, h, WS_POPUP, nullptr, cls);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ValidateRect(hwnd, nullptr);
    RWin32Recorder::Pump();
    rec.Clear();
    return hwnd;
  }
};

TEST_F(Win32Messages, CreationSendsNcCreateThenCreateAndShowPaintsWholeWindow) {
  HWND hwnd = RWin32Recorder::Create(10, 20, 30, 40);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  RECT r;
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 60);
  // A hidden window has nothing to paint; the update area appears with ShowWindow below.
  EXPECT_FALSE(GetUpdateRect(hwnd, &r, FALSE));

  rec.Clear();
  ShowWindow(hwnd, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // A window created hidden gets its size and place before its first paint.
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_SHOWWINDOW, WM_SIZE, WM_MOVE, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
  ASSERT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
  // The update rectangle is in client coordinates, so it ends at 30 and 40 although the window
  // stands at (10, 20).
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);

  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Win32Messages, SetWindowPosSendsSizeAndMoveInside) {
  // Each case starts from a window at (10, 10) of 100 by 100. The zeros in the first two rows are
  // ignored because of SWP_NOSIZE and SWP_NOMOVE, and the last row changes nothing, so neither
  // WM_MOVE nor WM_SIZE may follow.
  struct Case {
    int32_t x, y, cx, cy;
    UINT flags;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {50, 60, 0, 0, SWP_NOSIZE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
      {0, 0, 70, 80, SWP_NOMOVE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {5, 6, 70, 80, 0, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
      {10, 10, 100, 100, 0, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
  };
  for (const Case& c : cases) {
    HWND hwnd = Quiet(10, 10, 100, 100);
    // The two added flags keep stacking order and activation out of it, so no activation or focus
    // messages mix with the expected ones.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(rec.Messages(hwnd), c.expected) << c.x << "," << c.cx;
    for (const auto& r : rec.Records())
      if (r.message == WM_SIZE) {
        EXPECT_EQ(r.wParam, SIZE_RESTORED);
        // WM_SIZE carries the client size. It equals the requested size here because a plain
        // WS_POPUP window has no frame.
        EXPECT_EQ(r.lParam, MAKELPARAM(c.cx, c.cy));
      }
    DestroyWindow(hwnd);
  }
}

TEST_F(Win32Messages, ResizeInvalidatesByClassStyleAndKeepsPixels) {
  HWND hwnd = Quiet(0, 0, 20, 10);
  HDC dc = GetDC(hwnd);
  SetPixel(dc, 3, 4, RGB(1, 2, 3));
  ReleaseDC(hwnd, dc);
  // Growing from 20 by 10 to 30 by 15 adds a strip on the right from column 20 and one at the
  // bottom from row 10.
  MoveWindow(hwnd, 0, 0, 30, 15, TRUE);
  RECT r;
  ASSERT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
  // Without CS_HREDRAW and CS_VREDRAW only the new area becomes dirty.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 30);
  // The bounding box of the two strips is the whole window, so it cannot show that the old area
  // stayed valid. The region can: (5, 5) is old, (25, 5) lies in the right strip and (5, 12) in
  // the bottom one.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(hwnd, update, FALSE);
  EXPECT_FALSE(PtInRegion(update, 5, 5));
  EXPECT_TRUE(PtInRegion(update, 25, 5));
  EXPECT_TRUE(PtInRegion(update, 5, 12));
  DeleteObject(update);
  EXPECT_EQ(Driver::ReadWindowPixel(hwnd, 3, 4), 0xFF010203u);
}

TEST_F(Win32Messages, SetFocusSendsKillFocusThenSetFocus) {
  HWND a = Quiet(0, 0, 50, 50);
  HWND child = RWin32Recorder::Create(5, 5, 10, 10, WS_CHILD | WS_VISIBLE, a);
  // Puts the focus at a known place first, so the next SetFocus has a previous window to return
  // and to notify.
  SetFocus(a);
  rec.Clear();
  EXPECT_EQ(SetFocus(child), a);
  const auto records = rec.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].hwnd, a);
  EXPECT_EQ(records[0].message, WM_KILLFOCUS);
  // Each message names the other side: WM_KILLFOCUS carries the window that gains the focus,
  // WM_SETFOCUS the one that lost it.
  EXPECT_EQ(records[0].wParam, reinterpret_cast<WPARAM>(child));
  EXPECT_EQ(records[1].hwnd, child);
  EXPECT_EQ(records[1].message, WM_SETFOCUS);
  EXPECT_EQ(records[1].wParam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), child);

  // A window that takes the focus back inside WM_KILLFOCUS keeps it.
  static HWND keeper;
  keeper = child;
  rec.hook = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_KILLFOCUS && hwnd == keeper) SetFocus(hwnd);
    return false;
  };
  rec.Clear();
  // SetFocus(a) sends WM_KILLFOCUS to child, and the hook calls SetFocus(child) while the outer
  // call is still running. The outer call has to notice this and must not go on to give the focus
  // to a.
  SetFocus(a);
  EXPECT_EQ(GetFocus(), child);
}

TEST_F(Win32Messages, CaptureChangesAreReportedToTheLoser) {
  HWND a = Quiet(0, 0, 50, 50);
  HWND b = Quiet(60, 0, 50, 50);
  EXPECT_EQ(SetCapture(a), nullptr);
  // Nobody held the capture before, so there is no loser to tell.
  EXPECT_TRUE(rec.Messages().empty());
  EXPECT_EQ(SetCapture(b), a);
  ReleaseCapture();
  const auto records = rec.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].hwnd, a);
  EXPECT_EQ(records[0].message, WM_CAPTURECHANGED);
  // lParam names the new capture window. It is 0 in the second record, because ReleaseCapture
  // hands the capture to nobody.
  EXPECT_EQ(records[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(records[1].hwnd, b);
  EXPECT_EQ(records[1].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);

  // Input goes to the capture window even outside it, in its client coordinates.
  SetCapture(a);
  rec.Clear();
  // The point (70, 5) lies over b, but a holds the capture. As a stands at the screen origin, its
  // client x is 70 as well, beyond its width of 50. The single record also shows that captured
  // input is not hit-tested.
  Driver::MoveMouse(70, 5);
  RWin32Recorder::Pump();
  const auto moves = rec.Records();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 70);
}

TEST_F(Win32Messages, QueueIsReadSentPostedInputQuitPaintTimer) {
  // With a virtual clock the timer comes due by AdvanceClock alone and not by how long the test
  // takes.
  Driver::SetVirtualClock(1000);
  HWND hwnd = Quiet(0, 0, 100, 100);
  SetTimer(hwnd, 7, 10, nullptr);
  // The sources are set off in nearly the reverse of the expected order: timer, paint, quit,
  // input, posted messages. The result thus comes from the queue's ranking and not from the order
  // of the calls.
  Driver::AdvanceClock(10);
  InvalidateRect(hwnd, nullptr, FALSE);
  PostQuitMessage(3);
  Driver::MoveMouse(5, 5);
  PostMessageW(hwnd, WM_USER + 1, 0, 0);
  PostMessageW(hwnd, WM_USER + 2, 0, 0);
  std::vector<UINT> order;
  MSG msg;
  // PeekMessageW returns WM_QUIT like other messages, so the loop runs on to the paint and the
  // timer. It ends because the clock stands still and the timer does not come due a second time.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_QUIT) {
      EXPECT_EQ(msg.wParam, 3u);
    }
    if (msg.message != WM_QUIT) DispatchMessageW(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(Win32Messages, PaintIsCoalescedUntilValidated) {
  HWND hwnd = Quiet(0, 0, 100, 100);
  // The two rectangles do not touch. They still give one WM_PAINT, whose rcPaint is the box around
  // both: 10, 10 to 40, 45.
  RECT first{10, 10, 20, 20};
  InvalidateRect(hwnd, &first, FALSE);
  RECT second{30, 35, 40, 45};
  InvalidateRect(hwnd, &second, FALSE);
  RECT painted{};
  // Returning true for WM_PAINT takes the message away from the recorder's own handling, so
  // nothing validates the window and the paint stays pending.
  rec.hook = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) { return message == WM_PAINT && hwnd; };
  MSG msg;
  // Not validated: the one WM_PAINT stays.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessageW(&msg);
  }
  rec.hook = nullptr;
  PAINTSTRUCT ps;
  // BeginPaint validates the update region, which is why no WM_PAINT is left after EndPaint.
  BeginPaint(hwnd, &ps);
  painted = ps.rcPaint;
  EndPaint(hwnd, &ps);
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.top, 10);
  EXPECT_EQ(painted.right, 40);
  EXPECT_EQ(painted.bottom, 45);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

  // Hidden windows are not painted; showing makes the whole window dirty.
  ShowWindow(hwnd, SW_HIDE);
  // Invalidating while hidden must not queue a paint, not even a late one; PM_NOREMOVE looks
  // without changing the queue.
  InvalidateRect(hwnd, nullptr, FALSE);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ShowWindow(hwnd, SW_SHOWNA);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(Win32Messages, PaintOnlyReachesTheUpdateRegion) {
  HWND hwnd = Quiet(0, 0, 40, 40);
  RECT dirty{10, 20, 30, 40};
  InvalidateRect(hwnd, &dirty, FALSE);
  PAINTSTRUCT ps;
  // The DC is clipped to the update region, columns 10 to 29 and rows 20 to 39. Filling the whole
  // client area therefore leaves its neighbours at 0.
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all{0, 0, 40, 40};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  EndPaint(hwnd, &ps);
  DeleteObject(red);
  EXPECT_EQ(Driver::ReadWindowPixel(hwnd, 10, 20), 0xFFFF0000u);
  EXPECT_EQ(Driver::ReadWindowPixel(hwnd, 29, 39), 0xFFFF0000u);
  EXPECT_EQ(Driver::ReadWindowPixel(hwnd, 9, 20), 0u);
  EXPECT_EQ(Driver::ReadWindowPixel(hwnd, 30, 25), 0u);
}

TEST_F(Win32Messages, PrivateMessagesPassUntouched) {
  HWND hwnd = Quiet(0, 0, 10, 10);
  // The parameters differ for each message, and lParam is negative, so a lost sign or a value cut
  // to 32 bits would show.
  for (UINT m = 1024; m <= 1028; ++m) PostMessageW(hwnd, m, m * 3, -static_cast<LPARAM>(m));
  RWin32Recorder::Pump();
  const auto records = rec.Records();
  ASSERT_EQ(records.size(), 5u);
  for (UINT i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].message, 1024 + i);
    EXPECT_EQ(records[i].wParam, (1024 + i) * 3);
    EXPECT_EQ(records[i].lParam, -static_cast<LPARAM>(1024 + i));
  }
  // Thread messages have no window and go nowhere when dispatched.
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), 1025, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, 1025u);
  // No thread has this id, so the post must fail and not vanish silently.
  EXPECT_FALSE(PostThreadMessageW(0x12345, 1025, 0, 0));
}

TEST_F(Win32Messages, PostsFromOtherThreadsKeepEachThreadsOrder) {
  HWND hwnd = Quiet(0, 0, 10, 10);
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([=] {
      // wParam names the sending thread and lParam counts its posts, which is all the reader needs
      // to check the order per sender.
      for (int i = 0; i < kEach; ++i) PostMessageW(hwnd, WM_USER, static_cast<WPARAM>(t), i);
    });
  int next[kThreads] = {};
  int received = 0;
  MSG msg;
  // The count comes first in the condition: once all 800 messages are in, another GetMessageW
  // would wait forever.
  while (received < kThreads * kEach && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_USER));
    // Threads may interleave freely, but each one's numbers must arrive as 0, 1, 2 and so on. The
    // counters are touched by this thread alone and need no lock.
    EXPECT_EQ(msg.lParam, next[msg.wParam]++);
    ++received;
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(received, kThreads * kEach);
}

TEST_F(Win32Messages, ModalLoopEndsOnMessagePostedByWorker) {
  HWND hwnd = Quiet(0, 0, 10, 10);
  // The loop below ends on message 1024 with exactly this lParam, so another message with the same
  // number would not end it.
  const LPARAM tag = 0x5EED;
  std::thread worker([&] {
    PostMessageW(hwnd, WM_USER + 9, 0, 0);
    // Gives the loop time to handle the first message and go to sleep in GetMessageW, so that the
    // next post has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessageW(hwnd, 1024, 0, tag);
    // Posted behind the message that ends the loop, so it must still be in the queue afterwards.
    PostMessageW(hwnd, WM_USER + 10, 0, 0);
  });
  MSG msg;
  bool ended = false;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == 1024 && msg.lParam == tag) {
      ended = true;
      // Leaves before dispatching, so the ending message does not reach the window and is missing
      // from the records.
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Joining before the check below makes sure the worker's last post has arrived; without it
  // PeekMessageW could look too early.
  worker.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(rec.Messages(), (std::vector<UINT>{WM_USER + 9}));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 10));
}

TEST_F(Win32Messages, SendFromAnotherThreadRunsOnTheWindowsThread) {
  HWND hwnd = Quiet(0, 0, 10, 10);
  const DWORD gui = GetCurrentThreadId();
  std::atomic<DWORD> ranOn{0};
  // The hook captures nothing, so it reaches the local atomic through this static pointer.
  static std::atomic<DWORD>* seen;
  seen = &ranOn;
  rec.hook = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_USER + 5) return false;
    *seen = GetCurrentThreadId();
    result = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  LRESULT answer = 0;
  std::thread worker([&] {
    // Blocks the worker until the window's own thread has run the hook, which happens while that
    // thread waits in the loop below. The quit message is posted after the answer is in, so the
    // loop cannot end before the send is served.
    answer = SendMessageW(hwnd, WM_USER + 5, 21, 0);
    PostThreadMessageW(gui, WM_QUIT, 0, 0);
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  // answer is a plain variable written by the worker, so it may be read after the join and not
  // earlier.
  worker.join();
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(ranOn.load(), gui);
}

TEST_F(Win32Messages, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  // The first click sets the reference, and the second comes wait ms later and dx pixels to the
  // side.
  struct Case {
    const char16_t* cls;
    DWORD wait;
    int32_t dx;
    UINT second;
    UINT third;  // 50 ms after the second, at its place
  };
  // A double click uses up its pair, so after WM_LBUTTONDBLCLK the third press is a plain one.
  // When the second press came too late (600 ms) or too far off (3 pixels), it starts a new pair
  // and the third completes it. The class Recorder gets no double clicks at all.
  const Case cases[] = {
      {u"RecorderDbl", 100, 0, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
      {u"RecorderDbl", 100, 2, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
      {u"Recorder", 100, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
      {u"RecorderDbl", 600, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
      {u"RecorderDbl", 100, 3, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
  };
  for (const Case& c : cases) {
    RWin32Recorder::Start();
    Driver::SetVirtualClock(0);
    HWND hwnd = Quiet(0, 0, 100, 100, c.cls);
    Driver::Click(Driver::Left, 50, 50);
    Driver::AdvanceClock(c.wait);
    Driver::Click(Driver::Left, 50 + c.dx, 50);
    Driver::AdvanceClock(50);
    Driver::Click(Driver::Left, 50 + c.dx, 50);
    RWin32Recorder::Pump();
    std::vector<UINT> buttons;
    // Down, up and double click are consecutive message numbers, so a range test picks them out
    // from moves, hit tests and activation.
    for (UINT m : rec.Messages(hwnd))
      if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK) buttons.push_back(m);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP, c.third, WM_LBUTTONUP}))
        << c.wait << " " << c.dx;
  }
}

TEST_F(Win32Messages, MouseLeaveFollowsTrackMouseEvent) {
  HWND a = Quiet(0, 0, 50, 50);
  HWND b = Quiet(100, 0, 50, 50);
  Driver::MoveMouse(10, 10);
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, a, 0};
  // The pointer is over a at this moment, so the request waits until it leaves.
  ASSERT_TRUE(_TrackMouseEvent(&track));
  Driver::MoveMouse(20, 10);
  RWin32Recorder::Pump();
  // Pending moves merge; mouse input is hit-tested first.
  EXPECT_EQ(rec.Messages(a), (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE}));
  rec.Clear();
  // Two moves onto b merge into one, and a hears of the leave once, since a request is used up by
  // the first WM_MOUSELEAVE.
  Driver::MoveMouse(110, 10);
  Driver::MoveMouse(120, 10);
  RWin32Recorder::Pump();
  EXPECT_EQ(rec.Messages(a), (std::vector<UINT>{WM_MOUSELEAVE}));
  EXPECT_EQ(rec.Messages(b), (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE}));
  // Tracking a window the pointer is not over reports the leave at once.
  rec.Clear();
  // The pointer now stands at (120, 10) over b, while the request names a.
  TRACKMOUSEEVENT other{sizeof other, TME_LEAVE, a, 0};
  _TrackMouseEvent(&other);
  RWin32Recorder::Pump();
  EXPECT_EQ(rec.Messages(a), (std::vector<UINT>{WM_MOUSELEAVE}));
}

TEST_F(Win32Messages, PressOnInactiveWindowActivatesItFirst) {
  HWND a = Quiet(0, 0, 50, 50);
  HWND b = Quiet(100, 0, 50, 50);
  // Makes a the foreground window, so the press on b has a window to deactivate.
  SetForegroundWindow(a);
  RWin32Recorder::Pump();
  rec.Clear();
  Driver::Click(Driver::Left, 110, 10);
  RWin32Recorder::Pump();
  // The click brings three inputs, a move, a press and a release, and each is hit-tested by
  // itself. Activation and focus come between the press's hit test and WM_LBUTTONDOWN, so the
  // window is already active when it sees the button.
  EXPECT_EQ(rec.Messages(b), (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE, WM_NCHITTEST, WM_ACTIVATE, WM_SETFOCUS,
                                                WM_LBUTTONDOWN, WM_NCHITTEST, WM_LBUTTONUP}));
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  auto records = rec.Records();
  // Without the hit tests, record 0 is b's mouse move and record 1 the WM_ACTIVATE sent to a.
  std::erase_if(records, [](const auto& r) { return r.message == WM_NCHITTEST; });
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[1].hwnd, a);  // deactivated before b is activated
  EXPECT_EQ(records[1].message, WM_ACTIVATE);
  // The state is in the low word; the high word of wParam tells whether the window is minimised.
  EXPECT_EQ(LOWORD(records[1].wParam), WA_INACTIVE);
}

TEST_F(Win32Messages, KeysGoToTheFocusWithStateAndCharacters) {
  struct Case {
    std::vector<int32_t> held;
    int32_t key;
    UINT down;
    char16_t character;  // 0: none
  };
  // Shift changes the character and not the key code. Control with C gives 3, the control code of
  // the third letter. With VK_MENU held the press arrives as WM_SYSKEYDOWN and its character as
  // WM_SYSCHAR, and an arrow key has no character.
  const Case cases[] = {
      {{}, 'A', WM_KEYDOWN, u'a'},
      {{VK_SHIFT}, 'A', WM_KEYDOWN, u'A'},
      {{VK_CONTROL}, 'C', WM_KEYDOWN, 3},
      {{VK_MENU}, 'F', WM_SYSKEYDOWN, u'f'},
      {{}, VK_RETURN, WM_KEYDOWN, u'\r'},
      {{}, VK_LEFT, WM_KEYDOWN, 0},
  };
  for (const Case& c : cases) {
    RWin32Recorder::Start();
    HWND hwnd = Quiet(0, 0, 10, 10);
    SetFocus(hwnd);
    for (int32_t k : c.held) Driver::SetKeyState(k, true);
    rec.Clear();
    Driver::KeyDown(c.key);
    // The high bit says the key is down. It is checked before Pump, so the asynchronous state must
    // follow the input itself and not the messages read.
    EXPECT_NE(GetAsyncKeyState(c.key) & 0x8000, 0);
    Driver::KeyUp(c.key);
    EXPECT_EQ(GetAsyncKeyState(c.key), 0);
    RWin32Recorder::Pump();
    const auto records = rec.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].message, c.down);
    EXPECT_EQ(records[0].wParam, static_cast<WPARAM>(c.key));
    std::vector<char16_t> chars;
    for (const auto& r : records)
      if (r.message == WM_CHAR || r.message == WM_SYSCHAR) chars.push_back(static_cast<char16_t>(r.wParam));
    EXPECT_EQ(chars, c.character ? std::vector<char16_t>{c.character} : std::vector<char16_t>{}) << c.key;
    // Bit 31 of lParam is set on key-up messages, so this also shows that the release was recorded
    // last. The one is an LPARAM, as shifting a plain int there would reach its sign bit.
    EXPECT_NE(records.back().lParam & (LPARAM{1} << 31), 0);  // key up: transition bit
  }
}

TEST_F(Win32Messages, DestroyWindowNotifiesTreeAndDropsItsMessages) {
  HWND top = Quiet(0, 0, 50, 50);
  HWND child = RWin32Recorder::Create(0, 0, 10, 10, WS_CHILD | WS_VISIBLE, top);
  // For a WS_POPUP window this argument names the owner and not a parent, so the window is no
  // child of top but is still destroyed with it.
  HWND owned = RWin32Recorder::Create(0, 0, 10, 10, WS_POPUP, top);
  SetFocus(child);
  SetCapture(child);
  // This message is still queued when its window dies; the last check shows it is dropped and not
  // delivered later.
  PostMessageW(child, WM_USER, 0, 0);
  rec.Clear();
  ASSERT_TRUE(DestroyWindow(top));
  const auto records = rec.Records();
  // WM_DESTROY and WM_NCDESTROY for three windows make six. WM_DESTROY runs from parent to child,
  // while the child gets its WM_NCDESTROY before the parent. Losing focus and capture adds no
  // records.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].hwnd, owned);  // owned windows go first
  EXPECT_EQ(records[2].hwnd, top);
  EXPECT_EQ(records[2].message, WM_DESTROY);
  EXPECT_EQ(records[3].hwnd, child);
  EXPECT_EQ(records[3].message, WM_DESTROY);
  EXPECT_EQ(records[4].hwnd, child);
  EXPECT_EQ(records[4].message, WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Turns the callbacks into strings in one list, so that a single comparison checks their order and
// their values.
class RecordingPresenter : public RWin32Presenter {
public:
  void WindowShown(HWND, bool visible) override { events.push_back(visible ? "shown" : "hidden"); }
  void WindowMoved(HWND, const RECT& r) override { events.push_back("moved " + std::to_string(r.left)); }
  void WindowUpdated(HWND, const RECT& area, const uint32_t* pixels, int32_t width, int32_t) override {
    // pixels holds rows of width entries, so width + 1 is the pixel (1, 1), and its low byte is
    // blue.
    events.push_back("updated " + std::to_string(area.right) + " " + std::to_string(pixels[width + 1] & 0xFF));
  }
  void WindowDestroyed(HWND) override { events.push_back("destroyed"); }
  std::vector<std::string> events;
};

TEST_F(Win32Messages, PresenterHearsOfShowMoveUpdateAndDestroy) {
  RecordingPresenter presenter;
  RWin32SetPresenter(&presenter);
  HWND hwnd = RWin32Recorder::Create(0, 0, 8, 8);
  ShowWindow(hwnd, SW_SHOWNA);
  // Changes the place and keeps the size, so the presenter hears of a move and gets no new pixels.
  MoveWindow(hwnd, 30, 0, 8, 8, TRUE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  SetPixel(dc, 1, 1, RGB(0, 0, 77));
  // The finished painting is handed over here. The whole 8 by 8 window was dirty, so the area ends
  // at 8, and blue reads 77.
  EndPaint(hwnd, &ps);
  DestroyWindow(hwnd);
  // The presenter is a local object, so it must be unregistered before it goes out of scope, but
  // after DestroyWindow, whose two events are expected as well.
  RWin32SetPresenter(nullptr);
  EXPECT_EQ(presenter.events, (std::vector<std::string>{"shown", "moved 30", "updated 8 77", "hidden", "destroyed"}));
}

// Keeps the latest value of each reported state. The four empty overrides ignore events that
// RecordingPresenter covers; the latter does without the callbacks below, so those are optional.
class StatePresenter : public RWin32Presenter {
public:
  void WindowShown(HWND, bool) override {}
  void WindowMoved(HWND, const RECT&) override {}
  void WindowUpdated(HWND, const RECT&, const uint32_t*, int32_t, int32_t) override {}
  void WindowDestroyed(HWND) override {}
  void WindowTitled(HWND, const std::u16string& text) override { title = text; }
  void CursorChanged(HCURSOR chosen) override { cursor = chosen; }
  void CaptureChanged(HWND hwnd) override { capture = hwnd; }
  // Two windows arrive together: the one with the keyboard focus and the active one. They are
  // equal for a focused top-level window, as in the test below.
  void FocusChanged(HWND hwnd, HWND active) override {
    focus = hwnd;
    foreground = active;
  }
  std::u16string title;
  HCURSOR cursor = nullptr;
  HWND capture = nullptr, focus = nullptr, foreground = nullptr;
};

TEST_F(Win32Messages, PresenterHearsOfTitlesCursorsCaptureAndFocus) {
  StatePresenter presenter;
  RWin32SetPresenter(&presenter);
  HWND hwnd = RWin32Recorder::Create(0, 0, 8, 8, WS_POPUP | WS_VISIBLE);
  SetWindowTextW(hwnd, u"Analyser");
  // Checked without pumping: the presenter is told during the call and not through the message
  // queue. The same goes for the other states in this test.
  EXPECT_EQ(presenter.title, u"Analyser");
  SetFocus(hwnd);
  EXPECT_EQ(presenter.focus, hwnd);
  EXPECT_EQ(presenter.foreground, hwnd);
  SetCapture(hwnd);
  EXPECT_EQ(presenter.capture, hwnd);
  ReleaseCapture();
  EXPECT_EQ(presenter.capture, nullptr);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  EXPECT_EQ(presenter.cursor, arrow);
  SetCursor(nullptr);
  EXPECT_EQ(presenter.cursor, nullptr);
  DestroyWindow(hwnd);
  RWin32SetPresenter(nullptr);
}

TEST_F(Win32Messages, ForeignWindowProxyTakesChildrenAndIsFoundAtItsPoints) {
  // The proxy stands for a window of another program and covers screen columns 100 to 499 and rows
  // 50 to 349.
  const HWND proxy = RWin32RegisterForeignWindow(0x1234, RECT{100, 50, 500, 350});
  ASSERT_NE(proxy, nullptr);
  HWND child = RWin32Recorder::Create(0, 0, 50, 30, WS_POPUP);
  // Returns the former parent, which is null for a window that had none.
  EXPECT_EQ(SetParent(child, proxy), nullptr);
  // SetParent leaves the style alone, so the popup is turned into a child here. From then on its
  // coordinates count from the proxy's corner.
  SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(WS_CHILD));
  // (10, 20) inside the proxy is (110, 70) on the screen, so the child covers the point (115, 75).
  MoveWindow(child, 10, 20, 50, 30, FALSE);
  ShowWindow(child, SW_SHOWNA);
  EXPECT_EQ(GetParent(child), proxy);
  EXPECT_EQ(WindowFromPoint(POINT{115, 75}), child);
  EXPECT_EQ(WindowFromPoint(POINT{300, 300}), proxy);
  EXPECT_EQ(WindowFromPoint(POINT{600, 300}), nullptr);
  RWin32PresentedWindow info;
  ASSERT_TRUE(RWin32DescribeWindow(child, info));
  EXPECT_EQ(info.parent, proxy);
  EXPECT_EQ(info.screenRect.left, 110);
  EXPECT_EQ(info.screenRect.top, 70);
  ASSERT_TRUE(RWin32DescribeWindow(proxy, info));
  EXPECT_EQ(info.foreign, 0x1234u);
  // Destroying the proxy takes the child along, so the test has no window left to destroy.
  EXPECT_TRUE(DestroyWindow(proxy));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(Win32Messages, GeometryHitTestingAndWindowData) {
  HWND top = RWin32Recorder::Create(100, 50, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND child = RWin32Recorder::Create(10, 20, 50, 30, WS_CHILD | WS_VISIBLE, top);
  POINT p{0, 0};
  // Adds up the positions along the parents: 100 + 10 and 50 + 20.
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 70);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  struct Probe {
    POINT point;
    HWND expected;
  };
  // The window covers columns 100 to 299 and rows 50 to 149, so 99 is just left of it and (300,
  // 150) is its excluded corner.
  const Probe probes[] = {{{115, 75}, child}, {{105, 55}, top}, {{99, 55}, nullptr}, {{300, 150}, nullptr}};
  for (const Probe& probe : probes) EXPECT_EQ(WindowFromPoint(probe.point), probe.expected) << probe.point.x;
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(WindowFromPoint({115, 75}), top);
  // A window shape takes part in hit testing; the window owns the region.
  HRGN shape = CreateRectRgn(100, 0, 200, 100);
  // The region is in window coordinates, so columns 100 to 199 of the window stay, which are 200
  // to 299 on the screen. It belongs to the window after this call, so the test must not delete
  // it.
  EXPECT_EQ(SetWindowRgn(top, shape, FALSE), 1);
  EXPECT_EQ(WindowFromPoint({105, 55}), nullptr);
  EXPECT_EQ(WindowFromPoint({205, 55}), top);

  // The window activated last is on top; topmost windows stay above it.
  HWND over = RWin32Recorder::Create(150, 50, 100, 100, WS_POPUP | WS_VISIBLE);
  // Both windows cover (205, 55), so the answer depends on the stacking order alone.
  EXPECT_EQ(WindowFromPoint({205, 55}), over);
  SetForegroundWindow(top);
  EXPECT_EQ(WindowFromPoint({205, 55}), top);
  SetWindowPos(over, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Activating top again must not lift it above a topmost window.
  SetForegroundWindow(top);
  EXPECT_EQ(WindowFromPoint({205, 55}), over);

  // The value needs more than 32 bits, so storing it in a 32-bit field would cut it.
  SetWindowLongPtrW(top, GWLP_USERDATA, 0x123456789ABCLL);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 0x123456789ABCLL);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RWin32Recorder::Proc));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
  // Restyling as a child of a foreign parent: the style word carries visibility.
  HWND host = RWin32Recorder::Create(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(SetParent(top, host), nullptr);
  // The new style word lacks WS_VISIBLE, so writing it hides the window without a ShowWindow call;
  // SW_SHOWNA brings it back below.
  SetWindowLongW(top, GWL_STYLE, static_cast<LONG>(0x440B0000u));
  EXPECT_FALSE(IsWindowVisible(top));
  EXPECT_EQ(GetParent(top), host);
  // GA_ROOT climbs from child through top to host, the first window on the way that is not a
  // child.
  EXPECT_EQ(GetAncestor(child, GA_ROOT), host);
  ShowWindow(top, SW_SHOWNA);
  RECT r;
  GetWindowRect(child, &r);
  // The host stands at the screen origin and top kept its x of 100, so the child is still at 110.
  EXPECT_EQ(r.left, 110);
  char16_t name[16];
  EXPECT_EQ(GetClassNameW(top, name, 16), 8);
  EXPECT_EQ(std::u16string(name), u"Recorder");
  SetWindowTextW(top, u"Track Mixer 2");
  // The size of 6 counts the terminating zero, so five characters fit, and the return value leaves
  // the zero out.
  EXPECT_EQ(GetWindowTextW(top, name, 6), 5);
  EXPECT_EQ(std::u16string(name), u"Track");
}

TEST(Win32Records, LayoutsOfThe64BitAbi) {
  // Checked when compiling. In MSG, hwnd, message with its padding, wParam and lParam take 32
  // bytes and time takes 4, so pt starts at 36; its 8 bytes end at 44, and alignment rounds the
  // size up to 48.
  static_assert(sizeof(MSG) == 48 && offsetof(MSG, wParam) == 16 && offsetof(MSG, pt) == 36);
  static_assert(sizeof(WNDCLASSEXW) == 80);
  static_assert(sizeof(PAINTSTRUCT) == 72 && offsetof(PAINTSTRUCT, rcPaint) == 12);
  static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);
  static_assert(sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24);
  static_assert(sizeof(BLENDFUNCTION) == 4 && sizeof(ICONINFO) == 32);
  static_assert(sizeof(MONITORINFO) == 40 && sizeof(TRACKMOUSEEVENT) == 24);
  static_assert(sizeof(SHFILEINFOW) == 696 && sizeof(WPARAM) == 8 && sizeof(LPARAM) == 8 && sizeof(HWND) == 8);
  // Coordinates are signed 16-bit halves: 0xFFFB must read as -5 and not as 65531, or points left
  // of or above the origin would jump far away.
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(0xFFFB, 30)), -5);
  EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(0xFFFB, 30)), 30);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -240)), -240);
  // Red is in the lowest byte: 16 = 0x10, 32 = 0x20, 48 = 0x30, read from right to left.
  EXPECT_EQ(RGB(16, 32, 48), 0x00302010u);
}

}  // namespace
