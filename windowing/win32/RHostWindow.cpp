#include "windowing/win32/RHostWindow.h"

#include <limits>
#include <mutex>
#include <set>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Presenter.h"
#include "platform/x11/RX11Presenter.h"
#include "platform/x11/RX11SharedPresenter.h"

namespace
{
// The proxies of host windows on the display, each holding the shared presenter once. Never
// destroyed, as a host may release its editor after the library's statics are gone.
struct PresentedProxies
{
  std::mutex lock;  // guards proxies
  std::set<HWND> proxies;
};

PresentedProxies& Presented()
{
  static PresentedProxies* const presented = new PresentedProxies;
  return *presented;
}

bool IsPresented(HWND proxy)
{
  PresentedProxies& presented = Presented();
  std::lock_guard<std::mutex> guard(presented.lock);
  return presented.proxies.count(proxy) != 0;
}
}  // namespace

HWND RAdoptHostWindow(uintptr_t hostWindow, int32_t width, int32_t height)
{
  if (hostWindow == 0)
    return nullptr;
  // X window ids have 29 bits; anything larger is no window of a display.
  if (hostWindow <= std::numeric_limits<uint32_t>::max())
    if (RX11Presenter* presenter = RX11SharedPresenter::Acquire())
    {
      if (HWND proxy = presenter->AdoptForeignWindow(static_cast<uint32_t>(hostWindow)))
      {
        PresentedProxies& presented = Presented();
        std::lock_guard<std::mutex> guard(presented.lock);
        presented.proxies.insert(proxy);
        return proxy;
      }
      // Not a window of this display: the editor stays in memory.
      RX11SharedPresenter::Release();
    }
  const RECT area{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
  return RWin32RegisterForeignWindow(static_cast<uint64_t>(hostWindow), area);
}

void RLearnHostScreen()
{
  // A presenter shares its display's screen when it connects, and the server keeps it.
  if (RX11SharedPresenter::Current() != nullptr)
    return;
  if (RX11SharedPresenter::Acquire() != nullptr)
    RX11SharedPresenter::Release();
}

void RResizeHostWindow(HWND proxy, int32_t width, int32_t height)
{
  // On a display the host sizes its own window, and the proxy follows what the display reports.
  if (proxy != nullptr && !IsPresented(proxy))
    ::SetWindowPos(proxy, nullptr, 0, 0, width > 0 ? width : 0, height > 0 ? height : 0,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RWithdrawFromHostWindow(HWND proxy)
{
  if (proxy == nullptr || !IsPresented(proxy))
    return;
  if (RX11Presenter* presenter = RX11SharedPresenter::Current())
    presenter->WithdrawFromForeignWindow(proxy);
}

void RReleaseHostWindow(HWND proxy)
{
  if (proxy == nullptr)
    return;
  RWithdrawFromHostWindow(proxy);
  ::DestroyWindow(proxy);
  bool presented = false;
  {
    PresentedProxies& all = Presented();
    std::lock_guard<std::mutex> guard(all.lock);
    presented = all.proxies.erase(proxy) != 0;
  }
  if (presented)
    RX11SharedPresenter::Release();
}

void RServiceHostWindows()
{
  if (RX11Presenter* presenter = RX11SharedPresenter::Current())
    presenter->Poll();
}

bool RIsHostWindowShown(HWND proxy)
{
  return proxy != nullptr && IsWindowVisible(proxy);
}
