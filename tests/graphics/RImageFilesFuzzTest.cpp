#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/AllocationPeak.h"
#include "graphics/ImageFileMakers.h"
#include "graphics/bitmap/RImageFiles.h"
#include "support/SeededRandom.h"

namespace
{
// What one load of a tiny file may allocate: far below any image its header can claim.
constexpr int64_t Budget = int64_t(24) << 20;

// Loads under the budget and reads every pixel of the result; returns the outcome.
template <class Load>
std::string BoundedLoad(Load&& load, const char* what)
{
  RBitmap bitmap;
  AllocationPeak peak;
  const std::string outcome = Outcome([&] { load(bitmap); });
  EXPECT_LT(peak.Bytes(), Budget) << what << ": " << outcome;
  const std::vector<uint32_t> colors = BitmapColors(bitmap);
  EXPECT_EQ(int64_t(colors.size()), int64_t(bitmap.GetWidth()) * bitmap.GetHeight());
  return outcome;
}

bool IsPNGMessage(const std::string& outcome)
{
  return outcome.empty() || outcome == "Error loading a PNG file." || outcome == "Error loading PNG palette.";
}

bool IsTGAMessage(const std::string& outcome)
{
  return outcome.empty() || outcome == "Could not read required data from stream." ||
         outcome == "Invalid file contents. Invalid TGA header." || outcome == "Invalid file contents. No TGA header present.";
}

std::vector<std::vector<uint8_t>> PNGSeeds()
{
  std::vector<std::vector<uint8_t>> seeds;
  uint32_t seed = 1;
  for (const PNGKind& kind : EveryPNGKind())
    seeds.push_back(MakeRandomPNG(kind, 1 + seed % 9, 1 + seed * 7 % 6, seed)), ++seed;
  return seeds;
}

std::vector<std::vector<uint8_t>> TGASeeds()
{
  std::vector<std::vector<uint8_t>> seeds;
  std::mt19937 random(FuzzSeed(5));
  for (const uint8_t depth : {8, 16, 24, 32})
    for (const bool packed : {false, true})
    {
      // Packed: packets of one to four pixels, the last one cut to cover the image exactly.
      const int16_t pixels = int16_t(packed ? 12 : 4);
      std::vector<uint8_t> body;
      for (int32_t covered = 0; covered < pixels;)
      {
        const int32_t n = packed ? std::min(1 + int32_t(random() % 4), pixels - covered) : pixels;
        if (packed)
          body.push_back(uint8_t((random() & 1 ? 0x80 : 0) | (n - 1)));
        const int32_t values = packed && (body.back() & 0x80) ? 1 : n;
        for (int32_t i = 0; i < values * depth / 8; ++i)
          body.push_back(uint8_t(random()));
        covered += n;
      }
      seeds.push_back(MakeTGA({.imageType = uint8_t(packed ? 10 : 2), .width = 2, .height = int16_t(pixels / 2),
                               .depth = depth, .descriptor = uint8_t(depth == 8 ? 0 : 0x20)},
                              body));
    }
  for (const uint8_t entrySize : {24, 32})
  {
    std::vector<uint8_t> body(size_t(3 * entrySize / 8), 77);
    for (const uint8_t b : {0x82, 1, 0x00, 2, 0x81, 0})
      body.push_back(b);
    seeds.push_back(MakeTGA({.idLength = 2, .mapType = 1, .imageType = 9, .mapLength = 3, .entrySize = entrySize,
                             .width = 3, .height = 2, .depth = 8},
                            {5, 5}));
    seeds.back().insert(seeds.back().end(), body.begin(), body.end());
  }
  return seeds;
}

TEST(RImageFilesFuzz, TheBudgetSeesLargeBlocks)
{
  AllocationPeak peak;
  {
    std::vector<uint8_t> block(size_t(Budget) + 1, 1);
    EXPECT_EQ(block.back(), 1);
  }
  EXPECT_GE(peak.Bytes(), Budget);
}

TEST(RImageFilesFuzz, SeedsLoadAsLibpngDecodesThem)
{
  for (const auto& seed : PNGSeeds())
  {
    RBitmap bitmap;
    LoadPNGBytes(bitmap, seed);
    EXPECT_EQ(BitmapColors(bitmap), LibpngColors(seed));
  }
  for (const auto& seed : TGASeeds())
    EXPECT_EQ(BoundedLoad([&](RBitmap& b) { LoadTGABytes(b, seed); }, "TGA seed"), "");
}

TEST(RImageFilesFuzz, MutatedPNGsStayWithinTheBudget)
{
  const std::vector<std::vector<uint8_t>> seeds = PNGSeeds();
  const uint32_t sides[] = {0, 1, 2, 255, 16384, 32767, 32768, 65535, 1000000, 0x7FFFFFFF, 0xFFFFFFFF};
  const uint32_t fuzzSeed = FuzzSeed(2024);
  int32_t loaded = 0;
  for (int32_t round = 0; round < 1500; ++round)
  {
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    std::vector<uint8_t> bytes = seeds[random() % seeds.size()];
    // Every eighth round is edited so that it must still load: a private ancillary chunk of
    // random bytes after the header, which a decoder skips.
    const bool known = round % 8 == 7;
    if (known)
    {
      const uint32_t length = uint32_t(random() % 64);
      std::vector<uint8_t> chunk = {0, 0, 0, uint8_t(length), 'p', 'r', 'V', 't'};
      for (uint32_t i = 0; i < length + 4; ++i)
        chunk.push_back(uint8_t(random()));
      bytes.insert(bytes.begin() + 33, chunk.begin(), chunk.end());
      FixPNGChecks(bytes);
    }
    else switch (random() % 4)
    {
      case 0:  // the header: size, depth, colour type, interlace
        bytes = WithPNGSize(bytes, sides[random() % std::size(sides)], sides[random() % std::size(sides)]);
        if (random() & 1)
          bytes[24 + random() % 5] = uint8_t(random() % 20);
        break;
      case 1:  // chunk contents, with valid check values
        for (int32_t i = 0; i < 1 + int32_t(random() % 6); ++i)
          bytes[8 + random() % (bytes.size() - 8)] = uint8_t(random());
        break;
      case 2:  // anything
        for (int32_t i = 0; i < 1 + int32_t(random() % 3); ++i)
          bytes[random() % bytes.size()] = uint8_t(random());
        break;
      default:
        bytes.resize(random() % bytes.size());
    }
    if (!known && (random() & 1))
      FixPNGChecks(bytes);
    const bool unsized = random() % 4 == 0;
    const std::string outcome = BoundedLoad(
      [&](RBitmap& b) { unsized ? LoadPNGBytesUnsized(b, bytes) : LoadPNGBytes(b, bytes); }, "PNG");
    EXPECT_TRUE(IsPNGMessage(outcome)) << outcome;
    if (known)
    {
      EXPECT_EQ(outcome, "") << round;
    }
    loaded += outcome.empty() ? 1 : 0;
  }
  EXPECT_GT(loaded, 100);
}

TEST(RImageFilesFuzz, MutatedTGAsStayWithinTheBudget)
{
  const std::vector<std::vector<uint8_t>> seeds = TGASeeds();
  const int16_t sides[] = {0, 1, 3, 255, 4096, 16384, 32767, -1, -32768};
  const uint32_t fuzzSeed = FuzzSeed(77);
  int32_t loaded = 0;
  for (int32_t round = 0; round < 3000; ++round)
  {
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    std::vector<uint8_t> bytes = seeds[random() % seeds.size()];
    // Every eighth round is edited so that it must still load: an image ID of random bytes,
    // which a reader skips.
    const bool known = round % 8 == 7 && bytes[0] == 0;
    if (known)
    {
      const uint8_t length = uint8_t(1 + random() % 255);
      bytes[0] = length;
      for (uint8_t i = 0; i < length; ++i)
        bytes.insert(bytes.begin() + 18, uint8_t(random()));
    }
    else switch (random() % 4)
    {
      case 0:  // the header fields
      {
        const int16_t w = sides[random() % std::size(sides)], h = sides[random() % std::size(sides)];
        bytes[12] = uint8_t(w);
        bytes[13] = uint8_t(uint16_t(w) >> 8);
        bytes[14] = uint8_t(h);
        bytes[15] = uint8_t(uint16_t(h) >> 8);
        bytes[1 + random() % 17] = uint8_t(random());
        break;
      }
      case 1:
        for (int32_t i = 0; i < 1 + int32_t(random() % 4); ++i)
          bytes[random() % bytes.size()] = uint8_t(random());
        break;
      case 2:
        bytes[16] = uint8_t(random());
        break;
      default:
        bytes.resize(random() % bytes.size());
    }
    const bool unsized = random() % 4 == 0;
    const std::string outcome = BoundedLoad(
      [&](RBitmap& b) { unsized ? LoadTGABytesUnsized(b, bytes) : LoadTGABytes(b, bytes); }, "TGA");
    EXPECT_TRUE(IsTGAMessage(outcome)) << outcome;
    if (known)
    {
      EXPECT_EQ(outcome, "") << round;
    }
    loaded += outcome.empty() ? 1 : 0;
  }
  EXPECT_GT(loaded, 100);
}
}  // namespace
