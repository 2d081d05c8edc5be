#pragma once

#include "foundation/RRectangle.h"

// Inclusive rectangles of the control tree.
constexpr RRectangle REmptyRectangle()
{
  return RRectangle{0, 0, -1, -1};
}

constexpr bool RIsEmptyRectangle(const RRectangle& r)
{
  return r.x2 < r.x1 || r.y2 < r.y1;
}

constexpr RRectangle RIntersectRectangles(const RRectangle& a, const RRectangle& b)
{
  return RRectangle{a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1, a.x2 < b.x2 ? a.x2 : b.x2,
                    a.y2 < b.y2 ? a.y2 : b.y2};
}

// The smallest rectangle holding both; an empty one adds nothing.
constexpr RRectangle RUnionRectangles(const RRectangle& a, const RRectangle& b)
{
  if (RIsEmptyRectangle(a))
    return b;
  if (RIsEmptyRectangle(b))
    return a;
  return RRectangle{a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1, a.x2 > b.x2 ? a.x2 : b.x2,
                    a.y2 > b.y2 ? a.y2 : b.y2};
}

// Moved by a 64-bit offset (a negated position among them), clamped into 32 bits.
inline RRectangle RMoveRectangle(const RRectangle& r, int64_t dx, int64_t dy)
{
  return RClampedRectangle(r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy);
}

constexpr bool RRectangleContains(const RRectangle& r, int32_t x, int32_t y)
{
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}
