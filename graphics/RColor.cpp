#include "graphics/RColor.h"

#include <algorithm>
#include <cmath>

#include "foundation/RFormatter.h"

void RColor::GetHSV(int32_t& hue, int32_t& saturation, int32_t& value) const
{
  const int32_t r = red, g = green, b = blue;
  int32_t high = r > g ? r : g;
  high = high > b ? high : b;
  int32_t low = r < g ? r : g;
  low = low < b ? low : b;
  value = high;
  const int32_t d = high - low;
  if (d == 0)
  {
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = d * 255 / high;
  int32_t h;
  if (r == high)
    h = (g - b) * 255 / (6 * d);
  else if (g == high)
    h = 85 + (b - r) * 255 / (6 * d);
  else
    h = 170 + (r - g) * 255 / (6 * d);
  hue = h & 255;
}

void RColor::SetFromHSV(int32_t hue, int32_t saturation, int32_t value)
{
  if (saturation == 0)
  {
    red = green = blue = uint8_t(value);
    return;
  }
  const int32_t x = 6 * hue;
  const int32_t sector = x >> 8;
  const int32_t f = x & 255;
  const int32_t w = value + 1;
  const int32_t p = ((255 - saturation) * w) >> 8;
  const int32_t v = value;
  if (sector & 1)
  {
    const int32_t q = ((255 - (((saturation + 1) * f) >> 8)) * w) >> 8;
    if (sector == 1)
      red = uint8_t(q), green = uint8_t(v), blue = uint8_t(p);
    else if (sector == 3)
      red = uint8_t(p), green = uint8_t(q), blue = uint8_t(v);
    else
      red = uint8_t(v), green = uint8_t(p), blue = uint8_t(q);
  }
  else
  {
    const int32_t t = ((255 - (((255 - f) * (saturation + 1)) >> 8)) * w) >> 8;
    if (sector == 0)
      red = uint8_t(v), green = uint8_t(t), blue = uint8_t(p);
    else if (sector == 2)
      red = uint8_t(p), green = uint8_t(v), blue = uint8_t(t);
    else
      red = uint8_t(t), green = uint8_t(p), blue = uint8_t(v);
  }
}

RColor HexTextToColor(const RString& text)
{
  const uint32_t v = uint32_t(RString::ToInteger(text, 16));
  if (text.GetLength() == 8)
    return RColor(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  return RColor(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255);
}

RString ColorToHexText(RColor color)
{
  return RFormatter("{0x;02}{1x;02}{2x;02}{3x;02}")
    .ArgUnsigned(color.red)
    .ArgUnsigned(color.green)
    .ArgUnsigned(color.blue)
    .ArgUnsigned(color.alpha)
    .GetResult();
}

double RelativeLuminance(RColor color)
{
  const auto linear = [](uint8_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double ContrastRatio(RColor a, RColor b)
{
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
