/*
 * Paints up to four edge lines, a vertical gradient in the rectangle they leave, and the static
 * content on top. A left press goes through the virtual OnPanelClick, which posts the notify
 * event. The derived panels differ only in the colours and borders they hand to SetFixedLook.
 */
#include "controls/panel/RPanelGradient.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/drawer/RDrawer.h"

namespace
{
constexpr int32_t GradientTopToBottom = 2;

// The range is tested before the cast, because converting a float that does not fit into a byte is
// undefined. 200 at factor 1.5 gives 300 and so 255, at 0.5 it gives 100, and a negative factor
// gives 0.
uint8_t ScaleComponent(uint8_t component, float factor)
{
  const float scaled = float(component) * factor;
  return scaled >= 255.0f ? uint8_t(255) : scaled > 0.0f ? uint8_t(scaled) : uint8_t(0);
}
}  // namespace

RPanelGradient::RPanelGradient(RControl* parent, const RString& name, const RSharedContentData& shown)
    : RStatic(parent, name, shown, false)
{
  controlType = ControlTypeNobackground;
  layoutRatioX = 100;
  layoutRatioY = 100;
}

RColor RPanelGradient::ScaleColor(RColor colour, float factor)
{
  return RColor(ScaleComponent(colour.red, factor), ScaleComponent(colour.green, factor),
                ScaleComponent(colour.blue, factor), colour.alpha);
}

void RPanelGradient::Paint(RDrawer& drawer)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    RRectangle r = styleClientRect;
    auto scaled = [&drawer](int32_t index, float factor) { return ScaleColor(drawer.GetStdColor(index), factor); };
    if (leftColor != -1)
    {
      drawer.MoveTo(RPoint(r.x1, r.y1));
      drawer.LineTo(RPoint(r.x1, r.y2), scaled(leftColor, leftFactor), ColorOpAlphablend);
      // Each line drawn takes its pixel off the rectangle, so the order decides who gets the
      // corners. With all four lines, 0,0 to 99,49 shrinks to 1,1 to 98,48 for the gradient.
      ++r.x1;
    }
    if (topColor != -1)
    {
      drawer.MoveTo(RPoint(r.x1, r.y1));
      drawer.LineTo(RPoint(r.x2, r.y1), scaled(topColor, topFactor), ColorOpAlphablend);
      ++r.y1;
    }
    if (rightColor != -1)
    {
      drawer.MoveTo(RPoint(r.x2, r.y1));
      drawer.LineTo(RPoint(r.x2, r.y2), scaled(rightColor, rightFactor), ColorOpAlphablend);
      --r.x2;
    }
    if (bottomColor != -1)
    {
      drawer.MoveTo(RPoint(r.x1, r.y2));
      drawer.LineTo(RPoint(r.x2, r.y2), scaled(bottomColor, bottomFactor), ColorOpAlphablend);
      --r.y2;
    }
    // The alpha of an own colour only switches it on: even alpha 1 selects it, and both ends are
    // then made opaque.
    RColor first = ownGradientColor1.alpha != 0 ? ownGradientColor1 : scaled(gradientColor1, gradientFactor1);
    RColor second = ownGradientColor2.alpha != 0 ? ownGradientColor2 : scaled(gradientColor2, gradientFactor2);
    first.alpha = 255;
    second.alpha = 255;
    drawer.FillRectangleGradient(r, first, second, GradientTopToBottom, ColorOpAlphablend);
  }
  // The guard's block has ended, so the tree lock taken above is released before the content
  // paints.
  RControlContent::Paint(drawer);
}

int32_t RPanelGradient::ProcessEvent(RSystemEvent* event)
{
  if (event->type == RSystemEvent::LeftButtonDown)
  {
    OnPanelClick();
    return 0;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RPanelGradient::GetCursorAt(int32_t x, int32_t y, RCursor*& cursor)
{
  return noFeedback ? RControl::GetCursorAt(x, y, cursor) : StdCursorLink;
}

void RPanelGradient::OnPanelClick()
{
  PostNotify();
}

// Both colours need an alpha other than 0, or Paint falls back to the indexed colours.
void RPanelGradient::SetFixedLook(RColor top, RColor bottom, int32_t borders)
{
  ownGradientColor1 = top;
  ownGradientColor2 = bottom;
  RSynchronizerGuard own(contentLock);
  RContentData& data = content.Edit();
  data.textColor = -1;
  data.ownTextColor = RColor(255, 255, 255, 255);
  // Zero leaves the borders the content came with instead of setting them to 0.
  if (borders != 0)
    data.SetBorders(borders, borders);
}

RPanelGradientRed::RPanelGradientRed(RControl* parent, const RString& name, const RSharedContentData& shown)
    : RPanelGradient(parent, name, shown)
{
  SetFixedLook(RColor(0x80, 0x20, 0x20, 255), RColor(0x40, 0, 0, 255), 5);
}

RPanelGradientBlack::RPanelGradientBlack(RControl* parent, const RString& name, const RSharedContentData& shown,
                                         bool bordered)
    : RPanelGradient(parent, name, shown)
{
  SetFixedLook(RColor(0x40, 0x40, 0x40, 255), RColor(0, 0, 0, 255), bordered ? 8 : 0);
}
