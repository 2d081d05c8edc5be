// The group analysis step: the cancellation analyser and the delay and polarity detection.

#include <cmath>

#include "dsp/fft/RFFT.h"
#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

constexpr int32_t kFrame = RKelvaneAudioEffectPlugin::FrameSize;
constexpr int32_t kBins = RKelvaneGroupData::BinCount;

RKelvaneAudioEffectPlugin* Member(RList<RAudioEffectPlugin*>& list, int32_t i)
{
  return static_cast<RKelvaneAudioEffectPlugin*>(list[i]);
}

int32_t Channels(const RKelvaneAudioEffectPlugin* member)
{
  const int32_t n = member->channelCount;
  return n < 1 ? 1 : (n > RKelvaneAudioEffectPlugin::MaxChannels ? RKelvaneAudioEffectPlugin::MaxChannels : n);
}

// Every element whose magnitude is strictly below level becomes value.
void ReplaceBelowMagnitude(float* values, int32_t count, float level, float value)
{
  for (int32_t i = 0; i < count; ++i)
    if (std::fabs(values[i]) < level)
      values[i] = value;
}

// 1 - mean over the octave bands of (1 - the band's smallest value).
double BandMinimumMean(const float* curve)
{
  double loss = 0.0;
  int32_t bands = 0;
  for (int32_t s = 0; s < kBins; ++bands)
  {
    const int32_t b = s + 1 < kBins - s ? s + 1 : kBins - s;
    loss += 1.0 - RVectorLibrary::Min(curve + s, b);
    s += b;
  }
  return 1.0 - loss / bands;
}

// The working arrays of the detections on one thread, kept for the next detection so that a
// detection does not fault in fresh pages.
struct RDetectionStorage
{
  ~RDetectionStorage() { RFFTWPlanCache::Free(values); }

  // Three aligned arrays of length + 16 floats each.
  float* Get(int32_t length)
  {
    if (length > capacity)
    {
      RFFTWPlanCache::Free(values);
      values = RFFTWPlanCache::Allocate(3 * (size_t(length) + 16));
      capacity = length;
    }
    return values;
  }

  float* values = nullptr;
  int32_t capacity = 0;
};

// The transforms of one detection over the shared plans, working on the plans' own complex layout
// (size/2 + 1 pairs) so that no array is repacked: a real FFT of L points whose inverse divides
// by L.
class RCorrelator
{
public:
  explicit RCorrelator(int32_t length) : length(length)
  {
    static thread_local RDetectionStorage storage;
    int32_t order = 0;
    while ((1 << order) < length)
      ++order;
    plan = RFFTWPlanCache::Get(order);
    reference = storage.Get(length);
    spectrum = reference + length + 16;
    signal = spectrum + length + 16;
  }
  RCorrelator(const RCorrelator&) = delete;
  RCorrelator& operator=(const RCorrelator&) = delete;

  // The signal of a member: its channels summed, gated at the square of its noise floor,
  // optionally reversed, and zero-padded to L.
  void Prepare(const RKelvaneAudioEffectPlugin* member, bool reverse)
  {
    const int32_t half = length / 2;
    const double v = member->GetRealParameter(RKelvaneAudioEffectPlugin::NoiseFloorParameter);
    const float level = float(v * v);
    const float* x = member->captureBuffers[0].GetData();
    bool summed = false;
    for (int32_t c = 1; c < Channels(member); ++c)
      if (member->captureBuffers[c].GetCount() >= half)
      {
        if (!summed)
          CopyFloats(signal, x, half);
        RVectorLibrary::AddInPlace(member->captureBuffers[c].GetData(), signal, half);
        summed = true;
      }
    if (summed)
    {
      ReplaceBelowMagnitude(signal, half, level, 0.0f);
      if (reverse)
        RVectorLibrary::Reverse(signal, half);
    }
    else if (reverse)
      for (int32_t i = 0; i < half; ++i)
        signal[half - 1 - i] = std::fabs(x[i]) < level ? 0.0f : x[i];
    else
      for (int32_t i = 0; i < half; ++i)
        signal[i] = std::fabs(x[i]) < level ? 0.0f : x[i];
    RVectorLibrary::Zero(signal + half, length - half);
  }

  // The prepared signal becomes the reference. Its 1e-15 offset is added where it is used.
  void SetReference() { RFFTWPlanCache::ExecuteForward(plan, signal, reference); }

  // The correlation of the reference with the prepared signal: the product of both spectra, each
  // value plus 1e-15, not conjugated, divided by L and transformed back.
  const float* Correlate()
  {
    RFFTWPlanCache::ExecuteForward(plan, signal, spectrum);
    constexpr float e = 1e-15f;
    const float scale = 1.0f / float(length);
    const float first = (reference[0] + e) * (spectrum[0] + e) * scale;
    const float last = (reference[length] + e) * (spectrum[length] + e) * scale;
    for (int32_t k = 2; k < length; k += 2)
    {
      const float a = reference[k] + e, b = reference[k + 1] + e, c = spectrum[k] + e, d = spectrum[k + 1] + e;
      spectrum[k] = (a * c - b * d) * scale;
      spectrum[k + 1] = (a * d + b * c) * scale;
    }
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

// Compares the group's summed spectrum with the sum of the members' magnitudes and smooths the
// ratio into the group's curves and meter values.
void SpectralStep(RList<RAudioEffectPlugin*>& list, RKelvaneGroupData& data, const double* smoothing)
{
  alignas(16) float sum[kFrame];
  alignas(16) float magnitudes[kBins];
  RVectorLibrary::Zero(sum, kFrame);
  RVectorLibrary::Zero(magnitudes, kBins);
  for (int32_t i = 0; i < list.GetCount(); ++i)
  {
    float* frame = Member(list, i)->analysisFrame.GetData();
    RVectorLibrary::AddInPlace(frame, sum, kFrame);
    RVectorLibrary::Magnitude(frame, frame, kBins);
    RVectorLibrary::AddInPlace(frame, magnitudes, kBins);
  }
  RVectorLibrary::Magnitude(sum, sum, kBins);
  float peak = RVectorLibrary::Max(magnitudes, kBins);
  if (peak < 1e-10f)
    peak = 1e-10f;
  RVectorLibrary::ReplaceBelow(sum, kBins, 1e-10f, 1e-10f);
  RVectorLibrary::ReplaceBelow(magnitudes, kBins, 1e-10f, 1e-10f);
  float* ratio = sum;
  RVectorLibrary::Divide(sum, magnitudes, ratio, kBins);

  const float f0 = float(smoothing[0]), f1 = float(smoothing[1]);
  {
    RSynchronizerGuard guard(data.lock);
    MultiplyByConstant(data.ratioCurve, data.ratioCurve, kBins, f0);
    AddProductOfConstant(data.ratioCurve, ratio, kBins, 1.0f - f0);
  }
  // W = 1 - An * (1 - R), An the level relative to the loudest bin.
  float* weighted = sum + kBins;
  MultiplyByConstantInPlace(magnitudes, kBins, 1.0f / peak);
  MultiplyElementwise(weighted, ratio, magnitudes, kBins);
  RVectorLibrary::SubtractInPlace(magnitudes, weighted, kBins);
  RVectorLibrary::AddConstantInPlace(1.0f, weighted, kBins);

  double g1, g2, mr, mw;
  {
    RSynchronizerGuard guard(data.lock);
    MultiplyByConstant(data.weightedCurve, data.weightedCurve, kBins, f1);
    AddProductOfConstant(data.weightedCurve, weighted, kBins, 1.0f - f1);
    g1 = RVectorLibrary::Min(data.ratioCurve, kBins);
    g2 = RVectorLibrary::Min(data.weightedCurve, kBins);
    mr = BandMinimumMean(data.ratioCurve);
    mw = BandMinimumMean(data.weightedCurve);
  }
  const double f = smoothing[0];
  auto fall = [f](std::atomic<double>& value, double floor) {
    const double recovered = f * value.load(std::memory_order_relaxed) + 1.0 - f;
    value.store(recovered < floor ? recovered : floor, std::memory_order_relaxed);
  };
  fall(data.averageRatio, mr);
  fall(data.deepestRatio, g1);
  fall(data.averageWeighted, mw);
  fall(data.deepestWeighted, g2);
}

} // namespace

void RKelvaneAudioEffectPlugin::AnalyseGroup(RList<RAudioEffectPlugin*>& instances)
{
  if (instances.IsEmpty())
    return;
  RunCancellationAnalyser(instances);
  RunDetection(instances);
}

void RKelvaneAudioEffectPlugin::RunCancellationAnalyser(RList<RAudioEffectPlugin*>& list)
{
  // Set up at the first completed frame of the step.
  RFFT fft(true);
  fft.scale = 1.0f;
  const float* window = analysisWindow.GetValues();
  int32_t m = 0;
  for (;;)
  {
    const int32_t p = Member(list, 0)->analysisFramePosition;
    bool incomplete = false;
    bool exhausted = false;
    int32_t n = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
      RKelvaneAudioEffectPlugin* member = Member(list, i);
      member->analysisFramePosition = p;
      n = kFrame - p < member->outputCopyLength - m ? kFrame - p : member->outputCopyLength - m;
      if (n <= 0)
      {
        exhausted = true;
        break;
      }
      float* frame = member->analysisFrame.GetData();
      CopyFloats(frame + p, member->outputCopies[0].GetData() + m, n);
      for (int32_t c = 1; c < Channels(member); ++c)
        if (member->outputCopies[c].GetCount() >= m + n)  // a channel added since the last block has none
          RVectorLibrary::AddInPlace(member->outputCopies[c].GetData() + m, frame + p, n);
      member->analysisFramePosition += n;
      if (member->analysisFramePosition == kFrame)
      {
        MultiplyElementwise(frame, frame, window, kFrame);
        fft.SetSize(kFrame);
        fft.Forward(frame);
        RVectorLibrary::AddConstantInPlace(1e-15f, frame, kFrame);
      }
      else
        incomplete = true;
    }
    if (exhausted ? p < kFrame : incomplete)
      return;
    SpectralStep(list, sGroupData[GetGroup()], smoothingFactor);
    for (int32_t i = 0; i < list.GetCount(); ++i)
      Member(list, i)->analysisFramePosition = 0;
    m += n;
  }
}

void RKelvaneAudioEffectPlugin::RunDetection(RList<RAudioEffectPlugin*>& list)
{
  const int32_t length = captureBuffers[0].GetCount();
  const int32_t half = length / 2;
  if (length < 4 || captured != half)
    return;
  const bool phase = algorithm == 1;

  RCorrelator correlator(length);

  int32_t mainIndex = -1;
  for (int32_t i = 0; i < list.GetCount();)
  {
    RKelvaneAudioEffectPlugin* member = Member(list, i);
    const bool kept = member->captureBuffers[0].GetCount() == length && member->captured == half;
    member->captured = 0;
    if (!kept)
    {
      list.RemoveAt(i);
      continue;
    }
    if (member->mainTrack.load(std::memory_order_relaxed))
      mainIndex = i;
    ++i;
  }

  if (list.GetCount() < 2)
  {
    if (list.GetCount() == 1)
      Member(list, 0)->captureState.store(Idle, std::memory_order_relaxed);
    return;
  }
  if (mainIndex < 0)
  {
    RRandom::Next();
    mainIndex = int32_t((RRandom::GetState() >> 16) % uint32_t(list.GetCount()));
  }
  RKelvaneAudioEffectPlugin* reference = Member(list, mainIndex);
  list.RemoveAt(mainIndex);

  correlator.Prepare(reference, true);
  correlator.SetReference();

  const int32_t window = maxDelaySamples;
  const int32_t lo = half - window > 0 ? half - window : 0;
  const int64_t span = 2 * int64_t(window) + 1;
  const int32_t len = int32_t(span < length - lo ? span : length - lo);
  int32_t best = INT_MAX;
  for (int32_t i = 0; i < list.GetCount(); ++i)
  {
    RKelvaneAudioEffectPlugin* member = Member(list, i);
    correlator.Prepare(member, false);
    const float* product = correlator.Correlate();
    const int32_t k = lo + IndexOfMaxMagnitude(product + lo, len);
    member->computedDelay = half - k - 1;
    best = member->computedDelay < best ? member->computedDelay : best;
    member->invertPhase.store(phase && product[k] < 0.0f, std::memory_order_relaxed);
  }

  int32_t shift = 0;
  reference->invertPhase.store(false, std::memory_order_relaxed);
  if (best < 0)
  {
    reference->requestedDelay.store(-best, std::memory_order_relaxed);
    shift = best;
  }
  else
    reference->requestedDelay.store(0, std::memory_order_relaxed);
  reference->captureState.store(Idle, std::memory_order_relaxed);
  for (int32_t i = 0; i < list.GetCount(); ++i)
  {
    RKelvaneAudioEffectPlugin* member = Member(list, i);
    member->requestedDelay.store(member->computedDelay - shift, std::memory_order_relaxed);
    member->captureState.store(Idle, std::memory_order_relaxed);
  }
}
