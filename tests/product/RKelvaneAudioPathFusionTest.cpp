// The audio path against the plain operations one after the other (delay, inversion, the output
// copy as copy and add of the channels, and the frame fill as a window over it), over random
// blocks with signed zeros and NaNs: the same outputs, copies and frames, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "dsp/filters/RAudioFiltersDelay.h"
#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

// Channels, starting delay, in place, inverted at the start, bypassed, vector paths.
using Case = std::tuple<int32_t, int32_t, bool, bool, bool, bool>;

class AudioPathFusionTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(AudioPathFusionTest, MatchesThePlainPassesBitForBit)
{
  const auto [channels, delay, inPlace, invert, bypass, vector] = GetParam();
  DetectCpuFeatures();
  const RCpuFeatureFlags saved = CpuFeatures;
  CpuFeatures.hasSSE = vector ? saved.hasSSE : 0;
  constexpr int32_t kGroup = 7;
  Plugin plugin;
  plugin.parameters[Plugin::GroupParameter].data.enumeration.current = kGroup;
  plugin.PrepareProcessing(channels, 48000.0);
  Plugin::sGroupBypass[kGroup] = bypass;

  RAudioFilters::Delay<float> lines[Plugin::MaxChannels];
  std::vector<float> frame(Plugin::FrameSize, 0.0f);
  int32_t position = 0;
  std::vector<float> previous;
  const float* window = plugin.analysisWindow.GetValues();
  std::mt19937 random(uint32_t(31 + channels + delay));
  std::normal_distribution<float> gauss(0.0f, 0.4f);
  double time = 0.0;
  // Block lengths (under one frame in all), with the delay changing and the polarity flipping
  // between blocks.
  const int32_t counts[] = {512, 700, 100, 1000, 300, 513, 9};
  const int32_t delayChanges[] = {0, 0, 40, 40, -7, 0, 3};
  for (int32_t k = 0; k < 7; ++k)
  {
    const int32_t count = counts[k];
    const int32_t d = delay + delayChanges[k] > 0 ? delay + delayChanges[k] : 0;
    const bool inverted = invert != (k % 3 == 2);
    plugin.requestedDelay = d;
    plugin.invertPhase = inverted;
    std::vector<std::vector<float>> in(size_t(channels), std::vector<float>(size_t(count) + 1));
    std::vector<std::vector<float>> out(in.size(), std::vector<float>(size_t(count) + 1, 9.0f));
    std::vector<std::vector<float>> expected(in.size());
    float* inputs[Plugin::MaxChannels] = {};
    float* outputs[Plugin::MaxChannels] = {};
    for (int32_t c = 0; c < channels; ++c)
    {
      for (float& x : in[size_t(c)])
        x = gauss(random);
      // A signed zero, and a NaN of either sign in one channel at a time (which of two NaNs a sum
      // keeps is not defined), kept bit for bit by copies, inversion and sums.
      in[size_t(c)][size_t(count / 2)] = -0.0f;
      in[size_t(c)][size_t(c == 1 ? count / 3 : count - 1)] = c == 1 ? -std::nanf("") : std::nanf("");
      // Odd channels start one float in, so that the buffers differ in alignment.
      std::vector<float>& target = inPlace ? in[size_t(c)] : out[size_t(c)];
      inputs[c] = in[size_t(c)].data() + (c & 1);
      outputs[c] = target.data() + (c & 1);
      std::vector<float>& e = expected[size_t(c)];
      e.assign(inputs[c], inputs[c] + count);
      if (d > 0)
      {
        lines[c].SetDelay(d);
        if (bypass)
          for (int32_t done = 0; done < count; done += d)
            lines[c].Write(inputs[c] + done, count - done < d ? count - done : d);
        else
          lines[c].Process(inputs[c], e.data(), count);
      }
      if (inverted && !bypass)
        MultiplyByConstantInPlace(e.data(), count, -1.0f);
    }
    // The plain frame fill of the previous block: its channel sum windowed.
    if (!previous.empty())
    {
      const int32_t n = int32_t(previous.size());
      MultiplyElementwise(frame.data() + position, previous.data(), window + position, n);
      position += n;
    }
    RProcessingContext context{120.0, time, 0.0, 4, 4};
    plugin.Process(&context, inputs, outputs, count);
    time += 1.0;
    // The plain copy: channel 0, plus the further channels one by one.
    std::vector<float> sum(expected[0]);
    for (int32_t c = 1; c < channels; ++c)
      AddFloats(sum.data(), expected[size_t(c)].data(), count);
    for (int32_t c = 0; c < channels; ++c)
      ASSERT_EQ(0, std::memcmp(outputs[c], expected[size_t(c)].data(), size_t(count) * sizeof(float))) << c << " " << count;
    ASSERT_EQ(0, std::memcmp(plugin.outputCopy.GetData(), sum.data(), size_t(count) * sizeof(float))) << count;
    ASSERT_EQ(plugin.outputCopyLength, count);
    ASSERT_EQ(plugin.analysisFramePosition, position);
    ASSERT_EQ(0, std::memcmp(plugin.analysisFrame.GetData(), frame.data(), size_t(position) * sizeof(float))) << count;
    previous = sum;
  }
  Plugin::sGroupBypass[kGroup] = false;
  CpuFeatures = saved;
}

INSTANTIATE_TEST_SUITE_P(ChannelsDelaysAndPaths, AudioPathFusionTest,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(0, 10, 300, 5000), ::testing::Bool(),
                                            ::testing::Bool(), ::testing::Bool(), ::testing::Bool()));

} // namespace
