#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RAlphaMask.h"

// A colour-form operator through an alpha mask: the mask's pixel (mx, my) lands on the
// rectangle's top-left corner; the area is clipped to the target's clip rectangle and to the
// mask, and with runs only the covered pixels are visited. [GUI thread]
template <class Op>
void RDrawMaskKernel(RBitmap& target, RRectangle r, const RAlphaMask& mask, int32_t mx, int32_t my, const Op& op)
{
  const RRectangle& c = target.GetClipRectangle();
  if (RIsEmpty(r))
    return;
  // Clipped in 64 bits: a rectangle near the int32 limits lies far from the clip.
  int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2, px = mx, py = my;
  if (x1 < c.x1)
  {
    px += c.x1 - x1;
    x1 = c.x1;
  }
  if (y1 < c.y1)
  {
    py += c.y1 - y1;
    y1 = c.y1;
  }
  if (px < 0)
  {
    x1 -= px;
    px = 0;
  }
  if (py < 0)
  {
    y1 -= py;
    py = 0;
  }
  x2 = std::min<int64_t>(x2, c.x2);
  y2 = std::min<int64_t>(y2, c.y2);
  if (x2 - x1 + px >= mask.GetWidth())
    x2 = mask.GetWidth() + x1 - px - 1;
  if (y2 - y1 + py >= mask.GetHeight())
    y2 = mask.GetHeight() + y1 - py - 1;
  if (x2 < x1 || y2 < y1)
    return;
  r = RRectangle{int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)};
  mx = int32_t(px);
  my = int32_t(py);
  const RList<RAlphaMask::Run>* runs = mask.GetRuns();
  if (!runs)
  {
    for (int32_t y = r.y1; y <= r.y2; ++y)
    {
      RColor* d = &target.PixelAt(r.x1, y);
      for (int32_t x = r.x1; x <= r.x2; ++x)
        op.Mix(d[x - r.x1], mask.GetValue(mx + x - r.x1, my + y - r.y1));
    }
    return;
  }
  const int32_t dx = r.x1 - mx, dy = r.y1 - my;
  for (const RAlphaMask::Run& run : *runs)
  {
    if (run.y < my)
      continue;
    if (run.y > my + (r.y2 - r.y1))
      break;
    const int32_t x2 = std::min(run.x2, mx + (r.x2 - r.x1));
    for (int32_t x = std::max(run.x1, mx); x <= x2; ++x)
      op.Mix(target.PixelAt(x + dx, run.y + dy), mask.GetValue(x, run.y));
  }
}
