#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "foundation/REvent.h"
#include "foundation/REventTarget.h"
#include "foundation/RLock.h"
#include "graphs/RGraph.h"
#include "graphs/RGraphEditor.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/envelope/REnvelopePresetBase.h"

class RSynchronizer;

using REnvelopePointRefs = std::vector<REnvelopePoint*>;

// The integer grid of a unit override, rebuilt when the override changes.
class REnvelopeGridRenderer : public RAxisRendererIntegers
{
public:
  REnvelopeGridRenderer() { Build(0, 10, 1, false); }
  void SetUnits(int32_t units)
  {
    Clear();
    Build(1, units, 1, false);
  }
};

// Shows one envelope in a graph editor and edits it with the mouse, the wheel, keys and a
// context menu. Every access to the points holds the envelope lock when one is set; painting
// renders from a copy taken under it. Changes post EnvelopeChanged, then EnvelopeEdited.
// [GUI thread]
class REnvelopeGraph : public RGraph, public REventTarget, public REnvelopePresetBase
{
public:
  // Flag bits of the envelope graph.
  static constexpr uint32_t FlagDragging = 0x10;
  static constexpr uint32_t FlagFill = 0x20;
  static constexpr uint32_t FlagOwnsEnvelope = 0x800;

  enum DragMode : int32_t
  {
    DragSelection = 0,
    DragPoint = 1,
    DragSelected = 2,
    DragCurvature = 3,
    DragLine = 4,
    DragSmoothingLeft = 5,
    DragSmoothingRight = 6
  };

  // Point type properties: x curvature, y curvature, relative handle on the curve.
  static constexpr uint8_t TypeCurvatureX = 1;
  static constexpr uint8_t TypeCurvatureY = 2;
  static constexpr uint8_t TypeRelative = 4;
  static bool HasCurvatureHandle(int32_t type) { return (EnvelopePointTypeFlags(type) & 3) != 0; }

  REnvelopeGraph();
  ~REnvelopeGraph() override;
  REnvelopeGraph(const REnvelopeGraph&) = delete;
  REnvelopeGraph& operator=(const REnvelopeGraph&) = delete;

  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) override;
  void Paint(RGraphEditor& editor, RDrawer& drawer) override;
  int32_t OnMouse(RGraphEditor& editor, RSystemEvent* event) override;
  int32_t GetCursor(RGraphEditor& editor, int32_t x, int32_t y, uint8_t state) override;
  void AddDocumentation(RXmlItem& help) override;
  void UpdateTransform(RGraphEditor& editor) override;
  bool Store(RXmlItem& item) override;
  void Load(RXmlItem& item) override;

  REnvelope* GetEnvelope() override { return envelope; }
  RSynchronizer* GetLock() override { return envelopeLock; }
  void OnPresetLoaded() override { NotifyChanged(); }

  // A new empty owned envelope (ranges 0..1), replacing an owned one.
  void CreateEnvelope();
  // Shows another envelope; an owned one is deleted with the graph.
  void SetEnvelope(REnvelope* value, bool owned);
  void NotifyChanged();
  // The selected points in order, or every point when none is selected.
  void GetSelectionOrAll(REnvelopePointRefs& list);
  void ComputeTransform(RGraphEditor& editor);
  void ApplyGridOverrides(RGraphEditor& editor);

  double ToPixelX(double value) const { return (value + xOffset) * xScale + xOrigin; }
  double ToPixelY(double value) const { return (value + yOffset) * yScale + yOrigin; }
  double FromPixelX(double column) const { return (column - xOrigin) * xInverse - xOffset; }
  double FromPixelY(double row) const { return (row - yOrigin) * yInverse - yOffset; }
  // The value of a pixel, on the editor's grid when asked.
  double PixelToX(RGraphEditor& editor, int32_t x, bool snap);
  double PixelToY(RGraphEditor& editor, int32_t y, bool snap);

  // Index or -1; pixels relative to the editor.
  int32_t HitTestPoint(int32_t x, int32_t y);
  int32_t HitTestCurvatureHandle(int32_t x, int32_t y);
  int32_t HitTestLine(int32_t x, int32_t y);
  int32_t HitTestSmoothing(int32_t x, int32_t y, bool& left);
  // The curvature handle of the segment starting at a point, in values.
  void GetHandlePosition(const REnvelope& points, REnvelopeComputer& curve, int32_t segment, double& x, double& y);
  void GetHandlePositionLocked(int32_t segment, double& x, double& y);
  // The hint of a curvature drag for the segment starting at the point.
  static RString GetSegmentDescription(const REnvelopePoint& point);

  void InsertPoint(RGraphEditor& editor, int32_t x, int32_t y, int32_t direction);
  void DrawAt(RGraphEditor& editor, int32_t x, int32_t y, int32_t lastX);
  void EraseColumns(RGraphEditor& editor, int32_t x, int32_t y, int32_t lastX);
  bool DeletePointAt(RGraphEditor& editor, int32_t x, int32_t y);
  void ShowContextMenu(RGraphEditor& editor, RPoint2D mouse, REnvelopePointRefs& points, bool insertAllowed);

  REnvelope* envelope = nullptr;
  int32_t dragMode = DragSelection;
  int32_t hitIndex = 0;
  REnvelopePoint* linePoints[2] = {nullptr, nullptr};
  int32_t lastX = 0;
  int32_t lastY = 0;
  // Start x, start y, current x, current y, in values.
  double selection[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t minimumPointCount = 0;
  // Editing never makes more points than an envelope keeps when it is stored and loaded.
  int32_t maximumPointCount = MaximumStoredEnvelopePoints;
  bool BelowMaximumPointCount() const
  {
    return envelope->GetPointCount() < std::min(maximumPointCount, MaximumStoredEnvelopePoints);
  }
  RGraphPointTextFunction pointText = nullptr;
  // The owner's lock of the envelope, which other threads may read; held around every
  // access to it here. None: the envelope is not shared.
  RSynchronizer* envelopeLock = nullptr;
  REnvelopeComputer computer;
  double baseValue = 0.0;
  // The step sequencer of the menu; -1 until it first opens.
  int32_t stepCount = -1;
  float stepValues[32] = {};
  RLock ownLock;
  REnvelopeGridRenderer gridRendererX;
  REnvelopeGridRenderer gridRendererY;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> EnvelopeChanged;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> EnvelopeEdited;

  // Transform: per axis the offset, scale, inverse scale and pixel origin.
  double xOffset = 0.0, xScale = 0.0, xInverse = 0.0, xOrigin = 0.0;
  double yOffset = 0.0, yScale = 0.0, yInverse = 0.0, yOrigin = 0.0;
  double xRangeInverse = 0.0, yRangeInverse = 0.0;
  double rangeMinX = 0.0, rangeMaxX = 1.0, rangeMinY = 0.0, rangeMaxY = 1.0;

private:
  int32_t OnLeftPress(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y);
  int32_t OnLeftRelease(RGraphEditor& editor, RSystemEvent* event);
  int32_t OnRightRelease(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y);
  int32_t OnDoubleClick(RGraphEditor& editor, int32_t x, int32_t y);
  int32_t OnMove(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y);
  int32_t OnWheel(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y);
  int32_t OnKeyRelease(RGraphEditor& editor, RSystemEvent* event);
  void MovePoints(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y);
  void PaintHint(RGraphEditor& editor, RDrawer& drawer, const REnvelope& copy);
  RString PointHint(RGraphEditor& editor, const REnvelopePoint& point);
};

// Half up: floor(v), plus 1 when the fraction is at least 0.5.
inline int32_t RoundHalfUp(double v)
{
  const double f = std::floor(v);
  return int32_t(f) + (v - f >= 0.5 ? 1 : 0);
}
