#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"

struct RSystemEvent;

// What a style asks of a scroll bar: the bar keeps its numbers and its thumb, the style gives
// the lengths of its arrows and of the shortest thumb. The scroll bar control implements it.
// [GUI thread]
class RScrollBarInterface
{
public:
  virtual ~RScrollBarInterface() = default;
  // Recomputes the thumb's first and last pixel along the bar; the drawing calls it.
  virtual void UpdateThumbExtent(int32_t arrowLength, int32_t minimumThumbLength) = 0;
  virtual void GetThumbExtent(int32_t& first, int32_t& last) const = 0;
  // A left press, a left release or a move with the left button held; 1 when taken.
  virtual int32_t ProcessMouse(int32_t arrowLength, RSystemEvent* event) = 0;
  // The cursor at a point in the bar's coordinates.
  virtual RStdCursor GetCursorKind(int32_t arrowLength, int32_t x, int32_t y) = 0;
};
