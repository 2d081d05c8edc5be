#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RBitmapKernels.h"
#include "graphics/raster/RPixelOps.h"

// One-pixel spans and rectangle outlines at full coverage, one instance per colour
// operation. Op is a colour-form operator (Mix(pixel, coverage)). [GUI thread]

// Row y from xa to xb (either order), clipped.
template <class Op>
void HLineKernel(RBitmap& target, int32_t xa, int32_t y, int32_t xb, const Op& op)
{
  const RRectangle& c = target.GetClipRectangle();
  if (!target.IsDrawable() || y < c.y1 || y > c.y2)
    return;
  if (xb < xa)
    std::swap(xa, xb);
  const int32_t x1 = std::max(xa, c.x1);
  const int32_t x2 = std::min(xb, c.x2);
  if (x2 < x1)
    return;
  RMixRun(&target.PixelAt(x1, y), x2 - x1 + 1, op);
}

// Column x from ya to yb (either order), clipped.
template <class Op>
void VLineKernel(RBitmap& target, int32_t x, int32_t ya, int32_t yb, const Op& op)
{
  const RRectangle& c = target.GetClipRectangle();
  if (!target.IsDrawable() || x < c.x1 || x > c.x2)
    return;
  if (yb < ya)
    std::swap(ya, yb);
  const int32_t y1 = std::max(ya, c.y1);
  const int32_t y2 = std::min(yb, c.y2);
  for (int32_t y = y1; y <= y2; ++y)
    op.Mix(target.PixelAt(x, y), 255);
}

// Outline: rows y1 and y2, then columns x1 and x2 over the rows strictly between
// (none when the rectangle is under three rows tall, so nothing leaves the rectangle).
// A rectangle one row tall or one column wide has that row or column once, so every
// pixel goes through the operation once.
template <class Op>
void RectangleKernel(RBitmap& target, const RRectangle& r, const Op& op)
{
  HLineKernel(target, r.x1, r.y1, r.x2, op);
  if (r.y2 != r.y1)
    HLineKernel(target, r.x1, r.y2, r.x2, op);
  if (r.y2 - r.y1 < 2)
    return;
  VLineKernel(target, r.x1, r.y1 + 1, r.y2 - 1, op);
  if (r.x2 != r.x1)
    VLineKernel(target, r.x2, r.y1 + 1, r.y2 - 1, op);
}
