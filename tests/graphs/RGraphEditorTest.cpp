// The graph editor driven through the window server: zoom by digits, wheel and rectangle,
// scroll drag, snapping to the painted grid, a dragged line and bars, its saved state, and a
// part repainted alone.

#include <cmath>
#include <memory>

#include "controls/ControlTestSupport.h"
#include "graphs/RGraphEditor.h"
#include "graphs/RGraphKinds.h"
#include "controls/scroll/RZoomer.h"
#include "graphs/axis/RAxisRenderer.h"
#include "io/RXmlItem.h"

namespace {

using Driver = RWin32TestDriver;
// Windows virtual-key codes: 0x11 is Ctrl and 0x12 is Alt.
constexpr int32_t VkControl = 0x11;
constexpr int32_t VkAlt = 0x12;

// The window stays hidden until ShowAll, so a test can add graphs and set options before the first
// paint. Graphs, renderers and values are locals of the test body, while the editor belongs to the
// fixture and outlives them.
class RGraphEditors : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    // With a virtual clock, the time between two presses is what a test gives through
    // AdvanceClock, so whether they make a double click does not depend on how fast the test runs.
    Driver::SetVirtualClock(1000);
    MakeWindow(340, 300);
    editor = new RGraphEditor(window.get(), "graph");
    editor->SetPosition(10, 10);
    editor->SetSize(300, 240);
  }
  // Has to run before graphArea, At or AtFraction are used for mouse positions or pixels: the
  // tests read the geometry that the shown and painted editor has.
  void ShowAll()
  {
    Show();
    editor->Invalidate();
    Pump();
  }
  // Screen point of a control point of the editor.
  RPoint2D At(int32_t px, int32_t py) const { return {WindowX + editor->windowX + px, WindowY + editor->windowY + py}; }
  // Fractions count from the left and from the bottom, so y is subtracted from y2. In an area with
  // x 41..241 and y 5..205, (0.25, 0.75) gives the control point (91, 55). With the whole range
  // visible a fraction equals the graph value there; when zoomed it is a share of the visible
  // span.
  RPoint2D AtFraction(double fx, double fy) const
  {
    const RRectangle& g = editor->graphArea;
    return At(g.x1 + int32_t(std::lround(fx * (g.x2 - g.x1))), g.y2 - int32_t(std::lround(fy * (g.y2 - g.y1))));
  }
  // Each drag comes well after the last press, so it never makes a double click.
  void Drag(RPoint2D from, RPoint2D to)
  {
    Driver::AdvanceClock(2000);
    Driver::PressButton(Driver::Left, from.x, from.y);
    // The stop halfway makes the drag two moves, so the handlers also see a position between the
    // press and the release.
    Driver::MoveMouse((from.x + to.x) / 2, (from.y + to.y) / 2);
    Driver::MoveMouse(to.x, to.y);
    Driver::ReleaseButton(Driver::Left, to.x, to.y);
    Pump();
  }
  // The graph writes the dragged position through the pointer, so the caller's value must live as
  // long as the line is in use.
  void ShowWithLine(RLineGraphVerticalUnit& line, double& value)
  {
    line.value = &value;
    editor->AddGraph(&line, false);
    ShowAll();
  }
  // One full red bar painted by its own overlay control.
  struct RedOverlay : RBarGraphFloat
  {
    float full[1] = {1.0f};
    int32_t one = 1;
  };
  // values and count point into the overlay object itself, so it must not be copied or moved after
  // this call.
  void AddOverlay(RedOverlay& overlay)
  {
    overlay.values = overlay.full;
    overlay.count = &overlay.one;
    overlay.ownColor = RColor(255, 0, 0);
    // Set before AddGraph, because the overlay's painter control is expected to exist as soon as
    // AddGraph returns, before anything is shown.
    overlay.SetFlags(RGraph::FlagOverlay, true);
    editor->AddGraph(&overlay, false);
  }
  // Share of the unit range in view: 1.0 shows everything, a smaller span is zoomed in.
  double SpanX() const { return editor->visibleXEnd - editor->visibleXStart; }
  double SpanY() const { return editor->visibleYEnd - editor->visibleYStart; }

  RGraphEditor* editor = nullptr;
};

TEST_F(RGraphEditors, MarginsPlaceTheGraphArea)
{
  ShowAll();
  const RRectangle c = editor->clientRect;
  const RRectangle g = editor->graphArea;
  // The margins are 41 pixels on the left, 5 at the top and right and 17 at the bottom. The
  // minimal content size further down contains the same numbers: 202 wide and 148 high in total.
  EXPECT_EQ(g.x1, c.x1 + 41);
  EXPECT_EQ(g.y1, c.y1 + 5);
  EXPECT_EQ(g.x2, c.x2 - 5);
  EXPECT_EQ(g.y2, c.y2 - 17);
  EXPECT_TRUE(editor->GetZoomerX()->visible);
  EXPECT_TRUE(editor->GetZoomerY()->visible);
  int32_t w = 0, h = 0;
  editor->GetMinimalContentSize(w, h);
  EXPECT_EQ(w, 60 + 41 + 5 + 96);
  EXPECT_EQ(h, 5 + 17 + 126);
}

// Digit d sets a span of 0.75 to the power d - 1, and 0 counts as ten: 3 gives 0.75 * 0.75 =
// 0.5625, 0 gives about 0.075. The cases share one view and run in a mixed order, which shows that
// a digit sets the span outright instead of scaling the current one.
TEST_F(RGraphEditors, DigitsSetTheViewSizeAboutItsCentre)
{
  ShowAll();
  // Typed characters reach the control that has the focus.
  editor->SetFocus();
  struct Case
  {
    char16_t digit;
    double span;
  };
  const Case cases[] = {{u'3', 0.5625}, {u'1', 1.0}, {u'2', 0.75}, {u'9', std::pow(0.75, 8)}, {u'0', std::pow(0.75, 9)},
                        {u'1', 1.0}};
  // Stays 0.5 for the whole table: the full view is centred there and zooming about the centre
  // never pushes the view against an end.
  double centreX = 0.5;
  for (const Case& c : cases)
  {
    Driver::TypeCharacter(c.digit);
    Pump();
    EXPECT_NEAR(SpanX(), c.span, 1e-6) << char(c.digit);
    EXPECT_NEAR(SpanY(), c.span, 1e-6) << char(c.digit);
    EXPECT_NEAR((editor->visibleXStart + editor->visibleXEnd) / 2, centreX, 1e-6) << char(c.digit);
  }
  // A letter is not taken and leaves the view.
  Driver::TypeCharacter(u'a');
  // The last case left the full view, so a letter that zoomed would show as a span below 1.
  Pump();
  EXPECT_NEAR(SpanX(), 1.0, 1e-9);
}

TEST_F(RGraphEditors, WheelZoomsAboutThePointerOnEnabledAxes)
{
  struct Case
  {
    uint8_t flags;
    double xSpan, ySpan;
  };
  const Case cases[] = {{RGraphEditor::ZoomX | RGraphEditor::ZoomY, 0.8, 0.8}, {RGraphEditor::ZoomX, 0.8, 1.0}};
  ShowAll();
  for (const Case& c : cases)
  {
    // Clears the two lowest option bits and puts the case's zoom flags there, leaving the other
    // options as they are.
    editor->options = uint8_t((editor->options & ~3) | c.flags);
    // The arguments are the range's minimum and maximum, then the view's start and its length.
    // UpdateZoom afterwards brings the editor's visible range in line with both zoomers, so each
    // case starts from exactly the full view.
    editor->GetZoomerX()->SetRange(0.0, 1.0, 0.0, 1.0, false);
    editor->GetZoomerY()->SetRange(0.0, 1.0, 0.0, 1.0, false);
    editor->UpdateZoom();
    Pump();
    // Taken at the full view, where the fractions 0.25 and 0.75 are also the values under the
    // pointer. The wider tolerance of the checks below allows for the pointer standing on a whole
    // pixel.
    const RPoint2D p = AtFraction(0.25, 0.75);
    Driver::Wheel(120, p.x, p.y);
    Pump();
    EXPECT_NEAR(SpanX(), c.xSpan, 1e-6) << int(c.flags);
    EXPECT_NEAR(SpanY(), c.ySpan, 1e-6) << int(c.flags);
    // The value under the pointer stays where it was.
    EXPECT_NEAR(editor->visibleXStart + 0.25 * SpanX(), 0.25, 2e-3) << int(c.flags);
    if (c.flags & RGraphEditor::ZoomY)
    {
      EXPECT_NEAR(editor->visibleYStart + 0.75 * SpanY(), 0.75, 2e-3);
    }
    Driver::Wheel(-120, p.x, p.y);
    Pump();
    EXPECT_NEAR(SpanX(), 1.0, 1e-6) << int(c.flags);
    // With one axis only, Alt + drag does nothing.
    if (c.flags == RGraphEditor::ZoomX)
    {
      Driver::SetKeyState(VkAlt, true);
      Drag(AtFraction(0.2, 0.2), AtFraction(0.6, 0.6));
      Driver::SetKeyState(VkAlt, false);
      EXPECT_NEAR(SpanX(), 1.0, 1e-6);
    }
  }
}

TEST_F(RGraphEditors, AltDragZoomsIntoTheRectangleAndAltCtrlDragScrolls)
{
  ShowAll();
  Driver::SetKeyState(VkAlt, true);
  // Dragged from the upper right to the lower left, so the corners have to be put in order before
  // they become a view. The result is 0.2..0.6 by 0.3..0.7, a span of 0.4 on both axes.
  Drag(AtFraction(0.6, 0.7), AtFraction(0.2, 0.3));
  EXPECT_NEAR(editor->visibleXStart, 0.2, 0.01);
  EXPECT_NEAR(editor->visibleXEnd, 0.6, 0.01);
  EXPECT_NEAR(editor->visibleYStart, 0.3, 0.01);
  EXPECT_NEAR(editor->visibleYEnd, 0.7, 0.01);
  // The release must clear both drag states, or later moves without a button would go on dragging.
  EXPECT_EQ(editor->options & (RGraphEditor::DraggingZoom | RGraphEditor::DraggingScroll), 0);
  // Scrolling by a quarter of the area moves the view by a quarter of its span, against the drag.
  const double startX = editor->visibleXStart, startY = editor->visibleYStart, span = SpanX();
  // Alt is still down from the start of the test, so adding Ctrl turns the zoom drag into a scroll
  // drag.
  Driver::SetKeyState(VkControl, true);
  // A quarter to the right moves the view left by 0.25 * 0.4 = 0.1, from 0.2 to 0.1. A quarter
  // down raises the y start by the same amount, from 0.3 to 0.4.
  Drag(AtFraction(0.5, 0.5), AtFraction(0.75, 0.25));
  Driver::SetKeyState(VkControl, false);
  EXPECT_NEAR(editor->visibleXStart, startX - 0.25 * span, 0.01);
  EXPECT_NEAR(editor->visibleYStart, startY + 0.25 * SpanY(), 0.01);
  EXPECT_NEAR(SpanX(), span, 1e-9);
  // A rectangle without extent changes nothing.
  Drag(AtFraction(0.5, 0.5), AtFraction(0.5, 0.5));
  EXPECT_NEAR(SpanX(), span, 1e-9);
  // Alt + right double click zooms in about the point, Alt + left double click out.
  const RPoint2D p = AtFraction(0.5, 0.5);
  // The jump separates these clicks from the previous drag's press, so the two right clicks pair
  // with each other. The clock stands still between them, which makes them a double click.
  Driver::AdvanceClock(2000);
  Driver::Click(Driver::Right, p.x, p.y);
  Driver::Click(Driver::Right, p.x, p.y);
  Pump();
  // 0.4 * 0.8 = 0.32; the left double click below divides by 0.8 again and returns to 0.4.
  EXPECT_NEAR(SpanX(), span * 0.8, 1e-6);
  Driver::AdvanceClock(2000);
  Driver::Click(Driver::Left, p.x, p.y);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  Driver::SetKeyState(VkAlt, false);
  EXPECT_NEAR(SpanX(), span, 1e-6);
}

TEST_F(RGraphEditors, ArrowKeysStepTheZoomers)
{
  ShowAll();
  editor->SetFocus();
  // At full view the zoomers have no room to move. A span of 0.5625 about the centre starts at
  // 0.21875 and leaves the same room at both ends, so a step can be seen in either direction.
  Driver::TypeCharacter(u'3');
  Pump();
  const double x = editor->visibleXStart, y = editor->visibleYStart;
  // 39 is the virtual-key code of the right arrow, 40 below that of the down arrow.
  Driver::KeyDown(39);
  Driver::KeyUp(39);
  Pump();
  EXPECT_GT(editor->visibleXStart, x);
  Driver::KeyDown(40);
  Driver::KeyUp(40);
  Pump();
  // The y zoomer runs from the top down: stepping it forward lowers the view.
  EXPECT_LT(editor->visibleYStart, y);
}

TEST_F(RGraphEditors, SnapsToTheGridOfTheLastPaint)
{
  ShowAll();
  // The fallback grid records nothing: values pass unchanged.
  EXPECT_DOUBLE_EQ(editor->SnapX(0.37), 0.37);
  // Integers from 0 to 4 divide the unit range into quarters. With one subdivision no further line
  // comes between them; otherwise 0.1 could snap to something nearer than 0.
  RAxisRendererIntegers renderer(0, 4, 1);
  editor->renderers[RGraphEditor::AxisX] = &renderer;
  editor->subdivisionsX = 1;
  // Snapping uses the grid recorded while painting, so the new renderer has no effect on SnapX
  // until a paint has run.
  editor->Invalidate();
  Pump();
  struct Case
  {
    double value, snapped;
  };
  // Grid at 0.25, 0.5, 0.75 and the added ends; the upper end on a tie.
  const Case cases[] = {{0.6, 0.5}, {0.9, 1.0}, {0.125, 0.25}, {0.1, 0.0}, {-0.3, 0.0}, {1.4, 1.0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(editor->SnapX(c.value), c.snapped) << c.value;
  // The y axis has no renderer, so its values still pass unchanged.
  EXPECT_DOUBLE_EQ(editor->SnapY(0.37), 0.37);
  // Zoomed to a tenth, the renderer is ignored and the fallback leaves no grid.
  editor->GetZoomerX()->SetRange(0.0, 1.0, 0.0, 0.1, false);
  // No Invalidate is needed here: the change of zoom itself leads to the repaint that replaces the
  // recorded grid.
  editor->UpdateZoom();
  Pump();
  EXPECT_DOUBLE_EQ(editor->SnapX(0.6), 0.6);
  // The renderer is a local and is gone before the fixture destroys the editor, so the editor must
  // not keep its address.
  editor->renderers[RGraphEditor::AxisX] = nullptr;
}

TEST_F(RGraphEditors, VerticalLineDragsAndPinsAtTheEnds)
{
  double value = 0.5;
  RLineGraphVerticalUnit line;
  line.value = &value;
  RNotifyCounter changes;
  line.OnChange.AddHandler(&changes, &RNotifyCounter::OnNotify);
  editor->AddGraph(&line, true);
  ShowAll();
  struct Case
  {
    double from, to, expected;
  };
  // The cases form a chain: each drag has to start where the previous one left the line, or the
  // press would miss it. Targets beyond the area, 1.1 and -0.1, pin the value at 1.0 and 0.0.
  const Case cases[] = {{0.5, 0.25, 0.25}, {0.25, 1.1, 1.0}, {1.0, -0.1, 0.0}, {0.0, 0.75, 0.75}};
  for (const Case& c : cases)
  {
    Drag(AtFraction(c.from, 0.5), AtFraction(c.to, 0.5));
    EXPECT_NEAR(value, c.expected, 0.005) << c.to;
    EXPECT_FALSE(line.HasFlags(RLineGraphVerticalUnit::FlagDragged));
  }
  // At least one notice per drag; the exact number depends on how many moves of a drag change the
  // value.
  EXPECT_GE(changes.count, 4);
  // Away from the line the press is not taken and nothing moves.
  Drag(AtFraction(0.2, 0.5), AtFraction(0.3, 0.5));
  EXPECT_NEAR(value, 0.75, 0.005);
  // The line is drawn at its column in the line colour over the background.
  const int32_t column = line.LineColumn();
  // Both pixels lie in the same row, so a horizontal grid line would affect them alike and the
  // difference comes from the column.
  EXPECT_NE(Pixel(editor->windowX + column, editor->windowY + editor->graphArea.y1 + 20),
            Pixel(editor->windowX + column + 6, editor->windowY + editor->graphArea.y1 + 20));
}

TEST_F(RGraphEditors, TransformRoundTripsOverViews)
{
  RUnitGraph graph;
  editor->AddGraph(&graph, false);
  ShowAll();
  struct Case
  {
    double xs, xe, ys, ye;
  };
  // The third view is 0.0001 wide, so the value 0 maps to a point 9000 area widths left of the
  // area. The round trip holds there only if the transform neither clamps nor rounds to pixels.
  const Case cases[] = {{0, 1, 0, 1}, {0.25, 0.5, 0.1, 0.2}, {0.9, 0.9001, 0, 0.5}, {0.3, 0.7, 0.6, 1.0}};
  for (const Case& c : cases)
  {
    editor->GetZoomerX()->SetRange(0.0, 1.0, c.xs, c.xe - c.xs, false);
    // The y zoomer counts from the top, so its position is one minus the upper end of the view:
    // 0.1..0.2 becomes position 0.8 with length 0.1.
    editor->GetZoomerY()->SetRange(0.0, 1.0, 1.0 - c.ye, c.ye - c.ys, false);
    editor->UpdateZoom();
    const RRectangle& g = editor->graphArea;
    EXPECT_NEAR(graph.ToPixelX(c.xs), g.x1, 1e-6);
    EXPECT_NEAR(graph.ToPixelX(c.xe), g.x2, 1e-6);
    EXPECT_NEAR(graph.ToPixelY(c.ys), g.y2, 1e-6);
    EXPECT_NEAR(graph.ToPixelY(c.ye), g.y1, 1e-6);
    for (double v : {0.0, 0.123, 0.5, 0.999})
    {
      EXPECT_NEAR(graph.FromPixelX(graph.ToPixelX(v)), v, 1e-9);
      EXPECT_NEAR(graph.FromPixelY(graph.ToPixelY(v)), v, 1e-9);
      // The editor's own conversion must agree with the one of its graphs.
      EXPECT_NEAR(editor->PixelToX(graph.ToPixelX(v)), v, 1e-9);
      EXPECT_NEAR(editor->PixelToY(graph.ToPixelY(v)), v, 1e-9);
    }
  }
}

TEST_F(RGraphEditors, BarsFollowTheButtons)
{
  float bars[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t count = 4;
  RBarGraphFloat graph;
  graph.values = bars;
  graph.count = &count;
  graph.baseValue = 0.5;
  editor->AddGraph(&graph, false);
  ShowAll();
  // Four bars take a quarter of the width each, so 0.375 is the middle of bar 1, and 0.875 further
  // down the middle of bar 3.
  const RPoint2D high = AtFraction(0.375, 0.8);
  Driver::Click(Driver::Left, high.x, high.y);
  Pump();
  EXPECT_NEAR(bars[1], 0.8, 0.01);
  Driver::Click(Driver::Right, high.x, high.y);
  Pump();
  // An exact comparison, unlike those for the left button: the right button assigns baseValue and
  // does not take a value from the pointer's height.
  EXPECT_FLOAT_EQ(bars[1], 0.5f);
  const RPoint2D low = AtFraction(0.875, 0.2);
  Driver::Click(Driver::Left, low.x, low.y);
  Pump();
  EXPECT_NEAR(bars[3], 0.2, 0.01);
  SaveWindowPicture(window->Handle(), "graphs-bars.png");

  // 600 bars in a narrow area are neither painted nor edited; a count beyond the array is held
  // at its capacity.
  float many[256] = {};
  // The editor is 300 wide and its margins take 46, which leaves fewer pixels than even the 256
  // bars the count is held at.
  int32_t manyCount = 600;
  graph.values = many;
  graph.count = &manyCount;
  EXPECT_EQ(graph.BarCount(), 256);
  Driver::Click(Driver::Left, high.x, high.y);
  Pump();
  // If the click were taken it would write about 0.8 near bar 96, which is 0.375 * 256.
  for (float v : many)
    ASSERT_EQ(v, 0.0f);
}

// A graph that keeps one number in the window state.
struct RStoringGraph : RUnitGraph
{
  // A negative number means there is nothing to keep: the item stays untouched and the result says
  // so.
  bool Store(RXmlItem& item) override
  {
    if (number < 0)
      return false;
    item.SetAttributeInt(RString("number"), number);
    return true;
  }
  void Load(RXmlItem& item) override
  {
    // A missing attribute reads as -1, the same as a graph that has no number.
    number = int32_t(RString::ToInteger(item.GetAttribute(RString("number"), RString("-1"))));
  }
  int32_t number = -1;
};

TEST_F(RGraphEditors, StateRoundTripsThroughTheGraphs)
{
  // The graph that stores nothing is added first, so its refusal must not make the second graph
  // read the wrong child.
  RStoringGraph silent, keeper;
  keeper.number = 42;
  editor->AddGraph(&silent, false);
  editor->AddGraph(&keeper, false);
  RXmlItem item;
  item.name = RString("state");
  EXPECT_TRUE(editor->StoreState(item));
  // Overwritten so that the 42 checked below can come only from the stored item.
  keeper.number = 0;
  editor->LoadState(item);
  EXPECT_EQ(keeper.number, 42);
  EXPECT_EQ(silent.number, -1);
}

TEST_F(RGraphEditors, CursorFollowsTheLineAndTheDragStates)
{
  double value = 0.5;
  RLineGraphVerticalUnit line;
  ShowWithLine(line, value);
  RCursor* cursor = nullptr;
  const int32_t column = line.LineColumn(), row = (editor->graphArea.y1 + editor->graphArea.y2) / 2;
  struct Case
  {
    int32_t x;
    uint8_t options;
    RStdCursor expected;
  };
  // Three pixels to either side still count as on the line. The drag states are tested 20 pixels
  // away, where the line has no say in the cursor.
  const Case cases[] = {
      {column + 3, 0, StdCursorArrowlr},
      {column - 3, 0, StdCursorArrowlr},
      {column + 20, RGraphEditor::DraggingScroll, StdCursorMove},
      {column + 20, RGraphEditor::DraggingZoom, StdCursorCross},
  };
  for (const Case& c : cases)
  {
    // The drag states are set directly in the options, without a mouse drag, so GetCursorAt is
    // tested on its own.
    editor->options = uint8_t((editor->options & ~(RGraphEditor::DraggingScroll | RGraphEditor::DraggingZoom)) |
                              c.options);
    EXPECT_EQ(editor->GetCursorAt(c.x, row, cursor), c.expected) << c.x;
  }
  editor->options = uint8_t(editor->options & ~(RGraphEditor::DraggingScroll | RGraphEditor::DraggingZoom));
  EXPECT_NE(editor->GetCursorAt(column + 20, row, cursor), StdCursorArrowlr);
}

TEST_F(RGraphEditors, OverlayGraphsPaintThroughTheirOwnControl)
{
  RedOverlay overlay;
  AddOverlay(overlay);
  ASSERT_NE(overlay.overlayPainter, nullptr);
  ShowAll();
  const RRectangle& o = editor->overlayRect;
  EXPECT_EQ(overlay.overlayPainter->x, o.x1);
  EXPECT_EQ(overlay.overlayPainter->y, o.y1);
  // Rectangles include their last column and row, hence the added one.
  EXPECT_EQ(overlay.overlayPainter->width, o.x2 - o.x1 + 1);
  // The painter draws the bars in the editor's coordinates.
  const RRectangle& g = editor->graphArea;
  const uint32_t p = Pixel(editor->windowX + g.x1 + 10, editor->windowY + (g.y1 + g.y2) / 2);
  // A pixel holds red in bits 16 to 23 and blue in the lowest byte.
  EXPECT_GT((p >> 16) & 0xFF, p & 0xFF);
}

TEST_F(RGraphEditors, StateStoresAChildPerGraph)
{
  RUnitGraph a, b, c, d;
  for (RGraph* g : {static_cast<RGraph*>(&a), static_cast<RGraph*>(&b), static_cast<RGraph*>(&c),
                    static_cast<RGraph*>(&d)})
    editor->AddGraph(g, false);
  RXmlItem item;
  item.name = RString("state");
  editor->StoreState(item);
  // Children are named by the graph's index, and a graph with no state of its own gets one too.
  for (const char* name : {"graph0", "graph1", "graph2", "graph3"})
    EXPECT_NE(item.FindSubItem(RString(name)), nullptr) << name;
  editor->LoadState(item);
}

TEST_F(RGraphEditors, FirstGraphPaintsOnTopAndPaintLastAboveAll)
{
  float full[2] = {1.0f, 1.0f};
  int32_t two = 2;
  RBarGraphFloat red, blue, green;
  // Full bars cover the whole area, so one sampled pixel tells which graph was painted on top.
  for (RBarGraphFloat* g : {&red, &blue, &green})
  {
    g->values = full;
    g->count = &two;
    g->SetFlags(RGraph::FlagInput, false);
  }
  red.ownColor = RColor(255, 0, 0);
  blue.ownColor = RColor(0, 0, 255);
  green.ownColor = RColor(0, 255, 0);
  editor->AddGraph(&red, false);
  editor->AddGraph(&blue, false);
  ShowAll();
  const RRectangle& g = editor->graphArea;
  // Reads the window afresh at each call, so a change shows only after Invalidate and Pump.
  auto at = [&] {
    const uint32_t p = Pixel(editor->windowX + g.x1 + 10, editor->windowY + (g.y1 + g.y2) / 2);
    return RColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  };
  EXPECT_GT(at().red, at().blue);
  // Added last, green would lie beneath the other two; the flag set next is what lifts it above
  // red.
  editor->AddGraph(&green, false);
  green.SetFlags(RGraph::FlagPaintLast, true);
  editor->Invalidate();
  Pump();
  EXPECT_GT(at().green, at().red);
  // A graph without the visible flag is not painted.
  green.SetFlags(RGraph::FlagVisible, false);
  editor->Invalidate();
  Pump();
  EXPECT_GT(at().red, at().green);
  // Nor is a bar graph whose value range is empty.
  red.valueMaximum = red.valueMinimum;
  blue.valueMaximum = blue.valueMinimum;
  editor->Invalidate();
  Pump();
  EXPECT_LT(at().red, 200);
}

TEST_F(RGraphEditors, DraggedLineShowsItsValueInTheHint)
{
  double value = 0.5;
  RLineGraphVerticalUnit line;
  ShowWithLine(line, value);
  const RPoint2D from = AtFraction(0.5, 0.5), to = AtFraction(0.3, 0.5);
  // Press and move are sent one by one instead of through Drag, because the hint has to be read
  // while the button is still down.
  Driver::PressButton(Driver::Left, from.x, from.y);
  Driver::MoveMouse(to.x, to.y);
  Pump();
  EXPECT_TRUE(line.HasFlags(RLineGraphVerticalUnit::FlagDragged));
  EXPECT_EQ(editor->hintText, editor->XValueText(value));
  SaveWindowPicture(window->Handle(), "graphs-line-hint.png");
  Driver::ReleaseButton(Driver::Left, to.x, to.y);
  Pump();
  EXPECT_TRUE(editor->hintText.IsEmpty());
}

TEST_F(RGraphEditors, FallbackGridMarksEveryFourthLineMajor)
{
  editor->options = uint8_t(editor->options & ~(RGraphEditor::LabelsX | RGraphEditor::LabelsY));
  ShowAll();
  const RRectangle& g = editor->graphArea;
  const int32_t w = g.x2 - g.x1 + 1, h = g.y2 - g.y1 + 1;
  // With w = 250 there are 250 / 60 = 4 parts of eight steps each, 32 in total. The whole division
  // comes first, so the number of lines grows in jumps of eight.
  const int32_t lines = (w / 60) * 2 * 4;
  const int32_t rowLines = (h / 30) * 1 * 4;
  // A row between horizontal grid lines.
  int32_t row = g.y1 + 3;
  // Grid rows are at least seven pixels apart, so a single step down is enough to clear one.
  for (int32_t i = 1; i < rowLines; ++i)
    if (g.y2 - i * h / rowLines == row)
      ++row;
  auto at = [&](int32_t x) { return Pixel(editor->windowX + x, editor->windowY + row); };
  // About half a step right of the left edge, between the edge and the first inner line.
  const uint32_t ground = at(g.x1 + w / lines / 2 + 1);
  for (int32_t i = 1; i < lines; ++i)
  {
    const int32_t x = g.x1 + i * w / lines;
    const uint32_t line = at(x);
    EXPECT_NE(line, ground) << i;
    if (i % 4 == 0)
    {
      // The line before a major one is minor; the major line must be darker in the blue byte.
      EXPECT_LT(line & 0xFF, at(g.x1 + (i - 1) * w / lines) & 0xFF) << "major " << i;
    }
    // Lines stand evenly, w / lines pixels apart rounded either way.
    const int32_t next = g.x1 + (i + 1) * w / lines;
    EXPECT_TRUE(next - x == w / lines || next - x == w / lines + 1) << i;
  }
  SaveWindowPicture(window->Handle(), "graphs-fallback-grid.png");
}

TEST_F(RGraphEditors, HintBoxFlipsAtTheRightEdge)
{
  ShowAll();
  const RRectangle& g = editor->graphArea;
  struct Case
  {
    int32_t x, y;
    int32_t left, top;
  };
  // The box is 40 by 20, starts 20 pixels beside the pointer and is centred on its row. At the
  // right edge it goes to the pointer's left with one pixel more between them. At the top and
  // bottom it is shifted to stay inside the area instead.
  const Case cases[] = {
      {g.x1 + 10, g.y1 + 50, g.x1 + 30, g.y1 + 40},       // right of the pointer
      {g.x2 - 10, g.y1 + 50, g.x2 - 30 - 40 - 1, g.y1 + 40},  // flipped to its left
      {g.x1 + 10, g.y1, g.x1 + 30, g.y1 + 1},             // kept below the top
      {g.x1 + 10, g.y2, g.x1 + 30, g.y2 - 20 - 2},        // kept above the bottom
  };
  for (const Case& c : cases)
  {
    const RRectangle box = editor->PlaceHintBox(c.x, c.y, 40, 20);
    EXPECT_EQ(box.x1, c.left) << c.x << " " << c.y;
    EXPECT_EQ(box.y1, c.top) << c.x << " " << c.y;
  }
}

TEST_F(RGraphEditors, HelpDescribesTheZoomOfEnabledAxes)
{
  struct Case
  {
    uint8_t flags;
    int32_t items;
  };
  const Case cases[] = {{0, 0}, {RGraphEditor::ZoomY, 1}, {RGraphEditor::ZoomX | RGraphEditor::ZoomY, 4}};
  for (const Case& c : cases)
  {
    editor->options = uint8_t((editor->options & ~3) | c.flags);
    RXmlItem help;
    editor->StoreHelpInfo(help);
    EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString("Graph editor"));
    // Counts only children named controlitem, so other entries of the help do not matter. One
    // enabled axis gives one, both together give four.
    int32_t items = 0;
    for (int32_t i = 0; i < help.GetSubItemCount(); ++i)
      items += help.GetSubItem(i)->name == RString("controlitem");
    EXPECT_EQ(items, c.items) << int(c.flags);
  }
  EXPECT_TRUE(editor->HasHelpInfo());
}

// Translucent lines: two through points at fractional positions, as curves of many bins are
// drawn, and a slanting one between pixels.
class RTranslucentCurves : public RGraph
{
public:
  void Paint(RGraphEditor& editor, RDrawer& drawer) override
  {
    const RRectangle& g = editor.graphArea;
    RList<RPointF> points;
    // A step of 7.31 from a start at 0.37 puts the points at changing fractions of a pixel.
    for (double x = g.x1 + 0.37; x < g.x2; x += 7.31)
      points.Add(RPointF{x, g.y1 + 20.6 + 0.013 * (x - g.x1)});
    // Translucent colours make repainting errors visible: a pixel blended twice, or blended over
    // its old content, ends up different.
    DrawPolyLineF(drawer, points, RColor(40, 80, 200, 120), ColorOpAlphablend);
    DrawPolyLineF(drawer, points, RColor(200, 40, 40, 90), ColorOpAlphablend);
    drawer.MoveTo(RPoint{g.x1, g.y1});
    drawer.LineTo(RPoint{g.x2, g.y1 + 57}, RColor(20, 160, 40, 140), ColorOpAlphablend);
  }
};

TEST_F(RGraphEditors, APartOfTheGraphRepaintedAloneLooksAsInTheWholePaint)
{
  RTranslucentCurves curve;
  editor->AddGraph(&curve, false);
  ShowAll();
  const Driver::Image whole = Driver::ReadWindow(window->Handle());
  const RRectangle& g = editor->graphArea;
  // The rectangle crosses both curves and the slanting line, and its sides cut curve segments
  // between their points, so clipping must not change how a segment is drawn.
  editor->InvalidateRect({g.x1 + 33, g.y1 + 5, g.x1 + 130, g.y1 + 40});
  Pump();
  const Driver::Image part = Driver::ReadWindow(window->Handle());
  ASSERT_EQ(part.pixels.size(), whole.pixels.size());
  int32_t differences = 0;
  // Compares the whole window, so pixels outside the repainted rectangle must not have changed
  // either.
  for (size_t i = 0; i < whole.pixels.size(); ++i)
    differences += whole.pixels[i] != part.pixels[i];
  EXPECT_EQ(differences, 0);
}

}  // namespace

namespace {

TEST_F(RGraphEditors, TheHintBoxIsDrawnAboveOverlayGraphs)
{
  RedOverlay overlay;
  AddOverlay(overlay);
  editor->options |= RGraphEditor::ShowMouseValue;
  ShowAll();
  const RRectangle& g = editor->graphArea;
  const RPoint2D mouse = At(g.x1 + 40, (g.y1 + g.y2) / 2);
  Driver::MoveMouse(mouse.x, mouse.y);
  Pump();
  // A sample near the area's corner, well away from the hint box, gives the overlay's colour as it
  // is really painted.
  const uint32_t red = Pixel(editor->windowX + g.x1 + 5, editor->windowY + g.y1 + 5);
  // The box starts 20 pixels right of the pointer; its outline is not the overlay's red.
  const int32_t x = g.x1 + 40 + 20, y = (g.y1 + g.y2) / 2;
  EXPECT_NE(Pixel(editor->windowX + x, editor->windowY + y), red);
  SaveWindowPicture(window->Handle(), "graphs-hint-over-overlay.png");
}

}  // namespace

TEST_F(RGraphEditors, ADragEndsWhenReleasedOutsideTheWindowOrWhenTheCaptureIsLost)
{
  double value = 0.5;
  RLineGraphVerticalUnit line;
  ShowWithLine(line, value);
  // A second window that can take the mouse capture away from the editor's window.
  RTestWindow other(700, 100, 100, 100);
  enum Ending { ReleasedOutside, CaptureTaken };
  struct Case
  {
    bool zoom;
    Ending ending;
  };
  const Case cases[] = {
      {false, ReleasedOutside}, {false, CaptureTaken}, {true, ReleasedOutside}, {true, CaptureTaken}};
  const RPoint2D outside{20, 150};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " ending " << c.ending);
    value = 0.5;
    editor->Invalidate();
    Pump();
    Driver::AdvanceClock(2000);
    // With Alt the press starts a zoom rectangle; without it the press takes hold of the line,
    // which is why value is put back to 0.5 first.
    Driver::SetKeyState(VkAlt, c.zoom);
    const RPoint2D from = AtFraction(0.5, 0.5);
    Driver::PressButton(Driver::Left, from.x, from.y);
    Driver::MoveMouse(from.x - 20, from.y + 10);
    Driver::MoveMouse(outside.x, outside.y);
    Pump();
    // Alt goes up before the button, so ending the zoom drag must not depend on the key still
    // being held.
    Driver::SetKeyState(VkAlt, false);
    // Once the other window has the capture, the release that follows goes to it. The editor has
    // to end its drag on losing the capture, as it gets no button release.
    if (c.ending == CaptureTaken)
      SetCapture(other.Handle());
    Driver::ReleaseButton(Driver::Left, outside.x, outside.y);
    Pump();
    const double ended = value;
    // Taken before the move back inside, to show that the drag states were already cleared by the
    // ending itself and not by the next mouse move.
    const uint8_t view = editor->options;
    // A move back inside without a button follows nothing.
    const RPoint2D back = AtFraction(0.8, 0.2);
    Driver::MoveMouse(back.x, back.y);
    Pump();
    EXPECT_FALSE(line.HasFlags(RLineGraphVerticalUnit::FlagDragged));
    EXPECT_EQ(editor->options & (RGraphEditor::DraggingZoom | RGraphEditor::DraggingScroll), 0);
    EXPECT_EQ(view & (RGraphEditor::DraggingZoom | RGraphEditor::DraggingScroll), 0);
    EXPECT_DOUBLE_EQ(value, ended);
    ReleaseCapture();
    Pump();
    // A zoom drag may have left a smaller view, and the next case needs the full one so that
    // fraction 0.5 hits the line at value 0.5.
    editor->GetZoomerX()->SetRange(0.0, 1.0, 0.0, 1.0, false);
    editor->GetZoomerY()->SetRange(0.0, 1.0, 0.0, 1.0, false);
    editor->UpdateZoom();
  }
}

TEST_F(RGraphEditors, AZoomerStateForAnotherRangeIsRefused)
{
  ShowAll();
  // A view that is neither full nor at an end, so both a reset and a partly applied state would be
  // noticed.
  editor->GetZoomerX()->SetRange(0.0, 1.0, 0.25, 0.5, false);
  editor->UpdateZoom();
  const char* values[] = {"-5", "1e308", "-1e308", "0.5"};
  for (const char* v : values)
  {
    RXmlItem state;
    state.name = RString("state");
    for (const char* zoomer : {"ZoomerX", "ZoomerY"})
    {
      // The same text goes into all four keys, so the minimum equals the maximum and none of these
      // ranges is the unit range. Both zoomers must then keep their views.
      RXmlItem* child = state.GetOrAddSubItem(RString(zoomer));
      for (const char* key : {"mmin", "mmax", "pos", "pagesize"})
        child->SetAttribute(RString(key), RString(v));
    }
    editor->LoadState(state);
    EXPECT_DOUBLE_EQ(editor->visibleXStart, 0.25) << v;
    EXPECT_DOUBLE_EQ(editor->visibleXEnd, 0.75) << v;
    EXPECT_DOUBLE_EQ(editor->visibleYStart, 0.0) << v;
    EXPECT_DOUBLE_EQ(editor->visibleYEnd, 1.0) << v;
  }
  // A state over the unit range is taken, its view clamped into it.
  RXmlItem state;
  state.name = RString("state");
  RXmlItem* child = state.GetOrAddSubItem(RString("ZoomerX"));
  child->SetAttribute(RString("mmin"), RString("0"));
  child->SetAttribute(RString("mmax"), RString("1"));
  // With a page of 0.5 the last possible start is 1 - 0.5 = 0.5, so position 5 ends up there and
  // the view is 0.5..1.0.
  child->SetAttribute(RString("pos"), RString("5"));
  child->SetAttribute(RString("pagesize"), RString("0.5"));
  editor->LoadState(state);
  EXPECT_DOUBLE_EQ(editor->visibleXStart, 0.5);
  EXPECT_DOUBLE_EQ(editor->visibleXEnd, 1.0);
  // And the key "1" shows everything again.
  editor->SetFocus();
  Driver::TypeCharacter(u'1');
  Pump();
  EXPECT_DOUBLE_EQ(editor->visibleXStart, 0.0);
  EXPECT_DOUBLE_EQ(editor->visibleXEnd, 1.0);
}
