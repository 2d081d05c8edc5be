#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/ShapeScenes.h"
#include "support/GoldenImage.h"

// The golden images hold what the scenes draw under every operation; the shapes
// themselves are checked against cairo by RShapesCoverageTest, so a regenerated image
// cannot carry a wrong shape unnoticed.
namespace
{
using ShapeScenes::Family;
using ShapeScenes::Tile;

const ShapeScenes::Paint GoldenPaint{RColor(230, 120, 40, 200), RColor(20, 60, 250, 255), RColor(250, 250, 250, 120)};

class RShapesGoldenTest : public ::testing::TestWithParam<Family>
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
    GetParam().scene(bitmap, ox, oy, RColorOp(op), GoldenPaint);
  }
  bitmap.ResetClipRectangle();
  // None and an unknown operation leave the bitmap as it is.
  GetParam().scene(bitmap, 0, 0, RColorOp(0), GoldenPaint);
  GetParam().scene(bitmap, 0, 0, RColorOp(17), GoldenPaint);
  const RColor* p = bitmap.GetPixels();
  std::vector<uint32_t> pixels(size_t(bitmap.GetWidth() * bitmap.GetHeight()));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = p[i].GetValue();
  EXPECT_TRUE(MatchesGoldenImage(std::string(KELVANE_TEST_DATA) + "/graphics/Shapes" + GetParam().name + ".pam",
                                 bitmap.GetWidth(), bitmap.GetHeight(), pixels));
}

INSTANTIATE_TEST_SUITE_P(Primitives, RShapesGoldenTest, ::testing::ValuesIn(ShapeScenes::Families),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });
