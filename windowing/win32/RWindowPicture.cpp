#include "windowing/win32/RWindowPicture.h"

RBitmap RWindowPictureBitmap(const RWin32TestDriver::Image& image)
{
  RBitmap picture;
  picture.Create(image.width, image.height);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
    {
      const uint32_t p = image.At(x, y);
      picture.PixelAt(x, y) = RColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255);
    }
  return picture;
}
