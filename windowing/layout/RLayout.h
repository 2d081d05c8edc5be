#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RObject.h"
#include "foundation/RRectangle.h"

class RControl;
class RXmlItem;

// What the sizing pass accumulates over a control's layouts.
struct RLayoutSizes
{
  int32_t consumedWidth = 0;
  int32_t consumedHeight = 0;
  int32_t neededWidth = 0;
  int32_t neededHeight = 0;
  int32_t spareLeft = 0;
  int32_t spareTop = 0;
  int32_t spareRight = 0;
  int32_t spareBottom = 0;
};

// Positions and sizes read from a description are held within this many pixels, far beyond any
// screen, so that the sums and differences of a few of them stay within 32 bits.
constexpr int32_t RControlGeometryLimit = int32_t(1) << 24;
// ratio × amount / sum in 64 bits, 0 when the sum is not positive.
int32_t RLayoutShare(int64_t ratio, int64_t amount, int64_t sum);
// A base-10 attribute clamped to 32 bits, the current value when it is missing.
int32_t RLayoutReadInteger(RXmlItem& item, const char* name, int32_t current);
// A spacing or border attribute, held within ±RControlGeometryLimit like positions and sizes.
int32_t RLayoutReadGeometry(RXmlItem& item, const char* name, int32_t current);
// An item's fixed extent: its size (collapsed size where set) plus twice its layout border.
int64_t RLayoutFixedWidth(const RControl* item);
int64_t RLayoutFixedHeight(const RControl* item);

// Places some children of a control (its items) inside the control's client rectangle and
// hands on what is left. A layout never deletes its items. [GUI thread, under the tree lock]
class RLayout : public RObject
{
public:
  // Measures an item, twice its layout border included.
  class SizeComputer
  {
  public:
    virtual ~SizeComputer() = default;
    virtual int32_t Width(const RControl* item) const = 0;
    virtual int32_t Height(const RControl* item) const = 0;
  };
  class CurrentSizeComputer : public SizeComputer
  {
  public:
    int32_t Width(const RControl* item) const override;
    int32_t Height(const RControl* item) const override;
  };
  class MinimalSizeComputer : public SizeComputer
  {
  public:
    int32_t Width(const RControl* item) const override;
    int32_t Height(const RControl* item) const override;
  };

  // Appends the layout to the control's list, which then owns it.
  explicit RLayout(RControl* control);
  ~RLayout() override;
  RLayout(const RLayout&) = delete;
  RLayout& operator=(const RLayout&) = delete;

  virtual void LoadAttributes(RXmlItem& item);
  virtual void LoadItemAttributes(RControl* item, RXmlItem& element);
  virtual void Attach(RControl* item);
  virtual void Detach(RControl* item);
  virtual void AddControl(RControl* item);
  virtual void RemoveControl(RControl* item);
  // Places the items in the rectangle and returns what is left.
  virtual RRectangle Arrange(RControl* control, RRectangle rectangle);
  virtual void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer);
  virtual void GetMinimalSize(RControl* control, RLayoutSizes& sizes);
  virtual void GetCurrentSize(RControl* control, RLayoutSizes& sizes);
  // Bit 0: grows horizontally; bit 1: grows vertically.
  virtual uint8_t GetStretchDirections();

  // The minimal-size pass on a fresh accumulator.
  RLayoutSizes MeasureMinimal(RControl* control);
  // The style's standard value 0 plus the layout's spacing; 0 without items.
  int32_t GetSpacing() const;
  int32_t GetItemCount() const { return items.GetCount(); }
  RControl* GetItem(int32_t index) const { return items[index]; }

  RList<RControl*> items;
  int32_t spacing = 0;
  int32_t defaultBorderX = -1;
  int32_t defaultBorderY = -1;

protected:
  // The base detach, also run by the destructor.
  void DetachItem(RControl* item);
};

// Stacks items along one axis; shared by the side and client layouts.
class RLayoutSideBase : public RLayout
{
public:
  using RLayout::RLayout;

  struct Measure
  {
    int64_t ratioSum = 0;
    int64_t fixedSum = 0;
    int64_t plasticWithRatio = 0;
    int64_t plasticWithoutRatio = 0;
    int32_t count = 0;
  };

  int32_t MaxWidth(const SizeComputer& computer, int32_t& maximum) const;
  int32_t MaxHeight(const SizeComputer& computer, int32_t& maximum) const;
  Measure MeasureHeights(int32_t availableWidth, const SizeComputer& computer);
  Measure MeasureWidths(int32_t availableHeight, const SizeComputer& computer);
  void ArrangeVertically(RRectangle rectangle, int64_t fixedTotal, int64_t ratioSum);
  void ArrangeHorizontally(RRectangle rectangle, int64_t fixedTotal, int64_t ratioSum);
  int32_t NeededHeight(int64_t fixedTotal, int64_t ratioSum, const SizeComputer& computer) const;
  int32_t NeededWidth(int64_t fixedTotal, int64_t ratioSum, const SizeComputer& computer) const;

  void LoadItemAttributes(RControl* item, RXmlItem& element) override;
};

// A column at the left or right, or a row at the top or bottom.
class RLayoutSide : public RLayoutSideBase
{
public:
  enum Direction : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
  RLayoutSide(RControl* control, int32_t direction);
  RRectangle Arrange(RControl* control, RRectangle rectangle) override;
  void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer) override;
  void GetMinimalSize(RControl* control, RLayoutSizes& sizes) override;
  uint8_t GetStretchDirections() override;

  int32_t direction;

private:
  void CheckDirection() const;
  // The items' largest extent across the stack, never below what Arrange will give them.
  int32_t CrossExtent(const SizeComputer& computer, int32_t& extent) const;
  bool IsVertical() const { return direction == Left || direction == Right; }
  RControl* SinglePlasticItem() const;
};

class RLayoutLeft : public RLayoutSide
{
public:
  explicit RLayoutLeft(RControl* control) : RLayoutSide(control, Left) {}
};
class RLayoutTop : public RLayoutSide
{
public:
  explicit RLayoutTop(RControl* control) : RLayoutSide(control, Top) {}
};
class RLayoutRight : public RLayoutSide
{
public:
  explicit RLayoutRight(RControl* control) : RLayoutSide(control, Right) {}
};
class RLayoutBottom : public RLayoutSide
{
public:
  explicit RLayoutBottom(RControl* control) : RLayoutSide(control, Bottom) {}
};

// Fills the whole rectangle with a stack and leaves nothing.
class RLayoutClient : public RLayoutSideBase
{
public:
  enum Direction : int32_t { Horizontal = 0, Vertical = 1 };
  RLayoutClient(RControl* control, int32_t direction);
  RRectangle Arrange(RControl* control, RRectangle rectangle) override;
  void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer) override;
  uint8_t GetStretchDirections() override;

  int32_t direction;
};

class RLayoutHorizontal : public RLayoutClient
{
public:
  explicit RLayoutHorizontal(RControl* control) : RLayoutClient(control, Horizontal) {}
};
class RLayoutVertical : public RLayoutClient
{
public:
  explicit RLayoutVertical(RControl* control) : RLayoutClient(control, Vertical) {}
};

// Reserves a margin and places nothing.
class RLayoutOccupyBorder : public RLayout
{
public:
  RLayoutOccupyBorder(RControl* control, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void LoadAttributes(RXmlItem& item) override;
  void AddControl(RControl* item) override;
  RRectangle Arrange(RControl* control, RRectangle rectangle) override;
  void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer) override;

  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Alternatives of which the first visible one is placed.
class RLayoutSwitch : public RLayout
{
public:
  using RLayout::RLayout;
  RRectangle Arrange(RControl* control, RRectangle rectangle) override;
  void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer) override;
  uint8_t GetStretchDirections() override;
  // Shows the given item (none: hides all) and hides the others.
  void Show(RControl* item, bool relayout);
};
