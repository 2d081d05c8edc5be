#include <algorithm>

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/font/RAlphaMask.h"
#include "io/REncoding.h"
#include "platform/win32/RWin32.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindowSystemMSWindows.h"
#include "windowing/win32/RWindows.h"

// Showing, hiding, modal and modeless windows, owners and closing. [GUI thread]

void RControl::RefreshWindow()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl* const top = window;
  top->painting = false;
  if (top->autoSaveState && !top->stateLoaded)
  {
    top->LoadStateFromFile();
    top->stateLoaded = true;
  }
  RStyle* effective = GetStyle();
  if (top->collapsed && effective)
    effective->GetCaptionSize(top, top->collapsedWidth, top->collapsedHeight);
  if (RWindowSystem* system = GetWindowSystem())
    system->PrepareWindow(top);
  top->BuildTabOrder();
  if (!top->sizesAdapted)
  {
    top->AdaptSizes();
    top->sizesAdapted = true;
  }
  if (top->autoMinimalSize && !top->minimalSizesValid)
  {
    top->ApplyDefaultSizes();
    top->UpdateMinimalSizes();
    top->minimalSizesValid = true;
    const int32_t axes = top->GetStretchAxes();
    top->resizableX = (axes & 1) != 0;
    top->resizableY = (axes & 2) != 0;
  }
  top->painting = true;
  if (effective)
  {
    // The style may give the window a shape; an empty mask keeps it rectangular.
    RAlphaMask shape;
    effective->GetWindowAlphaMask(top, shape);
    if (shape.GetWidth() > 0 && shape.GetHeight() > 0)
      if (RWindowSystem* system = GetWindowSystem())
        system->SetRegion(top, shape);
  }
  top->FlagForLayout();
  if (top->moveToScreenCenter)
  {
    if (!top->positionRestored)
      top->MoveToScreenCenter();
    top->moveToScreenCenter = false;
  }
  top->Invalidate();
  if (top->hasNativeWindow)
    top->UpdateMouseCursor();
}

RPoint2D RControl::GetLargestWindowSize() const
{
  RWindowSystem* system = GetWindowSystem();
  return system ? system->GetLargestWindowSize() : RPoint2D{MaxWindowExtent, MaxWindowExtent};
}

bool RControl::ScrollOverflow(int32_t dx, int32_t dy)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl* top = window;
  const auto moved = [](int32_t at, int32_t by, int32_t minimal, int32_t size) {
    return int32_t(std::clamp<int64_t>(int64_t(at) + by, 0, std::max<int64_t>(0, int64_t(minimal) - size)));
  };
  const int32_t newX = moved(top->overflowScrollX, dx, top->minWidth, top->width);
  const int32_t newY = moved(top->overflowScrollY, dy, top->minHeight, top->height);
  if (newX == top->overflowScrollX && newY == top->overflowScrollY)
    return false;
  top->overflowScrollX = newX;
  top->overflowScrollY = newY;
  top->FlagForLayout();
  top->Invalidate();
  return true;
}

void RControl::ScrollOverflowToShow(const RControl* control)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RControl* top = window;
  if (control == nullptr || control == top || (top->minWidth <= top->width && top->minHeight <= top->height))
    return;
  // Its start first where it is larger than the part shown.
  const auto by = [](int64_t start, int64_t size, int64_t low, int64_t high) -> int32_t {
    if (start < low)
      return RClampToInt32(start - low);
    if (start + size - 1 > high)
      return RClampToInt32(std::min(start + size - 1 - high, start - low));
    return 0;
  };
  const RRectangle shown = top->styleClientRect;
  const int32_t dx = by(control->windowX, control->width, shown.x1, shown.x2);
  const int32_t dy = by(control->windowY, control->height, shown.y1, shown.y2);
  if (dx != 0 || dy != 0)
    ScrollOverflow(dx, dy);
}

void RControl::ShowWindow()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl* const top = window;
  top->shown = true;
  top->visible = true;
  const bool painting = top->painting;
  top->painting = false;
  try
  {
    top->UpdateFromNativeRectangle(true);
  }
  catch (...)
  {
    top->painting = painting;
    throw;
  }
  top->painting = painting;
  if (top->painting)
    top->Redraw();
  else
    top->RefreshWindow();
  if (top->hasNativeWindow)
    if (RWindowSystem* system = GetWindowSystem())
      system->Show(top);
  // After the show: taking the focus activates the window, which must be on the screen by then.
  if (!top->focusedControl && top->tabPrevious)
    top->tabPrevious->FocusNext();
  for (int32_t i = 0; i < top->ownedWindows.GetCount(); ++i)
    if (top->ownedWindows[i]->shown)
      top->ownedWindows[i]->ShowWindow();
}

void RControl::HideWindow()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl* const top = window;
  top->ownedShow = false;
  if (top->autoSaveState && !(top->saveOnConfirmOnly && top->modalResult != 0 && top->modalResult != 1))
    top->StoreStateToFile();
  for (int32_t i = 0; i < top->ownedWindows.GetCount(); ++i)
  {
    RControl* const owned = top->ownedWindows[i];
    // A modal window that goes off the screen with its owner ends its loop as dismissed:
    // hidden, nothing could answer it.
    if (owned->ownedShow && !owned->modeless)
      owned->Close(2);
    owned->HideWindow();
  }
  top->ReleaseMouse();
  if (top->hasNativeWindow)
    if (RWindowSystem* system = GetWindowSystem())
      if (system->IsVisible(top))
        system->Hide(top);
  top->visible = false;
  top->NotifyHidden();
}

void RControl::NotifyHidden()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (RStyle* effective = GetStyle())
    if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(this))
      renderer->ReleaseControl(this);
  RSystemEvent event;
  event.type = RSystemEvent::Hidden;
  DispatchEvent(&event);
  for (int32_t i = 0; i < children.GetCount(); ++i)
    if (children[i]->visible)
      children[i]->NotifyHidden();
}

void RControl::CloseWindow()
{
  RControl* const top = window;
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    for (int32_t i = 0; i < top->ownedWindows.GetCount(); ++i)
      top->ownedWindows[i]->CloseWindow();
    if (!top->visible)
      return;
    top->HideWindow();
    top->shown = false;
    if (top->owner)
      top->owner->ActivateWindow();
  }
  top->NotifyClosed();
}

void RControl::Close(int32_t result)
{
  RControl* const top = window;
  if (!top->ownedShow)
  {
    top->CloseWindow();
    return;
  }
  if (top->modeless)
  {
    top->modalResult = result;
    top->CloseWindow();
    return;
  }
  if (RWindowSystem* system = GetWindowSystem(); system && top->hasNativeWindow)
    system->EndModal(top, result);
  else
    top->modalResult = result;
}

void RControl::CloseWithOwnedWindows()
{
  RControl* const top = window;
  for (int32_t i = 0; i < top->ownedWindows.GetCount(); ++i)
    top->ownedWindows[i]->CloseWithOwnedWindows();
  if (top->ownedShow)
    top->Close(2);
  else
    top->CloseWindow();
}

void RControl::CloseByUser()
{
  if (window->QueryClose())
    window->CloseWithOwnedWindows();
}

bool RControl::QueryClose()
{
  if (!askBeforeClose)
    return true;
  const RString text = Translate("Are you sure you want to close the application?");
  RWindows* windows = RWindows::Get();
  if (windows && windows->askQuestion)
    return windows->askQuestion(this, text, RString()) == 3;
  const RMSWindowsWindowDescriptor* d = RWindowSystemMSWindows::GetDescriptor(this);
  const RSharedBuffer wide = StringToEncoded(text, true);
  const char16_t empty[1] = {0};
  return MessageBoxW(d ? d->hwnd : nullptr, reinterpret_cast<LPCWSTR>(wide.GetData()),
                     reinterpret_cast<LPCWSTR>(empty), MB_YESNO) == IDYES;
}

namespace
{
// Resolves the owner argument of ShowModal and ShowModeless and prepares the window.
void PrepareOwnedShow(RControl* top, RControl* ownerControl, bool modeless)
{
  RSynchronizationObjectGuard guard(top->TreeLock(), 1);
  if (ownerControl != RControl::KeepOwner())
  {
    RControl* const resolved = ownerControl ? ownerControl->GetWindow() : nullptr;
    if (resolved != top->owner)
      top->SetOwner(resolved);
  }
  top->ownedShow = true;
  top->modeless = modeless;
  top->closeOnDeactivate = false;
  top->modalResult = 0;
}
}  // namespace

int32_t RControl::ShowModal(RControl* ownerControl)
{
  RControl* const top = window;
  const bool closeOnDeactivateWas = top->closeOnDeactivate;
  PrepareOwnedShow(top, ownerControl, false);
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    top->ShowWindow();
    top->ActivateWindow();
    top->closeOnDeactivate = closeOnDeactivateWas;
  }
  // The owner may itself run a modal loop, which an end while this one ran (its own owner
  // gone, say) must still end; only a result left from before is cleared afterwards.
  RControl* const ownerBefore = top->owner;
  const int32_t ownerResultBefore = ownerBefore ? ownerBefore->modalResult : 0;
  const RControlWatch ownerAlive(ownerBefore);
  RWindowSystem* system = GetWindowSystem();
  if (system && top->hasNativeWindow)
    system->RunModal(top);
  // A window deleted while it ran counts as dismissed.
  if (!IsAlive(top))
    return 2;
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    top->ownedShow = false;
    top->shown = false;
    top->HideWindow();
    if (top->owner)
    {
      if (top->owner == ownerBefore && !ownerAlive.IsGone() && top->owner->modalResult == ownerResultBefore)
        top->owner->modalResult = 0;
      top->owner->ActivateWindow();
    }
  }
  return top->modalResult;
}

void RControl::ShowModeless(RControl* ownerControl)
{
  RControl* const top = window;
  const bool closeOnDeactivateWas = top->closeOnDeactivate;
  PrepareOwnedShow(top, ownerControl, true);
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  top->ShowWindow();
  top->ActivateWindow();
  top->closeOnDeactivate = closeOnDeactivateWas;
}

void RControl::ShowAndActivate()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  ShowModeless(KeepOwner());
  ActivateWindow();
  UpdateWindow();
}

void RControl::SetOwner(RControl* newOwner)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl* const top = newOwner ? newOwner->window : nullptr;
  if (top == owner)
    return;
  if (owner)
    for (int32_t i = 0; i < owner->ownedWindows.GetCount(); ++i)
      if (owner->ownedWindows[i] == this)
        owner->ownedWindows.RemoveAt(i--);
  owner = top;
  if (owner)
  {
    owner->ownedWindows.Add(this);
    if (owner->GetStyle() != GetStyle())
      UseStyleOf(owner);
  }
  if (hasNativeWindow)
    if (RWindowSystem* system = GetWindowSystem())
      system->SetParent(this, owner, nativeOwner);
}

namespace
{
RControl* FindShownOwned(RControl* from)
{
  for (RControl* owned : from->ownedWindows)
  {
    if (owned->ownedShow && owned->IsDisplayed())
      return owned;
    if (RControl* deeper = FindShownOwned(owned))
      return deeper;
  }
  return nullptr;
}
}  // namespace

RControl* RControl::GetBlockingWindow()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl* current = window;
  while (!current->ownedShow && current->owner)
    current = current->owner;
  RControl* found = FindShownOwned(current);
  if (!found)
    return nullptr;
  while (RControl* deeper = FindShownOwned(found))
    found = deeper;
  return found == window ? nullptr : found;
}

bool RControl::IsInputAllowed()
{
  return GetBlockingWindow() == nullptr;
}

void RControl::ActivateWindow()
{
  RControl* blocking = GetBlockingWindow();
  RControl* const target = blocking ? blocking->window : window;
  if (target->active || !target->hasNativeWindow)
    return;
  if (RWindowSystem* system = GetWindowSystem())
    system->Activate(target);
}

void RControl::SetEnabled(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (enabled == value)
    return;
  enabled = value;
  Invalidate();
  if (label)
    label->SetEnabled(value);
  if (!value && ContainsFocus())
    FocusNext();
}

void RControl::SetVisible(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (visible == value)
    return;
  const bool wasDisplayed = IsDisplayed();
  visible = value;
  if (wasDisplayed && !value)
    NotifyHidden();
  if (label)
    label->SetVisible(value);
  if (!window->painting)
    return;
  if (!value && ContainsFocus())
    FocusNext();
  if (!parent)
  {
    Invalidate();
    return;
  }
  if (!parent->IsDisplayed())
    return;
  if (arranged)
    parent->Redraw();
  else
    parent->InvalidateRect(GetRectangleInParent());
}

namespace
{
// Maximizes or restores a window that may change its size.
void ChangeMaximized(RControl* top, bool maximize)
{
  RSynchronizationObjectGuard guard(top->TreeLock(), 1);
  if (!(top->resizableX || top->resizableY) || !top->hasNativeWindow)
    return;
  if (RWindowSystem* system = top->GetWindowSystem())
  {
    system->SetCapture(top, false);
    if (maximize)
      system->Maximize(top);
    else
      system->Restore(top);
  }
  top->dragEdges = 0;
  top->moving = false;
}
}  // namespace

void RControl::Maximize()
{
  ChangeMaximized(window, true);
}

void RControl::Restore()
{
  ChangeMaximized(window, false);
}

void RControl::Minimize()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  for (RControl* c = window; c; c = c->ownedShow ? c->owner : nullptr)
    if (c->embedded)
      return;
  RWindowSystem* system = GetWindowSystem();
  for (RControl* c = window; c; c = c->ownedShow ? c->owner : nullptr)
  {
    if (system && c->hasNativeWindow)
    {
      system->SetCapture(c, false);
      system->Minimize(c);
    }
    c->dragEdges = 0;
    c->moving = false;
  }
}

bool RControl::IsWindowVisible()
{
  RWindowSystem* system = GetWindowSystem();
  return system && window->hasNativeWindow && system->IsVisible(window);
}

int32_t RControl::ProcessPendingMessages()
{
  RWindowSystem* system = GetWindowSystem();
  return system ? system->ProcessMessages(window) : 0;
}

int32_t RControl::ProcessPendingMessages(std::chrono::steady_clock::time_point until)
{
  RWindowSystem* system = GetWindowSystem();
  return system ? system->ProcessMessagesUntil(window, until) : 0;
}

void RControl::SetNativeParent(HWND nativeParent)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (RWindowSystem* system = GetWindowSystem(); system && window->hasNativeWindow)
    system->SetNativeParent(window, nativeParent);
  window->embedded = nativeParent != nullptr;
}
