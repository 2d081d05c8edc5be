#pragma once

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
