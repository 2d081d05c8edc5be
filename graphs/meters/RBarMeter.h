#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RList.h"
#include "graphics/RColor.h"
#include "windowing/control/RControl.h"

class RButton;

// A segmented level bar: a faint full-length background, then ranges in list order, each
// reading its start and end through pointers that level code writes. [GUI thread paints]
class RBarMeter : public RControl
{
public:
  class Range
  {
  public:
    virtual ~Range() = default;
  };
  class RangeBase : public Range
  {
  public:
    virtual void Paint(RBarMeter& meter, RDrawer& drawer) = 0;
    // Appends the first and last segment of each stretch that Paint fills, -1 for none.
    virtual void AddSegments(const RBarMeter& meter, std::vector<int32_t>& segments) const;
    // Copies the values in use from the pointers.
    virtual void Update()
    {
      start = *startPointer;
      end = *endPointer;
    }
    bool enabled = true;
    double start = 0.0;
    double end = 0.0;
    double ownStart = 0.0;
    double* startPointer = &ownStart;
    bool startChanged = false;
    double ownEnd = 0.0;
    double* endPointer = &ownEnd;
    bool endChanged = false;
    int32_t colorIndex = 1;
  };
  class RangeColor : public RangeBase
  {
  public:
    void Paint(RBarMeter& meter, RDrawer& drawer) override;
    RColor ownColor;
  };
  // The first colour up to the threshold, the second above it.
  class Range2Colors : public RangeBase
  {
  public:
    void Paint(RBarMeter& meter, RDrawer& drawer) override;
    void AddSegments(const RBarMeter& meter, std::vector<int32_t>& segments) const override;
    int32_t secondColorIndex = 5;
    RColor ownFirstColor;
    RColor ownSecondColor;
    double threshold = 0.5;
  };

  RBarMeter(RControl* parent, const RString& name, bool withText = false, bool textAtRight = false,
            int32_t textFont = 0, int32_t textWidth = 0, int32_t textHeight = 0);
  ~RBarMeter() override;

  void GetContentSize(int32_t& w, int32_t& h) override;
  int32_t GetStretchAxes() override { return 3; }
  void Paint(RDrawer& drawer) override;
  // The segments between two values in a colour.
  void FillRange(RDrawer& drawer, double from, double to, RColor color);
  // The first and last segment FillRange fills between two values; false when it fills none.
  bool SegmentsBetween(double from, double to, int32_t& first, int32_t& last) const;
  // The client row (vertical bar) or column where the segment that the value reaches is drawn:
  // the maximum's at the top or right end, the minimum's at the bottom or left.
  int32_t PixelOf(double value) const;
  // Whether the ranges' values now fill other segments than the last paint did, so that a
  // repaint would show something else.
  bool SegmentsMoved();

  RButton* textButton = nullptr;
  int32_t segmentSize = 2;
  RList<RangeBase*> ranges;
  ROnNotify OnMeterNotify;
  double minimum = 0.0;
  double maximum = 1.0;

private:
  int32_t OnTextClick(ROnClickParams* params);
  // The segments of every range, with the segment count first.
  std::vector<int32_t> CurrentSegments();

  std::vector<int32_t> paintedSegments;
};
