#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/RRandom.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"

namespace
{
const char* const kShapes[] = {"Sine", "Square", "Saw", "Noise"};

// A product whose output level is one of its parameters; it counts the framework's calls.
class GainProduct : public RAudioEffectMultiPlugin<GainProduct>
{
public:
  GainProduct()
  {
    descriptions[0].SetupFloat("Drive", "Drive", "", 0.0, 1.0, 0.5, "", nullptr);
    descriptions[1].SetupFloat("Output", "Output", "", -24.0, 24.0, 0.0, "", nullptr);
    descriptions[1].flags2 |= RParameterDescription::OutputGain;
    descriptions[2].SetupInteger("Trim", "Trim", "", -12, 12, 0, "", nullptr);
    descriptions[3].kind = RParameterDescription::Enumeration;
    descriptions[3].name = "Shape";
    descriptions[3].identifier = "Shape";
    descriptions[3].data.enumeration = {kShapes, 4, 0, 0, 0, 0};
    state.descriptions = descriptions;
    state.descriptionCount = 4;
  }
  int32_t PrepareProcessing(int32_t channels, double rate) override
  {
    ++prepared;
    return RAudioEffectMultiPlugin<GainProduct>::PrepareProcessing(channels, rate);
  }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  void RandomizePresets() override { ++presetRandomisations; }
  void RandomizeAllPresets() override { ++allPresetRandomisations; }

  RParameterDescription descriptions[4];
  int32_t prepared = 0;
  int32_t presetRandomisations = 0;
  int32_t allPresetRandomisations = 0;
};

class RandomSettings : public ::testing::Test
{
protected:
  void SetUp() override
  {
    adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
    adapter->Initialize("Gain Test", "Ostrevo", &GainProduct::Entry, 400, 0);
    ASSERT_NE(adapter->product, nullptr);
    product().prepared = 0;
  }
  void TearDown() override { RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset = nullptr; }
  GainProduct& product() { return *static_cast<GainProduct*>(adapter->product); }
  RParameterDescription& output() { return product().descriptions[1]; }

  std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> adapter;
};

TEST_F(RandomSettings, OutputGainTakesTheCorrectionInDecibelsWithinItsRange)
{
  const struct
  {
    double start;
    double gain;
    double expected;
  } cases[] = {
      {0.0, 2.0, 20.0 * std::log10(2.0)},  // about +6.02 dB
      {0.0, 1000.0, 24.0},                 // stops at the maximum
      {-20.0, 0.01, -24.0},                // and at the minimum
      {3.0, 1.0, 3.0},
  };
  for (const auto& c : cases)
  {
    output().data.real.current = c.start;
    double gain = c.gain;
    EXPECT_TRUE(adapter->AdjustOutputGain(&gain));
    EXPECT_NEAR(output().data.real.current, c.expected, 1e-12) << c.gain;
  }
  EXPECT_NEAR(20.0 * std::log10(2.0), 6.0206, 1e-4);
}

TEST_F(RandomSettings, IntegerAndListOutputGainsAreClampedToTheirRanges)
{
  output().flags2 &= uint8_t(~RParameterDescription::OutputGain);
  RParameterDescription& trim = product().descriptions[2];
  trim.flags2 |= RParameterDescription::OutputGain;
  double gain = 1000.0;  // +60 dB
  EXPECT_TRUE(adapter->AdjustOutputGain(&gain));
  EXPECT_EQ(trim.data.integer.current, 12);
  gain = 2.0;
  trim.data.integer.current = 0;
  EXPECT_TRUE(adapter->AdjustOutputGain(&gain));
  EXPECT_EQ(trim.data.integer.current, 6);

  trim.flags2 &= uint8_t(~RParameterDescription::OutputGain);
  RParameterDescription& shape = product().descriptions[3];
  shape.flags2 |= RParameterDescription::OutputGain;
  gain = 1000.0;
  EXPECT_TRUE(adapter->AdjustOutputGain(&gain));
  EXPECT_EQ(shape.data.enumeration.current, 3);
}

TEST_F(RandomSettings, WithoutAnOutputGainNothingChanges)
{
  output().flags2 &= uint8_t(~RParameterDescription::OutputGain);
  output().data.real.current = 1.5;
  double gain = 4.0;
  EXPECT_FALSE(adapter->AdjustOutputGain(&gain));
  EXPECT_DOUBLE_EQ(output().data.real.current, 1.5);
  for (double bad : {0.0, -1.0, std::nan("")})
  {
    output().flags2 |= RParameterDescription::OutputGain;
    gain = bad;
    EXPECT_FALSE(adapter->AdjustOutputGain(&gain));
    EXPECT_DOUBLE_EQ(output().data.real.current, 1.5);
  }
}

TEST_F(RandomSettings, RandomSettingsChangeTheParametersAndReinitialise)
{
  RRandom::SetState(1234);
  adapter->interpolationRestart = false;
  const double before[2] = {product().descriptions[0].data.real.current, output().data.real.current};
  adapter->GenerateRandomSettings(1.0);
  EXPECT_NE(product().descriptions[0].data.real.current, before[0]);
  EXPECT_NE(output().data.real.current, before[1]);
  EXPECT_EQ(product().prepared, 1);
  EXPECT_TRUE(adapter->interpolationRestart);
  for (int32_t i = 0; i < 2; ++i)
  {
    const auto& real = product().descriptions[i].data.real;
    EXPECT_GE(real.current, real.minimum);
    EXPECT_LE(real.current, real.maximum);
  }
}

TEST_F(RandomSettings, EachDescriptionIsRandomisedByItsOwnRules)
{
  RParameterDescription& drive = product().descriptions[0];
  drive.SetupFloat("Drive", "Drive", "", 0.0, 100.0, 50.0, "", nullptr);
  drive.flags1 |= 0x40;  // whole numbers
  output().flags0 &= uint8_t(~RParameterDescription::Randomisable);
  output().data.real.current = 1.25;
  for (uint32_t seed : {5u, 600u, 70000u})
  {
    RRandom::SetState(seed);
    adapter->GenerateRandomSettings(1.0);
    EXPECT_DOUBLE_EQ(drive.data.real.current, std::round(drive.data.real.current)) << seed;
    EXPECT_DOUBLE_EQ(output().data.real.current, 1.25);  // not randomisable
  }
}

TEST_F(RandomSettings, ASmallAmountMovesTheValuesOnlyALittle)
{
  RRandom::SetState(99);
  adapter->GenerateRandomSettings(0.01);
  // 1 % of the normalised travel of -24 ... +24 dB.
  EXPECT_LE(std::fabs(output().data.real.current), 0.48 + 1e-9);
  EXPECT_LE(std::fabs(product().descriptions[0].data.real.current - 0.5), 0.01 + 1e-9);
}

TEST_F(RandomSettings, SmartRandomSettingsReinitialiseOnlyWhenPresetsWereLoaded)
{
  static int32_t answer = 0;
  RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset = [](RAudioEffectPluginToAudioPluginAdapter&) {
    return answer;
  };
  adapter->interpolationRestart = false;
  answer = 0;
  EXPECT_EQ(adapter->GenerateRandomSettingsSmart(), 0);
  EXPECT_EQ(product().prepared, 0);
  EXPECT_EQ(product().presetRandomisations, 0);
  EXPECT_FALSE(adapter->interpolationRestart);

  answer = 2;
  EXPECT_EQ(adapter->GenerateRandomSettingsSmart(), 2);
  EXPECT_EQ(product().prepared, 1);
  EXPECT_EQ(product().presetRandomisations, 1);
  EXPECT_EQ(product().allPresetRandomisations, 1);
  EXPECT_TRUE(adapter->interpolationRestart);

  RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset = nullptr;
  EXPECT_EQ(adapter->GenerateRandomSettingsSmart(), 0);
}

TEST_F(RandomSettings, TheAGCSwitchReachesTheProcessingSetUp)
{
  adapter->agcRequested = true;
  adapter->OnAGCChange(nullptr);
  EXPECT_TRUE(adapter->agcActive);
  EXPECT_EQ(product().prepared, 1);
  adapter->SetAGCGain(3.0);
  EXPECT_DOUBLE_EQ(adapter->GetAGCGain(), 3.0);
  adapter->agcRequested = false;
  adapter->OnAGCChange(nullptr);
  EXPECT_FALSE(adapter->agcActive);
}
}  // namespace
