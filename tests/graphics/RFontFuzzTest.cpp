#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/AllocationPeak.h"
#include "graphics/TestFontFile.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "support/GraphicsTestSupport.h"
#include "support/SeededRandom.h"

namespace
{
// What a tiny font may cost at the sizes below, glyphs included.
constexpr int64_t Budget = int64_t(4) << 20;

std::vector<std::vector<uint8_t>> FontSeeds()
{
  return {MakeTestFont(16, {4000, 12}, 12, -4), MakeTestFont(1000, {700, 300, 50}, 800, -200),
          MakeTestFont(2048, {1500}, 1900, -500), MakeTestFont(16384, {16000, 20, 32767}, 16000, -4000)};
}

// The offset of a table in a font made by MakeTestFont, or 0.
size_t TableOffset(const std::vector<uint8_t>& font, const char* tag)
{
  const size_t count = size_t(font[4]) << 8 | font[5];
  for (size_t i = 0; i < count && 12 + 16 * i + 16 <= font.size(); ++i)
  {
    const uint8_t* record = font.data() + 12 + 16 * i;
    if (std::memcmp(record, tag, 4) == 0)
      return size_t(record[8]) << 24 | size_t(record[9]) << 16 | size_t(record[10]) << 8 | record[11];
  }
  return 0;
}

// Loads the font, renders a few glyphs at several sizes and reads every mask value, within the
// budget; the message of a failure, or "".
std::string BoundedUse(const std::vector<uint8_t>& bytes)
{
  AllocationPeak peak;
  RFont font;
  std::string outcome = Outcome([&] { font.LoadFromMemory(bytes.data(), int32_t(bytes.size())); });
  if (outcome.empty())
    for (const double size : {-1.0, -16.0, -64.0, 12.0})
    {
      if (!Outcome([&] { font.SetSize(size, size); }).empty())
        continue;
      for (const uint16_t code : {uint16_t('A'), uint16_t('B'), uint16_t('C'), uint16_t(' '), uint16_t(0)})
      {
        const RFont::Glyph* glyph = font.GetGlyph(code);
        uint32_t sum = 0;
        if (glyph->mask)
          for (int32_t y = 0; y < glyph->mask->GetHeight(); ++y)
            for (int32_t x = 0; x < glyph->mask->GetWidth(); ++x)
              sum += glyph->mask->GetValue(x, y);
        (void)sum;
      }
    }
  EXPECT_LT(peak.Bytes(), Budget) << outcome;
  return outcome;
}

TEST(RFontFuzz, SeedsRenderWithinTheBudget)
{
  RFont::GetLibrary();
  for (const auto& seed : FontSeeds())
  {
    EXPECT_EQ(BoundedUse(seed), "");
    RFont font;
    font.LoadFromMemory(seed.data(), int32_t(seed.size()));
    font.SetSize(-16, -16);
    EXPECT_TRUE(font.GetGlyph('A')->mask || font.GetGlyph('B')->mask);
  }
}

TEST(RFontFuzz, MutatedFontsStayWithinTheBudget)
{
  RFont::GetLibrary();
  const std::vector<std::vector<uint8_t>> seeds = FontSeeds();
  const uint32_t fuzzSeed = FuzzSeed(31);
  for (int32_t round = 0; round < 2000; ++round)
  {
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    std::vector<uint8_t> bytes = seeds[random() % seeds.size()];
    switch (random() % 4)
    {
      case 0:  // units per em
      {
        const size_t head = TableOffset(bytes, "head");
        const uint16_t units = uint16_t(random() % 3 == 0 ? random() % 64 : random());
        bytes[head + 18] = uint8_t(units >> 8);
        bytes[head + 19] = uint8_t(units);
        break;
      }
      case 1:  // outline coordinates and bounds
      {
        const size_t glyf = TableOffset(bytes, "glyf");
        for (int32_t i = 0; i < 1 + int32_t(random() % 4); ++i)
          bytes[glyf + random() % 40] = uint8_t(random());
        break;
      }
      case 2:
        for (int32_t i = 0; i < 1 + int32_t(random() % 6); ++i)
          bytes[random() % bytes.size()] = uint8_t(random());
        break;
      default:
        bytes.resize(random() % bytes.size());
    }
    const std::string outcome = BoundedUse(bytes);
    if (!outcome.empty())
    {
      EXPECT_TRUE(outcome == "Invalid file contents. Invalid font file format." ||
                  outcome == "Invalid file contents. Unknown font file format.")
        << outcome;
    }
  }
}
}  // namespace
