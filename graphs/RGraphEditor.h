#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RList.h"
#include "foundation/RString.h"
#include "graphics/font/RFittedFont.h"
#include "graphs/RGraph.h"
#include "windowing/control/RControl.h"

struct RAxisLabel;
struct RAxisLabels;
class RFont;
class RAxisRendererList;
class RControlInvalidator;
class RZoomer;
class RSynchronizer;

struct RGraphPoint
{
  double x = 0.0;
  double y = 0.0;
};

class RGraphEditor;
using RGraphValueTextFunction = void (*)(RString& result, RGraphEditor& editor, double value);
using RGraphPointTextFunction = void (*)(RString& result, RGraphEditor& editor, const RGraphPoint& point);

// The control that shows graphs: axis lines, labels, grid, the graphs, a hint box and a zoom
// frame, with a zoomer below and one on the right. Zoom and scroll by mouse, wheel and keys
// come before the graphs' own mouse handling. The view is kept as fractions 0..1 of the full
// range. [GUI thread, under the tree lock]
class RGraphEditor : public RControl
{
public:
  // Option flags.
  static constexpr uint8_t ZoomX = 1;
  static constexpr uint8_t ZoomY = 2;
  static constexpr uint8_t LabelsX = 4;
  static constexpr uint8_t LabelsY = 8;
  static constexpr uint8_t AxisLines = 16;
  static constexpr uint8_t ShowMouseValue = 32;
  static constexpr uint8_t DraggingZoom = 64;
  static constexpr uint8_t DraggingScroll = 128;
  // Second flag byte.
  static constexpr uint8_t LabelsYRight = 1;

  // The three label places.
  enum Axis : int32_t
  {
    AxisX = 0,
    AxisYLeft = 1,
    AxisYRight = 2
  };

  RGraphEditor(RControl* parent, const RString& name);
  ~RGraphEditor() override;

  void GetContentSize(int32_t& w, int32_t& h) override;
  void GetMinimalContentSize(int32_t& w, int32_t& h) override;
  int32_t GetStretchAxes() override { return 3; }
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  void Invalidate() override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  void AddGraph(RGraph* graph, bool takeRange);
  void SetXValueTextFunction(RGraphValueTextFunction function);
  void SetYValueTextFunction(RGraphValueTextFunction function);
  RString XValueText(double value);
  RString YValueText(double value);
  RString Y2ValueText(double value);
  RString PointText(const RGraphPoint& point);
  static void DefaultPointText(RString& result, RGraphEditor& editor, const RGraphPoint& point);
  // Visible fractions of a column or row of the control.
  double PixelToX(double column) const;
  double PixelToY(double row) const;
  // The nearer grid value of the last paint (the upper on a tie); unchanged without grid.
  double SnapX(double value) { return Snap(gridX, gridXEnds, value); }
  double SnapY(double value) { return Snap(gridY, gridYEnds, value); }
  void UpdateZoom();
  void ZoomIn(RPoint2D point) { Zoom(point, true); }
  void ZoomOut(RPoint2D point) { Zoom(point, false); }
  void GetMargins(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  // The label spacings at the style's scale: the numeric labels and their grid both use them.
  int32_t ScaledLabelSpacingX() const;
  int32_t ScaledLabelSpacingY() const;
  bool HasGraphArea() const { return graphArea.x2 >= graphArea.x1 && graphArea.y2 >= graphArea.y1; }
  // The renderer used for a label place: the override, else the primary one.
  RAxisRendererList* GetRenderer(Axis axis) const
  {
    return overrideRenderers[axis] ? overrideRenderers[axis] : renderers[axis];
  }
  RZoomer* GetZoomerX() const { return zoomerX; }
  RZoomer* GetZoomerY() const { return zoomerY; }
  // The hint box for a text of w x h pixels near the mouse point.
  RRectangle PlaceHintBox(int32_t px, int32_t py, int32_t w, int32_t h) const;

  RList<RGraph*> graphs;
  RRectangle graphArea = REmptyRectangle();
  RRectangle frameRect = REmptyRectangle();
  RRectangle overlayRect = REmptyRectangle();
  double fullXMin = 0.0, fullXMax = 1.0, fullYMin = 0.0, fullYMax = 1.0;
  double rightYMin = 0.0, rightYMax = 1.0;
  double visibleXStart = 0.0, visibleXEnd = 1.0, visibleYStart = 0.0, visibleYEnd = 1.0;
  int32_t labelSpacingX = 60;
  int32_t labelSpacingY = 30;
  int32_t subdivisionsX = 4;
  int32_t subdivisionsY = 4;
  uint8_t options = ZoomX | ZoomY | LabelsX | LabelsY | AxisLines;
  uint8_t options2 = 0;
  RGraphValueTextFunction xValueText;
  RGraphValueTextFunction yValueText;
  RGraphValueTextFunction y2ValueText;
  RGraphPointTextFunction pointText = &RGraphEditor::DefaultPointText;
  RAxisRendererList* renderers[3] = {nullptr, nullptr, nullptr};
  RAxisRendererList* overrideRenderers[3] = {nullptr, nullptr, nullptr};
  // Values of the grid lines the last paint drew, and whether 0 and 1 were added.
  std::vector<double> gridX;
  std::vector<double> gridY;
  bool gridXEnds = false;
  bool gridYEnds = false;
  double anchorX0 = 0.0, anchorY0 = 0.0, anchorX1 = 0.0, anchorY1 = 0.0;
  // Held while the axes, labels and grid are drawn, when a graph set one.
  RSynchronizer* paintLock = nullptr;
  RString hintText;
  RColor hintColor;
  // Where the last paint put the hint box, empty when it drew none.
  RRectangle paintedHintBox = REmptyRectangle();
  // Repaint requests of other threads.
  RControlInvalidator* invalidator = nullptr;

  // The part of the control that its window shows, else the drawer's clip: labels are laid out
  // near it only.
  RRectangle VisiblePart(RDrawer& drawer) const;
  // The graph whose overlay painter paints last, none without overlay graphs.
  RGraph* GetTopOverlayGraph() const;
  // A graph's hint text, else with the mouse readout on the value under the mouse, in its box.
  void PaintHintOrReadout(RDrawer& drawer);
  // The font in which a y label's text fits the width: the small standard font or a smaller
  // size of it; when even the smallest is too wide and the unit need not be kept, the text
  // loses its unit (the part after its last space).
  RFont* FitLabelText(RDrawer& drawer, RString& text, int32_t width, bool keepUnit);

private:
  int32_t OnZoomerNotify(ROnNotifyParams* params);
  void Zoom(RPoint2D point, bool in);
  static double Snap(std::vector<double>& grid, bool& ends, double value);
  // The texts of the x axis' labels at the ends of its whole range (empty where it has none).
  void GetEndLabelTexts(RString& first, RString& last) const;
  // Whether the x axis writes a label at the graph area's left or right edge.
  bool HasEdgeLabelX(bool right) const;
  // The corner below a y axis goes to the x axis' end label when the x axis writes one there:
  // the y axis' bottom label then stands above its line. Otherwise it goes to the y axis'
  // bottom label when it writes one there (PaintAxisY tells); the x axis' first label then
  // stays out of it.
  void PaintAxisX(RDrawer& drawer, RColor label, RColor major, RColor minor, bool cornerTaken);
  bool PaintAxisY(RDrawer& drawer, RColor label, RColor major, RColor minor);
  // The numeric labels of a y axis in its strip; true when the bottom one reaches the corner.
  bool PaintNumericY(RDrawer& drawer, RAxisRendererList& axis, const RRectangle& strip, RColor color,
                     RAlignment alignment, bool bottomInward);
  void PaintAxisYRight(RDrawer& drawer, RColor label);
  void PaintHint(RDrawer& drawer, const RString& text, RColor color);
  void PaintHintBox(RDrawer& drawer, const RRectangle& box, const RString& text, RColor textColor);
  // The room between the hint box's edge and its text.
  int32_t HintPadding(RDrawer& drawer) const;
  // A y axis text in its rectangle at an alignment byte.
  struct FittedText
  {
    RRectangle rectangle;
    RString text;
    uint8_t alignment;
    bool keepUnit;
  };
  // The labels of a y axis as they are when all fit their widths, else fitted together (the top
  // label keeps its unit).
  void PaintFittedLabels(RDrawer& drawer, RAxisLabels& labels, RColor color, RAlignment alignment);
  // Texts of one axis in the small standard font, or in one smaller size of it in which each fits
  // its rectangle's width.
  void PaintFittedTexts(RDrawer& drawer, std::vector<FittedText>& texts, RColor color);

  RZoomer* zoomerX;
  RZoomer* zoomerY;
  // The last mouse point in control coordinates, for the readout.
  RPoint2D mouse{-1, -1};
  RFittedFont fittedFont;
};
