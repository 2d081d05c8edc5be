#pragma once

#include <cstdint>

#include "graphics/RColor.h"

class RBitmap;

// Whole-bitmap recolouring in place; alpha is never changed. An indexed bitmap is
// recoloured through its palette. [GUI thread]
class RColorFilters
{
public:
  // Each channel becomes clamp(k x (c - 127) / 255 + b + 127) inside the clip rectangle;
  // k = 255 keeps the contrast. Indexed bitmaps are left unchanged.
  static void AdjustContrastBrightness(RBitmap& bitmap, int32_t contrast, int32_t brightness);
  // Takes the tint's hue, blended in by the tint's alpha.
  static void ColorizeHue(RBitmap& bitmap, RColor tint);
  // Takes the tint's hue and saturation, blended in by the tint's alpha.
  static void ColorizeHueSaturation(RBitmap& bitmap, RColor tint);
  // Saturation becomes clamp(s x factor + offset).
  static void AdjustSaturation(RBitmap& bitmap, int32_t offset, float factor);
};
