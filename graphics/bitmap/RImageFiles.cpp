#include "graphics/bitmap/RImageFiles.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "graphics/RFileContents.h"
#include "graphics/bitmap/RBitmap.h"
#include "io/RResourceContainer.h"
#include "io/RMemoryStream.h"
#include "io/RReplacingFileStream.h"
#include "io/RStdFileStream.h"
#include "io/RStream.h"

namespace
{
// Largest PNG side accepted; larger headers are treated as damaged files.
constexpr uint32_t MaxPNGSide = 32767;
// Largest ancillary chunk libpng keeps (colour profiles, compressed texts).
constexpr png_alloc_size_t MaxPNGChunkBytes = png_alloc_size_t(1) << 22;
// Deflate never expands its input by more than this factor.
constexpr uint64_t MaxInflateRatio = 1032;

// A PNG from a stream that cannot tell its size, copied as it arrives: the signature, then
// whole chunks up to the end chunk, the end of the data or maxBytes. A stream error ends the
// copy, so that it shows as a short file.
void CopyPNGChunks(RStream& stream, RMemoryStream& copy, int64_t maxBytes)
{
  try
  {
    if (!RCopyBytes(stream, copy, 8))
      return;
    for (;;)
    {
      const int64_t at = copy.GetSize();
      if (!RCopyBytes(stream, copy, 8))
        return;
      const uint8_t* header = copy.GetData() + at;
      const uint32_t length =
        uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
      const bool last = std::memcmp(header + 4, "IEND", 4) == 0;
      if (length > 0x7fffffff || copy.GetSize() + int64_t(length) > maxBytes ||
          !RCopyBytes(stream, copy, int64_t(length) + 4) || last)
        return;
    }
  }
  catch (...)
  {
  }
}

// libpng's errors end in the loader's own message and its warnings are dropped: nothing
// is printed.
void PNGErrorHandler(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

void PNGWarningHandler(png_structp, png_const_charp) {}

// Stream callbacks: a stream failure becomes a libpng error, never a C++ exception
// crossing libpng's C frames.
void PNGReadCallback(png_structp png, png_bytep data, png_size_t count)
{
  RStream* stream = static_cast<RStream*>(png_get_io_ptr(png));
  bool ok = false;
  try
  {
    ok = count <= 0x7fffffff && stream->Read(data, int32_t(count)) == int32_t(count);
  }
  catch (...)
  {
  }
  if (!ok)
    png_error(png, "read error");
}

void PNGWriteCallback(png_structp png, png_bytep data, png_size_t count)
{
  RStream* stream = static_cast<RStream*>(png_get_io_ptr(png));
  bool ok = false;
  try
  {
    if (count <= 0x7fffffff)
    {
      stream->Write(data, int32_t(count));
      ok = true;
    }
  }
  catch (...)
  {
  }
  if (!ok)
    png_error(png, "write error");
}

void PNGFlushCallback(png_structp png)
{
  RStream* stream = static_cast<RStream*>(png_get_io_ptr(png));
  bool ok = false;
  try
  {
    stream->Flush();
    ok = true;
  }
  catch (...)
  {
  }
  if (!ok)
    png_error(png, "flush error");
}

[[noreturn]] void ThrowPNGError()
{
  throw RException(Translate("Error loading a PNG file."));
}

// Bytes of the filtered image data before compression: each row of each pass with its
// filter byte.
uint64_t PNGFilteredBytes(png_uint_32 width, png_uint_32 height, int pixelBits, bool interlaced)
{
  auto rows = [&](uint64_t columns, uint64_t count) { return count * (1 + (columns * uint64_t(pixelBits) + 7) / 8); };
  if (!interlaced)
    return rows(width, height);
  uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass)
  {
    const uint64_t columns = PNG_PASS_COLS(uint64_t(width), pass);
    if (columns > 0)
      total += rows(columns, PNG_PASS_ROWS(uint64_t(height), pass));
  }
  return total;
}

enum class PNGOutcome
{
  Done,
  LibraryError,
  PaletteError
};

// The part of the load that libpng may leave by long jump: no local with a destructor
// lives here.
PNGOutcome ReadPNGBody(png_structp png, png_infop info, RBitmap& bitmap, RStream& stream, int64_t maxPixels)
{
  if (setjmp(png_jmpbuf(png)))
    return PNGOutcome::LibraryError;
  png_set_read_fn(png, &stream, PNGReadCallback);
  png_set_user_limits(png, MaxPNGSide, MaxPNGSide);
  png_set_chunk_malloc_max(png, MaxPNGChunkBytes);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  const bool interlaced = interlace != PNG_INTERLACE_NONE;
  if (uint64_t(width) * height > uint64_t(std::min(maxPixels, RBitmap::MaxPixels)))
    png_error(png, "image too large");
  // The storage is made only when the rest of the stream can fill it.
  const int64_t remaining = RRemainingBytes(stream);
  if (remaining >= 0 && PNGFilteredBytes(width, height, png_get_channels(png, info) * depth, interlaced) >
                          (uint64_t(remaining) + 1) * MaxInflateRatio)
    png_error(png, "image data missing");

  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Grey images stay indexed, except 16-bit ones with a transparent grey value: reduced to
  // 8 bits that value would no longer stand for one sample value.
  const bool greyToColor = colorType == PNG_COLOR_TYPE_GRAY && depth == 16 && hasTransparency;
  const bool indexedForm = (colorType == PNG_COLOR_TYPE_GRAY && !greyToColor) || colorType == PNG_COLOR_TYPE_PALETTE;
  if (depth == 16)
    png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE && depth < 8)
    png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || greyToColor)
    png_set_gray_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_RGB || greyToColor)
  {
    if (hasTransparency)
      png_set_tRNS_to_alpha(png);
    else
      png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  }
  if (!indexedForm)
    png_set_bgr(png);  // rows arrive as the bitmap's blue, green, red, alpha
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != size_t(width) * (indexedForm ? 1 : 4))
    png_error(png, "unexpected row format");

  uint8_t* rows = nullptr;
  size_t stride = 0;
  if (indexedForm)
  {
    RColor palette[256];
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (hasTransparency)
      png_get_tRNS(png, info, &alphas, &alphaCount, &transparent);
    if (colorType == PNG_COLOR_TYPE_GRAY)
    {
      for (int32_t i = 0; i < 256; ++i)
        palette[i] = RColor(uint8_t(i), uint8_t(i), uint8_t(i), 255);
      // The transparent grey value, expanded to 8 bits as the samples are.
      const int32_t top = (1 << depth) - 1;
      if (transparent && transparent->gray <= top)
        palette[transparent->gray * (255 / top)].alpha = 0;
    }
    else
    {
      png_colorp entries = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &entries, &count);
      if (count > 256)
        return PNGOutcome::PaletteError;
      for (int32_t i = 0; i < count; ++i)
        palette[i] = RColor(entries[i].red, entries[i].green, entries[i].blue, 255);
      if (alphas)
      {
        for (int32_t i = 0; i < alphaCount && i < 256; ++i)
          palette[i].alpha = alphas[i];
      }
    }
    bitmap.CreateIndexed(int32_t(width), int32_t(height), palette);
    rows = bitmap.GetIndices();
    stride = width;
  }
  else
  {
    bitmap.Create(int32_t(width), int32_t(height), true);
    rows = reinterpret_cast<uint8_t*>(bitmap.GetPixels());
    stride = size_t(width) * 4;
  }
  // Each pass of an interlaced image adds its pixels to the rows read so far.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y)
    {
      png_bytep target = rows + stride * y;
      png_read_rows(png, &target, nullptr, 1);
    }
  return PNGOutcome::Done;
}

bool WritePNGBody(png_structp png, png_infop info, const RBitmap& bitmap, RStream& stream)
{
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_write_fn(png, &stream, PNGWriteCallback, PNGFlushCallback);
  png_set_compression_level(png, 9);
  const png_uint_32 width = png_uint_32(bitmap.GetWidth());
  const png_uint_32 height = png_uint_32(bitmap.GetHeight());
  const bool indexed = bitmap.IsIndexed();
  png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed)
  {
    const RColor* palette = bitmap.GetPalette();
    png_color entries[256];
    png_byte alphas[256];
    bool translucent = false;
    for (int32_t i = 0; i < 256; ++i)
    {
      entries[i].red = palette[i].red;
      entries[i].green = palette[i].green;
      entries[i].blue = palette[i].blue;
      alphas[i] = palette[i].alpha;
      translucent = translucent || alphas[i] != 255;
    }
    png_set_PLTE(png, info, entries, 256);
    if (translucent)
      png_set_tRNS(png, info, alphas, 256, nullptr);
  }
  else
    png_set_bgr(png);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y)
  {
    png_const_bytep source = indexed ? bitmap.GetIndices() + size_t(y) * width
                                     : reinterpret_cast<png_const_bytep>(&bitmap.PixelAt(0, int32_t(y)));
    png_write_row(png, source);
  }
  png_write_end(png, info);
  return true;
}

// TGA reading --------------------------------------------------------------------------

// Decodes one stored pixel of the given byte depth.
inline RColor DecodeTGAPixel(const uint8_t* p, int32_t bytes)
{
  switch (bytes)
  {
    case 4: return RColor(p[2], p[1], p[0], p[3]);
    case 3: return RColor(p[2], p[1], p[0], 255);
    case 2:
    {
      const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
      return RColor(uint8_t(((v >> 10) & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t((v & 31) * 8),
                    (v & 0x8000) ? 128 : 0);
    }
    default: return RColor(p[0], p[0], p[0], 255);
  }
}

// Element writers: index bytes for colour-mapped images, colours for true colour.
struct IndexSink
{
  uint8_t* out;
  void Put(int32_t at, const uint8_t* p, int32_t count) const { std::memcpy(out + at, p, size_t(count)); }
  void Repeat(int32_t at, const uint8_t* p, int32_t count) const { std::memset(out + at, p[0], size_t(count)); }
};

struct ColorSink
{
  RColor* out;
  int32_t bytes;
  void Put(int32_t at, const uint8_t* p, int32_t count) const
  {
    for (int32_t i = 0; i < count; ++i)
      out[at + i] = DecodeTGAPixel(p + i * bytes, bytes);
  }
  void Repeat(int32_t at, const uint8_t* p, int32_t count) const
  {
    const RColor c = DecodeTGAPixel(p, bytes);
    for (int32_t i = 0; i < count; ++i)
      out[at + i] = c;
  }
};

// Fills count elements of `bytes` stored bytes each, raw or by packets. A packet that
// runs past the last element is cut there.
template <class Sink>
void ReadTGAData(RStream& stream, const Sink& sink, int32_t count, int32_t bytes, bool packed)
{
  uint8_t buffer[128 * 4 * 32];
  int32_t done = 0;
  if (!packed)
  {
    const int32_t chunk = int32_t(sizeof(buffer)) / bytes;
    while (done < count)
    {
      const int32_t n = count - done < chunk ? count - done : chunk;
      RReadExact(stream, buffer, n * bytes);
      sink.Put(done, buffer, n);
      done += n;
    }
    return;
  }
  while (done < count)
  {
    uint8_t header = 0;
    RReadExact(stream, &header, 1);
    int32_t n = (header & 127) + 1;
    if (n > count - done)
      n = count - done;
    if (header & 128)
    {
      RReadExact(stream, buffer, bytes);
      sink.Repeat(done, buffer, n);
    }
    else
    {
      RReadExact(stream, buffer, n * bytes);
      sink.Put(done, buffer, n);
    }
    done += n;
  }
}
// The colour map and pixel data of a TGA image copied as they arrive, packet by packet when
// run-length encoded, up to the image's pixel count or the end of the data.
void CopyTGAData(RStream& stream, RMemoryStream& copy, int64_t mapBytes, int32_t count, int32_t bytes, bool packed)
{
  if (!RCopyBytes(stream, copy, mapBytes))
    return;
  if (!packed)
  {
    RCopyBytes(stream, copy, int64_t(count) * bytes);
    return;
  }
  for (int32_t done = 0; done < count;)
  {
    uint8_t header = 0;
    if (stream.Read(&header, 1) < 1)
      return;
    copy.Write(&header, 1);
    const int32_t n = (header & 127) + 1;
    if (!RCopyBytes(stream, copy, int64_t(header & 128 ? 1 : n) * bytes))
      return;
    done += n;
  }
}
}  // namespace

void RImageFiles::LoadPNG(RBitmap& bitmap, RStream& stream, int64_t maxPixels)
{
  bitmap.FreePixels();
  // The storage is bounded by the data that follows, so a stream that cannot tell its size
  // is read into memory first.
  RMemoryStream copy;
  RStream* source = &stream;
  if (RRemainingBytes(stream) < 0)
  {
    // No image within the bound needs more than 8 bytes a pixel (16-bit RGBA stored raw).
    CopyPNGChunks(stream, copy, 8 * std::min(maxPixels, RBitmap::MaxPixels) + (1 << 20));
    copy.Seek(0, RStream::kFromStart);
    source = &copy;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorHandler, PNGWarningHandler);
  if (!png)
    throw RException(RString("Could not initialize libpng."));
  png_infop info = png_create_info_struct(png);
  if (!info)
  {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw RException(RString("Could not initialize libpng info structure."));
  }
  PNGOutcome outcome;
  try
  {
    outcome = ReadPNGBody(png, info, bitmap, *source, maxPixels);
  }
  catch (...)
  {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (outcome == PNGOutcome::PaletteError)
    throw RException(RString("Error loading PNG palette."));
  if (outcome == PNGOutcome::LibraryError)
    ThrowPNGError();
}

void RImageFiles::SavePNG(const RBitmap& bitmap, RStream& stream)
{
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1 || !bitmap.HasPixels())
    throw RException(RString("Empty image cannot be saved to PNG."));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorHandler, PNGWarningHandler);
  if (!png)
    throw RException(RString("Could not initialize libpng."));
  png_infop info = png_create_info_struct(png);
  if (!info)
  {
    png_destroy_write_struct(&png, nullptr);
    throw RException(RString("Could not initialize libpng info structure."));
  }
  bool ok = false;
  try
  {
    ok = WritePNGBody(png, info, bitmap, stream);
  }
  catch (...)
  {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  if (!ok)
    ThrowPNGError();
}

void RImageFiles::LoadPNGFile(RBitmap& bitmap, const RString& path)
{
  RStdFileStream file(path, RStdFileStream::kRead);
  LoadPNG(bitmap, file);
}

void RImageFiles::SavePNGFile(const RBitmap& bitmap, const RString& path)
{
  RReplacingFileStream file(path);
  SavePNG(bitmap, file);
  file.Close();
}

void RImageFiles::LoadTGA(RBitmap& bitmap, RStream& stream, bool system, int64_t maxPixels)
{
  bitmap.FreePixels();
  uint8_t header[18];
  if (stream.Read(header, 18) < 18)
    RThrowInvalidContents("No TGA header present.");
  const int32_t idLength = header[0];
  const bool mapped = header[1] != 0;
  const bool packed = (header[2] & 8) != 0;
  const int32_t mapLength = header[5] | (header[6] << 8);
  const int32_t entrySize = header[7];
  const int32_t width = int16_t(header[12] | (header[13] << 8));
  const int32_t height = int16_t(header[14] | (header[15] << 8));
  const int32_t depth = header[16];
  const bool topDown = (header[17] & 0x20) != 0;

  // Skipped by reading, so that streams without seeking (zlib) work too.
  if (idLength > 0)
  {
    uint8_t skipped[255];
    stream.Read(skipped, idLength);
  }
  if (mapped && (mapLength > 256 || entrySize < 24 || entrySize > 127))
    RThrowInvalidContents("Invalid TGA header.");
  if (width <= 0 || height <= 0)
    return;
  // A true-colour depth without a pixel format is refused before the storage is made.
  if (!mapped && depth != 8 && depth != 16 && depth != 24 && depth != 32)
    RThrowInvalidContents("Invalid TGA header.");
  const int32_t count = width * height;
  // An image beyond the bound is refused once its data is known to be there; a stream that
  // cannot tell its size is copied only up to one pixel past the bound.
  const int64_t limit = std::min(maxPixels, RBitmap::MaxPixels);
  const int32_t copied = count > limit ? int32_t(limit) + 1 : count;

  const int32_t entryBytes = mapped && (entrySize == 24 || entrySize == 32) ? entrySize / 8 : 0;
  const int32_t pixelBytes = mapped ? 1 : depth / 8;
  // A stream that cannot tell its size (a zlib resource) is read into memory first, so that
  // the check below bounds the storage by the data that is really there.
  RMemoryStream copy;
  RStream* source = &stream;
  if (RRemainingBytes(stream) < 0)
  {
    CopyTGAData(stream, copy, int64_t(entryBytes) * mapLength, copied, pixelBytes, packed);
    copy.Seek(0, RStream::kFromStart);
    source = &copy;
  }
  // A stream that cannot hold the data fails before the storage is made.
  const int64_t remaining = RRemainingBytes(*source);
  if (remaining >= 0)
  {
    const int64_t pixels = source == &copy ? copied : count;
    const int64_t needed = int64_t(entryBytes) * mapLength +
                           (packed ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes);
    if (needed > remaining)
      RStream::ThrowReadError();
  }
  if (count > limit)
    RThrowInvalidContents("The image is too large.");

  if (mapped)
  {
    RColor palette[256];
    if (entryBytes > 0)
    {
      uint8_t entries[256 * 4];
      RReadExact(*source, entries, mapLength * entryBytes);
      for (int32_t k = 0; k < mapLength; ++k)
        palette[k] = DecodeTGAPixel(entries + k * entryBytes, entryBytes);
    }
    bitmap.CreateIndexed(width, height, palette);
    ReadTGAData(*source, IndexSink{bitmap.GetIndices()}, count, 1, packed);
  }
  else
  {
    bitmap.Create(width, height, system);
    ReadTGAData(*source, ColorSink{bitmap.GetPixels(), pixelBytes}, count, pixelBytes, packed);
  }
  if (!topDown)
    bitmap.FlipVertically();
  bitmap.ResetClipRectangle();
}

void RImageFiles::LoadTGAResource(RBitmap& bitmap, RResource& resource, bool system, int64_t maxPixels)
{
  LoadTGA(bitmap, resource.OpenContent(), system, maxPixels);
}
