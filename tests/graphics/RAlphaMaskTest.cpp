#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "foundation/RException.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RAlphaMask.h"

namespace
{
// Builds an alpha-mask file: header, sectors (state, then value or 256 bytes), terminator.
struct MaskFile
{
  std::vector<uint8_t> bytes;

  void Int32(int32_t v)
  {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  }
  void Int16(int16_t v)
  {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(uint16_t(v) >> 8));
  }
  MaskFile(int32_t width, int32_t height, int16_t across = -1, int16_t down = -1)
  {
    Int32(width);
    Int32(height);
    Int16(across < 0 ? int16_t((int64_t(width) + 15) >> 4) : across);
    Int16(down < 0 ? int16_t((int64_t(height) + 15) >> 4) : down);
    Int32(0x12345678);
    Int32(-1);
  }
  void Uniform(uint8_t value)
  {
    Int32(0);
    bytes.insert(bytes.end(), {value, 0xAA, 0xBB, 0xCC});
  }
  void Explicit(const uint8_t (&data)[256])
  {
    Int32(1);
    bytes.insert(bytes.end(), data, data + 256);
  }
  void End() { bytes.insert(bytes.end(), {'M', 'A', 'S', 'K'}); }
};

RString LoadError(const std::vector<uint8_t>& bytes, RAlphaMask& mask, int32_t& code)
{
  try
  {
    mask.LoadFromMemory(bytes.data(), int32_t(bytes.size()));
  }
  catch (const RException& e)
  {
    code = e.GetCode();
    return e.GetMessage();
  }
  code = -1;
  return RString();
}

TEST(RAlphaMask, CreateSizesSectorsAndAddressesAcrossThem)
{
  RAlphaMask mask;
  mask.Create(0, 0);
  EXPECT_EQ(mask.GetSectors(), nullptr);
  EXPECT_EQ(mask.GetClipRectangle().x2, -1);
  mask.Create(17, 1);
  EXPECT_EQ(mask.GetSectorsAcross(), 2);
  EXPECT_EQ(mask.GetSectorsDown(), 1);
  EXPECT_EQ(mask.GetClipRectangle().x2, 16);
  mask.SetValue(16, 0, 0);  // its sector's own value: nothing allocated
  EXPECT_EQ(mask.GetSectors()[1].data, nullptr);
  mask.SetValue(16, 0, 77);
  ASSERT_NE(mask.GetSectors()[1].data, nullptr);
  EXPECT_EQ(mask.GetSectors()[1].data[0], 77);
  EXPECT_EQ(mask.GetSectors()[0].data, nullptr);
  EXPECT_EQ(mask.GetValue(16, 0), 77);
  EXPECT_EQ(mask.GetValue(15, 0), 0);
  EXPECT_THROW(mask.Create(RAlphaMask::MaxSide + 1, 1), RException);
  EXPECT_EQ(mask.GetWidth(), 0);
}

TEST(RAlphaMask, BuildRunsFindsNonZeroStretches)
{
  RAlphaMask mask;
  mask.Create(6, 2);
  const uint8_t row[6] = {0, 0, 7, 9, 0, 5};
  for (int32_t x = 0; x < 6; ++x)
    mask.SetValue(x, 1, row[x]);
  mask.BuildRuns();
  const RList<RAlphaMask::Run>& runs = *mask.GetRuns();
  ASSERT_EQ(runs.GetCount(), 2);
  EXPECT_EQ(runs[0].y, 1);
  EXPECT_EQ(runs[0].x1, 2);
  EXPECT_EQ(runs[0].x2, 3);
  EXPECT_EQ(runs[1].x1, 5);
  EXPECT_EQ(runs[1].x2, 5);
}

TEST(RAlphaMask, LoadsUniformAndExplicitSectors)
{
  uint8_t data[256];
  for (int i = 0; i < 256; ++i)
    data[i] = uint8_t(i);
  MaskFile file(24, 12, 99, -7);  // the sector counts in the file are ignored
  file.Explicit(data);
  file.Uniform(200);
  file.End();
  RAlphaMask mask;
  mask.LoadFromMemory(file.bytes.data(), int32_t(file.bytes.size()));
  EXPECT_EQ(mask.GetWidth(), 24);
  EXPECT_EQ(mask.GetHeight(), 12);
  EXPECT_EQ(mask.GetValue(3, 2), 2 * 16 + 3);
  EXPECT_EQ(mask.GetValue(20, 11), 200);
  EXPECT_EQ(mask.GetSectors()[1].data, nullptr);

  MaskFile empty(0, 0);
  empty.End();
  EXPECT_EQ(empty.bytes.size(), 24u);
  mask.LoadFromMemory(empty.bytes.data(), int32_t(empty.bytes.size()));
  EXPECT_EQ(mask.GetWidth(), 0);
}

TEST(RAlphaMask, BadFilesThrowWithTheirReason)
{
  struct BadCase
  {
    const char* what;
    MaskFile file;
    const char* message;
  };
  MaskFile badState(16, 16);
  badState.Int32(2);
  MaskFile noTerminator(16, 16);
  noTerminator.Uniform(1);
  MaskFile wrongTerminator(16, 16);
  wrongTerminator.Uniform(1);
  wrongTerminator.bytes.insert(wrongTerminator.bytes.end(), {'M', 'A', 'S', 'X'});
  MaskFile negative(-5, 16);
  negative.End();
  MaskFile huge(0x7FFFFFFF, 0x7FFFFFFF);
  huge.End();
  MaskFile manySectors(RAlphaMask::MaxSide, RAlphaMask::MaxSide);
  manySectors.End();
  const BadCase cases[] = {
    {"state 2", badState, "Invalid file contents. Invalid sector state."},
    {"no terminator", noTerminator, "Could not read required data from stream."},
    {"wrong terminator", wrongTerminator, "Invalid file contents. No alpha mask terminator found."},
    {"negative width", negative, "Invalid file contents. Invalid alpha mask size."},
    {"huge", huge, "Invalid file contents. Invalid alpha mask size."},
    {"too many sectors for the data", manySectors, "Could not read required data from stream."},
  };
  for (const BadCase& c : cases)
  {
    RAlphaMask mask;
    int32_t code = 0;
    EXPECT_EQ(LoadError(c.file.bytes, mask, code), RString(c.message)) << c.what;
    EXPECT_EQ(code, 256) << c.what;
  }
  // A failure keeps the size from the header and the sectors read so far.
  MaskFile partial(32, 16);
  partial.Uniform(9);
  RAlphaMask mask;
  int32_t code = 0;
  LoadError(partial.bytes, mask, code);
  EXPECT_EQ(mask.GetWidth(), 32);
  EXPECT_EQ(mask.GetValue(0, 0), 9);
  EXPECT_EQ(mask.GetValue(16, 0), 0);
}

TEST(RAlphaMask, ColorizeKeepsTheColourAndScalesAlpha)
{
  RAlphaMask mask;
  mask.Create(2, 1);
  mask.SetValue(0, 0, 255);
  RBitmap bitmap;
  mask.Colorize(bitmap, 0x80FF0000);
  ASSERT_EQ(bitmap.GetWidth(), 2);
  EXPECT_EQ(bitmap.PixelAt(0, 0).GetValue(), RColor(255, 0, 0, 128).GetValue());
  EXPECT_EQ(bitmap.PixelAt(1, 0).GetValue(), RColor(255, 0, 0, 0).GetValue());
}

TEST(RAlphaMask, CopyAlphaFromBitmapAndPalette)
{
  RBitmap bitmap(18, 2);
  bitmap.Fill(RColor(1, 2, 3, 0));
  bitmap.PixelAt(17, 1).alpha = 99;
  RAlphaMask mask;
  bitmap.CopyAlphaToMask(mask);
  EXPECT_EQ(mask.GetValue(17, 1), 99);
  EXPECT_EQ(mask.GetValue(0, 0), 0);
  EXPECT_EQ(mask.GetSectors()[0].data, nullptr);

  RColor palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = RColor(0, 0, 0, uint8_t(255 - i));
  RBitmap indexed;
  indexed.CreateIndexed(4, 1, palette);
  const uint8_t indices[4] = {0, 1, 2, 255};
  std::memcpy(indexed.GetIndices(), indices, 4);
  indexed.CopyAlphaToMask(mask);
  EXPECT_EQ(mask.GetValue(1, 0), 254);
  EXPECT_EQ(mask.GetValue(3, 0), 0);
}
TEST(RAlphaMask, SetValuesAgreesWithSetValueOneByOne)
{
  std::mt19937 random(17);
  for (int32_t round = 0; round < 200; ++round)
  {
    const int32_t w = 1 + int32_t(random() % 70), h = 1 + int32_t(random() % 40);
    RAlphaMask byRows, byPixels;
    byRows.Create(w, h);
    byPixels.Create(w, h);
    for (int32_t i = 0; i < 12; ++i)
    {
      const int32_t y = int32_t(random() % uint32_t(h));
      const int32_t x = int32_t(random() % uint32_t(w));
      const int32_t count = int32_t(random() % uint32_t(w - x + 1));
      std::vector<uint8_t> values(size_t(count) + 1);
      // Mostly zero, so that some sectors stay uniform.
      for (uint8_t& v : values)
        v = random() % 3 == 0 ? uint8_t(random()) : 0;
      byRows.SetValues(x, y, values.data(), count);
      for (int32_t k = 0; k < count; ++k)
        byPixels.SetValue(x + k, y, values[size_t(k)]);
    }
    const int32_t sectors = byRows.GetSectorsAcross() * byRows.GetSectorsDown();
    for (int32_t i = 0; i < sectors; ++i)
    {
      const RAlphaMask::Sector& a = byRows.GetSectors()[i];
      const RAlphaMask::Sector& b = byPixels.GetSectors()[i];
      ASSERT_EQ(a.data == nullptr, b.data == nullptr) << round << " sector " << i;
      if (a.data)
        EXPECT_EQ(std::memcmp(a.data, b.data, 256), 0);
      else
        EXPECT_EQ(a.value, b.value);
    }
  }
}
}  // namespace
