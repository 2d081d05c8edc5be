#include "support/GoldenImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

bool WriteGoldenImage(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
  std::ofstream out(path, std::ios::binary);
  if (!out)
    return false;
  out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (uint32_t p : pixels)
  {
    const char rgba[4] = {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
    out.write(rgba, 4);
  }
  return bool(out);
}

bool ReadGoldenImage(const std::string& path, int32_t& width, int32_t& height, std::vector<uint32_t>& pixels)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::string line;
  width = height = -1;
  int32_t depth = 0;
  if (!std::getline(in, line) || line != "P7")
    return false;
  while (std::getline(in, line) && line != "ENDHDR")
  {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "WIDTH")
      fields >> width;
    else if (key == "HEIGHT")
      fields >> height;
    else if (key == "DEPTH")
      fields >> depth;
  }
  if (width < 0 || height < 0 || depth != 4 || int64_t(width) * height > (1 << 24))
    return false;
  pixels.assign(size_t(width) * size_t(height), 0);
  for (uint32_t& p : pixels)
  {
    unsigned char rgba[4];
    if (!in.read(reinterpret_cast<char*>(rgba), 4))
      return false;
    p = uint32_t(rgba[2]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[3]) << 24);
  }
  return true;
}

::testing::AssertionResult MatchesGoldenImage(const std::string& path, int32_t width, int32_t height,
                                              const std::vector<uint32_t>& pixels, int32_t tolerance)
{
  const char* update = std::getenv("KELVANE_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0)
  {
    if (!WriteGoldenImage(path, width, height, pixels))
      return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  int32_t w = 0, h = 0;
  std::vector<uint32_t> reference;
  if (!ReadGoldenImage(path, w, h, reference))
    return ::testing::AssertionFailure() << "cannot read " << path << " (KELVANE_UPDATE_GOLDEN=1 makes it)";
  if (w != width || h != height)
    return ::testing::AssertionFailure() << path << ": size " << width << "x" << height << ", reference " << w << "x"
                                         << h;
  int32_t differences = 0;
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  const auto differs = [tolerance](uint32_t a, uint32_t b) {
    for (int32_t shift = 0; shift < 32; shift += 8)
      if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
        return true;
    return false;
  };
  for (int32_t i = 0; i < width * height; ++i)
    if (differs(pixels[size_t(i)], reference[size_t(i)]))
    {
      if (differences < 5)
      {
        char text[96];
        std::snprintf(text, sizeof text, "\n  (%d, %d): %08X, reference %08X", i % width, i / width,
                      unsigned(pixels[size_t(i)]), unsigned(reference[size_t(i)]));
        result << text;
      }
      ++differences;
    }
  if (differences == 0)
    return ::testing::AssertionSuccess();
  return result << "\n" << path << ": " << differences << " pixels differ";
}
