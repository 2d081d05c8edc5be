#pragma once

#include <cstdint>

#include "foundation/RFlagManager.h"
#include "foundation/RObject.h"
#include "graphics/RColor.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/control/RControl.h"

class RDrawer;
class RGraphEditor;
class RXmlItem;

// (a + 1) * k / 256: the translucent variant of an alpha.
inline uint8_t TranslucentAlpha(uint8_t alpha, int32_t k)
{
  return uint8_t((int32_t(alpha) + 1) * k / 256);
}
inline RColor WithAlpha(RColor color, uint8_t alpha)
{
  color.alpha = alpha;
  return color;
}

// A unit shown by a graph editor: it paints itself into the editor's graph area and answers
// the mouse there. The editor keeps plain pointers; the owner keeps the graph alive. [GUI thread]
class RGraph : public RObject, public RFlagManager<32>
{
public:
  // Flag bits the editor reads; the others belong to the kinds.
  static constexpr uint32_t FlagInput = 1;
  static constexpr uint32_t FlagVisible = 2;
  static constexpr uint32_t FlagOverlay = 4;
  static constexpr uint32_t FlagPaintLast = 8;

  class ROverlayPainter;

  RGraph() { SetFlags(FlagInput | FlagVisible, true); }

  // The own colour with the opacity, else the style colour of the index; alpha 1 .. 255.
  virtual RColor GetColor(RGraphEditor& editor, RDrawer& drawer);
  virtual void GetRange(double& xMin, double& xMax, double& yMin, double& yMax);
  virtual void Paint(RGraphEditor& editor, RDrawer& drawer);
  // Non-zero when taken.
  virtual int32_t OnMouse(RGraphEditor& editor, RSystemEvent* event);
  // A standard cursor, -1 for none.
  virtual int32_t GetCursor(RGraphEditor& editor, int32_t x, int32_t y, uint8_t state);
  virtual void AddDocumentation(RXmlItem& help);
  virtual void UpdateTransform(RGraphEditor& editor);
  virtual bool Store(RXmlItem& item);
  virtual void Load(RXmlItem& item);

  ROverlayPainter* overlayPainter = nullptr;
  int32_t colorIndex = 1;
  RColor ownColor;
  float opacity = 1.0f;
};

// Paints one overlay graph in the editor's coordinates; the editor places it.
class RGraph::ROverlayPainter : public RControl
{
public:
  ROverlayPainter(RGraphEditor* editor, RGraph* graph);
  void Paint(RDrawer& drawer) override;

  RGraph* graph;
  RGraphEditor* editor;
};

// A fixed value range, the template arguments being x minimum, x maximum, y minimum, y maximum.
template <int XMin, int XMax, int YMin, int YMax>
class RGraphWithRangesBase : public RGraph
{
public:
  static constexpr double RangeXMin = XMin, RangeXMax = XMax, RangeYMin = YMin, RangeYMax = YMax;
  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) override
  {
    xMin = XMin;
    xMax = XMax;
    yMin = YMin;
    yMax = YMax;
  }
};

// The value-to-pixel transform of a ranged graph, recomputed from the editor's graph area and
// visible fractions.
template <class Base>
class RGraphWithRanges : public Base
{
public:
  void UpdateTransform(RGraphEditor& editor) override;
  double ToPixelX(double value) const { return (value + xOffset) * xPixelsPerUnit + xOrigin; }
  double ToPixelY(double value) const { return (value + yOffset) * yPixelsPerUnit + yOrigin; }
  double FromPixelX(double column) const { return (column - xOrigin) * xUnitsPerPixel - xOffset; }
  double FromPixelY(double row) const { return (row - yOrigin) * yUnitsPerPixel - yOffset; }

  double xOffset = 0.0, xPixelsPerUnit = 1.0, xUnitsPerPixel = 1.0, xOrigin = 0.0;
  double yOffset = 0.0, yPixelsPerUnit = -1.0, yUnitsPerPixel = -1.0, yOrigin = 0.0;
  double xWidth = Base::RangeXMax - Base::RangeXMin, yWidth = Base::RangeYMax - Base::RangeYMin;
  double xMinimum = Base::RangeXMin, xMaximum = Base::RangeXMax;
  double yMinimum = Base::RangeYMin, yMaximum = Base::RangeYMax;
};

using RUnitGraph = RGraphWithRanges<RGraphWithRangesBase<0, 1, 0, 1>>;

// Lines through the points (nothing for fewer than two).
void DrawPolyLineF(RDrawer& drawer, const RList<RPointF>& points, RColor color, RColorOp op);
// A rectangle between two corners filled with the standard colour at alpha (a * 50 + 50) >> 8
// and outlined with it opaque.
void DrawSelectionRectangle(RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t stdColor);
