/*
 * Draws one of a group's two cancellation curves in the graph editor. UpdateTransform turns the
 * visible part of the ranges into scales and origins, and Paint places its points with them, so
 * the transform has to match the current view before Paint runs.
 */
#include "editor/kelvane/RKelvaneReductionGraph.h"

#include <algorithm>
#include <cmath>

#include "foundation/RSynchronizerGuard.h"
#include "graphs/RGraphEditor.h"
#include "product/RKelvaneAudioEffectPlugin.h"

RKelvaneReductionGraph::RKelvaneReductionGraph(RKelvaneAudioEffectPlugin& owner, int32_t curve, int32_t color)
    : plugin(&owner), curveIndex(curve)
{
  colorIndex = color;
  opacity = 1.0f;
}

void RKelvaneReductionGraph::GetRange(double& xMin, double& xMax, double& yMin, double& yMax)
{
  xMin = LogFrequencyMin;
  xMax = LogFrequencyMax;
  yMin = LevelMin;
  yMax = LevelMax;
}

void RKelvaneReductionGraph::UpdateTransform(RGraphEditor& editor)
{
  const RRectangle& area = editor.graphArea;
  const double xSpan = LogFrequencyMax - LogFrequencyMin;
  const double ySpan = LevelMax - LevelMin;
  xStart = LogFrequencyMin + xSpan * editor.visibleXStart;
  const double xEnd = LogFrequencyMin + xSpan * editor.visibleXEnd;
  yStart = LevelMin + ySpan * editor.visibleYStart;
  const double yEnd = LevelMin + ySpan * editor.visibleYEnd;
  // An empty visible span gives scale 0, which puts every point on the origin instead of dividing
  // by zero.
  xScale = xEnd != xStart ? (area.x2 - area.x1) / (xEnd - xStart) : 0.0;
  xOrigin = area.x1;
  // Negative, because pixels grow downwards: with the full range visible, y1 = 0 and y2 = 200, the
  // scale is -5 and -10 dB lands at 30 * -5 + 200 = 50.
  yScale = yEnd != yStart ? (area.y1 - area.y2) / (yEnd - yStart) : 0.0;
  yOrigin = area.y2;
}

double RKelvaneReductionGraph::LevelOf(float value)
{
  // Zero, negative values and NaN go to the floor without reaching the logarithm; 0.1 gives -20
  // dB, while 0.001 gives -60 and is raised to -40.
  const double level = value > 0.0f ? 20.0 * std::log10(double(value)) : LevelMin;
  return level < LevelMin ? LevelMin : (level > LevelMax ? LevelMax : level);
}

void RKelvaneReductionGraph::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  if (!editor.HasGraphArea())
    return;
  RClipGuard clip(drawer, editor.graphArea, true);
  const RColor color = GetColor(editor, drawer);
  const double binHz = plugin->sampleRate / RKelvaneAudioEffectPlugin::FrameSize;
  RKelvaneGroupData& group = RKelvaneAudioEffectPlugin::sGroupData[plugin->GetGroup()];
  float curve[RKelvaneGroupData::BinCount];
  {
    // The copy keeps the lock short: the drawing below runs without it.
    RSynchronizerGuard guard(group.lock);
    const float* source = curveIndex == 0 ? group.ratioCurve : group.weightedCurve;
    std::copy(source, source + RKelvaneGroupData::BinCount, curve);
  }
  // Bin 0 lies at 0 Hz, which has no logarithm, so the line starts at the left end of the range.
  drawer.MoveToF(RPointF{ToPixelX(LogFrequencyMin), ToPixelY(LevelOf(curve[0]))});
  if (binHz <= 0.0)
    return;
  for (int32_t i = 1; i < RKelvaneGroupData::BinCount; ++i)
    drawer.LineToF(RPointF{ToPixelX(std::log10(i * binHz)), ToPixelY(LevelOf(curve[i]))}, color,
                   ColorOpAlphablend);
}
