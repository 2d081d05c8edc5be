#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RBitmapShapes.h"
#include "graphics/font/RAlphaMask.h"
#include "support/GoldenImage.h"

namespace
{
constexpr int32_t Tile = 24;
const RColor Ink(230, 120, 40, 200);

// Draws one primitive's scene into the tile at (ox, oy) under the operation.
using Scene = std::function<void(RBitmap&, int32_t ox, int32_t oy, RColorOp op)>;

RPointList Points(std::initializer_list<RPoint> list, int32_t ox, int32_t oy)
{
  RPointList points;
  for (RPoint p : list)
    points.Add(RPoint{p.x + ox, p.y + oy});
  return points;
}

void Lines(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  const RPoint ends[] = {{21, 7}, {12, 22}, {30, 12}, {-6, 18}, {2, 2}};
  for (RPoint e : ends)
  {
    RBitmapShapes::MoveTo(&b, {ox + 2, oy + 2});
    RBitmapShapes::LineTo(&b, {ox + e.x, oy + e.y}, Ink, op);
  }
  RBitmapShapes::MoveTo(&b, {ox + 20, oy + 20});
  RBitmapShapes::LineTo(&b, {ox + 21, oy + 20}, Ink, op);
}

void LinesF(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  RBitmapShapes::MoveToF(&b, {ox + 1.5, oy + 2.25});
  RBitmapShapes::LineToF(&b, {ox + 20.75, oy + 9.5}, Ink, op);
  RBitmapShapes::LineToF(&b, {ox + 4.0, oy + 21.0}, Ink, op);
  RBitmapShapes::LineToF(&b, {ox + 4.3, oy + 40.0}, Ink, op);
  RBitmapShapes::MoveToF(&b, {ox + 12.5, oy + 12.5});
  RBitmapShapes::LineToF(&b, {ox + 12.5, oy + 12.5}, Ink, op);
  RBitmapShapes::LineToF(&b, {ox + 18.0, oy + 18.0}, Ink, op);
}

void Rectangles(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  const RRectangle rects[] = {{2, 2, 12, 8}, {14, 3, 14, 3}, {20, 10, 16, 6}, {2, 11, 8, 11}, {10, 12, 30, 30}};
  for (const RRectangle& r : rects)
    RBitmapShapes::Rectangle(&b, {r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy}, Ink, op);
}

template <bool Filled>
void RoundRectangles(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  struct
  {
    RRectangle r;
    int32_t radius;
  } cases[] = {{{1, 1, 9, 7}, 0},   {{12, 1, 22, 7}, 1},  {{1, 10, 13, 21}, 4},
               {{15, 10, 20, 14}, 100}, {{16, 16, 34, 30}, 5}, {{22, 2, 20, 0}, 2}};
  for (const auto& c : cases)
  {
    const RRectangle r{c.r.x1 + ox, c.r.y1 + oy, c.r.x2 + ox, c.r.y2 + oy};
    if (Filled)
      RBitmapShapes::FillRoundRectangle(&b, false, r, c.radius, Ink, op);
    else
      RBitmapShapes::RoundRectangle(&b, false, r, c.radius, Ink, op);
  }
}

template <bool Filled>
void Circles(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  const int32_t cases[][3] = {{3, 3, 0}, {8, 3, 1}, {15, 4, 2}, {6, 14, 5}, {20, 20, 9}, {-20, 10, 3}};
  for (const auto& c : cases)
  {
    if (Filled)
      RBitmapShapes::FillCircle(&b, false, c[0] + ox, c[1] + oy, c[2], Ink, op);
    else
      RBitmapShapes::Circle(&b, false, c[0] + ox, c[1] + oy, c[2], Ink, op);
  }
}

void PolyLines(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  RBitmapShapes::PolyLine(&b, false, Points({{1, 20}, {6, 3}, {6, 3}, {11, 20}, {16, 3}, {28, 14}}, ox, oy), Ink, op);
  RBitmapShapes::PolyLine(&b, false, Points({{3, 22}}, ox, oy), Ink, op);
  RBitmapShapes::LineTo(&b, {ox + 20, oy + 22}, Ink, op);
}

void Polygons(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  RBitmapShapes::FillPolygon(&b, false, Points({{1, 1}, {10, 5}, {1, 9}}, ox, oy), Ink, op);
  RBitmapShapes::FillPolygon(&b, false, Points({{12, 1}, {22, 10}, {22, 1}, {12, 10}}, ox, oy), Ink, op);
  RBitmapShapes::FillPolygon(&b, false, Points({{2, 12}, {8, 21}}, ox, oy), Ink, op);
  RBitmapShapes::FillPolygon(&b, false, Points({{10, 14}, {30, 16}, {18, 30}}, ox, oy), Ink, op);
  RBitmapShapes::FillPolygon(&b, false, Points({{1, 22}, {5, 22}, {9, 22}}, ox, oy), Ink, op);
}

void Fills(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  RBitmapShapes::FillRectangle(&b, {ox + 1, oy + 1, ox + 8, oy + 8}, Ink, op);
  RBitmapShapes::FillRectangle(&b, {ox + 12, oy + 1, ox + 10, oy + 8}, Ink, op);
  RBitmapShapes::FillRectangleGradient(&b, {ox + 10, oy + 1, ox + 22, oy + 8}, Ink, RColor(20, 60, 250, 255), 1, op);
  RBitmapShapes::FillRectangleGradient(&b, {ox + 1, oy + 11, ox + 30, oy + 30}, RColor(250, 250, 250, 120), Ink, 2,
                                       op);
}

void Masks(RBitmap& b, int32_t ox, int32_t oy, RColorOp op)
{
  RAlphaMask mask;
  mask.Create(20, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x)
      mask.SetValue(x, y, uint8_t((x - 10) * (x - 10) + (y - 5) * (y - 5) < 20 ? 40 + 20 * x % 215 : 0));
  RBitmapShapes::DrawAlphaMask(&b, {ox + 1, oy + 1, ox + 30, oy + 10}, mask, 0, 0, Ink, op);
  mask.BuildRuns();
  RBitmapShapes::DrawAlphaMask(&b, {ox - 4, oy + 12, ox + 30, oy + 30}, mask, 2, 0, Ink, op);
}

struct Primitive
{
  const char* name;
  Scene scene;
};

const Primitive primitives[] = {
  {"Lines", Lines},
  {"LinesF", LinesF},
  {"Rectangle", Rectangles},
  {"RoundRectangle", RoundRectangles<false>},
  {"FillRoundRectangle", RoundRectangles<true>},
  {"Circle", Circles<false>},
  {"FillCircle", Circles<true>},
  {"PolyLine", PolyLines},
  {"FillPolygon", Polygons},
  {"Fills", Fills},
  {"AlphaMask", Masks},
};

class RShapesGoldenTest : public ::testing::TestWithParam<Primitive>
{
};
}  // namespace

// Each primitive under the sixteen operations, one clipped tile each (4 x 4 tiles).
TEST_P(RShapesGoldenTest, MatchesReference)
{
  RBitmap bitmap(4 * Tile, 4 * Tile);
  for (int32_t y = 0; y < 4 * Tile; ++y)
    for (int32_t x = 0; x < 4 * Tile; ++x)
      bitmap.PixelAt(x, y) = RColor(uint8_t(x * 8 % 256), uint8_t(y * 8 % 256), 128, uint8_t(y % 3 ? 255 : 90));
  for (int32_t op = 1; op <= 16; ++op)
  {
    const int32_t ox = (op - 1) % 4 * Tile, oy = (op - 1) / 4 * Tile;
    bitmap.SetClipRectangle({ox, oy, ox + Tile - 1, oy + Tile - 1});
    GetParam().scene(bitmap, ox, oy, RColorOp(op));
  }
  bitmap.ResetClipRectangle();
  // None and an unknown operation leave the bitmap as it is.
  GetParam().scene(bitmap, 0, 0, RColorOp(0));
  GetParam().scene(bitmap, 0, 0, RColorOp(17));
  const RColor* p = bitmap.GetPixels();
  std::vector<uint32_t> pixels(size_t(bitmap.GetWidth() * bitmap.GetHeight()));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = p[i].GetValue();
  EXPECT_TRUE(MatchesGoldenImage(std::string(KELVANE_TEST_DATA) + "/graphics/Shapes" + GetParam().name + ".pam",
                                 bitmap.GetWidth(), bitmap.GetHeight(), pixels));
}

INSTANTIATE_TEST_SUITE_P(Primitives, RShapesGoldenTest, ::testing::ValuesIn(primitives),
                         [](const ::testing::TestParamInfo<Primitive>& info) { return std::string(info.param.name); });
