#pragma once

#include <cstdint>

#include "graphs/RGraph.h"

class RKelvaneAudioEffectPlugin;

// One of the group's cancellation curves over log10 20 ... log10 20000 Hz and -40 ... 0 dB:
// curve 0 the ratio of the summed spectrum to the summed magnitudes, curve 1 the same weighted
// by level. [GUI thread]
class RKelvaneReductionGraph : public RGraph
{
public:
  static constexpr double LogFrequencyMin = 1.3010299956639813;  // log10 20
  static constexpr double LogFrequencyMax = 4.301029995663981;   // log10 20000
  static constexpr double LevelMin = -40.0;
  static constexpr double LevelMax = 0.0;

  RKelvaneReductionGraph(RKelvaneAudioEffectPlugin& plugin, int32_t curveIndex, int32_t colorIndex);

  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) override;
  // Copies the curve under the group's lock and draws it as a line through every bin.
  void Paint(RGraphEditor& editor, RDrawer& drawer) override;
  void UpdateTransform(RGraphEditor& editor) override;

  // Pixel positions of a log frequency and of a level in dB, by the last transform.
  double ToPixelX(double logFrequency) const { return (logFrequency - xStart) * xScale + xOrigin; }
  double ToPixelY(double level) const { return (level - yStart) * yScale + yOrigin; }
  // A curve value as the level it is drawn at: 20 log10 of it within -40 ... 0 dB.
  static double LevelOf(float value);

  RKelvaneAudioEffectPlugin* plugin;  // not owned
  int32_t curveIndex;

private:
  double xStart = LogFrequencyMin, xScale = 1.0, xOrigin = 0.0;
  double yStart = LevelMin, yScale = -1.0, yOrigin = 0.0;
};
