#pragma once
// Where a graph editor's axis labels stand in a picture of its window, and where their lines
// are: each written label's ink should be centred on its own line.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphs/RGraphEditor.h"
#include "graphs/axis/RAxisRenderer.h"
#include "platform/win32/RWin32TestDriver.h"

namespace AxisLabelInk
{
// One label's ink along the axis, in window pixels.
struct Run
{
  int32_t first = 0;
  int32_t last = 0;
  double Centre() const { return (first + last) / 2.0; }
};

inline bool Far(uint32_t a, uint32_t b)
{
  for (int32_t shift = 0; shift < 24; shift += 8)
    if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 40)
      return true;
  return false;
}

// The runs of rows (vertical) or columns with ink in the window rectangle x1..x2, y1..y2; ink
// is what is far from the rectangle's commonest colour, and ink closer than the gap to the
// previous ink belongs to the same run.
inline std::vector<Run> Runs(const RWin32TestDriver::Image& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             bool vertical, int32_t gap = 4)
{
  std::map<uint32_t, int32_t> counts;
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x)
      ++counts[image.At(x, y) & 0xFFFFFF];
  uint32_t ground = 0;
  int32_t most = -1;
  for (const auto& [colour, count] : counts)
    if (count > most)
    {
      most = count;
      ground = colour;
    }
  std::vector<Run> runs;
  const int32_t from = vertical ? y1 : x1, to = vertical ? y2 : x2;
  for (int32_t a = from; a <= to; ++a)
  {
    bool ink = false;
    for (int32_t b = vertical ? x1 : y1; b <= (vertical ? x2 : y2) && !ink; ++b)
      ink = Far(vertical ? image.At(b, a) : image.At(a, b), ground);
    if (!ink)
      continue;
    if (!runs.empty() && a - runs.back().last <= gap)
      runs.back().last = a;
    else
      runs.push_back({a, a});
  }
  return runs;
}

// The window pixels of the renderer's label lines on an axis of the editor (not zoomed).
inline std::vector<double> Lines(const RGraphEditor& editor, const RAxisRendererList& renderer, bool vertical)
{
  const RRectangle& g = editor.graphArea;
  std::vector<double> lines;
  for (const RAxisLabel* label : renderer.labels)
    lines.push_back(vertical ? editor.windowY + int32_t(g.y2 - label->position * (g.y2 - g.y1))
                             : editor.windowX + int32_t(g.x1 + label->position * (g.x2 - g.x1)));
  return lines;
}

// Every run stands within the tolerance of one of the lines; the centres and their nearest
// lines as text, for the report.
inline std::string ExpectRunsOnLines(const std::vector<Run>& runs, const std::vector<double>& lines,
                                     double tolerance, const std::string& what)
{
  std::string report = what + ":";
  for (const Run& run : runs)
  {
    double nearest = 1e9;
    for (double line : lines)
      if (std::fabs(line - run.Centre()) < std::fabs(nearest - run.Centre()))
        nearest = line;
    char figures[64];
    std::snprintf(figures, sizeof figures, " %.1f/%d", run.Centre(), int(nearest));
    report += figures;
    EXPECT_LE(std::fabs(nearest - run.Centre()), tolerance)
        << what << ": label ink " << run.first << ".." << run.last << " off its line " << nearest;
  }
  return report;
}
// The ink runs of the editor's left and lower labels.
struct EditorRuns
{
  std::vector<Run> left, below;
};

// Every written label of the editor's left and lower axes stands within two pixels of one of
// its lines (window pixels); prints the figures (ink centre / line) for the report.
inline EditorRuns ExpectLabelsOnLines(const RWin32TestDriver::Image& image, const RGraphEditor& editor,
                                      const std::vector<double>& xLines, const std::vector<double>& yLines,
                                      const std::string& what)
{
  const RRectangle& g = editor.graphArea;
  const RRectangle& client = editor.clientRect;
  const int32_t ex = editor.windowX, ey = editor.windowY;
  // The two axes share the corner: the left labels above the bottom margin's middle, the lower
  // ones below it.
  const int32_t middle = (g.y2 + client.y2) / 2;
  EditorRuns runs;
  runs.below = Runs(image, ex + client.x1 + 1, ey + middle, ex + client.x2 - 1, ey + client.y2 - 1, false, 7);
  // Where the x axis writes a label at the left edge the corner is its own: the left axis'
  // bottom label stands above its line instead, its ink ending in the line's row.
  bool xInCorner = false;
  for (const Run& run : runs.below)
    xInCorner = xInCorner || std::fabs(run.Centre() - (ex + g.x1)) <= 2.0;
  const int32_t leftEnd = xInCorner ? ey + g.y2 : ey + middle - 1;
  runs.left = Runs(image, ex + client.x1 + 1, ey + client.y1 + 1, ex + g.x1 - 4, leftEnd, true, 7);
  std::vector<Run> centred = runs.left;
  if (xInCorner && !centred.empty() && centred.back().last >= ey + g.y2 - 2)
  {
    EXPECT_LT(centred.back().Centre(), ey + g.y2) << what << ": the bottom y label stands above its line";
    centred.pop_back();
  }
  else if (xInCorner)
    ADD_FAILURE() << what << ": no y label stands on the bottom line beside the x axis' corner label";
  const std::string left = ExpectRunsOnLines(centred, yLines, 2.0, what + " y");
  const std::string below = ExpectRunsOnLines(runs.below, xLines, 2.0, what + " x");
  std::printf("%s%s\n%s\n", left.c_str(), xInCorner ? " (bottom label above its line)" : "", below.c_str());
  return runs;
}

// The same with the lines of the renderers' labels.
inline EditorRuns ExpectLabelsOnLines(const RWin32TestDriver::Image& image, const RGraphEditor& editor,
                                      const RAxisRendererList& x, const RAxisRendererList& y, const std::string& what)
{
  return ExpectLabelsOnLines(image, editor, Lines(editor, x, false), Lines(editor, y, true), what);
}
}  // namespace AxisLabelInk
