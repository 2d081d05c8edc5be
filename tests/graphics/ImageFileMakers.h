#pragma once

// PNG and TGA images made for the loader tests: PNGs written by libpng itself, TGAs byte by
// byte, and libpng's own decoding of a PNG to compare the loader with.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RMemoryStream.h"
#include "io/RZLibStream.h"
#include "support/GraphicsTestSupport.h"

struct PNGOptions
{
  int interlace = PNG_INTERLACE_NONE;
  std::vector<png_color> palette = {};
  std::vector<uint8_t> alphas = {};  // palette transparency
  bool transparentColor = false;     // grey or RGB transparency
  png_color_16 transparent{};
};

// An image written by libpng, rows given as packed bytes.
inline std::vector<uint8_t> MakePNG(uint32_t width, uint32_t height, int depth, int colorType,
                                    const std::vector<std::vector<uint8_t>>& rows, const PNGOptions& options = {})
{
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> pointers;
  for (const auto& row : rows)
    pointers.push_back(const_cast<png_bytep>(row.data()));
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "fixture not written";
    return {};
  }
  png_set_write_fn(
    png, &out,
    [](png_structp p, png_bytep data, png_size_t n) {
      auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
      v->insert(v->end(), data, data + n);
    },
    nullptr);
  png_set_IHDR(png, info, width, height, depth, colorType, options.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!options.palette.empty())
    png_set_PLTE(png, info, options.palette.data(), int(options.palette.size()));
  if (!options.alphas.empty())
    png_set_tRNS(png, info, options.alphas.data(), int(options.alphas.size()), nullptr);
  if (options.transparentColor)
    png_set_tRNS(png, info, nullptr, 0, &options.transparent);
  png_write_info(png, info);
  png_write_image(png, pointers.data());  // every pass of an interlaced image
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// One PNG form: colour type and depth, interlaced or not, with a transparency chunk or not.
struct PNGKind
{
  int colorType;
  int depth;
  bool interlaced;
  bool transparency;
};

inline std::vector<PNGKind> EveryPNGKind()
{
  const std::vector<std::pair<int, std::vector<int>>> depths = {
    {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},    {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
  std::vector<PNGKind> kinds;
  for (const auto& [type, list] : depths)
    for (const int depth : list)
      for (const bool interlaced : {false, true})
        for (const bool transparency : {false, true})
          if (!transparency || (type & PNG_COLOR_MASK_ALPHA) == 0)
            kinds.push_back({type, depth, interlaced, transparency});
  return kinds;
}

// A random image of the kind; a transparent colour is one that its first pixel uses.
inline std::vector<uint8_t> MakeRandomPNG(const PNGKind& kind, uint32_t width, uint32_t height, uint32_t seed)
{
  std::mt19937 random(seed);
  const int channels = kind.colorType == PNG_COLOR_TYPE_RGB         ? 3
                       : kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : kind.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                     : 1;
  const size_t rowBytes = (size_t(width) * channels * kind.depth + 7) / 8;
  PNGOptions options;
  options.interlace = kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
  const int entries = 1 << std::min(kind.depth, 8);
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(rowBytes));
  for (auto& row : rows)
    for (uint8_t& b : row)
      b = uint8_t(random() & 0xFF);
  // Few sample values, so that the transparent one recurs.
  if (kind.depth >= 8 && kind.colorType != PNG_COLOR_TYPE_PALETTE)
    for (auto& row : rows)
      for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t((row[i] & 3) * 85);
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
  {
    for (int i = 0; i < entries; ++i)
      options.palette.push_back({uint8_t(random()), uint8_t(random()), uint8_t(random())});
    if (kind.transparency)
      for (int i = 0; i < entries / 2 + 1 && i < entries; ++i)
        options.alphas.push_back(uint8_t(random()));
  }
  else if (kind.transparency)
  {
    options.transparentColor = true;
    auto sample = [&](size_t at) -> uint16_t {
      if (kind.depth == 16)
        return uint16_t(rows[0][2 * at] << 8 | rows[0][2 * at + 1]);
      if (kind.depth == 8)
        return rows[0][at];
      return uint16_t(rows[0][0] >> (8 - kind.depth));
    };
    if (kind.colorType == PNG_COLOR_TYPE_GRAY)
      options.transparent.gray = sample(0);
    else
    {
      options.transparent.red = sample(0);
      options.transparent.green = sample(1);
      options.transparent.blue = sample(2);
    }
  }
  return MakePNG(width, height, kind.depth, kind.colorType, rows, options);
}

inline std::string KindName(const PNGKind& kind)
{
  return "type " + std::to_string(kind.colorType) + " depth " + std::to_string(kind.depth) +
         (kind.interlaced ? " interlaced" : "") + (kind.transparency ? " tRNS" : "");
}

// Recomputes every chunk's check value, so that edited chunk data reaches the decoder.
inline void FixPNGChecks(std::vector<uint8_t>& png)
{
  size_t at = 8;
  while (at + 12 <= png.size())
  {
    const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (length > png.size() - at - 12)
      return;
    const uLong crc = crc32(crc32(0, nullptr, 0), png.data() + at + 4, uInt(length + 4));
    for (int32_t i = 0; i < 4; ++i)
      png[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

// The header of a PNG made to claim another size.
inline std::vector<uint8_t> WithPNGSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
  for (int32_t i = 0; i < 4; ++i)
  {
    png[16 + i] = uint8_t(width >> (24 - 8 * i));
    png[20 + i] = uint8_t(height >> (24 - 8 * i));
  }
  FixPNGChecks(png);
  return png;
}

// libpng's own decoding to 8-bit blue, green, red, alpha: palettes and transparency expanded,
// 16-bit samples reduced to their high byte, grey spread to the three channels.
inline std::vector<uint32_t> LibpngColors(const std::vector<uint8_t>& bytes)
{
  struct Source
  {
    const std::vector<uint8_t>* bytes;
    size_t at;
  } source{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "libpng could not decode the fixture";
    return {};
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    if (n > s->bytes->size() - s->at)
      png_error(p, "short");
    std::memcpy(data, s->bytes->data() + s->at, n);
    s->at += n;
  });
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  pixels.resize(size_t(width) * height * 4);
  for (png_uint_32 y = 0; y < height; ++y)
    rows.push_back(pixels.data() + size_t(y) * width * 4);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::vector<uint32_t> colors(size_t(width) * height);
  std::memcpy(colors.data(), pixels.data(), pixels.size());
  return colors;
}

// The colour of every pixel of a bitmap in either form, top row first.
inline std::vector<uint32_t> BitmapColors(const RBitmap& bitmap)
{
  std::vector<uint32_t> out;
  if (!bitmap.HasPixels())
    return out;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
      out.push_back(bitmap.GetColorAt(x, y).GetValue());
  return out;
}

inline void LoadPNGBytes(RBitmap& bitmap, const std::vector<uint8_t>& bytes)
{
  RMemoryStream stream;
  FillStream(stream, bytes);
  RImageFiles::LoadPNG(bitmap, stream);
}

inline std::vector<uint8_t> Compressed(const std::vector<uint8_t>& bytes)
{
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// Loads through a zlib stream, which cannot tell its size.
inline void LoadPNGBytesUnsized(RBitmap& bitmap, const std::vector<uint8_t>& bytes)
{
  RMemoryStream stored;
  FillStream(stored, Compressed(bytes));
  RZLibStream stream(&stored, RZLibStream::kDecompress, 100);
  RImageFiles::LoadPNG(bitmap, stream);
}

struct TGAHeader
{
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t imageType = 2;
  uint16_t mapLength = 0;
  uint8_t entrySize = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t depth = 32;
  uint8_t descriptor = 0x20;
};

inline std::vector<uint8_t> MakeTGA(const TGAHeader& h, const std::vector<uint8_t>& body)
{
  std::vector<uint8_t> out(18, 0);
  out[0] = h.idLength;
  out[1] = h.mapType;
  out[2] = h.imageType;
  out[5] = uint8_t(h.mapLength);
  out[6] = uint8_t(h.mapLength >> 8);
  out[7] = h.entrySize;
  out[12] = uint8_t(h.width);
  out[13] = uint8_t(uint16_t(h.width) >> 8);
  out[14] = uint8_t(h.height);
  out[15] = uint8_t(uint16_t(h.height) >> 8);
  out[16] = h.depth;
  out[17] = h.descriptor;
  for (const uint8_t b : body)
    out.push_back(b);
  return out;
}

inline void LoadTGABytes(RBitmap& bitmap, const std::vector<uint8_t>& bytes)
{
  RMemoryStream stream;
  FillStream(stream, bytes);
  RImageFiles::LoadTGA(bitmap, stream, false);
}

inline void LoadTGABytesUnsized(RBitmap& bitmap, const std::vector<uint8_t>& bytes)
{
  RMemoryStream stored;
  FillStream(stored, Compressed(bytes));
  RZLibStream stream(&stored, RZLibStream::kDecompress, 100);
  RImageFiles::LoadTGA(bitmap, stream, false);
}
