#include "dsp/fft/RFFT.h"
#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "platform/fft/RFFTWPlanCache.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The vector paths are chosen from the processor model, as the plug-in's entry does at load.
const bool gFeaturesDetected = (DetectCpuFeatures(), true);

// Aligned transform buffers with a fixed test signal to restore before every forward transform.
struct FFTBuffers
{
  explicit FFTBuffers(int32_t n) : n(n)
  {
    source = RFFTWPlanCache::Allocate(size_t(n));
    data = RFFTWPlanCache::Allocate(size_t(n));
    spectrum = RFFTWPlanCache::Allocate(size_t(n) + 2);
    for (int32_t i = 0; i < n; ++i)
      source[i] = float(std::sin(0.01 * i) + 0.25 * std::cos(0.37 * i));
    std::memcpy(data, source, size_t(n) * sizeof(float));
  }
  ~FFTBuffers()
  {
    RFFTWPlanCache::Free(source);
    RFFTWPlanCache::Free(data);
    RFFTWPlanCache::Free(spectrum);
  }
  void Restore() { std::memcpy(data, source, size_t(n) * sizeof(float)); }
  int32_t n;
  float *source, *data, *spectrum;
};

int32_t Order(int32_t n)
{
  int32_t order = 0;
  while ((1 << order) < n)
    ++order;
  return order;
}

// The peers run FFTW's real-to-complex plans of the same size, planned with the same flags (the
// plan cache's once measured: measured up to 2^14 points, estimated above), on the same aligned buffers, and
// leave FFTW's half spectrum of N/2 + 1 pairs in a second array. On top of that work the wrapper
// leaves the packed layout in the caller's array and, inverse, reads it back and divides by N; it
// gets there with the cache's complex plan of N/2 points and one pass that splits (or, inverse,
// merges and scales) the spectrum. BM_FFTWHalfComplexForward runs that complex plan alone.

// Forward transform: RFFT in place into the packed layout, against the real plan writing the
// half spectrum. Both restore the input first.
void BM_RFFTForward(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  FFTBuffers b(n);
  RFFT fft;
  fft.SetSize(n);
  RFFTWPlanCache::WaitForMeasuredPlans(120000);
  fft.SetSize(n);  // takes up the measured plan
  for (auto _ : state)
  {
    b.Restore();
    fft.Forward(b.data);
    benchmark::DoNotOptimize(b.data[1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FFTWForward(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  FFTBuffers b(n);
  RFFTWPlanCache::Get(Order(n));
  RFFTWPlanCache::WaitForMeasuredPlans(120000);
  const RFFTWPlan* plan = RFFTWPlanCache::Get(Order(n));
  for (auto _ : state)
  {
    b.Restore();
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(plan->forward), b.data,
                          reinterpret_cast<fftwf_complex*>(b.spectrum));
    benchmark::DoNotOptimize(b.spectrum[1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Forward and normalised inverse: RFFT against the real plans with the 1/N scaling loop.
void BM_RFFTRoundTrip(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  FFTBuffers b(n);
  RFFT fft;
  fft.SetSize(n);
  RFFTWPlanCache::WaitForMeasuredPlans(120000);
  fft.SetSize(n);  // takes up the measured plan
  for (auto _ : state)
  {
    fft.Forward(b.data);
    fft.Inverse(b.data);
    benchmark::DoNotOptimize(b.data[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FFTWRoundTrip(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  FFTBuffers b(n);
  RFFTWPlanCache::Get(Order(n));
  RFFTWPlanCache::WaitForMeasuredPlans(120000);
  const RFFTWPlan* plan = RFFTWPlanCache::Get(Order(n));
  const float s = 1.0f / float(n);
  for (auto _ : state)
  {
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(plan->forward), b.data,
                          reinterpret_cast<fftwf_complex*>(b.spectrum));
    fftwf_execute_dft_c2r(static_cast<fftwf_plan>(plan->inverse),
                          reinterpret_cast<fftwf_complex*>(b.spectrum), b.data);
    for (int32_t i = 0; i < n; ++i)
      b.data[i] *= s;
    benchmark::DoNotOptimize(b.data[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The complex plan of N/2 points the wrapper's forward transform is built on, without the split
// pass.
void BM_FFTWHalfComplexForward(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  FFTBuffers b(n);
  RFFTWPlanCache::GetHalf(Order(n));
  RFFTWPlanCache::WaitForMeasuredPlans(120000);
  const RFFTWHalfPlan* plan = RFFTWPlanCache::GetHalf(Order(n));
  for (auto _ : state)
  {
    b.Restore();
    RFFTWPlanCache::ExecuteHalf(plan->forward, b.data, b.spectrum);
    benchmark::DoNotOptimize(b.spectrum[1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_FFTWForward)->Arg(4096)->Arg(262144);
BENCHMARK(BM_RFFTForward)->Arg(4096)->Arg(262144);
BENCHMARK(BM_FFTWRoundTrip)->Arg(4096)->Arg(262144);
BENCHMARK(BM_RFFTRoundTrip)->Arg(4096)->Arg(262144);
BENCHMARK(BM_FFTWHalfComplexForward)->Arg(4096)->Arg(262144);

// Vector routines: argument 0 is the count, argument 1 selects the SSE (1) or scalar (0) path.
// The arrays start one float past a 16-byte boundary so that the head loop runs.
struct VectorArrays
{
  explicit VectorArrays(int32_t n) : a(size_t(n) + 4), b(size_t(n) + 4), d(size_t(n) + 4)
  {
    for (int32_t i = 0; i < n + 4; ++i)
    {
      a[size_t(i)] = float(std::sin(0.1 * i));
      b[size_t(i)] = float(std::cos(0.05 * i));
      d[size_t(i)] = 0.5f;
    }
  }
  float* A() { return a.data() + 1; }
  float* B() { return b.data() + 1; }
  float* D() { return d.data() + 1; }
  std::vector<float> a, b, d;
};

template <class F>
void RunVector(benchmark::State& state, F f)
{
  const int32_t n = int32_t(state.range(0));
  DetectCpuFeatures();
  const RCpuFeatureFlags saved = CpuFeatures;
  CpuFeatures.hasSSE = state.range(1) ? saved.hasSSE : 0;
  state.SetLabel(state.range(1) ? "sse" : "scalar");
  VectorArrays v(n);
  for (auto _ : state)
  {
    f(v, n);
    benchmark::ClobberMemory();
  }
  CpuFeatures = saved;
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_SumFloats(benchmark::State& state)
{
  RunVector(state, [](VectorArrays& v, int32_t n) { benchmark::DoNotOptimize(SumFloats(v.A(), n)); });
}

void BM_MaxMagnitude(benchmark::State& state)
{
  RunVector(state,
            [](VectorArrays& v, int32_t n) { benchmark::DoNotOptimize(MaxMagnitude(v.A(), n)); });
}

void BM_MultiplyElementwise(benchmark::State& state)
{
  RunVector(state, [](VectorArrays& v, int32_t n) { MultiplyElementwise(v.D(), v.A(), v.B(), n); });
}

void BM_WeightedSumOfTwo(benchmark::State& state)
{
  RunVector(state, [](VectorArrays& v, int32_t n) {
    WeightedSumOfTwo(v.D(), v.A(), 0.5f, v.B(), 0.25f, n);
  });
}

void BM_AddProductOfConstant(benchmark::State& state)
{
  RunVector(state, [](VectorArrays& v, int32_t n) {
    AddProductOfConstant(v.D(), v.A(), n, 1e-3f);
  });
}

void BM_ClipToRange(benchmark::State& state)
{
  RunVector(state, [](VectorArrays& v, int32_t n) { ClipToRange(v.A(), n, -0.5f, 0.5f); });
}

void BM_MultiplyByConstantInPlace(benchmark::State& state)
{
  RunVector(state, [](VectorArrays& v, int32_t n) { MultiplyByConstantInPlace(v.A(), n, 1.0f); });
}

#define VECTOR_BENCH(name) BENCHMARK(name)->ArgsProduct({{4096}, {0, 1}})
VECTOR_BENCH(BM_SumFloats);
VECTOR_BENCH(BM_MaxMagnitude);
VECTOR_BENCH(BM_MultiplyElementwise);
VECTOR_BENCH(BM_WeightedSumOfTwo);
VECTOR_BENCH(BM_AddProductOfConstant);
VECTOR_BENCH(BM_ClipToRange);
VECTOR_BENCH(BM_MultiplyByConstantInPlace);

} // namespace
