#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"

namespace {

struct PcmCase
{
  const char* label;
  std::vector<uint8_t> bytes;
  int32_t bits;
  int32_t channels;
  bool isFloat;
  std::vector<std::vector<float>> expected;  // per channel
};

float AsFloat(uint32_t bits)
{
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

} // namespace

TEST(RAudioSampleTest, ConstructionDefaults)
{
  RAudioSample sample;
  EXPECT_EQ(sample.channels, 1);
  EXPECT_EQ(sample.sampleRate, 44100.0);
  EXPECT_EQ(sample.bitsPerSample, 16);
  EXPECT_TRUE(sample.floatData);
  EXPECT_EQ(sample.frames, 0);
  EXPECT_EQ(sample.allocatedFrames, 0);
  EXPECT_EQ(sample.sourceScale, 0.0f);
  EXPECT_FALSE(sample.reallocate);
  EXPECT_FALSE(sample.externalData);
  EXPECT_TRUE(sample.name.IsEmpty());
  for (int32_t c = 0; c < RAudioSample::MaxChannels; ++c)
  {
    EXPECT_EQ(sample.data[c], nullptr);
    EXPECT_EQ(sample.blocks[c], nullptr);
  }
}

TEST(RAudioSampleTest, LoadPCMConvertsEveryWidth)
{
  const uint32_t one = 0x3F800000u, minusHalf = 0xBF000000u;
  const PcmCase cases[] = {
      {"8-bit mono, zero point 127", {0, 127, 255}, 8, 1, false, {{-1.0f, 0.0f, float(128 / 127.0)}}},
      {"16-bit mono extremes", {0x00, 0x80, 0xFF, 0x7F}, 16, 1, false,
       {{float(-32768 * 3.0518509447574615e-05), 1.0f}}},
      {"16-bit stereo, odd tail ignored", {0x00, 0x80, 0xFF, 0x7F, 1, 2, 3}, 16, 2, false,
       {{float(-32768 * 3.0518509447574615e-05)}, {1.0f}}},
      {"16-bit three channels", {1, 0, 2, 0, 0xFF, 0xFF}, 16, 3, false,
       {{float(1 * 3.0518509447574615e-05)}, {float(2 * 3.0518509447574615e-05)},
        {float(-1 * 3.0518509447574615e-05)}}},
      {"24-bit sign from the top bit", {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F}, 24, 1, false,
       {{float(-8388608 * 1.1920930376163597e-07), float(8388607 * 1.1920930376163597e-07)}}},
      {"32-bit float stereo copied", {0, 0, 0x80, 0x3F, 0, 0, 0, 0xBF}, 32, 2, true,
       {{AsFloat(one)}, {AsFloat(minusHalf)}}},
      {"32-bit float mono copied", {0, 0, 0, 0xBF}, 32, 1, true, {{AsFloat(minusHalf)}}},
      {"32-bit integer mono, single factor", {0, 0, 0, 0x80}, 32, 1, false,
       {{float(-2147483648.0f) * 4.6566134e-10f}}},
      {"32-bit integer stereo, double factor", {0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}, 32, 2, false,
       {{float(-2147483648.0 * 4.656613150633165e-10)}, {float(2147483647.0 * 4.656613150633165e-10)}}},
  };
  for (const PcmCase& test : cases)
  {
    SCOPED_TRACE(test.label);
    RAudioSample sample;
    sample.LoadPCM(test.bytes.data(), int32_t(test.bytes.size()), test.bits, test.channels, test.isFloat);
    ASSERT_EQ(sample.channels, test.channels);
    ASSERT_EQ(sample.frames, int32_t(test.expected[0].size()));
    for (int32_t c = 0; c < test.channels; ++c)
      for (int32_t f = 0; f < sample.frames; ++f)
        EXPECT_EQ(sample.data[c][f], test.expected[c][f]) << "channel " << c << " frame " << f;
  }
}

TEST(RAudioSampleTest, LoadPCMEdgeValues)
{
  RAudioSample sample;
  const uint8_t bytes16[] = {0x00, 0x80, 0xFF, 0x7F};
  sample.LoadPCM(bytes16, 4, 16, 1, false);
  EXPECT_NEAR(sample.data[0][0], -1.0000305, 1e-7);
  EXPECT_EQ(sample.data[0][1], 1.0f);
  const uint8_t bytes24[] = {0x00, 0x00, 0x80};
  sample.LoadPCM(bytes24, 3, 24, 1, false);
  EXPECT_NEAR(sample.data[0][0], -1.0000001, 1e-7);
}

TEST(RAudioSampleTest, LoadPCMRefusesOtherWidthsWithoutChanging)
{
  RAudioSample sample;
  sample.Allocate(2, 4);
  float* kept = sample.data[0];
  const uint8_t bytes[8] = {};
  for (int32_t bits : {0, 4, 12, 20, 64})
  {
    try
    {
      sample.LoadPCM(bytes, 8, bits, 1, false);
      FAIL() << bits << " bits loaded";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Invalid source bitrate.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  EXPECT_EQ(sample.channels, 2);
  EXPECT_EQ(sample.frames, 4);
  EXPECT_EQ(sample.data[0], kept);
}

TEST(RAudioSampleTest, ChannelsHaveZeroGuards)
{
  RAudioSample sample;
  sample.Allocate(2, 10);
  for (int32_t c = 0; c < 2; ++c)
  {
    EXPECT_EQ(sample.data[c], sample.blocks[c] + 1);
    EXPECT_EQ(sample.data[c][-1], 0.0f);
    EXPECT_EQ(sample.data[c][10], 0.0f);
  }
  EXPECT_EQ(sample.allocatedFrames, 10);
  EXPECT_EQ(sample.data[2], nullptr);
}

TEST(RAudioSampleTest, AllocateAndSetFormatKeepSamplesOnlyWhenUnchanged)
{
  RAudioSample sample;
  sample.SetFormat(2, 48000.0, 8, true);
  EXPECT_EQ(sample.sampleRate, 48000.0);
  EXPECT_EQ(sample.data[1][7], 0.0f);
  sample.data[1][3] = 0.5f;
  float* block = sample.blocks[1];

  sample.SetFormat(2, 48000.0, 8, false);
  EXPECT_EQ(sample.blocks[1], block);
  EXPECT_EQ(sample.data[1][3], 0.5f);
  sample.Allocate(2, 8);
  EXPECT_EQ(sample.data[1][3], 0.5f);

  sample.SetFormat(2, 48000.0, 8, true);
  EXPECT_EQ(sample.data[1][3], 0.0f);

  sample.SetFormat(2, 44100.0, 8, false);
  EXPECT_EQ(sample.sampleRate, 44100.0);
  EXPECT_EQ(sample.frames, 8);

  sample.SetFormat(3, 44100.0, 5, false);
  EXPECT_EQ(sample.channels, 3);
  EXPECT_EQ(sample.frames, 5);
  EXPECT_NE(sample.data[2], nullptr);
  EXPECT_EQ(sample.data[2][5], 0.0f);
}

TEST(RAudioSampleTest, ClearKeepsRateAndChannelsAndSparesExternalData)
{
  RAudioSample sample;
  sample.SetFormat(2, 96000.0, 4, true);
  sample.Clear();
  EXPECT_EQ(sample.frames, 0);
  EXPECT_EQ(sample.data[0], nullptr);
  EXPECT_EQ(sample.channels, 2);
  EXPECT_EQ(sample.sampleRate, 96000.0);

  std::vector<float> outside(6, 0.25f);
  sample.data[0] = outside.data() + 1;
  sample.blocks[0] = outside.data();
  sample.frames = 4;
  sample.externalData = true;
  sample.Clear();  // must not free the vector's memory
  EXPECT_FALSE(sample.externalData);
  EXPECT_EQ(sample.blocks[0], nullptr);
  EXPECT_EQ(outside[2], 0.25f);
}

TEST(RAudioSampleTest, CopyFromCopiesFormatAndSamples)
{
  RAudioSample source;
  const uint8_t bytes[] = {1, 0, 2, 0, 3, 0, 4, 0};
  source.LoadPCM(bytes, 8, 16, 2, false);
  source.sampleRate = 22050.0;
  source.sourceScale = 0.75f;
  source.bitsPerSample = 24;
  source.floatData = false;

  RAudioSample copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.channels, 2);
  EXPECT_EQ(copy.frames, 2);
  EXPECT_EQ(copy.sampleRate, 22050.0);
  EXPECT_EQ(copy.sourceScale, 0.75f);
  EXPECT_EQ(copy.bitsPerSample, 24);
  EXPECT_FALSE(copy.floatData);
  for (int32_t c = 0; c < 2; ++c)
  {
    EXPECT_NE(copy.data[c], source.data[c]);
    for (int32_t f = 0; f < 2; ++f)
      EXPECT_EQ(copy.data[c][f], source.data[c][f]);
    EXPECT_EQ(copy.data[c][2], 0.0f);
  }
}

TEST(RAudioSampleTest, SwapBytesBySampleWidth)
{
  struct Case
  {
    int32_t width;
    std::vector<uint8_t> before, after;
  };
  const Case cases[] = {
      {2, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}},
      {3, {1, 2, 3, 4, 5, 6, 7}, {3, 2, 1, 6, 5, 4, 7}},
      {4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {4, 3, 2, 1, 8, 7, 6, 5, 9}},
      {1, {1, 2, 3}, {1, 2, 3}},
      {5, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
  };
  for (const Case& test : cases)
  {
    std::vector<uint8_t> bytes = test.before;
    SwapBytesBySampleWidth(bytes.data(), int32_t(bytes.size()), test.width);
    EXPECT_EQ(bytes, test.after) << "width " << test.width;
  }
}

TEST(RAudioSampleTest, ExtendedToDouble)
{
  struct Case
  {
    uint8_t bytes[10];
    double expected;
  };
  const Case cases[] = {
      {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
      {{0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 48000.0},
      {{0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, -44100.0},
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0x80, 0, 0, 0}, 1.0 + std::ldexp(1.0, -32)},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, HUGE_VAL},
      {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, -HUGE_VAL},
  };
  for (const Case& test : cases)
    EXPECT_EQ(ExtendedToDouble(test.bytes), test.expected);
  const uint8_t negativeZero[10] = {0x80};
  EXPECT_TRUE(std::signbit(ExtendedToDouble(negativeZero)));
}
