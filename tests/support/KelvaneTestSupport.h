#pragma once

// Test material and a threaded host for groups of alignment instances.

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "product/RKelvaneAudioEffectPlugin.h"

// A broadband source: decaying noise bursts and decaying tones over a quiet noise bed.
inline std::vector<float> MakeSource(int32_t length, double rate, uint32_t seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<float> source(size_t(length), 0.0f);
  for (int32_t start = 0; start < length; start += int32_t(rate * (0.05 + 0.1 * unit(random))))
  {
    const bool tone = unit(random) < 0.4;
    const double frequency = 100.0 + 4000.0 * unit(random);
    const double decay = 1.0 / (rate * (0.01 + 0.04 * unit(random)));
    const float level = float(0.2 + 0.5 * unit(random));
    const int32_t end = std::min(length, start + int32_t(rate * 0.2));
    for (int32_t t = start; t < end; ++t)
    {
      const double envelope = std::exp(-(t - start) * decay);
      const double value = tone ? std::sin(2.0 * M_PI * frequency * (t - start) / rate) : gauss(random);
      source[size_t(t)] += float(level * envelope * value);
    }
  }
  return source;
}

// One member of a test group: its track is the source arriving offset samples late, scaled and
// perhaps negated, with independent noise 40 dB down; channel 1 carries half of channel 0.
struct RTestTrack
{
  int32_t offset = 0;
  float gain = 1.0f;
  bool negate = false;
  bool mainTrack = false;
  double rate = 48000.0;
  int32_t presetDelay = 0;
};

class RTestGroup
{
public:
  static constexpr int32_t BlockSize = 512;
  static constexpr int32_t Channels = 2;

  RTestGroup(const std::vector<RTestTrack>& trackList, int32_t group, int32_t blocks, uint32_t seed = 7)
      : tracks(trackList), blockCount(blocks)
  {
    const int32_t length = blocks * BlockSize;
    int32_t latest = 0;
    for (const RTestTrack& track : trackList)
      latest = std::max(latest, track.offset);
    const std::vector<float> source = MakeSource(length + latest, 48000.0, seed);
    std::mt19937 random(seed + 1);
    std::normal_distribution<float> gauss(0.0f, 0.01f * 0.3f);
    for (const RTestTrack& track : trackList)
    {
      auto plugin = std::make_unique<RKelvaneAudioEffectPlugin>();
      plugin->parameters[RKelvaneAudioEffectPlugin::GroupParameter].data.enumeration.current = group;
      plugin->mainTrack = track.mainTrack;
      plugin->requestedDelay = track.presetDelay;
      plugin->PrepareProcessing(Channels, track.rate);
      std::vector<float> input(static_cast<size_t>(length));
      const float sign = track.negate ? -1.0f : 1.0f;
      for (int32_t t = 0; t < length; ++t)
        input[size_t(t)] = sign * track.gain * source[size_t(t + latest - track.offset)] + gauss(random);
      inputs.push_back(std::move(input));
      outputs.emplace_back(size_t(length), 0.0f);
      members.push_back(std::move(plugin));
    }
  }

  // Runs every member on its own thread, one barrier per host block; the song position advances
  // by the block's length while playing and is -1 otherwise. With arm set, a further thread arms
  // an analysis through member 0 just before block armBlock and polls for it; the result is the
  // poll's. Between two host blocks the run waits for a detection handed over to the worker, as a host
  // playing in real time gives it a block's time: its results come in at the next block on any
  // machine.
  bool Run(bool playing, bool arm, int32_t armBlock = 4)
  {
    std::barrier sync(int32_t(members.size()), []() noexcept { RKelvaneAudioEffectPlugin::WaitForDetection(60000); });
    // At 120 beats a minute, in the first track's rate.
    const double quartersPerBlock = BlockSize * 2.0 / tracks[0].rate;
    std::vector<std::thread> threads;
    finished = false;
    armed = false;
    blocksDone = 0;
    othersDone = 0;
    for (size_t m = 0; m < members.size(); ++m)
      threads.emplace_back([this, m, playing, arm, armBlock, quartersPerBlock, &sync] {
        float left[BlockSize], right[BlockSize];
        for (int32_t b = 0; b < blockCount; ++b)
        {
          if (m == 0 && arm && b == armBlock)
            while (!armed.load(std::memory_order_acquire))
              std::this_thread::yield();
          sync.arrive_and_wait();
          if (m == 0)
            blocksDone.store(b, std::memory_order_release);
          if (int32_t(m) == laggard)
            while (othersDone.load(std::memory_order_acquire) < int64_t(b + 1) * int64_t(members.size() - 1))
              std::this_thread::yield();
          RProcessingContext context{120.0, playing ? b * quartersPerBlock : -1.0, 0.0, 4, 4};
          const float* in = inputs[m].data() + size_t(b) * BlockSize;
          for (int32_t i = 0; i < BlockSize; ++i)
          {
            left[i] = in[i];
            right[i] = 0.5f * in[i];
          }
          float* channels[8] = {left, right};
          members[m]->Process(&context, channels, channels, BlockSize);
          std::copy(left, left + BlockSize, outputs[m].data() + size_t(b) * BlockSize);
          if (int32_t(m) != laggard)
            othersDone.fetch_add(1, std::memory_order_acq_rel);
        }
        if (m == 0)
          finished.store(true, std::memory_order_release);
      });
    bool result = false;
    if (arm)
    {
      while (blocksDone.load(std::memory_order_acquire) < armBlock - 1)
        std::this_thread::yield();
      current = this;
      RKelvaneAudioEffectPlugin::sAnalysisSleep = &SleepBlocks;
      members[0]->ArmAnalysis();
      armed.store(true, std::memory_order_release);
      result = members[0]->WaitForAnalysis();
    }
    for (std::thread& thread : threads)
      thread.join();
    return result;
  }

  // Sum over the members of their outputs at sample t (channel 0).
  double OutputSum(int32_t t) const
  {
    double sum = 0.0;
    for (const std::vector<float>& output : outputs)
      sum += output[size_t(t)];
    return sum;
  }

  // Sum of the tracks, each brought in phase and delayed by delays[i].
  double AlignedSum(int32_t t, const std::vector<int32_t>& delays, const std::vector<bool>& inverted) const
  {
    double sum = 0.0;
    for (size_t i = 0; i < inputs.size(); ++i)
      if (t - delays[i] >= 0)
        sum += (inverted[i] ? -1.0 : 1.0) * inputs[i][size_t(t - delays[i])];
    return sum;
  }

  std::vector<RTestTrack> tracks;
  std::vector<std::unique_ptr<RKelvaneAudioEffectPlugin>> members;
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs;
  int32_t blockCount;
  // A member that processes each block only after all others have (-1: none).
  int32_t laggard = -1;

private:
  // One poll period lasts eight host blocks.
  static void SleepBlocks(int32_t)
  {
    const int32_t start = current->blocksDone.load(std::memory_order_acquire);
    while (current->blocksDone.load(std::memory_order_acquire) < start + 8 &&
           !current->finished.load(std::memory_order_acquire))
      std::this_thread::yield();
  }

  static inline RTestGroup* current = nullptr;
  std::atomic<int32_t> blocksDone{0};
  std::atomic<bool> finished{false};
  std::atomic<bool> armed{false};
  std::atomic<int64_t> othersDone{0};
};
