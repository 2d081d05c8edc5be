#include "graphics/drawer/RDrawer.h"

#include <algorithm>

#include "graphics/bitmap/RBitmap.h"

int32_t RDrawer::GetWidth()
{
  if (width != 0)
    return width;
  return parent ? parent->GetWidth() - offsetX : 0;
}

int32_t RDrawer::GetHeight()
{
  if (height != 0)
    return height;
  return parent ? parent->GetHeight() - offsetY : 0;
}

RBaseBitmap* RDrawer::GetStdIcon(int32_t index)
{
  return parent ? parent->GetStdIcon(index) : nullptr;
}

RBitmap* RDrawer::GetStdBitmap(int32_t index)
{
  return parent ? parent->GetStdBitmap(index) : nullptr;
}

RFont* RDrawer::GetStdFont(int32_t index)
{
  return parent ? parent->GetStdFont(index) : nullptr;
}

RColor RDrawer::GetStdColor(int32_t index)
{
  return parent ? parent->GetStdColor(index) : RColor();
}

int32_t RDrawer::GetStdValue(int32_t index)
{
  return parent ? parent->GetStdValue(index) : 0;
}

int32_t RDrawer::GetStateAlpha()
{
  return parent ? parent->GetStateAlpha() : 0;
}

int32_t RDrawer::ScaleX(int32_t value)
{
  return parent ? parent->ScaleX(value) : value;
}

int32_t RDrawer::ScaleY(int32_t value)
{
  return parent ? parent->ScaleY(value) : value;
}

uint8_t RDrawer::GetState()
{
  return parent ? parent->GetState() : 0;
}

void RDrawer::SetState(uint8_t state)
{
  if (parent)
    parent->SetState(state);
}

RRectangle RDrawer::GetClipRectangle()
{
  if (!parent)
    return RRectangle{0, 0, -1, -1};
  const RRectangle r = parent->GetClipRectangle();
  return RRectangle{r.x1 - offsetX, r.y1 - offsetY, r.x2 - offsetX, r.y2 - offsetY};
}

void RDrawer::SetClipRectangle(const RRectangle& rectangle)
{
  if (parent)
    parent->SetClipRectangle(Shift(rectangle));
}

void RDrawer::PatBlt(const RRectangle& r, const RBitmap& source, const RRectangle& s, uint8_t opacity, RColorOp op)
{
  // An inverted source rectangle would never advance the tiles.
  if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || RIsEmpty(s))
    return;
  for (int64_t y = r.y1; y <= r.y2;)
  {
    const int64_t e = y + (int64_t(s.y2) - s.y1);
    for (int64_t x = r.x1; x <= r.x2;)
    {
      const int64_t f = x + (int64_t(s.x2) - s.x1);
      BitBlt(RRectangle{int32_t(x), int32_t(y), int32_t(std::min<int64_t>(f, r.x2)), int32_t(std::min<int64_t>(e, r.y2))},
             source, s.x1, s.y1, opacity, op);
      x = f + 1;
    }
    y = e + 1;
  }
}

void RDrawer::BitBlt(const RRectangle& r, const RBitmap& source, int32_t sx, int32_t sy, uint8_t opacity,
                     RColorOp op)
{
  if (parent)
    parent->BitBlt(Shift(r), source, sx, sy, opacity, op);
}

int32_t RDrawer::DrawAlphaMask(const RRectangle& r, const RAlphaMask& mask, int32_t sx, int32_t sy, RColor color,
                               RColorOp op)
{
  return parent ? parent->DrawAlphaMask(Shift(r), mask, sx, sy, color, op) : 0;
}

void RDrawer::StretchBlt(const RRectangle& r, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                         RColorOp op)
{
  if (parent)
    parent->StretchBlt(Shift(r), source, s, opacity, op);
}

void RDrawer::StretchBltH(const RRectangle& r, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                          RColorOp op)
{
  if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || s.y2 < s.y1)
    return;
  const int64_t h = int64_t(s.y2) - s.y1;
  for (int64_t y1 = r.y1; y1 <= r.y2; y1 += h + 1)
  {
    const int64_t e = std::min<int64_t>(y1 + h, r.y2);
    StretchBlt(RRectangle{r.x1, int32_t(y1), r.x2, int32_t(e)}, source,
               RRectangle{s.x1, s.y1, s.x2, int32_t(s.y1 + (e - y1))}, opacity, op);
  }
}

void RDrawer::StretchBltV(const RRectangle& r, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                          RColorOp op)
{
  if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || s.x2 < s.x1)
    return;
  const int64_t w = int64_t(s.x2) - s.x1;
  for (int64_t x1 = r.x1; x1 <= r.x2; x1 += w + 1)
  {
    const int64_t e = std::min<int64_t>(x1 + w, r.x2);
    StretchBlt(RRectangle{int32_t(x1), r.y1, int32_t(e), r.y2}, source,
               RRectangle{s.x1, s.y1, int32_t(s.x1 + (e - x1)), s.y2}, opacity, op);
  }
}

void RDrawer::DrawBitmapFitted(const RRectangle& d, const RBitmap& source, const RRectangle& s, uint8_t flags,
                               uint8_t opacity, RColorOp op)
{
  const int32_t sw = s.x2 - s.x1, sh = s.y2 - s.y1, dw = d.x2 - d.x1, dh = d.y2 - d.y1;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
    return;
  int32_t w, h;
  if (dw >= sw && dh >= sh)
    w = sw, h = sh;
  else if (int64_t(dh) * sw < int64_t(sh) * dw)
    w = int32_t(int64_t(dh) * sw / sh), h = dh;
  else
    w = dw, h = int32_t(int64_t(sh) * dw / sw);
  int32_t x, y, fw, fh;
  if (flags & 0x04)
    x = d.x1, fw = dw;
  else
  {
    fw = w;
    x = (flags & 0x01) ? d.x1 : (flags & 0x02) ? d.x2 - w : d.x1 + (dw - w) / 2;
  }
  if (flags & 0x20)
    y = d.y1, fh = dh;
  else
  {
    fh = h;
    y = (flags & 0x08) ? d.y1 : (flags & 0x10) ? d.y2 - h : d.y1 + (dh - h) / 2;
  }
  const RRectangle target{x, y, x + fw, y + fh};
  if (fw == sw && fh == sh)
    BitBlt(target, source, s.x1, s.y1, opacity, op);
  else
    StretchBlt(target, source, s, opacity, op);
}

int32_t RDrawer::AlignedTextOut(RFont* font, const RRectangle& r, const RString& text, uint32_t flags, RColor color,
                                RColorOp)
{
  return parent ? parent->AlignedTextOut(font, Shift(r), text, flags, color, ColorOpAlphablend) : 0;
}

void RDrawer::MoveTo(RPoint point)
{
  if (parent)
    parent->MoveTo(Shift(point));
}

void RDrawer::LineTo(RPoint point, RColor color, RColorOp op)
{
  if (parent)
    parent->LineTo(Shift(point), color, op);
}

void RDrawer::MoveToF(RPointF point)
{
  if (parent)
    parent->MoveToF(RPointF{point.x + offsetX, point.y + offsetY});
}

void RDrawer::LineToF(RPointF point, RColor color, RColorOp op)
{
  if (parent)
    parent->LineToF(RPointF{point.x + offsetX, point.y + offsetY}, color, op);
}

void RDrawer::Rectangle(const RRectangle& r, RColor color, RColorOp op)
{
  if (parent)
    parent->Rectangle(Shift(r), color, op);
}

int32_t RDrawer::FillRectangle(const RRectangle& r, RColor color, RColorOp op)
{
  return parent ? parent->FillRectangle(Shift(r), color, op) : 0;
}

void RDrawer::FillRectangleGradient(const RRectangle& r, RColor color1, RColor color2, int32_t direction, RColorOp op)
{
  if (parent)
    parent->FillRectangleGradient(Shift(r), color1, color2, direction, op);
}

void RDrawer::RoundRectangle(const RRectangle& r, int32_t radius, RColor color, RColorOp op)
{
  if (parent)
    parent->RoundRectangle(Shift(r), radius, color, op);
}

void RDrawer::FillRoundRectangle(const RRectangle& r, int32_t radius, RColor color, RColorOp op)
{
  if (parent)
    parent->FillRoundRectangle(Shift(r), radius, color, op);
}

void RDrawer::Circle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op)
{
  if (parent)
    parent->Circle(cx + offsetX, cy + offsetY, radius, color, op);
}

void RDrawer::FillCircle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op)
{
  if (parent)
    parent->FillCircle(cx + offsetX, cy + offsetY, radius, color, op);
}

namespace
{
RPointList ShiftedCopy(const RPointList& points, int32_t dx, int32_t dy)
{
  RPointList copy;
  for (int32_t i = 0; i < points.GetCount(); ++i)
    copy.Add(RPoint{points[i].x + dx, points[i].y + dy});
  return copy;
}
}  // namespace

void RDrawer::PolyLine(const RPointList& points, RColor color, RColorOp op)
{
  if (!parent)
    return;
  if (offsetX == 0 && offsetY == 0)
    parent->PolyLine(points, color, op);
  else
    parent->PolyLine(ShiftedCopy(points, offsetX, offsetY), color, op);
}

void RDrawer::FillPolygon(const RPointList& points, RColor color, RColorOp op)
{
  if (!parent)
    return;
  if (offsetX == 0 && offsetY == 0)
    parent->FillPolygon(points, color, op);
  else
    parent->FillPolygon(ShiftedCopy(points, offsetX, offsetY), color, op);
}

RColor RDrawer::GetPixel(RPoint point)
{
  return parent ? parent->GetPixel(Shift(point)) : RColor();
}

void RDrawer::SetPixel(RPoint point, RColor color)
{
  if (parent)
    parent->SetPixel(Shift(point), color);
}

void RDrawer::FillRectangleMirroredGradient(const RRectangle& r, RColor color1, RColor color2, int32_t direction,
                                            RColorOp op)
{
  if (direction == 2)
  {
    const int32_t m = RRectangleMiddleY(r);
    FillRectangleGradient(RRectangle{r.x1, r.y1, r.x2, m}, color1, color2, 2, op);
    FillRectangleGradient(RRectangle{r.x1, RClampToInt32(int64_t(m) + 1), r.x2, r.y2}, color2, color1, 2, op);
  }
  else
  {
    const int32_t m = RRectangleMiddleX(r);
    FillRectangleGradient(RRectangle{r.x1, r.y1, m, r.y2}, color1, color2, direction, op);
    FillRectangleGradient(RRectangle{RClampToInt32(int64_t(m) + 1), r.y1, r.x2, r.y2}, color2, color1, direction, op);
  }
}

RClipGuard::RClipGuard(RDrawer& drawer, const RRectangle& rectangle, bool intersect) : drawer(drawer)
{
  saved = drawer.GetClipRectangle();
  RRectangle r = rectangle;
  if (intersect)
    r = RRectangle{std::max(r.x1, saved.x1), std::max(r.y1, saved.y1), std::min(r.x2, saved.x2),
                   std::min(r.y2, saved.y2)};
  drawer.SetClipRectangle(r);
}

RClipGuard::~RClipGuard()
{
  drawer.SetClipRectangle(saved);
}
