#include "graphics/drawer/RDrawerToRBitmap.h"

#include "foundation/RExceptionReporter.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/drawer/RBitmapShapes.h"
#include "graphics/font/RTextOutput.h"
#include "graphics/raster/RBitmapKernels.h"
#include "platform/win32/RWin32GdiKernels.h"

RRectangle RDrawerToRBitmap::ToTarget(const RRectangle& r) const
{
  if (origin.x == 0 && origin.y == 0)
    return r;
  return RClampedRectangle(int64_t(r.x1) - origin.x, int64_t(r.y1) - origin.y, int64_t(r.x2) - origin.x,
                           int64_t(r.y2) - origin.y);
}

RPoint RDrawerToRBitmap::ToTarget(RPoint p) const
{
  return {RClampToInt32(int64_t(p.x) - origin.x), RClampToInt32(int64_t(p.y) - origin.y)};
}

RPointList RDrawerToRBitmap::ToTarget(const RPointList& points) const
{
  RPointList moved;
  for (const RPoint& p : points)
    moved.Add(ToTarget(p));
  return moved;
}

RRectangle RDrawerToRBitmap::FromTarget(const RRectangle& r) const
{
  return RClampedRectangle(int64_t(r.x1) + origin.x, int64_t(r.y1) + origin.y, int64_t(r.x2) + origin.x,
                           int64_t(r.y2) + origin.y);
}

void RDrawerToRBitmap::SetTarget(RBitmap* bitmap)
{
  if (bitmap != target)
    dcs.Clear();
  target = bitmap;
}

int32_t RDrawerToRBitmap::GetWidth()
{
  return target ? RClampToInt32(int64_t(target->GetWidth()) + origin.x) : 0;
}

int32_t RDrawerToRBitmap::GetHeight()
{
  return target ? RClampToInt32(int64_t(target->GetHeight()) + origin.y) : 0;
}

RRectangle RDrawerToRBitmap::GetClipRectangle()
{
  return target ? FromTarget(target->GetClipRectangle()) : RRectangle{0, 0, -1, -1};
}

void RDrawerToRBitmap::SetClipRectangle(const RRectangle& rectangle)
{
  if (target)
    target->SetClipRectangle(ToTarget(rectangle));
}

RColor RDrawerToRBitmap::GetPixel(RPoint point)
{
  const RPoint p = ToTarget(point);
  if (target && target->IsDrawable() && RContains(target->GetClipRectangle(), p.x, p.y))
    return target->PixelAt(p.x, p.y);
  return RColor(0, 0, 0, 255);
}

void RDrawerToRBitmap::SetPixel(RPoint point, RColor color)
{
  const RPoint p = ToTarget(point);
  if (target && target->IsDrawable() && RContains(target->GetClipRectangle(), p.x, p.y))
    target->PixelAt(p.x, p.y) = color;
}

void RDrawerToRBitmap::CreateBitmap(RBitmap& bitmap, int32_t width, int32_t height)
{
  GuardedStep("RDrawerToRBitmap::CreateBitmap", [&] { bitmap.Create(width, height, true); });
}

void RDrawerToRBitmap::UpdateBitmap(RBitmap& bitmap)
{
  GuardedStep("RDrawerToRBitmap::UpdateBitmap", [&] {
    if (bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0)
      bitmap.ReleaseAlphaSysBitmap();
  });
}

bool RDrawerToRBitmap::PrepareBitmap(const RBitmap& bitmap)
{
  return GuardedCall("RDrawerToRBitmap::PrepareBitmap", false, [&] {
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
      return false;
    if (bitmap.GetAlphaSysBitmap())
      return true;
    // The premultiplied copy is a cache of the pixels, made on first use.
    const_cast<RBitmap&>(bitmap).CreateAlphaSysBitmap();
    return true;
  });
}

bool RDrawerToRBitmap::BlendPrepared(int32_t x, int32_t y, const RPreparedBlend& prepared)
{
  const RPoint p = ToTarget(RPoint{x, y});
  return target && !target->GetSysBitmap() && prepared.BlendOnto(*target, p.x, p.y);
}

bool RDrawerToRBitmap::BlendPremultiplied(int32_t drawerX, int32_t drawerY, int32_t width, int32_t height,
                                          const uint32_t* pixels, uint8_t opacity)
{
  const auto [x, y] = ToTarget(RPoint{drawerX, drawerY});
  if (!target || !target->PixelsAreSysBitmapBits() || !target->IsDrawable() || width < 1 || height < 1)
    return false;
  // GDI's blend keeps to the system bitmap's clip within its pixels. Where the bitmap's own clip
  // differs from that, only a picture inside both is drawn here.
  const RRectangle& own = target->GetClipRectangle();
  const RRectangle gdi =
    RPartInside(0, 0, target->GetWidth(), target->GetHeight(), target->GetSysBitmap()->GetClipRectangle());
  const int64_t x2 = int64_t(x) + width - 1, y2 = int64_t(y) + height - 1;
  const bool sameClips = RIsEmpty(gdi) ? RIsEmpty(own) : RSame(own, gdi);
  if (!sameClips)
    for (const RRectangle* clip : {&own, &gdi})
      if (x < clip->x1 || y < clip->y1 || x2 > clip->x2 || y2 > clip->y2)
        return false;
  // The part of the picture inside the clip, at its offset in the picture.
  const RRectangle part = RPartInside(x, y, width, height, gdi);
  if (RIsEmpty(part))
    return true;
  const ptrdiff_t offset = ptrdiff_t(part.y1 - y) * width + (part.x1 - x);
  const int32_t n = part.x2 - part.x1 + 1, rows = part.y2 - part.y1 + 1;
  // The DIB section's bits are the target's pixels; the kernel is the one of GDI's blend.
  uint32_t* d = reinterpret_cast<uint32_t*>(&target->PixelAt(part.x1, part.y1));
  RWin32GdiKernels::OverRows(d, target->GetWidth(), pixels + offset, width, n, rows, opacity);
  return true;
}

void RDrawerToRBitmap::PatBlt(const RRectangle& drawn, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                              RColorOp op)
{
  const RRectangle r = ToTarget(drawn);
  GuardedStep("RDrawerToRBitmap::PatBlt", [&] {
    if (!target || !PrepareBitmap(source) || RIsEmpty(s))
      return;
    if (op == ColorOpAlphablend && target->GetSysBitmap())
    {
      RWin32DC& targetDC = dcs.Target(*target->GetSysBitmap());
      targetDC.AlphaBlendTiled(r.x1, r.y1, r.x2, r.y2, dcs.Source(*source.GetAlphaSysBitmap()), s.x1, s.y1, s.x2, s.y2,
                               opacity, true);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() { target->TileArea(r, source, s, RSourcePixelOp<Op>{opacity}, r.x1, r.y1); });
  });
}

void RDrawerToRBitmap::BitBlt(const RRectangle& drawn, const RBitmap& source, int32_t sx, int32_t sy, uint8_t opacity,
                              RColorOp op)
{
  const RRectangle r = ToTarget(drawn);
  GuardedStep("RDrawerToRBitmap::BitBlt", [&] {
    if (!target)
      return;
    if (op == ColorOpCopy)
    {
      target->CopyPixels(r, source, sx, sy);
      return;
    }
    if (!PrepareBitmap(source))
      return;
    if (op == ColorOpAlphablend && target->GetSysBitmap())
    {
      RWin32DC& targetDC = dcs.Target(*target->GetSysBitmap());
      targetDC.AlphaBlend(r.x1, r.y1, r.x2, r.y2, dcs.Source(*source.GetAlphaSysBitmap()), sx, sy,
                          sx + (r.x2 - r.x1), sy + (r.y2 - r.y1), opacity, true);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() { target->BlitArea(r, source, sx, sy, RSourcePixelOp<Op>{opacity}); });
  });
}

void RDrawerToRBitmap::StretchBlt(const RRectangle& drawn, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                                  RColorOp op)
{
  const RRectangle r = ToTarget(drawn);
  GuardedStep("RDrawerToRBitmap::StretchBlt", [&] {
    if (!target || RIsEmpty(r) || RIsEmpty(s))
      return;
    if (op == ColorOpCopy && target->GetSysBitmap() && source.GetSysBitmap() && !source.IsIndexed())
    {
      RWin32DC& targetDC = dcs.Target(*target->GetSysBitmap());
      targetDC.StretchBlt(r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, dcs.Source(*source.GetSysBitmap()), s.x1,
                          s.y1, s.x2 - s.x1 + 1, s.y2 - s.y1 + 1, SRCCOPY);
      return;
    }
    if (!PrepareBitmap(source))
      return;
    if (op == ColorOpAlphablend && target->GetSysBitmap())
    {
      RWin32DC& targetDC = dcs.Target(*target->GetSysBitmap());
      targetDC.AlphaBlend(r.x1, r.y1, r.x2, r.y2, dcs.Source(*source.GetAlphaSysBitmap()), s.x1, s.y1, s.x2, s.y2,
                          opacity, true);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() {
      target->StretchArea(r, source, float(s.x1), float(s.y1), float(s.x2), float(s.y2), RSourcePixelOp<Op>{opacity});
    });
  });
}

void RDrawerToRBitmap::StretchBltH(const RRectangle& drawn, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                                   RColorOp op)
{
  const RRectangle r = ToTarget(drawn);
  GuardedStep("RDrawerToRBitmap::StretchBltH", [&] {
    if (!target || !PrepareBitmap(source) || RIsEmpty(s))
      return;
    if (op == ColorOpAlphablend && target->GetSysBitmap())
    {
      RWin32DC& targetDC = dcs.Target(*target->GetSysBitmap());
      targetDC.AlphaBlendTiledRows(r.x1, r.y1, r.x2, r.y2, dcs.Source(*source.GetAlphaSysBitmap()), s.x1, s.y1, s.x2,
                                   s.y2, opacity, true);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() {
      target->StretchAreaH(r, source, float(s.x1), s.y1, float(s.x2), s.y2, RSourcePixelOp<Op>{opacity});
    });
  });
}

void RDrawerToRBitmap::StretchBltV(const RRectangle& drawn, const RBitmap& source, const RRectangle& s, uint8_t opacity,
                                   RColorOp op)
{
  const RRectangle r = ToTarget(drawn);
  GuardedStep("RDrawerToRBitmap::StretchBltV", [&] {
    if (!target || !PrepareBitmap(source) || RIsEmpty(s))
      return;
    if (op == ColorOpAlphablend && target->GetSysBitmap())
    {
      RWin32DC& targetDC = dcs.Target(*target->GetSysBitmap());
      targetDC.AlphaBlendTiledColumns(r.x1, r.y1, r.x2, r.y2, dcs.Source(*source.GetAlphaSysBitmap()), s.x1, s.y1,
                                      s.x2, s.y2, opacity, true);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() {
      target->StretchAreaV(r, source, s.x1, float(s.y1), s.x2, float(s.y2), RSourcePixelOp<Op>{opacity});
    });
  });
}

// Fills, lines, shapes and text: their kernels live with the shapes and the text output.
int32_t RDrawerToRBitmap::DrawAlphaMask(const RRectangle& r, const RAlphaMask& mask, int32_t sx, int32_t sy,
                                        RColor color, RColorOp op)
{
  return RBitmapShapes::DrawAlphaMask(target, ToTarget(r), mask, sx, sy, color, op);
}

int32_t RDrawerToRBitmap::AlignedTextOut(RFont* font, const RRectangle& r, const RString& text, uint32_t flags,
                                         RColor color, RColorOp op)
{
  RTextOutput::AlignedTextOut(target, textShadowAlpha, font, ToTarget(r), text, flags, color, op);
  return 0;
}

void RDrawerToRBitmap::MoveTo(RPoint point)
{
  RBitmapShapes::MoveTo(target, ToTarget(point));
}

void RDrawerToRBitmap::LineTo(RPoint point, RColor color, RColorOp op)
{
  RBitmapShapes::LineTo(target, ToTarget(point), color, op);
}

void RDrawerToRBitmap::MoveToF(RPointF point)
{
  RBitmapShapes::MoveToF(target, RPointF{point.x - origin.x, point.y - origin.y});
}

void RDrawerToRBitmap::LineToF(RPointF point, RColor color, RColorOp op)
{
  RBitmapShapes::LineToF(target, RPointF{point.x - origin.x, point.y - origin.y}, color, op);
}

void RDrawerToRBitmap::Rectangle(const RRectangle& r, RColor color, RColorOp op)
{
  RBitmapShapes::Rectangle(target, ToTarget(r), color, op);
}

int32_t RDrawerToRBitmap::FillRectangle(const RRectangle& r, RColor color, RColorOp op)
{
  return RBitmapShapes::FillRectangle(target, ToTarget(r), color, op);
}

void RDrawerToRBitmap::FillRectangleGradient(const RRectangle& r, RColor color1, RColor color2, int32_t direction,
                                             RColorOp op)
{
  RBitmapShapes::FillRectangleGradient(target, ToTarget(r), color1, color2, direction, op);
}

void RDrawerToRBitmap::RoundRectangle(const RRectangle& r, int32_t radius, RColor color, RColorOp op)
{
  RBitmapShapes::RoundRectangle(target, systemDrawingAllowed, ToTarget(r), radius, color, op);
}

void RDrawerToRBitmap::FillRoundRectangle(const RRectangle& r, int32_t radius, RColor color, RColorOp op)
{
  RBitmapShapes::FillRoundRectangle(target, systemDrawingAllowed, ToTarget(r), radius, color, op);
}

void RDrawerToRBitmap::Circle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op)
{
  const RPoint c = ToTarget(RPoint{cx, cy});
  RBitmapShapes::Circle(target, systemDrawingAllowed, c.x, c.y, radius, color, op);
}

void RDrawerToRBitmap::FillCircle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op)
{
  const RPoint c = ToTarget(RPoint{cx, cy});
  RBitmapShapes::FillCircle(target, systemDrawingAllowed, c.x, c.y, radius, color, op);
}

void RDrawerToRBitmap::PolyLine(const RPointList& points, RColor color, RColorOp op)
{
  if (origin.x == 0 && origin.y == 0)
    RBitmapShapes::PolyLine(target, systemDrawingAllowed, points, color, op);
  else
    RBitmapShapes::PolyLine(target, systemDrawingAllowed, ToTarget(points), color, op);
}

void RDrawerToRBitmap::FillPolygon(const RPointList& points, RColor color, RColorOp op)
{
  if (origin.x == 0 && origin.y == 0)
    RBitmapShapes::FillPolygon(target, systemDrawingAllowed, points, color, op);
  else
    RBitmapShapes::FillPolygon(target, systemDrawingAllowed, ToTarget(points), color, op);
}
