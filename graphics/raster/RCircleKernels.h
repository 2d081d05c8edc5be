#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RSpanKernels.h"

// Anti-aliased circles, one instance per colour operation. Op is a colour-form operator
// (Apply(target, x, y, coverage)). Coverages come from single-precision distances,
// truncated to 0..255. [GUI thread]

namespace RCircleMath
{
// Root of a non-negative value, rounded to single precision.
inline float Root(double v)
{
  return float(std::sqrt(v));
}

// Coverage of a disc pixel: 255 up to distance r, falling to 0 at r + 1.
inline int32_t DiscCoverage(int32_t r, int32_t dx, int32_t dy)
{
  const float e = float(r) - Root(double(dx) * dx + double(dy) * dy) + 1.0f;
  return int32_t(255.0f * std::min(1.0f, std::max(0.0f, e)));
}
}  // namespace RCircleMath

// The outline method: plot(p, q, k) receives offsets from the centre, eight-way mirrored,
// in the fixed order of the method; the four axis points, which come first, are the
// caller's.
template <class Plot>
void RCircleOutline(int32_t r, Plot&& plot)
{
  const double r2 = double(r) * r;
  int32_t x = 1, u = 0, b = 0;
  auto step = [&] {
    const double v = r2 - double(x) * x;
    if (v < 0)
      return false;
    const float y = RCircleMath::Root(v);
    u = int32_t(y + 1.0f);
    const float f = float(u) - y;
    b = int32_t(255.0f - 255.0f * f);
    return true;
  };
  if (!step())
    return;
  auto outer = [&] {
    plot(x, u, b);
    plot(x, -u, b);
    plot(-x, u, b);
    plot(-x, -u, b);
  };
  auto outerSwapped = [&] {
    plot(u, x, b);
    plot(u, -x, b);
    plot(-u, x, b);
    plot(-u, -x, b);
  };
  auto inner = [&] {
    plot(x, u - 1, 255 - b);
    plot(x, -u + 1, 255 - b);
    plot(-x, u - 1, 255 - b);
    plot(-x, -u + 1, 255 - b);
  };
  while (u > x + 1)
  {
    outer();
    outerSwapped();
    if (b != 255)
    {
      inner();
      plot(u - 1, x, 255 - b);
      plot(u - 1, -x, 255 - b);
      plot(-u + 1, x, 255 - b);
      plot(-u + 1, -x, 255 - b);
    }
    ++x;
    if (!step())
      return;
  }
  if (u <= x)
  {
    outer();
    return;
  }
  outer();
  outerSwapped();
  if (b != 255)
    inner();
}

// Outline of radius r around (cx, cy); a negative radius draws nothing.
template <class Op>
void CircleKernel(RBitmap& target, int32_t cx, int32_t cy, int32_t r, const Op& op)
{
  const RRectangle c = target.GetClipRectangle();
  if (!target.IsDrawable() || r < 0)
    return;
  if (int64_t(cx) - r > c.x2 || int64_t(cx) + r < c.x1 || int64_t(cy) - r > c.y2 || int64_t(cy) + r < c.y1)
    return;
  auto plot = [&](int32_t p, int32_t q, int32_t k) {
    const int64_t x = int64_t(cx) + p, y = int64_t(cy) + q;
    if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2)
      op.Apply(target, int32_t(x), int32_t(y), uint8_t(k));
  };
  plot(0, r, 255);
  plot(0, -r, 255);
  plot(r, 0, 255);
  plot(-r, 0, 255);
  RCircleOutline(r, plot);
}

// Filled disc by rows: the outermost pixel at each end of a row carries the anti-aliasing,
// and the first row above the centre and the last row are graded pixel by pixel.
template <class Op>
void FillCircleKernel(RBitmap& target, int32_t cx, int32_t cy, int32_t r, const Op& op)
{
  const RRectangle c = target.GetClipRectangle();
  if (!target.IsDrawable() || r < 0)
    return;
  if (int64_t(cx) - r > c.x2 || int64_t(cx) + r < c.x1 || int64_t(cy) - r > c.y2 || int64_t(cy) + r < c.y1)
    return;
  const int32_t first = int32_t(std::max<int64_t>(-r, int64_t(c.y1) - cy));
  const int32_t last = int32_t(std::min<int64_t>(r, int64_t(c.y2) - cy));
  const float r2 = float(double(r) * r);
  const int64_t left = int64_t(c.x1) - cx, right = int64_t(c.x2) - cx;
  auto row = [&](int32_t dy, bool graded) {
    const float h = float(std::abs(dy)) - 0.5f;
    const float v = r2 - h * h;
    if (!(v >= 0.0f))
      return;
    const int32_t w = int32_t(RCircleMath::Root(v) + 0.5f);
    const int32_t lo = int32_t(std::max<int64_t>(-w, left)), hi = int32_t(std::min<int64_t>(w, right));
    if (hi < lo)
      return;
    RColor* d = &target.PixelAt(cx + lo, cy + dy);
    if (graded)
    {
      for (int32_t dx = lo; dx <= hi; ++dx)
        op.Mix(d[dx - lo], uint8_t(RCircleMath::DiscCoverage(r, dx, dy)));
      return;
    }
    op.Mix(d[0], uint8_t(RCircleMath::DiscCoverage(r, lo, dy)));
    if (hi - lo > 1)
      RMixRun(d + 1, hi - lo - 1, op);
    if (hi > lo)
      op.Mix(d[hi - lo], uint8_t(RCircleMath::DiscCoverage(r, hi, dy)));
  };
  int32_t dy = first;
  if (first < 0)
    row(dy++, true);
  for (; dy < last; ++dy)
    row(dy, false);
  if (dy == last)
    row(last, true);
}
