/*
 * Builds and tears down the root object of the user interface and turns controls into top-level
 * windows. The constructor installs a window system, initialises the default style and starts two
 * background threads; the destructor stops both before it deletes the style and the system. A
 * request to run queued events is just an atomic flag, which the force thread polls and turns into
 * a wake of the window system. InitAsWindow prepares a control's lock, style and size, has
 * CreateNativeWindow make the native window, then enters the control in windowList.
 */
#include "windowing/win32/RWindows.h"

#include "windowing/control/RControlInvalidator.h"

#include "foundation/RERWLock.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/REncoding.h"
#include "platform/win32/RWin32.h"
#include "windowing/control/RStyle.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "io/RWindowsModule.h"

namespace {

uint64_t NextSerial()
{
  // Incremented before it is returned, so the first serial is 1 and concurrent callers get
  // different numbers.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// Stops a framework thread: waits for it, or while the library unloads ends it at once.
void StopThread(RThread& thread, const char* trace)
{
  GuardedStep(trace, [&] {
    thread.RequestStop();
    if (!thread.HasSystemThread())
      return;
    if (RLibraryUnloading.load())
      thread.Terminate();
    else
    {
      thread.WaitForEnd(-1);
      thread.ResetAfterEnd();
    }
  });
}

} // namespace

void RWindows::CreateWindows(RWindowsModule* module, RStyle* style, RWindowSystem* windowSystem)
{
  // The call owns the style and the system it is given: a second one has no use for them.
  if (RGlobalWindows != nullptr)
  {
    delete style;
    delete windowSystem;
    return;
  }
  RDeleteWindowSystem = [](RWindows* windows) { delete windows; };
  auto* made = new RWindows(module, style, windowSystem);
  RGlobalWindows = made;
  // Reached only by the call that made the object; a module whose call returned early above never
  // claims ownership.
  if (module)
    module->ownsWindowSystem = true;
}

int32_t RWindows::RForceExecuteEventsThread::Thread()
{
  if (IsStopRequested())
    return 0;
  for (;;)
  {
    // Taken before the wake, so a request made meanwhile wakes once more.
    if (forceFlag.exchange(false) && windows)
    {
      // SetWindowSystem swaps the pointer under this same lock and deletes the old system
      // afterwards, so the system cannot be deleted during Wake.
      RSynchronizerGuard guard(windows->wakeLock);
      if (RWindowSystem* system = windows->GetWindowSystem())
        system->Wake();
    }
    // Requests do not signal the semaphore, so this timeout sets the polling pace; several
    // requests within one interval collapse into a single wake.
    wakeSemaphore.Wait(10);
    if (IsStopRequested())
      return 0;
  }
}

RWindows::RWindows(RWindowsModule* owner, RStyle* style, RWindowSystem* system)
    : module(owner), serial(NextSerial())
{
  // Init runs in here, before the global pointer and the default style are set, so the system gets
  // its owner as an argument.
  SetWindowSystem(system);
  // The textured style lives in a layer above: a module hands its default style in.
  defaultStyle = style;
  // Reachable from here on, so that the style sees this object.
  if (RGlobalWindows == nullptr)
    RGlobalWindows = this;
  if (defaultStyle)
    defaultStyle->Init(this);
  RControlInvalidatorThread& invalidatorThread = RControlInvalidatorThread::Get();
  invalidatorThread.SetPriority(RThread::Idle);
  invalidatorThread.Start();
  // Set before Start because the thread reads the pointer without a lock.
  forceThread.windows = this;
  forceThread.SetPriority(RThread::Low);
  forceThread.Start();
}

RWindows::~RWindows()
{
  StopThread(RControlInvalidatorThread::Get(), "Destroying control invalidator thread");
  StopThread(forceThread, "Destroying force execute thread");
  delete defaultStyle;
  defaultStyle = nullptr;
  // Emptied before the deletion, so GetWindowSystem already returns null while the system is being
  // destroyed.
  delete windowSystem.exchange(nullptr);
  windowList.Clear();
  if (RGlobalWindows == this)
    RGlobalWindows = nullptr;
}

RWindows* RWindows::Get()
{
  return RGlobalWindows;
}

void RWindows::SetWindowSystem(RWindowSystem* value)
{
  // The value must not be the system already installed: the old one is deleted before Init runs on
  // the new one.
  RWindowSystem* const made = value ? value : new RWindowSystemMSWindows;
  RWindowSystem* old;
  {
    RSynchronizerGuard guard(wakeLock);
    old = windowSystem.exchange(made);
  }
  delete old;
  made->Init(this);
}

void RWindows::ForceExecuteEvents()
{
  forceThread.forceFlag.store(true);
}

void RWindows::StartHideGuard()
{
  hideGuardSet = true;
  hideGuardTime = timeGetTime();
}

// With a start tick of 0xFFFFFFF0 and a current tick of 0x10 the difference is 32, so the guard
// still holds.
bool RWindows::IsHideGuardOver()
{
  if (!hideGuardSet)
    return true;
  // The unsigned difference survives the wrap of the tick.
  if (uint32_t(timeGetTime() - hideGuardTime) < 100)
    return false;
  // Cleared once expired; otherwise the difference would fall below 100 again when the tick comes
  // round after about 49.7 days.
  hideGuardSet = false;
  return true;
}

bool RWindows::ContainsWindow(const RControl* control) const
{
  // Compares addresses only and never reads through the argument.
  for (const RControl* window : windowList)
    if (window == control)
      return true;
  return false;
}

void RWindows::InvalidateWindowsOfStyle(RStyle* style)
{
  RWindows* windows = Get();
  if (windows == nullptr)
    return;
  if (style == nullptr)
    style = windows->defaultStyle;
  if (style == nullptr)
    return;
  // A copy: a redraw may add or remove windows.
  const RList<RControl*> list = windows->windowList;
  for (RControl* window : list)
  {
    RStyle* own = window->style != nullptr ? window->style : windows->defaultStyle;
    if (own == style && windows->ContainsWindow(window))
      window->InvalidateMinimalSize();
  }
}

void RWindows::SetForcedCursor(int32_t kind)
{
  forcedCursor = kind;
  RWindowSystem* const system = GetWindowSystem();
  if (!system)
    return;
  if (RControl* foreground = system->GetForegroundControl())
    foreground->UpdateMouseCursor();
}

void RWindow::InitWindow(RControl* ownerControl, const RString& title, bool taskbar, RPoint2D position,
                         RPoint2D size, bool flag)
{
  InitAsWindow(*this, ownerControl, title, taskbar, position, size, flag);
}

void RWindow::InitAsWindow(RControl& c, RControl* ownerControl, const RString& title, bool taskbar,
                           RPoint2D position, RPoint2D size, bool flag)
{
  // Must exist before the guard further down takes TreeLock.
  c.treeLock = new RERWLock;
  // The owner's style is taken over before GetStyle is asked, so the size is scaled by it; the
  // position stays unscaled.
  if (ownerControl && ownerControl->window->style)
    c.SetStyle(ownerControl->window->style);
  c.window = &c;
  c.movable = c.resizableX = c.resizableY = true;
  if (c.controlType == ControlTypeEmpty || c.controlType == ControlTypeNobackground ||
      c.controlType == ControlTypeControl)
    c.controlType = ControlTypeWindow;
  if (c.captionType == CaptionNone)
    c.captionType = CaptionLarge;
  RStyle* effective = c.GetStyle();
  if (effective)
  {
    size.x = effective->ScaleX(size.x);
    size.y = effective->ScaleY(size.y);
  }
  // Applied after scaling, so a size of 0 or -5 becomes 1 whatever the style returned.
  size.x = size.x <= 0 ? 1 : size.x;
  size.y = size.y <= 0 ? 1 : size.y;
  {
    RSynchronizationObjectGuard guard(c.TreeLock(), 1);
    c.tabStop = false;
    c.ownedShow = false;
    CreateNativeWindow(c, title, taskbar, position, size, ownerControl, flag);
  }
  if (RWindows* windows = RWindows::Get())
    windows->windowList.Add(&c);
  c.RegisterUnhandledEventListener();
}

void RWindow::CreateNativeWindow(RControl& c, const RString& title, bool taskbar, RPoint2D position, RPoint2D size,
                                 RControl* ownerControl, bool flag)
{
  c.caption = title;
  RWindows* windows = RWindows::Get();
  RWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
  if (!system)
    return;
  // Stored before the native call, because Win32 can send a window messages while it is still
  // being created.
  c.x = position.x;
  c.y = position.y;
  c.width = size.x;
  c.height = size.y;
  system->CreateWindow(&c, title, taskbar, position, size, flag);
  c.hasNativeWindow = true;
  c.owner = nullptr;
  c.SetOwner(ownerControl);
}

void ShowWarningMessage(const RString& text)
{
  // Kept in a local so that the text outlives the modal call that reads it.
  const RSharedBuffer wide = StringToEncoded(text, true);
  MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(wide.GetData()), nullptr, MB_ICONWARNING);
}
