#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RList.h"
#include "foundation/RRectangle.h"
#include "values/RSharedContentData.h"
#include "windowing/control/RControl.h"

class RDrawer;

// One label: its text, its place 0..1 along the axis and where the last layout put it.
struct RAxisLabel
{
  RSharedContentData content;
  double pixel = 0.0;
  double position = 0.0;
  double zoomedPosition = 0.0;
  int32_t size = 0;
  RRectangle rectangle{0, 0, -1, -1};
  // Unlabelled sub-grid positions of the gap above this label.
  std::vector<double> minorPositions;
};

struct RAxisOptions
{
  int32_t minimumGap = 10;
  bool ticks = true;
  bool oppositeSide = false;
  int32_t tickLength = 2;
  // Every label, the end ones too, centred on its own place; a label whose ink leaves the
  // rectangle grown by the rooms (pixels before its start and after its end along the axis)
  // is not written. An end label left out stays chosen with an empty rectangle, so that its
  // line is still drawn.
  bool centredEnds = false;
  int32_t roomBefore = 0;
  int32_t roomAfter = 0;
  // With centred ends, the first label (at 0) stands inside beside its place: its ink starts
  // there (horizontal) or ends in its row (vertical), leaving the room before the axis to a
  // neighbouring axis' end label.
  bool firstInward = false;
};

struct RAxisGridLine
{
  double pixel = 0.0;
  double position = 0.0;
};

// The result of one layout: the chosen labels (not owned) ascending, and grid lines.
struct RAxisLabels
{
  RList<RAxisLabel*> chosen;
  std::vector<RAxisGridLine> gridLines;
  bool gridFlag = false;
  void ReverseLabels();
  // Whether the chosen label's text is written (not an end label left out).
  static bool IsWritten(const RAxisLabel& label) { return label.rectangle.x2 >= label.rectangle.x1; }
};

class RAxisRenderer
{
};

// Labels of one axis laid out for a pixel rectangle: those that fit without colliding are
// chosen, the first and last always; skipped ones may become grid lines. [GUI thread]
class RAxisRendererList : public RAxisRenderer
{
public:
  enum Orientation : int32_t
  {
    Horizontal = 1,
    Vertical = 2
  };
  RAxisRendererList() = default;
  ~RAxisRendererList();
  RAxisRendererList(const RAxisRendererList&) = delete;
  RAxisRendererList& operator=(const RAxisRendererList&) = delete;

  void AddLabel(double position, const RSharedContentData& content);
  void Clear();
  virtual void ComputeLabels(RDrawer& drawer, const RRectangle& rectangle, int32_t orientation, RAxisLabels& out,
                             const RAxisOptions& options, double visibleStart, double visibleEnd);
  // Labels over the whole axis with ticks.
  void Draw(RDrawer& drawer, const RRectangle& rectangle, int32_t orientation, const RAxisOptions& options);

  // The constructors never make more labels: a wider range gets a wider step.
  static constexpr int32_t MaximumLabels = 1000;

  RList<RAxisLabel*> labels;
  bool gridFromSkipped = false;

protected:
  void AddTextLabel(double position, const RString& text);
};

// "silence" at 0, then -120 dB, -114 dB ... up to the maximum at the root of the amplitude.
class RAxisRendererVolumedB : public RAxisRendererList
{
public:
  explicit RAxisRendererVolumedB(int32_t maximum);
};

// Integer decibels from the rounded minimum to the rounded maximum in steps; nothing for a
// range that is not finite.
class RAxisRendererVolumedBValues : public RAxisRendererList
{
public:
  RAxisRendererVolumedBValues(double minimum, double maximum, int32_t step, bool withUnit);
};

// 20, 50, 100 ... 20k over a range of base-10 logarithms of frequency; nothing for a range that
// is not finite.
class RAxisRendererFrequencyLog : public RAxisRendererList
{
public:
  RAxisRendererFrequencyLog(double minimum, double maximum);
};

// Integers from the minimum up to the maximum in steps, with or without "%".
class RAxisRendererIntegers : public RAxisRendererList
{
public:
  RAxisRendererIntegers(int32_t minimum, int32_t maximum, int32_t step) { Build(minimum, maximum, step, false); }

protected:
  RAxisRendererIntegers() = default;
  void Build(int32_t minimum, int32_t maximum, int32_t step, bool percent);
};

class RAxisRendererPercents : public RAxisRendererIntegers
{
public:
  RAxisRendererPercents(int32_t minimum, int32_t maximum, int32_t step) { Build(minimum, maximum, step, true); }
};

// A renderer drawn as a control of its own, horizontal when wider than high.
class RStaticAxis : public RControl
{
public:
  RStaticAxis(RControl* parent, const RString& name, RAxisRendererList* renderer);
  void Paint(RDrawer& drawer) override;

  RAxisRendererList* renderer;
  RAxisOptions options;
};
