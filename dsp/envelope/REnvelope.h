#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RString.h"

struct RStoreContext;

// One control point of an envelope.
struct REnvelopePoint
{
  enum : uint8_t
  {
    FlagFixedX = 0x01,
    FlagFixedY = 0x02,
    FlagSymmetricSmoothing = 0x04,
    FlagSymmetricRange = 0x08,
    FlagSelected = 0x10,
    FlagLocked = 0x40,
  };

  REnvelopePoint() = default;
  REnvelopePoint(double px, double py, double pc = 0.0) : x(px), y(py), c(pc) {}

  double x = 0.0;
  double y = 0.0;
  uint8_t flags = FlagSymmetricSmoothing | FlagSymmetricRange;
  // Horizontal curvature (type 3 only), -1 ... 1.
  double cx = 0.0;
  // Curvature, or the repeat count of the periodic types, -1 ... 1.
  double c = 0.0;
  double SmoothX1 = 0.0;
  double SmoothX2 = 0.0;
  // Curve type of the segment that starts here.
  int32_t type = 1;
  int32_t smoothingType = 0;

  // Stores or loads the point's attributes.
  void Exchange(const RStoreContext& context);
};

using REnvelopePointList = RList<REnvelopePoint, 2>;

// Loading keeps at most this many stored points.
constexpr int32_t MaximumStoredEnvelopePoints = 8192;
// Stored ranges are taken with both ends within the limit and at least the width.
constexpr double EnvelopeRangeLimit = 1e9;
constexpr double EnvelopeMinimumWidth = 1e-6;

// Point list exchange as children "Point"; loading empties the list first when asked.
void ExchangeEnvelopePoints(const RStoreContext& context, REnvelopePointList& points, bool emptyFirst);

// Curve type table: bit 0 uses cx, bit 1 uses c, bit 2 relative curvature editing.
constexpr int32_t EnvelopePointTypeCount = 12;
uint8_t EnvelopePointTypeFlags(int32_t type);
RString EnvelopePointTypeHelp(int32_t type);
// Names of a curve type and a smoothing type; empty outside the tables.
RString EnvelopePointTypeName(int32_t type);
RString EnvelopeSmoothingTypeNameOf(int32_t type);

// An editable curve: ranges, ordered control points and editor options. Not locked: the owner
// guards it.
class REnvelope
{
public:
  REnvelope() = default;
  REnvelope(const REnvelope& other);
  REnvelope& operator=(const REnvelope& other);

  void AddEndPoints(double yAtMin, double yAtMax);
  void Normalize();
  void Sort();
  // lo and hi are left untouched for a lone point without a symmetric range.
  void GetPointRange(int32_t index, double& lo, double& hi) const;
  void GetSmoothingRange(int32_t index, double& start, double& end) const;
  int32_t FindSegment(double x) const;
  double GetValue(double x) const;
  void RemoveDuplicates();
  int32_t CountSelected() const;
  void SelectAll();
  void DeselectAll();
  void DeleteSelected();
  void FitPointsToRangeY();
  void Exchange(const RStoreContext& context);

  int32_t GetPointCount() const { return points.GetCount(); }
  REnvelopePoint& GetPoint(int32_t index) { return *points[index]; }
  const REnvelopePoint& GetPoint(int32_t index) const { return *points[index]; }
  // Appends a copy; returns its index.
  int32_t AddPoint(const REnvelopePoint& point);
  void DeleteAllPoints() { points.Clear(); }

  REnvelopePointList points;
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  uint8_t DrawingMode = 0;
  uint8_t SnapToGridX = 0;
  uint8_t SnapToGridY = 0;
  int32_t OverrideUnitsX = 0;
  int32_t OverrideUnitsY = 0;
  // Exchange also stores the four ranges.
  bool rangesStored = false;
};
