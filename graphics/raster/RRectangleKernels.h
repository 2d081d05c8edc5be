#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RCircleKernels.h"

// Rounded rectangles, one instance per colour operation. Op is a colour-form operator.
// The radius is limited to half the smaller side; a negative one counts as 0, and an
// inverted rectangle draws nothing. [GUI thread]

namespace RRoundRectMath
{
inline int32_t LimitRadius(const RRectangle& r, int32_t radius)
{
  const int32_t limit = int32_t(std::min((int64_t(r.x2) - r.x1) / 2, (int64_t(r.y2) - r.y1) / 2));
  if (radius >= limit)
    radius = limit;
  return std::max(radius, 0);
}
}  // namespace RRoundRectMath

// Outline: straight sides at full coverage, corners by the circle outline method around
// the four arc centres.
template <class Op>
void RoundRectangleKernel(RBitmap& target, const RRectangle& rect, int32_t radius, const Op& op)
{
  const RRectangle c = target.GetClipRectangle();
  if (!target.IsDrawable() || RIsEmpty(rect))
    return;
  const int32_t r = RRoundRectMath::LimitRadius(rect, radius);
  const int32_t xl = rect.x1 + r, xr = rect.x2 - r, yt = rect.y1 + r, yb = rect.y2 - r;
  const int32_t hx1 = std::max(c.x1, xl), hx2 = std::min(c.x2, xr - 1);
  if (rect.y1 >= c.y1 && rect.y1 <= c.y2)
    for (int32_t x = hx1; x <= hx2; ++x)
      op.Mix(target.PixelAt(x, rect.y1), 255);
  if (rect.y2 >= c.y1 && rect.y2 <= c.y2)
    for (int32_t x = hx1; x <= hx2; ++x)
      op.Mix(target.PixelAt(x, rect.y2), 255);
  const int32_t vy1 = std::max(c.y1, yt), vy2 = std::min(c.y2, yb - 1);
  if (rect.x1 >= c.x1 && rect.x1 <= c.x2)
    for (int32_t y = vy1; y <= vy2; ++y)
      op.Mix(target.PixelAt(rect.x1, y), 255);
  if (rect.x2 >= c.x1 && rect.x2 <= c.x2)
    for (int32_t y = vy1; y <= vy2; ++y)
      op.Mix(target.PixelAt(rect.x2, y), 255);
  auto point = [&](int32_t x, int32_t y, int32_t k) {
    if (RContains(c, x, y))
      op.Apply(target, x, y, uint8_t(k));
  };
  point(xr, rect.y2, 255);
  point(xr, rect.y1, 255);
  point(rect.x2, yb, 255);
  point(rect.x1, yb, 255);
  RCircleOutline(r, [&](int32_t p, int32_t q, int32_t k) { point((p > 0 ? xr : xl) + p, (q > 0 ? yb : yt) + q, k); });
}

// Filled: three bands at full coverage, then the corner rows with graded ends (every
// corner pixel graded on the first and last row).
template <class Op>
void FillRoundRectKernel(RBitmap& target, const RRectangle& rect, int32_t radius, const Op& op)
{
  const RRectangle c = target.GetClipRectangle();
  if (!target.IsDrawable() || RIsEmpty(rect))
    return;
  const int32_t r = RRoundRectMath::LimitRadius(rect, radius);
  const int32_t a = rect.x1 + r, b = rect.x2 - r, top = rect.y1 + r, bottom = rect.y2 - r;
  auto band = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    x1 = std::max(x1, c.x1);
    y1 = std::max(y1, c.y1);
    x2 = std::min(x2, c.x2);
    y2 = std::min(y2, c.y2);
    if (x2 < x1)
      return;
    for (int32_t y = y1; y <= y2; ++y)
      RMixRun(&target.PixelAt(x1, y), x2 - x1 + 1, op);
  };
  band(a, rect.y1, b - 1, top - 1);
  band(a, bottom, b - 1, rect.y2);
  band(rect.x1, top, rect.x2, bottom - 1);
  auto plot = [&](int32_t x, int32_t y, int32_t k) {
    if (RContains(c, x, y))
      op.Apply(target, x, y, uint8_t(k));
  };
  if (r == 0)
  {
    plot(rect.x2, rect.y2, 255);
    return;
  }
  const float r2 = float(double(r) * r);
  // Only the corner rows and columns inside the clip rectangle are visited.
  auto columns = [&](int32_t from, int32_t to, int32_t y) {
    for (int32_t x = std::max(from, c.x1), end = std::min(to, c.x2); x <= end; ++x)
      op.Apply(target, x, y, 255);
  };
  auto cornerRow = [&](int32_t dy, int32_t y) {
    const float h = float(std::abs(dy)) - 0.5f;
    const int32_t w = int32_t(RCircleMath::Root(r2 - h * h) + 0.99f);
    if (dy == -r || dy == r)
    {
      for (int32_t dx = std::max(-w, c.x1 - a), end = std::min(-1, c.x2 - a); dx <= end; ++dx)
        op.Apply(target, a + dx, y, uint8_t(RCircleMath::DiscCoverage(r, dx, dy)));
      for (int32_t dx = std::max(0, c.x1 - b), end = std::min(w, c.x2 - b); dx <= end; ++dx)
        op.Apply(target, b + dx, y, uint8_t(RCircleMath::DiscCoverage(r, dx, dy)));
      return;
    }
    plot(a - w, y, RCircleMath::DiscCoverage(r, -w, dy));
    columns(a - w + 1, a - 1, y);
    columns(b, b + w - 1, y);
    plot(b + w, y, RCircleMath::DiscCoverage(r, w, dy));
  };
  for (int32_t dy = std::max(-r, c.y1 - top), end = std::min(-1, c.y2 - top); dy <= end; ++dy)
    cornerRow(dy, top + dy);
  for (int32_t dy = std::max(0, c.y1 - bottom), end = std::min(r, c.y2 - bottom); dy <= end; ++dy)
    cornerRow(dy, bottom + dy);
}
