#include "graphics/drawer/RBlitDCs.h"

#include <utility>

#include "graphics/RBaseBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "platform/win32/RWin32.h"

RBlitDCs& RBlitDCs::operator=(const RBlitDCs&)
{
  Clear();
  return *this;
}

RBlitDCs::~RBlitDCs()
{
  Clear();
}

RWin32DC& RBlitDCs::Target(RSysBitmap& bitmap)
{
  if (bitmap.GetRecord() && bitmap.GetRecord() == source.selected)
    Deselect(source);
  return Select(target, bitmap);
}

RWin32DC& RBlitDCs::Source(RSysBitmap& bitmap)
{
  // One bitmap cannot be selected into two DCs.
  if (bitmap.GetRecord() && bitmap.GetRecord() == target.selected)
    ThrowGDIError();
  return Select(source, bitmap);
}

RWin32DC& RBlitDCs::Select(Slot& slot, RSysBitmap& bitmap)
{
  RGDIHandleRecord* record = bitmap.GetRecord();
  if (!record || record != slot.selected)
  {
    if (!slot.dc)
    {
      // Made straight from the handle; a failure gets the wrapper's own error.
      RWin32DC dc(CreateCompatibleDC(nullptr), true);
      if (!dc.GetDC())
        dc.CreateCompatibleWithDesktop();
      slot.dc.emplace(std::move(dc));
    }
    // The new bitmap replaces the old one in one selection; what it hands back on its
    // deselection is what the old one would have, the DC's own bitmap.
    RGDIHandleRecord* old = slot.selected;
    slot.selected = nullptr;
    if (old)
      old->holder = nullptr;
    try
    {
      slot.dc->SelectObject(bitmap);
    }
    catch (...)
    {
      if (old && old->previous)
        ::SelectObject(slot.dc->GetDC(), old->previous);
      throw;
    }
    if (old)
      record->previous = old->previous;
    record->holder = this;
    slot.selected = record;
  }
  // The DC's clip stays when another bitmap is selected; it is changed only where it differs.
  const RRectangle& clip = bitmap.GetClipRectangle();
  const bool whole = bitmap.IsClipWhole();
  if (whole && slot.clipped)
  {
    if (SelectClipRgn(slot.dc->GetDC(), nullptr) == ERROR)
      ThrowGDIError();
    slot.clipped = false;
  }
  else if (!whole && (!slot.clipped || !RSame(slot.clip, clip)))
  {
    // Until the region is selected the slot's clip counts as unknown.
    slot.clipped = true;
    slot.clip = RRectangle{0, 0, -1, -1};
    slot.dc->SelectClipRegion(bitmap.CreateClipRegion());
    slot.clip = clip;
  }
  return *slot.dc;
}

void RBlitDCs::Deselect(Slot& slot)
{
  RGDIHandleRecord* record = slot.selected;
  if (!record)
    return;
  slot.selected = nullptr;
  record->holder = nullptr;
  if (record->previous && slot.dc)
    ::SelectObject(slot.dc->GetDC(), record->previous);
}

void RBlitDCs::LetGo(RGDIHandleRecord& record)
{
  if (target.selected == &record)
    Deselect(target);
  if (source.selected == &record)
    Deselect(source);
}

void RBlitDCs::Clear()
{
  Deselect(target);
  Deselect(source);
  for (Slot* slot : {&target, &source})
  {
    slot->dc.reset();
    slot->clipped = false;
  }
}
