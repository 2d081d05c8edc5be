#include "windowing/control/RControl.h"
#include "windowing/layout/RLayout.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "foundation/RERWLock.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RStringList.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindows.h"

namespace {

std::atomic<int32_t> unnamedCounter{0};
std::atomic<bool> closeOnDeactivateDefault{false};

// The controls that exist, for posted messages that name one.
struct LiveControls
{
  std::mutex mutex;
  std::unordered_set<const RControl*> set;
};

LiveControls& Live()
{
  static LiveControls* const live = new LiveControls;
  return *live;
}

} // namespace

void RControl::SetCloseOnDeactivateDefault(bool value)
{
  closeOnDeactivateDefault.store(value);
}

bool RControl::IsAlive(const RControl* control)
{
  LiveControls& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  return live.set.count(control) != 0;
}

RSynchronizationObject* RControl::TreeLock() const
{
  return window ? window->treeLock : nullptr;
}

RControl::RControl(RControl* parentControl, const RString& givenName)
    : name("IDNotDefined"), window(this), parent(nullptr)
{
  closeOnDeactivate = closeOnDeactivateDefault.load();
  if (!givenName.IsEmpty())
    name = givenName;
  else
    name = RString::FromInteger(unnamedCounter.fetch_add(1));
  parent = parentControl;
  window = parent ? parent->window : this;
  x = y = width = height = 0;
  {
    LiveControls& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.set.insert(this);
  }
  if (parent)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    parent->children.Add(this);
  }
}

RControl::~RControl()
{
  {
    LiveControls& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.set.erase(this);
  }
  RControlWatch::NoticeDeleted(this);
  RERWLock* const ownLock = parent ? nullptr : treeLock;
  RWindows* const windows = RWindows::Get();
  RWindowSystem* const system = windows ? windows->GetWindowSystem() : nullptr;
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Close handlers are not run on a control that is being destroyed.
    destroying = true;
    if (!parent)
    {
      while (!ownedWindows.IsEmpty())
      {
        RControl* ownedWindow = ownedWindows[0];
        ownedWindows.RemoveAt(0);
        ownedWindow->owner = nullptr;
        ownedWindow->CloseWithOwnedWindows();
      }
    }
    captionContent.reset();
    StopTimer();
    if (!parent && hasNativeWindow && system && system->IsVisible(this))
      system->Hide(this);
    if (RStyle* effective = GetStyle())
    {
      if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(this))
        renderer->ReleaseControl(this);
      if (styleBound)
        effective->ReleaseControl(this);
    }
    styleBound = false;
    // Before the children: a caption button deletes the button made for it.
    ClearCaptionButtons();
    ClearLayouts();
    if (layout)
      layout->Detach(this);
    while (!children.IsEmpty())
      delete children[0];
    if (parent)
    {
      for (int32_t i = 0; i < parent->children.GetCount(); ++i)
        if (parent->children[i] == this)
        {
          parent->children.RemoveAt(i);
          break;
        }
      // A deleted capture holder lets the mouse go; no ancestor keeps a pointer to it.
      if (parent->capturedChild == this)
        parent->ReleaseCaptureChain();
      // The hover, capture and focus chains and the client control name direct children.
      if (parent->hoveredChild == this)
        parent->hoveredChild = nullptr;
      if (parent->capturedChild == this)
        parent->capturedChild = nullptr;
      if (parent->focusChild == this)
        parent->focusChild = nullptr;
      if (parent->clientControl == this)
        parent->clientControl = nullptr;
      if (window->focusedControl == this)
        window->focusedControl = nullptr;
      for (int32_t i = 0; i < window->unhandledEventListeners.GetCount(); ++i)
        if (window->unhandledEventListeners[i] == this)
          window->unhandledEventListeners.RemoveAt(i--);
      if (tabPrevious && tabPrevious->tabNext == this)
        tabPrevious->tabNext = tabNext != this ? tabNext : nullptr;
      if (tabNext && tabNext->tabPrevious == this)
        tabNext->tabPrevious = tabPrevious != this ? tabPrevious : nullptr;
    }
    else
    {
      if (hasNativeWindow && windows)
        for (int32_t i = 0; i < windows->windowList.GetCount(); ++i)
          if (windows->windowList[i] == this)
            windows->windowList.RemoveAt(i--);
      if (owner)
        for (int32_t i = 0; i < owner->ownedWindows.GetCount(); ++i)
          if (owner->ownedWindows[i] == this)
            owner->ownedWindows.RemoveAt(i--);
      if (hasNativeWindow && system)
        system->DestroyWindow(this);
    }
  }
  RControlWatch::RetireLock(ownLock);
}

RString RControl::GetPath(int32_t limit) const
{
  RString path;
  for (const RControl* c = this; c; c = c->parent)
  {
    if (c->name.IsEmpty())
      continue;
    RString part = limit >= 0 ? c->name.Mid(0, limit) : c->name;
    path = path.IsEmpty() ? part : part + "_" + path;
  }
  return path;
}

void RControl::SetHelp(const RString& text)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  help = text;
}

void RControl::SetFont(int32_t value)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    font = value;
  }
  Invalidate();
}

void RControl::SetControlType(RControlType type)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    controlType = type;
  }
  Invalidate();
}

void RControl::SetCaptionContent(const RSharedContentData& content)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  captionContent = std::make_unique<RSharedContentData>(content);
}

void RControl::SetCaption(const RString& text, RCaptionType type)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  captionContent.reset();
  if (type == captionType && RString::CompareNoCase(text, caption) == 0)
    return;
  caption = text;
  captionType = type;
  if (!parent && hasNativeWindow)
    if (RWindowSystem* system = GetWindowSystem())
      system->SetTitle(this);
  Redraw();
}

void RControl::SetCaptionType(RCaptionType type)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  captionType = type;
  Redraw();
}

void RControl::SetCaptionFlags(uint8_t flags)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (flags == captionFlags)
    return;
  captionFlags = flags;
  Redraw();
}

void RControl::AddCaptionButton(RCaptionButton* button)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  captionButtons.Add(button);
  Redraw();
}

void RControl::ClearCaptionButtons()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  while (!captionButtons.IsEmpty())
  {
    RCaptionButton* last = captionButtons[captionButtons.GetCount() - 1];
    captionButtons.RemoveAt(captionButtons.GetCount() - 1);
    delete last;
  }
}

void RControl::SetClientControl(RControl* control)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (control == clientControl)
    return;
  if (clientControl)
    clientControl->arranged = true;
  if (control)
    control->arranged = true;
  clientControl = control;
}

void RControl::RegisterUnhandledEventListener()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  window->unhandledEventListeners.Add(this);
}

void RControl::StartTimer(int32_t milliseconds)
{
  timerRunning = true;
  if (RWindowSystem* system = GetWindowSystem())
    system->SetTimer(this, milliseconds);
}

void RControl::StopTimer()
{
  if (!timerRunning)
    return;
  timerRunning = false;
  if (RWindowSystem* system = GetWindowSystem())
    system->SetTimer(this, 0);
}

RStyle* RControl::GetStyle() const
{
  if (window->style)
    return window->style;
  RWindows* windows = RWindows::Get();
  return windows ? windows->GetDefaultStyle() : nullptr;
}

RWindowSystem* RControl::GetWindowSystem() const
{
  RWindows* windows = RWindows::Get();
  return windows ? windows->GetWindowSystem() : nullptr;
}

void RControl::SetStyle(RStyle* value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (value == GetStyle())
    return;
  ReleaseStyleResources();
  style = value;
  if (GetStyle())
    InvalidateMinimalSize();
}

void RControl::UseStyleOf(RControl* other)
{
  if (other->window->GetStyle() != window->GetStyle())
    SetStyle(other->window->GetStyle());
}

void RControl::ReleaseStyleResources()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (styleBound)
  {
    styleBound = false;
    if (RStyle* effective = GetStyle())
    {
      if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(this))
        renderer->ReleaseControlAgain(this);
      effective->ReleaseControl(this);
    }
  }
  for (RControl* child : children)
    child->ReleaseStyleResources();
}

void RControl::DeleteChild(RControl* child, bool& focusedDeleted)
{
  // The style lets go of the child first, as for the children of this control: what the
  // style made for it (its caption row's buttons) goes before the descendants.
  if (child->styleBound)
  {
    child->styleBound = false;
    if (RStyle* effective = child->GetStyle())
    {
      if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(child))
        renderer->ReleaseControl(child);
      effective->ReleaseControl(child);
    }
  }
  while (!child->children.IsEmpty())
    child->DeleteChild(child->children[0], focusedDeleted);
  if (child->IsInnermostCaptureHolder())
    child->ReleaseMouse();
  if (window->focusedControl == child)
    focusedDeleted = true;
  delete child;
}

bool RControl::DeleteChildren(int32_t firstIndex)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (clientControl)
  {
    clientControl->arranged = true;
    clientControl = nullptr;
  }
  // Each deleted child unlinks itself from the tab ring, so the ring stays whole.
  bool focusedDeleted = false;
  if (firstIndex <= 0)
  {
    if (styleBound)
    {
      styleBound = false;
      if (RStyle* effective = GetStyle())
      {
        if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(this))
          renderer->ReleaseControl(this);
        effective->ReleaseControl(this);
      }
    }
    while (!children.IsEmpty())
      DeleteChild(children[0], focusedDeleted);
  }
  else
  {
    for (int32_t i = firstIndex; i < children.GetCount();)
    {
      if (children[i]->keepOnClear)
        ++i;
      else
        DeleteChild(children[i], focusedDeleted);
    }
  }
  if (focusedDeleted)
    window->focusedControl = nullptr;
  scrollOffsetX = scrollOffsetY = 0;
  hoveredChild = capturedChild = focusChild = nullptr;
  focusedControl = nullptr;
  unhandledEventListeners.Clear();
  return focusedDeleted;
}

bool RControl::IsDisplayed() const
{
  for (const RControl* c = this; c; c = c->parent)
    if (!c->visible)
      return false;
  return GetDisplayWidth() > 0 && GetDisplayHeight() > 0;
}

// Virtual operations with simple bodies.

void RControl::GetContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
  contentWidth = contentHeight = 0;
}

void RControl::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
  GetContentSize(contentWidth, contentHeight);
}

int32_t RControl::ComputePlasticSize(bool, int32_t)
{
  throw RException("", RFormatter(Translate("Service \"{0}\" is not implemented.")).ArgText("compute plastic control size").GetResult(), 1);
}

void RControl::AdjustClientRectangle(RRectangle&, RRectangle&)
{
}

void RControl::OnWindowResized(RPoint2D, RPoint2D)
{
}

RColor RControl::GetColor(int32_t index)
{
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdColor(index, this, GetDrawState()) : RColor();
}

uint8_t RControl::GetDrawState()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  uint8_t state = 0;
  if (IsEnabledInTree())
    state |= RDrawStateEnabled;
  if (window->focusedControl == this)
    state |= RDrawStateFocused;
  if (mouseOver && hotTracking)
    state |= RDrawStateHighlighted;
  if (pressedLook && leftPressed)
    state |= RDrawStateClicked;
  return state;
}

void RControl::PaintBackground(RDrawer& drawer)
{
  if (RStyle* effective = GetStyle())
    effective->DrawControl(this, drawer);
}

void RControl::Paint(RDrawer&)
{
}

void RControl::StoreHelpInfo(RXmlItem& item)
{
  if (!help.IsEmpty())
    item.SetAttribute(RString("info"), help);
}

bool RControl::HasHelpInfo()
{
  return false;
}

void RControl::ShowHelp(int32_t mode, RControl* control)
{
  // The help window belongs to the dialogs; the top-level window hands the request on.
  if (parent)
  {
    window->ShowHelp(mode, control);
    return;
  }
  if (RWindows* windows = RWindows::Get())
    if (windows->showHelpWindow)
      windows->showHelpWindow(mode, control);
}

void RControl::PostNotify()
{
  OnNotify.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
}

bool RControl::SendNotify()
{
  return OnNotify.Send(ROnNotifyParams{nullptr, this});
}


void RControl::OnCollapsedChanged()
{
}

void RControl::NotifyClosed()
{
  if (destroying)
    return;
  OnClose.Send(ROnNotifyParams{nullptr, this});
}

bool RControl::DropFiles(RStringList& files)
{
  return parent ? parent->DropFiles(files) : false;
}

void RControl::OnTimer()
{
  RepaintNow();
}

// Geometry.

void RControl::SetPosition(int32_t newX, int32_t newY)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!parent && hasNativeWindow)
  {
    if (RWindowSystem* system = GetWindowSystem())
    {
      system->SetPosition(this, RPoint2D{newX, newY});
      return;
    }
  }
  x = newX;
  y = newY;
  if (parent)
  {
    parent->UpdatePlacement();
    parent->Invalidate();
  }
}

RPoint2D RControl::GetSizeLimit() const
{
  return RPoint2D{resizableX ? maxWidth : minWidth, resizableY ? maxHeight : minHeight};
}

// Painting.

bool RControl::IsMaximized()
{
  RWindowSystem* system = GetWindowSystem();
  return system && window->hasNativeWindow && system->IsMaximized(window);
}

