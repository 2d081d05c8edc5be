#include "graphs/RGraphEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RZoomer.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "foundation/RUnitTexts.h"
#include "graphics/font/RFont.h"
#include "graphs/axis/RAxisRenderer.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControlInvalidator.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/layout/RLayoutCorner.h"

namespace {

void PercentValueText(RString& result, RGraphEditor&, double value)
{
  result = PercentText(value);
}

bool Inside(const RRectangle& r, int32_t px, int32_t py)
{
  return px >= r.x1 && px <= r.x2 && py >= r.y1 && py <= r.y2;
}

}  // namespace

RGraphEditor::RGraphEditor(RControl* parent, const RString& name)
    : RControl(parent, name), xValueText(&PercentValueText), yValueText(&PercentValueText),
      y2ValueText(&PercentValueText)
{
  controlType = ControlTypeControl;
  auto* corner = new RLayoutCorner(this);
  zoomerX = new RZoomer(this, "ZoomerX", 1, 0.0, 1.0, 1e-8, 7);
  corner->bottomPart.AddControl(zoomerX);
  zoomerY = new RZoomer(this, "ZoomerY", 2, 0.0, 1.0, 1e-8, 7);
  corner->rightPart.AddControl(zoomerY);
  zoomerX->startOutput = &visibleXStart;
  zoomerX->endOutput = &visibleXEnd;
  zoomerX->OnNotify.AddHandler(this, &RGraphEditor::OnZoomerNotify);
  zoomerY->OnNotify.AddHandler(this, &RGraphEditor::OnZoomerNotify);
  invalidator = new RControlInvalidator(this);
}

RGraphEditor::~RGraphEditor()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  graphs.Clear();
  delete invalidator;
  invalidator = nullptr;
}

void RGraphEditor::GetMargins(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
  // The margins grow with the style's scale, as the labels in them do.
  RStyle* style = GetStyle();
  const auto x = [style](int32_t v) { return style ? style->ScaleX(v) : v; };
  const auto y = [style](int32_t v) { return style ? style->ScaleY(v) : v; };
  left = x((options & LabelsY) ? 41 : 5);
  top = y(5);
  right = x((options2 & LabelsYRight) ? 41 : 5);
  bottom = y((options & LabelsX) ? 17 : 5);
  const bool labelsY = (options & LabelsY) || (options2 & LabelsYRight);
  RFont* small = style && ((options & LabelsX) || labelsY)
                     ? style->GetStdFont(StdFontSmall, const_cast<RGraphEditor*>(this), 1)
                     : nullptr;
  if (!small)
    return;
  // The top y label is centred on the graph area's top edge: the margin holds its upper half
  // and a step off the frame.
  if (labelsY)
    top = std::max(top, (small->GetLineHeight() + 1) / 2 + y(2));
  // Without x labels below it, the bottom y label's lower half stands in the bottom margin.
  if (labelsY && !(options & LabelsX))
    bottom = std::max(bottom, (small->GetLineHeight() + 1) / 2 + y(2));
  if (!(options & LabelsX))
    return;
  // The x axis' end labels are centred on the graph area's edges: the margins hold the halves
  // that stand outside.
  RString first, last;
  GetEndLabelTexts(first, last);
  left = std::max(left, small->GetTextWidth(first) / 2 + 1);
  const int32_t w = small->GetTextWidth(last);
  right = std::max(right, w - w / 2 + 1);
}

void RGraphEditor::GetEndLabelTexts(RString& first, RString& last) const
{
  first = last = RString();
  if (RAxisRendererList* renderer = GetRenderer(AxisX))
  {
    const int32_t n = renderer->labels.GetCount();
    if (n >= 2 && std::fabs(renderer->labels[0]->position) < 1e-50)
      first = renderer->labels[0]->content.GetText();
    if (n > 0 && std::fabs(renderer->labels[n - 1]->position - 1.0) < 1e-50)
      last = renderer->labels[n - 1]->content.GetText();
    return;
  }
  auto* self = const_cast<RGraphEditor*>(this);
  const double width = fullXMax - fullXMin;
  first = self->XValueText(fullXMin + visibleXStart * width);
  last = self->XValueText(fullXMin + visibleXEnd * width);
}

bool RGraphEditor::HasEdgeLabelX(bool right) const
{
  if (!(options & LabelsX))
    return false;
  RString first, last;
  GetEndLabelTexts(first, last);
  if (GetRenderer(AxisX) && visibleXEnd - visibleXStart > 0.1)
  {
    // A renderer's end label stands at the edge only while that end is in view.
    const bool inView = right ? std::fabs(visibleXEnd - 1.0) < 1e-50 : std::fabs(visibleXStart) < 1e-50;
    return inView && !(right ? last : first).IsEmpty();
  }
  if (GetRenderer(AxisX))
  {
    // The numeric fallback stands in for the renderer.
    const double width = fullXMax - fullXMin;
    auto* self = const_cast<RGraphEditor*>(this);
    return !self->XValueText(fullXMin + (right ? visibleXEnd : visibleXStart) * width).IsEmpty();
  }
  return !(right ? last : first).IsEmpty();
}

int32_t RGraphEditor::ScaledLabelSpacingX() const
{
  RStyle* style = GetStyle();
  return style ? style->ScaleX(labelSpacingX) : labelSpacingX;
}

int32_t RGraphEditor::ScaledLabelSpacingY() const
{
  RStyle* style = GetStyle();
  return style ? style->ScaleY(labelSpacingY) : labelSpacingY;
}

void RGraphEditor::GetContentSize(int32_t& w, int32_t& h)
{
  int32_t l, t, r, b;
  GetMargins(l, t, r, b);
  w = labelSpacingX + l + r;
  h = t + b + 30;
}

void RGraphEditor::GetMinimalContentSize(int32_t& w, int32_t& h)
{
  int32_t l, t, r, b;
  GetMargins(l, t, r, b);
  w = labelSpacingX + l + r + 96;
  h = t + b + 126;
}

void RGraphEditor::UpdateLayout()
{
  RControl::UpdateLayout();
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  int32_t l, t, r, b;
  GetMargins(l, t, r, b);
  const RRectangle c = clientRect;
  graphArea = {c.x1 + l, c.y1 + t, c.x2 - r, c.y2 - b};
  frameRect = {graphArea.x1 - 1, graphArea.y1 - 1, graphArea.x2 + 1, graphArea.y2 + 1};
  overlayRect = {graphArea.x1 - 2, c.y1, c.x2, graphArea.y2 + 2};
  zoomerX->visible = (options & ZoomX) != 0;
  zoomerY->visible = (options & ZoomY) != 0;
  for (RGraph* graph : graphs)
  {
    graph->UpdateTransform(*this);
    if (graph->HasFlags(RGraph::FlagOverlay) && graph->overlayPainter)
    {
      // Only a change moves it: each move asks for another layout.
      RControl* painter = graph->overlayPainter;
      const int32_t w = overlayRect.x2 - overlayRect.x1 + 1, h = overlayRect.y2 - overlayRect.y1 + 1;
      if (painter->x != overlayRect.x1 || painter->y != overlayRect.y1)
        painter->SetPosition(overlayRect.x1, overlayRect.y1);
      if (painter->width != w || painter->height != h)
        painter->SetSize(w, h);
    }
  }
}

// Redraw lands here through the virtual: repaint and lay out again without recursing.
void RGraphEditor::Invalidate()
{
  RControl::Invalidate();
  FlagForLayout();
}

void RGraphEditor::AddGraph(RGraph* graph, bool takeRange)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    graphs.Add(graph);
    if (takeRange && graphs.GetCount() == 1)
      graph->GetRange(fullXMin, fullXMax, fullYMin, fullYMax);
    if (graph->HasFlags(RGraph::FlagOverlay))
      graph->overlayPainter = new RGraph::ROverlayPainter(this, graph);
    graph->UpdateTransform(*this);
  }
  Invalidate();
}

void RGraphEditor::SetXValueTextFunction(RGraphValueTextFunction function)
{
  xValueText = function ? function : &PercentValueText;
}

void RGraphEditor::SetYValueTextFunction(RGraphValueTextFunction function)
{
  yValueText = function ? function : &PercentValueText;
}

RString RGraphEditor::XValueText(double value)
{
  RString text;
  xValueText(text, *this, value);
  return text;
}

RString RGraphEditor::YValueText(double value)
{
  RString text;
  yValueText(text, *this, value);
  return text;
}

RString RGraphEditor::Y2ValueText(double value)
{
  RString text;
  y2ValueText(text, *this, value);
  return text;
}

RString RGraphEditor::PointText(const RGraphPoint& point)
{
  RString text;
  pointText(text, *this, point);
  return text;
}

void RGraphEditor::DefaultPointText(RString& result, RGraphEditor& editor, const RGraphPoint& point)
{
  result = editor.XValueText(point.x) + RString("\n") + editor.YValueText(point.y);
}

double RGraphEditor::PixelToX(double column) const
{
  const double span = graphArea.x2 - graphArea.x1;
  return visibleXStart + (visibleXEnd - visibleXStart) * (span != 0 ? (column - graphArea.x1) / span : 0.0);
}

double RGraphEditor::PixelToY(double row) const
{
  const double span = graphArea.y2 - graphArea.y1;
  return visibleYStart + (visibleYEnd - visibleYStart) * (span != 0 ? (graphArea.y2 - row) / span : 0.0);
}

double RGraphEditor::Snap(std::vector<double>& grid, bool& ends, double value)
{
  if (grid.empty())
    return value;
  if (!ends)
  {
    grid.push_back(0.0);
    grid.push_back(1.0);
    std::sort(grid.begin(), grid.end());
    ends = true;
  }
  // The interval [grid[i], grid[i + 1]] that holds the value, the outer ones beyond the ends.
  const auto upper = std::upper_bound(grid.begin(), grid.end(), value);
  size_t i = upper == grid.begin() ? 0 : size_t(upper - grid.begin()) - 1;
  if (i + 1 >= grid.size())
    i = grid.size() >= 2 ? grid.size() - 2 : 0;
  if (grid.size() < 2)
    return grid[0];
  const double low = grid[i], high = grid[i + 1];
  return value - low < high - value ? low : high;
}

int32_t RGraphEditor::OnZoomerNotify(ROnNotifyParams*)
{
  UpdateZoom();
  return 0;
}

void RGraphEditor::UpdateZoom()
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    visibleXStart = zoomerX->position;
    visibleXEnd = zoomerX->position + zoomerX->pageSize;
    visibleYStart = 1.0 - zoomerY->position - zoomerY->pageSize;
    visibleYEnd = 1.0 - zoomerY->position;
    for (RGraph* graph : graphs)
      graph->UpdateTransform(*this);
  }
  Invalidate();
}

void RGraphEditor::Zoom(RPoint2D point, bool in)
{
  if (options & ZoomX)
  {
    if (in)
      zoomerX->ZoomInAt(PixelToX(point.x), false);
    else
      zoomerX->ZoomOutAt(PixelToX(point.x), false);
  }
  if (options & ZoomY)
  {
    if (in)
      zoomerY->ZoomInAt(1.0 - PixelToY(point.y), false);
    else
      zoomerY->ZoomOutAt(1.0 - PixelToY(point.y), false);
  }
  UpdateZoom();
}

int32_t RGraphEditor::ProcessEvent(RSystemEvent* event)
{
  const int32_t ex = event->x - windowX, ey = event->y - windowY;
  const bool alt = (event->state & RSystemEvent::Alt) != 0;
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  const bool inside = Inside(graphArea, ex, ey);
  if (RSystemEvent::IsMouseType(event->type))
    mouse = {ex, ey};
  if ((options & (ZoomX | ZoomY)) == (ZoomX | ZoomY))
  {
    switch (event->type)
    {
    case RSystemEvent::LeftButtonDown:
      if (alt && inside)
      {
        anchorX0 = anchorX1 = PixelToX(ex);
        anchorY0 = anchorY1 = PixelToY(ey);
        options |= ctrl ? DraggingScroll : DraggingZoom;
        CaptureMouse();
        Invalidate();
        return 1;
      }
      break;
    case RSystemEvent::LeftButtonUp:
    {
      const bool zooming = (options & DraggingZoom) != 0;
      const bool scrolling = (options & DraggingScroll) != 0;
      options &= uint8_t(~(DraggingScroll | DraggingZoom));
      if (scrolling || zooming)
        ReleaseMouse();
      if (zooming)
      {
        const double x0 = std::min(anchorX0, anchorX1), x1 = std::max(anchorX0, anchorX1);
        const double y0 = std::min(anchorY0, anchorY1), y1 = std::max(anchorY0, anchorY1);
        if (x1 - x0 < 1e-50 || y1 - y0 < 1e-50)
        {
          Invalidate();
          return 1;
        }
        zoomerX->SetRange(zoomerX->minimum, zoomerX->maximum, x0, x1 - x0, false);
        zoomerY->SetRange(zoomerY->minimum, zoomerY->maximum, 1.0 - y1, y1 - y0, false);
        UpdateZoom();
        return 1;
      }
      if (scrolling)
      {
        Invalidate();
        return 1;
      }
      break;
    }
    case RSystemEvent::LeftDoubleClick:
      if (alt && inside)
        ZoomOut({ex, ey});
      break;
    case RSystemEvent::RightDoubleClick:
      if (alt && inside)
        ZoomIn({ex, ey});
      break;
    case RSystemEvent::MouseLeave:
      // Reaches the editor during a drag only when its capture is lost: the drag ends there.
      if (options & (DraggingScroll | DraggingZoom))
      {
        options &= uint8_t(~(DraggingScroll | DraggingZoom));
        Invalidate();
      }
      break;
    case RSystemEvent::MouseMove:
      if (options & ShowMouseValue)
        Invalidate();
      if (options & DraggingScroll)
      {
        zoomerX->SetPosition(zoomerX->position + anchorX0 - PixelToX(ex), false);
        zoomerY->SetPosition(zoomerY->position + PixelToY(ey) - anchorY0, false);
        UpdateZoom();
        anchorX0 = PixelToX(ex);
        anchorY0 = PixelToY(ey);
        return 1;
      }
      if (options & DraggingZoom)
      {
        anchorX1 = PixelToX(ex);
        anchorY1 = PixelToY(ey);
        Invalidate();
        return 1;
      }
      break;
    default:
      break;
    }
  }
  else if (event->type == RSystemEvent::MouseMove && (options & ShowMouseValue))
    Invalidate();

  {
    // A graph's menu runs a modal loop, in which the editor may go with its window; the watch
    // outlasts the guard, which keeps the window's lock.
    const RControlWatch alive(this);
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (HasGraphArea())
      for (RGraph* graph : graphs)
        if (graph->HasFlags(RGraph::FlagInput | RGraph::FlagVisible))
          if (int32_t answer = graph->OnMouse(*this, event))
          {
            if (alive.IsGone())
              return answer;
            if (!RSystemEvent::IsKeyboardType(event->type))
              return RControl::ProcessEvent(event);
            return answer;
          }
  }

  switch (event->type)
  {
  case RSystemEvent::MouseWheel:
    if (event->GetWheelSteps() < 0)
      ZoomOut({ex, ey});
    else
      ZoomIn({ex, ey});
    return 1;
  case RSystemEvent::KeyDown:
    switch (event->keyCode)
    {
    case 37:
      zoomerX->GetScrollBar()->ScrollLineBack(true);
      return 1;
    case 39:
      zoomerX->GetScrollBar()->ScrollLineForward(true);
      return 1;
    case 38:
      zoomerY->GetScrollBar()->ScrollLineBack(true);
      return 1;
    case 40:
      zoomerY->GetScrollBar()->ScrollLineForward(true);
      return 1;
    default:
      break;
    }
    break;
  case RSystemEvent::KeyUp:
    if (event->keyCode >= 37 && event->keyCode <= 40)
      return 1;
    break;
  case RSystemEvent::Character:
  {
    const char16_t c = char16_t(event->character);
    if (c < u'0' || c > u'9' || (options & (ZoomX | ZoomY)) == 0)
      return 0;
    const int32_t n = c == u'0' ? 9 : int32_t(c - u'1');
    const double factor = std::pow(0.75, n);
    if (options & ZoomX)
      zoomerX->SetZoom(factor, true);
    if (options & ZoomY)
      zoomerY->SetZoom(factor, true);
    return 1;
  }
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RGraphEditor::GetCursorAt(int32_t px, int32_t py, RCursor*& cursor)
{
  if (options & DraggingScroll)
    return StdCursorMove;
  if (options & DraggingZoom)
    return StdCursorCross;
  const uint8_t state = GetMouseKeyState();
  for (RGraph* graph : graphs)
    if (graph->HasFlags(RGraph::FlagInput | RGraph::FlagVisible))
    {
      const int32_t kind = graph->GetCursor(*this, px, py, state);
      if (kind != -1)
        return RStdCursor(kind);
    }
  if ((state & RSystemEvent::Alt) && (options & (ZoomX | ZoomY)))
    return (state & RSystemEvent::Ctrl) ? StdCursorMove : StdCursorCross;
  return RControl::GetCursorAt(px, py, cursor);
}

bool RGraphEditor::StoreState(RXmlItem& item)
{
  bool stored = RControl::StoreState(item);
  for (int32_t i = 0; i < graphs.GetCount(); ++i)
  {
    RXmlItem* child = item.GetOrAddSubItem(RString("graph") + RString::FromInteger(i));
    stored = graphs[i]->Store(*child) || stored;
  }
  return stored;
}

void RGraphEditor::LoadState(RXmlItem& item)
{
  // The zoomers run over the fractions 0 .. 1 of the full range: a state that gives one of them
  // another range is refused, and that zoomer keeps its view.
  const double xPosition = zoomerX->position, xPage = zoomerX->pageSize;
  const double yPosition = zoomerY->position, yPage = zoomerY->pageSize;
  RControl::LoadState(item);
  auto keepUnitRange = [](RZoomer& zoomer, double position, double page) {
    if (!(std::fabs(zoomer.minimum) < 1e-12 && std::fabs(zoomer.maximum - 1.0) < 1e-12))
      zoomer.SetRange(0.0, 1.0, position, page, false);
  };
  keepUnitRange(*zoomerX, xPosition, xPage);
  keepUnitRange(*zoomerY, yPosition, yPage);
  for (int32_t i = 0; i < graphs.GetCount(); ++i)
    if (RXmlItem* child = item.FindSubItem(RString("graph") + RString::FromInteger(i)))
      graphs[i]->Load(*child);
  UpdateZoom();
}

void RGraphEditor::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  item.SetAttribute(RString("controlname"), Translate(RString("Graph editor")));
  item.SetAttribute(RString("control"), Translate(RString("Graph editor will show and edit one or more graphs.")));
  auto addItem = [&](const char* text) {
    auto* child = new RXmlItem;
    child->name = RString("controlitem");
    child->value = Translate(RString(text));
    item.AppendChild(child);
  };
  if (options & (ZoomX | ZoomY))
    addItem("<control>Zoomers</control> below and on the right control zoom and position of the view.");
  if ((options & (ZoomX | ZoomY)) == (ZoomX | ZoomY))
  {
    addItem("<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in using <control>Alt + right "
            "button double click</control> and out using <control>Alt + left button double click</control>. You can "
            "also use keyboard <control>numbers 0 to 9</control> to quickly set zoom level.");
    addItem("<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
            "selected rectangle if possible.");
    addItem("<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. This "
            "is not possible when zoomed all the way out.");
  }
  for (RGraph* graph : graphs)
    graph->AddDocumentation(item);
}
