#include "graphs/RGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/drawer/RDrawer.h"
#include "graphs/RGraphEditor.h"

RColor RGraph::GetColor(RGraphEditor&, RDrawer& drawer)
{
  RColor color = ownColor.alpha != 0 ? ownColor : drawer.GetStdColor(colorIndex);
  const double alpha = std::clamp(double(opacity) * color.alpha, 0.0, 255.0);
  color.alpha = uint8_t(std::max(1.0, alpha));
  return color;
}

void RGraph::GetRange(double& xMin, double& xMax, double& yMin, double& yMax)
{
  xMin = 0.0;
  xMax = 1.0;
  yMin = 0.0;
  yMax = 1.0;
}

void RGraph::Paint(RGraphEditor&, RDrawer&) {}
int32_t RGraph::OnMouse(RGraphEditor&, RSystemEvent*)
{
  return 0;
}
int32_t RGraph::GetCursor(RGraphEditor&, int32_t, int32_t, uint8_t)
{
  return -1;
}
void RGraph::AddDocumentation(RXmlItem&) {}
void RGraph::UpdateTransform(RGraphEditor&) {}
bool RGraph::Store(RXmlItem&)
{
  return false;
}
void RGraph::Load(RXmlItem&) {}

RGraph::ROverlayPainter::ROverlayPainter(RGraphEditor* editor, RGraph* graph)
    : RControl(editor, RString()), graph(graph), editor(editor)
{
  controlType = ControlTypeNobackground;
  tabStop = false;
}

void RGraph::ROverlayPainter::Paint(RDrawer& drawer)
{
  RDrawer shifted(&drawer, -editor->overlayRect.x1, -editor->overlayRect.y1);
  graph->Paint(*editor, shifted);
  if (editor->GetTopOverlayGraph() == graph)
    editor->PaintHintOrReadout(shifted);
}

template <class Base>
void RGraphWithRanges<Base>::UpdateTransform(RGraphEditor& editor)
{
  const RRectangle& g = editor.graphArea;
  const double xSpan = (editor.visibleXEnd - editor.visibleXStart) * xWidth;
  const double ySpan = (editor.visibleYEnd - editor.visibleYStart) * yWidth;
  xOffset = -(editor.visibleXStart * xWidth + xMinimum);
  xPixelsPerUnit = std::fabs(xSpan) < 1e-300 ? 0.0 : (g.x2 - g.x1) / xSpan;
  xUnitsPerPixel = std::fabs(xPixelsPerUnit) < 1e-300 ? 0.0 : 1.0 / xPixelsPerUnit;
  xOrigin = g.x1;
  yOffset = -(editor.visibleYStart * yWidth + yMinimum);
  yPixelsPerUnit = std::fabs(ySpan) < 1e-300 ? 0.0 : (g.y1 - g.y2) / ySpan;
  yUnitsPerPixel = g.y2 == g.y1 ? 0.0 : -ySpan / (g.y2 - g.y1);
  yOrigin = g.y2;
}

template class RGraphWithRanges<RGraphWithRangesBase<0, 1, 0, 1>>;

void DrawPolyLineF(RDrawer& drawer, const RList<RPointF>& points, RColor color, RColorOp op)
{
  if (points.GetCount() < 2)
    return;
  drawer.MoveToF(points[0]);
  for (int32_t i = 1; i < points.GetCount(); ++i)
    drawer.LineToF(points[i], color, op);
}

void DrawSelectionRectangle(RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t stdColor)
{
  const RRectangle r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const RColor c = drawer.GetStdColor(stdColor);
  drawer.FillRectangle(r, WithAlpha(c, uint8_t((c.alpha * 50 + 50) >> 8)), ColorOpAlphablend);
  drawer.Rectangle(r, WithAlpha(c, 255), ColorOpAlphablend);
}
