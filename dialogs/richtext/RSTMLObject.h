#pragma once

#include <cstdint>

#include "dialogs/richtext/RSTMLItem.h"
#include "foundation/REnumerations.h"

// A box of the markup (rule, rectangle, indicator, image) that places itself in its slot.
class RSTMLObject : public RSTMLItem
{
public:
  int32_t Layout(RSTMLContext& context, int32_t width, int32_t height) override;
  int32_t Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth) override;
  int32_t GetMinimumWidth(RSTMLContext& context) override;
  int32_t GetLineHeight(RSTMLContext& context) override;
  void Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

  // The natural size.
  virtual void GetSize(RSTMLContext& context, int32_t& w, int32_t& h);
  virtual void PaintObject(RSTMLContext& context, const RRectangle& r, bool inverted) = 0;

  RSTMLSize width;
  RSTMLSize height;
  int32_t horizontalAlignment = HorizontalLayoutLeft;
  int32_t verticalAlignment = VerticalLayoutCenter;
};

// A horizontal rule with margins.
class RSTMLLine : public RSTMLObject
{
public:
  RSTMLLine() { width = RSTMLSize{RSTMLSize::Percent, 100, 0}; }
  RSTMLItem* Clone() const override { return new RSTMLLine(*this); }
  void GetSize(RSTMLContext& context, int32_t& w, int32_t& h) override;
  void PaintObject(RSTMLContext& context, const RRectangle& r, bool inverted) override;

  int32_t thickness = 1;
  int32_t color = StdColorShape;  // -1: the context's colour
  uint8_t alpha = 200;
  int32_t horizontalMargin = 6;
  int32_t verticalMargin = 6;
};

// A filled box with an optional outline.
class RSTMLRectangle : public RSTMLObject
{
public:
  RSTMLItem* Clone() const override { return new RSTMLRectangle(*this); }
  void PaintObject(RSTMLContext& context, const RRectangle& r, bool inverted) override;

  RColor color{255, 0, 0, 255};
  RColor borderColor{0, 0, 0, 0};
};

// A bar from the middle value toward the value, with an outline and a middle mark.
class RSTMLIndicator : public RSTMLObject
{
public:
  RSTMLItem* Clone() const override { return new RSTMLIndicator(*this); }
  void PaintObject(RSTMLContext& context, const RRectangle& r, bool inverted) override;

  RColor color{255, 0, 0, 255};
  RColor borderColor{0, 0, 0, 255};
  double value = 0.0;
  double minimum = 0.0;
  double maximum = 1.0;
  double middle = 0.0;
};

// A picture from the document's image table or the style.
class RSTMLImage : public RSTMLObject
{
public:
  enum Source : int32_t
  {
    FromTable = 0,
    FromStdIcon = 1,
    FromStdBitmap = 2,
    NoSource = -1
  };
  RSTMLItem* Clone() const override { return new RSTMLImage(*this); }
  void GetSize(RSTMLContext& context, int32_t& w, int32_t& h) override;
  void PaintObject(RSTMLContext& context, const RRectangle& r, bool inverted) override;

  int32_t sourceKind = NoSource;
  int32_t sourceValue = 0;

private:
  class RBaseBitmap* Find(RSTMLContext& context) const;
};
