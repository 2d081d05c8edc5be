#pragma once

// The scenes of the shape tests: per primitive family, the geometry as data and a scene
// that draws it through RBitmapShapes into a tile. The golden images draw them under every
// operation; the coverage test draws the same geometry with cairo and compares.

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RBitmapShapes.h"
#include "graphics/font/RAlphaMask.h"

namespace ShapeScenes
{
constexpr int32_t Tile = 24;

// The colours a scene draws with: the ink, and the far ends of the two gradients.
struct Paint
{
  RColor ink;
  RColor gradientEnd;
  RColor gradientStart;
};

// Draws one family's scene into the tile at (ox, oy) under the operation.
using Scene = std::function<void(RBitmap&, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)>;

struct PointF
{
  double x, y;
};

// Integer lines from the pen at LineStart to each end, then LineTail.
const RPoint LineStart{2, 2};
const std::vector<RPoint> LineEnds{{21, 7}, {12, 22}, {30, 12}, {-6, 18}, {2, 2}};
const RPoint LineTail[2] = {{20, 20}, {21, 20}};

// Fractional lines: two pen walks (the second starts with a line of no length).
const std::vector<std::vector<PointF>> LineWalksF{{{1.5, 2.25}, {20.75, 9.5}, {4.0, 21.0}, {4.3, 40.0}},
                                                  {{12.5, 12.5}, {12.5, 12.5}, {18.0, 18.0}}};

const std::vector<RRectangle> OutlineRectangles{
  {2, 2, 12, 8}, {14, 3, 14, 3}, {20, 10, 16, 6}, {2, 11, 8, 11}, {10, 12, 30, 30}};

struct RoundCase
{
  RRectangle r;
  int32_t radius;
};
const std::vector<RoundCase> RoundRectangles{{{1, 1, 9, 7}, 0},       {{12, 1, 22, 7}, 1},   {{1, 10, 13, 21}, 4},
                                             {{15, 10, 20, 14}, 100}, {{16, 16, 34, 30}, 5}, {{22, 2, 20, 0}, 2}};

struct CircleCase
{
  int32_t cx, cy, radius;
};
const std::vector<CircleCase> Circles{{3, 3, 0}, {8, 3, 1}, {15, 4, 2}, {6, 14, 5}, {20, 20, 9}, {-20, 10, 3}};

// A polyline (with a repeated point), then a one-point polyline that only moves the pen
// and a LineTo from there.
const std::vector<RPoint> PolyLinePoints{{1, 20}, {6, 3}, {6, 3}, {11, 20}, {16, 3}, {28, 14}};
const RPoint PolyLineMove{3, 22};
const RPoint PolyLineTail{20, 22};

// The second polygon crosses itself.
constexpr size_t CrossingPolygon = 1;
const std::vector<std::vector<RPoint>> Polygons{{{1, 1}, {10, 5}, {1, 9}},
                                                {{12, 1}, {22, 10}, {22, 1}, {12, 10}},
                                                {{2, 12}, {8, 21}},
                                                {{10, 14}, {30, 16}, {18, 30}},
                                                {{1, 22}, {5, 22}, {9, 22}}};

// Plain fills (the second is inverted), then a gradient across and one downward.
const std::vector<RRectangle> FillRectangles{{1, 1, 8, 8}, {12, 1, 10, 8}};
const RRectangle GradientAcross{10, 1, 22, 8};
const RRectangle GradientDown{1, 11, 30, 30};

// The mask of the alpha-mask scene; drawn once without runs at MaskRectangle and once
// with runs at MaskRectangleWithRuns, from mask position (MaskX, 0).
inline uint8_t MaskValue(int32_t x, int32_t y)
{
  return uint8_t((x - 10) * (x - 10) + (y - 5) * (y - 5) < 20 ? 40 + 20 * x % 215 : 0);
}
constexpr int32_t MaskWidth = 20, MaskHeight = 10, MaskX = 2;
const RRectangle MaskRectangle{1, 1, 30, 10};
const RRectangle MaskRectangleWithRuns{-4, 12, 30, 30};

inline RPointList Points(const std::vector<RPoint>& list, int32_t ox, int32_t oy)
{
  RPointList points;
  for (RPoint p : list)
    points.Add(RPoint{p.x + ox, p.y + oy});
  return points;
}

inline RRectangle Moved(const RRectangle& r, int32_t ox, int32_t oy)
{
  return RRectangle{r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy};
}

inline void Lines(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (RPoint e : LineEnds)
  {
    RBitmapShapes::MoveTo(&b, {ox + LineStart.x, oy + LineStart.y});
    RBitmapShapes::LineTo(&b, {ox + e.x, oy + e.y}, paint.ink, op);
  }
  RBitmapShapes::MoveTo(&b, {ox + LineTail[0].x, oy + LineTail[0].y});
  RBitmapShapes::LineTo(&b, {ox + LineTail[1].x, oy + LineTail[1].y}, paint.ink, op);
}

inline void LinesF(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (const std::vector<PointF>& walk : LineWalksF)
  {
    RBitmapShapes::MoveToF(&b, {ox + walk[0].x, oy + walk[0].y});
    for (size_t i = 1; i < walk.size(); ++i)
      RBitmapShapes::LineToF(&b, {ox + walk[i].x, oy + walk[i].y}, paint.ink, op);
  }
}

inline void Rectangles(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (const RRectangle& r : OutlineRectangles)
    RBitmapShapes::Rectangle(&b, Moved(r, ox, oy), paint.ink, op);
}

template <bool Filled>
void RoundRectangleScene(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (const RoundCase& c : RoundRectangles)
  {
    if (Filled)
      RBitmapShapes::FillRoundRectangle(&b, false, Moved(c.r, ox, oy), c.radius, paint.ink, op);
    else
      RBitmapShapes::RoundRectangle(&b, false, Moved(c.r, ox, oy), c.radius, paint.ink, op);
  }
}

template <bool Filled>
void CircleScene(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (const CircleCase& c : Circles)
  {
    if (Filled)
      RBitmapShapes::FillCircle(&b, false, c.cx + ox, c.cy + oy, c.radius, paint.ink, op);
    else
      RBitmapShapes::Circle(&b, false, c.cx + ox, c.cy + oy, c.radius, paint.ink, op);
  }
}

inline void PolyLines(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  RBitmapShapes::PolyLine(&b, false, Points(PolyLinePoints, ox, oy), paint.ink, op);
  RBitmapShapes::PolyLine(&b, false, Points({PolyLineMove}, ox, oy), paint.ink, op);
  RBitmapShapes::LineTo(&b, {ox + PolyLineTail.x, oy + PolyLineTail.y}, paint.ink, op);
}

inline void PolygonScene(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (const std::vector<RPoint>& polygon : Polygons)
    RBitmapShapes::FillPolygon(&b, false, Points(polygon, ox, oy), paint.ink, op);
}

inline void Fills(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  for (const RRectangle& r : FillRectangles)
    RBitmapShapes::FillRectangle(&b, Moved(r, ox, oy), paint.ink, op);
  RBitmapShapes::FillRectangleGradient(&b, Moved(GradientAcross, ox, oy), paint.ink, paint.gradientEnd, 1, op);
  RBitmapShapes::FillRectangleGradient(&b, Moved(GradientDown, ox, oy), paint.gradientStart, paint.ink, 2, op);
}

inline void Masks(RBitmap& b, int32_t ox, int32_t oy, RColorOp op, const Paint& paint)
{
  RAlphaMask mask;
  mask.Create(MaskWidth, MaskHeight);
  for (int32_t y = 0; y < MaskHeight; ++y)
    for (int32_t x = 0; x < MaskWidth; ++x)
      mask.SetValue(x, y, MaskValue(x, y));
  RBitmapShapes::DrawAlphaMask(&b, Moved(MaskRectangle, ox, oy), mask, 0, 0, paint.ink, op);
  mask.BuildRuns();
  RBitmapShapes::DrawAlphaMask(&b, Moved(MaskRectangleWithRuns, ox, oy), mask, MaskX, 0, paint.ink, op);
}

struct Family
{
  const char* name;
  Scene scene;
};

const Family Families[] = {
  {"Lines", Lines},
  {"LinesF", LinesF},
  {"Rectangle", Rectangles},
  {"RoundRectangle", RoundRectangleScene<false>},
  {"FillRoundRectangle", RoundRectangleScene<true>},
  {"Circle", CircleScene<false>},
  {"FillCircle", CircleScene<true>},
  {"PolyLine", PolyLines},
  {"FillPolygon", PolygonScene},
  {"Fills", Fills},
  {"AlphaMask", Masks},
};
}  // namespace ShapeScenes
