/*
 * Holds one content value for a control and swaps, measures and draws it with the tree lock taken
 * before contentLock. Measuring and painting work on what the virtual GetContent returns, so an
 * override changes what is sized and drawn while the member stays as it is. Sizes are measured
 * through a temporary drawer and come out as zero when there is none.
 */
#include "windowing/control/RControlContent.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/control/RMeasuringDrawer.h"

RControlContent::RControlContent(RControl* parent, const RString& name, const RSharedContentData& value)
    : RControl(parent, name), content(value)
{
}

RControlContent::~RControlContent() = default;

void RControlContent::SetContent(const RSharedContentData& value)
{
  RSynchronizationObjectGuard tree(TreeLock(), 1);
  RSynchronizerGuard own(contentLock);
  content = value;
  // The hook runs before the repaint is requested, so an override can still adjust the member that
  // will be shown.
  OnContentChanged(&content);
  Invalidate();
}

void RControlContent::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizerGuard own(contentLock);
  content.LoadFromXml(item);
}

// The tree lock comes first here too (GetContent takes it), so that every path keeps one order.
void RControlContent::GetContentSize(int32_t& w, int32_t& h)
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  RMeasuringDrawer drawer(this);
  w = h = 0;
  if (!drawer.Get())
    return;
  // GetContent takes both locks again on this thread, so the locks must allow nesting.
  const RSharedContentData shown = GetContent();
  if (plastic)
  {
    w = shown.GetMinimumWidth(*drawer.Get());
    h = shown.GetHeight(*drawer.Get());
  }
  else
    shown.GetSize(*drawer.Get(), w, h);
}

int32_t RControlContent::ComputePlasticSize(bool heightGiven, int32_t size)
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  RMeasuringDrawer drawer(this);
  if (!drawer.Get())
    return 0;
  const RSharedContentData shown = GetContent();
  return heightGiven ? shown.GetWidthForHeight(*drawer.Get(), size)
                     : shown.GetHeightForWidth(*drawer.Get(), size, nullptr);
}

void RControlContent::PaintBackground(RDrawer& drawer)
{
  if (!invertedBackground)
  {
    RControl::PaintBackground(drawer);
    return;
  }
  RColor colour = drawer.GetStdColor(1);
  colour.red = uint8_t(255 - colour.red);
  colour.green = uint8_t(255 - colour.green);
  colour.blue = uint8_t(255 - colour.blue);
  // Adding 1 to the colour's alpha lets the shift by 8 keep full values intact: state alpha 128
  // with colour alpha 255 gives 128 * 256 >> 8 = 128, and colour alpha 0 gives 128 >> 8 = 0.
  colour.alpha = uint8_t(((drawer.GetStateAlpha() & 0xFF) * (colour.alpha + 1)) >> 8);
  drawer.FillRectangle(GetLocalRectangle(), colour, ColorOpAlphablend);
}

void RControlContent::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  const RSharedContentData shown = GetContent();
  shown.Draw(drawer, GetInnerRect());
}

void RControlContent::OnContentChanged(RSharedContentData*)
{
}

RSharedContentData RControlContent::GetContent()
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  return content;
}

RSharedContentData* RControlContent::GetContentMember()
{
  return &content;
}
