#include <benchmark/benchmark.h>

#include <cstdio>

#include "foundation/RFormatter.h"

namespace
{
// One message line with an integer and two reals.
void RFormatterLine(benchmark::State& state)
{
  int64_t samples = 0;
  for (auto _ : state)
  {
    RString text = RFormatter("Delay {0} samples, {1.2} ms, {2.1} cm")
                     .ArgInteger(samples)
                     .ArgReal(samples / 48.0)
                     .ArgReal(samples * 0.714583)
                     .GetResult();
    benchmark::DoNotOptimize(text.GetData());
    samples = (samples + 7) & 4095;
  }
}
BENCHMARK(RFormatterLine);

void SnprintfLine(benchmark::State& state)
{
  int64_t samples = 0;
  char text[128];
  for (auto _ : state)
  {
    std::snprintf(text, sizeof text, "Delay %lld samples, %.2f ms, %.1f cm", static_cast<long long>(samples),
                  samples / 48.0, samples * 0.714583);
    benchmark::DoNotOptimize(text);
    samples = (samples + 7) & 4095;
  }
}
BENCHMARK(SnprintfLine);
}  // namespace
