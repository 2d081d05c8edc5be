#pragma once
// A drawer that forwards to another and counts what a paint asks of it: the filled rectangles,
// the texts and the lines; and a control that paints through one.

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

// A control whose paints go through a counting drawer; the counts add up until ResetCounts.
template <class Control>
class RCountedPaints : public Control
{
public:
  using Control::Control;
  void Paint(RDrawer& drawer) override
  {
    RCountingDrawer counting(drawer);
    Control::Paint(counting);
    fills.insert(fills.end(), counting.fills.begin(), counting.fills.end());
    texts += counting.texts;
    lines += counting.lines;
  }
  void ResetCounts()
  {
    fills.clear();
    texts = lines = 0;
  }
  std::vector<RRectangle> fills;
  int64_t texts = 0;
  int64_t lines = 0;
};
