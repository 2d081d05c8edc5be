#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "dsp/vector/RCpuFeatures.h"

namespace {

// Polynomial segments (quadratic, fourth order, Bezier, smooth cubic, double) with smoothed
// corners: the items that have SSE variants.
REnvelope PolynomialEnvelope()
{
  REnvelope e;
  const int32_t types[] = {0, 1, 3, 5, 4, 0, 1, 3, 6, 1};
  const int32_t count = sizeof(types) / sizeof(types[0]);
  for (int32_t i = 0; i < count; ++i)
  {
    REnvelopePoint p(i / double(count - 1), 0.5 + 0.4 * std::sin(i * 1.3), 0.7 - 0.13 * i);
    p.type = types[i];
    p.cx = (i % 2) ? 0.5 : 0.0;
    p.SmoothX1 = (i % 3 == 0) ? 0.3 : 0.0;
    e.AddPoint(p);
  }
  return e;
}

void RenderBlock(benchmark::State& state, bool sse)
{
  DetectCpuFeatures();
  const uint8_t saved = CpuFeatures.hasSSE2;
  if (sse && !saved)
  {
    state.SkipWithError("no SSE2");
    return;
  }
  CpuFeatures.hasSSE2 = sse ? 1 : 0;
  REnvelopeComputer computer(PolynomialEnvelope());
  CpuFeatures.hasSSE2 = saved;
  std::vector<float> block(512);
  const double step = 1.0 / 512;
  for (auto _ : state)
  {
    computer.Seek(0.0);
    computer.RenderFloat(block.data(), 0.0, step, 512);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 512);
}

void BM_EnvelopeRender512_Scalar(benchmark::State& state)
{
  RenderBlock(state, false);
}

void BM_EnvelopeRender512_SSE(benchmark::State& state)
{
  RenderBlock(state, true);
}

BENCHMARK(BM_EnvelopeRender512_Scalar);
BENCHMARK(BM_EnvelopeRender512_SSE);

}  // namespace
