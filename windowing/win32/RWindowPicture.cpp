#include "windowing/win32/RWindowPicture.h"

#include <vector>

#include "foundation/RException.h"
#include "io/RReplacingFileStream.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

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

bool RSaveWindowPicture(RControl& window, const RString& path)
{
  RMSWindowsWindowDescriptor* descriptor = RWindowSystemMSWindows::GetDescriptor(&window);
  if (descriptor == nullptr || descriptor->hwnd == nullptr)
    return false;
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(descriptor->hwnd);
  if (image.width <= 0 || image.height <= 0)
    return false;
  const std::string header =
      "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3);
  for (size_t i = 0; i < image.pixels.size() && i * 3 + 2 < rgb.size(); ++i)
  {
    const uint32_t p = image.pixels[i];
    rgb[i * 3] = uint8_t(p >> 16);
    rgb[i * 3 + 1] = uint8_t(p >> 8);
    rgb[i * 3 + 2] = uint8_t(p);
  }
  try
  {
    // An older picture is replaced only by a whole new one.
    RReplacingFileStream file(path);
    file.WriteAll(header.data(), int64_t(header.size()));
    file.WriteAll(rgb.data(), int64_t(rgb.size()));
    file.Close();
    return true;
  }
  catch (const RException&)
  {
    return false;
  }
}
