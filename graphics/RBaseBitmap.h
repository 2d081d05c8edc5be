#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/RObject.h"
#include "foundation/RRectangle.h"
#include "foundation/RTagTable.h"

// Size, inclusive clip rectangle and attachments shared by bitmaps and alpha masks.
class RBaseBitmap : public RObject
{
public:
  RBaseBitmap() = default;
  RBaseBitmap(const RBaseBitmap&) = delete;
  RBaseBitmap& operator=(const RBaseBitmap&) = delete;

  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  const RRectangle& GetClipRectangle() const { return clip; }
  RTagTable<8>& GetTags() { return tags; }

protected:
  int32_t width = 0;
  int32_t height = 0;
  RRectangle clip{0, 0, -1, -1};
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  RTagTable<8> tags;
};

// Inclusive rectangle helpers.
inline bool RIsEmpty(const RRectangle& r)
{
  return r.x2 < r.x1 || r.y2 < r.y1;
}
inline bool RContains(const RRectangle& r, int32_t x, int32_t y)
{
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}
inline bool RSame(const RRectangle& a, const RRectangle& b)
{
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
// The part of a width x height area with its upper left corner at (x, y) inside bounds; empty
// where none is. The area's far edges are worked out in 64 bits.
inline RRectangle RPartInside(int32_t x, int32_t y, int64_t width, int64_t height, const RRectangle& bounds)
{
  return RRectangle{std::max(x, bounds.x1), std::max(y, bounds.y1),
                    int32_t(std::min<int64_t>(int64_t(x) + width - 1, bounds.x2)),
                    int32_t(std::min<int64_t>(int64_t(y) + height - 1, bounds.y2))};
}
