#include "graphics/drawer/RBitmapShapes.h"

#include <cmath>
#include <vector>

#include "foundation/RExceptionReporter.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/gdi/RGDIObject.h"
#include "graphics/raster/RBitmapKernels.h"
#include "graphics/raster/RCircleKernels.h"
#include "graphics/raster/RLineKernels.h"
#include "graphics/raster/RMaskKernels.h"
#include "graphics/raster/RPixelOps.h"
#include "graphics/raster/RPolygonKernels.h"
#include "graphics/raster/RRectangleKernels.h"
#include "graphics/raster/RSpanKernels.h"
#include "platform/win32/RWin32.h"

namespace
{
bool Drawable(const RBitmap* target)
{
  return target && target->IsDrawable();
}

// Opaque enough for GDI, which writes the colour without blending.
bool GDIColorOp(const RBitmap& target, RColor color, RColorOp op)
{
  return target.GetSysBitmap() &&
         (op == ColorOpCopy || (op == ColorOpAlphablend && color.GetValue() > 0xEFFFFFFFu));
}

// A DC on the target's system bitmap with a one-pixel pen and a solid or hollow brush;
// everything is deselected and destroyed at the end of the scope.
struct RShapeDC
{
  RSysBitmap& bitmap;
  RWin32DC dc;
  RWin32Pen pen;
  RWin32Brush brush;
  bool penSelected = false;
  bool brushSelected = false;

  RShapeDC(RSysBitmap& bitmap, RColor color, bool filled)
    : bitmap(bitmap), dc(bitmap.CreateDC()), pen(1, color, 0), brush(filled ? RWin32Brush(color) : RWin32Brush())
  {
    dc.SelectObject(pen);
    penSelected = true;
    dc.SelectObject(brush);
    brushSelected = true;
  }
  ~RShapeDC()
  {
    try
    {
      if (brushSelected)
        dc.DeselectObject(brush);
      if (penSelected)
        dc.DeselectObject(pen);
      dc.DeselectObject(bitmap);
    }
    catch (...)
    {
    }
  }
};

std::vector<POINT> ToPoints(const RPointList& points)
{
  std::vector<POINT> result(size_t(points.GetCount()));
  for (int32_t i = 0; i < points.GetCount(); ++i)
    result[size_t(i)] = POINT{points[i].x, points[i].y};
  return result;
}
}  // namespace

int32_t RBitmapShapes::FillRectangle(RBitmap* target, const RRectangle& r, RColor color, RColorOp op)
{
  if (!Drawable(target))
    return 0;
  if (op == ColorOpCopy || (op == ColorOpAlphablend && color.alpha == 255))
  {
    target->FillRectangleSolid(r, color);
    return 0;
  }
  RDispatchColorOp(op, [&]<RColorOp Op>() { target->FillArea(r, RColorPixelOp<Op>{color}); });
  return 0;
}

void RBitmapShapes::FillRectangleGradient(RBitmap* target, const RRectangle& r, RColor color1, RColor color2,
                                          int32_t direction, RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::FillRectangleGradient", [&] {
    if (RIsEmpty(r))
      return;
    const int32_t n = direction == 1 ? r.x2 - r.x1 : r.y2 - r.y1;
    const int32_t g = std::max(1, n);
    auto mix = [](uint8_t a, uint8_t b, int32_t m, int32_t l) { return uint8_t((a * m + b * l) >> 8); };
    for (int32_t i = 0; i <= n; ++i)
    {
      const int32_t l = int32_t(255 * int64_t(i) / g), m = 255 - l;
      RColor c;
      c.blue = mix(color1.blue, color2.blue, m, l);
      c.green = mix(color1.green, color2.green, m, l);
      c.red = mix(color1.red, color2.red, m, l);
      c.alpha = mix(color1.alpha, color2.alpha, m, l);
      if (direction == 1)
        FillRectangle(target, RRectangle{r.x1 + i, r.y1, r.x1 + i, r.y2}, c, op);
      else
        FillRectangle(target, RRectangle{r.x1, r.y1 + i, r.x2, r.y1 + i}, c, op);
    }
  });
}

int32_t RBitmapShapes::DrawAlphaMask(RBitmap* target, const RRectangle& r, const RAlphaMask& mask, int32_t mx,
                                     int32_t my, RColor color, RColorOp op)
{
  if (!Drawable(target) || mask.GetWidth() <= 0 || mask.GetHeight() <= 0)
    return 0;
  RDispatchColorOp(op, [&]<RColorOp Op>() { RDrawMaskKernel(*target, r, mask, mx, my, RColorPixelOp<Op>{color}); });
  return 0;
}

void RBitmapShapes::MoveTo(RBitmap* target, RPoint p)
{
  if (!target)
    return;
  target->penX = p.x;
  target->penY = p.y;
}

void RBitmapShapes::LineTo(RBitmap* target, RPoint p, RColor color, RColorOp op)
{
  if (!target || (p.x == target->penX && p.y == target->penY))
    return;
  RDispatchColorOp(op, [&]<RColorOp Op>() {
    LineKernel(*target, target->penX, target->penY, p.x, p.y, RColorPixelOp<Op>{color});
    target->penX = p.x;
    target->penY = p.y;
  });
}

void RBitmapShapes::MoveToF(RBitmap* target, RPointF p)
{
  if (!target)
    return;
  target->penXF = p.x;
  target->penYF = p.y;
}

void RBitmapShapes::LineToF(RBitmap* target, RPointF p, RColor color, RColorOp op)
{
  if (!target || (std::fabs(target->penXF - p.x) < 1e-50 && std::fabs(target->penYF - p.y) < 1e-50))
    return;
  RDispatchColorOp(op, [&]<RColorOp Op>() {
    LineFKernel(*target, target->penXF, target->penYF, p.x, p.y, RColorPixelOp<Op>{color});
    target->penXF = p.x;
    target->penYF = p.y;
  });
}

void RBitmapShapes::Rectangle(RBitmap* target, const RRectangle& r, RColor color, RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::Rectangle", [&] {
    if (!Drawable(target))
      return;
    if (GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, false);
      shape.dc.Rectangle(r.x1, r.y1, r.x2, r.y2);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() { RectangleKernel(*target, r, RColorPixelOp<Op>{color}); });
  });
}

void RBitmapShapes::RoundRectangle(RBitmap* target, bool system, const RRectangle& r, int32_t radius, RColor color,
                                   RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::RoundRectangle", [&] {
    if (!Drawable(target))
      return;
    if (system && GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, false);
      shape.dc.RoundRect(r.x1, r.y1, r.x2, r.y2, 2 * radius, 2 * radius);
      return;
    }
    RDispatchColorOp(op,
                     [&]<RColorOp Op>() { RoundRectangleKernel(*target, r, radius, RColorPixelOp<Op>{color}); });
  });
}

void RBitmapShapes::FillRoundRectangle(RBitmap* target, bool system, const RRectangle& r, int32_t radius,
                                       RColor color, RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::FillRoundRectangle", [&] {
    if (!Drawable(target))
      return;
    if (system && GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, true);
      shape.dc.RoundRect(r.x1, r.y1, r.x2, r.y2, 2 * radius, 2 * radius);
      return;
    }
    RDispatchColorOp(op,
                     [&]<RColorOp Op>() { FillRoundRectKernel(*target, r, radius, RColorPixelOp<Op>{color}); });
  });
}

void RBitmapShapes::Circle(RBitmap* target, bool system, int32_t cx, int32_t cy, int32_t radius, RColor color,
                           RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::Circle", [&] {
    if (!Drawable(target))
      return;
    if (system && GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, false);
      shape.dc.Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() { CircleKernel(*target, cx, cy, radius, RColorPixelOp<Op>{color}); });
  });
}

void RBitmapShapes::FillCircle(RBitmap* target, bool system, int32_t cx, int32_t cy, int32_t radius, RColor color,
                               RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::FillCircle", [&] {
    if (!Drawable(target))
      return;
    if (system && GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, true);
      shape.dc.Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
      return;
    }
    RDispatchColorOp(op,
                     [&]<RColorOp Op>() { FillCircleKernel(*target, cx, cy, radius, RColorPixelOp<Op>{color}); });
  });
}

void RBitmapShapes::PolyLine(RBitmap* target, bool system, const RPointList& points, RColor color, RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::PolyLine", [&] {
    if (!Drawable(target) || points.IsEmpty())
      return;
    if (system && GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, false);
      const std::vector<POINT> p = ToPoints(points);
      if (!Polyline(shape.dc.GetDC(), p.data(), int32_t(p.size())))
        ThrowGDIError();
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() {
      const RColorPixelOp<Op> pixel{color};
      target->penX = points[0].x;
      target->penY = points[0].y;
      for (int32_t i = 1; i < points.GetCount(); ++i)
      {
        const RPoint& p = points[i];
        if (p.x == target->penX && p.y == target->penY)
          continue;
        LineKernel(*target, target->penX, target->penY, p.x, p.y, pixel);
        target->penX = p.x;
        target->penY = p.y;
      }
    });
  });
}

void RBitmapShapes::FillPolygon(RBitmap* target, bool system, const RPointList& points, RColor color, RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::FillPolygon", [&] {
    if (!Drawable(target))
      return;
    if (system && GDIColorOp(*target, color, op))
    {
      RShapeDC shape(*target->GetSysBitmap(), color, true);
      const std::vector<POINT> p = ToPoints(points);
      shape.dc.Polygon(p.data(), int32_t(p.size()));
      return;
    }
    RDispatchColorOp(op, [&]<RColorOp Op>() { FillPolygonKernel(*target, points, RColorPixelOp<Op>{color}); });
  });
}

bool RBitmapShapes::ClipLine(const RRectangle& r, RPoint& p0, RPoint& p1)
{
  return RClipLine(r, p0.x, p0.y, p1.x, p1.y);
}

void RBitmapShapes::DrawLineAA(RBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RColor color,
                               uint8_t alpha)
{
  LineKernel(target, x0, y0, x1, y1, RAlphaLinePixelOp{color, alpha});
}

void RBitmapShapes::LineToAA(RBitmap& target, RPoint p, RColor color, uint8_t alpha)
{
  if (p.x == target.penX && p.y == target.penY)
    return;
  DrawLineAA(target, target.penX, target.penY, p.x, p.y, color, alpha);
  target.penX = p.x;
  target.penY = p.y;
}

void RBitmapShapes::DrawDottedLine(RBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RColor color1,
                                   RColor color2)
{
  LineKernel(target, x0, y0, x1, y1, RCheckerLinePixelOp{RCheckerPixelOp{color1, color2}});
}
