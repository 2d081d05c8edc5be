// The splitter driven through the window server: dragging column and row bars and their
// crossings within the minimums, cursors, bar pixels; fitting of sizes; XML, state and help.

#include <string>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/panel/RSplitter.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "windowing/control/RPanel.h"

namespace {

using Driver = RWin32TestDriver;

// Fixes the bar size and the two bar colours, so the tests can work with exact coordinates and
// pixels.
class RSplitterTestStyle : public RControlTestStyle
{
public:
  static constexpr int32_t Bar = 5;
  static inline const RColor BarColor{90, 90, 90};
  static inline const RColor PressedColor{250, 160, 0};
  int32_t GetStdValue(int32_t value) override
  {
    // Both directions get the same bar, which the fixture's numbers depend on: 98 + 5 + 98 = 201
    // across and 78 + 5 + 78 = 161 down.
    if (value == StdValueVsplittersize || value == StdValueHsplittersize)
      return Bar;
    return RControlTestStyle::GetStdValue(value);
  }
  void DrawSplitterBar(RControl*, RDrawer& drawer, RRectangle r, int32_t, uint8_t pressed) override
  {
    // Copying instead of blending leaves the exact colour in the window, so the tests can compare
    // pixels for equality.
    drawer.FillRectangle(r, pressed ? PressedColor : BarColor, ColorOpCopy);
  }
};

// A 2 x 2 splitter of 201 x 161 at window (10, 30): columns of 98, rows of 78, bars at 98..102
// and 78..82.
class RSplitterWindow : public RControlsTest
{
protected:
  RTestStyle* CreateStyle() override { return new RSplitterTestStyle; }
  void SetUp() override
  {
    RControlsTest::SetUp();
    splitter = Place(new RSplitter(window.get(), "split", false), 10, 10, 201, 161);
    // The grid has to exist before the cells are filled, because SetControl throws for a cell
    // outside it.
    splitter->SetGrid({2, 2});
    for (int32_t i = 0; i < 4; ++i)
    {
      auto* cell = new RPanel(splitter, "cell", true);
      // With no minimum of their own, and none measured from content, the cells let a drag squeeze
      // a column down to the splitter's own limit of 1 pixel.
      cell->minWidth = cell->minHeight = 0;
      cell->autoMinimalSize = false;
      cells.push_back(cell);
      // Cells fill row by row: index 1 is the top right one, 2 the bottom left one and 3 the
      // bottom right one.
      splitter->SetControl({i % 2, i / 2}, cell);
    }
    Show();
  }
  // Lists the columns first, then the rows, and cuts fractions off, so a fresh splitter gives 98,
  // 98, 78, 78.
  std::vector<int32_t> Sizes()
  {
    std::vector<int32_t> sizes;
    for (int32_t c = 0; c < splitter->GetColumnCount(); ++c)
      sizes.push_back(int32_t(splitter->GetColumn(c).size));
    for (int32_t r = 0; r < splitter->GetRowCount(); ++r)
      sizes.push_back(int32_t(splitter->GetRow(r).size));
    return sizes;
  }

  RSplitter* splitter = nullptr;
  std::vector<RControl*> cells;
};

TEST(RSplitterFit, SizesFitTheLengthAndMinimumsComeFromTheSurplus)
{
  struct Case
  {
    const char* name;
    std::vector<double> sizes;
    std::vector<int32_t> minimums;
    int32_t available;
    std::vector<double> fitted;
  };
  // In the second case the third column lacks 5. The first can give 10 - 8 = 2 and the second
  // gives the other 3, which makes 8, 17, 15. In the third case the second column lacks 11 but the
  // first can spare only 5, so nothing moves.
  const Case cases[] = {
      {"two equal columns share the length", {100, 100}, {1, 1}, 196, {98, 98}},
      {"a column below its minimum takes from the others in order", {10, 20, 10}, {8, 8, 15}, 40, {8, 17, 15}},
      {"a surplus too small leaves the sizes", {30, 10}, {25, 21}, 40, {30, 10}},
      {"no length gives every entry one pixel", {50, 50}, {1, 1}, -20, {1, 1}},
      {"a fitted length stays", {60, 40}, {1, 1}, 100, {60, 40}},
  };
  for (const Case& c : cases)
  {
    std::vector<RSplitter::Entry> entries;
    for (size_t i = 0; i < c.sizes.size(); ++i)
      entries.push_back({c.sizes[i], c.minimums[i]});
    // The entries are changed in place, and no window or splitter object is needed.
    RSplitter::FitSizes(entries, c.available);
    for (size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_DOUBLE_EQ(entries[i].size, c.fitted[i]) << c.name << " " << i;
  }
}

TEST_F(RSplitterWindow, DraggingBarsAndCrossingsMovesBoundariesWithinMinimums)
{
  struct Drag
  {
    const char* name;
    int32_t x, y;    // the press, in the splitter
    int32_t toX, toY;
    std::vector<int32_t> sizes;  // columns then rows, after the release
    bool outside;  // released outside the window, then moved without the button
  };
  // A drag moves size between the two neighbours and keeps their sum, 196 for columns and 156 for
  // rows. Moving 30 to the right gives 98 + 30 = 128 and 98 - 30 = 68. Pressing at 102 instead of
  // 100 gives the same result, because the movement counts and not the pointer's place in the bar.
  // The limit of 1 pixel leaves 195 for the other column.
  const Drag drags[] = {
      {"a column bar", 100, 40, 130, 40, {128, 68, 78, 78}, false},
      {"a row bar", 40, 80, 40, 50, {98, 98, 48, 108}, false},
      {"a crossing moves both", 100, 80, 60, 120, {58, 138, 118, 38}, false},
      {"past the neighbour stops at its minimum", 100, 40, 300, 40, {195, 1, 78, 78}, false},
      {"before the start stops at the own minimum", 100, 40, -5, 40, {1, 195, 78, 78}, false},
      {"the grab offset is kept", 102, 40, 132, 40, {128, 68, 78, 78}, false},
      {"a press off the bars drags nothing", 50, 40, 150, 40, {98, 98, 78, 78}, false},
      // The drag follows the pointer out of the window to the release there, left of the bar.
      {"a release outside ends the drag", 100, 40, 130, 40, {1, 195, 78, 78}, true},
  };
  for (const Drag& d : drags)
  {
    // The previous drag left its own sizes behind, so each case starts again from equal ones.
    for (int32_t i = 0; i < 2; ++i)
    {
      splitter->SetColumnSize(i, 98);
      splitter->SetRowSize(i, 78);
    }
    splitter->Redraw();
    Pump();
    Driver::PressButton(Driver::Left, ScreenX(splitter, d.x), ScreenY(splitter, d.y));
    // The press is handled before the pointer moves, so that the drag starts from the pressed
    // point.
    Pump();
    Driver::MoveMouse(ScreenX(splitter, d.toX), ScreenY(splitter, d.toY));
    Pump();
    if (d.outside)
    {
      // This point is further left of the press than the column's 98 pixels, so the left column
      // ends at its minimum of 1 and not at the 128 reached before.
      Driver::ReleaseButton(Driver::Left, 5, 5);
      Pump();
      // If the release had been missed, this move back over the splitter would widen the left
      // column again.
      Driver::MoveMouse(ScreenX(splitter, d.toX + 40), ScreenY(splitter, d.toY));
    }
    else
      Driver::ReleaseButton(Driver::Left, ScreenX(splitter, d.toX), ScreenY(splitter, d.toY));
    Pump();
    // One more move after the release must change nothing. A drag still going on would add to the
    // sizes.
    Driver::MoveMouse(ScreenX(splitter, d.toX + 20), ScreenY(splitter, d.toY + 3));
    Pump();
    EXPECT_EQ(Sizes(), d.sizes) << d.name;
    // The cells follow the sizes.
    EXPECT_EQ(cells[1]->x, d.sizes[0] + 5) << d.name;
    EXPECT_EQ(cells[0]->width, d.sizes[0]) << d.name;
    // Cell 2 starts below row 0 and the bar of 5 pixels, so its y follows the first row's size.
    EXPECT_EQ(cells[2]->y, d.sizes[2] + 5) << d.name;
  }
}

// A cell whose minimum grew after it was placed (its texts measured once styled) keeps it.
TEST_F(RSplitterWindow, ACellsMinimumThatGrewAfterPlacingIsKept)
{
  // These are plain fields, so the splitter takes notice of the new values only when its layout is
  // updated below.
  cells[0]->minWidth = 150;
  cells[3]->minHeight = 120;
  splitter->UpdateLayout();
  // An entry keeps one pixel more than its cell's minimum: 150 gives 151 and leaves 196 - 151 =
  // 45, while 120 gives 121 and leaves 156 - 121 = 35. Cell 3 lies in the second row, so the first
  // row is the one that shrinks.
  EXPECT_EQ(Sizes(), (std::vector<int32_t>{151, 45, 35, 121}));
  EXPECT_EQ(cells[0]->width, 151);
  EXPECT_EQ(cells[3]->height, 121);
}

TEST_F(RSplitterWindow, CursorsAndBarsShowTheSeparators)
{
  struct Case
  {
    int32_t x, y;
    RStdCursor cursor;
  };
  // The bar covers 98 to 102, so 97 and 103 are the nearest points that must still show the plain
  // arrow. Where both bars meet, the cursor for both directions wins.
  const Case cases[] = {
      {100, 40, StdCursorArrowlr}, {40, 80, StdCursorArrowud}, {100, 80, StdCursorSize},
      {97, 40, StdCursorArrow},    {103, 40, StdCursorArrow},  {40, 40, StdCursorArrow},
  };
  for (const Case& c : cases)
  {
    RCursor* cursor = nullptr;
    EXPECT_EQ(splitter->GetCursorAt(c.x, c.y, cursor), c.cursor) << c.x << "," << c.y;
  }
  const uint32_t bar = Bgra(RSplitterTestStyle::BarColor);
  EXPECT_EQ(Pixel(splitter, 98, 20), bar);
  EXPECT_EQ(Pixel(splitter, 102, 20), bar);
  EXPECT_NE(Pixel(splitter, 97, 20), bar);
  EXPECT_EQ(Pixel(splitter, 20, 80), bar);
  Driver::PressButton(Driver::Left, ScreenX(splitter, 100), ScreenY(splitter, 20));
  Pump();
  EXPECT_EQ(Pixel(splitter, 100, 20), Bgra(RSplitterTestStyle::PressedColor));
  RCursor* cursor = nullptr;
  // While the button is held, the drag's cursor applies everywhere, even at a point far from any
  // bar.
  EXPECT_EQ(splitter->GetCursorAt(10, 10, cursor), StdCursorArrowlr);
  SaveWindowPicture(window->Handle(), "splitter.png");
  // The pointer has not moved since the press, so the bar is still at column 100 and only its
  // colour goes back.
  Driver::ReleaseButton(Driver::Left, ScreenX(splitter, 100), ScreenY(splitter, 20));
  Pump();
  EXPECT_EQ(Pixel(splitter, 100, 20), bar);
}

TEST_F(RSplitterWindow, StateKeepsProportionsAndRefusesSizesNoLayoutFits)
{
  RXmlItem state;
  // 48 and 148 add up to the 196 pixels the columns share, so the layout has nothing to fit and
  // the state holds these very numbers.
  splitter->SetColumnSize(0, 48);
  splitter->SetColumnSize(1, 148);
  splitter->Redraw();
  Pump();
  ASSERT_TRUE(splitter->StoreState(state));
  EXPECT_EQ(state.GetAttribute(RString("columns0"), RString()), RString("48"));
  EXPECT_EQ(state.GetAttribute(RString("row1"), RString()), RString("78"));
  // Another window size: the same proportions.
  splitter->SetColumnSize(0, 98);
  splitter->SetColumnSize(1, 98);
  // The sizes are made equal and the splitter wider, so the expected result can come only from the
  // state. The columns now share 401 - 5 = 396 pixels, and 48 of 196 becomes about 96.98, 148
  // about 299.02.
  splitter->SetSize(401, 161);
  splitter->LoadState(state);
  splitter->Redraw();
  Pump();
  EXPECT_NEAR(splitter->GetColumn(0).size, 48.0 * 396 / 196, 1e-9);
  EXPECT_NEAR(splitter->GetColumn(1).size, 148.0 * 396 / 196, 1e-9);

  // Covers values that are not numbers, not finite, negative, empty or far too large, and a row
  // the grid doesn't have. Sizes turns doubles into int32_t, which is undefined for nan or 1e300,
  // so such values must never reach an entry.
  const char* hostile[] = {"columns0=\"nan\" columns1=\"-5\" row0=\"1e300\" row1=\"inf\" row7=\"3\"",
                           "columns0=\"x\" columns1=\"\" row0=\"-0\" row1=\"99999999999999\""};
  for (const char* attributes : hostile)
  {
    RXmlItem bad;
    Parse(bad, (std::string("<split ") + attributes + "/>").c_str());
    const std::vector<int32_t> before = Sizes();
    splitter->LoadState(bad);
    splitter->Redraw();
    Pump();
    EXPECT_EQ(Sizes(), before) << attributes;
  }
}

TEST_F(RSplitterWindow, XmlFillsTheCellsAndTheGridRefusesCellsOutside)
{
  auto* built = Place(new RSplitter(window.get(), "built", true), 220, 10, 150, 100);
  RXmlItem element;
  Parse(element, "<splitter background=\"1\" columns=\"3\" rows=\"1\"/>");
  // The panels are added before the XML is loaded, since loading puts the existing children into
  // the cells in order. Three cells take children 0 to 2, and the fourth is left without one.
  for (int32_t i = 0; i < 4; ++i)
    new RPanel(built, "p", false);
  built->LoadFromXml(element);
  EXPECT_EQ(built->controlType, ControlTypeControl);
  EXPECT_EQ(built->GetColumnCount(), 3);
  EXPECT_EQ(built->GetRowCount(), 1);
  EXPECT_EQ(built->GetControl(2, 0), built->GetChild(2));
  EXPECT_THROW(built->SetControl({3, 0}, built->GetChild(3)), RException);
  // The position is checked even when no control is given.
  EXPECT_THROW(built->SetControl({0, -1}, nullptr), RException);
  // Fewer cells: the controls of removed cells stay children, no longer in a cell.
  built->SetGrid({1, 1});
  EXPECT_EQ(built->GetChildCount(), 4);
  EXPECT_EQ(built->GetControl(0, 0), built->GetChild(0));
  EXPECT_EQ(built->GetControl(1, 0), nullptr);
  // A huge count is cut down instead of being refused, so that it can't use up memory.
  built->SetGrid({1, 1 << 30});
  EXPECT_LE(built->GetRowCount(), 1024);

  RXmlItem help;
  splitter->StoreHelpInfo(help);
  EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString("Splitter"));
  EXPECT_EQ(help.GetSubItemCount(), 2);
}

TEST_F(RSplitterWindow, AOneCellGridHasNoBars)
{
  // Only cell 0 is left in the grid. With no bar to leave room for, it gets the full 201 pixels.
  splitter->SetGrid({1, 1});
  Pump();
  RCursor* cursor = nullptr;
  EXPECT_EQ(splitter->GetCursorAt(100, 80, cursor), StdCursorArrow);
  // This point was the crossing of the 2 x 2 grid, so any bar left over would catch the press.
  Driver::PressButton(Driver::Left, ScreenX(splitter, 100), ScreenY(splitter, 80));
  Driver::ReleaseButton(Driver::Left, ScreenX(splitter, 100), ScreenY(splitter, 80));
  Pump();
  EXPECT_EQ(cells[0]->width, 201);
  EXPECT_NE(Pixel(splitter, 100, 150), Bgra(RSplitterTestStyle::BarColor));
}

}  // namespace
