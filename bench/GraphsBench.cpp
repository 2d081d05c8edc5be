// The audio image of a 10-minute stereo sample at 48 kHz rendered 1,000 pixels wide, against
// one pass of min/max over the same samples.

#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/RAudioSample.h"
#include "dsp/vector/RVectorSSE.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphs/RAudioImageGraph.h"

namespace {

constexpr int32_t Frames = 48000 * 600;

RAudioSample& TenMinutes()
{
  static RAudioSample* sample = [] {
    auto* made = new RAudioSample;
    made->Allocate(2, Frames);
    uint32_t seed = 1;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < Frames; ++i)
      {
        seed = seed * 1664525u + 1013904223u;
        made->data[c][i] = float(std::sin(i * 0.001)) * 0.5f + float(int32_t(seed >> 9) - (1 << 22)) * 1e-7f;
      }
    return made;
  }();
  return *sample;
}

void BM_AudioImageRender(benchmark::State& state)
{
  RAudioSample& sample = TenMinutes();
  RBitmap bitmap;
  bitmap.Create(1000, 200);
  for (auto _ : state)
  {
    bitmap.Fill(RColor::FromValue(0x00FFFFFF));
    RenderAudioImage(sample, bitmap, false, 0, Frames - 1, -1.0, 1.0, RColor(255, 0, 0), RColor(0, 0, 255), 0);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
}
BENCHMARK(BM_AudioImageRender)->Unit(benchmark::kMillisecond);

// The peer: minimum and maximum of both channels in one pass each.
void BM_AudioImageMinMaxPeer(benchmark::State& state)
{
  RAudioSample& sample = TenMinutes();
  for (auto _ : state)
  {
    float lo = 0, hi = 0;
    for (int32_t c = 0; c < 2; ++c)
    {
      VectorMinMax(sample.data[c], Frames, &lo, &hi);
      benchmark::DoNotOptimize(lo);
      benchmark::DoNotOptimize(hi);
    }
  }
}
BENCHMARK(BM_AudioImageMinMaxPeer)->Unit(benchmark::kMillisecond);

}  // namespace
