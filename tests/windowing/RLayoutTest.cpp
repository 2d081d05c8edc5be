// Layouts placing controls: every rectangle is checked against one worked out by hand.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutCorner.h"
#include "windowing/layout/RLayoutGrid.h"

namespace {

// Needs `area` pixels: its height for a width w is area / w, rounded up, and the reverse.
class RPlasticControl : public RControl
{
public:
  RPlasticControl(RControl* parent, int32_t neededArea) : RControl(parent, ""), area(neededArea) { plastic = true; }
  // Rounds up so that the area always fits: 1000 pixels at a width of 30 need (1000 + 29) / 30 =
  // 34 rows, as 33 rows hold only 990. The sum is taken in 64 bits because the size may be close
  // to INT32_MAX. A size of zero or less gives the whole area, as for one pixel, and avoids the
  // division.
  int32_t ComputePlasticSize(bool, int32_t size) override
  {
    return size <= 0 ? area : int32_t((int64_t(area) + size - 1) / size);
  }
  int32_t area;
};

// A ratio above 0 lets the item stretch with its cell on that axis; 0 keeps the given width or
// height. The defaults stretch both ways, so a test that wants a fixed item has to pass zeros.
RControl* Item(RControl* parent, int32_t w, int32_t h, int32_t ratioX = 100, int32_t ratioY = 100)
{
  auto* item = new RControl(parent, "");
  item->width = w;
  item->height = h;
  item->layoutRatioX = ratioX;
  item->layoutRatioY = ratioY;
  return item;
}

// Both end pixels belong to the rectangle, hence the - 1. A control of width 0 gives x2 = x1 - 1,
// which counts as empty.
RRectangle Rect(const RControl* c)
{
  return RRectangle{c->x, c->y, c->x + c->width - 1, c->y + c->height - 1};
}

void ExpectRect(const RControl* c, RRectangle expected, const char* what)
{
  const RRectangle r = Rect(c);
  EXPECT_EQ(r.x1, expected.x1) << what;
  EXPECT_EQ(r.y1, expected.y1) << what;
  EXPECT_EQ(r.x2, expected.x2) << what;
  EXPECT_EQ(r.y2, expected.y2) << what;
}

// Compares each edge by itself, so a failure tells which one moved, and two empty rectangles with
// different edges do not count as equal.
void ExpectRect(RRectangle r, RRectangle expected, const char* what)
{
  EXPECT_EQ(r.x1, expected.x1) << what;
  EXPECT_EQ(r.y1, expected.y1) << what;
  EXPECT_EQ(r.x2, expected.x2) << what;
  EXPECT_EQ(r.y2, expected.y2) << what;
}

// The owner has no parent and acts as the top-level control. Tests with a table replace it for
// each case, so pointers to the previous case's items and layouts must not be kept. Items and
// layouts made with new are never deleted by the tests themselves.
class RLayoutPlacing : public ::testing::Test
{
protected:
  std::unique_ptr<RControl> owner = std::make_unique<RControl>(nullptr, "owner");
};

// Stacks: one case per row of items and the rectangles they get.
struct StackCase
{
  // The expected rectangles are in the order of the items, and the area is 100 x 100 in each case.
  // An item's collapsed extent serves as both collapsed width and height, with 0 meaning that none
  // is given; its border applies to both axes.
  const char* name;
  bool vertical;
  int32_t spacing;
  struct ItemSpec
  {
    int32_t w, h, ratioX, ratioY;
    bool collapsed;
    int32_t collapsedExtent;
    int32_t border;
  };
  std::vector<ItemSpec> items;
  std::vector<RRectangle> expected;
};

// Fixed extents, borders and spacings are taken off first, and the ratios divide what is left. The
// stack uses up the whole area, so nothing is handed on.
TEST_F(RLayoutPlacing, ClientStacksShareTheFreeSpaceByRatio)
{
  // Ratios 1 and 2 in 100 give 33 and 67 pixels; three equal ratios give 33, 33 and 34, the last
  // item taking the odd pixel. With a fixed 20 and two spacings of 4, 72 are left, 36 for each
  // ratio item. A border of 2 shrinks the share 0-49 to 2-47. A fixed width of 20 with borders of
  // 3 occupies 26, so the next item starts at 26.
  const std::vector<StackCase> cases = {
      {"ratios 1 and 2 in 100", true, 0, {{10, 10, 100, 1, false, 0, 0}, {10, 10, 100, 2, false, 0, 0}},
       {{0, 0, 99, 32}, {0, 33, 99, 99}}},
      {"three of ratio 100", true, 0,
       {{10, 10, 100, 100, false, 0, 0}, {10, 10, 100, 100, false, 0, 0}, {10, 10, 100, 100, false, 0, 0}},
       {{0, 0, 99, 32}, {0, 33, 99, 65}, {0, 66, 99, 99}}},
      {"fixed item and spacing 4", true, 4, {{10, 20, 100, 0, false, 0, 0}, {10, 10, 100, 1, false, 0, 0}, {10, 10, 100, 1, false, 0, 0}},
       {{0, 0, 99, 19}, {0, 24, 99, 59}, {0, 64, 99, 99}}},
      {"collapsed with a ratio takes its collapsed height", true, 0,
       {{10, 50, 100, 100, true, 12, 0}, {10, 10, 100, 100, false, 0, 0}}, {{0, 0, 99, 49}, {0, 12, 99, 99}}},
      {"collapsed without collapsed height takes its height", true, 0,
       {{10, 30, 100, 100, true, 0, 0}, {10, 10, 100, 100, false, 0, 0}}, {{0, 0, 99, 29}, {0, 30, 99, 99}}},
      {"horizontal: collapsed with a ratio keeps its share", false, 0,
       {{10, 10, 1, 100, true, 5, 0}, {10, 10, 1, 100, false, 0, 0}}, {{0, 0, 49, 9}, {50, 0, 99, 99}}},
      {"horizontal: border 2 is taken inside the share", false, 0,
       {{10, 10, 100, 100, false, 0, 2}, {10, 10, 100, 100, false, 0, 0}}, {{2, 2, 47, 97}, {50, 0, 99, 99}}},
      {"horizontal: fixed item counts its borders", false, 0,
       {{20, 10, 0, 100, false, 0, 3}, {10, 10, 100, 100, false, 0, 0}}, {{3, 3, 22, 96}, {26, 0, 99, 99}}},
  };
  for (const StackCase& c : cases)
  {
    owner = std::make_unique<RControl>(nullptr, "owner");
    RLayoutClient* layout = c.vertical ? static_cast<RLayoutClient*>(new RLayoutVertical(owner.get()))
                                       : static_cast<RLayoutClient*>(new RLayoutHorizontal(owner.get()));
    layout->spacing = c.spacing;
    std::vector<RControl*> items;
    for (const auto& spec : c.items)
    {
      RControl* item = Item(owner.get(), spec.w, spec.h, spec.ratioX, spec.ratioY);
      // The collapsed state and the borders are set after the item is added, so the numbers of the
      // case are the ones that Arrange sees.
      layout->AddControl(item);
      item->collapsed = spec.collapsed;
      item->collapsedWidth = item->collapsedHeight = spec.collapsedExtent;
      item->layoutBorderX = item->layoutBorderY = spec.border;
      items.push_back(item);
    }
    const RRectangle rest = layout->Arrange(owner.get(), RRectangle{0, 0, 99, 99});
    EXPECT_TRUE(RIsEmptyRectangle(rest)) << c.name;
    for (size_t i = 0; i < items.size(); ++i)
    {
      RRectangle r = Rect(items[i]);
      // A collapsed item keeps its normal height: its cell shows in where the next one starts.
      ExpectRect(r, c.expected[i], c.name);
    }
  }
}

// A side layout is as thick as its largest item and hands on what lies beyond it and one spacing.
// On the left, 40 pixels cover 0-39 and the rest starts at 40 + 3 = 43; on the right, the column
// starts at 60 and the rest ends at 60 - 3 - 1 = 56.
TEST_F(RLayoutPlacing, SideLayoutsTakeAColumnOrRowAndHandOnTheRest)
{
  struct SideCase
  {
    const char* name;
    int32_t direction;
    RRectangle column;
    RRectangle rest;
  };
  const SideCase cases[] = {
      {"left", RLayoutSide::Left, {0, 0, 39, 99}, {43, 0, 99, 99}},
      {"right", RLayoutSide::Right, {60, 0, 99, 99}, {0, 0, 56, 99}},
      {"top", RLayoutSide::Top, {0, 0, 99, 29}, {0, 33, 99, 99}},
      {"bottom", RLayoutSide::Bottom, {0, 70, 99, 99}, {0, 0, 99, 66}},
  };
  for (const SideCase& c : cases)
  {
    owner = std::make_unique<RControl>(nullptr, "owner");
    auto* layout = new RLayoutSide(owner.get(), c.direction);
    layout->spacing = 3;
    // Widths 40 and 25, heights 30 and 20: the larger one sets the column or row.
    RControl* a = Item(owner.get(), 40, 30);
    RControl* b = Item(owner.get(), 25, 20);
    layout->AddControl(a);
    layout->AddControl(b);
    const RRectangle rest = layout->Arrange(owner.get(), RRectangle{0, 0, 99, 99});
    ExpectRect(rest, c.rest, c.name);
    // The two items share the length of the column, so only their union can be compared with it.
    // The gap between them is not checked here.
    const RRectangle both = RUnionRectangles(Rect(a), Rect(b));
    ExpectRect(both, c.column, c.name);
  }
}

// With no visible item the layout takes neither a column nor a spacing. The area starts at (5, 6)
// so that a layout that fell back to an origin of zero would be noticed.
TEST_F(RLayoutPlacing, LeftLayoutWithHiddenItemsLeavesTheRectangle)
{
  auto* layout = new RLayoutLeft(owner.get());
  RControl* a = Item(owner.get(), 40, 30);
  layout->AddControl(a);
  a->visible = false;
  ExpectRect(layout->Arrange(owner.get(), RRectangle{5, 6, 99, 99}), RRectangle{5, 6, 99, 99}, "hidden");
}

// The constructor accepts any number; a direction that is none of the four is refused only when
// the layout is arranged or measured.
TEST_F(RLayoutPlacing, SideLayoutWithABadDirectionIsRefused)
{
  auto* layout = new RLayoutSide(owner.get(), 7);
  RLayoutSizes sizes;
  EXPECT_THROW(layout->Arrange(owner.get(), RRectangle{0, 0, 9, 9}), RException);
  EXPECT_THROW(layout->GetCurrentSize(owner.get(), sizes), RException);
}

TEST_F(RLayoutPlacing, OccupyBorderReservesAMargin)
{
  // These layouts have no owner, so they can live on the stack and be arranged for a control they
  // are not attached to. The borders come off the inclusive edges: 0 + 5, 0 + 6, 99 - 7 and 99 -
  // 8.
  RLayoutOccupyBorder layout(nullptr, 5, 6, 7, 8);
  ExpectRect(layout.Arrange(owner.get(), RRectangle{0, 0, 99, 99}), RRectangle{5, 6, 92, 91}, "5 6 7 8");
  // Borders of 60 on both sides would leave 60-39 of the 100 columns. The right edge is held at
  // the left one instead, so the rest never turns around.
  RLayoutOccupyBorder wide(nullptr, 60, 0, 60, 0);
  const RRectangle r = wide.Arrange(owner.get(), RRectangle{0, 0, 99, 99});
  EXPECT_EQ(r.x1, 60);
  EXPECT_EQ(r.x2, r.x1);
  // The description has no y2, and the bottom border then takes the value of y1: it becomes 4 and
  // does not keep its earlier 8.
  RXmlItem element;
  element.SetAttribute("x1", "3");
  element.SetAttribute("y1", "4");
  element.SetAttribute("x2", "5");
  layout.LoadAttributes(element);
  EXPECT_EQ(layout.left, 3);
  EXPECT_EQ(layout.top, 4);
  EXPECT_EQ(layout.right, 5);
  EXPECT_EQ(layout.bottom, 4);
  RControl* item = Item(owner.get(), 1, 1);
  // Caught by hand because the code of the exception is checked too, not just its type.
  try
  {
    layout.AddControl(item);
    FAIL() << "an occupy-border layout took a control";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetCode(), 1);
  }
  RLayoutSizes sizes;
  // The borders consume 3 + 5 = 8 columns and 4 + 4 = 8 rows. Width that is consumed also counts
  // towards what was already needed, so 50 drops to 42.
  sizes.neededWidth = 50;
  layout.GetCurrentSize(owner.get(), sizes);
  EXPECT_EQ(sizes.consumedWidth, 8);
  EXPECT_EQ(sizes.consumedHeight, 8);
  EXPECT_EQ(sizes.neededWidth, 42);
  EXPECT_EQ(sizes.neededHeight, 8);
}

// The vertical layout uses up the whole area, so the client control, which is placed last, is
// squeezed from 10 to 0 wide and does not keep its old size.
TEST_F(RLayoutPlacing, ClientLayoutLeavesNothingForTheClientControl)
{
  owner->width = 100;
  owner->height = 80;
  auto* layout = new RLayoutVertical(owner.get());
  layout->AddControl(Item(owner.get(), 10, 10));
  RControl* client = Item(owner.get(), 10, 10);
  owner->SetClientControl(client);
  owner->ArrangeLayouts();
  EXPECT_TRUE(RIsEmptyRectangle(owner->clientRect));
  EXPECT_EQ(client->width, 0);
}

TEST_F(RLayoutPlacing, ALayoutAfterTheClientLayoutGivesNoNegativeSize)
{
  owner->width = 100;
  owner->height = 80;
  auto* client = new RLayoutVertical(owner.get());
  client->AddControl(Item(owner.get(), 10, 10));
  // Layouts work in the order they were made, each on what the one before left. This one therefore
  // receives an empty rectangle and has to cope with it.
  auto* left = new RLayoutLeft(owner.get());
  left->AddControl(Item(owner.get(), 10, 10));
  RControl* rest = Item(owner.get(), 10, 10);
  rest->layoutRatioX = 1;
  rest->layoutRatioY = 1;
  rest->layoutBorderX = 3;
  owner->SetClientControl(rest);
  owner->ArrangeLayouts();
  EXPECT_GE(rest->width, 0);
  EXPECT_GE(rest->height, 0);
  // Straight into an emptied cell.
  rest->PlaceInCell(RRectangle{10, 0, -1, -1});
  // The cell is -1 - 10 + 1 = -10 pixels wide, and the two borders of 3 would take it to -16. Both
  // sizes must stop at 0.
  EXPECT_EQ(rest->width, 0);
  EXPECT_EQ(rest->height, 0);
}

// The order of creation shows in the result: the left layout takes columns 0-19 over the full
// height, and the top layout then takes rows 0-14 of what remains. The client control gets the
// rectangle from (20, 15) on, less its border of 1 at the left and right.
TEST_F(RLayoutPlacing, ClientControlTakesWhatTheLayoutsLeave)
{
  owner->width = 100;
  owner->height = 80;
  auto* left = new RLayoutLeft(owner.get());
  left->AddControl(Item(owner.get(), 20, 10));
  auto* top = new RLayoutTop(owner.get());
  top->AddControl(Item(owner.get(), 10, 15));
  RControl* client = Item(owner.get(), 10, 10);
  client->layoutBorderX = 1;
  owner->SetClientControl(client);
  owner->ArrangeLayouts();
  ExpectRect(owner->clientRect, RRectangle{20, 15, 99, 79}, "client rectangle");
  ExpectRect(client, RRectangle{21, 15, 98, 79}, "client control");
  EXPECT_EQ(client->windowX, 21);
  EXPECT_EQ(owner->GetStretchAxes(), 3);
}

TEST_F(RLayoutPlacing, SwitchPlacesOnlyTheFirstVisibleItem)
{
  auto* layout = new RLayoutSwitch(owner.get());
  // Both ratios are 0, so the item keeps its 30 x 20 and does not grow to the area, unlike the
  // second item.
  RControl* a = Item(owner.get(), 30, 20, 0, 0);
  RControl* b = Item(owner.get(), 40, 10);
  layout->AddControl(a);
  layout->AddControl(b);
  const RRectangle rest = layout->Arrange(owner.get(), RRectangle{0, 0, 99, 99});
  // The cell shrinks to a fixed item.
  ExpectRect(a, RRectangle{0, 0, 29, 19}, "first");
  EXPECT_EQ(rest.x1, 29);
  EXPECT_EQ(rest.y1, 19);
  // The second item is visible as well, but it was not placed: its width is still the one it was
  // made with.
  EXPECT_EQ(b->width, 40);
  // Showing one item hides the other, so the next Arrange finds the second one first. It stretches
  // both ways and leaves no rest.
  layout->Show(b, false);
  EXPECT_FALSE(a->visible);
  EXPECT_TRUE(b->visible);
  EXPECT_TRUE(RIsEmptyRectangle(layout->Arrange(owner.get(), RRectangle{0, 0, 99, 99})));
  ExpectRect(b, RRectangle{0, 0, 99, 99}, "second");
}

// A fixed item keeps its width and is moved within the cell; one with a ratio fills the cell
// between its borders. The height is fixed throughout, so y is (50 - 10) / 2 = 20 in each case.
TEST_F(RLayoutPlacing, PlaceInCellAlignsByPlacement)
{
  struct CellCase
  {
    const char* name;
    int32_t width, ratio, border;
    uint8_t placement;
    int32_t low, high;
    int32_t expectedX, expectedWidth;
  };
  // The cell 10-109 less borders of 2 leaves 12-107, 96 pixels. Centred, a width of 30 starts at
  // 12 + (96 - 30) / 2 = 45; at the left it starts at 12. With a ratio the item takes all 96. In
  // the last case (100 - 31) / 2 is 34.5 and gives 34.
  const CellCase cases[] = {
      {"right,center", 30, 0, 2, 2, 10, 109, 77, 30},  {"center,center", 30, 0, 2, 0, 10, 109, 45, 30},
      {"left,center", 30, 0, 2, 1, 10, 109, 12, 30},   {"ratio 100", 30, 100, 2, 1, 10, 109, 12, 96},
      {"odd in even rounds down", 31, 0, 0, 0, 0, 99, 34, 31},
  };
  for (const CellCase& c : cases)
  {
    RControl* item = Item(owner.get(), c.width, 10, c.ratio, 0);
    item->layoutBorderX = c.border;
    item->layoutPlacement = c.placement;
    item->PlaceInCell(RRectangle{c.low, 0, c.high, 49});
    EXPECT_EQ(item->x, c.expectedX) << c.name;
    EXPECT_EQ(item->width, c.expectedWidth) << c.name;
    EXPECT_EQ(item->y, 20) << c.name;
  }
}

// Grids.

TEST_F(RLayoutPlacing, GridFillsRowsAtItsCursor)
{
  // Made with two columns and no rows. Adding fills a row from left to right and makes a new row
  // when one is needed.
  auto* grid = new RLayoutGrid(owner.get(), 2, 0);
  std::vector<RControl*> items;
  for (int i = 0; i < 4; ++i)
  {
    items.push_back(Item(owner.get(), 10, 10));
    grid->AddControl(items.back());
  }
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(grid->GetCell(1, 0), items[1]);
  EXPECT_EQ(grid->GetCell(0, 1), items[2]);
  // The cursor already points to the third row, although the grid has only two; that row is made
  // by the next AddControl.
  EXPECT_EQ(grid->GetCursorRow(), 2);
  EXPECT_EQ(grid->GetCursorColumn(), 0);
  grid->AddControl(Item(owner.get(), 10, 10));
  EXPECT_EQ(grid->GetRowCount(), 3);
  // Removing the only item of a row removes the row.
  grid->Detach(grid->GetCell(0, 2));
  EXPECT_EQ(grid->GetRowCount(), 2);
  // A control that is in no cell cannot be detached. The call throws and does not pass over it
  // silently.
  EXPECT_THROW(grid->Detach(Item(owner.get(), 1, 1)), RException);
}

TEST_F(RLayoutPlacing, AGridAskedForEndlessRowsMakesABoundedNumber)
{
  // The second text does not even fit in 32 bits, so the limit must hold for a number that cannot
  // be read as it stands.
  for (const char* rows : {"2147483647", "99999999999", "5000"})
  {
    auto* grid = new RLayoutGrid(owner.get(), 2, 0);
    RXmlItem element;
    element.SetAttribute(RString("rows"), RString(rows));
    grid->LoadAttributes(element);
    EXPECT_EQ(grid->GetRowCount(), RLayoutGrid::MaxPresetRows) << rows;
    owner->ClearLayouts();
  }
  // The row count given to the constructor goes through the same limit as the attribute.
  auto* made = new RLayoutGrid(owner.get(), 2, 2147483647);
  EXPECT_EQ(made->GetRowCount(), RLayoutGrid::MaxPresetRows);
}

// The item is added first and gets its span afterwards, so loading the span has to move the cursor
// as well: from column 1 to column 2, where the next item then lands.
TEST_F(RLayoutPlacing, GridSpanSkipsTheCoveredCells)
{
  auto* grid = new RLayoutGrid(owner.get(), 3, 0);
  RControl* wide = Item(owner.get(), 10, 10);
  grid->AddControl(wide);
  RXmlItem element;
  element.SetAttribute("hspan", "2");
  grid->LoadItemAttributes(wide, element);
  RControl* next = Item(owner.get(), 10, 10);
  grid->AddControl(next);
  EXPECT_EQ(grid->GetCell(2, 0), next);
  EXPECT_EQ(RLayoutGrid::GetHorizontalSpan(wide), 2);
  // A span far past the grid moves the cursor a bounded number of cells.
  RControl* huge = Item(owner.get(), 10, 10);
  // The first row is full, so this item starts the second one. Stepping the cursor over all 999999
  // columns of its span would make some 333333 rows of three.
  grid->AddControl(huge);
  element.SetAttribute("hspan", "999999");
  grid->LoadItemAttributes(huge, element);
  EXPECT_LE(grid->GetRowCount(), 3);
}

// Cells are listed with their column and row, and the expected rectangles follow the same order. A
// plastic area of 0 means an ordinary control.
struct GridCase
{
  const char* name;
  int32_t columns;
  int32_t spanCount;
  int32_t width;
  struct Cell
  {
    int32_t column, row, w, h, ratioX, hspan, plasticArea;
  };
  std::vector<Cell> cells;
  std::vector<RRectangle> expected;
};

// Column widths come from the widest fixed item, then from spans and ratios. Each item is centred
// in its column unless it has a ratio, which is why the expected rectangles of fixed items start
// inside the columns.
TEST_F(RLayoutPlacing, GridColumnsFromRatiosSpansAndGroups)
{
  // An area of 3000 at a height of 20 needs 150 columns, more than the 100 its ratio would give,
  // so the other column gets only the remaining 150. A span of 100 over two columns of 30 lacks 40
  // and widens each to 50. Over three columns of 10 it lacks 70, giving 34, 33 and 33. In groups
  // of 2, columns 0 and 2 share a width, as do 1 and 3: 80 and 10, and the ratio adds nothing to
  // that.
  const std::vector<GridCase> cases = {
      {"ratios 1 and 2 in 300", 2, 0, 300, {{0, 0, 10, 20, 1, 1, 0}, {1, 0, 10, 20, 2, 1, 0}},
       {{0, 0, 99, 19}, {100, 0, 299, 19}}},
      {"plastic item keeps 150", 2, 0, 300, {{0, 0, 10, 20, 1, 1, 3000}, {1, 0, 10, 20, 2, 1, 0}, {0, 1, 10, 20, 0, 1, 0}},
       {{0, 0, 149, 19}, {150, 0, 299, 19}, {70, 20, 79, 39}}},
      {"span of 100 over two fixed 30s", 2, 0, 300,
       {{0, 0, 30, 10, 0, 1, 0}, {1, 0, 30, 10, 0, 1, 0}, {0, 1, 100, 10, 0, 2, 0}},
       {{10, 0, 39, 9}, {60, 0, 89, 9}, {0, 10, 99, 19}}},
      {"span of 100 over three fixed 10s", 3, 0, 300,
       {{0, 0, 10, 10, 0, 1, 0}, {1, 0, 10, 10, 0, 1, 0}, {2, 0, 10, 10, 0, 1, 0}, {0, 1, 100, 10, 0, 3, 0}},
       {{12, 0, 21, 9}, {45, 0, 54, 9}, {78, 0, 87, 9}, {0, 10, 99, 19}}},
      {"column groups of 2", 4, 2, 400,
       {{0, 0, 10, 10, 100, 1, 0}, {1, 0, 10, 10, 0, 1, 0}, {2, 0, 80, 10, 0, 1, 0}, {3, 0, 10, 10, 0, 1, 0}},
       {{0, 0, 79, 9}, {80, 0, 89, 9}, {90, 0, 169, 9}, {170, 0, 179, 9}}},
  };
  for (const GridCase& c : cases)
  {
    owner = std::make_unique<RControl>(nullptr, "owner");
    auto* grid = new RLayoutGrid(owner.get(), c.columns, 0);
    grid->columnSpanCount = c.spanCount;
    std::vector<RControl*> items;
    for (const auto& cell : c.cells)
    {
      RControl* item = cell.plasticArea ? new RPlasticControl(owner.get(), cell.plasticArea) : new RControl(owner.get(), "");
      item->width = cell.w;
      item->height = cell.h;
      item->layoutRatioX = cell.ratioX;
      item->layoutRatioY = 0;
      item->layoutPlacement = 0;
      // SetCell needs an existing row and does not use the cursor, so the missing rows are made
      // first.
      while (grid->GetRowCount() <= cell.row)
        grid->AddRow();
      grid->SetCell(cell.column, cell.row, item);
      RLayoutGrid::SetSpans(item, cell.hspan, 1);
      items.push_back(item);
    }
    grid->Arrange(owner.get(), RRectangle{0, 0, c.width - 1, 199});
    for (size_t i = 0; i < items.size(); ++i)
      ExpectRect(items[i], c.expected[i], c.name);
  }
}

// A hidden item's row takes neither height nor spacing: 20 and 2 put the third row at 22, not at
// 54. Without vertical fill its ratio is ignored and it keeps its 25 rows, 22-46, so the rest
// starts at 47 + 2 = 49.
TEST_F(RLayoutPlacing, GridHandsOnTheAreaBelowItsRowsUnlessItFills)
{
  auto* grid = new RLayoutGrid(owner.get(), 1, 0);
  grid->spacing = 2;
  RControl* a = Item(owner.get(), 10, 20, 100, 0);
  RControl* hidden = Item(owner.get(), 10, 30, 100, 0);
  RControl* b = Item(owner.get(), 10, 25, 100, 100);
  grid->AddControl(a);
  grid->AddControl(hidden);
  grid->AddControl(b);
  hidden->visible = false;
  ExpectRect(grid->Arrange(owner.get(), RRectangle{0, 0, 99, 199}), RRectangle{0, 49, 99, 199}, "below the rows");
  ExpectRect(a, RRectangle{0, 0, 99, 19}, "first row");
  ExpectRect(b, RRectangle{0, 22, 99, 46}, "third row after the hidden one");
  grid->verticalFill = 1;
  grid->Arrange(owner.get(), RRectangle{0, 0, 99, 199});
  // 200 less the fixed row of 20 and one spacing: the ratio row takes 178.
  ExpectRect(b, RRectangle{0, 22, 99, 199}, "filling row");
}

TEST_F(RLayoutPlacing, GridSizeActsLikeATopLayout)
{
  auto* grid = new RLayoutGrid(owner.get(), 2, 0);
  grid->spacing = 4;
  grid->AddControl(Item(owner.get(), 30, 10, 0, 0));
  grid->AddControl(Item(owner.get(), 50, 12, 0, 0));
  // Opens a second row in the first column. Being narrower than 30, it changes the height of the
  // grid but not its width.
  grid->AddControl(Item(owner.get(), 20, 8, 0, 0));
  RLayoutSizes sizes;
  grid->GetCurrentSize(owner.get(), sizes);
  // Width 30 + 4 + 50; height 12 + 4 + 8, plus the spacing after it.
  EXPECT_EQ(sizes.neededWidth, 84);
  EXPECT_EQ(sizes.consumedHeight, 28);
  // The height counts as consumed and not as needed, because the grid cuts its rows off the top of
  // the area and leaves the rest to others.
  EXPECT_EQ(sizes.neededHeight, 0);
  EXPECT_EQ(sizes.spareTop, 4);
}

// The parts are layouts themselves and can be filled directly. The three empty ones take neither
// room nor spacing, so the middle still starts at (0, 0) and only loses the bar's 12 columns and
// one spacing on the right.
TEST_F(RLayoutPlacing, CornerLayoutFramesTheMiddle)
{
  owner->width = 100;
  owner->height = 80;
  auto* corner = new RLayoutCorner(owner.get());
  corner->spacing = 3;
  RControl* bar = Item(owner.get(), 12, 10, 0, 100);
  corner->rightPart.AddControl(bar);
  const RRectangle middle = corner->Arrange(owner.get(), RRectangle{0, 0, 99, 79});
  ExpectRect(middle, RRectangle{0, 0, 99 - 12 - 3, 79}, "middle");
  ExpectRect(bar, RRectangle{88, 0, 99, 79}, "right part");

  RControl* item = Item(owner.get(), 5, 5);
  RXmlItem element;
  // The name of the target is matched without regard to upper and lower case. An unknown name and
  // a missing attribute are both refused below, so an item never ends up in a default place.
  element.SetAttribute("target", "CoRnEr1");
  corner->LoadItemAttributes(item, element);
  EXPECT_EQ(corner->corners[1], item);
  element.SetAttribute("target", "middle");
  EXPECT_THROW(corner->LoadItemAttributes(Item(owner.get(), 5, 5), element), RException);
  RXmlItem none;
  EXPECT_THROW(corner->LoadItemAttributes(Item(owner.get(), 5, 5), none), RException);
}

// Sizes.

TEST_F(RLayoutPlacing, MinimalSizeFromLayoutsAndFreeChildren)
{
  auto* left = new RLayoutLeft(owner.get());
  left->AddControl(Item(owner.get(), 30, 40, 0, 0));
  auto* top = new RLayoutTop(owner.get());
  top->AddControl(Item(owner.get(), 50, 15, 0, 0));
  owner->UpdateMinimalSizes();
  // 30 beside the top row of 50; 40 high beside the row's 15.
  EXPECT_EQ(owner->minWidth, 80);
  EXPECT_EQ(owner->minHeight, 40);
  // A top-level control that does not stretch takes its minimal size exactly.
  EXPECT_EQ(owner->width, 80);
  EXPECT_EQ(owner->height, 40);
}

TEST_F(RLayoutPlacing, MinimalSizesThatDoNotFitAreStillHonoured)
{
  owner->width = 50;
  owner->height = 50;
  auto* layout = new RLayoutVertical(owner.get());
  RControl* a = Item(owner.get(), 40, 40, 100, 0);
  RControl* b = Item(owner.get(), 40, 10, 100, 100);
  b->minHeight = 30;
  // Keeps the minimum of 30 set by hand from being replaced when UpdateMinimalSizes measures the
  // control.
  b->autoMinimalSize = false;
  layout->AddControl(a);
  layout->AddControl(b);
  // Arranged before measuring, while the owner is still 50 high. UpdateMinimalSizes then finds
  // that 40 + 30 = 70 are needed and makes the owner grow.
  owner->ArrangeLayouts();
  // The fixed item keeps 40; the ratio item gets the 10 left, below its minimum.
  ExpectRect(a, RRectangle{0, 0, 49, 39}, "fixed");
  ExpectRect(b, RRectangle{0, 40, 49, 49}, "squeezed");
  owner->UpdateMinimalSizes();
  EXPECT_EQ(owner->minHeight, 70);
  EXPECT_GE(owner->height, 70);
}

TEST_F(RLayoutPlacing, PlasticClientControlTakesTheCandidateThatGrowsLess)
{
  // With a minimum of 10 x 10 both candidates, 100 x 10 and 10 x 100, grow by 90, and B wins the
  // tie. At 20 x 10, A grows by 80 to 100 x 10 and B by 40 to 20 x 50. At 5 x 40, A grows by 20 to
  // 25 x 40 and B by 160 to 5 x 200.
  struct Case
  {
    const char* name;
    int32_t minWidth, minHeight;
    int32_t expectedWidth, expectedHeight;
  };
  // The client control needs 1000 pixels: A fixes its height first, B its width.
  const Case cases[] = {
      {"a tie takes B", 10, 10, 10, 100},
      {"B grows less", 20, 10, 20, 50},
      {"A grows less", 5, 40, 25, 40},
  };
  for (const Case& c : cases)
  {
    owner = std::make_unique<RControl>(nullptr, "owner");
    auto* client = new RPlasticControl(owner.get(), 1000);
    client->minWidth = c.minWidth;
    client->minHeight = c.minHeight;
    owner->SetClientControl(client);
    owner->ComputeMinimalSize();
    EXPECT_EQ(owner->minWidth, c.expectedWidth) << c.name;
    EXPECT_EQ(owner->minHeight, c.expectedHeight) << c.name;
  }
}

TEST_F(RLayoutPlacing, PreferredSizeIsNeverSmallerThanAsked)
{
  RPlasticControl text(nullptr, 40000);
  int32_t w = 300, h = 10;
  // Both arguments are input and result. The request of 300 x 10 holds only 3000 of the 40000
  // pixels, so at least one of them has to grow.
  text.ComputePreferredSize(w, h);
  EXPECT_GE(w, 300);
  EXPECT_GE(h, 10);
  EXPECT_TRUE(text.plastic);  // restored after the rounds
  // The answer holds the area at its width.
  EXPECT_GE(int64_t(w) * h, 40000);
}

// Resize raises a width of 20 to the minimum of 50, whereas SetSize stores what it is given. Code
// that calls SetSize has to respect the minimum itself.
TEST_F(RLayoutPlacing, ResizeHonoursTheMinimumAndSetSizeDoesNot)
{
  RControl* item = Item(owner.get(), 60, 10);
  item->minWidth = 50;
  item->Resize(20, 10);
  EXPECT_EQ(item->width, 50);
  item->SetSize(20, 10);
  EXPECT_EQ(item->width, 20);
}

// The three controls form a closed ring, so a change can start at any of them; here it starts once
// at b and once at a. Following the ring has to stop on coming back to the start, or it would
// never end.
TEST_F(RLayoutPlacing, CollapsingAGroupCollapsesTheRing)
{
  RControl* a = Item(owner.get(), 10, 10);
  RControl* b = Item(owner.get(), 10, 10);
  RControl* c = Item(owner.get(), 10, 10);
  a->collapseGroupNext = b;
  b->collapseGroupNext = c;
  c->collapseGroupNext = a;
  b->SetCollapsed(true);
  EXPECT_TRUE(a->collapsed && b->collapsed && c->collapsed);
  a->SetCollapsed(false);
  EXPECT_FALSE(a->collapsed || b->collapsed || c->collapsed);
}

// Extreme numbers from XML neither overflow nor divide by zero.
TEST_F(RLayoutPlacing, RandomExtremeNumbersStayBounded)
{
  // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
  std::mt19937 random(29);
  const int32_t extremes[] = {0, 1, -1, 100, INT32_MAX, INT32_MIN, 32767, -32768};
  // About half of the numbers are extremes, the others lie between -50 and 349, so that odd values
  // also meet ordinary ones within one layout.
  const auto pick = [&] { return random() % 2 ? extremes[random() % 8] : int32_t(random() % 400) - 50; };
  for (int round = 0; round < 1000; ++round)
  {
    owner = std::make_unique<RControl>(nullptr, "owner");
    owner->width = int32_t(random() % 300);
    owner->height = int32_t(random() % 300);
    // The five kinds take turns, 200 rounds each. A new kind needs a change of this divisor as
    // well as a branch below.
    const int kind = round % 5;
    RLayout* layout = kind == 0   ? static_cast<RLayout*>(new RLayoutVertical(owner.get()))
                      : kind == 1 ? static_cast<RLayout*>(new RLayoutLeft(owner.get()))
                      : kind == 2 ? static_cast<RLayout*>(new RLayoutGrid(owner.get(), 1 + int32_t(random() % 5), 0))
                      : kind == 3 ? static_cast<RLayout*>(new RLayoutSwitch(owner.get()))
                                  : static_cast<RLayout*>(new RLayoutHorizontal(owner.get()));
    layout->spacing = pick();
    if (auto* grid = dynamic_cast<RLayoutGrid*>(layout))
    {
      grid->verticalFill = int32_t(random() % 2);
      grid->columnSpanCount = int32_t(random() % 4);
    }
    for (int i = 0; i < 6; ++i)
    {
      RControl* item = random() % 5 == 0 ? new RPlasticControl(owner.get(), 1 + int32_t(random() % 100000))
                                          : new RControl(owner.get(), "");
      item->width = pick();
      item->height = pick();
      // Ratios may be negative or cancel out: 1 and -1 sum to 0, which must not become a divisor,
      // and two of INT32_MAX exceed 32 bits.
      item->layoutRatioX = pick();
      item->layoutRatioY = pick();
      item->layoutBorderX = pick();
      item->layoutBorderY = pick();
      item->minWidth = pick();
      item->minHeight = pick();
      item->collapsed = random() % 4 == 0;
      layout->AddControl(item);
      // Set after adding, as the spacing or span kept with an item can come from a description and
      // be just as extreme.
      item->layoutValue = pick();
    }
    // Nothing is compared in this test: a round passes when arranging and both ways of measuring
    // return without a fault or an exception.
    owner->ArrangeLayouts();
    owner->UpdateMinimalSizes();
    RLayoutSizes sizes;
    layout->GetCurrentSize(owner.get(), sizes);
  }
}

}  // namespace
