/*
 * Carries out window, message, cursor and timer work through user32 and gdi32. Init comes first:
 * it records the GUI thread and registers the class that CreateWindow names. CreateWindow hangs a
 * descriptor on the control's tags and stores the control in the native window's user data, so
 * each can be found from the other until DestroyWindow undoes both. The message loops dispatch
 * native messages and then run posted events through DrainPostedEvents, which calls Wake when some
 * are left. Many calls open a MessageLoopCounter scope, whose count and thread are shared under
 * loopLock.
 */
#include "windowing/win32/RWindowSystemMSWindows.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "foundation/RException.h"
#include "foundation/RFiber.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/gdi/RCursor.h"
#include "graphics/gdi/RGDIObject.h"
#include "io/REncoding.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Presenter.h"
#include "windowing/control/RStyle.h"
#include "windowing/win32/RWindows.h"

namespace {

constexpr uint32_t TagNativeCursor = 0x44433357;  // "W3CD"
constexpr DWORD PopupStyle = 0x840B0000;
constexpr DWORD ChildStyle = 0x440B0000;
// Messages a modal loop on a host's call takes before the host has its turn again, and the
// time it takes them in at most (a message that is already running ends first): painting or
// timers that post faster than a slow machine drains them never keep the host waiting.
constexpr int32_t MostMessagesPerTurn = 256;
constexpr auto TurnSlice = std::chrono::milliseconds(4);

// A key or mouse button let go: the end of the input whose handlers may have posted events.
bool IsEndOfInput(UINT message)
{
  // Only releases count: a press does not interrupt the pass in ProcessMessagesUntil, even when
  // its handlers posted events.
  return message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
         message == WM_MBUTTONUP;
}

// The colour (BGRA) that the window's style paints in the middle of its client area: what
// the window shows before it paints. Opaque black without a style.
uint32_t BackgroundOf(RControl* window)
{
  // Held to the end of the function, so it covers both the reading of the style and the painting
  // with it.
  RSynchronizationObjectGuard guard(window->TreeLock(), 0);
  RStyle* style = window->GetStyle();
  if (!style || window->width <= 0 || window->height <= 0)
    return 0xFF000000u;
  const RRectangle& client = window->clientRect;
  // Client corners are inclusive, and an inverted rectangle means there is none. A client from 10
  // to 109 gives x = 10 + 99 / 2 = 59; without one, a window 200 wide gives 100.
  const bool hasClient = client.x2 >= client.x1 && client.y2 >= client.y1;
  const int32_t x = hasClient ? client.x1 + (client.x2 - client.x1) / 2 : window->width / 2;
  const int32_t y = hasClient ? client.y1 + (client.y2 - client.y1) / 2 : window->height / 2;
  // The drawer is shifted by (-x, -y), so the window's pixel (x, y) lands on (0, 0) of a one-pixel
  // bitmap and the clip drops the rest. The style paints as if for the full window, yet only one
  // pixel is stored.
  RBitmap pixel(1, 1);
  RDrawerUsingStyle<RDrawerToRBitmap> target(window, style);
  target.SetTarget(&pixel);
  target.SetClipRectangle(RRectangle{0, 0, 0, 0});
  RDrawer at(&target, -x, -y, window->width, window->height);
  window->PaintBackground(at);
  const RColor c = pixel.PixelAt(0, 0);
  // Alpha is forced to opaque whatever the style painted. Red 0x12, green 0x34 and blue 0x56 give
  // 0xFF123456.
  return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
}

HWND HandleOf(const RControl* control)
{
  const RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(control);
  return d ? d->hwnd : nullptr;
}

// The text as a NUL-terminated 16-bit string for a system call.
struct WideText
{
  // The buffer owns the characters, so the pointer from Get is good only while this object lives.
  // A temporary lasts to the end of the call it is written in; a pointer used by a later statement
  // needs a named object, as in Init.
  explicit WideText(const RString& text) : buffer(StringToEncoded(text, true)) {}
  LPCWSTR Get() const { return reinterpret_cast<LPCWSTR>(buffer.GetData()); }
  RSharedBuffer buffer;
};

// What the window is to a display: a menu window pops up, or drops down from its box.
RWin32WindowRole RoleOf(const RControl* window)
{
  if (!window->menuWindow && window->controlType != ControlTypeMenu)
    return RWin32WindowRole::Normal;
  return window->dropDownMenu ? RWin32WindowRole::DropDownMenu : RWin32WindowRole::PopupMenu;
}

} // namespace

// A counting scope raises the count and records its thread; scopes nest, so Maximize calling
// GetRectangle takes the count from 1 to 2 and back. A check-only scope changes nothing and throws
// if another thread has a scope open.
RWindowSystemMSWindows::MessageLoopCounter::MessageLoopCounter(RWindowSystemMSWindows* owner, bool checkOnly)
    : system(owner), check(checkOnly)
{
  RSynchronizerGuard guard(system->loopLock);
  const uint32_t me = GetCurrentThreadId();
  if (check)
  {
    // The thread id stays behind when the count falls to 0, so the id alone does not show that a
    // loop is running; the count has to be tested with it.
    if (me != system->loopThread && system->loopCount > 0)
      throw RException("", "MessageLoopCounter not available.", 0);
    return;
  }
  ++system->loopCount;
  system->loopThread = me;
}

RWindowSystemMSWindows::MessageLoopCounter::~MessageLoopCounter()
{
  // A check-only scope never raised the count and so must not lower it.
  if (check)
    return;
  RSynchronizerGuard guard(system->loopLock);
  --system->loopCount;
}

RWindowSystemMSWindows::RWindowSystemMSWindows() : instance(GetModuleHandleW(nullptr))
{
}

RWindowSystemMSWindows::~RWindowSystemMSWindows()
{
  // The name is empty until Init has run, so an object that was never initialised unregisters
  // nothing. Windows refuses to unregister a class that still has windows, so they have to be
  // destroyed before this.
  if (!className.IsEmpty())
    UnregisterClassW(WideText(className).Get(), instance);
}

int32_t RWindowSystemMSWindows::GetLoopCount()
{
  RSynchronizerGuard guard(loopLock);
  return loopCount;
}

bool RWindowSystemMSWindows::IsGuiThread() const
{
  return GetCurrentThreadId() == guiThread.load();
}

RMSWindowsWindowDescriptor* RWindowSystemMSWindows::GetDescriptor(const RControl* control)
{
  if (!control)
    return nullptr;
  // The lookup goes through control->window, so a child control yields the descriptor of the
  // window it sits in. The tag must hold nothing but this descriptor type, because the cast is
  // unchecked.
  return static_cast<RMSWindowsWindowDescriptor*>(control->window->tags.GetObject(RTagNativeWindow));
}

int32_t RWindowSystemMSWindows::GetFeatures()
{
  return ReportsMouseLeave | MovesLive;
}

RWindowSystemInfo RWindowSystemMSWindows::GetInfo()
{
  RWindowSystemInfo info;
  info.name = "Win32 native window-system";
  info.text = "Windows, messages and painting through user32 and gdi32";
  return info;
}

void RWindowSystemMSWindows::Init(RWindows* owner)
{
  // Both option bits of SetOptions start on: 1 for the mouse and 2 for the keyboard.
  options.store(3);
  windows = owner;
  // Whichever thread calls Init becomes the GUI thread; Show compares against it and Wake falls
  // back to its queue.
  guiThread.store(GetCurrentThreadId());
  // The low 32 bits of this object's address go into the name, so that instances living side by
  // side in one process can register separate classes.
  className = RFormatter("RWindow{0x;08}").ArgUnsigned(uint32_t(reinterpret_cast<uintptr_t>(this))).GetResult();
  WideText name(className);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = 0x8B;
  wc.lpfnWndProc = &RWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  // With a null brush the system erases nothing before a paint, which leaves the whole client area
  // to the window's own painting.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = name.Get();
  RegisterClassExW(&wc);
}

// Without a point this is the primary monitor's work area; with one it is that of the nearest
// monitor, so a point off every screen still gets an answer. RECT ends are exclusive and
// RRectangle ends inclusive: a right edge of 1920 becomes x2 = 1919.
RRectangle RWindowSystemMSWindows::GetWorkArea(const RPoint2D* point)
{
  RECT work{};
  if (point)
  {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{point->x, point->y}, MONITOR_DEFAULTTONEAREST), &info);
    work = info.rcWork;
  }
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return RRectangle{work.left, work.top, work.right - 1, work.bottom - 1};
}

// The screen's work area: no window is made larger, whatever its contents ask; one that cannot
// fit shows a part of them (RControl::ScrollOverflow).
RPoint2D RWindowSystemMSWindows::GetLargestWindowSize()
{
  // An extent of zero or less means the work area could not be read: a RECT left at zeros gives x2
  // = -1 and extent 0, and the general maximum applies. The 64-bit arithmetic keeps the
  // subtraction from overflowing.
  const auto bound = [](int64_t extent) {
    return extent > 0 ? int32_t(std::min<int64_t>(extent, RControl::MaxWindowExtent)) : RControl::MaxWindowExtent;
  };
  const RRectangle work = GetWorkArea(nullptr);
  return RPoint2D{bound(int64_t(work.x2) - work.x1 + 1), bound(int64_t(work.y2) - work.y1 + 1)};
}

void RWindowSystemMSWindows::SetOptions(bool mouse, bool keyboard)
{
  uint8_t value = options.load();
  // Only the two low bits are replaced. From 3, mouse off and keyboard on gives 2; higher bits
  // stay as they were.
  value = uint8_t((value & ~3) | (mouse ? 1 : 0) | (keyboard ? 2 : 0));
  options.store(value);
}

void RWindowSystemMSWindows::CreateWindow(RControl* window, const RString& title, bool taskbar, RPoint2D position,
                                          RPoint2D size, bool)
{
  // The tag owns the descriptor, and DestroyWindow deletes it by freeing the tag. CreateWindowExW
  // sends messages before it returns, at a time when neither the descriptor's handle nor the user
  // data has been stored.
  auto* descriptor = new RMSWindowsWindowDescriptor;
  window->tags.Add(RTagNativeWindow, ROwnedPointer(descriptor, ROwnedPointer::Owned));
  const HWND hwnd = CreateWindowExW(taskbar ? WS_EX_TOPMOST : WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                    WideText(className).Get(), WideText(title).Get(), PopupStyle, position.x,
                                    position.y, size.x, size.y, nullptr, nullptr, instance, nullptr);
  descriptor->hwnd = hwnd;
  // The full pointer: user data is pointer-sized.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  // The first window created becomes the target for Wake and stays so until it is destroyed.
  if (hwnd && wakeWindow.load() == nullptr)
    wakeWindow.store(hwnd);
}

void RWindowSystemMSWindows::DestroyWindow(RControl* window)
{
  RMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
  if (!descriptor)
    return;
  if (const HWND hwnd = descriptor->hwnd)
  {
    // Messages sent while the native window goes no longer reach the control.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    // The exchange overwrites this copy when it fails, so the handle itself is kept apart. Wake's
    // target moves only if it was this window, and it moves before the native window goes; with no
    // other window it becomes null and Wake posts to the thread.
    HWND expected = hwnd;
    HWND replacement = nullptr;
    if (windows)
      for (RControl* other : windows->windowList)
        if (other != window && HandleOf(other))
        {
          replacement = HandleOf(other);
          break;
        }
    wakeWindow.compare_exchange_strong(expected, replacement);
    MessageLoopCounter scope(this, false);
    ::DestroyWindow(hwnd);
  }
  // Freed after the native window is gone, and also when there never was a handle. A second
  // DestroyWindow then finds no descriptor and returns.
  window->tags.Free(RTagNativeWindow);
}

void RWindowSystemMSWindows::PrepareWindow(RControl*)
{
}

void RWindowSystemMSWindows::SetParent(RControl* window, RControl* owner, bool apply)
{
  if (!apply)
    return;
  ::SetParent(HandleOf(window), owner && owner->hasNativeWindow ? HandleOf(owner) : nullptr);
}

void RWindowSystemMSWindows::SetNativeParent(RControl* window, HWND parent)
{
  MessageLoopCounter scope(this, false);
  RMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
  ::SetParent(descriptor->hwnd, parent);
  // The style is swapped as a whole: child style under a host's parent, popup style again when the
  // parent is null.
  SetWindowLongW(descriptor->hwnd, GWL_STYLE, static_cast<LONG>(parent ? ChildStyle : PopupStyle));
  // Activate reads this to decide which window to bring to the foreground.
  descriptor->nativeParent = parent;
}

HWND RWindowSystemMSWindows::GetNativeHandle(RControl* window)
{
  return HandleOf(window);
}

int64_t RWindowSystemMSWindows::Reserved(int64_t)
{
  return 0;
}

bool RWindowSystemMSWindows::IsVisible(RControl* window)
{
  MessageLoopCounter scope(this, false);
  return IsWindowVisible(HandleOf(window)) != FALSE;
}

void RWindowSystemMSWindows::SetTitle(RControl* window)
{
  MessageLoopCounter scope(this, false);
  SetWindowTextW(HandleOf(window), WideText(window->caption).Get());
}

void RWindowSystemMSWindows::SetPosition(RControl* window, RPoint2D position)
{
  MessageLoopCounter scope(this, false);
  SetWindowPos(HandleOf(window), nullptr, position.x, position.y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
  window->x = position.x;
  window->y = position.y;
}

void RWindowSystemMSWindows::SetSize(RControl* window, RPoint2D size)
{
  MessageLoopCounter scope(this, false);
  // The control is resized first, so messages that SetWindowPos sends before it returns find it at
  // its new size.
  window->Resize(size.x, size.y);
  SetWindowPos(HandleOf(window), nullptr, 0, 0, size.x, size.y, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

void RWindowSystemMSWindows::SetRectangle(RControl* window, const RRectangle& r)
{
  MessageLoopCounter scope(this, false);
  window->x = r.x1;
  window->y = r.y1;
  // The corners are inclusive, hence the + 1: x1 = 10 and x2 = 109 make a width of 100.
  window->Resize(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
  SetWindowPos(HandleOf(window), nullptr, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1,
               SWP_NOACTIVATE | SWP_NOZORDER);
}

void RWindowSystemMSWindows::SetRegion(RControl* window, RAlphaMask& mask)
{
  MessageLoopCounter scope(this, false);
  RWin32Region region = mask.CreateRegion(100);
  SetWindowRgn(HandleOf(window), region.GetRegion(), FALSE);
  // After SetWindowRgn the system owns the region handle; without Disown the destructor here would
  // delete a region the window still uses.
  region.Disown();
}

RRectangle RWindowSystemMSWindows::GetRectangle(RControl* window)
{
  MessageLoopCounter scope(this, false);
  // If the window rectangle cannot be read, the zeros stay and the result is {0, 0, -1, -1}, which
  // Restore recognises as empty.
  RECT r{0, 0, 0, 0};
  GetWindowRect(HandleOf(window), &r);
  return RRectangle{r.left, r.top, r.right - 1, r.bottom - 1};
}

void RWindowSystemMSWindows::Maximize(RControl* window)
{
  MessageLoopCounter scope(this, false);
  RMSWindowsWindowDescriptor* d = GetDescriptor(window);
  // A second call must not save the work area over the rectangle that Restore is to bring back.
  if (d->maximized)
    return;
  d->maximized = true;
  d->savedRectangle = GetRectangle(window);
  // The centre picks the monitor: a window from x = 2000 to 2799 is judged at 2399. The window is
  // merely moved to fill that work area, so the system does not regard it as maximized and only
  // the descriptor's flag tells.
  const RPoint2D centre{(d->savedRectangle.x1 + d->savedRectangle.x2) / 2,
                        (d->savedRectangle.y1 + d->savedRectangle.y2) / 2};
  const RRectangle work = GetWorkArea(&centre);
  MoveWindow(d->hwnd, work.x1, work.y1, work.x2 - work.x1 + 1, work.y2 - work.y1 + 1, TRUE);
}

void RWindowSystemMSWindows::Restore(RControl* window)
{
  MessageLoopCounter scope(this, false);
  RMSWindowsWindowDescriptor* d = GetDescriptor(window);
  if (IsIconic(d->hwnd))
  {
    ::ShowWindow(d->hwnd, SW_RESTORE);
    d->maximized = false;
    return;
  }
  if (!d->maximized)
    return;
  d->maximized = false;
  const RRectangle& r = d->savedRectangle;
  // An empty saved rectangle, with x2 below x1, is not applied; the window then stays where it is.
  if (r.x2 >= r.x1 && r.y2 >= r.y1)
    MoveWindow(d->hwnd, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, TRUE);
}

void RWindowSystemMSWindows::Minimize(RControl* window)
{
  MessageLoopCounter scope(this, false);
  ::ShowWindow(HandleOf(window), SW_MINIMIZE);
}

bool RWindowSystemMSWindows::IsMaximized(RControl* window)
{
  MessageLoopCounter scope(this, false);
  RMSWindowsWindowDescriptor* d = GetDescriptor(window);
  return d && d->maximized;
}

bool RWindowSystemMSWindows::IsMinimized(RControl* window)
{
  return IsIconic(HandleOf(window)) != FALSE;
}

void RWindowSystemMSWindows::Show(RControl* window)
{
  // From another thread the call returns once the message is posted, so the window may not be
  // visible yet.
  if (!IsGuiThread())
  {
    PostMessageW(HandleOf(window), RMessageShow, 0, 0);
    return;
  }
  MessageLoopCounter scope(this, false);
  // Role, owner and background are handed over before ShowWindow, so that they are in place when
  // the window appears.
  RWin32SetWindowRole(HandleOf(window), RoleOf(window));
  // A display places the window by the window it belongs to, and makes it that window's.
  RWin32SetPresentedOwner(HandleOf(window), window->owner ? HandleOf(window->owner) : nullptr);
  RWin32SetWindowBackground(HandleOf(window), BackgroundOf(window));
  ::ShowWindow(HandleOf(window), SW_SHOWNORMAL);
  // A display may place the window as it shows it (by the host's window it opens over): the
  // control is where the window went, so that what it places by itself (a submenu) follows.
  RECT r{0, 0, 0, 0};
  if (GetWindowRect(HandleOf(window), &r))
  {
    window->x = r.left;
    window->y = r.top;
  }
}

void RWindowSystemMSWindows::Hide(RControl* window)
{
  {
    // The block closes the scope before StartHideGuard runs, so that call is not counted as part
    // of this one.
    MessageLoopCounter scope(this, false);
    ::ShowWindow(HandleOf(window), SW_HIDE);
  }
  if (windows)
    windows->StartHideGuard();
}

void RWindowSystemMSWindows::Activate(RControl* window)
{
  MessageLoopCounter scope(this, false);
  RMSWindowsWindowDescriptor* d = GetDescriptor(window);
  ReleaseCapture();
  // An embedded window cannot come to the foreground by itself, so the host's parent is asked for
  // instead; the keyboard focus still goes to the window's own handle.
  SetForegroundWindow(d->nativeParent ? d->nativeParent : d->hwnd);
  ::SetFocus(d->hwnd);
}

RControl* RWindowSystemMSWindows::GetForegroundControl()
{
  const HWND hwnd = GetForegroundWindow();
  // User data is a control pointer only in windows that use this window procedure. Other windows,
  // including those of other programs, are turned away before the cast.
  if (!hwnd || GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&RWindowProc))
    return nullptr;
  auto* control = reinterpret_cast<RControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return RControl::IsAlive(control) ? control : nullptr;
}

int32_t RWindowSystemMSWindows::ProcessMessages(RControl* control)
{
  // The largest time point stands for no deadline, and the clock is then not consulted.
  return ProcessMessagesUntil(control, std::chrono::steady_clock::time_point::max());
}

int32_t RWindowSystemMSWindows::ProcessMessagesUntil(RControl*, std::chrono::steady_clock::time_point until)
{
  const bool timed = until != std::chrono::steady_clock::time_point::max();
  int32_t dispatched = 0;
  int32_t run = 0;
  // What a finished click or key posted runs before the next input is taken, as in the other
  // loops: a click queued behind another meets what the first one did. The events run outside
  // the loop's scope, as at its end.
  for (bool afterInput = true; afterInput;)
  {
    afterInput = false;
    {
      MessageLoopCounter scope(this, false);
      MSG msg;
      // The limits are tested before PeekMessageW because it removes the message it finds. A
      // deadline already past still lets one message through, so repeated calls make progress. The
      // cap of 1024 covers all passes together, since the count is not reset between them.
      while (dispatched < 1024 && !(timed && dispatched > 0 && std::chrono::steady_clock::now() >= until) &&
             PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++dispatched;
        // Leaving the inner loop here runs the posted events below, and the flag then brings the
        // outer loop round for the remaining input.
        if (IsEndOfInput(msg.message) && REventProcessor::Global().GetQueuedCount() > 0)
        {
          afterInput = true;
          break;
        }
        // These can keep coming without end, for instance a WM_PAINT whose area is never
        // validated. Ten in a row pass; the eleventh is dispatched and ends the pass, while other
        // messages set the run back to 0.
        if (msg.message == WM_PAINT || msg.message == WM_TIMER || msg.message == RMessageWake)
        {
          if (++run > 10)
            break;
        }
        else
          run = 0;
      }
    }
    DrainPostedEvents();
  }
  return dispatched;
}

void RWindowSystemMSWindows::RunModal(RControl* window)
{
  MSG msg;
  // An end message or close request left from an earlier loop of this window must not end this one.
  while (PeekMessageW(&msg, HandleOf(window), RMessageEndModal, RMessageEndModal, PM_REMOVE))
  {
  }
  if (RMSWindowsWindowDescriptor* d = GetDescriptor(window))
    d->closeRequested = false;
  // A window deleted by a handler ends its loop; it is not read again.
  const auto ended = [window] {
    if (!RControl::IsAlive(window) || window->modalResult != 0)
      return true;
    const RMSWindowsWindowDescriptor* d = GetDescriptor(window);
    return d != nullptr && d->closeRequested;
  };
  using Clock = std::chrono::steady_clock;
  int32_t turn = 0;
  Clock::time_point turnEnd = Clock::now() + TurnSlice;
  for (;;)
  {
    if (ended())
      return;
    // GetMessageW would block the host's thread while the queue is empty, so on a fiber the loop
    // peeks and suspends instead.
    if (RFiber::Current() != nullptr)
    {
      // On a host's call: the host's loop turns while the window waits, and its next call
      // brings the input.
      if (turn >= MostMessagesPerTurn || Clock::now() >= turnEnd || !PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      {
        // Reached when the turn's messages or time are used up, or the queue is empty. The limits
        // come before the peek, so no message is taken and then dropped. Posted events run before
        // the host's turn, and their handlers may end the loop.
        REventProcessor::Global().DispatchEvents(Clock::now() + REventProcessor::Slice);
        if (ended())
          return;
        RFiber::Suspend();
        turn = 0;
        // Timed from the moment the fiber resumes; the time spent in the host would otherwise use
        // up the slice.
        turnEnd = Clock::now() + TurnSlice;
        continue;
      }
      ++turn;
      // PeekMessageW hands over WM_QUIT like any other message, whereas GetMessageW reports it by
      // returning 0; both branches leave the loop.
      if (msg.message == WM_QUIT)
        return;
    }
    else if (GetMessageW(&msg, nullptr, 0, 0) == 0)
      return;
    // Fetching a message also delivers messages sent from other threads, and their handlers may
    // have closed or deleted the window in the meantime.
    if (ended())
      return;
    // The window in lParam tells nested modal loops apart: an end message for another window is
    // dispatched and this loop goes on.
    if (msg.message == RMessageEndModal && msg.lParam == reinterpret_cast<LPARAM>(window))
      return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    DrainPostedEvents();
    if (ended())
      return;
  }
}

void RWindowSystemMSWindows::EndModal(RControl* window, int32_t result)
{
  // A second call finds the result set and does nothing.
  if (window->modalResult != 0)
    return;
  // Zero stands for no result yet, so the loop's own check notices only a nonzero one. The message
  // posted next wakes a loop that is waiting in GetMessageW.
  window->modalResult = result;
  PostMessageW(HandleOf(window), RMessageEndModal, 0, reinterpret_cast<LPARAM>(window));
}

void RWindowSystemMSWindows::Run()
{
  // The scope lasts as long as the loop, so handlers run with a count of at least 1.
  MessageLoopCounter scope(this, false);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) != 0)
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    DrainPostedEvents();
  }
}

void RWindowSystemMSWindows::Quit()
{
  // The quit message goes to the calling thread's own queue, so this has to be called on the
  // thread that runs the loop.
  PostQuitMessage(0);
}

void RWindowSystemMSWindows::DrainPostedEvents()
{
  // Events that post events run on while no input waits, a bounded number of rounds.
  const auto inputWaits = [] {
    MSG waiting;
    // Both peeks leave the message in the queue: they only report whether a key or mouse message
    // is waiting, so that it can be handled before more events run.
    return PeekMessageW(&waiting, nullptr, WM_KEYDOWN, WM_SYSKEYUP, PM_NOREMOVE) ||
           PeekMessageW(&waiting, nullptr, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_NOREMOVE);
  };
  // And for a bounded time: posters faster than the handlers must not hold the host's call.
  const auto until = std::chrono::steady_clock::now() + REventProcessor::Slice;
  for (int32_t round = 0; round < 64 && std::chrono::steady_clock::now() < until; ++round)
    if (!REventProcessor::Global().DispatchEvents(until) || inputWaits())
      break;
  // Events left over need a message of their own; otherwise GetMessageW could sleep while they
  // wait.
  if (REventProcessor::Global().GetQueuedCount() > 0)
    Wake();
}

void RWindowSystemMSWindows::Wake()
{
  // A window message is preferred because it is also delivered inside the system's own loops, such
  // as dragging a window, where a thread message is lost. The thread is used when there is no
  // target or the post fails.
  const HWND target = wakeWindow.load();
  if (target && PostMessageW(target, RMessageWake, 0, 0))
    return;
  PostThreadMessageW(guiThread.load(), RMessageWake, 0, 0);
}

void RWindowSystemMSWindows::DrawScreenFrame(RControl*, int32_t x, int32_t y, int32_t width, int32_t height, bool)
{
  const HDC screen = GetDC(nullptr);
  // Four nested one-pixel frames: with x = 10 and width = 100 the outermost has edges 10 and 111,
  // the innermost 13 and 108. DrawFocusRect inverts pixels, so a second call with the same values
  // erases the frame.
  for (int32_t i = 0; i < 4; ++i)
  {
    const RECT r{x + i, y + i, x + width - i + 1, y + height - i + 1};
    DrawFocusRect(screen, &r);
  }
  ReleaseDC(nullptr, screen);
}

void RWindowSystemMSWindows::Invalidate(RControl* control, const RECT& area, bool immediate)
{
  const HWND hwnd = HandleOf(control);
  // The posted form carries only the control, not the area, because the caller's RECT may be gone
  // when the message is handled.
  if (immediate)
    InvalidateRect(hwnd, &area, FALSE);
  else
    PostMessageW(hwnd, RMessageInvalidate, 0, reinterpret_cast<LPARAM>(control));
}

void RWindowSystemMSWindows::UpdateWindow(RControl* control)
{
  MessageLoopCounter scope(this, false);
  ::UpdateWindow(HandleOf(control));
}

RDrawer* RWindowSystemMSWindows::GetWindowDrawer(RControl* window)
{
  RMSWindowsWindowDescriptor* d = GetDescriptor(window);
  if (!d)
    return nullptr;
  // The clip is set back to the whole back buffer, so one left by earlier drawing does not carry
  // over. The drawer returned is the descriptor itself: the window owns it, and it is gone after
  // DestroyWindow.
  d->SetClipRectangle(RRectangle{0, 0, d->backBuffer.GetWidth() - 1, d->backBuffer.GetHeight() - 1});
  return d;
}

bool RWindowSystemMSWindows::CaptureWindowBitmap(RControl* window, RBitmap& bitmap)
{
  // Invalidating and then updating forces a paint now, so the back buffer is current when it is
  // copied.
  window->Invalidate();
  window->UpdateWindow();
  RMSWindowsWindowDescriptor* d = GetDescriptor(window);
  // A window too large for its back buffer has no picture to give.
  if (!d->backBuffer.HasPixels() || d->backBuffer.GetWidth() < 1 || d->backBuffer.GetHeight() < 1)
    return false;
  bitmap.Assign(d->backBuffer);
  const int32_t count = bitmap.GetWidth() * bitmap.GetHeight();
  if (RColor* pixels = bitmap.GetPixels())
    for (int32_t i = 0; i < count; ++i)
      pixels[i].alpha = 255;
  return true;
}

void RWindowSystemMSWindows::SetCapture(RControl* window, bool capture)
{
  MessageLoopCounter scope(this, false);
  if (capture)
    ::SetCapture(HandleOf(window));
  else
    ReleaseCapture();
}

void RWindowSystemMSWindows::SetCursor(RControl*, RCursor* cursor, int32_t)
{
  if (!cursor)
    return;
  MessageLoopCounter scope(this, false);
  // The native cursor is made on first use and kept in the RCursor's tags, which own it; later
  // calls reuse the same handle.
  auto* native = static_cast<RWin32Cursor*>(cursor->tags.GetObject(TagNativeCursor));
  if (!native)
  {
    native = new RWin32Cursor(*cursor);
    cursor->tags.Add(TagNativeCursor, ROwnedPointer(native, ROwnedPointer::Owned));
  }
  ::SetCursor(native->GetHandle());
}

RPoint2D RWindowSystemMSWindows::GetCursorPosition()
{
  MessageLoopCounter scope(this, false);
  POINT p{0, 0};
  GetCursorPos(&p);
  return RPoint2D{p.x, p.y};
}

RPoint2D RWindowSystemMSWindows::GetCursorPositionInWindow(RControl* window)
{
  MessageLoopCounter scope(this, false);
  POINT p{0, 0};
  GetCursorPos(&p);
  // The result is relative to the client area, so it is negative when the cursor is left of or
  // above it.
  ScreenToClient(HandleOf(window), &p);
  return RPoint2D{p.x, p.y};
}

bool RWindowSystemMSWindows::SetCursorPosition(RControl* window, RPoint2D point)
{
  MessageLoopCounter scope(this, false);
  POINT p{point.x, point.y};
  ClientToScreen(HandleOf(window), &p);
  SetCursorPos(p.x, p.y);
  return true;
}

void RWindowSystemMSWindows::TrackMouseLeave(RControl* window, bool track)
{
  // There is nothing to undo: a request lapses once the leave message has been sent, and has to be
  // made again for the next one.
  if (!track)
    return;
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, HandleOf(window), 0};
  _TrackMouseEvent(&request);
}

uint8_t RWindowSystemMSWindows::GetInputState()
{
  uint8_t state = 0;
  // The high bit says the key is down at this moment; the low bit is masked away. Left button and
  // Shift held together give LeftButton | Shift.
  const auto down = [](int32_t key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
  if (down(0x01))
    state |= RSystemEvent::LeftButton;
  if (down(0x04))
    state |= RSystemEvent::MiddleButton;
  if (down(0x02))
    state |= RSystemEvent::RightButton;
  if (down(0x11))
    state |= RSystemEvent::Ctrl;
  if (down(0x10))
    state |= RSystemEvent::Shift;
  if (down(0x12))
    state |= RSystemEvent::Alt;
  return state;
}

void RWindowSystemMSWindows::SetTimer(RControl* control, int32_t interval)
{
  // The control's full address is the timer id.
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(control);
  // Setting a timer again under the same id replaces the running one, so a control has at most
  // one. An interval of zero or less stops it.
  if (interval > 0)
    ::SetTimer(HandleOf(control), id, UINT(interval), nullptr);
  else
    KillTimer(HandleOf(control), id);
}
