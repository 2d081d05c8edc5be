// Region arithmetic of the Win32 stand-in against a pixel model.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32ServerRegion.h"
#include "platform/win32/RWin32TestDriver.h"

namespace {

constexpr int32_t kSize = 24;

struct Model {
  bool in[kSize][kSize] = {};
};

Model ToModel(const RWin32ServerRegion& r) {
  Model m;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) m.in[y][x] = r.Contains(x, y);
  return m;
}

bool Same(const Model& a, const Model& b) {
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x)
      if (a.in[y][x] != b.in[y][x]) return false;
  return true;
}

bool Apply(bool a, bool b, int32_t mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    default: return a && !b;
  }
}

TEST(Win32Region, CombiningMatchesAPixelModelAndStaysCanonical) {
  std::mt19937 random(7);
  auto rect = [&] {
    const int32_t x = static_cast<int32_t>(random() % kSize), y = static_cast<int32_t>(random() % kSize);
    return RWin32ServerRegion::FromRect(x, y, x + static_cast<int32_t>(random() % 9), y + static_cast<int32_t>(random() % 9));
  };
  for (int32_t round = 0; round < 200; ++round) {
    RWin32ServerRegion whole, inPlace;
    Model model;
    for (int32_t step = 0; step < 12; ++step) {
      const RWin32ServerRegion b = rect();
      const int32_t mode = static_cast<int32_t>(RGN_AND + random() % 4);
      const Model mb = ToModel(b);
      for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) model.in[y][x] = Apply(model.in[y][x], mb.in[y][x], mode);
      whole = RWin32ServerRegion::Combine(whole, b, mode);
      inPlace.CombineWith(b, mode);
      ASSERT_TRUE(Same(ToModel(whole), model)) << round << "/" << step;
      ASSERT_TRUE(whole == inPlace) << round << "/" << step;
      for (size_t i = 1; i < whole.bands.size(); ++i)
        ASSERT_FALSE(whole.bands[i - 1].y2 == whole.bands[i].y1 && whole.bands[i - 1].spans == whole.bands[i].spans);
    }
  }
}

TEST(Win32Region, ShapesFromMasksArePunchedOutPixelByPixel) {
  RWin32TestDriver::Reset();
  // A 256 x 256 mask with every other pixel below the threshold.
  HRGN shape = CreateRectRgn(0, 0, 256, 256);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = (y & 1); x < 256; x += 2) {
      HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
      CombineRgn(shape, shape, pixel, RGN_XOR);
      DeleteObject(pixel);
    }
  EXPECT_FALSE(PtInRegion(shape, 0, 0));
  EXPECT_TRUE(PtInRegion(shape, 1, 0));
  EXPECT_TRUE(PtInRegion(shape, 0, 1));
  EXPECT_FALSE(PtInRegion(shape, 255, 255));
  EXPECT_EQ(GetRgnBox(shape, nullptr), ERROR);
  RECT box;
  EXPECT_EQ(GetRgnBox(shape, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 256);
  DeleteObject(shape);
}

}  // namespace
