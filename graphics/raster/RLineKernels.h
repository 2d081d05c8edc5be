#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RPixelOps.h"

// Anti-aliased lines, one instance per colour operation. Op is a colour-form operator
// (Apply(target, x, y, coverage)); every pixel is clip-tested first. [GUI thread]

// Clips an integer line to the inclusive rectangle; afterwards x0 <= x1. False when
// nothing is left. The arithmetic is 64-bit so far coordinates do not overflow.
inline bool RClipLine(const RRectangle& r, int32_t& px0, int32_t& py0, int32_t& px1, int32_t& py1)
{
  if (RIsEmpty(r))
    return false;
  int64_t x0 = px0, y0 = py0, x1 = px1, y1 = py1;
  if (x0 > x1)
  {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  auto code = [&r](int64_t x, int64_t y) {
    return (x < r.x1 ? 1 : 0) | (x > r.x2 ? 2 : 0) | (y < r.y1 ? 4 : 0) | (y > r.y2 ? 8 : 0);
  };
  int32_t c0 = code(x0, y0), c1 = code(x1, y1);
  if (c0 & c1)
    return false;
  int32_t c = c0 | c1;
  if (c & 1)
  {
    y0 = y0 + (y1 - y0) * (r.x1 - x0) / (x1 - x0);
    x0 = r.x1;
  }
  if (c & 2)
  {
    y1 = y1 - (y1 - y0) * (x1 - r.x2) / (x1 - x0);
    x1 = r.x2;
  }
  c0 = code(x0, y0);
  c1 = code(x1, y1);
  if (c0 & c1)
    return false;
  c = c0 | c1;
  if (c & 4)
  {
    if (y0 < r.y1)
    {
      x0 = x0 + (r.y1 - y0) * (x1 - x0) / (y1 - y0);
      y0 = r.y1;
    }
    else
    {
      x1 = x1 + (r.y1 - y1) * (x1 - x0) / (y1 - y0);
      y1 = r.y1;
    }
  }
  if (c & 8)
  {
    if (y0 > r.y2)
    {
      x0 = x0 - (x1 - x0) * (y0 - r.y2) / (y1 - y0);
      y0 = r.y2;
    }
    else
    {
      x1 = x1 - (x1 - x0) * (y1 - r.y2) / (y1 - y0);
      y1 = r.y2;
    }
  }
  px0 = int32_t(x0);
  py0 = int32_t(y0);
  px1 = int32_t(x1);
  py1 = int32_t(y1);
  return true;
}

// Integer line with one neighbour pixel per step toward the exact line (coverages of a
// pair add up to 255); the end pixel at full coverage. Drawn from its left end. The steps are
// those of the whole line whatever the clip: only the ones within the clip are walked, from
// the state the whole walk has there, so a clipped part looks as in the whole line.
template <class Op>
void LineKernel(RBitmap& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Op& op)
{
  if (!target.IsDrawable())
    return;
  const RRectangle c = target.GetClipRectangle();
  if (RIsEmpty(c))
    return;
  if (x1 > x2)
  {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  auto plot = [&](int32_t x, int32_t y, int32_t k) {
    if (RContains(c, x, y))
      op.Apply(target, x, y, uint8_t(k));
  };
  const int64_t adx = std::abs(int64_t(x2) - x1), ady = std::abs(int64_t(y2) - y1);
  const int32_t sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
  // Steps along the major axis a (distance da, step sa) from a1 to a2 within low ... high of
  // it; the minor axis b follows. at(a, b, coverage) plots in the caller's axes.
  auto walk = [](int32_t a1, int32_t b1, int32_t a2, int64_t da, int64_t db, int32_t sa, int32_t sb, int32_t low,
                 int32_t high, auto&& at) {
    if (sb == 0)
      sb = 1;
    // The steps from a1 to the first one within low ... high and past the last one.
    const int64_t first = std::max<int64_t>(0, sa > 0 ? int64_t(low) - a1 : int64_t(a1) - high);
    const int64_t end = std::min<int64_t>(da, sa > 0 ? int64_t(high) - a1 + 1 : int64_t(a1) - low + 1);
    if (first < end && da > 0)
    {
      // The whole walk's state after first steps: m minor steps and the error r of the exact line.
      const uint64_t x = uint64_t(db) * uint64_t(first);
      const int64_t m = int64_t((x + uint64_t(da / 2)) / uint64_t(da));
      const int64_t r = int64_t(x - uint64_t(m) * uint64_t(da));
      // In 32 bits while the sums fit (s stays within 512 da): the division is the step's cost.
      auto steps = [&]<typename I>(I) {
        I e = I(2 * r - da), s = I(512 * r);
        int64_t a = a1 + first * sa, b = b1 + m * sb, bb = b - sb;
        const I twoDa = I(2 * da), twoDb = I(2 * db), bigDa = I(512 * da), bigDb = I(512 * db);
        for (int64_t i = first; i < end; ++i)
        {
          const I t = s / twoDa, k = t < 0 ? -t : t;
          if (255 - k > 0)
            at(int32_t(a), int32_t(b), int32_t(255 - k));
          if (k > 0)
            at(int32_t(a), int32_t(t >= 0 ? b + sb : bb), int32_t(k));
          e += twoDb;
          s += bigDb;
          if (e >= 0)
          {
            e -= twoDa;
            s -= bigDa;
            b += sb;
            bb += sb;
          }
          a += sa;
        }
      };
      if (da < int64_t(1) << 21)
        steps(int32_t{});
      else
        steps(int64_t{});
    }
    if (a2 >= low && a2 <= high)
      at(a2, int32_t(b1 + db * sb), 255);
  };
  if (ady < adx)
    walk(x1, y1, x2, adx, ady, sx, sy, c.x1, c.x2, [&](int32_t a, int32_t b, int32_t k) { plot(a, b, k); });
  else
    walk(y1, x1, y2, ady, adx, sy, sx, c.y1, c.y2, [&](int32_t a, int32_t b, int32_t k) { plot(b, a, k); });
}

// The steps n (points p + n u) whose four pixels can meet the inclusive rectangle: both
// coordinates within (low - 1, high + 1), with a step to spare each side. False when none.
inline bool RLineStepsNear(const RRectangle& r, double px, double py, double ux, double uy, double& first,
                           double& last)
{
  first = -INFINITY;
  last = INFINITY;
  auto slab = [&](double p, double u, int32_t low, int32_t high) {
    const double a = double(low) - 1.0 - p, b = double(high) + 1.0 - p;
    if (u == 0.0)
      return a <= 0.0 && 0.0 <= b;
    const double t1 = a / u, t2 = b / u;
    first = std::max(first, std::min(t1, t2));
    last = std::min(last, std::max(t1, t2));
    return true;
  };
  if (!slab(px, ux, r.x1, r.x2) || !slab(py, uy, r.y1, r.y2) || first > last)
    return false;
  first = std::floor(first) - 1.0;
  last = std::ceil(last) + 1.0;
  return true;
}

// Line of doubles walked in unit steps of length from its left end (nearly vertical ones from
// their top end); each point spread over four pixels. The points are those of the whole line
// whatever the clip, so a clipped part looks as in the whole line. A coordinate that is not
// finite draws nothing.
template <class Op>
void LineFKernel(RBitmap& target, double x1, double y1, double x2, double y2, const Op& op)
{
  if (!target.IsDrawable() || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return;
  const RRectangle c = target.GetClipRectangle();
  if (RIsEmpty(c))
    return;
  if (x2 < x1)
  {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  double dx = x2 - x1, dy = y2 - y1;
  if (!std::isfinite(dx) || !std::isfinite(dy))
  {
    // Only the direction is needed: the halves keep it finite.
    dx = x2 * 0.5 - x1 * 0.5;
    dy = y2 * 0.5 - y1 * 0.5;
  }
  double len = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(len))
    len = std::hypot(dx, dy);
  double ux = 1.0, uy = 0.0;
  if (len != 0.0)
  {
    ux = dx / len;
    uy = dy / len;
  }
  // Nearly vertical lines step along y from the top end.
  const bool vertical = std::fabs(ux) < 0.001;
  if (vertical && y2 < y1)
  {
    std::swap(x1, x2);
    std::swap(y1, y2);
    ux = -ux;
    uy = -uy;
  }
  double first = 0.0, last = 0.0;
  if (!RLineStepsNear(c, x1, y1, ux, uy, first, last) || last < 0.0)
    return;
  auto plot = [&](int32_t x, int32_t y, int32_t k) {
    if (k >= 1 && RContains(c, x, y))
      op.Apply(target, x, y, uint8_t(k));
  };
  auto visit = [&](double x, double y) {
    const double fxFloor = std::floor(x), fyFloor = std::floor(y);
    const int32_t ix = int32_t(fxFloor), iy = int32_t(fyFloor);
    const int32_t fx = int32_t((x - fxFloor) * 255), fy = int32_t((y - fyFloor) * 255);
    plot(ix + 1, iy + 1, ((fx + 1) * fy) >> 8);
    plot(ix + 1, iy, ((fx + 1) * (255 - fy)) >> 8);
    plot(ix, iy + 1, ((256 - fx) * fy) >> 8);
    plot(ix, iy, ((256 - fx) * (255 - fy)) >> 8);
  };
  // At most a few steps more than the clip is long, whatever the line's length.
  first = std::max(first, 0.0);
  const int64_t steps = int64_t(last - first);
  for (int64_t k = 0; k <= steps; ++k)
  {
    const double n = first + double(k);
    const double x = x1 + n * ux, y = y1 + n * uy;
    if (vertical ? y > y2 + 1.2e-38 : x > x2 + 1.2e-38)
      break;
    visit(x, y);
  }
}

// Overwrites colour and alpha ((A + 1) x coverage) >> 8; the colour's own alpha is unused.
struct RAlphaLinePixelOp
{
  RColor color;
  int32_t alpha = 255;

  void Apply(RBitmap& target, int32_t x, int32_t y, uint8_t coverage) const
  {
    RColor p = color;
    p.alpha = uint8_t(((alpha + 1) * int32_t(coverage)) >> 8);
    target.PixelAt(x, y) = p;
  }
};

// The two-colour checker on every touched pixel, whatever its coverage.
struct RCheckerLinePixelOp
{
  RCheckerPixelOp checker;

  void Apply(RBitmap& target, int32_t x, int32_t y, uint8_t) const { checker.Apply(target, x, y); }
};
