#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "tests/support/KelvaneTestSupport.h"

// Counts every heap allocation made on a thread while it has counting on: with the sanitizers
// through their allocator hooks, otherwise by replacing the C allocator of this executable (FFTW
// plans through malloc, so operator new alone would miss planning). FFTW's aligned allocations
// bind to the C library directly; without the sanitizers they show as heap growth instead.
namespace {
// Volatile: the compiler takes malloc for a call that reads no program state.
thread_local volatile bool tCounting = false;
std::atomic<int64_t> gAllocations{0};

inline void CountAllocation(bool always = false)
{
  if (tCounting || always)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t)
{
  CountAllocation();
}
void OnFree(const volatile void*) {}
const int gHooks = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
size_t HeapInUse()
{
  return 0;
}
}  // namespace
#else
#include <malloc.h>
namespace {
size_t HeapInUse()
{
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}
}  // namespace
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size)
{
  CountAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
  CountAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
  CountAllocation();
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size)
{
  CountAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
  CountAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size)
{
  CountAllocation();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr)
    return ENOMEM;
  *block = p;
  return 0;
}
void free(void* block)
{
  __libc_free(block);
}
}
#endif

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

// Counts the allocations of every group analysis step it runs.
class CountingPlugin : public Plugin
{
public:
  void AnalyseGroup(RList<RAudioEffectPlugin*>& instances) override
  {
    const size_t before = HeapInUse();
    tCounting = true;
    Plugin::AnalyseGroup(instances);
    tCounting = false;
    if (HeapInUse() > before)
      CountAllocation(true);
    ++steps;
  }
  int32_t steps = 0;
};

class FirstCaptureTest : public ::testing::TestWithParam<double>
{
};

// The first capture of a fresh process (each test runs in its own process): after set-up, the
// group steps of the callbacks, frames of the cancellation analyser and the detection included,
// neither plan a transform nor allocate. At 96 kHz the capture and its transforms are twice as
// long as at 48 kHz.
TEST_P(FirstCaptureTest, GroupStepsNeitherPlanNorAllocate)
{
  constexpr int32_t kBlock = 512, kChannels = 2;
  const double rate = GetParam();
  const int32_t blocks = int32_t(rate * 2.8 / kBlock) + 40;
  const std::vector<float> source = MakeSource(blocks * kBlock + 64, rate, 3);
  CountingPlugin first, second;
  for (CountingPlugin* plugin : {&first, &second})
  {
    plugin->parameters[Plugin::GroupParameter].data.enumeration.current = 19;
    plugin->PrepareProcessing(kChannels, rate);
  }
  first.mainTrack = true;
  std::vector<float> left(kBlock), right(kBlock);
  RProcessingContext context{120.0, 0.0, 0.0, 4, 4};
  auto block = [&](CountingPlugin& plugin, int32_t b, int32_t offset) {
    for (int32_t i = 0; i < kBlock; ++i)
    {
      left[size_t(i)] = source[size_t(b * kBlock + i + 64 - offset)];
      right[size_t(i)] = 0.5f * left[size_t(i)];
    }
    float* channels[8] = {left.data(), right.data()};
    plugin.Process(&context, channels, channels, kBlock);
  };
  for (int32_t b = 0; b < 4; ++b, context.position += kBlock * 2.0 / rate)
  {
    block(first, b, 0);
    block(second, b, 24);
  }
  first.ArmAnalysis();  // the Analyse command sizes the captures on the GUI thread
  {
    // The counter sees an allocation made while counting.
    tCounting = true;
    void* volatile probe = std::malloc(64);
    tCounting = false;
    std::free(probe);
    ASSERT_GT(gAllocations.load(), 0);
  }
  gAllocations = 0;
  int32_t b = 4;
  for (; b < blocks && first.captureState.load() != INT_MAX; ++b, context.position += kBlock * 2.0 / rate)
  {
    block(first, b, 0);
    block(second, b, 24);
    // A handed-over detection ends within a block's time, as for a host playing in real time.
    ASSERT_TRUE(Plugin::WaitForDetection(60000));
  }
  ASSERT_EQ(first.captureState.load(), INT_MAX) << "no detection after " << b << " blocks";
  EXPECT_EQ(second.requestedDelay.load(), 0);
  EXPECT_EQ(first.requestedDelay.load(), 24);
  EXPECT_GT(first.steps + second.steps, int32_t(rate * 2.7 / kBlock));
  EXPECT_EQ(gAllocations.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, FirstCaptureTest, ::testing::Values(48000.0, 96000.0));

}  // namespace
