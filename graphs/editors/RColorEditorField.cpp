/*
 * Lets the user pick a colour by hue, saturation and value from two precomputed bitmaps. The mode
 * gives one component to the strip and the other two to the field. A bitmap does not depend on the
 * components picked in it, so a pick in one needs just the other rebuilt. Paint and ProcessEvent
 * share the components, the mode and the style's scale, which keeps marker, ticks and mouse
 * positions in step.
 */
#include "graphs/editors/RColorEditorField.h"

#include <algorithm>

#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/control/RStyle.h"
#include "windowing/events/RSystemEvent.h"

namespace
{
RColor FromHSV(int32_t h, int32_t s, int32_t v)
{
  RColor c(0, 0, 0, 255);
  c.SetFromHSV(h, s, v);
  return c;
}
}  // namespace

RColorEditorField::RColorEditorField(RControl* parent, const RString& name) : RControl(parent, name)
{
  controlType = ControlTypeNobackground;
  field.Create(FieldSize, FieldSize);
  strip.Create(StripWidth, FieldSize);
  RebuildField();
  RebuildStrip();
}

int32_t RColorEditorField::ScaledX(int32_t x)
{
  RStyle* style = GetStyle();
  return style ? style->ScaleX(x) : x;
}

int32_t RColorEditorField::ScaledY(int32_t y)
{
  RStyle* style = GetStyle();
  return style ? style->ScaleY(y) : y;
}

int32_t RColorEditorField::UnscaledX(int32_t x)
{
  const int32_t size = ScaledX(FieldSize);
  // The 64-bit product cannot overflow, and a scaled size of zero leaves x as it is instead of
  // dividing by it. If 256 scales to 384, an offset of 192 gives 192 * 256 / 384 = 128.
  return size > 0 ? int32_t(int64_t(x) * FieldSize / size) : x;
}

int32_t RColorEditorField::UnscaledY(int32_t y)
{
  const int32_t size = ScaledY(FieldSize);
  return size > 0 ? int32_t(int64_t(y) * FieldSize / size) : y;
}

void RColorEditorField::GetContentSize(int32_t& w, int32_t& h)
{
  // The 16 beyond the strip leave room for the right tick, which Paint ends at StripOffset + 32 =
  // 304 of 312.
  w = ScaledX(StripOffset + StripWidth + 16);
  h = ScaledY(FieldSize);
}

uint8_t& RColorEditorField::StripComponent()
{
  return mode == 0 ? hue : mode == 1 ? saturation : value;
}

void RColorEditorField::RebuildStrip()
{
  for (int32_t y = 0; y < FieldSize; ++y)
  {
    // The top row is component 255 and the bottom row 0, the same order Paint and ProcessEvent
    // use.
    const int32_t t = 255 - y;
    const RColor c = mode == 0 ? FromHSV(t, 255, 255) : mode == 1 ? FromHSV(hue, t, value) : FromHSV(hue, saturation, t);
    for (int32_t x = 0; x < StripWidth; ++x)
      strip.PixelAt(x, y) = c;
  }
}

void RColorEditorField::RebuildField()
{
  for (int32_t y = 0; y < FieldSize; ++y)
    for (int32_t x = 0; x < FieldSize; ++x)
      field.PixelAt(x, y) = mode == 0   ? FromHSV(hue, x, 255 - y)
                            : mode == 1 ? FromHSV(x, saturation, 255 - y)
                                        : FromHSV(x, 255 - y, value);
}

void RColorEditorField::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // The bitmaps keep one pixel per component step; the style's scale stretches them.
  const int32_t left = clientRect.x1, top = clientRect.y1;
  const int32_t size = ScaledX(FieldSize), height = ScaledY(FieldSize);
  const auto x = [&](int32_t logical) { return left + ScaledX(logical); };
  const auto y = [&](int32_t logical) { return top + ScaledY(logical); };
  const auto blit = [&](const RRectangle& target, const RBitmap& bitmap) {
    if (RRectangleWidth(target) == bitmap.GetWidth() && int64_t(target.y2) - target.y1 + 1 == bitmap.GetHeight())
      drawer.BitBlt(target, bitmap, 0, 0, 255, ColorOpCopy);
    else
      drawer.StretchBlt(target, bitmap, RRectangle{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, 255,
                        ColorOpCopy);
  };
  blit(RRectangle{left, top, left + size - 1, top + height - 1}, field);
  int32_t px = saturation, py = 255 - value;
  if (mode == 1)
    px = hue;
  else if (mode == 2)
  {
    px = hue;
    py = 255 - saturation;
  }
  const RColor under = field.PixelAt(px, py);
  // The weights add up to 65535, so bit 23 is set from a brightness of about 128: grey 129 gives
  // 8454015, above 8388608, and a black ring, grey 128 gives 8388480 and a white one.
  const bool bright = ((19595 * under.red + 38469 * under.green + 7471 * under.blue) & (1 << 23)) != 0;
  drawer.Circle(x(px), y(py), ScaledX(4), bright ? RColor(0, 0, 0) : RColor(255, 255, 255), ColorOpAlphablend);
  const int32_t stripLeft = x(StripOffset), stripRight = x(StripOffset + StripWidth) - 1;
  blit(RRectangle{stripLeft, top, stripRight, top + height - 1}, strip);
  const RColor tick = drawer.GetStdColor(1);
  const int32_t ty = y(255 - StripComponent());
  drawer.FillRectangle(RRectangle{x(StripOffset - 8), ty, stripLeft - 1, ty}, tick, ColorOpAlphablend);
  drawer.FillRectangle(RRectangle{x(StripOffset + 24), ty, x(StripOffset + 32), ty}, tick, ColorOpAlphablend);
}

int32_t RColorEditorField::ProcessEvent(RSystemEvent* event)
{
  if (event->type != RSystemEvent::LeftButtonDown && event->type != RSystemEvent::MouseMove)
    return RControl::ProcessEvent(event);
  // The base takes the capture and the button state.
  const int32_t result = RControl::ProcessEvent(event);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A move without the button held must not pick, so the base's result goes back unchanged.
  if (!leftPressed)
    return result;
  const int32_t x = UnscaledX(event->x - windowX), y = UnscaledY(event->y - windowY);
  const auto clamp = [](int32_t v) { return uint8_t(std::clamp(v, 0, 255)); };
  if (x >= StripHitX)
  {
    // A drag may leave the control, so the position is held to 0..255: a y of -10 gives component
    // 255, a y of 300 gives 0.
    StripComponent() = uint8_t(255 - clamp(y));
    RebuildField();
  }
  else
  {
    const uint8_t cx = clamp(x), cy = uint8_t(255 - clamp(y));
    if (mode == 0)
    {
      saturation = cx;
      value = cy;
    }
    else if (mode == 1)
    {
      hue = cx;
      value = cy;
    }
    else
    {
      hue = cx;
      saturation = cy;
    }
    RebuildStrip();
  }
  Invalidate();
  // Picks by mouse notify; the setters below do not, so an owner can call them from its handler
  // without causing another notify.
  PostNotify();
  return 1;
}

void RColorEditorField::GetColor(RColor& colour)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  colour.SetFromHSV(hue, saturation, value);
}

void RColorEditorField::SetColor(RColor colour)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  int32_t h = 0, s = 0, v = 0;
  colour.GetHSV(h, s, v);
  value = uint8_t(v);
  // Black has no saturation or hue of its own, and grey no hue. With hue 170 a black colour just
  // sets value to 0, so raising the value later brings hue 170 back.
  if (v != 0)
  {
    saturation = uint8_t(s);
    if (s != 0)
      hue = uint8_t(h);
  }
  RebuildField();
  RebuildStrip();
  Invalidate();
}

void RColorEditorField::SetComponents(uint8_t h, uint8_t s, uint8_t v)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Stores the components as given and leaves both bitmaps alone; SetMode rebuilds them from what
  // is stored here.
  hue = h;
  saturation = s;
  value = v;
}

void RColorEditorField::SetMode(int32_t newMode)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  mode = std::clamp(newMode, 0, 2);
  RebuildField();
  RebuildStrip();
  Invalidate();
}
