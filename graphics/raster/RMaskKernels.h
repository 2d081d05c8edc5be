#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RClipToSource.h"
#include "graphics/font/RAlphaMask.h"

// A colour-form operator through an alpha mask: the mask's pixel (mx, my) lands on the
// rectangle's top-left corner; the area is clipped to the target's clip rectangle and to the
// mask, and with runs only the covered pixels are visited. [GUI thread]
template <class Op>
void RDrawMaskKernel(RBitmap& target, RRectangle r, const RAlphaMask& mask, int32_t mx, int32_t my, const Op& op)
{
  const RRectangle& c = target.GetClipRectangle();
  if (RClipToSource(r, c, mask.GetWidth(), mask.GetHeight(), mx, my))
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
