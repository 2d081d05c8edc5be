#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dsp/vector/RCpuFeatures.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

constexpr int32_t kLength = 262144;

// The plug-in's module start detects the processor's features before any instance exists.
const bool gFeaturesDetected = (DetectCpuFeatures(), true);

// Members of one group at 48 kHz with complete captures of offset noise.
struct DetectionGroup
{
  explicit DetectionGroup(int32_t count)
  {
    std::mt19937 random(3);
    std::normal_distribution<float> gauss(0.0f, 0.3f);
    std::vector<float> source(size_t(kLength / 2 + 512));
    for (float& v : source)
      v = gauss(random);
    for (int32_t i = 0; i < count; ++i)
    {
      auto plugin = std::make_unique<Plugin>();
      plugin->parameters[Plugin::GroupParameter].data.enumeration.current = 24;
      plugin->PrepareProcessing(1, 48000.0);
      plugin->AllocateCapture();
      plugin->mainTrack = i == 0;
      plugin->algorithm = 1;
      plugin->maxDelaySamples = 480;
      material.emplace_back(source.begin() + 37 * i, source.begin() + 37 * i + kLength / 2);
      members.push_back(std::move(plugin));
    }
  }

  void Refill()
  {
    for (size_t i = 0; i < members.size(); ++i)
    {
      std::memcpy(members[i]->captureBuffers[0].GetData(), material[i].data(), sizeof(float) * (kLength / 2));
      members[i]->captured = kLength / 2;
    }
  }

  std::vector<std::unique_ptr<Plugin>> members;
  std::vector<std::vector<float>> material;
};

// One delay and polarity detection over a group of range(0) members: handed to the detection
// worker, run there and its results taken by every member.
void BM_KelvaneDetection(benchmark::State& state)
{
  DetectionGroup group(int32_t(state.range(0)));
  auto run = [&group] {
    RList<RAudioEffectPlugin*> list;
    for (auto& member : group.members)
      list.Add(member.get());
    group.members[0]->AnalyseGroup(list);
    Plugin::WaitForDetection(-1);
    for (auto& member : group.members)
      member->ApplyDetectionResult();
  };
  group.Refill();
  run();  // plans the transforms once
  for (auto _ : state)
  {
    state.PauseTiming();
    group.Refill();
    state.ResumeTiming();
    run();
  }
  benchmark::DoNotOptimize(group.members.back()->requestedDelay.load());
}
// The work is the worker's: timed by the clock.
BENCHMARK(BM_KelvaneDetection)->Arg(2)->Arg(8)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

// The bound for a detection of range(0) members: as many plain FFTW transforms of 262,144 points
// (one forward per member, one inverse per member but the reference).
void BM_KelvaneDetectionFFTWPeer(benchmark::State& state)
{
  const int32_t members = int32_t(state.range(0));
  float* real = fftwf_alloc_real(kLength);
  fftwf_complex* spectrum = fftwf_alloc_complex(kLength / 2 + 1);
  std::memset(real, 0, sizeof(float) * kLength);
  const fftwf_plan forward = fftwf_plan_dft_r2c_1d(kLength, real, spectrum, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(kLength, spectrum, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  for (auto _ : state)
  {
    for (int32_t i = 0; i < members; ++i)
      fftwf_execute(forward);
    for (int32_t i = 1; i < members; ++i)
      fftwf_execute(inverse);
    benchmark::DoNotOptimize(real[0]);
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(spectrum);
  fftwf_free(real);
}
BENCHMARK(BM_KelvaneDetectionFFTWPeer)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// A lone member of a group delaying by 300 samples, fed 512-frame stereo blocks of a sine and
// a cosine; each step processes one block, group step included, as a playing host would.
struct StereoBlockRun
{
  explicit StereoBlockRun(int32_t group) : left(512), right(512), outLeft(512), outRight(512)
  {
    plugin.parameters[Plugin::GroupParameter].data.enumeration.current = group;
    plugin.PrepareProcessing(2, 48000.0);
    RFFTWPlanCache::WaitForMeasuredPlans(120000);  // the frame transform as a settled host runs it
    plugin.requestedDelay = 300;
    for (int32_t i = 0; i < 512; ++i)
    {
      left[size_t(i)] = float(std::sin(0.01 * i));
      right[size_t(i)] = float(std::cos(0.01 * i));
    }
  }
  void Step()
  {
    plugin.Process(&context, inputs, outputs, 512);
    context.position += 0.25;
  }

  Plugin plugin;
  std::vector<float> left, right, outLeft, outRight;
  float* inputs[8] = {left.data(), right.data()};
  float* outputs[8] = {outLeft.data(), outRight.data()};
  RProcessingContext context{120.0, 0.0, 0.0, 4, 4};
};

void BM_KelvaneProcessStereoBlock(benchmark::State& state)
{
  StereoBlockRun run(25);
  for (auto _ : state)
  {
    run.Step();
    benchmark::DoNotOptimize(run.outLeft[0]);
  }
}
BENCHMARK(BM_KelvaneProcessStereoBlock);

// The same block kind as above, but only the blocks that complete no analysis frame (7 of 8 in
// a host's run): the frame's fill position is set back before each block.
void BM_KelvaneProcessBlockWithoutFrame(benchmark::State& state)
{
  StereoBlockRun run(23);
  for (int32_t i = 0; i < 16; ++i)  // lines and copies at their size
    run.Step();
  for (auto _ : state)
  {
    run.plugin.analysisFramePosition = 0;
    run.Step();
    benchmark::DoNotOptimize(run.outLeft[0]);
  }
}
BENCHMARK(BM_KelvaneProcessBlockWithoutFrame);

// Peer: copying the same two channels.
void BM_KelvaneProcessMemcpyPeer(benchmark::State& state)
{
  std::vector<float> left(512, 0.25f), right(512, 0.5f), outLeft(512), outRight(512);
  for (auto _ : state)
  {
    std::memcpy(outLeft.data(), left.data(), 512 * sizeof(float));
    std::memcpy(outRight.data(), right.data(), 512 * sizeof(float));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KelvaneProcessMemcpyPeer);

// The one block in eight whose group step completes a 4096-sample analysis frame (window,
// transform, spectral step): a lone member's 512-frame stereo block delaying by 300 samples.
void BM_KelvaneFrameCompletingBlock(benchmark::State& state)
{
  StereoBlockRun run(23);
  std::mt19937 random(5);
  std::normal_distribution<float> gauss(0.0f, 0.3f);
  for (int32_t i = 0; i < 512; ++i)
  {
    run.left[size_t(i)] = gauss(random);
    run.right[size_t(i)] = gauss(random);
  }
  for (auto _ : state)
  {
    while (run.plugin.analysisFramePosition != Plugin::FrameSize - 512)
      run.Step();
    const auto start = std::chrono::steady_clock::now();
    run.Step();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    benchmark::DoNotOptimize(run.outLeft[0]);
  }
}
// Timed by hand: only the completing block counts.
BENCHMARK(BM_KelvaneFrameCompletingBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Peer: one raw FFTW 4096-point real forward transform, planned as the plug-in's plans are.
void BM_KelvaneFrameFFTW4096Peer(benchmark::State& state)
{
  float* real = fftwf_alloc_real(4096);
  fftwf_complex* spectrum = fftwf_alloc_complex(2049);
  const fftwf_plan forward = fftwf_plan_dft_r2c_1d(4096, real, spectrum, FFTW_MEASURE | FFTW_DESTROY_INPUT);
  std::mt19937 random(5);
  std::normal_distribution<float> gauss(0.0f, 0.3f);
  for (int32_t i = 0; i < 4096; ++i)
    real[i] = gauss(random);
  for (auto _ : state)
  {
    fftwf_execute(forward);
    benchmark::DoNotOptimize(spectrum[0][0]);
  }
  fftwf_destroy_plan(forward);
  fftwf_free(spectrum);
  fftwf_free(real);
}
BENCHMARK(BM_KelvaneFrameFFTW4096Peer)->Unit(benchmark::kMicrosecond);

} // namespace
