// The textured style's pictures of check boxes, rotators, knobs, caption titles and the
// tree's expand boxes and lines.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RBitmapShapes.h"
#include "graphics/drawer/RCacheBitmap.h"
#include "graphics/font/RTextLayout.h"
#include "styles/textured/RTexturedStyle.h"
#include "values/RSharedContentData.h"
#include "windowing/control/RButtonFamilyInterfaces.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RValueControlInterface.h"

namespace
{
using RTextured::TruncateToInt32;

bool NotEmpty(const RRectangle& r)
{
  return r.x2 >= r.x1 && r.y2 >= r.y1;
}

bool Inside(const RRectangle& inner, const RRectangle& outer)
{
  return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

void DirectionAt(double baseAngle, double value, double& dx, double& dy)
{
  const double angle = (2.0 * std::numbers::pi - 2.0 * baseAngle) * value + baseAngle - std::numbers::pi / 2.0;
  dx = -std::cos(angle);
  dy = -std::sin(angle);
}

RBitmap* CacheBitmap(RControl* control)
{
  return static_cast<RBitmap*>(control->tags.GetObject(RTagCacheBitmap));
}
}  // namespace

uint8_t RTexturedStyle::ApplyStateAlpha(uint8_t alpha, uint8_t drawState) const
{
  const double scaled = double(alpha) * GetStateAlphaFactor(drawState);
  return scaled >= 255.0 ? 255 : scaled > 0.0 ? uint8_t(scaled) : 0;
}

void RTexturedStyle::GetCheckBoxState(RControl* control, bool& radio, int8_t& state)
{
  radio = false;
  state = CheckBoxOff;
  if (auto* box = dynamic_cast<RCheckBoxInterface*>(control))
    box->GetCheckLook(radio, state);
}

const RBitmap* RTexturedStyle::GetCheckBoxImage(RControl* control, int8_t state, uint8_t& alpha)
{
  auto* box = dynamic_cast<RCheckBoxInterface*>(control);
  return box ? box->GetOwnStatePicture(state, alpha) : nullptr;
}

double RTexturedStyle::GetRotaryValue(RControl* control)
{
  auto* rotary = dynamic_cast<RValueControlInterface*>(control);
  return rotary ? rotary->GetDrawnValue() : 0.0;
}

RControl* RTexturedStyle::GetCaptionPanel(RControl* control)
{
  static const RString name("CaptionPanel");
  for (RControl* child : control->children)
    if (child->overlay && child->name == name)
      return child;
  return nullptr;
}

void RTexturedStyle::DrawCheckBox(RControl* target, RDrawer& drawer)
{
  bool radio = false;
  int8_t state = CheckBoxOff;
  GetCheckBoxState(target, radio, state);
  const CheckItems& group = radio ? radioButton : checkBox;
  const uint8_t s = target->GetDrawState();
  const int32_t h = target->GetDisplayHeight();
  group.image.Draw(drawer, {0, 0, target->GetDisplayWidth() - 1, h - 1}, s);
  uint8_t alpha = 255;
  const RBitmap* own = GetCheckBoxImage(target, state, alpha);
  const RRectangle picture{0, 0, GetStdValue(StdValueCheckboxiconsize), h - 1};
  if (own)
  {
    drawer.DrawBitmapFitted(picture, *own, {0, 0, own->GetWidth() - 1, own->GetHeight() - 1}, 0, alpha,
                            ColorOpAlphablend);
    return;
  }
  const Item& shown = state == CheckBoxOff ? group.off : state == CheckBoxGrayed ? group.grayed : group.on;
  // The picture grows with the style's scale as the text beside it does, within the box.
  int32_t w = 0, ih = 0;
  shown.SelectState(s).GetImageSize(w, ih);
  if (w > 0 && ih > 0)
  {
    // Extents as the drawer takes them: one less than the pixels.
    int32_t sw = ScaleX(w) - 1, sh = ScaleY(ih) - 1;
    const int32_t dw = picture.x2 - picture.x1, dh = picture.y2 - picture.y1;
    if (dw < 0 || dh < 0)
      return;
    if (sw > dw || sh > dh)
    {
      if (int64_t(dh) * sw < int64_t(sh) * dw)
        sw = int32_t(int64_t(dh) * sw / std::max(1, sh)), sh = dh;
      else
        sh = int32_t(int64_t(sh) * dw / std::max(1, sw)), sw = dw;
    }
    const int32_t x = picture.x1 + (dw - sw) / 2, y = picture.y1 + (dh - sh) / 2;
    // Flags 0x04 and 0x20: the image fills the rectangle.
    shown.DrawFitted(drawer, {x, y, x + sw, y + sh}, 0x04 | 0x20, s);
    return;
  }
  shown.DrawFitted(drawer, picture, 0, s);
}

void RTexturedStyle::GetRotatorCenter(RControl* target, int32_t& x, int32_t& y)
{
  x = target->GetDisplayWidth() / 2;
  y = RClampToInt32((int64_t(target->GetDisplayHeight()) - rotator.valueButton.states[RTextured::Normal].height) / 2);
}

RTexturedStyle::KnobParts RTexturedStyle::GetKnobParts(int32_t w, int32_t h) const
{
  // Dial and box keep off the knob's frame by a margin that grows with the scale.
  const bool framed = HasKnobPictures();
  const double scale = GetResizeY();
  const int32_t margin = framed ? std::min(TruncateToInt32(3.0 * scale + 0.5), std::min(w, h) / 6) : 0;
  const int32_t gap = framed ? TruncateToInt32(4.0 * scale + 0.5) : 0;
  const int32_t side = std::max(0, std::min(w, h) - 2 * margin);
  int32_t fw = 0, fh = 0;
  knob.image.states[RTextured::Normal].GetImageSize(fw, fh);
  RTextured::FitSizeKeepingAspect(fw, fh, side, side);
  KnobParts parts;
  const int32_t top = h / 2 - fh / 2;
  parts.dial = RRectangle{margin, top, margin + fw - 1, top + fh - 1};
  parts.box = RRectangle{margin + side + gap, margin, w - 1 - margin, h - 1 - margin};
  const KindMetrics& field = kindMetrics[ControlTypeEdit];
  const int32_t padX = std::max(field.borderX, 1), padY = std::max(field.borderY, 1);
  parts.text = RClampedRectangle(int64_t(parts.box.x1) + padX, int64_t(parts.box.y1) + padY, int64_t(parts.box.x2) - padX,
                                 int64_t(parts.box.y2) - padY);
  return parts;
}

bool RTexturedStyle::HasKnobPictures() const
{
  int32_t dw = 0, dh = 0, fw = 0, fh = 0;
  knob.image.states[RTextured::Normal].GetImageSize(dw, dh);
  knob.valueButton.states[RTextured::Normal].GetImageSize(fw, fh);
  return dw > 0 && dh > 0 && fw > 0 && fh > 0;
}

void RTexturedStyle::GetKnobDial(RControl* target, RRectangle& dial)
{
  dial = GetKnobParts(target->GetDisplayWidth(), target->GetDisplayHeight()).dial;
}

void RTexturedStyle::GetKnobCenter(RControl* target, int32_t& x, int32_t& y)
{
  RRectangle dial;
  GetKnobDial(target, dial);
  x = (dial.x1 + dial.x2 + 1) / 2;
  y = (dial.y1 + dial.y2 + 1) / 2;
}

void RTexturedStyle::GetRotatorDirection(RControl*, double value, double& dx, double& dy)
{
  DirectionAt(rotator.baseAngle, value, dx, dy);
}

void RTexturedStyle::GetKnobDirection(RControl*, double value, double& dx, double& dy)
{
  DirectionAt(knob.baseAngle, value, dx, dy);
}

void RTexturedStyle::DrawRotaryPointer(const RotaryItem& group, RDrawer& drawer, const RRectangle& bounds, int32_t cx,
                                       int32_t cy, int32_t hw, int32_t hh, double dx, double dy, uint8_t drawState)
{
  const int32_t px = TruncateToInt32(hw * dx), py = TruncateToInt32(hh * dy);
  int32_t sw = 0, sh = 0;
  group.selector.states[RTextured::Normal].GetImageSize(sw, sh);
  const int64_t x = int64_t(cx) + TruncateToInt32(px * group.selectorRatio) - sw / 2;
  const int64_t y = int64_t(cy) + TruncateToInt32(py * group.selectorRatio) - sh / 2;
  const RRectangle pointer{RClampToInt32(x), RClampToInt32(y), RClampToInt32(x + sw - 1), RClampToInt32(y + sh - 1)};
  // A ratio far out of range puts the pointer off the control, where nothing is drawn.
  if (!RIsEmptyRectangle(RIntersectRectangles(pointer, bounds)))
    group.selector.Draw(drawer, pointer, drawState);
}

void RTexturedStyle::DrawRotator(RControl* target, RDrawer& drawer)
{
  const double value = GetRotaryValue(target);
  const uint8_t s = target->GetDrawState();
  int32_t cx = 0, cy = 0;
  GetRotatorCenter(target, cx, cy);
  int32_t fw = 0, fh = 0;
  rotator.image.states[RTextured::Normal].GetImageSize(fw, fh);
  RTextured::FitSizeKeepingAspect(fw, fh, target->GetDisplayWidth(), target->GetDisplayHeight());
  // The centre sits lower by half the value button's height, any definition number.
  const RRectangle dial = RClampedRectangle(int64_t(cx) - fw / 2, int64_t(cy) - fh / 2, int64_t(cx) + fw / 2,
                                            int64_t(cy) + fh / 2);
  rotator.image.Draw(drawer, dial, s);
  double dx = 0, dy = 0;
  GetRotatorDirection(target, value, dx, dy);
  const RRectangle bounds{0, 0, target->GetDisplayWidth() - 1, target->GetDisplayHeight() - 1};
  DrawRotaryPointer(rotator, drawer, bounds, cx, cy, int32_t(RRectangleWidth(dial) / 2),
                    int32_t(RRectangleHeight(dial) / 2), dx, dy, s);
}

void RTexturedStyle::DrawKnob(RControl* target, RDrawer& drawer)
{
  const double value = GetRotaryValue(target);
  const uint8_t s = target->GetDrawState();
  const int32_t w = target->GetDisplayWidth(), h = target->GetDisplayHeight();
  const KnobParts parts = GetKnobParts(w, h);
  const RRectangle bounds{0, 0, w - 1, h - 1};
  knob.valueButton.Draw(drawer, bounds, s);
  if (NotEmpty(parts.box))
    edit.image.Draw(drawer, parts.box, s);
  knob.image.Draw(drawer, parts.dial, s);
  double dx = 0, dy = 0;
  GetKnobDirection(target, value, dx, dy);
  int32_t cx = 0, cy = 0;
  GetKnobCenter(target, cx, cy);
  DrawRotaryPointer(knob, drawer, bounds, cx, cy, (parts.dial.x2 - parts.dial.x1 + 1) / 2,
                    (parts.dial.y2 - parts.dial.y1 + 1) / 2, dx, dy, s);
}

void RTexturedStyle::DrawCaptionContent(RControl* target, RDrawer& drawer)
{
  const Caption* caption = GetKindCaption(target->controlType, target->captionType);
  // Before the first layout, or while the last layout found no caption, the panel is
  // missing or hidden and its rectangles say nothing about this bar.
  RControl* panel = caption ? GetCaptionPanel(target) : nullptr;
  if (!panel || !panel->visible)
    return;
  const int64_t dx = panel->GetPositionX(), dy = int64_t(panel->GetPositionY()) + caption->textOffset;
  RRectangle room = RTextured::MoveClamped(panel->contentRect, dx, dy);
  const RRectangle bar = RTextured::MoveClamped(panel->styleClientRect, dx, dy);
  // A text offset far out of range moves the title off the control.
  const RRectangle bounds{0, 0, target->GetDisplayWidth() - 1, target->GetDisplayHeight() - 1};
  if (RIsEmptyRectangle(RIntersectRectangles(bar, bounds)))
    return;
  const uint8_t s = target->GetDrawState();
  RColor color = caption->textColor;
  color.alpha = ApplyStateAlpha(color.alpha, s);

  // The caption content, or new content made from the caption text as the control hands it
  // out: either keeps the content borders of the style, so the title starts as far inside
  // its bar as the contents of the controls below it start inside theirs.
  RSharedContentData content;
  {
    RSynchronizationObjectGuard guard(target->TreeLock(), 0);
    content = target->captionContent ? *target->captionContent
                                     : RSharedContentData(target->caption, RTextLayout::CenterBlock | RTextLayout::SingleLine);
  }
  // A private copy takes the title's font, colour and placement.
  RContentData& title = content.Edit();
  title.font = caption->font;
  title.textColor = -1;
  title.ownTextColor = color;
  title.alignment = AlignLeftCenter;
  int32_t width = 0, height = 0;
  content.GetSize(drawer, width, height);

  if (caption->centreText != 0)
  {
    // Wide: the bar and the room come from definition numbers and may span the whole int32 range.
    const int64_t spare = RRectangleWidth(bar) - width;
    if (spare > 0)
    {
      const RRectangle centred = RClampedRectangle(bar.x1 + spare / 2, bar.y1, bar.x2 - spare / 2, bar.y2);
      if (Inside(centred, room))
        room = centred;
      else
      {
        const int64_t gap = (RRectangleWidth(room) - width) / 2;
        room.x1 = RClampToInt32(room.x1 + gap);
        room.x2 = RClampToInt32(room.x2 - gap);
      }
    }
  }
  content.Draw(drawer, room);
}

void RTexturedStyle::DrawTreeExpandBox(RControl* target, RDrawer& drawer, RRectangle r, int32_t crossX,
                                       int32_t crossY, uint8_t expanded)
{
  RBitmap* cache = CacheBitmap(target);
  if (!cache)
    return;
  const uint8_t s = drawer.GetState();
  RColor line = treeLineColor, fill = treeFillColor;
  line.alpha = ApplyStateAlpha(line.alpha, s);
  fill.alpha = ApplyStateAlpha(fill.alpha, s);
  // The cache's coordinates: it starts at its origin in the control.
  const RPoint origin = RCacheOrigin(*cache);
  const int64_t left = int64_t(r.x1) - origin.x, top = int64_t(r.y1) - origin.y;
  const int64_t right = int64_t(r.x2) - origin.x, bottom = int64_t(r.y2) - origin.y;
  const int32_t x = RClampToInt32(int64_t(crossX) - origin.x), y = RClampToInt32(int64_t(crossY) - origin.y);
  // A round box as wide as the expand box size: the rectangle reaches one pixel beyond it.
  const RRectangle box = RClampedRectangle(left, top, right - 1, bottom - 1);
  const int32_t radius = RClampToInt32(RRectangleWidth(box) / 2);
  RBitmapShapes::FillRoundRectangle(cache, false, box, radius, fill, ColorOpAlphablend);
  RBitmapShapes::RoundRectangle(cache, false, box, radius, line, ColorOpAlphablend);
  const int64_t o = treeParentCrossOffset;
  RBitmapShapes::MoveTo(cache, RPoint(RClampToInt32(left + o), y));
  RBitmapShapes::LineTo(cache, RPoint(RClampToInt32(right - o - 1), y), line, ColorOpAlphablend);
  if (expanded != 0)
    return;
  RBitmapShapes::MoveTo(cache, RPoint(x, RClampToInt32(top + o)));
  RBitmapShapes::LineTo(cache, RPoint(x, RClampToInt32(bottom - o - 1)), line, ColorOpAlphablend);
}

void RTexturedStyle::DrawTreeLines(RControl* target, RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
  RBitmap* cache = CacheBitmap(target);
  if (!cache)
    return;
  RColor solid = treeLineColor;
  solid.alpha = ApplyStateAlpha(solid.alpha, drawer.GetState());
  RColor faint = solid;
  faint.alpha = uint8_t(((int32_t(solid.alpha) + 1) * 128) >> 8);
  const RPoint o = RCacheOrigin(*cache);
  RBitmapShapes::DrawDottedLine(*cache, RClampToInt32(int64_t(x1) - o.x), RClampToInt32(int64_t(y1) - o.y),
                                RClampToInt32(int64_t(x2) - o.x), RClampToInt32(int64_t(y2) - o.y), solid, faint);
}
