#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "graphics/ImageFileMakers.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RResourceContainer.h"
#include "support/FullFileSystem.h"
#include "support/GraphicsTestSupport.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
#include "support/TempFolder.h"
#include "support/ZlibBomb.h"

namespace
{
const char* const ReadError = "Could not read required data from stream.";

std::vector<uint8_t> SavePNGBytes(const RBitmap& bitmap)
{
  RMemoryStream stream;
  RImageFiles::SavePNG(bitmap, stream);
  return StreamBytes(stream);
}

bool HasChunk(const std::vector<uint8_t>& png, const char* type)
{
  return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

RBitmap MakeRandomBitmap(int32_t w, int32_t h, uint32_t seed)
{
  RBitmap bitmap;
  bitmap.Create(w, h, false);
  std::mt19937 random(seed);
  for (int32_t i = 0; i < w * h; ++i)
    bitmap.GetPixels()[i] = RColor::FromValue(random());
  return bitmap;
}

TEST(RImageFilesTest, PNGRoundTripKeepsEveryPixel)
{
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {7, 3}, {64, 33}})
  {
    RBitmap source = MakeRandomBitmap(w, h, uint32_t(w * 31 + h));
    const std::vector<uint8_t> bytes = SavePNGBytes(source);
    RBitmap loaded;
    LoadPNGBytes(loaded, bytes);
    ASSERT_FALSE(loaded.IsIndexed());
    EXPECT_EQ(loaded.GetWidth(), w);
    EXPECT_EQ(loaded.GetHeight(), h);
    EXPECT_EQ(BitmapContents(loaded), BitmapContents(source)) << w << "x" << h;
    EXPECT_EQ(loaded.GetClipRectangle().x2, w - 1);
    EXPECT_EQ(loaded.GetClipRectangle().y2, h - 1);
  }
}

TEST(RImageFilesTest, IndexedPNGRoundTripAndTransparencyChunk)
{
  for (const bool translucent : {false, true})
  {
    RColor palette[256];
    for (int32_t i = 0; i < 256; ++i)
      palette[i] = RColor(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), translucent && i == 5 ? 40 : 255);
    RBitmap source;
    source.CreateIndexed(5, 4, palette);
    for (int32_t i = 0; i < 20; ++i)
      source.GetIndices()[i] = uint8_t(i * 13);
    const std::vector<uint8_t> bytes = SavePNGBytes(source);
    EXPECT_EQ(HasChunk(bytes, "tRNS"), translucent);
    RBitmap loaded;
    LoadPNGBytes(loaded, bytes);
    ASSERT_TRUE(loaded.IsIndexed());
    EXPECT_EQ(BitmapContents(loaded), BitmapContents(source));
  }
}

TEST(RImageFilesTest, PNGFileRoundTrip)
{
  const TempFolder folder("rimagefiles");
  const RString path = RString::FromText(folder.Path("roundtrip.png").c_str());
  RBitmap source = MakeRandomBitmap(9, 6, 5);
  RImageFiles::SavePNGFile(source, path);
  RBitmap loaded;
  RImageFiles::LoadPNGFile(loaded, path);
  EXPECT_EQ(BitmapContents(loaded), BitmapContents(source));
}

TEST(RImageFilesTest, APNGSavedOverAnOldOneOnAFullDiskKeepsTheOldOne)
{
  FullFileSystem disk(64);
  if (!disk.IsMounted())
    GTEST_SKIP() << "no small file system of our own: " << disk.Reason();
  const std::string file = disk.Path("picture.png");
  const RString path = RString::FromText(file.c_str());
  const RBitmap old = MakeRandomBitmap(30, 30, 7);
  RImageFiles::SavePNGFile(old, path);
  const Bytes before = ReadFileBytes(file);
  disk.Fill();
  EXPECT_EQ(Outcome([&] { RImageFiles::SavePNGFile(MakeRandomBitmap(64, 64, 8), path); }),
            "Error writing to file \"" + file + "\". Probably disk full. No space left on device");
  const Bytes kept = ReadFileBytes(file);
  EXPECT_TRUE(kept == before) << "the file of " << before.size() << " bytes now holds " << kept.size();
  RBitmap loaded;
  RImageFiles::LoadPNGFile(loaded, path);
  EXPECT_EQ(BitmapContents(loaded), BitmapContents(old));
}

TEST(RImageFilesTest, ForeignPNGKinds)
{
  RBitmap bitmap;
  // Grey 1-bit: expanded, the grey palette, the expanded value as index.
  LoadPNGBytes(bitmap, MakePNG(3, 1, 1, PNG_COLOR_TYPE_GRAY, {{0xA0}}));
  ASSERT_TRUE(bitmap.IsIndexed());
  EXPECT_EQ(bitmap.GetIndices()[0], 255);
  EXPECT_EQ(bitmap.GetIndices()[1], 0);
  EXPECT_EQ(bitmap.GetIndices()[2], 255);
  for (int32_t i : {0, 77, 255})
    EXPECT_EQ(bitmap.GetPalette()[i], RColor(uint8_t(i), uint8_t(i), uint8_t(i), 255));

  // Palette 4-bit with transparency for its first entries.
  LoadPNGBytes(bitmap, MakePNG(3, 1, 4, PNG_COLOR_TYPE_PALETTE, {{0x12, 0x00}},
                               {.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, .alphas = {0, 128}}));
  ASSERT_TRUE(bitmap.IsIndexed());
  EXPECT_EQ(bitmap.GetIndices()[0], 1);
  EXPECT_EQ(bitmap.GetIndices()[1], 2);
  EXPECT_EQ(bitmap.GetIndices()[2], 0);
  EXPECT_EQ(bitmap.GetPalette()[0], RColor(10, 20, 30, 0));
  EXPECT_EQ(bitmap.GetPalette()[1], RColor(40, 50, 60, 128));
  EXPECT_EQ(bitmap.GetPalette()[2], RColor(70, 80, 90, 255));

  // RGB: alpha 255 added.
  LoadPNGBytes(bitmap, MakePNG(2, 1, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3, 4, 5, 6}}));
  ASSERT_FALSE(bitmap.IsIndexed());
  EXPECT_EQ(bitmap.PixelAt(0, 0), RColor(1, 2, 3, 255));
  EXPECT_EQ(bitmap.PixelAt(1, 0), RColor(4, 5, 6, 255));

  // Grey with alpha becomes 32-bit.
  LoadPNGBytes(bitmap, MakePNG(1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {{7, 9}}));
  ASSERT_FALSE(bitmap.IsIndexed());
  EXPECT_EQ(bitmap.PixelAt(0, 0), RColor(7, 7, 7, 9));

  // 16-bit RGBA is reduced to 8 bits per sample.
  LoadPNGBytes(bitmap, MakePNG(1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 0, 2, 0, 3, 0, 4, 0}}));
  EXPECT_EQ(bitmap.PixelAt(0, 0), RColor(1, 2, 3, 4));
}

TEST(RImageFilesTest, PNGErrors)
{
  RBitmap empty;
  EXPECT_EQ(Outcome([&] { SavePNGBytes(empty); }), "Empty image cannot be saved to PNG.");

  const std::vector<uint8_t> good = SavePNGBytes(MakeRandomBitmap(6, 5, 9));
  for (size_t n = 0; n < good.size() - 12; ++n)  // the end chunk aside, every cut is an error
  {
    RBitmap bitmap;
    EXPECT_EQ(Outcome([&] { LoadPNGBytes(bitmap, std::vector<uint8_t>(good.begin(), good.begin() + n)); }),
              "Error loading a PNG file.")
      << n;
  }
}

TEST(RImageFilesTest, HostilePNGNeverCrashes)
{
  const std::vector<uint8_t> good = SavePNGBytes(MakeRandomBitmap(6, 5, 9));
  std::mt19937 random(1234);
  for (int32_t round = 0; round < 400; ++round)
  {
    std::vector<uint8_t> bytes = good;
    const int32_t flips = 1 + int32_t(random() % 4);
    for (int32_t i = 0; i < flips; ++i)
      bytes[random() % bytes.size()] = uint8_t(random());
    RBitmap bitmap;
    const std::string message = Outcome([&] { LoadPNGBytes(bitmap, bytes); });
    if (!message.empty())
    {
      EXPECT_EQ(message, "Error loading a PNG file.");
    }
  }
  // A header claiming a huge image is refused before any storage is made.
  std::vector<uint8_t> huge = MakePNG(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}});
  const uint8_t side[4] = {0x00, 0x0F, 0x42, 0x40};  // 1,000,000
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  const uLong crc = crc32(crc32(0, nullptr, 0), huge.data() + 12, 17);
  for (int32_t i = 0; i < 4; ++i)
    huge[29 + i] = uint8_t(crc >> (24 - 8 * i));
  RBitmap bitmap;
  EXPECT_EQ(Outcome([&] { LoadPNGBytes(bitmap, huge); }), "Error loading a PNG file.");
  EXPECT_FALSE(bitmap.HasPixels());
}

// TGA -------------------------------------------------------------------------------------

struct TGACase
{
  const char* name;
  TGAHeader header;
  std::vector<uint8_t> body;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

TEST(RImageFilesTest, TGAKindsLoadRight)
{
  const std::vector<TGACase> cases = {
    {"32-bit raw", {.width = 2, .height = 1, .depth = 32}, {1, 2, 3, 4, 5, 6, 7, 8}, {0x04030201, 0x08070605}},
    {"24-bit raw", {.width = 2, .height = 1, .depth = 24}, {1, 2, 3, 4, 5, 6}, {0xFF030201, 0xFF060504}},
    {"16-bit raw", {.width = 3, .height = 1, .depth = 16}, {0xFF, 0xFF, 0xFF, 0x7F, 0x21, 0x04},
     {0x80F8F8F8, 0x00F8F8F8, 0x00080808}},
    {"8-bit grey", {.width = 2, .height = 1, .depth = 8}, {9, 200}, {0xFF090909, 0xFFC8C8C8}},
    {"bottom-up", {.width = 1, .height = 2, .depth = 24, .descriptor = 0}, {1, 1, 1, 2, 2, 2},
     {0xFF020202, 0xFF010101}},
    {"identification skipped", {.idLength = 3, .width = 1, .height = 1, .depth = 8}, {7, 7, 7, 42}, {0xFF2A2A2A}},
    {"run and raw packets", {.imageType = 10, .width = 7, .height = 1, .depth = 8},
     {0x83, 5, 0x02, 1, 2, 3}, {0xFF050505, 0xFF050505, 0xFF050505, 0xFF050505, 0xFF010101, 0xFF020202,
                                0xFF030303}},
    {"packets across rows", {.imageType = 10, .width = 2, .height = 2, .depth = 24},
     {0x82, 1, 2, 3, 0x00, 4, 5, 6}, {0xFF030201, 0xFF030201, 0xFF030201, 0xFF060504}},
    {"run past the last pixel is cut", {.imageType = 10, .width = 2, .height = 1, .depth = 8}, {0xFF, 9},
     {0xFF090909, 0xFF090909}},
  };
  for (const TGACase& c : cases)
  {
    RBitmap bitmap;
    LoadTGABytes(bitmap, MakeTGA(c.header, c.body));
    ASSERT_FALSE(bitmap.IsIndexed()) << c.name;
    ASSERT_EQ(bitmap.GetWidth() * bitmap.GetHeight(), int32_t(c.pixels.size())) << c.name;
    EXPECT_EQ(BitmapContents(bitmap), c.pixels) << c.name;
    EXPECT_EQ(bitmap.GetClipRectangle().x2, c.header.width - 1) << c.name;
  }
}

TEST(RImageFilesTest, ColourMappedTGA)
{
  for (const uint8_t entrySize : {24, 32})
  {
    for (const bool packed : {false, true})
    {
      const int32_t bytes = entrySize / 8;
      std::vector<uint8_t> body;
      for (int32_t k = 0; k < 3; ++k)
        for (int32_t b = 0; b < bytes; ++b)
          body.push_back(uint8_t(10 * k + b + 1));
      const std::vector<uint8_t> indices = packed ? std::vector<uint8_t>{0x81, 2, 0x01, 1, 0}
                                                  : std::vector<uint8_t>{2, 2, 1, 0};
      body.insert(body.end(), indices.begin(), indices.end());
      TGAHeader h{.mapType = 1, .imageType = uint8_t(packed ? 9 : 1), .mapLength = 3, .entrySize = entrySize,
                  .width = 2, .height = 2, .depth = 8, .descriptor = 0};
      RBitmap bitmap;
      LoadTGABytes(bitmap, MakeTGA(h, body));
      ASSERT_TRUE(bitmap.IsIndexed());
      // Stored bottom-up: the second stored row comes first.
      const uint8_t* ix = bitmap.GetIndices();
      EXPECT_EQ(std::vector<uint8_t>(ix, ix + 4), (std::vector<uint8_t>{1, 0, 2, 2}));
      EXPECT_EQ(bitmap.GetPalette()[1], RColor(13, 12, 11, entrySize == 32 ? 14 : 255));
    }
  }
}

TEST(RImageFilesTest, TGAErrorsAndEmptyImages)
{
  const std::string header = "Invalid file contents. Invalid TGA header.";
  struct ErrorCase
  {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
    int32_t code;
  };
  const std::vector<ErrorCase> cases = {
    {"short header", std::vector<uint8_t>(17, 0), "Invalid file contents. No TGA header present.", 256},
    {"300 map entries", MakeTGA({.mapType = 1, .mapLength = 300, .entrySize = 24, .width = 1, .height = 1}, {}),
     header, 256},
    {"16-bit map entries", MakeTGA({.mapType = 1, .mapLength = 2, .entrySize = 16, .width = 1, .height = 1}, {}),
     header, 256},
    {"no pixel data", MakeTGA({.width = 4, .height = 4, .depth = 32}, {}), ReadError, -1},
    {"short pixel data", MakeTGA({.width = 2, .height = 1, .depth = 24}, {1, 2, 3, 4}), ReadError, -1},
    {"raw packet past the data", MakeTGA({.imageType = 10, .width = 4, .height = 1, .depth = 8}, {0x03, 1}),
     ReadError, -1},
    {"short colour map", MakeTGA({.mapType = 1, .mapLength = 4, .entrySize = 24, .width = 1, .height = 1},
                                 {1, 2, 3}), ReadError, -1},
    {"short raw indices", MakeTGA({.mapType = 1, .mapLength = 1, .entrySize = 24, .width = 3, .height = 1},
                                  {1, 2, 3, 0}), ReadError, -1},
  };
  for (const ErrorCase& c : cases)
  {
    RBitmap bitmap;
    try
    {
      LoadTGABytes(bitmap, c.bytes);
      ADD_FAILURE() << c.name << " loaded";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(Narrow(e.GetMessage()), c.message) << c.name;
      if (c.code >= 0)
      {
        EXPECT_EQ(e.GetCode(), c.code) << c.name;
      }
    }
  }
  for (const auto& [w, h] : std::vector<std::pair<int16_t, int16_t>>{{0, 5}, {5, 0}, {-1, 3}, {int16_t(0x8005), 2}})
  {
    RBitmap bitmap = MakeRandomBitmap(2, 2, 1);
    LoadTGABytes(bitmap, MakeTGA({.width = w, .height = h}, {}));
    EXPECT_FALSE(bitmap.HasPixels());
    EXPECT_EQ(bitmap.GetWidth(), 0);
  }
}

TEST(RImageFilesTest, TGAFromResources)
{
  const std::vector<uint8_t> tga = MakeTGA({.width = 2, .height = 1, .depth = 24}, {1, 2, 3, 4, 5, 6});
  for (const bool compressed : {false, true})
  {
    RResource resource;
    std::vector<uint8_t> stored = tga;
    if (compressed)
    {
      uLongf size = compressBound(uLong(tga.size()));
      stored.resize(size);
      ASSERT_EQ(compress2(stored.data(), &size, tga.data(), uLong(tga.size()), 9), Z_OK);
      stored.resize(size);
    }
    resource.stream.Write(stored.data(), int32_t(stored.size()));
    resource.compressed = compressed;
    RBitmap bitmap;
    RImageFiles::LoadTGAResource(bitmap, resource, false);
    EXPECT_EQ(BitmapContents(bitmap), (std::vector<uint32_t>{0xFF030201, 0xFF060504})) << compressed;
  }
}

TEST(RImageFilesTest, BitmapMembersAgreeWithFunctions)
{
  const RBitmap source = MakeRandomBitmap(6, 5, 11);
  RMemoryStream viaMember;
  source.SavePNG(viaMember);
  const std::vector<uint8_t> png = StreamBytes(viaMember);
  EXPECT_EQ(png, SavePNGBytes(source));

  RBitmap loaded;
  RMemoryStream pngStream;
  FillStream(pngStream, png);
  loaded.LoadPNG(pngStream);
  EXPECT_EQ(BitmapContents(loaded), BitmapContents(source));

  const TempFolder folder("rimagefiles");
  const RString file = RString::FromText(folder.Path("members.png").c_str());
  source.SavePNGFile(file);
  RBitmap fromFile;
  RImageFiles::LoadPNGFile(fromFile, file);
  EXPECT_EQ(BitmapContents(fromFile), BitmapContents(source));
  RBitmap fromFileMember;
  fromFileMember.LoadPNGFile(file);
  EXPECT_EQ(BitmapContents(fromFileMember), BitmapContents(source));

  const std::vector<uint8_t> tga =
    MakeTGA({.mapType = 1, .mapLength = 2, .entrySize = 24, .width = 2, .height = 1, .depth = 8}, {1, 2, 3, 4, 5, 6, 1, 0});
  RBitmap tgaByFunction;
  LoadTGABytes(tgaByFunction, tga);
  RBitmap tgaByMember;
  RMemoryStream tgaStream;
  FillStream(tgaStream, tga);
  tgaByMember.LoadTGA(tgaStream, false);
  EXPECT_TRUE(tgaByMember.IsIndexed());
  EXPECT_EQ(BitmapContents(tgaByMember), BitmapContents(tgaByFunction));

  RResource resource;
  resource.stream.Write(tga.data(), int32_t(tga.size()));
  RBitmap tgaFromResource;
  tgaFromResource.LoadTGAResource(resource, false);
  EXPECT_EQ(BitmapContents(tgaFromResource), BitmapContents(tgaByFunction));
}

TEST(RImageFilesTest, HostileTGANeverCrashes)
{
  const std::vector<std::vector<uint8_t>> seeds = {
    MakeTGA({.imageType = 10, .width = 5, .height = 3, .depth = 32},
            {0x84, 1, 2, 3, 4, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x87, 9, 9, 9, 9}),
    MakeTGA({.mapType = 1, .imageType = 9, .mapLength = 2, .entrySize = 32, .width = 4, .height = 2, .depth = 8},
            {1, 2, 3, 4, 5, 6, 7, 8, 0x83, 1, 0x03, 0, 1, 0, 1}),
    MakeTGA({.width = 3, .height = 2, .depth = 16}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
  };
  std::mt19937 random(99);
  for (const auto& seed : seeds)
  {
    for (size_t n = 0; n < seed.size(); ++n)
    {
      RBitmap bitmap;
      EXPECT_NE(Outcome([&] { LoadTGABytes(bitmap, std::vector<uint8_t>(seed.begin(), seed.begin() + n)); }), "")
        << n;
    }
    for (int32_t round = 0; round < 500; ++round)
    {
      std::vector<uint8_t> bytes = seed;
      for (int32_t i = 0; i < 3; ++i)
        bytes[random() % bytes.size()] = uint8_t(random());
      RBitmap bitmap;
      Outcome([&] { LoadTGABytes(bitmap, bytes); });
    }
  }
  // The largest header with no data fails before the storage is made.
  RBitmap bitmap;
  EXPECT_EQ(Outcome([&] { LoadTGABytes(bitmap, MakeTGA({.imageType = 10, .width = 32767, .height = 32767}, {})); }),
            ReadError);
  EXPECT_FALSE(bitmap.HasPixels());
}
}  // namespace

namespace
{
TEST(RImageFilesTest, EveryPNGKindMatchesLibpngDecoding)
{
  int32_t transparentPixels = 0;
  for (const PNGKind& kind : EveryPNGKind())
    for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {3, 2}, {8, 8}, {1, 40}, {40, 1}, {13, 11}, {33, 17}})
    {
      const std::vector<uint8_t> bytes = MakeRandomPNG(kind, w, h, w * 100 + h);
      RBitmap bitmap;
      ASSERT_EQ(Outcome([&] { LoadPNGBytes(bitmap, bytes); }), "") << KindName(kind);
      const std::vector<uint32_t> expected = LibpngColors(bytes);
      EXPECT_EQ(BitmapColors(bitmap), expected) << KindName(kind) << " " << w << "x" << h;
      const bool indexed = kind.colorType == PNG_COLOR_TYPE_PALETTE ||
                           (kind.colorType == PNG_COLOR_TYPE_GRAY && !(kind.depth == 16 && kind.transparency));
      EXPECT_EQ(bitmap.IsIndexed(), indexed) << KindName(kind);
      if (kind.transparency)
        for (const uint32_t c : expected)
          transparentPixels += (c >> 24) == 0 ? 1 : 0;
    }
  EXPECT_GT(transparentPixels, 100);
}

TEST(RImageFilesTest, LibpngMessagesAreNotPrinted)
{
  const std::vector<uint8_t> good = SavePNGBytes(MakeRandomBitmap(6, 5, 9));
  // An ancillary chunk with a wrong check value is only warned about.
  std::vector<uint8_t> warned = good;
  const uint8_t text[] = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 1, 2, 3, 4};
  warned.insert(warned.begin() + 33, text, text + sizeof(text));
  const std::vector<uint8_t> truncated(good.begin(), good.begin() + 60);

  testing::internal::CaptureStderr();
  RBitmap bitmap;
  const std::string warnedOutcome = Outcome([&] { LoadPNGBytes(bitmap, warned); });
  const std::string truncatedOutcome = Outcome([&] { LoadPNGBytes(bitmap, truncated); });
  RBitmap tooLarge = MakeRandomBitmap(1, 1, 3);
  const std::string savedOutcome = Outcome([&] {
    RMemoryStream stream;
    RImageFiles::SavePNG(tooLarge, stream);
  });
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(warnedOutcome, "");
  EXPECT_EQ(truncatedOutcome, "Error loading a PNG file.");
  EXPECT_EQ(savedOutcome, "");
  EXPECT_EQ(printed, "");
}

// A PNG of a grey or RGBA image of one colour whose image data is a zlib stream made without
// the rows in memory, followed by an ancillary chunk of junk bytes.
std::vector<uint8_t> UniformPNG(uint32_t width, uint32_t height, int depth, int colorType, size_t junkBytes)
{
  const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
  const std::string row(1 + (size_t(width) * size_t(channels * depth) + 7) / 8, '\0');
  const std::vector<uint8_t> data = ZlibBomb("", row, height, "");
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto chunk = [&png](const char* type, const std::vector<uint8_t>& body) {
    for (int i = 0; i < 4; ++i)
      png.push_back(uint8_t(body.size() >> (24 - 8 * i)));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    png.insert(png.end(), 4, 0);
  };
  std::vector<uint8_t> header(13, 0);
  for (int i = 0; i < 4; ++i)
  {
    header[size_t(i)] = uint8_t(width >> (24 - 8 * i));
    header[size_t(4 + i)] = uint8_t(height >> (24 - 8 * i));
  }
  header[8] = uint8_t(depth);
  header[9] = uint8_t(colorType);
  chunk("IHDR", header);
  if (junkBytes > 0)
    chunk("juNk", std::vector<uint8_t>(junkBytes, 0x5a));
  chunk("IDAT", data);
  chunk("IEND", {});
  FixPNGChecks(png);
  return png;
}

TEST(RImageFilesTest, SmallFilesOfHugeImagesAreRefusedWithinMemoryAndTime)
{
  struct Case
  {
    const char* what;
    std::vector<uint8_t> bytes;
    bool png;
    bool sized;
  };
  // A run-length TGA of one colour: a repeated packet of 128 pixels.
  std::vector<uint8_t> packets;
  for (int32_t i = 0; i < 16384 * 16384 / 128; ++i)
    packets.insert(packets.end(), {0xff, 1, 2, 3, 4});
  const Case cases[] = {
    {"1-bit PNG of 16384 x 16384", UniformPNG(16384, 16384, 1, PNG_COLOR_TYPE_GRAY, 0), true, true},
    {"RGBA PNG of 8192 x 8192 with a junk chunk", UniformPNG(8192, 8192, 8, PNG_COLOR_TYPE_RGB_ALPHA, 300'000), true,
     true},
    {"run-length TGA of 16384 x 16384 through zlib",
     MakeTGA({.imageType = 10, .width = 16384, .height = 16384, .depth = 32}, packets), false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    RBitmap bitmap;
    // The stored form is made before the measure: a zlib stream cannot tell its size.
    RMemoryStream stored;
    FillStream(stored, c.sized ? c.bytes : Compressed(c.bytes));
    const HeldMemory held;
    const auto started = ProcessorTime();
    const std::string outcome = Outcome([&] {
      RZLibStream inflated(&stored, RZLibStream::kDecompress, 100);
      RStream& stream = c.sized ? static_cast<RStream&>(stored) : inflated;
      if (c.png)
        RImageFiles::LoadPNG(bitmap, stream);
      else
        RImageFiles::LoadTGA(bitmap, stream, false);
    });
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    EXPECT_FALSE(bitmap.HasPixels());
    EXPECT_EQ(outcome, c.png ? "Error loading a PNG file." : "Invalid file contents. The image is too large.");
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, 1.0);
    std::printf("%s: %zu bytes, held %.1f MB, %.2f s\n", c.what, c.bytes.size(), double(held.Bytes()) / (1 << 20),
                seconds);
  }
}

TEST(RImageFilesTest, PNGStorageIsMadeOnlyForDataThatCanFillIt)
{
  // Tiny files whose headers claim 16384 x 16384 pixels, in each storage form.
  const std::vector<std::vector<uint8_t>> claims = {
    WithPNGSize(MakePNG(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}}), 16384, 16384),
    WithPNGSize(MakePNG(1, 1, 1, PNG_COLOR_TYPE_GRAY, {{0x80}}), 16384, 16384),
    WithPNGSize(MakePNG(1, 1, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3}}, {.interlace = PNG_INTERLACE_ADAM7}), 16384, 16384),
    WithPNGSize(MakePNG(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}}), 32767, 32767),
  };
  for (const auto& bytes : claims)
  {
    ASSERT_LT(bytes.size(), 80u);
    RBitmap bitmap;
    EXPECT_EQ(Outcome([&] { LoadPNGBytes(bitmap, bytes); }), "Error loading a PNG file.");
    EXPECT_FALSE(bitmap.HasPixels());
  }
  // A large image that compresses well still loads.
  std::vector<std::vector<uint8_t>> rows(2000, std::vector<uint8_t>(2000 * 4, 0));
  RBitmap bitmap;
  LoadPNGBytes(bitmap, MakePNG(2000, 2000, 8, PNG_COLOR_TYPE_RGB_ALPHA, rows));
  EXPECT_EQ(bitmap.GetWidth(), 2000);
  EXPECT_EQ(bitmap.GetHeight(), 2000);
}

TEST(RImageFilesTest, TGADepthsWithoutAPixelFormatAreRefused)
{
  for (const uint8_t depth : {0, 1, 7, 15, 31, 33, 64, 255})
    for (const int16_t side : {int16_t(2), int16_t(32767)})
    {
      RBitmap bitmap = MakeRandomBitmap(2, 2, 1);
      const std::vector<uint8_t> bytes = MakeTGA({.width = side, .height = side, .depth = depth}, std::vector<uint8_t>(16, 7));
      try
      {
        LoadTGABytes(bitmap, bytes);
        ADD_FAILURE() << int(depth) << " loaded";
      }
      catch (const RException& e)
      {
        EXPECT_EQ(Narrow(e.GetMessage()), "Invalid file contents. Invalid TGA header.") << int(depth);
        EXPECT_EQ(e.GetCode(), 256);
      }
      EXPECT_FALSE(bitmap.HasPixels());
    }
}

TEST(RImageFilesTest, StreamsThatCannotTellTheirSizeAreBoundedByTheirData)
{
  // Headers alone, claiming the largest images; through zlib the loaders cannot ask the size.
  const std::vector<uint8_t> tga = MakeTGA({.imageType = 10, .width = 32767, .height = 32767, .depth = 32}, {});
  const std::vector<uint8_t> png = WithPNGSize(MakePNG(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}}), 16384, 16384);
  RBitmap bitmap;
  EXPECT_EQ(Outcome([&] { LoadTGABytesUnsized(bitmap, tga); }), ReadError);
  EXPECT_FALSE(bitmap.HasPixels());
  EXPECT_EQ(Outcome([&] { LoadPNGBytesUnsized(bitmap, png); }), "Error loading a PNG file.");
  EXPECT_FALSE(bitmap.HasPixels());
  // Whole images load as they do from memory, truncated ones fail the same way.
  for (const TGAHeader& h : {TGAHeader{.imageType = 10, .width = 3, .height = 2, .depth = 24},
                             TGAHeader{.mapType = 1, .imageType = 1, .mapLength = 2, .entrySize = 24, .width = 2,
                                       .height = 2, .depth = 8}})
  {
    const std::vector<uint8_t> whole = MakeTGA(h, h.mapType ? std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 1, 1, 0}
                                                            : std::vector<uint8_t>{0x81, 1, 2, 3, 0x03, 4, 5, 6, 7, 8, 9,
                                                                                   10, 11, 12, 13, 14, 15});
    RBitmap sized, unsized;
    LoadTGABytes(sized, whole);
    LoadTGABytesUnsized(unsized, whole);
    EXPECT_EQ(BitmapContents(unsized), BitmapContents(sized));
    EXPECT_EQ(unsized.IsIndexed(), sized.IsIndexed());
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 2);
    EXPECT_EQ(Outcome([&] { LoadTGABytesUnsized(unsized, cut); }), ReadError);
  }
  const std::vector<uint8_t> image = MakeRandomPNG({PNG_COLOR_TYPE_RGB, 8, true, true}, 9, 7, 3);
  RBitmap sized, unsized;
  LoadPNGBytes(sized, image);
  LoadPNGBytesUnsized(unsized, image);
  EXPECT_EQ(BitmapContents(unsized), BitmapContents(sized));
  EXPECT_EQ(Outcome([&] { LoadPNGBytesUnsized(unsized, {image.begin(), image.end() - 20}); }),
            "Error loading a PNG file.");
}
}  // namespace
