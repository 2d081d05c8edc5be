#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RObject.h"
#include "foundation/RRectangle.h"
#include "graphics/RColor.h"

class RDrawer;
class RSTMLImageTable;

// What every measuring and painting call of a document carries: its image table, the
// drawer, the default font (a standard font index) and the default colour. The generation
// names one call of the document: measurements kept under it hold until the next call (0
// keeps none).
struct RSTMLContext
{
  const RSTMLImageTable* images = nullptr;
  RDrawer* drawer = nullptr;
  int32_t font = 0;
  RColor color;
  uint64_t generation = 0;
};

// A width or height of the markup: pixels (scaled by the drawer), percent or a standard value.
struct RSTMLSize
{
  enum Kind : int32_t
  {
    Pixels = 0,
    Percent = 1,
    StdValue = 2
  };
  int32_t kind = Pixels;
  int32_t number = 0;
  int32_t stdValue = 0;

  bool IsGiven() const { return number != 0 || kind == StdValue; }
  // The pixels of a size that is not percent: a standard value or the scaled number.
  int32_t Resolve(RDrawer& drawer, bool vertical) const;
};

// One item of a rich-text document; rectangles are inclusive. [GUI thread]
class RSTMLItem : public RObject
{
public:
  virtual RSTMLItem* Clone() const { return nullptr; }
  // Lays the item out for the box and stores the height it uses.
  virtual int32_t Layout(RSTMLContext& context, int32_t width, int32_t height);
  // The height needed at the width and the width actually used.
  virtual int32_t Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth);
  virtual int32_t GetMinimumWidth(RSTMLContext& context);
  // The height when nothing wraps.
  virtual int32_t GetLineHeight(RSTMLContext& context);
  virtual void Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted);
  virtual bool CanWrap() { return false; }

  // Paints the inverted or filled background and the borders; returns whether the content is
  // painted inverted.
  bool PaintBackground(RSTMLContext& context, const RRectangle& rectangle, bool inverted, int32_t borders,
                       uint8_t borderAlpha) const;

  int32_t laidOutHeight = 0;
  uint8_t invert = 0;
  uint8_t fillAlpha = 0;
  RColor fillColor{0, 0, 0, 0};
};

// Items stacked from top to bottom; owns them.
class RSTMLContainer : public RSTMLItem
{
public:
  RSTMLContainer() = default;
  RSTMLContainer(const RSTMLContainer& other);
  RSTMLContainer& operator=(const RSTMLContainer&) = delete;

  RSTMLItem* Clone() const override { return new RSTMLContainer(*this); }
  int32_t Layout(RSTMLContext& context, int32_t width, int32_t height) override;
  int32_t Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth) override;
  int32_t GetMinimumWidth(RSTMLContext& context) override;
  int32_t GetLineHeight(RSTMLContext& context) override;
  void Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool CanWrap() override;

  // The measuring and painting entry points of contents and windows; font -1 is the normal
  // font; a colour of alpha 0 is the style's text colour.
  void Draw(RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted, int32_t font,
            RColor color);
  // The narrowest width whose measured height fits the height (the unwrapped width when none).
  int32_t GetWidthForHeight(RDrawer& drawer, int32_t height, int32_t font);
  int32_t GetHeightForWidth(RDrawer& drawer, int32_t width, int32_t* usedWidth, int32_t font);
  int32_t MeasureMinimumWidth(RDrawer& drawer, int32_t font);
  int32_t MeasureUnwrappedHeight(RDrawer& drawer, int32_t font);

  void Add(RSTMLItem* item) { items.emplace_back(item); }
  const std::vector<std::unique_ptr<RSTMLItem>>& GetItems() const { return items; }

protected:
  // The image table that the document's images look in.
  virtual const RSTMLImageTable* GetImageTable() const { return nullptr; }
  RSTMLContext MakeContext(RDrawer& drawer, int32_t font, RColor color) const;
  // Paints the items one below the other from the top down to the area's bottom.
  void PaintItems(RSTMLContext& context, int32_t x1, int64_t top, int32_t x2, int32_t y2, bool inverted);

  std::vector<std::unique_ptr<RSTMLItem>> items;
};

// The colour with red, green and blue inverted (255 - c), alpha kept.
RColor RSTMLInvertedRGB(RColor color);
// The colour with its brightness (HSV value) inverted, alpha kept.
RColor RSTMLInvertedBrightness(RColor color);

// The mirrored fill of backgrounds and indicator bars: the colour at the edges, a darker or
// lighter one in the middle.
void RSTMLFillMirrored(RDrawer& drawer, const RRectangle& rectangle, RColor color);
