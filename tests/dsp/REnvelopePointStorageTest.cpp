#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp/envelope/REnvelope.h"
#include "io/RXmlItem.h"
#include "tests/io/XmlTestSupport.h"
#include "values/RStoreContext.h"

// The stored form of envelope points: which attributes a point writes, what a load makes of
// older and hostile items, and that stored points are outside data.
namespace
{
// The attributes in name order, as the item keeps them.
std::string Attributes(const RXmlItem& item)
{
  std::string text;
  for (const RAttribute* a : item.GetAttributes())
  {
    if (!text.empty())
      text += ' ';
    text += Utf8(a->name) + "=" + Utf8(a->value);
  }
  return text;
}

RXmlItem* AddPoint(RXmlItem& parent, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
  RXmlItem* point = AddChild(parent, "Point");
  for (const auto& [key, value] : attributes)
    point->SetAttribute(RString(key), RString(value));
  return point;
}

TEST(REnvelopePointStorage, APointWritesOnlyWhatDiffersFromItsDefaults)
{
  struct Case
  {
    double x, y, c;
    int32_t type;
    uint8_t flags;
    double smooth1, smooth2;
    int32_t smoothingType;
    const char* stored;
  };
  const Case cases[] = {
    {0, 0, 0, 1, 0x0C, 0, 0, 0, "Flags=12"},
    {0, 0, 0.5, 2, 0x0C, 0, 0, 0, "c=0.5 Flags=12"},
    {0, 0, 0.5, 1, 0x0C, 0, 0, 0, "c=0.5 Flags=12 Type=Mode 2"},
    {0.25, -1, 0, 7, 0x41, 0.5, 0.75, 1, "Flags=65 SmoothingType=Mode 2 SmoothX1=0.5 SmoothX2=0.75 Type=Stairs x=0.25 y=-1"},
    // Lock sides: the right fraction is neither written nor kept.
    {0, 0, 0, 1, 0x04, 0.5, 0.75, 0, "Flags=4 SmoothX1=0.5"},
  };
  for (const Case& c : cases)
  {
    REnvelopePoint p(c.x, c.y, c.c);
    p.type = c.type;
    p.flags = c.flags;
    p.SmoothX1 = c.smooth1;
    p.SmoothX2 = c.smooth2;
    p.smoothingType = c.smoothingType;
    RXmlItem item;
    p.Exchange(RStoreContext{true, &item});
    EXPECT_EQ(Attributes(item), c.stored);
    REnvelopePoint back;
    back.Exchange(RStoreContext{false, &item});
    EXPECT_EQ(back.type, c.type) << c.stored;
    EXPECT_EQ(back.flags, c.flags) << c.stored;
    EXPECT_DOUBLE_EQ(back.SmoothX2, (c.flags & 0x04) ? c.smooth1 : c.smooth2) << c.stored;
  }
}

TEST(REnvelopePointStorage, HostilePointsAreLeftOutOrMadeHarmless)
{
  RXmlItem item;
  AddPoint(item, {{"x", "0.2"}, {"y", "0.5"}});
  AddPoint(item, {{"x", "nan"}, {"y", "0.5"}});
  AddPoint(item, {{"x", "0.3"}, {"y", "1e999"}});
  AddPoint(item, {{"x", "-inf"}, {"y", "0"}});
  AddPoint(item, {{"x", "0.9"}, {"y", "0.1"}, {"c", "nan"}, {"cx", "inf"}, {"SmoothX1", "7"}, {"Flags", "0"},
                  {"SmoothX2", "-nan"}});
  AddPoint(item, {{"x", "0.1"}, {"y", "9"}, {"Type", "No such type"}, {"SmoothingType", "??"}});
  AddPoint(item, {{"x", "1e308"}, {"y", "-1e308"}});
  REnvelope e;
  e.AddEndPoints(0.0, 1.0);
  e.Exchange(RStoreContext{false, &item});
  ASSERT_EQ(e.GetPointCount(), 4);
  double last = -1.0;
  for (const REnvelopePoint* p : e.points)
  {
    EXPECT_GE(p->x, last);
    last = p->x;
    EXPECT_TRUE(p->x >= 0.0 && p->x <= 1.0 && p->y >= 0.0 && p->y <= 1.0) << p->x << " " << p->y;
    EXPECT_TRUE(std::isfinite(p->c) && std::isfinite(p->cx));
    EXPECT_TRUE(p->SmoothX1 >= 0.0 && p->SmoothX1 <= 1.0 && p->SmoothX2 >= 0.0 && p->SmoothX2 <= 1.0);
  }
  // Unordered positions are sorted, not squeezed together.
  EXPECT_DOUBLE_EQ(e.GetPoint(0).x, 0.1);
  EXPECT_DOUBLE_EQ(e.GetPoint(1).x, 0.2);
  EXPECT_DOUBLE_EQ(e.GetPoint(2).x, 0.9);
  EXPECT_DOUBLE_EQ(e.GetPoint(3).x, 1.0);
  EXPECT_EQ(e.GetPoint(0).type, 0);
  const REnvelopePoint& odd = e.GetPoint(2);
  EXPECT_EQ(odd.SmoothX1, 1.0);
  EXPECT_EQ(odd.SmoothX2, 0.0);
  EXPECT_EQ(odd.c, 0.0);
  EXPECT_EQ(odd.cx, 0.0);
  // A curvature that is not a number counts as none for the type default.
  EXPECT_EQ(odd.type, 1);
}

TEST(REnvelopePointStorage, StoredRangesThatAreNotFiniteAndIncreasingKeepTheCurrentOnes)
{
  struct Case
  {
    const char* minX;
    const char* maxX;
    double expectedMin, expectedMax;
  };
  const Case cases[] = {{"-2", "3", -2, 3}, {"3", "-2", 0, 1}, {"nan", "3", 0, 1}, {"0", "inf", 0, 1},
                        {"-1e308", "1e308", 0, 1}, {"1", "1", 0, 1}};
  for (const Case& c : cases)
  {
    RXmlItem item;
    item.SetAttribute(RString("MinX"), RString(c.minX));
    item.SetAttribute(RString("MaxX"), RString(c.maxX));
    AddPoint(item, {{"x", "0.5"}, {"y", "0.5"}});
    REnvelope e;
    e.rangesStored = true;
    e.Exchange(RStoreContext{false, &item});
    EXPECT_DOUBLE_EQ(e.MinX, c.expectedMin) << c.minX << " " << c.maxX;
    EXPECT_DOUBLE_EQ(e.MaxX, c.expectedMax) << c.minX << " " << c.maxX;
    ASSERT_EQ(e.GetPointCount(), 1);
  }
}

TEST(REnvelopePointStorage, LoadingStopsAtTheBoundAndSortsInReasonableTime)
{
  RXmlItem item;
  const int32_t stored = MaximumStoredEnvelopePoints + 500;
  // Descending positions: the worst order for sorting.
  for (int32_t i = 0; i < stored; ++i)
    AddPoint(item, {{"x", Utf8(RString::FromReal(1.0 - double(i) / stored, 9)).c_str()}, {"y", "0.5"}});
  REnvelope e;
  e.Exchange(RStoreContext{false, &item});
  ASSERT_LE(e.GetPointCount(), MaximumStoredEnvelopePoints);
  for (int32_t i = 1; i < e.GetPointCount(); ++i)
    ASSERT_GE(e.GetPoint(i).x, e.GetPoint(i - 1).x) << i;
}

TEST(REnvelopePointStorage, OlderItemsWithFixedBitsGetLockSidesAndProportional)
{
  RXmlItem item;
  AddPoint(item, {{"x", "0.5"}, {"fixed", "3"}});
  REnvelopePointList points;
  points.Add(new REnvelopePoint(0.1, 0.1));
  ExchangeEnvelopePoints(RStoreContext{false, &item}, points, true);
  ASSERT_EQ(points.GetCount(), 1);
  EXPECT_EQ(points[0]->flags, 0x0F);
  ExchangeEnvelopePoints(RStoreContext{false, &item}, points, false);
  EXPECT_EQ(points.GetCount(), 2);
}

}  // namespace
