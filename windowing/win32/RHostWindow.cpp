#include "windowing/win32/RHostWindow.h"

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Presenter.h"

HWND RAdoptHostWindow(uintptr_t hostWindow, int32_t width, int32_t height)
{
  if (hostWindow == 0)
    return nullptr;
  const RECT area{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
  return RWin32RegisterForeignWindow(static_cast<uint64_t>(hostWindow), area);
}

void RResizeHostWindow(HWND proxy, int32_t width, int32_t height)
{
  if (proxy != nullptr)
    ::SetWindowPos(proxy, nullptr, 0, 0, width > 0 ? width : 0, height > 0 ? height : 0,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RReleaseHostWindow(HWND proxy)
{
  if (proxy != nullptr)
    ::DestroyWindow(proxy);
}
