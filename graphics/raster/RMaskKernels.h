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
  if (r.x1 < c.x1)
  {
    mx += c.x1 - r.x1;
    r.x1 = c.x1;
  }
  if (r.y1 < c.y1)
  {
    my += c.y1 - r.y1;
    r.y1 = c.y1;
  }
  if (mx < 0)
  {
    r.x1 -= mx;
    mx = 0;
  }
  if (my < 0)
  {
    r.y1 -= my;
    my = 0;
  }
  r.x2 = std::min(r.x2, c.x2);
  r.y2 = std::min(r.y2, c.y2);
  if (int64_t(r.x2) - r.x1 + mx >= mask.GetWidth())
    r.x2 = mask.GetWidth() + r.x1 - mx - 1;
  if (int64_t(r.y2) - r.y1 + my >= mask.GetHeight())
    r.y2 = mask.GetHeight() + r.y1 - my - 1;
  if (RIsEmpty(r))
    return;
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
