#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/RRectangle.h"
#include "graphics/RBaseBitmap.h"

// Clips a copy from a source of the size onto a target: the rectangle to the clip, the source
// offset (sx, sy) along, both to the source's pixels; true when nothing is left. In 64 bits, so
// that rectangles at the int32 limits clip as any others.
inline bool RClipToSource(RRectangle& r, const RRectangle& clip, int32_t sourceWidth, int32_t sourceHeight,
                          int32_t& sx, int32_t& sy)
{
  if (RIsEmpty(r))
    return true;
  int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2, px = sx, py = sy;
  if (x1 < clip.x1)
  {
    px += clip.x1 - x1;
    x1 = clip.x1;
  }
  if (y1 < clip.y1)
  {
    py += clip.y1 - y1;
    y1 = clip.y1;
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
  x2 = std::min<int64_t>(x2, clip.x2);
  y2 = std::min<int64_t>(y2, clip.y2);
  if (x2 - x1 + px >= sourceWidth)
    x2 = sourceWidth + x1 - px - 1;
  if (y2 - y1 + py >= sourceHeight)
    y2 = sourceHeight + y1 - py - 1;
  if (x2 < x1 || y2 < y1)
    return true;
  r = RRectangle{int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)};
  sx = int32_t(px);
  sy = int32_t(py);
  return false;
}
