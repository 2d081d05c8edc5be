// The group analysis step: the cancellation analyser and the delay and polarity detection.

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RFusedPasses.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RProcessorExtensions.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

constexpr int32_t kFrame = RKelvaneAudioEffectPlugin::FrameSize;
constexpr int32_t kFrameOrder = 12;
constexpr int32_t kBins = RKelvaneGroupData::BinCount;
constexpr float kBias = 1e-15f;
constexpr float kFloor = 1e-10f;
static_assert(1 << kFrameOrder == kFrame && kBins % 4 == 0);

RKelvaneAudioEffectPlugin* Member(RList<RAudioEffectPlugin*>& list, int32_t i)
{
  return static_cast<RKelvaneAudioEffectPlugin*>(list[i]);
}

int32_t Channels(const RKelvaneAudioEffectPlugin* member)
{
  const int32_t n = member->channelCount;
  return n < 1 ? 1 : (n > RKelvaneAudioEffectPlugin::MaxChannels ? RKelvaneAudioEffectPlugin::MaxChannels : n);
}

// log2 of a power of two up to the plan cache's largest order; -1 for any other length.
int32_t OrderOf(int32_t length)
{
  for (int32_t order = 0; order <= RFFTWPlanCache::MaxOrder; ++order)
    if ((int32_t(1) << order) == length)
      return order;
  return -1;
}

// The analyser's working arrays, shared by every instance: group steps use them under
// sInstancesLock, so static storage serves and nothing is allocated.
struct RAnalyserScratch
{
  alignas(64) float staging[kFrame];
  alignas(64) float magnitudes[kBins];
  alignas(64) float sums[kFrame];
} gAnalyser;

// Forward transform of a windowed frame into its member's spectrum, packed: the Nyquist value
// takes the place of the DC value's imaginary part, which is zero.
void TransformFrame(float* frame, float* spectrum, const RFFTWPlan* plan)
{
  float* input = frame;
  if (!RFFTWPlanCache::IsAligned(frame))
  {
    CopyFloats(gAnalyser.staging, frame, kFrame);
    input = gAnalyser.staging;
  }
  RFFTWPlanCache::ExecuteForward(plan, input, spectrum);
  spectrum[1] = spectrum[kFrame];
}

// The smallest values of a curve over its octave bands, gathered chunk by chunk of four bins as
// the curve is written. Band j >= 2 covers bins 2^j - 1 ... 2^(j+1) - 2, so it starts at the last
// bin of chunk 2^(j-2) - 1 and ends in the first three bins of chunk 2^(j-1) - 1; bins 0 and 1-2
// are the first two bands and bin 2047 the last.
class RBandMinima
{
public:
  static constexpr int32_t Bands = 12;

  // The curve's new values of chunk c (bins 4c ... 4c + 3), in order of c.
  void Add(int32_t c, __m128 values)
  {
    if (c > 0 && ((c + 1) & c) != 0)
    {
      run = _mm_min_ps(run, values);
      return;
    }
    alignas(16) float v[4];
    _mm_store_ps(v, values);
    if (c == 0)
    {
      minima[0] = v[0];
      minima[1] = v[1] < v[2] ? v[1] : v[2];
      band = 2;
    }
    else
      minima[band++] = Smallest(_mm_min_ps(run, _mm_setr_ps(v[0], v[1], v[2], v[2])));
    run = _mm_set1_ps(v[3]);
  }

  // 1 - mean over the bands of (1 - the band's smallest value); smallest gets the smallest value.
  double Mean(double* smallest)
  {
    minima[band] = Smallest(run);
    double loss = 0.0;
    float least = minima[0];
    for (int32_t j = 0; j < Bands; ++j)
    {
      least = minima[j] < least ? minima[j] : least;
      loss += 1.0 - minima[j];
    }
    *smallest = least;
    return 1.0 - loss / Bands;
  }

private:
  static float Smallest(__m128 v)
  {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    const float a = lanes[0] < lanes[1] ? lanes[0] : lanes[1];
    const float b = lanes[2] < lanes[3] ? lanes[2] : lanes[3];
    return a < b ? a : b;
  }

  float minima[Bands] = {};
  int32_t band = 0;
  __m128 run = _mm_setzero_ps();
};
static_assert(kBins == 2048, "twelve octave bands of 2048 bins");

// Four bins a step with SSE. Loads and stores of the group's curves are unaligned.
struct RSse
{
  using V = __m128;
  static constexpr int32_t Width = 4;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V Set(float x) { return _mm_set1_ps(x); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V Div(V a, V b) { return _mm_div_ps(a, b); }
  static V Max(V a, V b) { return _mm_max_ps(a, b); }
  // sqrt(re * re + im * im) of Width interleaved (re, im) pairs (two registers), in bin order.
  static V Magnitudes(V x0, V x1)
  {
    const __m128 re = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im)));
  }
  static float Largest(V v)
  {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return std::fmax(std::fmax(lanes[0], lanes[1]), std::fmax(lanes[2], lanes[3]));
  }
  static void AddBands(RBandMinima& bands, int32_t k, V v) { bands.Add(k / 4, v); }
};

// Eight bins a step with AVX2, for processors that have it (the same arithmetic, so the same
// results).
struct RAvx2
{
  using V = __m256;
  static constexpr int32_t Width = 8;
  __attribute__((target("avx2"))) static V Load(const float* p) { return _mm256_loadu_ps(p); }
  __attribute__((target("avx2"))) static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  __attribute__((target("avx2"))) static V Set(float x) { return _mm256_set1_ps(x); }
  __attribute__((target("avx2"))) static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  __attribute__((target("avx2"))) static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  __attribute__((target("avx2"))) static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  __attribute__((target("avx2"))) static V Div(V a, V b) { return _mm256_div_ps(a, b); }
  __attribute__((target("avx2"))) static V Max(V a, V b) { return _mm256_max_ps(a, b); }
  // re * re + im * im of each pair added within its lane, then the 64-bit groups put in bin order.
  __attribute__((target("avx2"))) static V Magnitudes(V x0, V x1)
  {
    const __m256 squares = _mm256_hadd_ps(_mm256_mul_ps(x0, x0), _mm256_mul_ps(x1, x1));
    return _mm256_sqrt_ps(_mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(squares), 0xD8)));
  }
  __attribute__((target("avx2"))) static float Largest(V v)
  {
    return RSse::Largest(_mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)));
  }
  __attribute__((target("avx2"))) static void AddBands(RBandMinima& bands, int32_t k, V v)
  {
    bands.Add(k / 4, _mm256_castps256_ps128(v));
    bands.Add(k / 4 + 1, _mm256_extractf128_ps(v, 1));
  }
};

struct RSpectralResult
{
  double g1, g2, mr, mw;
};

// The spectral step's two passes over the bins: first the members' magnitudes summed (and, for
// several members, their spectra summed) and the loudest bin; then per step of bins the floors,
// the ratio R and both curves, with W = 1 - An * (1 - R), An the level relative to the loudest
// bin. The caller holds the group's lock.
// Compiled for each step width; the AVX2 instance runs only inlined into its AVX2 caller, so the
// note on passing AVX vectors between functions compiled without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class T>
RSpectralResult SpectralPasses(RList<RAudioEffectPlugin*>& list, RKelvaneGroupData& data, float f0, float f1)
{
  using V = typename T::V;
  constexpr int32_t w = T::Width;
  const int32_t members = list.GetCount();
  const V floor = T::Set(kFloor), keep0 = T::Set(f0), take0 = T::Set(1.0f - f0);
  const V keep1 = T::Set(f1), take1 = T::Set(1.0f - f1), one = T::Set(1.0f);
  float* magnitudes = gAnalyser.magnitudes;
  float* sums = gAnalyser.sums;
  const V bias = T::Set(kBias);
  V peaks = T::Set(-INFINITY);
  for (int32_t i = 0; i < members; ++i)
  {
    // The transform's values each plus 1e-15.
    const float* bins = Member(list, i)->analysisSpectrum.get();
    for (int32_t k = 0; k < kBins; k += w)
    {
      V low = T::Add(T::Load(bins + 2 * k), bias), high = T::Add(T::Load(bins + 2 * k + w), bias);
      V sum = T::Magnitudes(low, high);
      if (members > 1)
      {
        if (i > 0)
        {
          low = T::Add(T::Load(sums + 2 * k), low);
          high = T::Add(T::Load(sums + 2 * k + w), high);
        }
        T::Store(sums + 2 * k, low);
        T::Store(sums + 2 * k + w, high);
      }
      if (i > 0)
        sum = T::Add(T::Load(magnitudes + k), sum);
      T::Store(magnitudes + k, sum);
      if (i == members - 1)
        peaks = T::Max(peaks, sum);
    }
  }
  float peak = T::Largest(peaks);
  if (peak < kFloor)
    peak = kFloor;
  const V scale = T::Set(1.0f / peak);
  RBandMinima ratioBands, weightedBands;
  for (int32_t k = 0; k < kBins; k += w)
  {
    const V sum = T::Load(magnitudes + k);
    // A lone member's summed spectrum is its own spectrum: the same magnitudes.
    const V combined = members == 1 ? sum : T::Magnitudes(T::Load(sums + 2 * k), T::Load(sums + 2 * k + w));
    // max(floor, x) is x < floor ? floor : x.
    const V a = T::Max(floor, sum);
    const V r = T::Div(T::Max(floor, combined), a);
    const V ratioCurve = T::Add(T::Mul(T::Load(data.ratioCurve + k), keep0), T::Mul(r, take0));
    T::Store(data.ratioCurve + k, ratioCurve);
    T::AddBands(ratioBands, k, ratioCurve);
    const V an = T::Mul(a, scale);
    const V weighted = T::Add(T::Sub(T::Mul(r, an), an), one);
    const V weightedCurve = T::Add(T::Mul(T::Load(data.weightedCurve + k), keep1), T::Mul(weighted, take1));
    T::Store(data.weightedCurve + k, weightedCurve);
    T::AddBands(weightedBands, k, weightedCurve);
  }
  RSpectralResult result;
  result.mr = ratioBands.Mean(&result.g1);
  result.mw = weightedBands.Mean(&result.g2);
  return result;
}
#pragma GCC diagnostic pop

__attribute__((target("avx2"), flatten)) RSpectralResult SpectralPassesAvx2(RList<RAudioEffectPlugin*>& list,
                                                                           RKelvaneGroupData& data, float f0, float f1)
{
  return SpectralPasses<RAvx2>(list, data, f0, f1);
}

// Compares the group's summed spectrum with the sum of the members' magnitudes and smooths the
// ratio into the group's curves and meter values.
void SpectralStep(RList<RAudioEffectPlugin*>& list, RKelvaneGroupData& data, const double* smoothing)
{
  const float f0 = float(smoothing[0]), f1 = float(smoothing[1]);
  RSpectralResult result;
  {
    // A graph copying the curves holds the lock: this frame's smoothing is left out.
    RLockTryGuard guard(&data.lock);
    if (!guard.IsHeld())
      return;
    // The vector paths (CpuFeatures.hasSSE, which tests may clear) take eight bins a step where
    // the processor allows.
    const bool wide = RProcessorHasAVX2() && CpuFeatures.hasSSE;
    result = wide ? SpectralPassesAvx2(list, data, f0, f1) : SpectralPasses<RSse>(list, data, f0, f1);
    data.curveUpdates.fetch_add(1, std::memory_order_release);
  }
  const double f = smoothing[0];
  auto fall = [f](std::atomic<double>& value, double floorValue) {
    const double recovered = f * value.load(std::memory_order_relaxed) + 1.0 - f;
    value.store(recovered < floorValue ? recovered : floorValue, std::memory_order_relaxed);
  };
  fall(data.averageRatio, result.mr);
  fall(data.deepestRatio, result.g1);
  fall(data.averageWeighted, result.mw);
  fall(data.deepestWeighted, result.g2);
}

// The detection's three transform arrays of length + 16 floats each (reference spectrum,
// spectrum, signal), shared by every instance: the detection worker holds the mutex while it runs
// a job, and set-up reserves them for the sample rate.
struct RDetectionStorage
{
  ~RDetectionStorage() { RFFTWPlanCache::Free(values); }

  static size_t Floats(int32_t length) { return 3 * (size_t(length) + 16); }

  // [processing set-up] Grows the arrays to length; waits for a running detection.
  void Reserve(int32_t length)
  {
    {
      std::lock_guard<std::mutex> guard(mutex);
      if (capacity >= length)
        return;
    }
    float* fresh = RFFTWPlanCache::Allocate(Floats(length));
    {
      std::lock_guard<std::mutex> guard(mutex);
      if (capacity < length)
      {
        std::swap(fresh, values);
        capacity = length;
      }
    }
    RFFTWPlanCache::Free(fresh);
  }

  // [detection worker, under mutex] The arrays; allocated here only when set-up was skipped.
  float* Get(int32_t length)
  {
    if (length > capacity)
    {
      RFFTWPlanCache::Free(values);
      values = nullptr;
      capacity = 0;
      values = RFFTWPlanCache::Allocate(Floats(length));
      capacity = length;
    }
    return values;
  }

  std::mutex mutex;
  float* values = nullptr;  // guarded by mutex
  int32_t capacity = 0;     // guarded by mutex
} gDetection;

// The job handed to the detection worker: written by the handing audio thread after it claimed
// the worker, read by the worker once posted.
struct RDetectionJob
{
  RKelvaneAudioEffectPlugin* first = nullptr;  // the members, linked through their entries
  int32_t length = 0;                          // L, the capture buffers' count
  const RFFTWPlan* plan = nullptr;
  bool phase = false;          // "Standard with phase"
  int32_t maxDelaySamples = 0;  // the running member's search window
} gJob;

// A member's capture dropped by the hand-over: idle first, then no samples, so that its audio
// thread, which reads the count before the state, starts no capture in between.
void ReleaseCapture(RKelvaneAudioEffectPlugin* member)
{
  member->captureState.store(RKelvaneAudioEffectPlugin::Idle, std::memory_order_seq_cst);
  member->captureStage.store(RKelvaneAudioEffectPlugin::Apart, std::memory_order_relaxed);
  member->captured.store(0, std::memory_order_seq_cst);
}

// The noise gate's level for a member: the square of its noise floor.
float GateLevel(const RKelvaneAudioEffectPlugin* member)
{
  const double v = member->GetRealParameter(RKelvaneAudioEffectPlugin::NoiseFloorParameter);
  return float(v * v);
}

using RDetectionEntry = RKelvaneAudioEffectPlugin::RDetectionEntry;

// True when the member's gated signal (its channels summed, gated at its noise floor) is not
// silent; stops at the first sample that passes the gate.
bool HasSignal(const RDetectionEntry& member, int32_t half)
{
  const float* x = member.channels[0];
  bool summed = false;
  for (int32_t c = 1; c < RKelvaneAudioEffectPlugin::MaxChannels; ++c)
    summed = summed || member.channels[c] != nullptr;
  if (!summed)
    return AnyAtOrAbove(x, half, member.gate);
  constexpr int32_t kChunk = 1024;
  alignas(16) float chunk[kChunk];
  for (int32_t start = 0; start < half; start += kChunk)
  {
    const int32_t n = half - start < kChunk ? half - start : kChunk;
    CopyFloats(chunk, x + start, n);
    for (int32_t c = 1; c < RKelvaneAudioEffectPlugin::MaxChannels; ++c)
      if (member.channels[c] != nullptr)
        AddFloats(chunk, member.channels[c] + start, n);
    if (AnyAtOrAbove(chunk, n, member.gate))
      return true;
  }
  return false;
}

// The transforms of one detection, working on the plans' own complex layout (size/2 + 1 pairs)
// so that no array is repacked: a real FFT of L points whose inverse divides by L.
class RCorrelator
{
public:
  RCorrelator(const RFFTWPlan* plan, float* storage, int32_t length)
      : length(length), plan(plan), reference(storage), spectrum(storage + length + 16),
        signal(spectrum + length + 16)
  {
  }
  RCorrelator(const RCorrelator&) = delete;
  RCorrelator& operator=(const RCorrelator&) = delete;

  // The signal of a member: its channels summed, gated at the square of its noise floor,
  // optionally reversed, and zero-padded to L.
  void Prepare(const RDetectionEntry& member, bool reverse)
  {
    const int32_t half = length / 2;
    const float level = member.gate;
    const float* x = member.channels[0];
    bool summed = false;
    for (int32_t c = 1; c < RKelvaneAudioEffectPlugin::MaxChannels; ++c)
      if (member.channels[c] != nullptr)
      {
        if (!summed)
          CopyFloats(signal, x, half);
        AddFloats(signal, member.channels[c], half);
        summed = true;
      }
    if (summed)
    {
      GateCopy(signal, signal, half, level, false);
      if (reverse)
        RVectorLibrary::Reverse(signal, half);
    }
    else
      GateCopy(signal, x, half, level, reverse);
    RVectorLibrary::Zero(signal + half, length - half);
  }

  // The prepared signal becomes the reference. Its 1e-15 offset is added where it is used.
  void SetReference() { RFFTWPlanCache::ExecuteForward(plan, signal, reference); }

  // The correlation of the reference with the prepared signal: the product of both spectra, each
  // value plus 1e-15, not conjugated, divided by L and transformed back.
  const float* Correlate()
  {
    RFFTWPlanCache::ExecuteForward(plan, signal, spectrum);
    const float scale = 1.0f / float(length);
    const float first = (reference[0] + kBias) * (spectrum[0] + kBias) * scale;
    const float last = (reference[length] + kBias) * (spectrum[length] + kBias) * scale;
    BiasedComplexMultiply(spectrum + 2, reference + 2, spectrum + 2, length / 2 - 1, kBias, scale);
    spectrum[0] = first;
    spectrum[1] = 0.0f;
    spectrum[length] = last;
    spectrum[length + 1] = 0.0f;
    RFFTWPlanCache::ExecuteInverse(plan, spectrum, signal);
    return signal;
  }

private:
  int32_t length;
  const RFFTWPlan* plan;
  float* reference;
  float* spectrum;
  float* signal;
};

// Samples m ... m + n - 1 of the member's output copy (its channels summed) windowed into its
// frame at its position; all members' windows are the same, and windowing as the frame fills
// spares the block that completes it that pass.
void FillFrame(RKelvaneAudioEffectPlugin* member, int32_t m, int32_t n, const float* window)
{
  const int32_t p = member->analysisFramePosition;
  ProductOfTwo(member->analysisFrame.GetData() + p, member->outputCopy.GetData() + m, window + p, n);
}

// Rates up to 768 kHz are prepared; a detection at a rate beyond (not one a host uses) finds no
// plan and leaves the delays as they are.
constexpr int32_t kLargestPreparedOrder = 22;

// The order of the detection's transform for a capture of this length, or -1 when none is
// prepared for it.
int32_t DetectionOrder(int32_t length)
{
  const int32_t order = OrderOf(length);
  return length < 4 || order > kLargestPreparedOrder ? -1 : order;
}

} // namespace

void RKelvaneAudioEffectPlugin::PrepareAnalysis()
{
  // The frame transform runs from the first block on; the detection's, far larger, only once a
  // capture has filled, so the plan cache's worker makes it and the host's thread goes on.
  RFFTWPlanCache::Get(kFrameOrder);
  // The capture keeps a longer buffer from an earlier, higher rate; the Analyse command sizes it
  // under sInstancesLock.
  int32_t length = 0;
  {
    RSynchronizerGuard guard(sInstancesLock);
    length = captureBuffers[0].GetCount();
  }
  const double samples = sampleRate * 4.0;
  if (samples >= 1.0 && samples <= double(int32_t(1) << kLargestPreparedOrder))
  {
    const int32_t atRate = RListRoundedSize(int32_t(samples));
    length = atRate > length ? atRate : length;
  }
  const int32_t order = DetectionOrder(length);
  if (order < 0)
    return;
  RFFTWPlanCache::Prepare(order);
  gDetection.Reserve(length);
}

void RKelvaneAudioEffectPlugin::PlanDetection(int32_t length)
{
  const int32_t order = DetectionOrder(length);
  if (order >= 0)
    RFFTWPlanCache::Get(order);
}

void RKelvaneAudioEffectPlugin::AnalyseGroup(RList<RAudioEffectPlugin*>& instances)
{
  if (instances.IsEmpty())
    return;
  RunCancellationAnalyser(instances);
  HandOffDetection();
}

void RKelvaneAudioEffectPlugin::RunCancellationAnalyser(RList<RAudioEffectPlugin*>& list)
{
  // Planned at set-up; the audio thread never plans.
  const RFFTWPlan* plan = RFFTWPlanCache::Find(kFrameOrder);
  if (plan == nullptr)
    return;
  const float* window = analysisWindow.GetValues();
  const int32_t count = list.GetCount();
  int32_t m = 0;
  for (;;)
  {
    const int32_t p = Member(list, 0)->analysisFramePosition;
    if (p >= kFrame)
    {
      // The first member's frame was completed in an earlier step (the members' blocks differed
      // in length). Only transformed frames can be compared; frames out of step start again.
      bool transformed = true;
      for (int32_t i = 0; i < count; ++i)
        transformed = transformed && Member(list, i)->analysisFramePosition == kFrame;
      if (transformed)
        SpectralStep(list, sGroupData[GetGroup()], smoothingFactor);
      for (int32_t i = 0; i < count; ++i)
        Member(list, i)->analysisFramePosition = 0;
      continue;
    }
    bool incomplete = false;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
    {
      RKelvaneAudioEffectPlugin* member = Member(list, i);
      member->analysisFramePosition = p;
      n = kFrame - p < member->outputCopyLength - m ? kFrame - p : member->outputCopyLength - m;
      if (n <= 0)
        return;
      FillFrame(member, m, n, window);
      member->analysisFramePosition += n;
      if (member->analysisFramePosition == kFrame)
        TransformFrame(member->analysisFrame.GetData(), member->analysisSpectrum.get(), plan);
      else
        incomplete = true;
    }
    if (incomplete)
      return;
    SpectralStep(list, sGroupData[GetGroup()], smoothingFactor);
    for (int32_t i = 0; i < count; ++i)
      Member(list, i)->analysisFramePosition = 0;
    m += n;
  }
}

void RKelvaneAudioEffectPlugin::HandOffDetection()
{
  const int32_t group = GetGroup();
  RKelvaneCaptureStart::Request request;
  if (!sGroupData[group].captureStart.Read(request) || request.generation == 0 || request.length < 4)
    return;
  const int32_t length = request.length;
  const int32_t half = length / 2;
  // The members whose capture follows the request, of its length. A result not yet taken still
  // holds the capture it used; a capture complete for an earlier request that no detection holds
  // is emptied and its member waits for the current one's start (its blocks have seen it, but a
  // complete capture leaves requests alone). A member that follows and has seen the request, but
  // has not completed, holds the detection back.
  auto follows = [&](RKelvaneAudioEffectPlugin* member) {
    return member->captureGeneration.load(std::memory_order_relaxed) == request.generation &&
           member->captureBuffers[0].GetCount() == length;
  };
  int32_t complete = 0;
  bool filling = false;
  for (RKelvaneAudioEffectPlugin* member : sInstances)
  {
    if (member->GetGroup() != group || member->captureState.load(std::memory_order_seq_cst) == Idle ||
        member->detectionReady.load(std::memory_order_acquire))
      continue;
    const int32_t done = member->captured.load(std::memory_order_seq_cst);
    if (!follows(member))
    {
      if (member->captureBuffers[0].GetCount() == length && done == half && sDetectionWorker.HasEnded(member->detection.job))
      {
        // The audio thread writes neither while the capture is complete; the count goes last.
        member->captureGeneration.store(request.generation, std::memory_order_relaxed);
        member->captureStage.store(Waiting, std::memory_order_relaxed);
        member->captured.store(0, std::memory_order_seq_cst);
        filling = true;
      }
      continue;
    }
    if (done == half)
      ++complete;
    else if (member->captureStage.load(std::memory_order_relaxed) != Apart)
      filling = true;  // behind the others: its blocks are still to come
  }
  if (complete == 0 || filling)
    return;
  const RFFTWPlan* plan = RFFTWPlanCache::Find(OrderOf(length));  // planned at set-up, or none
  if (plan == nullptr)
  {
    // No detection: every capture is dropped and every delay stays.
    for (RKelvaneAudioEffectPlugin* member : sInstances)
      if (member->GetGroup() == group && !member->detectionReady.load(std::memory_order_acquire))
        ReleaseCapture(member);
    return;
  }
  // A busy worker (another group's detection) leaves the captures as they are for the next step;
  // offline the block waits for it.
  uint64_t job = sDetectionWorker.TryClaim();
  if (job == 0 && offlineBlock && sDetectionWorker.WaitUntilIdle(-1))
    job = sDetectionWorker.TryClaim();
  if (job == 0)
    return;

  // Members whose capture does not match keep their delay and polarity and return to idle; the
  // others go to the worker, in list order. A complete capture is no longer written by its
  // member's audio thread; the member releases it (idle, then no samples) when it takes the
  // result, once the worker has read it.
  RKelvaneAudioEffectPlugin* first = nullptr;
  RKelvaneAudioEffectPlugin** link = &first;
  for (RKelvaneAudioEffectPlugin* member : sInstances)
  {
    if (member->GetGroup() != group || member->captureState.load(std::memory_order_seq_cst) == Idle ||
        member->detectionReady.load(std::memory_order_acquire))
      continue;  // a result yet to take ends its capture
    if (!follows(member) || member->captured.load(std::memory_order_seq_cst) != half)
    {
      ReleaseCapture(member);
      continue;
    }
    RDetectionEntry& entry = member->detection;
    for (int32_t c = 0; c < MaxChannels; ++c)
    {
      // Channel 0 always; the further channels of the member that hold a capture are summed.
      const bool summed = c == 0 || (c < Channels(member) && member->captureBuffers[c].GetCount() >= half);
      entry.channels[c] = summed ? member->captureBuffers[c].GetData() : nullptr;
    }
    entry.gate = GateLevel(member);
    entry.mainTrack = member->mainTrack.load(std::memory_order_relaxed);
    entry.armedState = member->captureState.load(std::memory_order_seq_cst);
    entry.epoch = member->analysisEpoch.load(std::memory_order_acquire);
    entry.job = job;
    *link = member;
    link = &entry.next;
  }
  *link = nullptr;
  gJob.first = first;
  gJob.length = length;
  gJob.plan = plan;
  // The Analyse command gave every member the same algorithm and window.
  gJob.phase = first != nullptr && first->algorithm == 1;
  gJob.maxDelaySamples = first != nullptr ? first->maxDelaySamples : 0;
  sDetectionWorker.Post();
  // Offline the output must not depend on the machine: the results come in at this block.
  if (offlineBlock)
    sDetectionWorker.WaitForJob(job, -1);
}

namespace {

// A result for the member's audio thread to take at its next block.
void Publish(RKelvaneAudioEffectPlugin* member, bool changes, int32_t delay, bool invert)
{
  RDetectionEntry& entry = member->detection;
  entry.changes = changes;
  entry.delay = delay;
  entry.invert = invert;
  member->detectionReady.store(true, std::memory_order_release);
}

// The kept member at index among the kept ones, in list order.
RKelvaneAudioEffectPlugin* KeptAt(RKelvaneAudioEffectPlugin* first, int32_t index)
{
  for (RKelvaneAudioEffectPlugin* member = first; member != nullptr; member = member->detection.next)
    if (member->detection.kept && index-- == 0)
      return member;
  return nullptr;
}

} // namespace

void RKelvaneAudioEffectPlugin::RunDetection()
{
  if (sDetectionStarting != nullptr)
    sDetectionStarting();
  std::lock_guard<std::mutex> storage(gDetection.mutex);
  const RDetectionJob job = gJob;
  const int32_t length = job.length;
  const int32_t half = length / 2;

  // Members whose gated capture is silent keep their delay and polarity and return to idle. The
  // kept ones keep their order; a kept member with the main track flag makes its index among
  // them the main index (the last such one).
  int32_t kept = 0;
  int32_t mainIndex = -1;
  for (RKelvaneAudioEffectPlugin* member = job.first; member != nullptr; member = member->detection.next)
  {
    RDetectionEntry& entry = member->detection;
    entry.kept = HasSignal(entry, half);
    if (!entry.kept)
      continue;
    if (entry.mainTrack)
      mainIndex = kept;
    ++kept;
  }
  // The members left out and a lone kept one only end their captures.
  for (RKelvaneAudioEffectPlugin* member = job.first; member != nullptr; member = member->detection.next)
    if (!member->detection.kept || kept < 2)
      Publish(member, false, 0, false);
  if (kept < 2)
    return;
  if (mainIndex < 0)
  {
    RRandom::Next();
    mainIndex = int32_t((RRandom::GetState() >> 16) % uint32_t(kept));
  }
  RKelvaneAudioEffectPlugin* reference = KeptAt(job.first, mainIndex);

  RCorrelator correlator(job.plan, gDetection.Get(length), length);
  correlator.Prepare(reference->detection, true);
  correlator.SetReference();

  // Element k holds the lag k - (L/2 - 1): the window covers the lags -M ... M.
  const int64_t window = job.maxDelaySamples > 0 ? job.maxDelaySamples : 0;
  const int64_t first = int64_t(half) - 1 - window;
  const int64_t last = int64_t(half) - 1 + window;
  const int32_t lo = int32_t(first > 0 ? first : 0);
  const int32_t len = int32_t((last < length - 1 ? last : length - 1) - lo + 1);
  int32_t best = INT_MAX;
  for (RKelvaneAudioEffectPlugin* member = job.first; member != nullptr; member = member->detection.next)
  {
    if (!member->detection.kept || member == reference)
      continue;
    correlator.Prepare(member->detection, false);
    const float* product = correlator.Correlate();
    const int32_t k = lo + IndexOfMaxMagnitudeOnePass(product + lo, len);
    member->computedDelay = half - k - 1;
    best = member->computedDelay < best ? member->computedDelay : best;
    member->detection.invert = job.phase && product[k] < 0.0f;
  }

  const int32_t shift = best < 0 ? best : 0;
  Publish(reference, true, -shift, false);
  for (RKelvaneAudioEffectPlugin* member = job.first; member != nullptr; member = member->detection.next)
    if (member->detection.kept && member != reference)
      Publish(member, true, member->computedDelay - shift, member->detection.invert);
}

void RKelvaneAudioEffectPlugin::ApplyDetectionResult()
{
  if (!detectionReady.load(std::memory_order_acquire))
    return;
  // A member set up again or loaded since the hand-over keeps what it has now.
  if (detection.changes && detection.epoch == analysisEpoch.load(std::memory_order_acquire))
  {
    requestedDelay.store(detection.delay, std::memory_order_relaxed);
    invertPhase.store(detection.invert, std::memory_order_relaxed);
  }
  // Idle unless the Analyse command armed the capture again meanwhile; either way the capture
  // that was used starts again from nothing.
  int32_t armed = detection.armedState;
  captureState.compare_exchange_strong(armed, Idle, std::memory_order_seq_cst);
  captured.store(0, std::memory_order_seq_cst);
  detectionReady.store(false, std::memory_order_release);
  logDirty.store(true, std::memory_order_release);
}

bool RKelvaneAudioEffectPlugin::WaitForDetection(int32_t milliseconds)
{
  return sDetectionWorker.WaitUntilIdle(milliseconds);
}

void RKelvaneAudioEffectPlugin::WaitForOwnDetection()
{
  uint64_t job = 0;
  {
    RSynchronizerGuard instances(sInstancesLock);
    job = detection.job;
  }
  sDetectionWorker.WaitForJob(job, -1);
}

// Defined after the storage and the job it uses, so that it ends before them.
RKelvaneDetectionWorker RKelvaneAudioEffectPlugin::sDetectionWorker(&RKelvaneAudioEffectPlugin::RunDetection);
