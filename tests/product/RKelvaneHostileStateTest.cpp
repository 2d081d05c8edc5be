// Stored settings are outside data: every value a state carries is brought into its range when
// it is loaded, and the delay the audio path applies stays bounded whatever was loaded.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "io/RXmlItem.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "tests/support/RStringPrint.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

struct DelayCase
{
  const char* stored;
  double rate;       // 0: loaded before any set-up
  int32_t expected;  // requestedDelay after loading
};

// Twice the largest maximum delay (1 s) at the rate; at the highest rate before one is known.
const DelayCase kDelayCases[] = {
    {"300", 48000.0, 300},
    {"96000", 48000.0, 96000},
    {"96001", 48000.0, 96000},
    {"1073741825", 48000.0, 96000},          // 2^30 + 1
    {"100000000", 48000.0, 96000},
    {"2147483647", 48000.0, 96000},          // INT_MAX
    {"9223372036854775807", 48000.0, 96000},
    {"4294967596", 48000.0, 96000},          // wraps to 300 in 32 bits
    {"-1", 48000.0, 0},
    {"-2147483648", 48000.0, 0},
    {"100000000", 0.0, 1536000},
    {"nonsense", 48000.0, 0},
};

TEST(KelvaneHostileStateTest, RequestedDelayIsClampedToTheLargestAnalysableDelay)
{
  for (const DelayCase& c : kDelayCases)
  {
    Plugin p;
    if (c.rate > 0.0)
      p.PrepareProcessing(2, c.rate);
    RXmlItem item;
    item.SetAttribute("RequestedDelay", c.stored);
    p.Load(&item);
    EXPECT_EQ(p.requestedDelay.load(), c.expected) << c.stored << " at " << c.rate;
    EXPECT_GE(p.GetTail(), 0) << c.stored;
  }
}

// The sum of the stored delay and the Delay parameter in 64 bits, clamped to the bound.
TEST(KelvaneHostileStateTest, AppliedDelayAddsWithoutOverflow)
{
  Plugin p;
  p.PrepareProcessing(2, 48000.0);
  const int64_t rows[][3] = {{INT_MAX, 32, 96032}, {INT_MAX, -32, 96032}, {INT_MIN, -32, 0},
                             {96000, 32, 96032},   {96000, -32, 95968},  {10, -32, 0}};
  for (const auto& row : rows)
  {
    p.requestedDelay = int32_t(row[0]);
    p.parameters[Plugin::DelayParameter].data.integer.current = int32_t(row[1]);
    EXPECT_EQ(p.GetAppliedDelay(), row[2]) << row[0] << " + " << row[1];
    EXPECT_EQ(p.GetTail(), row[2]) << row[0] << " + " << row[1];
  }
}

// A delay that got past the load (or an analysis at another rate) still gives a bounded line.
TEST(KelvaneHostileStateTest, ProcessKeepsTheDelayLineBounded)
{
  Plugin p;
  p.PrepareProcessing(2, 48000.0);
  p.requestedDelay = INT_MAX;
  std::vector<float> left(64, 0.5f), right(64, 0.5f);
  float* channels[8] = {left.data(), right.data()};
  RProcessingContext context{120.0, 0.0, 0.0, 4, 4};
  p.Process(&context, channels, channels, 64);
  EXPECT_EQ(p.delayLines[0].GetLength(), 96032);
  EXPECT_LE(p.delayLines[0].GetBuffer().GetCapacity(), 131072);
  EXPECT_EQ(left[0], 0.0f);  // delayed: the line starts silent
}

struct ParameterCase
{
  const char* attribute;
  const char* stored;
  int32_t index;
  double expected;
};

const ParameterCase kParameterCases[] = {
    {"parameterGroup", "99", Plugin::GroupParameter, 25},
    {"parameterGroup", "-5", Plugin::GroupParameter, 0},
    {"parameterGroup", "2147483648", Plugin::GroupParameter, 0},  // wraps negative in 32 bits
    {"parameterGroupEnum", "no such group", Plugin::GroupParameter, 0},
    {"parameterAlgorithm", "7", Plugin::AlgorithmParameter, 1},
    {"parameterAlgorithm", "-1", Plugin::AlgorithmParameter, 0},
    {"parameterDelay", "2147483647", Plugin::DelayParameter, 32},
    {"parameterDelay", "-2147483648", Plugin::DelayParameter, -32},
    {"parameterMaxDelay", "nan", Plugin::MaxDelayParameter, 0.0001},
    {"parameterMaxDelay", "inf", Plugin::MaxDelayParameter, 1.0},
    {"parameterMaxDelay", "-inf", Plugin::MaxDelayParameter, 0.0001},
    {"parameterMaxDelay", "1e308", Plugin::MaxDelayParameter, 1.0},
    {"parameterNoiseFloor", "NaN", Plugin::NoiseFloorParameter, 0.0},
    {"parameterNoiseFloor", "-3", Plugin::NoiseFloorParameter, 0.0},
    {"parameterNoiseFloor", "12", Plugin::NoiseFloorParameter, 1.0},
};

double Value(const Plugin& p, int32_t index)
{
  const RParameterDescription& d = p.parameters[index];
  switch (d.kind)
  {
    case RParameterDescription::Real:
      return d.data.real.current;
    case RParameterDescription::Integer:
      return d.data.integer.current;
    default:
      return d.data.enumeration.current;
  }
}

TEST(KelvaneHostileStateTest, EveryParameterLoadsWithinItsRange)
{
  for (const ParameterCase& c : kParameterCases)
  {
    Plugin p;
    RXmlItem item;
    item.SetAttribute(c.attribute, c.stored);
    item.SetAttribute("GroupBypass", "1");
    p.Load(&item);
    const double value = Value(p, c.index);
    EXPECT_TRUE(std::isfinite(value)) << c.attribute << "=" << c.stored;
    EXPECT_EQ(value, c.expected) << c.attribute << "=" << c.stored;
    EXPECT_GE(p.GetGroup(), 0);
    EXPECT_LT(p.GetGroup(), Plugin::GroupCount);
    Plugin::sGroupBypass[p.GetGroup()] = false;
  }
}

// Flags take the low byte of their number, as stored states always had them.
TEST(KelvaneHostileStateTest, FlagsReadTheLowByte)
{
  const struct
  {
    const char* stored;
    bool expected;
  } rows[] = {{"1", true}, {"0", false}, {"256", false}, {"257", true}, {"-1", true}, {"99999999999999", true}};
  for (const auto& row : rows)
  {
    Plugin p;
    RXmlItem item;
    item.SetAttribute("MainTrack", row.stored);
    item.SetAttribute("InvertPhase", row.stored);
    p.Load(&item);
    EXPECT_EQ(p.mainTrack.load(), row.expected) << row.stored;
    EXPECT_EQ(p.invertPhase.load(), row.expected) << row.stored;
  }
}

// A group index outside the records never reaches them.
TEST(KelvaneHostileStateTest, GroupIndexOutsideTheRecordsIsHeldInside)
{
  Plugin p;
  p.parameters[Plugin::GroupParameter].data.enumeration.current = 1000;
  EXPECT_EQ(p.GetGroup(), Plugin::GroupCount - 1);
  p.parameters[Plugin::GroupParameter].data.enumeration.current = -3;
  EXPECT_EQ(p.GetGroup(), 0);
}

} // namespace
