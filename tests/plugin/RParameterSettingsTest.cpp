#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/RRandom.h"
#include "io/RXmlItem.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "support/RStringPrint.h"

namespace
{
const char* const kItems[] = {"Low", "Mid", "High", "Air"};

void SetUpEnumeration(RParameterDescription& d, const char* id, int32_t count, int32_t defaultValue)
{
  d.kind = RParameterDescription::Enumeration;
  d.identifier = id;
  d.data.enumeration = {kItems, count, defaultValue, defaultValue, 0, 0};
}
}  // namespace

TEST(ParameterSettings, LoadClampsAndFallsBack)
{
  RParameterDescription real, integer, enumeration, older;
  real.SetupFloat("Level", "Level", "", 0.0, 1.0, 0.5, "", nullptr);
  integer.SetupInteger("Count", "Count", "", 1, 8, 3, "", nullptr);
  SetUpEnumeration(enumeration, "Band", 4, 1);
  SetUpEnumeration(older, "Old", 3, 0);
  struct Case
  {
    const char* key;
    const char* value;
  } cases[] = {{"parameterLevel", "1e9"}, {"parameterCount", "-4"}, {"parameterBandEnum", "hIGH"}, {"parameterOld", "7"}};
  RXmlItem item;
  for (const Case& c : cases)
    item.SetAttribute(c.key, c.value);
  LoadParameter(&item, real, false);
  LoadParameter(&item, integer, false);
  LoadParameter(&item, enumeration, false);
  LoadParameter(&item, older, false);
  EXPECT_EQ(real.data.real.current, 1.0);
  EXPECT_EQ(integer.data.integer.current, 1);
  EXPECT_EQ(enumeration.data.enumeration.current, 2);
  EXPECT_EQ(enumeration.data.enumeration.loadedByName, 1);
  EXPECT_EQ(older.data.enumeration.current, 2);

  RXmlItem empty;
  empty.SetAttribute("parameterBandEnum", "Nowhere");
  real.data.real.current = 0.9;
  LoadParameter(&empty, real, false);
  LoadParameter(&empty, enumeration, false);
  EXPECT_NEAR(real.data.real.current, 0.5, 1e-12);
  EXPECT_EQ(enumeration.data.enumeration.current, 1);
}

TEST(ParameterSettings, GroupModeNames)
{
  const std::pair<const char*, const char*> cases[] = {
      {"Gain 12", "parameterGain"}, {"Band 1 Gain", "parameterBand 1 Gain"}, {"MaxDelay", "parameterMaxDelay"}};
  for (const auto& c : cases)
  {
    RParameterDescription d;
    d.SetupInteger("x", c.first, "", 0, 100, 5, "", nullptr);
    RXmlItem item;
    StoreParameter(&item, d, true);
    EXPECT_EQ(Narrow(item.GetAttributeAt(0).name), c.second);
  }
}

TEST(ParameterSettings, Randomisation)
{
  // Amount 0 keeps values and still draws once per real, integer and enumeration.
  RParameterDescription real, integer, enumeration, onOff;
  real.SetupFloat("R", "R", "", 0.0, 10.0, 2.5, "", nullptr);
  integer.SetupInteger("I", "I", "", 0, 10, 4, "", nullptr);
  SetUpEnumeration(enumeration, "E", 4, 2);
  onOff.SetupBool("B", "B", "", true, false);
  RRandom::SetState(12345);
  for (RParameterDescription* d : {&real, &integer, &enumeration, &onOff})
    RandomizeParameter(*d, false, 0.0);
  EXPECT_NEAR(real.data.real.current, 2.5, 1e-12);
  EXPECT_EQ(integer.data.integer.current, 4);
  EXPECT_EQ(enumeration.data.enumeration.current, 2);
  EXPECT_EQ(onOff.data.onOff.current, 1);
  uint32_t expected = 12345;
  for (int32_t k = 0; k < 3; ++k)
    expected = expected * 214013u + 2531011u;
  EXPECT_EQ(RRandom::GetState(), expected);

  // Amount 1 gives every item of four for 8192 of the 32768 draws.
  int32_t hits[4] = {};
  for (uint32_t draw = 0; draw < 32768; ++draw)
  {
    // Choose the state whose next draw yields this value.
    const uint32_t target = (draw << 16) | 0x1234u;
    const uint32_t inverse = 0xb9b33155u;  // 214013 x inverse = 1 modulo 2^32
    RRandom::SetState((target - 2531011u) * inverse);
    RandomizeParameter(enumeration, false, 1.0);
    ++hits[enumeration.data.enumeration.current];
  }
  for (int32_t hit : hits)
    EXPECT_EQ(hit, 8192);

  const double before = real.data.real.current;
  real.flags0 &= uint8_t(~RParameterDescription::Randomisable);
  RandomizeParameter(real, false, 1.0);
  EXPECT_EQ(real.data.real.current, before);
  RandomizeParameter(real, true, 1.0);
  EXPECT_EQ(real.data.real.previous, real.data.real.current);
}
