/*
 * Shows, stores and edits one colour reached through a pointer, which aims at the button's own
 * field or at an outside variable. Painting, saving and loading go through that pointer, so they
 * work alike for both. After construction a colour arrives by SetColor, be it from XML, saved
 * state or the editor, and a repaint follows only when something differs. The select button
 * remembers the colour at the click, because the open editor overwrites it.
 */
#include "controls/button/RColorButton.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControlWatch.h"

namespace
{
constexpr int32_t SwatchTextStyle = 24;
const RString ColorKey("color");

RRectangle Shrunk(const RRectangle& r, int32_t by)
{
  return RRectangle{r.x1 + by, r.y1 + by, r.x2 - by, r.y2 - by};
}
}  // namespace

RColorButton::RColorButton(RControl* parent, const RString& name, const RBinding<RColor>& colour)
    : RButton(parent, name, RSharedContentData(RString(), SwatchTextStyle))
{
  // An outside colour is referenced, not copied, so it has to live as long as the button points to
  // it.
  if (!colour.IsOwn())
    colorPointer = colour.target;
  else
    ownColor = colour.value;
  valueGiven = colour.defined;
}

RColor RColorButton::GetColorInUse()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return *colorPointer;
}

void RColorButton::SetColor(const RBinding<RColor>& colour)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  bool changed = false;
  if (!colour.IsOwn())
  {
    changed = colour.target != colorPointer;
    colorPointer = colour.target;
  }
  else if (colour.defined)
  {
    // The write goes through the pointer: a bound outside variable is itself changed and the
    // binding stays.
    changed = !(*colorPointer == colour.value);
    *colorPointer = colour.value;
  }
  else if (colorPointer != &ownColor)
  {
    // Unbinding brings back what ownColor last held; the outside colour is not carried over.
    colorPointer = &ownColor;
    changed = true;
  }
  if (changed)
    Invalidate();
}

void RColorButton::GetContentSize(int32_t& w, int32_t& h)
{
  RStyle* effective = GetStyle();
  w = effective ? effective->ScaleX(32) : 32;
  h = effective ? effective->ScaleY(16) : 16;
}

void RColorButton::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // An inner rectangle of 0,0..31,15 gives a frame of 4,4..27,11 and a fill of 5,5..26,10.
  const RRectangle r = Shrunk(GetInnerRect(), 4);
  const RColor frame = GetColor(StdColorShape);
  drawer.Rectangle(r, frame, ColorOpAlphablend);
  RColor swatch = *colorPointer;
  // Only this copy takes the frame's alpha, so the swatch fades with the frame and the kept colour
  // is untouched.
  swatch.alpha = frame.alpha;
  drawer.FillRectangle(Shrunk(r, 1), swatch, ColorOpAlphablend);
}

bool RColorButton::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::StoreState(item);
  item.SetAttribute(ColorKey, ColorToHexText(*colorPointer));
  return true;
}

void RColorButton::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  // The current colour is the default, so a state without the attribute changes nothing.
  const RColor stored = HexTextToColor(item.GetAttribute(ColorKey, ColorToHexText(*colorPointer)));
  SetColor(RBinding<RColor>(stored));
}

void RColorButton::LoadFromXml(RXmlItem& item)
{
  RButton::LoadFromXml(item);
  if (item.HasAttribute(ColorKey))
    SetColor(RBinding<RColor>(HexTextToColor(item.GetAttribute(ColorKey, RString()))));
}

RColorSelectButton::EditorFunction RColorSelectButton::openEditor = nullptr;

RColorSelectButton::RColorSelectButton(RControl* parent, const RString& name, const RBinding<RColor>& colour)
    : RColorButton(parent, name, colour)
{
}

void RColorSelectButton::Click(int32_t px, int32_t py)
{
  RButton::Click(px, py);
  if (!openEditor)
    return;
  const RColor before = GetColorInUse();
  // The editor's loop may outlast the button, when the host closes its window.
  const RControlWatch alive(this);
  // The editor runs first and IsGone is asked after it; on OK the last reported colour simply
  // stays.
  if (!openEditor(*this, GetName() + RString("Editor"), Translate(RString("Select a color")), before) && !alive.IsGone())
    SetColor(RBinding<RColor>(before));
}

void RColorSelectButton::EditorColorChanged(RColor colour)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetColor(RBinding<RColor>(colour));
  PostNotify();
}
