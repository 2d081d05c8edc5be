#pragma once

#include <cstdint>
#include <vector>

class RBitmap;

// A picture made ready to be blended by "Alphablend" at one opacity many times: for every
// pixel with weight a = (opacity x (S_a + 1)) >> 8 it keeps S x a per colour and 255 - a
// (eight bytes a pixel, in two planes), so that a blend needs one multiplication per two
// colours. Each target pixel gets exactly what the plain rule gives, (S x a + D x (255 - a))
// >> 8 per colour, and keeps its alpha. [GUI thread]
class RPreparedBlend
{
public:
  // Prepares the picture at the opacity; pictures narrower than eight pixels or of other
  // forms, and any the memory cannot be had for, are left unprepared (empty).
  void Prepare(const RBitmap& picture, uint8_t opacity);
  void Clear();

  bool IsPrepared() const { return !products.empty(); }
  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  uint8_t GetOpacity() const { return opacity; }

  // Blends the picture with its upper left corner at (x, y) of the target, within the target's
  // clip; false (and nothing drawn) where the part inside is narrower than eight pixels.
  bool BlendOnto(RBitmap& target, int32_t x, int32_t y) const;
  // The same with the processor's widest kernel (0) or with the SSE2 kernel (1).
  bool BlendOnto(RBitmap& target, int32_t x, int32_t y, int32_t kernel) const;

private:
  int32_t width = 0;
  int32_t height = 0;
  uint8_t opacity = 255;
  std::vector<uint32_t> products;  // the blue-red plane, then the green-weight plane
};
