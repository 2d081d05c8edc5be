#pragma once

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"

// A control's cache bitmap: its pixel (0, 0) is the control's point origin, so that it holds
// only the part of the control that its window can show. [GUI thread]
class RCacheBitmap : public RBitmap
{
public:
  RPoint origin;
};

// Where the bitmap's pixel (0, 0) lies in its control: a cache's origin, else the control's own.
inline RPoint RCacheOrigin(const RBitmap& bitmap)
{
  const auto* cache = dynamic_cast<const RCacheBitmap*>(&bitmap);
  return cache ? cache->origin : RPoint{};
}
