#include <algorithm>
#include <cstdint>

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RFile.h"
#include "io/RWindowsModule.h"
#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControl.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindows.h"

// Window state files: geometry, collapsed controls and the children's state. [GUI thread]

namespace
{
const char* const kStateRoot = "ControlState";
constexpr int64_t kNoPosition = 2147483647;

// An attribute as a decimal number; text that is no number reads as 0, and numbers beyond
// int32 are held at its bounds.
int64_t ReadNumber(const RXmlItem& item, const char* name, int64_t fallback)
{
  const RString text = item.GetAttribute(RString(name), RString::FromInteger(fallback));
  return std::clamp<int64_t>(RString::ToInteger(text, 10), INT32_MIN, INT32_MAX);
}

// Moves the span [low, high] inside [first, last] without changing its length; the first
// edge wins when the span is longer.
void MoveInside(int64_t& low, int64_t& high, int32_t first, int32_t last)
{
  if (high > last)
  {
    low -= high - last;
    high = last;
  }
  if (low < first)
  {
    high += first - low;
    low = first;
  }
}
}  // namespace

RString RControl::GetStateFilePath()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RWindows* windows = RWindows::Get();
  if (!windows || !windows->module)
    throw RException(RString("No data folder for the window state."));
  const RString folder = windows->module->GetDataPath();
  if (folder.IsEmpty())
    throw RException(RString("No data folder for the window state."));
  // The name comes from the interface description: no separator in it leads out of the folder.
  RString fileName = GetName();
  for (const char16_t separator : {u'/', u'\\', u':'})
    fileName.ReplaceChar(separator, RString("_"));
  return CombinePath(folder, RFormatter(RString("{0}.winstate")).ArgString(fileName).GetResult());
}

bool RControl::StoreStateToFile()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  try
  {
    RXmlItem root;
    root.name = RString(kStateRoot);
    StoreState(root);
    // The file is written beside the old one and renamed over it: a failed write keeps the
    // last good state.
    root.SaveToFile(GetStateFilePath(), true, RString("utf-8"));
    return false;
  }
  catch (const RException&)
  {
    return true;
  }
}

int32_t RControl::LoadStateFromFile()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  try
  {
    const RString path = GetStateFilePath();
    if (!FileExists(path))
      return 1;
    RXmlItem root;
    root.LoadFromFile(path);
    // A document of another kind or version is no state of ours: nothing is restored.
    if (RString::CompareNoCase(root.name, RString(kStateRoot)) != 0)
      return 1;
    LoadState(root);
    return 0;
  }
  catch (const RException&)
  {
    return 1;
  }
}

bool RControl::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  bool stored = false;
  if (collapsable)
  {
    item.SetAttributeInt(RString("collapsed"), collapsed ? 1 : 0);
    stored = true;
  }
  // Caption-button states alone keep no element.
  for (RCaptionButton* button : captionButtons)
    if (button->IsStateSaved())
      button->StoreState(item);
  if (IsTopLevel())
  {
    if (saveWindowPos)
    {
      item.SetAttributeInt(RString("windowposx"), x);
      item.SetAttributeInt(RString("windowposy"), y);
      stored = true;
    }
    if (saveWindowSize)
    {
      if (IsMaximized())
        item.SetAttributeInt(RString("maximized"), 1);
      else
      {
        item.RemoveAttribute(RString("maximized"));
        item.SetAttributeInt(RString("windowsizex"), width);
        item.SetAttributeInt(RString("windowsizey"), height);
      }
    }
  }
  if (saveSubControlState)
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
      RControl* child = children[i];
      if (!child->enableSaveState)
        continue;
      RXmlItem* sub = item.GetOrAddSubItem(child->GetName());
      if (child->StoreState(*sub))
        stored = true;
      else
        sub->Delete();
    }
  return stored;
}

void RControl::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (collapsable)
    SetCollapsed(ReadNumber(item, "collapsed", 0) != 0);
  if (saveSubControlState)
    for (RCaptionButton* button : captionButtons)
      button->LoadState(item);
  if (IsTopLevel() && (saveWindowPos || saveWindowSize))
    RestoreWindowGeometry(item);
  if (saveSubControlState)
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
      RControl* child = children[i];
      if (!child->enableSaveState)
        continue;
      if (RXmlItem* sub = item.FindSubItem(child->GetName()))
        child->LoadState(*sub);
    }
}

void RControl::RestoreWindowGeometry(const RXmlItem& item)
{
  RWindowSystem* system = GetWindowSystem();
  if (ReadNumber(item, "maximized", 0) != 0)
  {
    Maximize();
    positionRestored = true;
    return;
  }
  int64_t left = ReadNumber(item, "windowposx", kNoPosition);
  if (left == kNoPosition)
    return;
  int64_t top = ReadNumber(item, "windowposy", y);
  if (!minimalSizesValid)
    UpdateMinimalSizes();
  int64_t w = ReadNumber(item, "windowsizex", width);
  int64_t h = ReadNumber(item, "windowsizey", height);
  // A window needs a pixel in each direction; anything less is no geometry of ours.
  if (w < 1 || h < 1)
    return;
  // A size stored at a smaller scale, or by a smaller layout, would cut the contents.
  w = std::max<int64_t>(w, minWidth);
  h = std::max<int64_t>(h, minHeight);
  // 64 bits: stored numbers near the int32 bounds must not wrap.
  int64_t right = left + w - 1;
  int64_t bottom = top + h - 1;
  const RPoint2D corner{int32_t(left), int32_t(top)};
  const RRectangle work = system ? system->GetWorkArea(&corner) : RRectangle{0, 0, 1919, 1079};
  const int64_t workWidth = int64_t(work.x2) - work.x1 + 1;
  const int64_t workHeight = int64_t(work.y2) - work.y1 + 1;
  if (workWidth < 1 || workHeight < 1)
    return;
  // Far off the screen: ignored rather than pulled in.
  if (left < -workWidth || top < -workHeight || right >= 2 * workWidth || bottom >= 2 * workHeight)
    return;
  MoveInside(left, right, work.x1, work.x2);
  MoveInside(top, bottom, work.y1, work.y2);
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  x = int32_t(left);
  y = int32_t(top);
  width = int32_t(std::min(w, workWidth));
  height = int32_t(std::min(h, workHeight));
  int32_t extentX = width;
  int32_t extentY = height;
  if (collapsed)
  {
    if (RStyle* effective = GetStyle())
      effective->GetCaptionSize(this, collapsedWidth, collapsedHeight);
    if (collapsedWidth != 0)
      extentX = collapsedWidth;
    if (collapsedHeight != 0)
      extentY = collapsedHeight;
  }
  if (system && hasNativeWindow)
    system->SetRectangle(this, RRectangle{x, y, x + extentX - 1, y + extentY - 1});
  positionRestored = true;
}
