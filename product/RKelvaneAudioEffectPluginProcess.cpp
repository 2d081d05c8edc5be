// The audio path: processing set-up, capture, meters, delay, inversion and the output copy.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RFusedPasses.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RSynchronizerGuard.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

int32_t ClampChannels(int32_t n) { return n < 0 ? 0 : (n > RKelvaneAudioEffectPlugin::MaxChannels ? RKelvaneAudioEffectPlugin::MaxChannels : n); }

// Raises a list's count to n (storage grown to the next power of two); never shrinks it.
void EnsureCount(RList<float>& list, int32_t n)
{
  if (list.GetCount() < n)
    list.AppendFilled(n - list.GetCount(), 0.0f);
}

// Two lines of the same span delaying two channels into their own buffers: the outputs, inverted
// when asked, and their sum written in one pass over the delayed pieces, then the lines take in
// the inputs. False, with nothing done, when the lines do not hold the same span.
bool DelayPairAndSum(RAudioFilters::Delay<float>& first, RAudioFilters::Delay<float>& second, float** inputs,
                     float** outputs, int32_t count, bool invert, float* sum)
{
  const int32_t length = first.GetLength();
  if (length <= 0 || second.GetLength() != length || second.GetPosition() != first.GetPosition())
    return false;
  const float factor = invert ? -1.0f : 1.0f;
  const RAudioFilters::Delay<float>::Pieces a = first.GetDelayed(inputs[0], count);
  const RAudioFilters::Delay<float>::Pieces b = second.GetDelayed(inputs[1], count);
  for (int32_t k = 0, done = 0; k < 3; done += a.counts[k++])
    CopyBothAndSum(outputs[0] + done, outputs[1] + done, sum + done, a.values[k], b.values[k], a.counts[k], factor);
  first.TakeIn(inputs[0], count);
  second.TakeIn(inputs[1], count);
  return true;
}

} // namespace

int32_t RKelvaneAudioEffectPlugin::PrepareProcessing(int32_t channels, double rate)
{
  // A detection handed over before this set-up leaves the delay and polarity alone.
  analysisEpoch.fetch_add(1, std::memory_order_acq_rel);
  {
    RSynchronizerGuard instances(sInstancesLock);
    RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::PrepareProcessing(channels, rate);
    collectedBlocks = deliveredBlocks.load(std::memory_order_acquire);
    analysisFramePosition = 0;
    SizeStepMembers(GetGroup());
  }
  RKelvaneGroupData& data = sGroupData[GetGroup()];
  {
    RSynchronizerGuard curves(data.lock);
    RVectorLibrary::Fill(1.0f, data.ratioCurve, RKelvaneGroupData::BinCount);
    RVectorLibrary::Fill(1.0f, data.weightedCurve, RKelvaneGroupData::BinCount);
  }
  const double x = rate * 0.2 / FrameSize;
  const double factor = std::fabs(x) < 1e-50 ? 0.0 : std::exp(-1.0 / x);
  smoothingFactor[0] = factor;
  smoothingFactor[1] = factor;
  meters.SetSampleRate(rate, false);
  meters.ResetAll();
  PrepareAnalysis();
  // Room for the longest delay at this rate, so that no block's change of delay allocates.
  if (rate > 0.0)
    for (int32_t c = 0; c < ClampChannels(channels); ++c)
      delayLines[c].Reserve(GetMaxAppliedDelay());
  return 0;
}

int32_t RKelvaneAudioEffectPlugin::GetCaptureLength() const
{
  const double known = sampleRate;
  const double rate = known > 0.0 ? std::min(known, MaxSampleRate) : 0.0;
  return RListRoundedSize(int32_t(rate * 4.0));
}

void RKelvaneAudioEffectPlugin::AllocateCapture()
{
  WaitForOwnDetection();
  const int32_t length = GetCaptureLength();
  const int32_t channels = ClampChannels(channelCount);
  for (int32_t c = 0; c < channels; ++c)
    EnsureCount(captureBuffers[c], length);
  PlanDetection(captureBuffers[0].GetCount());
}

void RKelvaneAudioEffectPlugin::Capture(const RProcessingContext* context, float** inputs, int32_t channels, int32_t count)
{
  // Captured is read before the state: the detection clears the state before it clears captured,
  // so a block that sees the cleared count sees the idle state too.
  captureBusy.store(true, std::memory_order_seq_cst);
  const int32_t group = GetGroup();
  if (group != lastBlockGroup)
  {
    // Moved to another group while armed: out of the analysis, idle first, then no samples. A
    // capture that a detection holds ends with its result.
    if (lastBlockGroup >= 0 && captureState.load(std::memory_order_seq_cst) != Idle &&
        !detectionReady.load(std::memory_order_acquire) && captured.load(std::memory_order_seq_cst) < captureBuffers[0].GetCount() / 2)
    {
      captureState.store(Idle, std::memory_order_seq_cst);
      captureStage.store(Apart, std::memory_order_relaxed);
      captured.store(0, std::memory_order_seq_cst);
    }
    lastBlockGroup = group;
  }
  int32_t done = captured.load(std::memory_order_seq_cst);
  if (context != nullptr && context->position >= 0.0)
  {
    const double perSample = context->tempo > 0.0 && sampleRate > 0.0 ? context->tempo / (60.0 * sampleRate) : 0.0;
    double start = context->position;
    // The pieces of a host block longer than announced share its position: each continues the last.
    if (perSample > 0.0 && lastBlockStart >= 0.0 && std::fabs(start - lastBlockPosition) <= 0.5 * perSample)
      start = lastBlockEnd;
    const double end = start + count * perSample;
    if (captureState.load(std::memory_order_seq_cst) != Idle)
    {
      const int32_t first = FollowCaptureStart(start, end, perSample, count, done);
      const int32_t n = first < 0 ? 0 : std::min(count - first, captureBuffers[0].GetCount() / 2 - done);
      if (n > 0)
      {
        for (int32_t c = 0; c < channels; ++c)
          if (captureBuffers[c].GetCount() >= done + n)
            CopyFloats(captureBuffers[c].GetData() + done, inputs[c] + first, n);
        // A detection that dropped this capture meanwhile has set the count back: it stays so.
        int32_t expected = done;
        captured.compare_exchange_strong(expected, done + n, std::memory_order_seq_cst);
      }
    }
    lastBlockPosition = context->position;
    lastBlockStart = start;
    lastBlockEnd = end;
  }
  captureBusy.store(false, std::memory_order_release);
}

int32_t RKelvaneAudioEffectPlugin::FollowCaptureStart(double start, double end, double perSample, int32_t count,
                                                      int32_t& done)
{
  const int32_t length = captureBuffers[0].GetCount();
  // A complete capture stays as it is until the detection or a group step lets it go.
  if (length < 4 || done >= length / 2)
    return -1;
  RKelvaneCaptureStart& clock = sGroupData[GetGroup()].captureStart;
  RKelvaneCaptureStart::Request request;
  // Members at another rate (another length) take no part; a write in progress waits a block.
  if (!clock.Read(request) || request.generation == 0 || request.length != length)
    return -1;
  const double tolerance = perSample > 0.0 ? 0.5 * perSample : 1e-9;
  const bool history = lastBlockStart >= 0.0;
  auto restart = [&] {
    const uint32_t next = clock.Restart(request.generation, end, length);
    if (next != 0)
      captureGeneration.store(next, std::memory_order_relaxed);
    captureStage.store(Waiting, std::memory_order_relaxed);
    captured.store(0, std::memory_order_seq_cst);
    done = 0;
    return -1;
  };
  if (captureGeneration.load(std::memory_order_relaxed) != request.generation)
  {
    // The first block that sees the request fixes a start not yet fixed at its own end, which
    // every member's blocks have reached or will reach.
    if (request.start == RKelvaneCaptureStart::Unset)
    {
      if (!clock.Fix(request.generation, end))
        return -1;
      request.start = end;
    }
    captureGeneration.store(request.generation, std::memory_order_relaxed);
    captureStage.store(Waiting, std::memory_order_relaxed);
    captured.store(0, std::memory_order_seq_cst);
    done = 0;
    // Its blocks went past the start before it saw the request: the group starts again.
    if (history && lastBlockEnd > request.start + tolerance)
      return restart();
  }
  if (captureStage.load(std::memory_order_relaxed) != Capturing)
  {
    int32_t first = -1;
    if (history && std::fabs(lastBlockEnd - request.start) <= tolerance)
      first = 0;  // the last block ended at the start; this one follows it, also where a loop wrapped
    else if (start <= request.start + tolerance && request.start < end - tolerance)
      first = std::clamp(int32_t(std::lround((request.start - start) / perSample)), 0, count - 1);
    else if (start > request.start + tolerance)
      return restart();  // the timeline jumped over the start
    else
      return -1;  // before the start
    captureStage.store(Capturing, std::memory_order_relaxed);
    return first;
  }
  // A capture goes on only where the last block ended: a jump, or a block the host left out,
  // starts the group again.
  if (perSample > 0.0 && (!history || std::fabs(start - lastBlockEnd) >
                                          std::max(tolerance, 0.25 * (lastBlockEnd - lastBlockStart))))
    return restart();
  return 0;
}

void RKelvaneAudioEffectPlugin::PassThrough(float** inputs, float** outputs, int32_t count)
{
  const int32_t channels = ClampChannels(channelCount);
  for (int32_t c = 0; c < channels; ++c)
    if (inputs[c] != outputs[c])
      std::memmove(outputs[c], inputs[c], size_t(count) * sizeof(float));
}

void RKelvaneAudioEffectPlugin::FinishOutputs(float** outputs, int32_t channels, int32_t count, bool invert, float* sum)
{
  if (channels == 2 && outputs[0] != outputs[1] && sum != outputs[0] && sum != outputs[1])
  {
    if (invert)
      ScaleBothAndSum(outputs[0], outputs[1], sum, -1.0f, count);
    else
      SumOfTwo(sum, outputs[0], outputs[1], count);
    return;
  }
  // Other channel counts, and channels sharing a buffer: the passes one after the other.
  if (invert)
    for (int32_t c = 0; c < channels; ++c)
      MultiplyByConstantInPlace(outputs[c], count, -1.0f);
  if (channels == 0)
  {
    RVectorLibrary::Zero(sum, count);
    return;
  }
  CopyFloats(sum, outputs[0], count);
  for (int32_t c = 1; c < channels; ++c)
    AddFloats(sum, outputs[c], count);
}

void RKelvaneAudioEffectPlugin::Process(RProcessingContext* context, float** inputs, float** outputs, int32_t count)
{
  if (count <= 0)
    return;
  // The group step and the output copy need the group lock, taken once for the whole block
  // (re-entering the lock in use, which the block routine holds). Both are only tried: while
  // another member's step or a command of the GUI holds one, this block steps nothing and the
  // group keeps this member's last output copy.
  // Offline the block waits for both, so that it skips no group step: each try then re-enters a
  // lock this thread already holds.
  offlineBlock = context != nullptr && context->offline;
  if (offlineBlock)
    lockInUse->Acquire(-1);
  RLockTryGuard own(lockInUse);
  if (offlineBlock)
  {
    lockInUse->Release();
    sInstancesLock.Acquire(-1);
  }
  RLockTryGuard instances(own.IsHeld() ? &sInstancesLock : nullptr);
  if (offlineBlock)
    sInstancesLock.Release();
  const bool grouped = instances.IsHeld();
  const int32_t channels = ClampChannels(channelCount);
  if (grouped)
    StepGroupLocked(context);
  else
    Deliver(context != nullptr ? context->position : -1.0);
  // A detection's result comes in under the lock in use, after the group step that may have
  // handed it over (offline it has run by then), so that no state load or set-up runs between
  // its check and its stores.
  if (own.IsHeld())
    ApplyDetectionResult();
  const int32_t group = GetGroup();

  Capture(context, inputs, channels, count);

  if (meters.IsReady() && channels > 0)
  {
    float peak = MaxMagnitude(inputs[0], count);
    if (channels >= 2)
    {
      const float second = MaxMagnitude(inputs[1], count);
      peak = second > peak ? second : peak;
    }
    const int32_t c = -meters.selectedChannel;
    if (c >= 0 && c < meters.channelCount)
    {
      const RKelvaneGroupData& data = sGroupData[group];
      meters.SetValue(0, c, peak, count);
      meters.SetValue(1, c, data.averageRatio.load(std::memory_order_relaxed), count);
      meters.SetSecondValue(1, c, data.averageWeighted.load(std::memory_order_relaxed), count);
      meters.SetValue(2, c, data.deepestRatio.load(std::memory_order_relaxed), count);
      meters.SetSecondValue(2, c, data.deepestWeighted.load(std::memory_order_relaxed), count);
    }
  }

  // The group step of another member reads the copy.
  RList<float>& copy = grouped ? outputCopy : spareCopy;
  EnsureCount(copy, count);
  float* sum = copy.GetData();
  bool summed = false;

  if (own.IsHeld())
  {
    settledBypass = sGroupBypass[group].load(std::memory_order_relaxed);
    settledInvert = invertPhase.load(std::memory_order_relaxed);
    settledDelay = GetAppliedDelay();
  }
  const bool bypass = settledBypass;
  const bool invert = !bypass && settledInvert;
  const int32_t d = settledDelay;
  if (d <= 0)
    PassThrough(inputs, outputs, count);
  else if (bypass)
  {
    // Keep the lines filled with the latest audio so that leaving bypass continues without a gap.
    for (int32_t c = 0; c < channels; ++c)
    {
      RAudioFilters::Delay<float>& line = delayLines[c];
      line.SetDelay(d);
      for (int32_t done = 0; done < count;)
      {
        const int32_t chunk = count - done < line.GetLength() ? count - done : line.GetLength();
        line.Write(inputs[c] + done, chunk);
        done += chunk;
      }
    }
    PassThrough(inputs, outputs, count);
  }
  else
  {
    for (int32_t c = 0; c < channels; ++c)
      delayLines[c].SetDelay(d);
    // Two channels in buffers of their own take one pass; others the line's own, then the
    // inversion and the copy.
    const bool ownBuffers = channels == 2 && outputs[0] != outputs[1] && outputs[0] != inputs[0] &&
                            outputs[0] != inputs[1] && outputs[1] != inputs[0] && outputs[1] != inputs[1];
    if (ownBuffers)
      summed = DelayPairAndSum(delayLines[0], delayLines[1], inputs, outputs, count, invert, sum);
    if (!summed)
      for (int32_t c = 0; c < channels; ++c)
        delayLines[c].Process(inputs[c], outputs[c], count);
  }

  if (!summed)
    FinishOutputs(outputs, channels, count, invert, sum);
  if (grouped)
    outputCopyLength = count;
}
