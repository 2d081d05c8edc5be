#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"
#include "tests/io/XmlTestSupport.h"
#include "values/RStoreContext.h"

// Bounded random stored envelopes: whatever an item holds, the loaded envelope is ordered,
// finite and inside its ranges, renders, and stores to an item that loads back to itself.
namespace
{
const char* const Keys[] = {"x", "y", "c", "cx", "Type", "Flags", "fixed", "SmoothingType", "SmoothX1", "SmoothX2"};
const char* const Texts[] = {"0", "1", "-1", "0.5", "2.5", "-7", "nan", "inf", "-inf", "1e308", "-1e308", "1e999",
                             "4e-320", "", "abc", "12abc", "Mode 3", "Sines", "Stairs", "Mode 2", "255", "4294967296",
                             "0x40", " 0.25", "1,5"};

std::string RandomNumber(SeededRandom& random)
{
  // Mostly around the unit range, sometimes far outside it.
  if (random.Below(4) == 0)
    return std::to_string(int32_t(random.Below(2001)) - 1000) + "e-" + std::to_string(random.Below(4));
  return std::to_string((int32_t(random.Below(1401)) - 200) / 1000.0);
}

void ExpectSound(const REnvelope& e)
{
  ASSERT_LE(e.GetPointCount(), MaximumStoredEnvelopePoints);
  ASSERT_TRUE(std::isfinite(e.MinX) && std::isfinite(e.MaxX) && e.MinX < e.MaxX);
  ASSERT_TRUE(std::isfinite(e.MinY) && std::isfinite(e.MaxY) && e.MinY < e.MaxY);
  for (int32_t i = 0; i < e.GetPointCount(); ++i)
  {
    const REnvelopePoint& p = e.GetPoint(i);
    ASSERT_TRUE(p.x >= e.MinX && p.x <= e.MaxX && p.y >= e.MinY && p.y <= e.MaxY) << p.x << " " << p.y;
    ASSERT_TRUE(p.c >= -1.0 && p.c <= 1.0 && p.cx >= -1.0 && p.cx <= 1.0);
    ASSERT_TRUE(p.SmoothX1 >= 0.0 && p.SmoothX1 <= 1.0 && p.SmoothX2 >= 0.0 && p.SmoothX2 <= 1.0);
    ASSERT_TRUE(p.type >= 0 && p.type < EnvelopePointTypeCount);
    ASSERT_TRUE(p.smoothingType == 0 || p.smoothingType == 1);
    if (i > 0)
    {
      ASSERT_GE(p.x, e.GetPoint(i - 1).x - 1e-50);
    }
  }
}

TEST(REnvelopePointStorageFuzz, RandomStoredPointsLoadIntoASoundEnvelope)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  int32_t roundTrips = 0;
  for (int32_t round = 0; round < 400; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem item;
    const bool ranges = random.Below(2) == 0;
    if (ranges)
      for (const char* key : {"MinX", "MaxX", "MinY", "MaxY"})
        if (random.Below(3) != 0)
          item.SetAttribute(RString(key), FromUtf8(random.Below(3) ? RandomNumber(random) : std::string(Texts[random.Below(std::size(Texts))])));
    const size_t count = random.Below(40);
    for (size_t n = 0; n < count; ++n)
    {
      RXmlItem* point = AddChild(item, random.Below(20) ? "Point" : "point");
      for (const char* key : Keys)
        if (random.Below(2))
        {
          // Positions are mostly numbers, so that many envelopes have distinct points.
          const bool position = key[1] == 0;
          const std::string text =
            random.Below(position ? 10 : 2) ? RandomNumber(random) : Texts[random.Below(std::size(Texts))];
          point->SetAttribute(RString(key), FromUtf8(text));
        }
    }
    REnvelope e;
    e.rangesStored = ranges;
    ASSERT_NO_THROW(e.Exchange(RStoreContext{false, &item})) << Dump(item);
    ExpectSound(e);
    // It renders without a fault.
    REnvelopeComputer computer(e);
    double samples[64];
    computer.Render(samples, e.MinX, (e.MaxX - e.MinX) / 64, 64);
    for (double s : samples)
      ASSERT_TRUE(std::isfinite(s)) << Dump(item);
    // What was loaded stores to an item that loads back to the same points (positions to
    // the twelve digits stored). Points pushed apart by 1e-10 do not keep that distance in
    // twelve digits, so envelopes with such clusters are left out here.
    bool spaced = true;
    for (int32_t i = 1; i < e.GetPointCount(); ++i)
      spaced = spaced && e.GetPoint(i).x - e.GetPoint(i - 1).x > 1e-6 * (e.MaxX - e.MinX);
    if (!spaced)
      continue;
    ++roundTrips;
    RXmlItem stored;
    e.Exchange(RStoreContext{true, &stored});
    REnvelope again;
    again.rangesStored = ranges;
    again.Exchange(RStoreContext{false, &stored});
    ASSERT_EQ(again.GetPointCount(), e.GetPointCount()) << Dump(item);
    for (int32_t i = 0; i < e.GetPointCount(); ++i)
    {
      const REnvelopePoint& a = e.GetPoint(i);
      const REnvelopePoint& b = again.GetPoint(i);
      const double tolerance = 1e-9 * (1.0 + std::fabs(e.MaxX - e.MinX) + std::fabs(e.MaxY - e.MinY));
      ASSERT_NEAR(a.x, b.x, tolerance) << Dump(item);
      ASSERT_NEAR(a.y, b.y, tolerance) << Dump(item);
      ASSERT_EQ(a.type, b.type) << Dump(item);
      ASSERT_EQ(a.flags, b.flags) << Dump(item);
      ASSERT_NEAR(a.c, b.c, 1e-11) << Dump(item);
      ASSERT_NEAR(a.SmoothX2, b.SmoothX2, 1e-11) << Dump(item);
    }
  }
  EXPECT_GT(roundTrips, 40);
}

}  // namespace
