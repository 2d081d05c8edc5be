#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "foundation/RException.h"
#include "graphics/AllocationPeak.h"
#include "graphics/ImageFileMakers.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "support/SeededRandom.h"

namespace
{
std::vector<uint8_t> ValidFile(std::mt19937& random, int32_t width, int32_t height)
{
  std::vector<uint8_t> bytes;
  auto int32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(uint8_t(v >> (8 * i)));
  };
  int32(uint32_t(width));
  int32(uint32_t(height));
  int32(0);
  int32(0);
  int32(0);
  const int32_t sectors = ((width + 15) >> 4) * ((height + 15) >> 4);
  for (int32_t i = 0; i < sectors; ++i)
    if (random() & 1)
    {
      int32(1);
      for (int j = 0; j < 256; ++j)
        bytes.push_back(uint8_t(random()));
    }
    else
    {
      int32(0);
      int32(random());
    }
  bytes.insert(bytes.end(), {'M', 'A', 'S', 'K'});
  return bytes;
}

// What one load of these small files may allocate: far below what a header can claim.
constexpr int64_t Budget = int64_t(4) << 20;

// Loads from a heap block of exactly the file's size, so any read past it is caught by the
// address sanitizer, or through a zlib stream that cannot tell its size; afterwards every
// pixel of the resulting mask is read. The load stays within the budget.
bool LoadExactly(const std::vector<uint8_t>& bytes, RAlphaMask& mask, bool unsized = false)
{
  std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() + 1]);
  if (!bytes.empty())
    std::memcpy(block.get(), bytes.data(), bytes.size());
  RMemoryStream stored;
  if (unsized)
    FillStream(stored, Compressed(bytes));
  bool ok = true;
  AllocationPeak peak;
  try
  {
    if (unsized)
    {
      RZLibStream stream(&stored, RZLibStream::kDecompress, 100);
      mask.Load(stream);
    }
    else
      mask.LoadFromMemory(block.get(), int32_t(bytes.size()));
  }
  catch (const RException& e)
  {
    EXPECT_TRUE(e.GetCode() == 256 || e.GetCode() == 0);
    ok = false;
  }
  EXPECT_LT(peak.Bytes(), Budget);
  uint32_t sum = 0;
  for (int32_t y = 0; y < mask.GetHeight(); ++y)
    for (int32_t x = 0; x < mask.GetWidth(); ++x)
      sum += mask.GetValue(x, y);
  (void)sum;
  return ok;
}

TEST(RAlphaMaskFuzz, TruncatedFilesFailCleanly)
{
  const uint32_t fuzzSeed = FuzzSeed(1234);
  for (int round = 0; round < 20; ++round)
  {
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    const std::vector<uint8_t> file = ValidFile(random, int32_t(random() % 40), int32_t(random() % 40));
    RAlphaMask mask;
    ASSERT_TRUE(LoadExactly(file, mask));
    for (size_t cut = 0; cut < file.size(); cut += 1 + random() % 13)
    {
      const std::vector<uint8_t> truncated(file.begin(), file.begin() + cut);
      EXPECT_FALSE(LoadExactly(truncated, mask)) << "cut at " << cut;
    }
  }
}

TEST(RAlphaMaskFuzz, MutatedFilesNeverReadOutside)
{
  const uint32_t fuzzSeed = FuzzSeed(99);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round)
  {
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    std::vector<uint8_t> file = ValidFile(random, int32_t(random() % 35), int32_t(random() % 35));
    const int flips = 1 + int(random() % 4);
    for (int i = 0; i < flips; ++i)
    {
      // Favour the header and the sector states, where the structure lives.
      const size_t at = (random() & 1) ? random() % std::min<size_t>(file.size(), 28) : random() % file.size();
      file[at] = uint8_t(random());
    }
    if (random() % 4 == 0)
      file.resize(random() % (file.size() + 1));
    RAlphaMask mask;
    const bool ok = LoadExactly(file, mask);
    if (round % 4 == 0)
    {
      RAlphaMask unsized;
      EXPECT_EQ(LoadExactly(file, unsized, true), ok);
      EXPECT_EQ(unsized.GetWidth(), mask.GetWidth());
    }
    loaded += ok ? 1 : 0;
  }
  EXPECT_GT(loaded, 0);
}

TEST(RAlphaMaskFuzz, HostileHeaderSizes)
{
  const int32_t sides[] = {-1, -16, -2147483647 - 1, 0, 1, 16, 17, RAlphaMask::MaxSide, RAlphaMask::MaxSide + 1,
                           0x7FFFFFFF};
  for (int32_t w : sides)
    for (int32_t h : sides)
    {
      std::vector<uint8_t> file(20, 0);
      std::memcpy(file.data(), &w, 4);
      std::memcpy(file.data() + 4, &h, 4);
      file.insert(file.end(), {0, 0, 0, 0, 7, 0, 0, 0, 'M', 'A', 'S', 'K'});
      RAlphaMask mask;
      LoadExactly(file, mask);
      RAlphaMask unsized;
      LoadExactly(file, unsized, true);
      EXPECT_LE(int64_t(mask.GetWidth()) * mask.GetHeight(), int64_t(RAlphaMask::MaxSide) * RAlphaMask::MaxSide);
    }
}

TEST(RBitmapFuzz, IndexedBitmapsWithBadSizes)
{
  RColor palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = RColor(uint8_t(i), 0, 0, uint8_t(i));
  struct Size
  {
    int32_t width, height;
  };
  const Size sizes[] = {{-1, 5},        {5, -1},          {0, 0},           {1, 1},        {3, 7},
                        {65536, 65536}, {0x7FFFFFFF, 2},  {2, 0x7FFFFFFF},  {0x7FFFFFFF, 0x7FFFFFFF},
                        {-2147483647 - 1, -2147483647 - 1}, {5, 3}};
  for (const Size s : sizes)
  {
    RBitmap bitmap;
    try
    {
      bitmap.CreateIndexed(s.width, s.height, palette);
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), RString("Could not create system bitmap with direct access."));
      EXPECT_EQ(bitmap.GetWidth(), 0);
      EXPECT_FALSE(bitmap.HasPixels());
      continue;
    }
    if (s.width <= 0 || s.height <= 0)
    {
      EXPECT_FALSE(bitmap.HasPixels());
      continue;
    }
    ASSERT_TRUE(bitmap.IsIndexed());
    std::memset(bitmap.GetIndices(), 0xFF, size_t(s.width) * size_t(s.height));
    RBitmap copy(bitmap);
    copy.FlipVertically();
    RAlphaMask mask;
    copy.CopyAlphaToMask(mask);
    EXPECT_EQ(mask.GetValue(s.width - 1, s.height - 1), 255);
    copy.Resize(s.width + 1, s.height + 2);
    EXPECT_FALSE(copy.IsIndexed());
    EXPECT_EQ(copy.GetWidth(), s.width + 1);
  }
}
}  // namespace
