#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RBitmap;
class RResource;
class RStream;

// PNG and TGA images read into (and PNG written from) an RBitmap: palette images as
// indexed bitmaps, the others as 32-bit BGRA. Errors are RException; libpng prints nothing.
// Storage is made only for as many pixels as the data that follows can fill. [GUI thread]
class RImageFiles
{
public:
  // The most pixels an image file may hold unless its reader says less: 2048 x 2048, 16 MB at
  // 32 bits. The product's styles hold pictures of at most 88 x 36 pixels, 0.1 million in all.
  static constexpr int64_t MaxImagePixels = int64_t(1) << 22;

  // Replaces the bitmap by the PNG image at the stream's position. Interlaced images and
  // transparent colours load too: grey images stay indexed (the transparent grey has alpha 0 in
  // the palette), except 16-bit ones with a transparent grey, which become 32-bit. An image of
  // more than maxPixels is refused before any storage is made for it.
  static void LoadPNG(RBitmap& bitmap, RStream& stream, int64_t maxPixels = MaxImagePixels);
  // 8-bit palette PNG for an indexed bitmap, RGBA otherwise.
  static void SavePNG(const RBitmap& bitmap, RStream& stream);
  static void LoadPNGFile(RBitmap& bitmap, const RString& path);
  static void SavePNGFile(const RBitmap& bitmap, const RString& path);

  // Replaces the bitmap by the TGA image at the stream's position; true colour becomes a
  // 32-bit bitmap (system-backed when asked), colour-mapped an indexed one. An image of more
  // than maxPixels throws "Invalid file contents. The image is too large.".
  static void LoadTGA(RBitmap& bitmap, RStream& stream, bool system, int64_t maxPixels = MaxImagePixels);
  // Reads through the resource's zlib stream when it is compressed.
  static void LoadTGAResource(RBitmap& bitmap, RResource& resource, bool system,
                              int64_t maxPixels = MaxImagePixels);
};
