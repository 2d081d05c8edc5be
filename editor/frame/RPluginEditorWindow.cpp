#include "editor/frame/RPluginEditorWindow.h"

#include "editor/RUserInterfaceServices.h"

#include <algorithm>
#include <vector>

#include "foundation/REventProcessor.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RModule.h"
#include "io/RWindowsModule.h"
#include "windowing/events/RSystemEvent.h"
#include "windowing/win32/RHostWindow.h"
#include "windowing/win32/RWindowPicture.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindows.h"

RPluginEditorWindow::RPluginEditorWindow(RControl* parentControl, const RString& controlName, RAudioPlugin* owner)
    : RControl(parentControl, controlName), REditor(owner)
{
}

RPluginEditorWindow::~RPluginEditorWindow()
{
  Detach();
}

void RPluginEditorWindow::UpdateLayout()
{
  RControl::UpdateLayout();
  // The timer runs only while a host shows the editor, so a closed editor leaves none behind.
  if (attached && !timerRunning)
    StartTimer(TimerInterval);
}

void RPluginEditorWindow::OnWindowResized(RPoint2D, RPoint2D newSize)
{
  if (plugin->hostAdapter == nullptr)
    return;
  const RAudioPluginEditorSize size{newSize.x, newSize.y};
  // The host agreed and sized its window: the window server's stand-in for it follows.
  if (plugin->hostAdapter->ChangeEditorSize(&size) && hostProxy != nullptr)
    RResizeHostWindow(hostProxy, newSize.x, newSize.y);
}

void RPluginEditorWindow::OnTimer()
{
  RedrawIfRequested();
  if (plugin->updateInEditorTimer)
    plugin->ProcessUpdate();
}

void RPluginEditorWindow::RequestRedraw()
{
  redrawRequested.store(true, std::memory_order_release);
}

void RPluginEditorWindow::RedrawIfRequested()
{
  if (redrawRequested.exchange(false, std::memory_order_acq_rel))
    Redraw();
}

void RPluginEditorWindow::MakeWindow()
{
  RWindow::InitAsWindow(*this, nullptr, RString(), false, RPoint2D{0, 0}, RPoint2D{1, 1});
  // The host places the editor inside its window.
  moveToScreenCenter = false;
  saveWindowPos = false;
  autoSaveState = false;
}

RAudioPluginEditorSize RPluginEditorWindow::GetEditorSize()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (width < 4)
    RefreshWindow();
  return RAudioPluginEditorSize{width, height};
}

RAudioPluginEditorSize RPluginEditorWindow::GetEditorMinimalSize()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Held to the screen as the window is: a larger minimum is scrolled within it.
  const RPoint2D largest = GetLargestWindowSize();
  return RAudioPluginEditorSize{std::min(minWidth, largest.x), std::min(minHeight, largest.y)};
}

void RPluginEditorWindow::SetEditorSize(int32_t newWidth, int32_t newHeight)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetSize(newWidth, newHeight);
  Invalidate();
}

void RPluginEditorWindow::Prepare(int32_t minimalWidth, int32_t minimalHeight, int32_t defaultWidth,
                                  int32_t defaultHeight)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // An embedded editor: no window frame of its own to move or close it by.
  movable = false;
  moveByCaption = false;
  closeOnEscape = false;
  SetCaptionFlags(8);
  minClientWidth = minimalWidth;
  minClientHeight = minimalHeight;
  // Sized on the screen the host will show it on: the size a host asks for before it opens
  // the editor is the size it opens at.
  if (!attached)
    RLearnHostScreen();
  // The window up to date first: the controls' default sizes count in the minimal size.
  minimalSizesValid = false;
  RefreshWindow();
  UpdateMinimalSizes();
  if (defaultWidth > 0)
    SetSize(std::max(defaultWidth, minWidth), std::max(defaultHeight, minHeight));
  else if (width < minWidth || height < minHeight)
    SetSize(std::max(width, minWidth), std::max(height, minHeight));
  BuildTabOrder();
  Redraw();
}

bool RPluginEditorWindow::Attach(RHostWindow hostWindow)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (attached)
    Detach();
  HWND proxy = nullptr;
  if (hostWindow != 0)
  {
    proxy = RAdoptHostWindow(hostWindow, width, height);
    if (proxy == nullptr)
      return false;
  }
  hostProxy = proxy;
  SetNativeParent(proxy);
  attached = true;
  // On the screen it is shown on now, which may not be the one it was sized on: held to its
  // work area, or grown back to the minimal size where there is room; the host hears of it.
  SetSize(std::max(width, minWidth), std::max(height, minHeight));
  ShowWindow();
  // Painted whole while the host opens it, so that its idle calls only follow the changes.
  UpdateWindow();
  StartTimer(TimerInterval);
  return true;
}

void RPluginEditorWindow::Detach()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!attached)
    return;
  attached = false;
  StopTimer();
  CancelMenus();
  // The display's windows go first: the host may have destroyed its window already.
  RWithdrawFromHostWindow(hostProxy);
  HideWindow();
  SetNativeParent(nullptr);
  RReleaseHostWindow(hostProxy);
  hostProxy = nullptr;
}

void RPluginEditorWindow::ClearContents()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  ClearCaptionButtons();
  ClearLayouts();
  DeleteChildren(0);
  BuildTabOrder();
  minWidth = 0;
  minHeight = 0;
  SetSize(0, 0);
}

bool RPluginEditorWindow::SendKey(int32_t type, int32_t code)
{
  RSystemEvent event;
  event.type = type;
  const RPoint2D mouse = GetMousePositionInWindow();
  event.x = mouse.x;
  event.y = mouse.y;
  event.state = GetMouseKeyState();
  if (type == RSystemEvent::Character)
    event.character = static_cast<uint16_t>(code);
  else
    event.keyCode = code;
  return DispatchEvent(&event) != 0;
}

bool RPluginEditorWindow::IsShiftDown()
{
  return (GetMouseKeyState() & RSystemEvent::Shift) != 0;
}

void RPluginEditorWindow::Idle()
{
  const auto until = std::chrono::steady_clock::now() + IdleSlice;
  RServiceHostWindows();
  // The host took its window off the display: a menu open on the editor would stay over nothing.
  if (attached && hostProxy != nullptr && !RIsHostWindowShown(hostProxy))
    CancelMenus();
  RedrawIfRequested();
  ProcessPendingMessages(until);
}

bool RPluginEditorWindow::IsShown()
{
  return attached && (hostProxy == nullptr || RIsHostWindowShown(hostProxy));
}

bool RPluginEditorWindow::SavePicture(const RString& path)
{
  ProcessPendingMessages();
  return RSaveWindowPicture(*this, path);
}

void RPluginEditorWindow::CancelMenus()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  std::vector<RControl*> menus;
  for (int32_t i = 0; i < ownedWindows.GetCount(); ++i)
    if (ownedWindows[i]->menuWindow && ownedWindows[i]->shown)
      menus.push_back(ownedWindows[i]);
  // Each as its Escape closes it: cancelled, with the menus it opened.
  for (RControl* menu : menus)
    if (RControl::IsAlive(menu) && menu->shown)
      menu->CloseWithOwnedWindows();
}

void RPluginEditorWindow::CloseOwnedWindows()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A closing window may take others with it: each round takes the list afresh.
  for (int32_t i = ownedWindows.GetCount() - 1; i >= 0; --i)
    if (i < ownedWindows.GetCount())
      ownedWindows[i]->CloseWithOwnedWindows();
}

// Installation ---------------------------------------------------------------------------------

namespace
{
void ForceExecute()
{
  if (RWindows* windows = RWindows::Get())
    windows->ForceExecuteEvents();
}

bool WindowsExist()
{
  RRegisterPluginWindowSystem();
  return RWindows::Get() != nullptr;
}

bool CreateWindows()
{
  if (RWindows::Get() == nullptr)
    RWindows::CreateWindows(dynamic_cast<RWindowsModule*>(RGetModule()), nullptr, nullptr);
  RRegisterPluginWindowSystem();
  return RWindows::Get() != nullptr;
}

RAudioPlugin::REditor* CreateEditorWindow(RAudioPlugin& plugin, RControl* parent, const RString& name)
{
  return new RPluginEditorWindow(parent, name, &plugin);
}
}  // namespace

void RRegisterPluginWindowSystem()
{
  RWindows* windows = RWindows::Get();
  if (windows == nullptr)
    return;
  if (RPluginWindowSystem::GetEventProcessor() == nullptr)
    RPluginWindowSystem::Register(&REventProcessor::Global(), &ForceExecute);
  // The toolkit's layers are connected once for each window system.
  static uint64_t connected = 0;
  if (connected != windows->GetSerial())
  {
    connected = windows->GetSerial();
    RInstallUserInterfaceServices();
  }
}

void RInstallPluginEditorSystem()
{
  RPluginEditorSystem::windowsExist = &WindowsExist;
  RPluginEditorSystem::createWindows = &CreateWindows;
  RPluginEditorSystem::createEditor = &CreateEditorWindow;
  RAudioPlugin::workAreaWidth = [] {
    RWindows* windows = RWindows::Get();
    RWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    if (system == nullptr)
      return 0;
    const RRectangle area = system->GetWorkArea(nullptr);
    return area.x2 - area.x1 + 1;
  };
  RAudioPlugin::editorSize = [](RAudioPlugin::REditor* editor, int32_t& width, int32_t& height) {
    if (editor == nullptr)
      return false;
    const RAudioPluginEditorSize size = editor->GetEditorSize();
    width = size.width;
    height = size.height;
    return true;
  };
  RAudioPlugin::redrawEditor = [](RAudioPlugin::REditor* editor) {
    if (auto* window = dynamic_cast<RPluginEditorWindow*>(editor))
      window->RequestRedraw();
  };
}
