#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RStringList.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/gdi/RGDIObject.h"
#include "platform/win32/RWin32.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

namespace {

RWindowSystemMSWindows* System()
{
  RWindows* windows = RWindows::Get();
  return windows ? static_cast<RWindowSystemMSWindows*>(windows->GetWindowSystem()) : nullptr;
}

bool IsButtonRelease(UINT message)
{
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

RSystemEvent KeyEvent(RControl* control, RWindowSystemMSWindows* system, int32_t type, WPARAM wParam)
{
  RSystemEvent event;
  event.type = type;
  const RPoint2D point = control->GetMousePositionInWindow();
  event.x = point.x;
  event.y = point.y;
  event.state = type == RSystemEvent::KeyUp ? control->GetMouseKeyState() : system->GetInputState();
  if (type == RSystemEvent::Character)
    event.character = uint16_t(wParam & 0xFFFF);
  else
    event.keyCode = int32_t(wParam);
  return event;
}

void HandleSizing(RControl* control, RECT* rect)
{
  // In 64 bits: the default limits are the largest 32-bit sizes.
  const RPoint2D limit = control->GetSizeLimit();
  // No larger than a window may be, whatever the content's minimum.
  const RPoint2D largest = control->GetLargestWindowSize();
  const auto extent = [](int64_t size, int64_t minimum, int64_t maximum, int64_t bound) {
    return RClampToInt32(std::min(std::max(std::min(size, maximum + 1), minimum + 1), bound));
  };
  rect->right = RClampToInt32(int64_t(rect->left) +
                              extent(int64_t(rect->right) - rect->left, control->minWidth, limit.x, largest.x));
  rect->bottom = RClampToInt32(int64_t(rect->top) +
                               extent(int64_t(rect->bottom) - rect->top, control->minHeight, limit.y, largest.y));
}

// A dropped name with "/" as separator and no trailing "/".
RString NormalizeDroppedPath(const char16_t* name)
{
  std::u16string text(name);
  for (char16_t& c : text)
    if (c == u'\\')
      c = u'/';
  while (text.size() > 1 && text.back() == u'/')
    text.pop_back();
  return RString(text.c_str());
}

// True when a control took the files.
bool HandleDrop(RControl* control, HDROP drop)
{
  RStringList files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  // Every name whole, however long; one that cannot be read is skipped, not the rest.
  std::u16string buffer;
  for (UINT i = 0; i < count; ++i)
  {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0)
      continue;
    buffer.assign(size_t(length) + 1, u'\0');
    if (DragQueryFileW(drop, i, buffer.data(), length + 1) == 0)
      continue;
    files.Add(NormalizeDroppedPath(buffer.c_str()));
  }
  DragFinish(drop);
  const bool taken = control->DropFilesAtMouse(files);
  files.Clear();
  return taken;
}

} // namespace

int32_t RWindowSystemMSWindows::HandleMouseMessage(WPARAM wParam, LPARAM lParam, RControl* control, int32_t type,
                                                   int32_t wheelDelta, bool fromCursor, bool press)
{
  return GuardedCall("WndProcMouse", 0, [&]() -> int32_t {
    if (!(GetOptions() & 1) || !control->IsInputAllowed())
    {
      control->UpdateMouseCursor();
      return 0;
    }
    // An embedded window lies where its host's window is now, which may have moved since it was
    // shown: what a press opens by the window's own place (a pop-up by a control) opens there.
    if (press)
      if (const RMSWindowsWindowDescriptor* d = GetDescriptor(control); d && d->nativeParent)
        control->UpdateFromNativeRectangle(false);
    RSystemEvent event;
    event.type = type;
    event.x = RSystemEvent::XFromParam(lParam);
    event.y = RSystemEvent::YFromParam(lParam);
    event.wheelDelta = wheelDelta;
    {
      RSynchronizationObjectGuard guard(control->TreeLock(), 0);
      if (!control->active)
      {
        RControl* deepest = control->GetDeepestChildAt(event.x, event.y);
        if (deepest && deepest->modalExempt)
        {
        }
        else if (press || control->menuWindow)
          control->ActivateWindow();
        else
        {
          control->UpdateMouseCursor();
          return 0;
        }
      }
      if (fromCursor)
      {
        const RPoint2D point = control->GetMousePositionInWindow();
        event.x = point.x;
        event.y = point.y;
        event.state = GetInputState();
      }
      else
        event.state = RSystemEvent::StateFromMouseFlags(wParam, (GetAsyncKeyState(0x12) & 0x8000) != 0);
    }
    const bool dropped = type != RSystemEvent::MouseMove && windows && !windows->IsHideGuardOver();
    if (press)
    {
      const int32_t button = type >= RSystemEvent::LeftDoubleClick ? type - RSystemEvent::LeftDoubleClick : type;
      droppedPresses = uint8_t(dropped ? droppedPresses | 1 << button : droppedPresses & ~(1 << button));
    }
    if (dropped)
      return 1;
    return control->DispatchEvent(&event);
  });
}

void RWindowSystemMSWindows::PaintWindow(RControl* control, const RECT& update, RWin32DC& target)
{
  if (update.right <= update.left && update.bottom <= update.top)
    return;
  RMSWindowsWindowDescriptor* d = GetDescriptor(control);
  const int32_t w = control->GetDisplayWidth();
  const int32_t h = control->GetDisplayHeight();
  // The back buffer is the window's surface where their sizes agree, so that showing what was
  // painted copies nothing; otherwise one of its own.
  const bool sized = d->backBuffer.GetWidth() == w && d->backBuffer.GetHeight() == h && d->backBuffer.HasPixels();
  RSysBitmap* section = d->backBuffer.GetSysBitmap();
  if (!sized || !section || !RWin32IsSurfaceSection(d->hwnd, section->GetBitmap()))
  {
    void* bits = nullptr;
    const HBITMAP surface = RWin32CreateSurfaceSection(d->hwnd, w, h, &bits);
    if (surface)
      d->backBuffer.CreateOverSection(surface, bits, w, h);
    else if (!sized)
      d->backBuffer.Create(w, h, true);
    if (surface || !sized)
    {
      d->SetTarget(&d->backBuffer);
      control->FlagAllDirty();
    }
  }
  GuardedStep("RWindowSystemMSWindows::PaintWindow", [&] {
    RSynchronizationObjectGuard guard(control->TreeLock(), 0);
    control->CollectPaintAreas(nullptr);
    control->PaintTree();
  });
  RSysBitmap* bits = d->backBuffer.GetSysBitmap();
  if (!bits)
    return;
  GuardedStep("RWindowSystemMSWindows::PaintWindow", [&] {
    RWin32DC memory;
    memory.CreateCompatible(target);
    memory.SelectObject(*bits);
    d->systemDC = &memory;
    target.BitBlt(update.left, update.top, update.right - update.left + 2, update.bottom - update.top + 2, memory,
                  update.left, update.top, SRCCOPY);
    memory.DeselectObject(*bits);
    d->systemDC = nullptr;
  });
}

LRESULT RWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  auto* control = reinterpret_cast<RControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  RWindowSystemMSWindows* system = System();
  if (!control || !system || !RControl::IsAlive(control))
    return DefWindowProcW(hwnd, message, wParam, lParam);
  const auto refuse = [&]() -> LRESULT {
    if (message == WM_PAINT)
      InvalidateRect(hwnd, nullptr, FALSE);
    // A release or a lost capture must not be lost while another thread is inside the
    // window system: it comes back once that thread has left.
    if (IsButtonRelease(message) || message == WM_CAPTURECHANGED)
      PostMessageW(hwnd, message, wParam, lParam);
    return 1;
  };
  LRESULT result = 0;
  bool drain = true;
  try
  {
    RWindowSystemMSWindows::MessageLoopCounter scope(system, true);
    switch (message)
    {
      case WM_DESTROY:
      case WM_ERASEBKGND:
      case WM_NCHITTEST:
        return 1;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const int32_t type = message == WM_CHAR ? RSystemEvent::Character
                             : down             ? RSystemEvent::KeyDown
                                                : RSystemEvent::KeyUp;
        const char* trace = type == RSystemEvent::Character ? "Processing keyboard event RSystemEvent::Character"
                            : down ? "Processing keyboard event RSystemEvent::KeyDown"
                                   : "Processing keyboard event RSystemEvent::KeyUp";
        if (!(system->GetOptions() & 2))
          break;
        bool pass = false;
        GuardedStep(trace, [&] {
          RSystemEvent event = KeyEvent(control, system, type, wParam);
          result = control->DispatchEvent(&event);
          pass = result == 0;
        });
        if (pass)
          result = DefWindowProcW(hwnd, message, wParam, lParam);
        break;
      }
      default:
        GuardedStep("RWindowProc (messages)", [&] {
          switch (message)
          {
            case WM_CREATE:
            case WM_HELP:
            case RMessageWake:
              break;
            case WM_SIZE:
              if (wParam == SIZE_RESTORED)
                control->Resize(int32_t(lParam & 0xFFFF), int32_t((lParam >> 16) & 0xFFFF));
              else if (wParam == SIZE_MAXIMIZED)
              {
                RECT r;
                GetWindowRect(hwnd, &r);
                const RPoint2D centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                const RRectangle work = system->GetWorkArea(&centre);
                ShowWindow(hwnd, SW_SHOWNORMAL);
                MoveWindow(hwnd, work.x1, work.y1, work.x2 - work.x1 + 1, work.y2 - work.y1 + 1, TRUE);
              }
              break;
            case WM_SETFOCUS:
              control->ActivateWindow();
              if (control->IsInputAllowed())
              {
                RSystemEvent event;
                event.type = RSystemEvent::WindowFocus;
                event.extra.focus.gained = true;
                event.extra.focus.otherControl = nullptr;
                control->DispatchEvent(&event);
              }
              break;
            case WM_KILLFOCUS:
            {
              RControl* other = nullptr;
              if (wParam)
              {
                auto* candidate =
                    reinterpret_cast<RControl*>(GetWindowLongPtrW(reinterpret_cast<HWND>(wParam), GWLP_USERDATA));
                RWindows* windows = RWindows::Get();
                if (candidate && windows && windows->ContainsWindow(candidate))
                  other = candidate;
              }
              if (control->ownedShow && control->closeOnDeactivate)
              {
                const RPoint2D cursor = system->GetCursorPosition();
                char16_t title[256] = {};
                if (HWND under = WindowFromPoint(POINT{cursor.x, cursor.y}))
                  GetWindowTextW(under, title, 256);
                if (title[0] != 0 && RString(title).FindNoCase("mixer") >= 0)
                {
                  control->ActivateWindow();
                  break;
                }
              }
              RSystemEvent event;
              event.type = RSystemEvent::WindowFocus;
              event.extra.focus.gained = false;
              event.extra.focus.otherControl = other;
              control->DispatchEvent(&event);
              break;
            }
            case WM_PAINT:
            {
              RECT update;
              if (!GetUpdateRect(hwnd, &update, FALSE))
                break;
              RSynchronizerGuard paint(system->GetPaintLock());
              PAINTSTRUCT ps;
              const HDC hdc = BeginPaint(hwnd, &ps);
              RWin32DC target(hdc, false);
              system->PaintWindow(control, ps.rcPaint, target);
              EndPaint(hwnd, &ps);
              DragAcceptFiles(hwnd, control->acceptsFiles ? TRUE : FALSE);
              break;
            }
            case WM_CLOSE:
              // A modal window's loop ends; any other window closes as by its close button.
              if (control->ownedShow && !control->modeless)
              {
                if (RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(control))
                  d->closeRequested = true;
                PostMessageW(hwnd, RMessageEndModal, 0, reinterpret_cast<LPARAM>(control));
              }
              else
                control->CloseWithOwnedWindows();
              break;
            case WM_TIMER:
            {
              // The timer id is the control's full address; a control deleted since is skipped.
              auto* timed = reinterpret_cast<RControl*>(wParam);
              if (timed && RControl::IsAlive(timed))
                timed->OnTimer();
              break;
            }
            case WM_MOUSEMOVE:
              result = system->HandleMouseMessage(wParam, lParam, control, RSystemEvent::MouseMove, 0, false, false);
              break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
              result = system->HandleMouseMessage(wParam, lParam, control,
                                                  message == WM_LBUTTONDOWN   ? RSystemEvent::LeftButtonDown
                                                  : message == WM_RBUTTONDOWN ? RSystemEvent::RightButtonDown
                                                                              : RSystemEvent::MiddleButtonDown,
                                                  0, false, true);
              break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP:
              result = system->HandleMouseMessage(wParam, lParam, control,
                                                  message == WM_LBUTTONUP   ? RSystemEvent::LeftButtonUp
                                                  : message == WM_RBUTTONUP ? RSystemEvent::RightButtonUp
                                                                            : RSystemEvent::MiddleButtonUp,
                                                  0, false, false);
              break;
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
            {
              const int32_t offset = message == WM_LBUTTONDBLCLK ? 0 : message == WM_RBUTTONDBLCLK ? 1 : 2;
              // The controls never saw the first press of a double click the hide guard dropped:
              // for them it is a first press.
              if (system->IsPressDropped(offset))
              {
                result = system->HandleMouseMessage(wParam, lParam, control, RSystemEvent::LeftButtonDown + offset,
                                                    0, false, true);
                break;
              }
              result = system->HandleMouseMessage(wParam, lParam, control, RSystemEvent::LeftDoubleClick + offset, 0,
                                                  false, true);
              if (result == 0)
                result = system->HandleMouseMessage(wParam, lParam, control, RSystemEvent::LeftButtonDown + offset,
                                                    0, true, true);
              break;
            }
            case WM_MOUSEWHEEL:
              result = system->HandleMouseMessage(wParam, lParam, control, RSystemEvent::MouseWheel,
                                                  int16_t(uint16_t((wParam >> 16) & 0xFFFF)), true, false);
              break;
            case WM_SIZING:
              HandleSizing(control, reinterpret_cast<RECT*>(lParam));
              break;
            case WM_CAPTURECHANGED:
              control->CancelMouseCapture();
              break;
            case WM_DROPFILES:
              if (HandleDrop(control, reinterpret_cast<HDROP>(wParam)))
                drain = false;
              else
                result = DefWindowProcW(hwnd, message, wParam, lParam);
              break;
            case WM_MOUSELEAVE:
              if (system->GetOptions() & 1)
                control->OnMouseLeave();
              break;
            case RMessageInvalidate:
            {
              // The control is looked up: one deleted since the post is skipped.
              auto* target = reinterpret_cast<RControl*>(lParam);
              if (RControl::IsAlive(target))
                target->InvalidateDeferred(target->visibleRect);
              break;
            }
            case RMessageShow:
              ShowWindow(hwnd, SW_SHOWNORMAL);
              break;
            case RMessageHide:
              ShowWindow(hwnd, SW_HIDE);
              break;
            default:
              result = DefWindowProcW(hwnd, message, wParam, lParam);
              break;
          }
        });
        break;
    }
  }
  catch (const RException&)
  {
    return refuse();
  }
  if (!drain)
    return 0;
  if (system->GetLoopCount() < 1)
  {
    try
    {
      system->DrainPostedEvents();
    }
    catch (const RException&)
    {
      if (message == WM_PAINT)
        InvalidateRect(hwnd, nullptr, FALSE);
      return 1;
    }
  }
  return result;
}
