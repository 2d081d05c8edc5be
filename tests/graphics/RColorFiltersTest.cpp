#include <gtest/gtest.h>

#include "graphics/bitmap/RColorFilters.h"
#include "support/GraphicsTestSupport.h"

namespace
{
RBitmap MakeBitmap(const std::vector<RColor>& colors)
{
  RBitmap bitmap;
  bitmap.Create(int32_t(colors.size()), 1, false);
  for (size_t i = 0; i < colors.size(); ++i)
    bitmap.PixelAt(int32_t(i), 0) = colors[i];
  return bitmap;
}

TEST(RColorFiltersTest, ContrastAndBrightness)
{
  struct Case
  {
    int32_t contrast, brightness;
    RColor in, out;
  };
  const Case cases[] = {
    {255, 0, RColor(200, 20, 127, 9), RColor(200, 20, 127, 9)},
    {0, 0, RColor(200, 20, 0, 9), RColor(127, 127, 127, 9)},
    {510, 0, RColor(200, 20, 128, 50), RColor(255, 0, 129, 50)},
    {255, 100, RColor(200, 20, 0, 1), RColor(255, 120, 100, 1)},
    {255, -30, RColor(10, 200, 40, 255), RColor(0, 170, 10, 255)},
    {128, 0, RColor(0, 255, 126, 0), RColor(64, 191, 127, 0)},
  };
  for (const Case& c : cases)
  {
    RBitmap bitmap = MakeBitmap({c.in});
    RColorFilters::AdjustContrastBrightness(bitmap, c.contrast, c.brightness);
    EXPECT_EQ(bitmap.PixelAt(0, 0), c.out) << c.contrast << " " << c.brightness;
  }
}

TEST(RColorFiltersTest, ContrastStaysInsideClipAndSkipsIndexed)
{
  RBitmap bitmap = MakeBitmap({RColor(0, 0, 0), RColor(0, 0, 0), RColor(0, 0, 0)});
  bitmap.SetClipRectangle(RRectangle{1, 0, 1, 0});
  RColorFilters::AdjustContrastBrightness(bitmap, 0, 0);
  EXPECT_EQ(bitmap.PixelAt(0, 0), RColor(0, 0, 0));
  EXPECT_EQ(bitmap.PixelAt(1, 0), RColor(127, 127, 127));
  EXPECT_EQ(bitmap.PixelAt(2, 0), RColor(0, 0, 0));

  RColor palette[256];
  for (RColor& c : palette)
    c = RColor(200, 10, 30);
  RBitmap indexed;
  indexed.CreateIndexed(2, 2, palette);
  const auto before = BitmapContents(indexed);
  RColorFilters::AdjustContrastBrightness(indexed, 0, 50);
  EXPECT_EQ(BitmapContents(indexed), before);
  // The other filters change the palette, and only the palette.
  RColorFilters::AdjustSaturation(indexed, 0, 0.0f);
  EXPECT_EQ(indexed.GetPalette()[17], RColor(200, 200, 200));
}

TEST(RColorFiltersTest, HueAndSaturationFilters)
{
  const std::vector<RColor> colors = {RColor(200, 100, 50, 77), RColor(10, 200, 30, 255), RColor(90, 90, 90, 0),
                                      RColor(0, 0, 0, 255)};
  // Tint with alpha 0: each channel drops as (c x 255) >> 8.
  for (auto filter : {&RColorFilters::ColorizeHue, &RColorFilters::ColorizeHueSaturation})
  {
    RBitmap bitmap = MakeBitmap(colors);
    filter(bitmap, RColor(255, 0, 0, 0));
    for (size_t i = 0; i < colors.size(); ++i)
    {
      const RColor c = colors[i];
      EXPECT_EQ(bitmap.PixelAt(int32_t(i), 0),
                RColor(uint8_t(c.red * 255 >> 8), uint8_t(c.green * 255 >> 8), uint8_t(c.blue * 255 >> 8), c.alpha));
    }
  }
  // Full-alpha tints against the HSV rules.
  const RColor tint(0, 0, 255, 255);
  int32_t th, ts, tv;
  tint.GetHSV(th, ts, tv);
  RBitmap hue = MakeBitmap(colors);
  RBitmap both = MakeBitmap(colors);
  RColorFilters::ColorizeHue(hue, tint);
  RColorFilters::ColorizeHueSaturation(both, tint);
  for (size_t i = 0; i < colors.size(); ++i)
  {
    int32_t h, s, v;
    colors[i].GetHSV(h, s, v);
    RColor a = colors[i], b = colors[i];
    a.SetFromHSV(th, s, v);
    b.SetFromHSV(th, ts, v);
    auto mix = [](RColor n, RColor p) {
      return RColor(uint8_t((n.red * 255 + p.red * 0) >> 8), uint8_t((n.green * 255) >> 8),
                    uint8_t((n.blue * 255) >> 8), p.alpha);
    };
    EXPECT_EQ(hue.PixelAt(int32_t(i), 0), mix(a, colors[i])) << i;
    EXPECT_EQ(both.PixelAt(int32_t(i), 0), mix(b, colors[i])) << i;
  }
}

TEST(RColorFiltersTest, AdjustSaturation)
{
  const std::vector<RColor> colors = {RColor(200, 100, 50, 77), RColor(10, 200, 30, 255), RColor(90, 90, 90, 3)};
  RBitmap grey = MakeBitmap(colors);
  RColorFilters::AdjustSaturation(grey, 0, 0.0f);
  for (size_t i = 0; i < colors.size(); ++i)
  {
    const uint8_t v = std::max({colors[i].red, colors[i].green, colors[i].blue});
    EXPECT_EQ(grey.PixelAt(int32_t(i), 0), RColor(v, v, v, colors[i].alpha));
  }
  // A grey pixel keeps hue 0 and takes the offset as saturation: it turns red.
  RBitmap tinted = MakeBitmap({RColor(90, 90, 90, 3)});
  RColorFilters::AdjustSaturation(tinted, 100, 1.0f);
  RColor expected(90, 90, 90, 3);
  expected.SetFromHSV(0, 100, 90);
  EXPECT_EQ(tinted.PixelAt(0, 0), expected);
  EXPECT_GT(expected.red, expected.green);
  // Out-of-range products are clamped.
  RBitmap strong = MakeBitmap({RColor(200, 100, 50)});
  RColorFilters::AdjustSaturation(strong, 0, 1e30f);
  RColor full(200, 100, 50);
  int32_t h, s, v;
  full.GetHSV(h, s, v);
  full.SetFromHSV(h, 255, v);
  EXPECT_EQ(strong.PixelAt(0, 0), full);
}

TEST(RColorFiltersTest, BitmapMembersAgreeWithFunctions)
{
  std::vector<RColor> colors;
  for (int32_t i = 0; i < 40; ++i)
    colors.push_back(RColor(uint8_t(i * 37), uint8_t(i * 91 + 5), uint8_t(255 - i * 13), uint8_t(i * 7)));
  struct Case
  {
    const char* name;
    void (*function)(RBitmap&);
    void (*member)(RBitmap&);
  };
  const Case cases[] = {
    {"contrast", [](RBitmap& b) { RColorFilters::AdjustContrastBrightness(b, 400, -20); },
     [](RBitmap& b) { b.AdjustContrastBrightness(400, -20); }},
    {"hue", [](RBitmap& b) { RColorFilters::ColorizeHue(b, RColor(30, 160, 220, 140)); },
     [](RBitmap& b) { b.ColorizeHue(RColor(30, 160, 220, 140)); }},
    {"hue and saturation", [](RBitmap& b) { RColorFilters::ColorizeHueSaturation(b, RColor(30, 160, 220, 140)); },
     [](RBitmap& b) { b.ColorizeHueSaturation(RColor(30, 160, 220, 140)); }},
    {"saturation", [](RBitmap& b) { RColorFilters::AdjustSaturation(b, 12, 0.6f); },
     [](RBitmap& b) { b.AdjustSaturation(12, 0.6f); }},
  };
  for (const Case& c : cases)
  {
    RBitmap byFunction = MakeBitmap(colors);
    RBitmap byMember = MakeBitmap(colors);
    c.function(byFunction);
    c.member(byMember);
    EXPECT_EQ(BitmapContents(byMember), BitmapContents(byFunction)) << c.name;
    EXPECT_NE(BitmapContents(byMember), BitmapContents(MakeBitmap(colors))) << c.name;
  }
}
}  // namespace
