#pragma once
// A drawer that forwards to another and counts what a paint asks of it: the filled rectangles,
// the texts and the lines.

#include <cstdint>
#include <vector>

#include "graphics/drawer/RDrawer.h"

class RCountingDrawer : public RDrawer
{
public:
  explicit RCountingDrawer(RDrawer& target) : RDrawer(&target, 0, 0) {}
  int32_t FillRectangle(const RRectangle& r, RColor color, RColorOp op) override
  {
    fills.push_back(r);
    return RDrawer::FillRectangle(r, color, op);
  }
  int32_t AlignedTextOut(RFont* font, const RRectangle& r, const RString& text, uint32_t flags, RColor color,
                         RColorOp op) override
  {
    ++texts;
    return RDrawer::AlignedTextOut(font, r, text, flags, color, op);
  }
  void LineTo(RPoint point, RColor color, RColorOp op) override
  {
    ++lines;
    RDrawer::LineTo(point, color, op);
  }
  void LineToF(RPointF point, RColor color, RColorOp op) override
  {
    ++lines;
    RDrawer::LineToF(point, color, op);
  }
  std::vector<RRectangle> fills;
  int64_t texts = 0;
  int64_t lines = 0;
};
