#pragma once

#include <cstdint>

#include "foundation/RString.h"

// A straight (not premultiplied) colour: bytes blue, green, red, alpha in memory, so that
// read as one little-endian value it is 0xAARRGGBB. Alpha 255 is opaque.
struct RColor
{
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 0;

  constexpr RColor() = default;
  constexpr RColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
    : blue(blue), green(green), red(red), alpha(alpha)
  {
  }

  static constexpr RColor FromValue(uint32_t value)
  {
    return RColor(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), uint8_t(value >> 24));
  }
  constexpr uint32_t GetValue() const
  {
    return uint32_t(blue) | (uint32_t(green) << 8) | (uint32_t(red) << 16) | (uint32_t(alpha) << 24);
  }
  // GDI form 0x00BBGGRR; alpha is dropped.
  constexpr uint32_t ToColorRef() const { return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16); }

  friend constexpr bool operator==(RColor a, RColor b) { return a.GetValue() == b.GetValue(); }

  // Hue, saturation and value, each 0..255 (the hue circle is 256 steps).
  void GetHSV(int32_t& hue, int32_t& saturation, int32_t& value) const;
  // Sets red, green and blue from hue, saturation and value; alpha is kept.
  void SetFromHSV(int32_t hue, int32_t saturation, int32_t value);
};
static_assert(sizeof(RColor) == 4);

// The relative luminance of the colour's sRGB channels, 0 (black) to 1 (white); alpha is ignored.
double RelativeLuminance(RColor color);
// How far two colours stand apart for reading, 1 (the same) to 21 (black on white).
double ContrastRatio(RColor a, RColor b);

// Eight digits read as RRGGBBAA, any other length as RRGGBB with alpha 255.
RColor HexTextToColor(const RString& text);
// Eight upper-case digits RRGGBBAA.
RString ColorToHexText(RColor color);
