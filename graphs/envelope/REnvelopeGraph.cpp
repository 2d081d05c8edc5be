/*
 * Draws an envelope in a graph editor, finds what lies under the pointer, and picks the cursor and
 * hint text for it. ComputeTransform sets the scales and origins that painting and hit testing
 * share, so it has to run before them and again when the area or the visible part changes. Paint
 * copies the envelope under envelopeLock, rebuilds computer from the copy and draws after letting
 * the lock go; the line hit test and the relative handles then read that same computer.
 * FlagOwnsEnvelope decides who deletes the envelope, while dragMode and hitIndex say what a
 * running drag acts on.
 */
#include "graphs/envelope/REnvelopeGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/REventProcessor.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "foundation/RUnitTexts.h"
#include "graphics/drawer/RDrawer.h"
#include "graphs/envelope/REnvelopeGraphMenu.h"
#include "io/RXmlItem.h"
#include "values/RStoreContext.h"

namespace
{
constexpr uint8_t FullyFixed = REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY;

// Inclusive containment with a tolerance on every side.
bool InRectangle(const double* r, double x, double y)
{
  // r holds the low x, low y, high x and high y in that order. The corners must be sorted
  // beforehand, because a rectangle with swapped corners contains nothing.
  return x >= r[0] - 1e-50 && x <= r[2] + 1e-50 && y >= r[1] - 1e-50 && y <= r[3] + 1e-50;
}

RString Counted(int32_t n, const char* one, const char* many)
{
  // The plural text brings its own leading space: 5 with " stairs" gives "5 stairs", while 1 or
  // less gives the singular text unchanged.
  return n < 2 ? RString(one) : RString::FromInteger(n) + RString(many);
}
}  // namespace

REnvelopeGraph::REnvelopeGraph()
{
  SetFlags(FlagInput | FlagVisible | FlagFill | 0x40 | 0x100 | 0x200 | 0x400, true);
  SetFlags(FlagOverlay | FlagPaintLast | FlagDragging, false);
  CreateEnvelope();
  // Gives computer a curve before the first Paint, so that a hit test has something to read.
  computer.EnvelopeBuildItems(*envelope);
}

REnvelopeGraph::~REnvelopeGraph()
{
  if (HasFlags(FlagOwnsEnvelope))
    delete envelope;
}

void REnvelopeGraph::CreateEnvelope()
{
  if (HasFlags(FlagOwnsEnvelope))
    delete envelope;
  envelope = new REnvelope();
  envelope->rangesStored = false;
  SetFlags(FlagOwnsEnvelope, true);
}

// Passing the envelope already shown only changes who owns it; the pointer test keeps it from
// being deleted while still in use.
void REnvelopeGraph::SetEnvelope(REnvelope* value, bool owned)
{
  if (HasFlags(FlagOwnsEnvelope) && envelope != value)
    delete envelope;
  envelope = value;
  SetFlags(FlagOwnsEnvelope, owned);
  // A running drag refers to points of the previous envelope through hitIndex and linePoints, so
  // it ends here.
  SetFlags(FlagDragging, false);
}

// [GUI thread] Both events are posted; their handlers run later.
void REnvelopeGraph::NotifyChanged()
{
  EnvelopeChanged.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
  EnvelopeEdited.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
}

void REnvelopeGraph::GetSelectionOrAll(REnvelopePointRefs& list)
{
  RSynchronizerGuard guard(envelopeLock);
  // The list may already hold entries. Comparing with its starting size, not with zero, tells
  // whether this envelope added a selected point. The pointers stay the envelope's and are good
  // only while those points exist.
  const size_t first = list.size();
  for (REnvelopePoint* p : envelope->points)
    if (p->flags & REnvelopePoint::FlagSelected)
      list.push_back(p);
  if (list.size() == first)
    for (REnvelopePoint* p : envelope->points)
      list.push_back(p);
}

void REnvelopeGraph::GetRange(double& xMin, double& xMax, double& yMin, double& yMax)
{
  if (!envelope)
  {
    RGraph::GetRange(xMin, xMax, yMin, yMax);
    return;
  }
  RSynchronizerGuard guard(envelopeLock);
  xMin = envelope->MinX;
  xMax = envelope->MaxX;
  yMin = envelope->MinY;
  yMax = envelope->MaxY;
}

void REnvelopeGraph::UpdateTransform(RGraphEditor& editor)
{
  ComputeTransform(editor);
  ApplyGridOverrides(editor);
}

// Sets up pixel = (value + offset) * scale + origin and its inverse. With a range of 0 to 1, a
// visible part of 0.25 to 0.75 and an area from x 0 to 200, xOffset is -0.25 and xScale 400, so
// value 0.5 lands on pixel 100; back again, 100 * 0.0025 + 0.25 gives 0.5. Without an envelope the
// last range stays in use.
void REnvelopeGraph::ComputeTransform(RGraphEditor& editor)
{
  if (envelope)
  {
    RSynchronizerGuard guard(envelopeLock);
    rangeMinX = envelope->MinX;
    rangeMaxX = envelope->MaxX;
    rangeMinY = envelope->MinY;
    rangeMaxY = envelope->MaxY;
  }
  const RRectangle& g = editor.graphArea;
  const double xStart = rangeMinX + (rangeMaxX - rangeMinX) * editor.visibleXStart;
  const double xSpan = (rangeMaxX - rangeMinX) * (editor.visibleXEnd - editor.visibleXStart);
  const double yStart = rangeMinY + (rangeMaxY - rangeMinY) * editor.visibleYStart;
  const double ySpan = (rangeMaxY - rangeMinY) * (editor.visibleYEnd - editor.visibleYStart);
  xOffset = -xStart;
  // An empty span or area gives a factor of 0 instead of a division by zero: every value then
  // falls on the origin, or every pixel on the start value.
  xScale = xSpan != 0.0 ? (g.x2 - g.x1) / xSpan : 0.0;
  xInverse = g.x2 != g.x1 ? xSpan / (g.x2 - g.x1) : 0.0;
  xOrigin = g.x1;
  yOffset = -yStart;
  // Rows grow downward while values grow upward, so this scale is negative and the lowest visible
  // value sits on y2.
  yScale = ySpan != 0.0 ? (g.y1 - g.y2) / ySpan : 0.0;
  yInverse = g.y1 != g.y2 ? ySpan / (g.y1 - g.y2) : 0.0;
  yOrigin = g.y2;
  xRangeInverse = rangeMaxX != rangeMinX ? 1.0 / (rangeMaxX - rangeMinX) : 0.0;
  yRangeInverse = rangeMaxY != rangeMinY ? 1.0 / (rangeMaxY - rangeMinY) : 0.0;
}

void REnvelopeGraph::ApplyGridOverrides(RGraphEditor& editor)
{
  // The editor needs some lock to guard the renderer pointers changed below. The graph lends its
  // own, which must be taken back before the graph is destroyed.
  if (!editor.paintLock)
    editor.paintLock = &ownLock;
  if (!envelope)
    return;
  RSynchronizerGuard guard(editor.paintLock);
  const int32_t ux = envelope->OverrideUnitsX, uy = envelope->OverrideUnitsY;
  // From 3 to 100 units replace the editor's grid on this axis; a count outside that, such as 0,
  // removes the override again. The same rule holds for y below.
  if (ux >= 3 && ux <= 100)
  {
    gridRendererX.SetUnits(ux);
    editor.overrideRenderers[RGraphEditor::AxisX] = &gridRendererX;
  }
  else
    editor.overrideRenderers[RGraphEditor::AxisX] = nullptr;
  if (uy >= 3 && uy <= 100)
  {
    gridRendererY.SetUnits(uy);
    editor.overrideRenderers[RGraphEditor::AxisYLeft] = &gridRendererY;
  }
  else
    editor.overrideRenderers[RGraphEditor::AxisYLeft] = nullptr;
}

double REnvelopeGraph::PixelToX(RGraphEditor& editor, int32_t x, bool snap)
{
  const double v = FromPixelX(x);
  if (!snap || rangeMaxX == rangeMinX)
    return v;
  // The editor snaps fractions of the whole range, not values. In a range of 2 to 6 the value 3
  // goes in as 0.25, and a snapped 0.3 comes back as 3.2. An empty range has no fraction and
  // returned above.
  const double f = editor.SnapX((v - rangeMinX) / (rangeMaxX - rangeMinX));
  return rangeMinX + f * (rangeMaxX - rangeMinX);
}

double REnvelopeGraph::PixelToY(RGraphEditor& editor, int32_t y, bool snap)
{
  const double v = FromPixelY(y);
  if (!snap || rangeMaxY == rangeMinY)
    return v;
  const double f = editor.SnapY((v - rangeMinY) / (rangeMaxY - rangeMinY));
  return rangeMinY + f * (rangeMaxY - rangeMinY);
}

int32_t REnvelopeGraph::HitTestPoint(int32_t x, int32_t y)
{
  RSynchronizerGuard guard(envelopeLock);
  for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
  {
    const REnvelopePoint& p = envelope->GetPoint(i);
    // A square reaching 5 pixels to each side of the point. Where points overlap, the one with the
    // lowest index wins.
    if (std::abs(int32_t(ToPixelX(p.x)) - x) <= 5 && std::abs(int32_t(ToPixelY(p.y)) - y) <= 5)
      return i;
  }
  return -1;
}

int32_t REnvelopeGraph::HitTestCurvatureHandle(int32_t x, int32_t y)
{
  RSynchronizerGuard guard(envelopeLock);
  // A handle belongs to the segment between point i and the next, so the last point has none and
  // an envelope of one point has no handles at all.
  for (int32_t i = 0; i + 1 < envelope->GetPointCount(); ++i)
  {
    if (!HasCurvatureHandle(envelope->GetPoint(i).type))
      continue;
    double hx = 0.0, hy = 0.0;
    GetHandlePosition(*envelope, computer, i, hx, hy);
    if (std::abs(int32_t(ToPixelX(hx)) - x) <= 4 && std::abs(int32_t(ToPixelY(hy)) - y) <= 4)
      return i;
  }
  return -1;
}

int32_t REnvelopeGraph::HitTestLine(int32_t x, int32_t y)
{
  RSynchronizerGuard guard(envelopeLock);
  const double v = FromPixelX(x);
  // The computer is placed at the value before it is read. It holds the curve of its last build,
  // normally that of the last Paint, while the segment index below comes from the live envelope.
  computer.Seek(v);
  const double value = computer.GetValue(v);
  if (std::abs(int32_t(ToPixelY(value)) - y) > 2)
    return -1;
  const int32_t segment = envelope->FindSegment(v);
  // The last point starts no segment. A result other than -1 therefore has a point after it, which
  // GetCursor relies on when it reads line + 1.
  return segment < envelope->GetPointCount() - 1 ? segment : -1;
}

// Finds the smoothing bar around a point, within 5 rows of it. The caller's left is written only
// on a hit; a pointer exactly on the point's column counts as right.
int32_t REnvelopeGraph::HitTestSmoothing(int32_t x, int32_t y, bool& left)
{
  RSynchronizerGuard guard(envelopeLock);
  if (envelope->GetPointCount() < 2)
    return -1;
  for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
  {
    const REnvelopePoint& p = envelope->GetPoint(i);
    const int32_t px = int32_t(ToPixelX(p.x));
    if (std::abs(int32_t(ToPixelY(p.y)) - y) > 5)
      continue;
    double start = 0.0, end = 0.0;
    envelope->GetSmoothingRange(i, start, end);
    // The 8 pixels match the shortest bar that Paint draws, so a point with no smoothing can still
    // be grabbed.
    if (std::abs(px - x) <= 8 || (x >= int32_t(ToPixelX(start)) && x <= int32_t(ToPixelX(end))))
    {
      left = x < px;
      return i;
    }
  }
  return -1;
}

// The segment must have a point after it. A relative type puts the handle on the curve itself at
// the middle x, moving the computer there; other types place it between the two points by cx and
// c.
void REnvelopeGraph::GetHandlePosition(const REnvelope& points, REnvelopeComputer& curve, int32_t segment, double& x,
                                       double& y)
{
  const REnvelopePoint& p = points.GetPoint(segment);
  const REnvelopePoint& q = points.GetPoint(segment + 1);
  if (EnvelopePointTypeFlags(p.type) & TypeRelative)
  {
    // On a nearly vertical segment one x covers many heights, so the curve's value there would not
    // tell the middle; the mean of both ends is used.
    if (std::fabs(p.x - q.x) < 0.00001)
    {
      x = p.x;
      y = (p.y + q.y) / 2;
      return;
    }
    x = (p.x + q.x) / 2;
    curve.Seek(x);
    y = curve.GetValue(x);
    return;
  }
  // A factor of 0 gives the midpoint, -1 the first point and 1 the second. With p.y = 0, q.y = 1
  // and c = 0.5 the handle is at (0.5 * 0 + 1.5 * 1) / 2 = 0.75.
  x = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
  y = ((1 - p.c) * p.y + (1 + p.c) * q.y) / 2;
}

void REnvelopeGraph::GetHandlePositionLocked(int32_t segment, double& x, double& y)
{
  RSynchronizerGuard guard(envelopeLock);
  GetHandlePosition(*envelope, computer, segment, x, y);
}

RString REnvelopeGraph::GetSegmentDescription(const REnvelopePoint& point)
{
  // The square drops the sign of c: 0.5 and -0.5 both give 16, and 0 is raised to 1. Only the
  // repeating shapes from type 7 on use this count.
  const int32_t n = std::max(1, RoundHalfUp(point.c * point.c * 64));
  switch (point.type)
  {
  case 0:
  case 1:
  case 2:
  case 4:
    return RString::FromInteger(RoundHalfUp(point.c * 100)) + RString("%");
  case 3:
    return RFormatter(RString("{0}% x {1}%"))
      .ArgInteger(RoundHalfUp(point.cx * 100))
      .ArgInteger(RoundHalfUp(point.c * 100))
      .GetResult();
  case 7:
    return Counted(n, "1 stair", " stairs");
  case 8:
    return Counted(n, "1 pulse", " pulses");
  case 9:
    return Counted(n, "1 tooth", " teeth");
  case 10:
    return Counted(n, "1 triangle", " triangles");
  case 11:
    return Counted(n, "1 wave", " waves");
  // An empty text makes PaintHint leave the editor's hint as it is.
  default:
    return RString();
  }
}

void REnvelopeGraph::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  if (!envelope)
    return;
  REnvelope copy;
  {
    // Held only for the copy, so a thread waiting for the envelope is not kept waiting by the
    // drawing.
    RSynchronizerGuard guard(envelopeLock);
    if (envelope->GetPointCount() == 0)
      return;
    copy = *envelope;
  }
  computer.EnvelopeBuildItems(copy);

  // The point handles may stand out of the frame into the overlay's right margin.
  const RRectangle outerClip = drawer.GetClipRectangle();
  RClipGuard frameClip(drawer, editor.frameRect, true);
  const RColor c = GetColor(editor, drawer);
  const RColor c39 = WithAlpha(c, TranslucentAlpha(c.alpha, 100));
  const RColor c78 = WithAlpha(c, TranslucentAlpha(c.alpha, 200));
  RColor dark = c39;
  {
    // Darkens by taking 128 off the brightest channel and scaling the others with it, which keeps
    // the hue: (200, 100, 50) becomes (72, 36, 18). Black is handled apart because m would be a
    // zero divisor.
    const int32_t m = std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)});
    const int32_t n = m < 128 ? 0 : m - 128;
    auto scale = [&](uint8_t v) { return uint8_t(m == 0 ? n : v * n / m); };
    dark.red = scale(c.red);
    dark.green = scale(c.green);
    dark.blue = scale(c.blue);
  }
  const RColor green(0, 255, 0, 255), red(255, 0, 0, 255);

  const RRectangle clip = drawer.GetClipRectangle();
  const RRectangle& g = editor.graphArea;
  // Only columns inside both the plot and the clip are sampled. sampleRow has no range check, so
  // its column must lie from c0 to c1; the segment loop clamps its ends for that reason.
  const int32_t c0 = std::max(g.x1, clip.x1), c1 = std::min(g.x2, clip.x2);
  if (c1 < c0)
    return;
  const int32_t n = c1 - c0 + 1;
  std::vector<double> samples(static_cast<size_t>(n));
  const double first = FromPixelX(c0), last = FromPixelX(c1);
  computer.Render(samples.data(), first, (last - first) / n, n);
  auto sampleRow = [&](int32_t column) { return ToPixelY(samples[size_t(column - c0)]); };

  if (HasFlags(FlagFill))
  {
    // The fill runs from the curve to the row of baseValue, which may be above or below it, hence
    // the min and max of the rows. Samples are first held within the envelope's y range, so the
    // fill ends there even if the curve overshoots.
    const int32_t baseRow = RoundHalfUp(ToPixelY(baseValue));
    for (int32_t column = c0; column <= c1; ++column)
    {
      const double s = std::clamp(samples[size_t(column - c0)], copy.MinY, copy.MaxY);
      const int32_t row = RoundHalfUp(ToPixelY(s));
      drawer.FillRectangleGradient({column, std::min(row, baseRow), column, std::max(row, baseRow)}, c39, dark, 2,
                                   ColorOpAlphablend);
    }
  }

  // With input on, segments start and end at the points' own positions instead of sampled rows, so
  // the line meets the handles even at a steep jump between two columns.
  const bool exact = HasFlags(FlagInput);
  for (int32_t i = 0; i + 1 < copy.GetPointCount(); ++i)
  {
    const REnvelopePoint& p = copy.GetPoint(i);
    const REnvelopePoint& q = copy.GetPoint(i + 1);
    const int32_t left = std::clamp(RoundHalfUp(ToPixelX(p.x)), c0, c1);
    const int32_t right = std::clamp(RoundHalfUp(ToPixelX(q.x)), c0, c1);
    if (right < 0 || left >= g.x2)
      continue;
    drawer.MoveToF(RPointF{float(left), float(exact ? ToPixelY(p.y) : sampleRow(left))});
    for (int32_t column = left + 1; column <= right; ++column)
      drawer.LineToF(RPointF{float(column), float(sampleRow(column))}, c78, ColorOpAlphablend);
    if (exact)
      drawer.LineToF(RPointF{float(ToPixelX(q.x)), float(ToPixelY(q.y))}, c78, ColorOpAlphablend);
  }
  // What follows is for editing by handles: a display-only graph and one in drawing mode show just
  // the curve.
  if (!exact || copy.DrawingMode)
    return;

  double shown[4] = {1.0, 1.0, 0.0, 0.0};
  const bool selecting = HasFlags(FlagDragging) && dragMode == DragSelection;
  if (selecting)
  {
    // A selection can be dragged in any direction, while InRectangle needs the low corner first.
    shown[0] = std::min(selection[0], selection[2]);
    shown[1] = std::min(selection[1], selection[3]);
    shown[2] = std::max(selection[0], selection[2]);
    shown[3] = std::max(selection[1], selection[3]);
  }
  {
    // Right of the plot the overlay has room for a whole handle; elsewhere the frame holds.
    const RRectangle frame = drawer.GetClipRectangle();
    // The outer max keeps this area from being narrower than the frame, and the inner min keeps it
    // within the clip that held before Paint narrowed it.
    const RRectangle handles{frame.x1, frame.y1, std::max(frame.x2, std::min(editor.overlayRect.x2, outerClip.x2)),
                             frame.y2};
    RClipGuard overlayClip(drawer, handles, false);
    for (int32_t i = 0; i < copy.GetPointCount(); ++i)
    {
      const REnvelopePoint& p = copy.GetPoint(i);
      const int32_t px = RoundHalfUp(ToPixelX(p.x)), py = RoundHalfUp(ToPixelY(p.y));
      if (copy.GetPointCount() >= 2)
      {
        double start = 0.0, end = 0.0;
        copy.GetSmoothingRange(i, start, end);
        // The bar covers the smoothing range but reaches at least 8 pixels to each side. For a
        // point at column 100, a range starting at 97 is drawn from 92, one starting at 60 from
        // 60.
        const int32_t x1 = std::min(RoundHalfUp(ToPixelX(start)), px - 8);
        const int32_t x2 = std::max(RoundHalfUp(ToPixelX(end)), px + 8);
        drawer.FillRectangle({x1, py - 1, x2, py + 1}, c78, ColorOpAlphablend);
        drawer.FillRectangle({x1 - 1, py - 5, x1 + 1, py + 5}, c78, ColorOpAlphablend);
        drawer.FillRectangle({x2 - 1, py - 5, x2 + 1, py + 5}, c78, ColorOpAlphablend);
      }
      // While a selection is being dragged, points inside the rectangle are already shown as
      // selected, though their flags are not touched here. Selected wins over locked in the
      // colour.
      const bool marked = (p.flags & REnvelopePoint::FlagSelected) || (selecting && InRectangle(shown, p.x, p.y));
      const RColor colour = marked ? green : (p.flags & REnvelopePoint::FlagLocked) ? red : c78;
      drawer.FillCircle(px, py, 2, colour, ColorOpAlphablend);
    }
  }
  RColor outline = c78;
  {
    // Inverting the brightness keeps the ring visible against its disc: a value of 255 gets 0, a
    // value of 40 gets 215.
    int32_t h = 0, s = 0, v = 0;
    c78.GetHSV(h, s, v);
    outline.SetFromHSV(h, s, 255 - v);
    outline.alpha = c78.alpha;
  }
  for (int32_t i = 0; i + 1 < copy.GetPointCount(); ++i)
  {
    if (!HasCurvatureHandle(copy.GetPoint(i).type))
      continue;
    double hx = 0.0, hy = 0.0;
    // Uses the copy together with the computer built from it, so handle and curve agree. The
    // pixels are truncated, not rounded, as in HitTestCurvatureHandle, so the drawn circle and the
    // sensitive square share a centre.
    GetHandlePosition(copy, computer, i, hx, hy);
    const int32_t px = int32_t(ToPixelX(hx)), py = int32_t(ToPixelY(hy));
    drawer.FillCircle(px, py, 3, c78, ColorOpAlphablend);
    drawer.Circle(px, py, 3, outline, ColorOpAlphablend);
  }
  if (HasFlags(FlagDragging))
    PaintHint(editor, drawer, copy);
}

RString REnvelopeGraph::PointHint(RGraphEditor& editor, const REnvelopePoint& point)
{
  const RGraphPoint at{point.x, point.y};
  if (pointText)
  {
    RString text;
    pointText(text, editor, at);
    return text;
  }
  return editor.PointText(at);
}

void REnvelopeGraph::PaintHint(RGraphEditor& editor, RDrawer& drawer, const REnvelope& copy)
{
  const int32_t count = copy.GetPointCount();
  // hitIndex was set by an earlier event and the envelope may have fewer points by now, so it is
  // checked against this copy before use.
  const bool indexed = hitIndex >= 0 && hitIndex < count;
  RString text;
  switch (dragMode)
  {
  case DragSelection:
    DrawSelectionRectangle(drawer, RoundHalfUp(ToPixelX(selection[0])), RoundHalfUp(ToPixelY(selection[1])),
                           RoundHalfUp(ToPixelX(selection[2])), RoundHalfUp(ToPixelY(selection[3])), 6);
    text = RFormatter(Translate(RString("{0}, {1}\n{2}, {3}")))
             .ArgString(editor.XValueText(selection[0]))
             .ArgString(editor.YValueText(selection[1]))
             .ArgString(editor.XValueText(selection[2]))
             .ArgString(editor.YValueText(selection[3]))
             .GetResult();
    break;
  case DragPoint:
  case DragSelected:
    if (indexed)
      text = PointHint(editor, copy.GetPoint(hitIndex));
    break;
  case DragCurvature:
    if (indexed)
      text = GetSegmentDescription(copy.GetPoint(hitIndex));
    break;
  case DragLine:
    if (linePoints[0] && linePoints[1])
      text = RFormatter(Translate(RString("A = {0}\nB = {1}")))
               .ArgString(PointHint(editor, *linePoints[0]))
               .ArgString(PointHint(editor, *linePoints[1]))
               .GetResult();
    break;
  case DragSmoothingLeft:
    if (indexed)
      text = PercentText(copy.GetPoint(hitIndex).SmoothX1);
    break;
  case DragSmoothingRight:
    if (indexed)
    {
      const REnvelopePoint& p = copy.GetPoint(hitIndex);
      // With symmetric smoothing SmoothX1 stands for both sides, so the right side shows it too.
      text = PercentText((p.flags & REnvelopePoint::FlagSymmetricSmoothing) ? p.SmoothX1 : p.SmoothX2);
    }
    break;
  default:
    break;
  }
  if (!text.IsEmpty())
  {
    editor.hintText = text;
    editor.hintColor = RColor(0, 0, 0, 0);
  }
}

int32_t REnvelopeGraph::GetCursor(RGraphEditor&, int32_t x, int32_t y, uint8_t state)
{
  // During a drag the mode alone decides, so the cursor stays the same when the pointer leaves the
  // object it grabbed.
  if (HasFlags(FlagDragging))
  {
    switch (dragMode)
    {
    case DragPoint:
    case DragSelected:
      return StdCursorMove;
    case DragCurvature:
      return StdCursorLink;
    case DragLine:
      return StdCursorArrowud;
    case DragSmoothingLeft:
    case DragSmoothingRight:
      return StdCursorArrowlr;
    default:
      return StdCursorArrow;
    }
  }
  if ((state & RSystemEvent::Alt) || !envelope)
    return -1;
  if (envelope->DrawingMode)
    return StdCursorPen;
  {
    // Held over the tests and the flag reads, so that an index still means the same point. The hit
    // tests enter the same lock again, so it has to allow nested entry by one thread.
    RSynchronizerGuard guard(envelopeLock);
    auto unlocked = [&](int32_t i) { return !(envelope->GetPoint(i).flags & REnvelopePoint::FlagLocked); };
    const int32_t point = HitTestPoint(x, y);
    // The tests go from point to curvature handle, smoothing bar and line, and the first usable
    // hit wins. A locked or fully fixed point does not end the search: a point fixed in x and y
    // can still offer its smoothing bar.
    if (point >= 0 && unlocked(point) && (envelope->GetPoint(point).flags & FullyFixed) != FullyFixed)
      return StdCursorMove;
    const int32_t handle = HitTestCurvatureHandle(x, y);
    if (handle >= 0 && unlocked(handle))
      return StdCursorLink;
    bool left = false;
    const int32_t smoothing = HitTestSmoothing(x, y, left);
    if (smoothing >= 0 && unlocked(smoothing))
      return StdCursorArrowlr;
    const int32_t line = HitTestLine(x, y);
    // Dragging a line moves both of its end points, so one locked end is enough to rule it out.
    if (line >= 0 && unlocked(line) && unlocked(line + 1))
      return StdCursorArrowud;
  }
  return (state & RSystemEvent::Ctrl) ? StdCursorPen : StdCursorArrow;
}

void REnvelopeGraph::AddDocumentation(RXmlItem& help)
{
  static const char* const texts[] = {
    "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move it "
    "(or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can setup tension by dragging "
    "it. If there is a <i>line</i>, you can drag both edge points of it. If there is a <i>smoothing controller</i>, you "
    "can drag its size. Hold <control>Shift</control> to drag more accurately. Hold <control>Ctrl</control> to create a "
    "new point and remove any points above or below.",
    "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
    "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. If "
    "there is a <i>smoothing controller</i>, zero size will be set.",
    "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the entire "
    "selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
    "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
    "equal to holding Ctrl and dragging using left mouse button.",
    "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is selected, the "
    "entire selection is modified.",
    "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
  };
  for (const char* text : texts)
  {
    auto* child = new RXmlItem;
    child->name = RString("controlitem");
    // Each paragraph is translated whole, tags included, so a translation has to keep the tags.
    child->value = Translate(RString(text));
    help.AppendChild(child);
  }
}

bool REnvelopeGraph::Store(RXmlItem& item)
{
  if (!envelope)
    return false;
  RSynchronizerGuard guard(envelopeLock);
  // Exchange serves both directions: true in the context writes the envelope to the item, and
  // false, in Load, reads it back.
  envelope->Exchange(RStoreContext{true, &item});
  return true;
}

void REnvelopeGraph::Load(RXmlItem& item)
{
  if (!envelope)
    return;
  RSynchronizerGuard guard(envelopeLock);
  // Nothing is posted from here; a caller whose listeners must learn of the loaded envelope calls
  // NotifyChanged.
  envelope->Exchange(RStoreContext{false, &item});
}

void REnvelopeGraph::ShowContextMenu(RGraphEditor& editor, RPoint2D mouse, REnvelopePointRefs& points,
                                     bool insertAllowed)
{
  // The menu object ends with this call, and points is passed by reference, so the caller's list
  // has to last until it returns.
  REnvelopeGraphMenu menu(&editor, this, mouse, points, insertAllowed);
  menu.ExecuteMenu();
}
