// The envelope graph driven through the window server: drags in every mode, the selection
// rectangle, double clicks, keys, the wheel, drawing and erasing, cursors and painted pixels.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphs/RGraphEditor.h"
#include "graphs/envelope/REnvelopeGraph.h"
#include "io/RXmlItem.h"
#include "tests/graphs/envelope/EnvelopeTestSupport.h"
#include "values/RStoreContext.h"

namespace
{

// Drives the envelope graph with mouse, keys and wheel in a test window and reads the results
// straight from the envelope. Open starts a case from a given envelope; AtValue then turns values
// into screen points, the driver queues input and Pump lets the graph handle it. The press settles
// what a drag does, so keys, flags and point limits are mostly set before it. Positions reached by
// the pointer are checked loosely, as it moves in whole pixels, and computed ones tightly. Texts
// and storage are tested on a graph without a window.
TEST_F(REnvelopeGraphWindowTest, DragsMoveWhatLiesUnderThePointer)
{
  struct Case
  {
    const char* what;
    std::function<void(REnvelope&)> prepare;
    // From and to as values.
    double fx, fy, tx, ty;
    int32_t keyHeld;  // held from the press, or -Vk: pressed after it
    int32_t mode;
    std::function<void(const REnvelope&)> check;
  };
  // ThreePoints rises from (0.1, 0.2) to (0.5, 0.6) and falls to (0.9, 0.2). A negative fx or ty
  // is a code, not a value: it picks a smoothing controller or a move in pixels, as worked out in
  // the loop.
  const Case cases[] = {
    {"one point follows the pointer", nullptr, 0.5, 0.6, 0.6, 0.75, 0, REnvelopeGraph::DragPoint,
     [](const REnvelope& e) {
       EXPECT_NEAR(e.GetPoint(1).x, 0.6, 0.01);
       EXPECT_NEAR(e.GetPoint(1).y, 0.75, 0.01);
     }},
    {"Shift moves a ten-thousandth of the range per pixel", nullptr, 0.5, 0.6, 0.9, 0.6, VkShift,
     REnvelopeGraph::DragPoint,
     [this](const REnvelope& e) {
       // The pointer moves between whole pixels, so their rounded distance counts; 200 pixels
       // would move the point by 0.02.
       const double pixels = std::round(graph->ToPixelX(0.9)) - std::round(graph->ToPixelX(0.5));
       EXPECT_NEAR(e.GetPoint(1).x, 0.5 + pixels * 0.0001, 1e-9);
       EXPECT_NEAR(e.GetPoint(1).y, 0.6, 1e-9);
     }},
    {"the selection moves without its locked member",
     [](REnvelope& e) {
       e.GetPoint(0).flags |= REnvelopePoint::FlagSelected | REnvelopePoint::FlagLocked;
       e.GetPoint(1).flags |= REnvelopePoint::FlagSelected;
       e.GetPoint(2).flags |= REnvelopePoint::FlagSelected;
     },
     0.5, 0.6, 0.5, 0.5, 0, REnvelopeGraph::DragSelected,
     [](const REnvelope& e) {
       // The lock keeps the first point at 0.2 though it is selected; the other two go down by the
       // same 0.1, from 0.6 to 0.5 and from 0.2 to 0.1.
       EXPECT_DOUBLE_EQ(e.GetPoint(0).y, 0.2);
       EXPECT_NEAR(e.GetPoint(1).y, 0.5, 0.01);
       EXPECT_NEAR(e.GetPoint(2).y, 0.1, 0.01);
       EXPECT_NEAR(e.GetPoint(2).x, 0.9, 0.01);
     }},
    {"a relative handle bends by 0.005 a pixel", nullptr, 0.3, 0.4, 0.3, -1, 0, REnvelopeGraph::DragCurvature,
     [](const REnvelope& e) { EXPECT_NEAR(e.GetPoint(0).c, -20 * 0.005, 1e-9); }},
    {"a line drag puts the curve through the pointer", nullptr, 0.8, 0.3, 0.8, 0.5, 0, REnvelopeGraph::DragLine,
     [](const REnvelope& e) {
       EXPECT_NEAR(e.GetValue(0.8), 0.5, 0.01);
       // Both ends rise by the same amount, so their difference of 0.6 - 0.2 = 0.4 stays.
       EXPECT_NEAR(e.GetPoint(1).y - e.GetPoint(2).y, 0.4, 1e-9);
     }},
    {"Ctrl on a line moves both ends by a ten-thousandth a pixel", nullptr, 0.8, 0.3, 0.8, -2, -VkControl,
     REnvelopeGraph::DragLine,
     [](const REnvelope& e) {
       // 10 pixels up at 0.0001 each add 0.001: 0.6 becomes 0.601 and 0.2 becomes 0.201.
       EXPECT_NEAR(e.GetPoint(1).y, 0.601, 1e-9);
       EXPECT_NEAR(e.GetPoint(2).y, 0.201, 1e-9);
     }},
    {"the right smoothing controller sets both sides", nullptr, -1, -1, 0.6, 0.6, 0,
     REnvelopeGraph::DragSmoothingRight,
     [](const REnvelope& e) {
       // The point at 0.5 has 0.4 to its right-hand neighbour; pulling the controller 0.1 that way
       // gives 0.5. With lock sides on, the left side takes the same value.
       EXPECT_NEAR(e.GetPoint(1).SmoothX2, 0.5, 0.02);
       EXPECT_DOUBLE_EQ(e.GetPoint(1).SmoothX1, e.GetPoint(1).SmoothX2);
     }},
    {"the left controller alone without lock sides",
     [](REnvelope& e) { e.GetPoint(1).flags &= uint8_t(~REnvelopePoint::FlagSymmetricSmoothing); }, -2, -1, 0.4, 0.6, 0,
     REnvelopeGraph::DragSmoothingLeft,
     [](const REnvelope& e) {
       // The symmetry flag was cleared first, so the right side stays at 0.
       EXPECT_NEAR(e.GetPoint(1).SmoothX1, 0.5, 0.02);
       EXPECT_DOUBLE_EQ(e.GetPoint(1).SmoothX2, 0.0);
     }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Open(ThreePoints());
    if (c.prepare)
      c.prepare(envelope);
    // A from of -1 or -2 starts on the right or left smoothing controller of the middle point.
    RPoint2D from = c.fx < 0 ? At(int32_t(graph->ToPixelX(0.5)) + (c.fx == -1 ? 7 : -7), int32_t(graph->ToPixelY(0.6)))
                             : AtValue(c.fx, c.fy);
    // A negative ty has no height of its own, so 0.0 is used until the lines below set the target
    // 20 or 10 pixels above the start.
    RPoint2D to = AtValue(c.tx, c.ty < 0 ? 0.0 : c.ty);
    if (c.ty == -1)
      to.y = from.y - 20;
    if (c.ty == -2)
      to.y = from.y - 10;
    // Shift is down before the press. A negative key waits until after it: Ctrl at the press would
    // start a drawn stroke instead of a line drag.
    if (c.keyHeld > 0)
      Driver::SetKeyState(c.keyHeld, true);
    Driver::AdvanceClock(2000);
    Driver::PressButton(Driver::Left, from.x, from.y);
    Pump();
    EXPECT_EQ(graph->dragMode, c.mode);
    EXPECT_TRUE(graph->HasFlags(REnvelopeGraph::FlagDragging));
    if (c.keyHeld < 0)
      Driver::SetKeyState(-c.keyHeld, true);
    // Four moves with handling in between, so drags that count pixels have to add up over several
    // events; the last one, k = 4, lands exactly on the target.
    for (int32_t k = 1; k <= 4; ++k)
    {
      Driver::MoveMouse(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4);
      Pump();
    }
    // The hint of a drag is painted next to the pointer.
    editor->Redraw();
    Pump();
    EXPECT_FALSE(editor->hintText.IsEmpty());
    if (c.mode == REnvelopeGraph::DragCurvature)
    {
      // 20 pixels up at 0.005 each make a curvature of -0.1, shown as a percentage.
      EXPECT_EQ(Utf8(editor->hintText), "-10%");
    }
    Driver::ReleaseButton(Driver::Left, to.x, to.y);
    Pump();
    Driver::SetKeyState(std::abs(c.keyHeld), false);
    EXPECT_FALSE(graph->HasFlags(REnvelopeGraph::FlagDragging));
    c.check(envelope);
    Close();
  }
}

TEST_F(REnvelopeGraphWindowTest, APointDraggedPastItsNeighbourStopsShortOfIt)
{
  Open(ThreePoints());
  Drag(AtValue(0.5, 0.6), AtValue(0.95, 0.7));
  ASSERT_EQ(envelope.GetPointCount(), 3);
  // The limit is the neighbour's x less 1e-10, so the order of the points holds and the two do not
  // share an x. The height is not limited by the neighbour and follows the pointer.
  EXPECT_NEAR(envelope.GetPoint(1).x, 0.9 - 1e-10, 1e-12);
  EXPECT_NEAR(envelope.GetPoint(1).y, 0.7, 0.01);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(2).x, 0.9);
  EXPECT_EQ(graph->hitIndex, 1);
}

TEST_F(REnvelopeGraphWindowTest, AnInsertedPointDropsACollinearNeighbourOnItsSide)
{
  struct Case
  {
    int32_t direction;
    int32_t count;
  };
  // Only -1 removes the point at 0.2, which becomes needless once 0.1 and the new point span the
  // same line; the other directions leave it, so there are 4 points.
  for (const Case& c : {Case{-1, 3}, Case{0, 4}, Case{1, 4}})
  {
    REnvelope start;
    start.AddPoint(REnvelopePoint(0.1, 0.1));
    start.AddPoint(REnvelopePoint(0.2, 0.2));
    start.AddPoint(REnvelopePoint(0.9, 0.5));
    Open(start);
    // On the line through the first two points, exactly in pixels.
    const double x = graph->ToPixelX(0.4);
    // Extends the line in pixels and not in values: from the first point, the slope per pixel
    // times the distance to x.
    const double y = graph->ToPixelY(0.1) + (x - graph->ToPixelX(0.1)) / (graph->ToPixelX(0.2) - graph->ToPixelX(0.1)) *
                                             (graph->ToPixelY(0.2) - graph->ToPixelY(0.1));
    graph->InsertPoint(*editor, int32_t(std::lround(x)), int32_t(std::lround(y)), c.direction);
    EXPECT_EQ(envelope.GetPointCount(), c.count) << c.direction;
    Close();
  }
}

TEST_F(REnvelopeGraphWindowTest, TheSelectionRectangleSelectsThePointsInside)
{
  Open(ThreePoints());
  envelope.GetPoint(2).flags |= REnvelopePoint::FlagSelected;
  // Starts in empty space above the curve, as a press on a point or line would drag that instead.
  // The rectangle spans x 0.3 to 0.6 and y 0.5 to 0.95 and holds only the middle point.
  Drag(AtValue(0.3, 0.95), AtValue(0.6, 0.5));
  EXPECT_FALSE(envelope.GetPoint(0).flags & REnvelopePoint::FlagSelected);
  EXPECT_TRUE(envelope.GetPoint(1).flags & REnvelopePoint::FlagSelected);
  // Without Shift the earlier selection goes.
  EXPECT_FALSE(envelope.GetPoint(2).flags & REnvelopePoint::FlagSelected);

  Driver::SetKeyState(VkShift, true);
  // Only the last point lies inside; Shift adds it to the middle one selected before.
  Drag(AtValue(0.85, 0.1), AtValue(0.95, 0.35));
  Driver::SetKeyState(VkShift, false);
  EXPECT_TRUE(envelope.GetPoint(1).flags & REnvelopePoint::FlagSelected);
  EXPECT_TRUE(envelope.GetPoint(2).flags & REnvelopePoint::FlagSelected);
}

TEST_F(REnvelopeGraphWindowTest, DoubleClicksDeleteInsertAndClearHandles)
{
  Open(ThreePoints());
  envelope.GetPoint(0).c = 0.5;
  envelope.GetPoint(1).SmoothX1 = envelope.GetPoint(1).SmoothX2 = 0.4;
  // A point goes.
  DoubleClick(AtValue(0.9, 0.2));
  ASSERT_EQ(envelope.GetPointCount(), 2);
  // At the minimum count the point stays; its smoothing controller is cleared instead.
  graph->minimumPointCount = 2;
  DoubleClick(AtValue(0.5, 0.6));
  EXPECT_EQ(envelope.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).SmoothX1, 0.0);
  // Empty space inserts a point that is then dragged.
  graph->minimumPointCount = 0;
  const RPoint2D empty = AtValue(0.75, 0.9);
  DoubleClick(empty);
  ASSERT_EQ(envelope.GetPointCount(), 3);
  // Index 2 is free again because the last point was deleted above, and 0.75 lies right of the
  // point at 0.5.
  EXPECT_NEAR(envelope.GetPoint(2).x, 0.75, 0.01);
  EXPECT_NEAR(envelope.GetPoint(2).y, 0.9, 0.01);
  EXPECT_EQ(envelope.GetPoint(2).type, envelope.GetPoint(1).type);
  EXPECT_EQ(envelope.GetPoint(2).flags, 0x0C);
  // A handle loses its curvature.
  double hx = 0.0, hy = 0.0;
  // The handle's place is asked of the graph instead of being computed here; it comes in values
  // and is turned into pixels for the click.
  graph->GetHandlePositionLocked(0, hx, hy);
  DoubleClick(At(int32_t(graph->ToPixelX(hx)), int32_t(graph->ToPixelY(hy))));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(0).c, 0.0);
  EXPECT_EQ(envelope.GetPointCount(), 3);
  // At the maximum count empty space takes no point and starts no drag.
  graph->maximumPointCount = 3;
  DoubleClick(AtValue(0.3, 0.9));
  EXPECT_EQ(envelope.GetPointCount(), 3);
  EXPECT_FALSE(graph->HasFlags(REnvelopeGraph::FlagDragging));
}

TEST_F(REnvelopeGraphWindowTest, CtrlADeleteKeepsOnlyFixedPoints)
{
  REnvelope start = ThreePoints();
  // Either flag protects a point from Delete, so one point gets the X flag and another the Y flag.
  start.GetPoint(0).flags |= REnvelopePoint::FlagFixedX;
  start.GetPoint(2).flags |= REnvelopePoint::FlagFixedY;
  Open(start);
  // Keys go to the control with the focus, so without this the graph would not see them.
  editor->SetFocus();
  Pump();
  // Delete without a selection is not taken.
  Key(VkDelete);
  EXPECT_EQ(envelope.GetPointCount(), 3);
  Driver::KeyDown(VkControl);
  Key('A');
  Driver::KeyUp(VkControl);
  Pump();
  // Fixed points are selected like the rest; it is the deletion that passes them over.
  EXPECT_EQ(envelope.CountSelected(), 3);
  Key(VkDelete);
  ASSERT_EQ(envelope.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(0).x, 0.1);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).x, 0.9);
  EXPECT_GE(changes.count, 1);
}

TEST_F(REnvelopeGraphWindowTest, TheWheelStepsTheSmoothingControllerWithinItsRange)
{
  struct Case
  {
    double start;
    int32_t delta;
    bool selectedBoth;
    double expected;
  };
  // A wheel notch is 120 and moves the value by 0.05, so 240 takes 0.3 to 0.4. Results are held in
  // 0 to 1: 1.0 stays and 0.02 - 0.05 ends at 0.
  const Case cases[] = {{0.0, 120, false, 0.05}, {1.0, 120, false, 1.0}, {0.02, -120, false, 0.0},
                        {0.3, 240, true, 0.4}};
  for (const Case& c : cases)
  {
    Open(ThreePoints());
    for (int32_t i = 0; i < 3; ++i)
      envelope.GetPoint(i).SmoothX1 = envelope.GetPoint(i).SmoothX2 = c.start;
    // With the point under the pointer selected, the wheel acts on the whole selection; the first
    // point is left out and must not change.
    if (c.selectedBoth)
    {
      envelope.GetPoint(1).flags |= REnvelopePoint::FlagSelected;
      envelope.GetPoint(2).flags |= REnvelopePoint::FlagSelected;
    }
    // Seven pixels right of the middle point is its right smoothing controller, not the point
    // itself.
    const RPoint2D p = At(int32_t(graph->ToPixelX(0.5)) + 7, int32_t(graph->ToPixelY(0.6)));
    Driver::MoveMouse(p.x, p.y);
    Driver::Wheel(c.delta, p.x, p.y);
    Pump();
    EXPECT_NEAR(envelope.GetPoint(1).SmoothX1, c.expected, 1e-12) << c.start;
    EXPECT_NEAR(envelope.GetPoint(1).SmoothX2, c.expected, 1e-12) << c.start;
    EXPECT_NEAR(envelope.GetPoint(2).SmoothX1, c.selectedBoth ? c.expected : c.start, 1e-12) << c.start;
    EXPECT_NEAR(envelope.GetPoint(0).SmoothX1, c.start, 1e-12) << c.start;
    // The view was not zoomed: the graph took the wheel.
    EXPECT_DOUBLE_EQ(editor->visibleXEnd - editor->visibleXStart, 1.0);
    Close();
  }
}

TEST_F(REnvelopeGraphWindowTest, DrawingReplacesFreePointsAndLeavesYFixedOnes)
{
  REnvelope start;
  start.AddEndPoints(0.2, 0.2);
  REnvelopePoint fixed(0.5, 0.3);
  fixed.flags |= REnvelopePoint::FlagFixedY;
  REnvelopePoint locked(0.4, 0.25);
  locked.flags |= REnvelopePoint::FlagLocked;
  REnvelopePoint free(0.6, 0.1);
  // Inserted by index, so the given positions must keep the points in rising x: 0.4, 0.5 and 0.6
  // between the two ends.
  start.points.Insert(1, new REnvelopePoint(locked));
  start.points.Insert(2, new REnvelopePoint(fixed));
  start.points.Insert(3, new REnvelopePoint(free));
  Open(start);
  // Ctrl with the left button draws a straight stroke at 0.7.
  Driver::SetKeyState(VkControl, true);
  Stroke(Driver::Left, AtValue(0.3, 0.7), AtValue(0.7, 0.7), 2);
  Driver::SetKeyState(VkControl, false);
  int32_t inStroke = 0;
  // fixedKept has to be proved by finding the point; freeGone holds until the old point turns up.
  bool fixedKept = false, freeGone = true;
  for (const REnvelopePoint* p : envelope.points)
  {
    if (p->x > 0.31 && p->x < 0.69)
      ++inStroke;
    if (p->flags & REnvelopePoint::FlagFixedY)
      fixedKept = std::fabs(p->y - 0.3) < 1e-12 && std::fabs(p->x - 0.5) < 1e-12;
    if (std::fabs(p->x - 0.6) < 1e-12 && std::fabs(p->y - 0.1) < 1e-12)
      freeGone = false;
    // The locked point moves to the pen.
    if (p->flags & REnvelopePoint::FlagLocked)
    {
      EXPECT_NEAR(p->y, 0.7, 0.01);
    }
  }
  EXPECT_TRUE(fixedKept);
  EXPECT_TRUE(freeGone);
  EXPECT_GT(inStroke, 0);
  EXPECT_NEAR(envelope.GetValue(0.65), 0.7, 0.02);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(0).y, 0.2);
}

TEST_F(REnvelopeGraphWindowTest, TheMiddleButtonDrawsWithoutCtrl)
{
  REnvelope start;
  start.AddEndPoints(0.2, 0.2);
  Open(start);
  Stroke(Driver::Middle, AtValue(0.4, 0.8), AtValue(0.6, 0.8), 4);
  EXPECT_GT(envelope.GetPointCount(), 2);
  EXPECT_NEAR(envelope.GetValue(0.5), 0.8, 0.01);
  // Moving with no button held draws nothing more.
  const int32_t count = envelope.GetPointCount();
  // The release ended the stroke; had it not, this move would add points on the way to x 0.8.
  Driver::MoveMouse(AtValue(0.8, 0.5).x, AtValue(0.8, 0.5).y);
  Pump();
  EXPECT_EQ(envelope.GetPointCount(), count);
}

TEST_F(REnvelopeGraphWindowTest, CtrlRightDragErasesFreePointsOnly)
{
  REnvelope start;
  start.AddEndPoints(0.2, 0.2);
  // Inserting at the count less one keeps the right end point last: left end, 0.3, 0.4, 0.5, 0.6,
  // right end.
  for (double x : {0.3, 0.4, 0.5, 0.6})
    start.points.Insert(start.GetPointCount() - 1, new REnvelopePoint(x, 0.5));
  start.GetPoint(2).flags |= REnvelopePoint::FlagLocked;
  Open(start);
  Driver::SetKeyState(VkControl, true);
  Stroke(Driver::Right, AtValue(0.25, 0.5), AtValue(0.65, 0.5), 3);
  Driver::SetKeyState(VkControl, false);
  // Of six points the stroke takes 0.3, 0.5 and 0.6; the two ends lie outside it and the locked
  // 0.4 stays.
  ASSERT_EQ(envelope.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).x, 0.4);
}

TEST_F(REnvelopeGraphWindowTest, CursorsNameWhatIsUnderThePointer)
{
  Open(ThreePoints());
  double hx = 0.0, hy = 0.0;
  graph->GetHandlePositionLocked(0, hx, hy);
  const int32_t bx = int32_t(graph->ToPixelX(0.5)), by = int32_t(graph->ToPixelY(0.6));
  struct Case
  {
    const char* what;
    int32_t x, y;
    uint8_t state;
    int32_t cursor;
  };
  // The key state is passed as an argument, so no key has to be held. With Alt the graph answers
  // -1 in place of a cursor, even over a point.
  const Case cases[] = {
    {"point", bx, by, 0, StdCursorMove},
    {"handle", int32_t(graph->ToPixelX(hx)), int32_t(graph->ToPixelY(hy)), 0, StdCursorLink},
    {"smoothing", bx + 7, by, 0, StdCursorArrowlr},
    {"line", int32_t(graph->ToPixelX(0.8)), int32_t(graph->ToPixelY(envelope.GetValue(0.8))), 0, StdCursorArrowud},
    {"empty", int32_t(graph->ToPixelX(0.5)), int32_t(graph->ToPixelY(0.1)), 0, StdCursorArrow},
    {"empty with Ctrl", int32_t(graph->ToPixelX(0.5)), int32_t(graph->ToPixelY(0.1)), RSystemEvent::Ctrl,
     StdCursorPen},
    {"Alt", bx, by, RSystemEvent::Alt, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(graph->GetCursor(*editor, c.x, c.y, c.state), c.cursor) << c.what;
  envelope.GetPoint(1).flags |= REnvelopePoint::FlagLocked;
  EXPECT_NE(graph->GetCursor(*editor, bx, by, 0), StdCursorMove);
  envelope.DrawingMode = 1;
  EXPECT_EQ(graph->GetCursor(*editor, bx, by, 0), StdCursorPen);
}

TEST_F(REnvelopeGraphWindowTest, PaintingMarksSelectedAndLockedPointsAndFillsBelowTheCurve)
{
  REnvelope start = ThreePoints();
  start.GetPoint(0).flags |= REnvelopePoint::FlagSelected;
  start.GetPoint(2).flags |= REnvelopePoint::FlagLocked;
  Open(start);
  auto pixelAt = [&](double x, double y) {
    return Pixel(editor, RoundHalfUp(graph->ToPixelX(x)), RoundHalfUp(graph->ToPixelY(y)));
  };
  // Blending an opaque colour leaves at most one step of rounding.
  auto near = [](uint32_t pixel, uint32_t expected) {
    // Compares the three low bytes one by one; the top byte is left out.
    for (int32_t shift : {0, 8, 16})
      if (std::abs(int32_t((pixel >> shift) & 0xFF) - int32_t((expected >> shift) & 0xFF)) > 1)
        return false;
    return true;
  };
  EXPECT_TRUE(near(pixelAt(0.1, 0.2), 0xFF00FF00u)) << std::hex << pixelAt(0.1, 0.2);
  EXPECT_TRUE(near(pixelAt(0.9, 0.2), 0xFFFF0000u)) << std::hex << pixelAt(0.9, 0.2);
  // This spot is above the curve, which is at about 0.57 there, so it shows the bare background.
  const uint32_t background = pixelAt(0.53, 0.93);
  EXPECT_NE(pixelAt(0.5, 0.6), background);
  // Below the curve the fill differs from the space above it.
  EXPECT_NE(pixelAt(0.73, 0.12), background);
  // Turning the fill off makes the same spot match the background, which ties the difference seen
  // before to the fill and not to a grid line.
  graph->SetFlags(REnvelopeGraph::FlagFill, false);
  editor->Redraw();
  Pump();
  EXPECT_EQ(pixelAt(0.73, 0.12), background);
}

TEST_F(REnvelopeGraphWindowTest, SnappingPutsDraggedPointsOnTheGrid)
{
  Open(ThreePoints());
  envelope.SnapToGridX = envelope.SnapToGridY = 1;
  ASSERT_FALSE(editor->gridX.empty());
  Drag(AtValue(0.5, 0.6), AtValue(0.57, 0.63));
  const double x = envelope.GetPoint(1).x, y = envelope.GetPoint(1).y;
  auto onGrid = [](const std::vector<double>& grid, double v) {
    for (double g : grid)
      if (std::fabs(g - v) < 1e-9)
        return true;
    // The ends of the range count as grid positions too, whether or not the list holds them.
    return std::fabs(v) < 1e-9 || std::fabs(v - 1.0) < 1e-9;
  };
  EXPECT_TRUE(onGrid(editor->gridX, x)) << x;
  EXPECT_TRUE(onGrid(editor->gridY, y)) << y;
}

TEST_F(REnvelopeGraphWindowTest, UnitOverridesSetAndClearTheGridRenderers)
{
  Open(ThreePoints());
  struct Case
  {
    int32_t units;
    bool set;
  };
  // Overrides count from 3 to 100; 2 and 101 lie just outside. The order matters: 101 must take
  // away the renderer that 100 has set.
  for (const Case& c : {Case{2, false}, Case{3, true}, Case{100, true}, Case{101, false}, Case{0, false}})
  {
    envelope.OverrideUnitsX = envelope.OverrideUnitsY = c.units;
    graph->ApplyGridOverrides(*editor);
    EXPECT_EQ(editor->overrideRenderers[RGraphEditor::AxisX] != nullptr, c.set) << c.units;
    EXPECT_EQ(editor->overrideRenderers[RGraphEditor::AxisYLeft] != nullptr, c.set) << c.units;
  }
  EXPECT_NE(editor->paintLock, nullptr);
}

TEST(REnvelopeGraphTexts, SegmentDescriptionsNameTheCurvature)
{
  struct Case
  {
    int32_t type;
    double c, cx;
    const char* text;
  };
  // For types 7 to 11 the counts fit 64 * c * c made whole, with 1 as the least: 0.5 gives 16,
  // 0.25 gives 4, 0.2 gives 2.56 and so 3, and 0 gives 1. Type 3 puts cx before c, and type 5 has
  // no text.
  const Case cases[] = {{1, 0.25, 0.0, "25%"},   {3, -0.5, 0.3, "30% x -50%"}, {5, 0.5, 0.0, ""},
                        {7, 0.1, 0.0, "1 stair"}, {7, 0.5, 0.0, "16 stairs"},  {8, 1.0, 0.0, "64 pulses"},
                        {9, 0.0, 0.0, "1 tooth"}, {10, 0.25, 0.0, "4 triangles"}, {11, 0.2, 0.0, "3 waves"}};
  for (const Case& c : cases)
  {
    REnvelopePoint p(0, 0, c.c);
    p.type = c.type;
    p.cx = c.cx;
    EXPECT_EQ(Utf8(REnvelopeGraph::GetSegmentDescription(p)), c.text) << c.type << " " << c.c;
  }
}

TEST(REnvelopeGraphStorage, TheGraphStoresAndLoadsItsEnvelopeAndShrugsOffHostileItems)
{
  REnvelopeGraph source;
  *source.GetEnvelope() = ThreePoints();
  source.GetEnvelope()->GetPoint(1).type = 9;
  RXmlItem item;
  ASSERT_TRUE(source.Store(item));
  REnvelopeGraph target;
  target.Load(item);
  ASSERT_EQ(target.GetEnvelope()->GetPointCount(), 3);
  EXPECT_EQ(target.GetEnvelope()->GetPoint(1).type, 9);
  EXPECT_DOUBLE_EQ(target.GetEnvelope()->GetPoint(2).x, 0.9);
  // Points without a finite position stay out; the others load in order.
  RXmlItem hostile;
  // The two good positions come in falling order, with nan between them and inf at the end, so
  // both the dropping and the sorting are seen.
  for (const char* x : {"0.7", "nan", "0.2", "inf"})
  {
    auto* point = new RXmlItem;
    point->name = RString("Point");
    point->SetAttribute(RString("x"), RString(x));
    point->SetAttribute(RString("y"), RString("0.5"));
    hostile.AppendChild(point);
  }
  target.Load(hostile);
  // Two, not five: loading replaces the three points that target already held.
  ASSERT_EQ(target.GetEnvelope()->GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(target.GetEnvelope()->GetPoint(0).x, 0.2);
  EXPECT_DOUBLE_EQ(target.GetEnvelope()->GetPoint(1).x, 0.7);
}

TEST(REnvelopeGraphTexts, TheGraphDocumentsItsSixGestures)
{
  REnvelopeGraph graph;
  RXmlItem help;
  graph.AddDocumentation(help);
  std::vector<std::string> texts;
  for (const RXmlItem* child : help.GetSubItems())
    texts.push_back(Utf8(child->value));
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[5].rfind("<control>Ctrl+A</control> selects all points.", 0), 0u);
  EXPECT_NE(texts[1].find("double click"), std::string::npos);
}

}  // namespace

TEST_F(REnvelopeGraphWindowTest, ADraggedPointStopsWhenReleasedOutsideTheWindowOrWhenTheCaptureIsLost)
{
  RTestWindow other(700, 100, 100, 100);
  for (const bool captureTaken : {false, true})
  {
    SCOPED_TRACE(captureTaken ? "capture taken" : "released outside");
    Open(ThreePoints());
    Driver::AdvanceClock(2000);
    const RPoint2D from = AtValue(0.5, 0.6);
    Driver::PressButton(Driver::Left, from.x, from.y);
    Pump();
    Driver::MoveMouse(from.x + 10, from.y + 10);
    Pump();
    // 40 pixels below the window's bottom edge; the graph hears of this move only through the
    // mouse capture that the drag holds.
    Driver::MoveMouse(from.x + 10, WindowY + window->GetDisplayHeight() + 40);
    Pump();
    // With the capture at the other window, the button's release does not reach the graph, so the
    // loss of the capture alone must end the drag.
    if (captureTaken)
      SetCapture(other.Handle());
    Driver::ReleaseButton(Driver::Left, from.x + 10, WindowY + window->GetDisplayHeight() + 40);
    Pump();
    // Taken after the drag has ended, so a later move that still drags would show as a difference.
    const double x = envelope.GetPoint(1).x, y = envelope.GetPoint(1).y;
    // A move back inside without a button moves nothing.
    const RPoint2D back = AtValue(0.3, 0.8);
    Driver::MoveMouse(back.x, back.y);
    Pump();
    EXPECT_FALSE(graph->HasFlags(REnvelopeGraph::FlagDragging));
    EXPECT_DOUBLE_EQ(envelope.GetPoint(1).x, x);
    EXPECT_DOUBLE_EQ(envelope.GetPoint(1).y, y);
    ReleaseCapture();
    Pump();
  }
}

TEST_F(REnvelopeGraphWindowTest, EditingStopsAtTheCountThatIsStoredAndLoaded)
{
  REnvelope full;
  // Spreads the points evenly over x 0 to 0.5, the last one at exactly 0.5, so that the right half
  // stays free for the click and the stroke.
  for (int32_t i = 0; i < MaximumStoredEnvelopePoints; ++i)
    full.AddPoint(REnvelopePoint(0.5 * i / (MaximumStoredEnvelopePoints - 1), 0.2));
  // INT32_MAX puts the graph's own limit out of reach, so only the limit of what can be stored is
  // left to stop the edits.
  for (const int32_t maximum : {MaximumStoredEnvelopePoints, INT32_MAX})
  {
    Open(full);
    graph->maximumPointCount = maximum;
    DoubleClick(AtValue(0.75, 0.9));
    Stroke(Driver::Middle, AtValue(0.6, 0.5), AtValue(0.7, 0.5), 6);
    EXPECT_EQ(envelope.GetPointCount(), MaximumStoredEnvelopePoints) << maximum;
    // What was edited comes back whole.
    RXmlItem item;
    item.name = RString("envelope");
    // The flag in the context chooses the direction: true writes into the item, false reads from
    // it.
    envelope.Exchange(RStoreContext{true, &item});
    REnvelope loaded;
    loaded.Exchange(RStoreContext{false, &item});
    EXPECT_EQ(loaded.GetPointCount(), envelope.GetPointCount()) << maximum;
  }
}
