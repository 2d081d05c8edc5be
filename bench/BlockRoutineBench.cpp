#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "foundation/RLock.h"
#include "foundation/RProcessorExtensions.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"

namespace
{
// The products' processing starts on a 64-byte boundary: where its loop falls against the
// boundaries moved the product's own time by a factor of two from one build to the next, with
// unrelated code before it.
#define BENCH_PRODUCT_CODE __attribute__((aligned(64), noinline))

// A product whose processing is one gain over both channels.
class TrivialProduct : public RAudioEffectMultiPlugin<TrivialProduct>
{
public:
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  BENCH_PRODUCT_CODE void Process(RProcessingContext*, float** inputs, float** outputs, int32_t count) override
  {
    for (int32_t c = 0; c < 2; ++c)
    {
      const float* in = inputs[c];
      float* out = outputs[c];
      for (int32_t i = 0; i < count; ++i)
        out[i] = in[i] * 0.5f;
    }
  }
};

// A product with a one-pole low-pass per channel: a small recursive filter.
class OnePoleProduct : public RAudioEffectMultiPlugin<OnePoleProduct>
{
public:
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  BENCH_PRODUCT_CODE void Process(RProcessingContext*, float** inputs, float** outputs, int32_t count) override
  {
    for (int32_t c = 0; c < 2; ++c)
    {
      const float* in = inputs[c];
      float* out = outputs[c];
      float y = memory[c];
      for (int32_t i = 0; i < count; ++i)
        out[i] = y += 0.1f * (in[i] - y);
      memory[c] = y;
    }
  }
  float memory[2] = {};
};

// A product that does nothing: the routine's own cost around the product.
class EmptyProduct : public RAudioEffectMultiPlugin<EmptyProduct>
{
public:
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  BENCH_PRODUCT_CODE void Process(RProcessingContext*, float**, float**, int32_t) override {}
};

constexpr int32_t kFrames = 512;

// The host's four channel buffers, 4 KB apart in one block that every benchmark shares: both sides
// of a pair work on the same memory, whatever the heap did before. With a buffer each, the
// product's time moved by up to a factor of four from run to run with where they landed.
struct Buffers
{
  static constexpr size_t kStride = 1024;
  static Buffers& Shared()
  {
    static Buffers buffers;
    return buffers;
  }
  Buffers()
  {
    std::fill(channel(0), channel(0) + kFrames, 0.25f);
    std::fill(channel(1), channel(1) + kFrames, -0.25f);
  }
  float* channel(int32_t c) { return storage + size_t(c) * kStride; }
  void Point(float** inputs, float** outputs)
  {
    inputs[0] = channel(0);
    inputs[1] = channel(1);
    outputs[0] = channel(2);
    outputs[1] = channel(3);
  }
  alignas(64) float storage[4 * kStride] = {};
};

// The peer: the product's process called directly.
template <class Product>
void ProductDirect(benchmark::State& state)
{
  RAudioEffectPluginToAudioPluginAdapter adapter;
  adapter.Initialize("Bench", "Ostrevo", &Product::Entry, 450, 0);
  Buffers& buffers = Buffers::Shared();
  float* inputs[16] = {};
  float* outputs[16] = {};
  buffers.Point(inputs, outputs);
  for (auto _ : state)
  {
    adapter.product->Process(&adapter.context, inputs, outputs, kFrames);
    benchmark::DoNotOptimize(buffers.channel(2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ProductDirect<TrivialProduct>);
BENCHMARK(ProductDirect<OnePoleProduct>);

// The same block through the whole block routine and the effect adapter.
template <class Product>
void BlockRoutine(benchmark::State& state)
{
  RAudioEffectPluginToAudioPluginAdapter adapter;
  adapter.Initialize("Bench", "Ostrevo", &Product::Entry, 450, 0);
  adapter.InitProcessing();
  Buffers& buffers = Buffers::Shared();
  float* inputs[16] = {};
  float* outputs[16] = {};
  for (auto _ : state)
  {
    buffers.Point(inputs, outputs);
    adapter.ProcessBlock(inputs, outputs, kFrames, true);
    benchmark::DoNotOptimize(buffers.channel(2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BlockRoutine<TrivialProduct>);
BENCHMARK(BlockRoutine<OnePoleProduct>);
BENCHMARK(BlockRoutine<EmptyProduct>);

// Two ways of running a block in turns of 64 blocks each, the order swapped every turn: the
// median of the turns' time ratios. This machine's speed changes from one second to the next, so
// that two benchmarks run apart can disagree by half; turns of a few microseconds see the same
// machine.
template <class Measured, class Peer>
double MedianTurnRatio(benchmark::State& state, Measured measured, Peer peer)
{
  constexpr int32_t kTurn = 64;
  auto timeTurn = [](auto& run) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < kTurn; ++b)
    {
      run();
      benchmark::DoNotOptimize(Buffers::Shared().channel(2));
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios;
  ratios.reserve(1 << 20);
  bool peerFirst = true;
  for (auto _ : state)
  {
    const double first = peerFirst ? timeTurn(peer) : timeTurn(measured);
    const double second = peerFirst ? timeTurn(measured) : timeTurn(peer);
    if (ratios.size() < ratios.capacity())
      ratios.push_back(peerFirst ? second / first : first / second);
    peerFirst = !peerFirst;
  }
  if (ratios.empty())
    return 0.0;
  std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
  return ratios[ratios.size() / 2];
}

// The block routine against the product called directly, in turns: "routine/direct".
template <class Product>
void BlockRoutineOverDirect(benchmark::State& state)
{
  RAudioEffectPluginToAudioPluginAdapter direct;
  direct.Initialize("Bench", "Ostrevo", &Product::Entry, 450, 0);
  RAudioEffectPluginToAudioPluginAdapter routine;
  routine.Initialize("Bench", "Ostrevo", &Product::Entry, 450, 0);
  routine.InitProcessing();
  float* inputs[16] = {};
  float* outputs[16] = {};
  Buffers::Shared().Point(inputs, outputs);
  state.counters["routine/direct"] = MedianTurnRatio(
      state,
      [&] {
        Buffers::Shared().Point(inputs, outputs);
        routine.ProcessBlock(inputs, outputs, kFrames, true);
      },
      [&] { direct.product->Process(&direct.context, inputs, outputs, kFrames); });
}
BENCHMARK(BlockRoutineOverDirect<TrivialProduct>);
BENCHMARK(BlockRoutineOverDirect<OnePoleProduct>);

// The least the routine's input guard can cost: one read of both input channels, a register a
// load, with no test at all; 64-byte registers where the processor has them.
__attribute__((target("avx2"))) bool AnyBitSet8(const float* samples, int32_t n)
{
  __m256i w0 = _mm256_setzero_si256(), w1 = w0;
  for (int32_t i = 0; i + 16 <= n; i += 16)
  {
    w0 = _mm256_or_si256(w0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i)));
    w1 = _mm256_or_si256(w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + i + 8)));
  }
  const __m256i all = _mm256_or_si256(w0, w1);
  return !_mm256_testz_si256(all, all);
}

__attribute__((target("avx512f"))) bool AnyBitSet16(const float* samples, int32_t n)
{
  __m512i w0 = _mm512_setzero_si512(), w1 = w0;
  for (int32_t i = 0; i + 32 <= n; i += 32)
  {
    w0 = _mm512_or_si512(w0, _mm512_loadu_si512(samples + i));
    w1 = _mm512_or_si512(w1, _mm512_loadu_si512(samples + i + 16));
  }
  const __m512i all = _mm512_or_si512(w0, w1);
  return _mm512_test_epi32_mask(all, all) != 0;
}

bool AnyBitSet(const float* samples, int32_t n)
{
  return RProcessorHasAVX512() ? AnyBitSet16(samples, n) : AnyBitSet8(samples, n);
}

void InputReadFloor(benchmark::State& state)
{
  if (!RProcessorHasAVX2())
  {
    state.SkipWithError("needs AVX2");
    return;
  }
  Buffers& buffers = Buffers::Shared();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(AnyBitSet(buffers.channel(0), kFrames));
    benchmark::DoNotOptimize(AnyBitSet(buffers.channel(1), kFrames));
  }
}
BENCHMARK(InputReadFloor);

// The routine's floor: the product's process between two tried locks, after one read of both
// input channels.
struct FloorBlock
{
  template <class Product>
  void Start()
  {
    adapter.Initialize("Bench", "Ostrevo", &Product::Entry, 450, 0);
  }
  void Run(float** inputs, float** outputs)
  {
    if (first.Acquire(0) != 0)
      return;
    const bool held = second.Acquire(0) == 0;
    benchmark::DoNotOptimize(AnyBitSet(inputs[0], kFrames) | AnyBitSet(inputs[1], kFrames));
    adapter.product->Process(&adapter.context, inputs, outputs, kFrames);
    if (held)
      second.Release();
    first.Release();
  }
  RAudioEffectPluginToAudioPluginAdapter adapter;
  RLock first;
  RLock second;
};

template <class Product>
void BlockRoutineFloor(benchmark::State& state)
{
  if (!RProcessorHasAVX2())
  {
    state.SkipWithError("needs AVX2");
    return;
  }
  FloorBlock floor;
  floor.Start<Product>();
  Buffers& buffers = Buffers::Shared();
  float* inputs[16] = {};
  float* outputs[16] = {};
  for (auto _ : state)
  {
    buffers.Point(inputs, outputs);
    floor.Run(inputs, outputs);
    benchmark::DoNotOptimize(buffers.channel(2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BlockRoutineFloor<TrivialProduct>);

// The floor against the product called directly, in turns: "floor/direct".
template <class Product>
void BlockRoutineFloorOverDirect(benchmark::State& state)
{
  if (!RProcessorHasAVX2())
  {
    state.SkipWithError("needs AVX2");
    return;
  }
  RAudioEffectPluginToAudioPluginAdapter direct;
  direct.Initialize("Bench", "Ostrevo", &Product::Entry, 450, 0);
  FloorBlock floor;
  floor.Start<Product>();
  float* inputs[16] = {};
  float* outputs[16] = {};
  Buffers::Shared().Point(inputs, outputs);
  state.counters["floor/direct"] = MedianTurnRatio(
      state, [&] { floor.Run(inputs, outputs); },
      [&] { direct.product->Process(&direct.context, inputs, outputs, kFrames); });
}
BENCHMARK(BlockRoutineFloorOverDirect<TrivialProduct>);
}  // namespace
