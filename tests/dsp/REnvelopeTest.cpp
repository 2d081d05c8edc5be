#include <gtest/gtest.h>

#include <cmath>

#include "dsp/envelope/RADSR.h"
#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "values/RStoreContext.h"
#include "io/RXmlItem.h"

namespace {

REnvelopePoint Free(double x, double y)
{
  REnvelopePoint p(x, y);
  return p;
}

TEST(REnvelope, NormalizePullsFreePointsApartAndSortsFixedOnes)
{
  REnvelope e;
  for (double x : {0.5, 0.2, 0.8})
    e.AddPoint(Free(x, 0.5));
  e.Normalize();
  ASSERT_EQ(e.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(e.GetPoint(0).x, 0.2 - 1e-10);
  EXPECT_DOUBLE_EQ(e.GetPoint(1).x, 0.2);
  EXPECT_DOUBLE_EQ(e.GetPoint(2).x, 0.8);

  // Same x: the second is nudged; one nudged past MaxX is deleted.
  REnvelope same;
  same.AddPoint(Free(0.3, 2.0));
  same.AddPoint(Free(0.3, 0.1));
  REnvelopePoint end = Free(1.0, 0.1);
  end.flags |= REnvelopePoint::FlagFixedX;
  same.AddPoint(end);
  same.AddPoint(Free(1.0, 0.1));
  same.Normalize();
  ASSERT_EQ(same.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(same.GetPoint(0).y, 1.0);
  EXPECT_DOUBLE_EQ(same.GetPoint(0).x, 0.3 - 1e-10);
  EXPECT_DOUBLE_EQ(same.GetPoint(1).x, 0.3);
  EXPECT_DOUBLE_EQ(same.GetPoint(2).x, 1.0);

  // A fully fixed point sorts before a free one at the same x.
  REnvelope fixed;
  REnvelopePoint f = Free(0.9, 0.0);
  f.flags |= REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY;
  REnvelopePoint g = Free(0.4, 0.0);
  g.flags |= REnvelopePoint::FlagFixedX;
  fixed.AddPoint(Free(0.4, 1.0));
  fixed.AddPoint(f);
  fixed.AddPoint(g);
  fixed.GetPoint(2).flags |= REnvelopePoint::FlagFixedY;
  fixed.Sort();
  EXPECT_DOUBLE_EQ(fixed.GetPoint(0).x, 0.4);
  EXPECT_EQ(fixed.GetPoint(0).flags & 3, 3);
  EXPECT_DOUBLE_EQ(fixed.GetPoint(2).x, 0.9);
}

TEST(REnvelope, PointRangesAndSegments)
{
  REnvelope e;
  e.AddPoint(Free(0.0, 0.0));
  e.AddPoint(Free(0.2, 0.0));
  e.AddPoint(Free(0.8, 0.0));
  for (REnvelopePoint* p : e.points)
    p->flags = 0;
  const struct
  {
    int32_t index;
    uint8_t flags;
    double lo, hi;
  } cases[] = {{0, 0, -0.1, 0.1}, {1, 0, 0.1, 0.5}, {2, 0, 0.5, 1.1}, {1, 0x08, 0.1, 0.3}, {2, 0x08, 0.5, 1.1}};
  for (const auto& k : cases)
  {
    e.GetPoint(k.index).flags = k.flags;
    double lo = 0, hi = 0;
    e.GetPointRange(k.index, lo, hi);
    EXPECT_NEAR(lo, k.lo, 1e-12) << k.index << " " << int(k.flags);
    EXPECT_NEAR(hi, k.hi, 1e-12) << k.index << " " << int(k.flags);
    e.GetPoint(k.index).flags = 0;
  }
  EXPECT_EQ(e.FindSegment(-1.0), -1);
  EXPECT_EQ(e.FindSegment(0.5), 1);
  EXPECT_EQ(e.FindSegment(0.9), 3);
  EXPECT_EQ(REnvelope().FindSegment(0.5), 0);
}

TEST(REnvelope, SelectionAndDeletionKeepFixedPoints)
{
  REnvelope e;
  e.AddEndPoints(0.0, 1.0);
  e.AddPoint(Free(0.5, 0.5));
  e.Sort();
  e.SelectAll();
  EXPECT_EQ(e.CountSelected(), 3);
  e.DeleteSelected();
  ASSERT_EQ(e.GetPointCount(), 2);
  EXPECT_EQ(e.GetPoint(0).flags & REnvelopePoint::FlagFixedX, REnvelopePoint::FlagFixedX);
  e.DeselectAll();
  EXPECT_EQ(e.CountSelected(), 0);
}

TEST(REnvelope, StoreAndLoadRoundTrip)
{
  REnvelope e;
  e.rangesStored = true;
  e.MinY = -1.0;
  e.MaxX = 2.0;
  e.SnapToGridX = 3;
  e.AddEndPoints(0.25, -0.5);
  REnvelopePoint p(0.7, 0.3, -0.4);
  p.type = 3;
  p.cx = 0.6;
  p.flags = 0;
  p.SmoothX1 = 0.2;
  p.SmoothX2 = 0.9;
  p.smoothingType = 1;
  e.points.Insert(1, new REnvelopePoint(p));

  RXmlItem item;
  e.Exchange(RStoreContext{true, &item});
  REnvelope loaded;
  loaded.rangesStored = true;
  loaded.Exchange(RStoreContext{false, &item});
  ASSERT_EQ(loaded.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(loaded.MinY, -1.0);
  EXPECT_DOUBLE_EQ(loaded.MaxX, 2.0);
  EXPECT_EQ(loaded.SnapToGridX, 3);
  for (int32_t i = 0; i < 3; ++i)
  {
    const REnvelopePoint& a = e.GetPoint(i);
    const REnvelopePoint& b = loaded.GetPoint(i);
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    EXPECT_DOUBLE_EQ(a.c, b.c);
    EXPECT_DOUBLE_EQ(a.cx, b.cx);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.smoothingType, b.smoothingType);
    EXPECT_DOUBLE_EQ(a.SmoothX1, b.SmoothX1);
    EXPECT_DOUBLE_EQ(a.SmoothX2, b.SmoothX2);
  }
  EXPECT_TRUE(item.FindSubItem(RString("Point"))->HasAttribute(RString("Flags")));

  // Defaults write only the points.
  REnvelope plain;
  plain.rangesStored = true;
  RXmlItem plainItem;
  plain.Exchange(RStoreContext{true, &plainItem});
  EXPECT_EQ(plainItem.GetAttributeCount(), 0);
}

TEST(REnvelope, StoredRangesThatCannotHoldPointsAreRefusedAndALoadedEnvelopeRoundTrips)
{
  struct Case
  {
    const char* key;
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {"MinY", "-1e308", false}, {"MaxY", "1e300", false}, {"MaxX", "4e-320", false}, {"MinX", "0.9999999999", false},
      {"MinY", "-1000", true},   {"MaxX", "20000", true},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    item.SetAttribute(RString(c.key), RString(c.value));
    for (const char* x : {"0", "2e-320", "4e-320", "0.5"})
    {
      auto* point = new RXmlItem;
      point->name = RString("Point");
      point->SetAttribute(RString("x"), RString(x));
      point->SetAttribute(RString("y"), RString("0.5"));
      item.AppendChild(point);
    }
    REnvelope loaded;
    loaded.rangesStored = true;
    loaded.Exchange(RStoreContext{false, &item});
    const bool changed = loaded.MinX != 0.0 || loaded.MaxX != 1.0 || loaded.MinY != 0.0 || loaded.MaxY != 1.0;
    EXPECT_EQ(changed, c.taken) << c.key << " " << c.value;
    REnvelopeComputer computer;
    computer.EnvelopeBuildItems(loaded);
    double values[64];
    computer.Render(values, loaded.MinX, (loaded.MaxX - loaded.MinX) / 64, 64);
    for (double v : values)
      ASSERT_TRUE(std::isfinite(v)) << c.key << " " << c.value;
    // Storing and loading again gives the same points.
    RXmlItem again;
    loaded.Exchange(RStoreContext{true, &again});
    REnvelope reloaded;
    reloaded.rangesStored = true;
    reloaded.Exchange(RStoreContext{false, &again});
    ASSERT_EQ(reloaded.GetPointCount(), loaded.GetPointCount()) << c.key << " " << c.value;
    for (int32_t i = 0; i < loaded.GetPointCount(); ++i)
      EXPECT_EQ(reloaded.GetPoint(i).x, loaded.GetPoint(i).x) << c.key << " " << c.value << " " << i;
  }
}

TEST(REnvelope, LoadsDefaultsOlderFlagsAndClamps)
{
  const struct
  {
    const char* c;
    const char* fixed;
    const char* flags;
    int32_t type;
    uint8_t expectedFlags;
    double expectedC;
  } cases[] = {
    {nullptr, nullptr, nullptr, 1, 0x0C, 0.0},
    {"0.5", "1", nullptr, 2, 0x0D, 0.5},
    {"3", nullptr, "0", 2, 0x00, 1.0},
    {"-7", nullptr, "4", 2, 0x04, -1.0},
  };
  for (const auto& k : cases)
  {
    RXmlItem item;
    RXmlItem* point = new RXmlItem();
    point->name = RString("Point");
    item.AppendChild(point);
    point->SetAttribute(RString("x"), RString("0.5"));
    point->SetAttribute(RString("SmoothX1"), RString("0.3"));
    point->SetAttribute(RString("SmoothX2"), RString("0.8"));
    if (k.c)
      point->SetAttribute(RString("c"), RString(k.c));
    if (k.fixed)
      point->SetAttribute(RString("fixed"), RString(k.fixed));
    if (k.flags)
      point->SetAttribute(RString("Flags"), RString(k.flags));
    REnvelope e;
    e.Exchange(RStoreContext{false, &item});
    ASSERT_EQ(e.GetPointCount(), 1);
    EXPECT_EQ(e.GetPoint(0).type, k.type);
    EXPECT_EQ(e.GetPoint(0).flags, k.expectedFlags);
    EXPECT_DOUBLE_EQ(e.GetPoint(0).c, k.expectedC);
    // With symmetric smoothing the right width follows the left one.
    EXPECT_DOUBLE_EQ(e.GetPoint(0).SmoothX2, (k.expectedFlags & 0x04) ? 0.3 : 0.8);
  }
}

TEST(REnvelope, NamesAndFitToRange)
{
  EXPECT_EQ(EnvelopePointTypeName(7), RString("Stairs"));
  EXPECT_EQ(EnvelopePointTypeName(12), RString());
  EXPECT_EQ(EnvelopeSmoothingTypeNameOf(1), RString("Mode 2"));
  EXPECT_EQ(EnvelopePointTypeFlags(3), 3);
  REnvelope e;
  e.AddPoint(Free(0.0, 0.5));
  e.AddPoint(Free(0.5, 0.25));
  e.AddPoint(Free(1.0, 0.75));
  e.FitPointsToRangeY();
  EXPECT_DOUBLE_EQ(e.GetPoint(0).y, 0.5);
  EXPECT_DOUBLE_EQ(e.GetPoint(1).y, 0.0);
  EXPECT_DOUBLE_EQ(e.GetPoint(2).y, 1.0);
}

struct AdsrCase
{
  double delay, attack, hold, decay, sustain, release;
  int32_t points;
};

TEST(RADSR, StagesHaveTheirTimingAndLevels)
{
  const AdsrCase cases[] = {
    {0.1, 0.2, 0.1, 0.3, 0.5, 0.4, 7},
    {0.0, 0.2, 0.1, 0.3, 0.5, 0.4, 6},
    {0.1, 0.2, 0.0, 0.3, 0.5, 0.4, 6},
    {0.1, 0.2, 0.1, 0.3, 1.0, 0.4, 6},
  };
  for (const AdsrCase& k : cases)
  {
    RADSR adsr;
    adsr.Delay = k.delay;
    adsr.Attack = k.attack;
    adsr.Hold = k.hold;
    adsr.Decay = k.decay;
    adsr.Sustain = k.sustain;
    adsr.Release = k.release;
    adsr.timeScale = 2.0;
    adsr.UpdateEnvelope();
    const double s = 2.0;
    EXPECT_DOUBLE_EQ(adsr.t0, s * k.delay);
    EXPECT_DOUBLE_EQ(adsr.t1, adsr.t0 + s * k.attack);
    EXPECT_DOUBLE_EQ(adsr.t2, adsr.t1 + s * k.hold);
    EXPECT_DOUBLE_EQ(adsr.t3, adsr.t2 + s * k.decay);
    EXPECT_DOUBLE_EQ(adsr.t4, adsr.t3 + s * 0.05);
    EXPECT_DOUBLE_EQ(adsr.t5, adsr.t4 + s * k.release);
    EXPECT_EQ(adsr.envelope.GetPointCount(), k.points);
    EXPECT_DOUBLE_EQ(adsr.envelope.MaxX, adsr.t5);
    REnvelopeComputer& c = adsr.computer;
    const double level = k.sustain;
    EXPECT_NEAR(c.GetValue(adsr.t0 * 0.5), 0.0, 1e-12);
    EXPECT_NEAR(c.GetValue((adsr.t0 + adsr.t1) / 2), 0.5, 1e-12);
    EXPECT_NEAR(c.GetValue(adsr.t1), 1.0, 1e-12);
    EXPECT_NEAR(c.GetValue(adsr.t3), level, 1e-12);
    EXPECT_NEAR(c.GetValue((adsr.t3 + adsr.t4) / 2), level, 1e-12);
    EXPECT_NEAR(c.GetValue((adsr.t4 + adsr.t5) / 2), level / 2, 1e-12);
    EXPECT_NEAR(c.GetValue(adsr.t5 + 1), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.GetSilenceStart(), adsr.t5);
  }
}

TEST(RADSR, ZeroAttackJumpsAndCustomModeScalesRelease)
{
  RADSR adsr;
  adsr.Attack = 0.0;
  adsr.Sustain = 0.5;
  adsr.Decay = 0.2;
  adsr.Release = 0.3;
  adsr.UpdateEnvelope();
  EXPECT_NEAR(adsr.computer.GetValue(1e-9), 1.0, 1e-6);

  adsr.customMode = 1;
  adsr.Attack = 0.5;
  adsr.attackEnvelope.GetPoint(1).y = 0.6;
  adsr.UpdateEnvelope();
  EXPECT_DOUBLE_EQ(adsr.t1, 0.5);
  EXPECT_DOUBLE_EQ(adsr.t4, 0.55);
  EXPECT_DOUBLE_EQ(adsr.t5, 0.85);
  REnvelopeComputer& c = adsr.computer;
  EXPECT_NEAR(c.GetValue(0.25), 0.3, 1e-9);
  // The release starts at the attack's last level and falls to 0.
  EXPECT_NEAR(c.GetValue(0.55), 0.6, 1e-9);
  EXPECT_NEAR(c.GetValue(0.70), 0.3, 1e-9);
  EXPECT_NEAR(c.GetValue(0.85), 0.0, 1e-9);
}

}  // namespace
