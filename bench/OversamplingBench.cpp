#include "dsp/oversampling/ROversampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One stereo block of 512 frames at 44100 Hz up, through a copy at the high rate, and down.
// Arguments: the factor, and 1 for the linear-phase FIR filter or 0 for the Butterworth cascade.
void BM_OversamplingStereoBlock(benchmark::State& state)
{
  const int32_t factor = int32_t(state.range(0));
  const int32_t frames = 512;
  ROversampler channels[2];
  for (ROversampler& o : channels)
  {
    o.factor = factor;
    o.baseSampleRate = 44100.0;
    o.linearPhase = state.range(1) != 0;
    o.Configure();
  }
  std::vector<float> input[2], output[2];
  for (int32_t c = 0; c < 2; ++c)
  {
    input[c].resize(frames);
    output[c].resize(frames);
    for (int32_t i = 0; i < frames; ++i)
      input[c][size_t(i)] = float(0.5 * std::sin(0.05 * (i + 7 * c)));
  }
  for (auto _ : state)
  {
    for (int32_t c = 0; c < 2; ++c)
    {
      ROversampler& o = channels[c];
      o.Up(input[c].data(), frames);
      std::copy(o.GetUpBuffer(), o.GetUpBuffer() + frames * factor, o.GetOutputBuffer());
      o.Down(output[c].data(), frames, false);
    }
    benchmark::DoNotOptimize(output[0][0]);
    benchmark::DoNotOptimize(output[1][frames - 1]);
  }
  state.SetItemsProcessed(state.iterations() * frames * 2);
}

BENCHMARK(BM_OversamplingStereoBlock)
    ->ArgNames({"factor", "linear"})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({2, 0})
    ->Args({4, 0});

} // namespace
