// Layouts and control geometry at the edges of int32: rectangles spanning the whole range or
// pressed against one end, with spacings, borders and sizes at the edges too. The sanitizer
// build halts on any signed overflow; every build checks that what is handed on stays inside.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RRectangleMath.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutCorner.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{

// Stands in for content with an unlimited need: with no size to go by (zero or less) it asks for
// INT32_MAX, otherwise it hands the given size back. The axis flag is ignored, so both directions
// behave alike.
class REdgePlastic : public RControl
{
public:
  explicit REdgePlastic(RControl* parent) : RControl(parent, "") { plastic = true; }
  int32_t ComputePlasticSize(bool, int32_t size) override { return size <= 0 ? INT32_MAX : size; }
};

// One row of hostile numbers. The size serves as width, height and both minimal sizes of each
// item, and the border is used on both axes.
struct Extremes
{
  const char* name;
  RRectangle area;
  int32_t spacing;
  int32_t border;
  int32_t size;
};

// Rectangles include both end pixels, so the whole range is INT32_MAX - INT32_MIN + 1 = 4294967296
// pixels wide, which fits in no 32-bit integer. The rows at either end hold a single pixel, and
// the last row has x1 above x2 and is therefore empty from the start.
const Extremes extremes[] = {
  {"whole range, large spacing", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, 0, 1},
  {"whole range, negative spacing", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MIN, INT32_MIN, 0},
  {"whole range, largest items", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 1, INT32_MAX, INT32_MAX},
  {"at the low end", {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, INT32_MAX, INT32_MAX, INT32_MAX},
  {"at the high end", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, INT32_MAX, INT32_MAX, INT32_MAX},
  {"ten pixels at the low end", {INT32_MIN, INT32_MIN, INT32_MIN + 9, INT32_MIN + 9}, INT32_MIN, 0, 0},
  {"empty at the edges", {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, 5, 2, 10},
};

// One way to build and fill a layout. The tests never delete what make returns; they only let go
// of the owner.
struct LayoutKind
{
  const char* name;
  std::function<RLayout*(RControl* owner)> make;
  // Items go through this; the corner layout sorts them into its parts and corners.
  std::function<void(RLayout* layout, RControl* item, int32_t index)> add;
};

void AddPlainly(RLayout* layout, RControl* item, int32_t)
{
  layout->AddControl(item);
}

// Places the item through its target attribute instead of AddControl. With the eight items of the
// test each target gets exactly one, and the plastic items 3 and 7 land in the top and bottom
// parts.
void AddToCorner(RLayout* layout, RControl* item, int32_t index)
{
  static const char* const targets[] = {"corner0", "left", "corner1", "top", "corner2", "right", "corner3", "bottom"};
  RXmlItem element;
  element.SetAttribute("target", targets[index % 8]);
  layout->LoadItemAttributes(item, element);
}

const LayoutKind kinds[] = {
  {"left", [](RControl* o) { return new RLayoutLeft(o); }, AddPlainly},
  {"top", [](RControl* o) { return new RLayoutTop(o); }, AddPlainly},
  {"right", [](RControl* o) { return new RLayoutRight(o); }, AddPlainly},
  {"bottom", [](RControl* o) { return new RLayoutBottom(o); }, AddPlainly},
  {"horizontal", [](RControl* o) { return new RLayoutHorizontal(o); }, AddPlainly},
  {"vertical", [](RControl* o) { return new RLayoutVertical(o); }, AddPlainly},
  {"grid",
   [](RControl* o) {
     // Three columns and no preset rows: eight items make rows of 3, 3 and 2. Vertical fill is
     // switched on so that rows with a ratio are stretched over the height too.
     auto* grid = new RLayoutGrid(o, 3, 0);
     grid->verticalFill = 1;
     return grid;
   },
   AddPlainly},
  {"corner", [](RControl* o) { return new RLayoutCorner(o); }, AddToCorner},
  {"switch", [](RControl* o) { return new RLayoutSwitch(o); }, AddPlainly},
};

// An empty rectangle passes wherever its edges lie, since it hands on no pixel. The test only
// compares edges and never computes a width, so it cannot overflow itself.
bool Inside(const RRectangle& r, const RRectangle& area)
{
  return RIsEmptyRectangle(r) || (r.x1 >= area.x1 && r.x2 <= area.x2 && r.y1 >= area.y1 && r.y2 <= area.y2);
}

TEST(RLayoutAtTheEdges, EveryLayoutArrangesAndMeasuresWithoutOverflow)
{
  for (const LayoutKind& kind : kinds)
    for (const Extremes& e : extremes)
    {
      SCOPED_TRACE(testing::Message() << kind.name << ", " << e.name);
      auto owner = std::make_unique<RControl>(nullptr, "owner");
      RLayout* layout = kind.make(owner.get());
      layout->spacing = e.spacing;
      for (int32_t i = 0; i < 8; ++i)
      {
        RControl* item = i % 4 == 3 ? new REdgePlastic(owner.get()) : new RControl(owner.get(), "");
        item->width = item->height = item->minWidth = item->minHeight = e.size;
        item->layoutBorderX = item->layoutBorderY = e.border;
        // Items 0, 2, 4 and 6 get the largest ratio, the others are fixed. Four such ratios sum to
        // 8589934588, far beyond 32 bits.
        item->layoutRatioX = item->layoutRatioY = i % 2 ? 0 : INT32_MAX;
        kind.add(layout, item, i);
        // Set after the item is added, so that adding cannot replace it. Items 0, 3 and 6 take the
        // extreme spacing as their own value; the rest keep what adding left there.
        item->layoutValue = i % 3 == 0 ? e.spacing : item->layoutValue;
      }
      const RRectangle rest = layout->Arrange(owner.get(), e.area);
      // A negative spacing or border can move the rest past the area, so the two rows that have
      // one skip this check. Their calls still run, which is what a sanitizer build needs.
      if (e.border >= 0 && e.spacing >= 0)
      {
        EXPECT_TRUE(Inside(rest, e.area));
      }
      // The second call starts from what the first one left in the sizes, so the sums meet values
      // that are already extreme.
      RLayoutSizes sizes;
      layout->GetMinimalSize(owner.get(), sizes);
      layout->GetCurrentSize(owner.get(), sizes);
      for (RControl* child : owner->children)
      {
        EXPECT_GE(child->width, 0);
        EXPECT_GE(child->height, 0);
      }
    }
}

// An empty rest is not accepted here, unlike in the test above: the low edge may never pass the
// high one. This holds even for the row whose area comes in reversed, and for two borders of
// INT32_MAX that together exceed any width.
TEST(RLayoutAtTheEdges, OccupiedBordersAtTheEdgesKeepAnOrderedRest)
{
  const int32_t borders[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
  for (const Extremes& e : extremes)
    for (const int32_t border : borders)
    {
      SCOPED_TRACE(testing::Message() << e.name << ", border " << border);
      auto owner = std::make_unique<RControl>(nullptr, "owner");
      auto* layout = new RLayoutOccupyBorder(owner.get(), border, border, border, border);
      layout->spacing = e.spacing;
      const RRectangle rest = layout->Arrange(owner.get(), e.area);
      EXPECT_LE(rest.x1, rest.x2);
      EXPECT_LE(rest.y1, rest.y2);
      RLayoutSizes sizes;
      layout->GetMinimalSize(owner.get(), sizes);
    }
}

// Spacings and borders read from a description are held within the geometry limit, as positions
// and sizes are, so that a few of them summed stay within 32 bits.
TEST(RLayoutAtTheEdges, DescribedSpacingsAndBordersAreHeldWithinTheGeometryLimit)
{
  struct Case
  {
    const char* attribute;
    const char* text;
    int32_t expected;
  };
  // Numbers that need more than 32 bits must stop at the limit with their sign kept, not wrap
  // around. Small values such as 12, -3 and 7 pass unchanged, which shows that only the excess is
  // cut.
  const Case cases[] = {{"layoutspace", "2147483647", RControlGeometryLimit},
                        {"layoutspace", "-99999999999", -RControlGeometryLimit},
                        {"layoutspace", "12", 12},
                        {"deflayoutborderx", "2147483647", RControlGeometryLimit},
                        {"deflayoutbordery", "-2147483648", -RControlGeometryLimit},
                        {"space", "2147483647", RControlGeometryLimit},
                        {"space", "-3", -3},
                        {"x1", "-2147483648", -RControlGeometryLimit},
                        {"y1", "2147483647", RControlGeometryLimit},
                        {"x2", "99999999999", RControlGeometryLimit},
                        {"x2", "7", 7}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.attribute << "=" << c.text);
    auto owner = std::make_unique<RControl>(nullptr, "owner");
    RXmlItem element;
    element.SetAttribute(c.attribute, c.text);
    const std::string name = c.attribute;
    // The attribute name picks the object that reads it: "space" belongs to an item, names
    // starting with x or y to an occupy-border layout, the rest to the stack itself.
    if (name == "space")
    {
      auto* stack = new RLayoutVertical(owner.get());
      auto* item = new RControl(owner.get(), "");
      stack->AddControl(item);
      stack->LoadItemAttributes(item, element);
      EXPECT_EQ(item->layoutValue, c.expected);
    }
    else if (name[0] == 'x' || name[0] == 'y')
    {
      auto* border = new RLayoutOccupyBorder(owner.get(), 0, 0, 0, 0);
      border->LoadAttributes(element);
      // Every name but x1 and y1 is compared with the right border, so a row for another side
      // needs a branch of its own.
      EXPECT_EQ(name == "x1" ? border->left : name == "y1" ? border->top : border->right, c.expected);
    }
    else
    {
      auto* stack = new RLayoutVertical(owner.get());
      stack->LoadAttributes(element);
      EXPECT_EQ(name == "layoutspace"        ? stack->spacing
                : name == "deflayoutborderx" ? stack->defaultBorderX
                                             : stack->defaultBorderY,
                c.expected);
    }
  }
}

// A tree whose sizes and positions lie at the edges: a window as wide as int32 allows holding
// children placed at either end, laid out and measured as a shown window would be.
TEST(RLayoutAtTheEdges, ControlTreeAtTheEdgesPlacesWithoutOverflow)
{
  const int32_t positions[] = {INT32_MIN, -1, 0, INT32_MAX};
  const int32_t sizes[] = {0, 1, INT32_MAX};
  for (const int32_t position : positions)
    for (const int32_t size : sizes)
    {
      SCOPED_TRACE(testing::Message() << "position " << position << ", size " << size);
      auto window = std::make_unique<RControl>(nullptr, "window");
      window->width = window->height = size;
      // Belongs to no layout, so it keeps the position given here, while the arranged control
      // below is placed by the column.
      auto* free = new RControl(window.get(), "");
      free->x = free->y = position;
      free->width = free->height = size;
      auto* column = new RLayoutLeft(window.get());
      column->spacing = INT32_MAX;
      auto* arranged = new RControl(window.get(), "");
      arranged->width = arranged->height = size;
      arranged->layoutBorderX = arranged->layoutBorderY = INT32_MIN;
      column->AddControl(arranged);
      // Positions add up through the tree: at INT32_MIN inside a parent at INT32_MIN the sum is
      // -4294967296, which only a wider type can hold.
      auto* grandchild = new RControl(free, "");
      grandchild->x = grandchild->y = position;
      grandchild->width = grandchild->height = size;
      // Placement runs from the outermost control inwards, and sizes are measured only afterwards.
      window->UpdatePlacement();
      free->UpdatePlacement();
      grandchild->UpdatePlacement();
      window->UpdateMinimalSizes();
      // The visible rectangle is in the control's own coordinates. A control 1 pixel wide may show
      // only column 0, and one of width 0 passes only with an empty rectangle.
      for (const RControl* c : {free, arranged, grandchild})
        EXPECT_TRUE(RIsEmptyRectangle(c->visibleRect) ||
                    (c->visibleRect.x1 >= 0 && c->visibleRect.y1 >= 0 && c->visibleRect.x2 < int64_t(c->width) &&
                     c->visibleRect.y2 < int64_t(c->height)));
    }
}

}  // namespace
