#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "foundation/RExceptionReporter.h"
#include "foundation/RProcessorExtensions.h"
#include "foundation/RSynchronizerGuard.h"
#include "plugin/model/RAudioPlugin.h"
#include "plugin/model/RChannelModes.h"

namespace
{
constexpr float kDenormalGuard = 1e-15f;
// The largest announced block the buffers are reserved for; longer announced blocks run in
// pieces of this length.
constexpr int32_t kMaxReservedBlock = 1 << 16;

// Grows a buffer to hold n floats, filling with zeros. [audio thread: allocates]
__attribute__((noinline)) void GrowBufferTo(RList<float>& buffer, int32_t n)
{
  if (n > RListMaxCount)
    RThrowOutOfMemory();
  buffer.AppendFilled(RListRoundedSize(n) - buffer.GetCount(), 0.0f);
}

// Grows a buffer to hold n floats; true when it grew. [audio thread: allocates only to grow]
inline bool GrowBuffer(RList<float>& buffer, int32_t n)
{
  if (buffer.GetCount() >= n)
    return false;
  GrowBufferTo(buffer, n);
  return true;
}

void Copy(float* out, const float* in, int32_t n)
{
  if (out != in)
    std::memmove(out, in, sizeof(float) * size_t(n));
}

void Zero(float* out, int32_t n)
{
  std::memset(out, 0, sizeof(float) * size_t(n));
}

// Delays by the queue's length; an empty queue copies straight through.
void QueuePass(RArrayQueue<float>& queue, const float* in, float* out, int32_t n)
{
  if (queue.GetLength() == 0)
  {
    Copy(out, in, n);
    return;
  }
  queue.Write(in, n);
  queue.Read(out, n);
}

// Refills a queue with exactly n zeros.
void ResetQueue(RArrayQueue<float>& queue, int32_t n)
{
  queue.Empty();
  queue.WriteRepeated(0.0f, n);
}

const bool kHasAVX2 = RProcessorHasAVX() && RProcessorHasAVX2();

// With AVX the guard works in chunks: a chunk it would leave unchanged (finite samples far
// above 1e-15, the usual case) is only read, so the host's buffer is written only where needed.
constexpr int32_t kGuardChunk = 64;

__attribute__((target("avx"))) inline void GuardEight(float* at, __m256 guard)
{
  const __m256 x = _mm256_loadu_ps(at);
  const __m256 finite = _mm256_cmp_ps(_mm256_sub_ps(x, x), _mm256_setzero_ps(), _CMP_EQ_OQ);
  _mm256_storeu_ps(at, _mm256_add_ps(_mm256_and_ps(finite, x), guard));
}

// The exact test: (x + guard) - x is +0 exactly where the guard changes nothing; NaN and
// infinities give NaN.
__attribute__((target("avx"))) inline bool GuardChangesChunk(const float* at, __m256 guard)
{
  __m256 change = _mm256_setzero_ps();
  for (int32_t k = 0; k < kGuardChunk; k += 8)
  {
    const __m256 x = _mm256_loadu_ps(at + k);
    change = _mm256_or_ps(change, _mm256_sub_ps(_mm256_add_ps(x, guard), x));
  }
  return !_mm256_testz_si256(_mm256_castps_si256(change), _mm256_castps_si256(change));
}

__attribute__((target("avx"))) inline void GuardChunk(float* at, __m256 guard)
{
  if (GuardChangesChunk(at, guard))
    for (int32_t k = 0; k < kGuardChunk; k += 8)
      GuardEight(at + k, guard);
}

// Eight samples a step where the processor has AVX.
__attribute__((target("avx"))) int32_t GuardInputAVX(float* samples, int32_t n)
{
  const __m256 guard = _mm256_set1_ps(kDenormalGuard);
  int32_t i = 0;
  for (; i + kGuardChunk <= n; i += kGuardChunk)
    GuardChunk(samples + i, guard);
  for (; i + 8 <= n; i += 8)
    GuardEight(samples + i, guard);
  return i;
}

// A quicker first test over whole buffers, two integer operations a register and one decision:
// the guard leaves x unchanged where x is finite with |x| >= 2^-24. Adding 2^31 - the bits of
// 2^-24 to x's bits sends exactly the x with 2^-24 <= |x| < 2^104 (either sign) to words whose
// bit 30 is clear, so one OR over the sums tells whether every sample is one of them. The bound
// 2^104 is below the infinities and NaNs, and above any audio. Only whole registers of eight
// samples are tested.
constexpr int32_t kQuickShift = int32_t(0x80000000u - 0x33800000u);
constexpr int32_t kQuickTestBit = 0x40000000;

__attribute__((target("avx2"))) inline __m256i OrOfShifted(__m256i seen, const float* at, __m256i shift)
{
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_or_si256(seen, _mm256_add_epi32(x, shift));
}

__attribute__((target("avx2"))) bool GuardLeavesWholeRegisters(float* const* buffers, int32_t count, int32_t n)
{
  const __m256i shift = _mm256_set1_epi32(kQuickShift);
  __m256i w0 = _mm256_setzero_si256(), w1 = w0, w2 = w0, w3 = w0;
  for (int32_t b = 0; b < count; ++b)
  {
    const float* samples = buffers[b];
    int32_t i = 0;
    for (; i + 64 <= n; i += 64)
    {
      w0 = OrOfShifted(OrOfShifted(w0, samples + i, shift), samples + i + 32, shift);
      w1 = OrOfShifted(OrOfShifted(w1, samples + i + 8, shift), samples + i + 40, shift);
      w2 = OrOfShifted(OrOfShifted(w2, samples + i + 16, shift), samples + i + 48, shift);
      w3 = OrOfShifted(OrOfShifted(w3, samples + i + 24, shift), samples + i + 56, shift);
    }
    for (; i + 8 <= n; i += 8)
      w0 = OrOfShifted(w0, samples + i, shift);
  }
  const __m256i all = _mm256_or_si256(_mm256_or_si256(w0, w1), _mm256_or_si256(w2, w3));
  return _mm256_testz_si256(all, _mm256_set1_epi32(kQuickTestBit));
}

// The same test sixteen samples a register, for processors that load 64 bytes at a time; one
// ternary OR takes two sums.
__attribute__((target("avx512f"))) inline __m512i Shifted16(const float* at, __m512i shift)
{
  return _mm512_add_epi32(_mm512_loadu_si512(at), shift);
}

__attribute__((target("avx512f"))) inline __m512i OrOfTwoShifted16(__m512i seen, const float* at, __m512i shift)
{
  constexpr int kOrOfThree = 0xFE;
  return _mm512_ternarylogic_epi32(seen, Shifted16(at, shift), Shifted16(at + 16, shift), kOrOfThree);
}

__attribute__((target("avx512f"))) bool GuardLeavesWholeRegisters16(float* const* buffers, int32_t count, int32_t n)
{
  const __m512i shift = _mm512_set1_epi32(kQuickShift);
  const int32_t whole = n & ~7;
  __m512i w0 = _mm512_setzero_si512(), w1 = w0, w2 = w0, w3 = w0;
  for (int32_t b = 0; b < count; ++b)
  {
    const float* samples = buffers[b];
    int32_t i = 0;
    for (; i + 128 <= whole; i += 128)
    {
      w0 = OrOfTwoShifted16(w0, samples + i, shift);
      w1 = OrOfTwoShifted16(w1, samples + i + 32, shift);
      w2 = OrOfTwoShifted16(w2, samples + i + 64, shift);
      w3 = OrOfTwoShifted16(w3, samples + i + 96, shift);
    }
    for (; i + 16 <= whole; i += 16)
      w0 = _mm512_or_si512(w0, Shifted16(samples + i, shift));
    if (i < whole)  // eight samples left
      w1 = _mm512_or_si512(w1, _mm512_maskz_add_epi32(0x00FF, _mm512_maskz_loadu_epi32(0x00FF, samples + i), shift));
  }
  const __m512i all = _mm512_or_si512(_mm512_or_si512(w0, w1), _mm512_or_si512(w2, w3));
  return _mm512_test_epi32_mask(all, _mm512_set1_epi32(kQuickTestBit)) == 0;
}

const bool kHasAVX512 = kHasAVX2 && RProcessorHasAVX512();

// The guard from sample i on, four samples a step, then one by one.
void GuardFrom(float* samples, int32_t i, int32_t n)
{
  const __m128 guard = _mm_set1_ps(kDenormalGuard);
  for (; i + 4 <= n; i += 4)
  {
    const __m128 x = _mm_loadu_ps(samples + i);
    const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps());  // false for NaN and infinities
    _mm_storeu_ps(samples + i, _mm_add_ps(_mm_and_ps(finite, x), guard));
  }
  for (; i < n; ++i)
  {
    const float x = samples[i];
    const float d = x - x;
    samples[i] = (d == 0.0f ? x : 0.0f) + kDenormalGuard;
  }
}

// Replaces non-finite samples by 0 and adds the guard to every sample of each buffer, in order.
// When the quick test passes for them all, only the samples past the last whole register are
// left; otherwise each buffer takes the exact test chunk by chunk.
void GuardInputs(float* const* buffers, int32_t count, int32_t n)
{
  if (kHasAVX2 &&
      (kHasAVX512 ? GuardLeavesWholeRegisters16(buffers, count, n) : GuardLeavesWholeRegisters(buffers, count, n)))
  {
    if ((n & 7) != 0)
      for (int32_t b = 0; b < count; ++b)
        GuardFrom(buffers[b], n & ~7, n);
    return;
  }
  for (int32_t b = 0; b < count; ++b)
    GuardFrom(buffers[b], RProcessorHasAVX() ? GuardInputAVX(buffers[b], n) : 0, n);
}

// The denormal guard over a group's channels: each buffer once, the silent buffer never (it
// stays exactly 0).
inline void GuardGroup(float* const* group, int32_t channels, const float* silent, int32_t count)
{
  float* distinct[RAudioPlugin::groupStride];
  int32_t found = 0;
  for (int32_t c = 0; c < channels && c < RAudioPlugin::groupStride; ++c)
  {
    float* channel = group[c];
    int32_t k = 0;
    while (k < c && group[k] != channel)
      ++k;
    if (k == c && channel != silent)
      distinct[found++] = channel;
  }
  GuardInputs(distinct, found, count);
}

void EncodeMidSide(float* left, float* right, int32_t n)
{
  for (int32_t i = 0; i < n; ++i)
  {
    const float l = left[i];
    const float r = right[i];
    left[i] = (l + r) * 0.5f;
    right[i] = (l - r) * 0.5f;
  }
}

void SumAndDifference(float* mid, float* side, int32_t n)
{
  for (int32_t i = 0; i < n; ++i)
  {
    const float m = mid[i];
    const float s = side[i];
    mid[i] = m + s;
    side[i] = m - s;
  }
}

// The usual block: the host gives every channel of every group, so that no pointer needs
// adapting.
inline bool HasEveryChannel(float* const* pointers, int32_t hostChannels, int32_t groups, int32_t width)
{
  if (hostChannels > 0 && hostChannels < width)
    return groups <= 0;
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t c = 0; c < width; ++c)
      if (pointers[g * RAudioPlugin::groupStride + c] == nullptr)
        return false;
  return true;
}

void Swap(float** pointers)
{
  float* first = pointers[0];
  pointers[0] = pointers[1];
  pointers[1] = first;
}
}  // namespace

// --- set-up ---

void RAudioPlugin::EnsureOversamplingSlot(int32_t position, bool configure)
{
  std::unique_ptr<ROversampler>& slot = oversamplingSlots[position];
  if (!slot)
    slot = std::make_unique<ROversampler>();
  if (!configure)
    return;
  RSynchronizerGuard guard(processingLock);
  ROversampler& oversampler = *slot;
  if (oversampler.factor != oversampling)
  {
    oversampler.factor = oversampling;
    oversampler.Configure();
  }
  if (oversampler.linearPhase != linearPhaseOversampling)
  {
    oversampler.linearPhase = linearPhaseOversampling;
    oversampler.Configure();
  }
  if (oversampler.baseSampleRate != hostSampleRate)
  {
    oversampler.baseSampleRate = hostSampleRate;
    oversampler.Configure();
  }
}

int32_t RAudioPlugin::GetOversamplingDelay()
{
  if (oversampling <= 1)
    return 0;
  EnsureOversamplingSlot(0, false);
  const ROversampler& oversampler = *oversamplingSlots[0];
  if (oversampler.factor > 1 && oversampler.linearPhase)
    return (oversampler.highRate ? 6144 : 1536) / oversampler.factor;
  return 0;
}

int32_t RAudioPlugin::GetHostLatency()
{
  const int32_t factor = oversampling > 0 ? oversampling : 1;
  return GetProcessingLatency() / factor + GetOversamplingDelay();
}

int32_t RAudioPlugin::UpdateLatency()
{
  const int32_t latency = GetHostLatency();
  if (latency != reportedLatency)
  {
    reportedLatency = latency;
    if (hostAdapter != nullptr)
      hostAdapter->ReportLatency();
  }
  return latency;
}

namespace
{
int32_t ValidChannelMode(int32_t requested)
{
  return requested >= 0 && requested < RChannelModes::Count ? requested : 0;
}
}  // namespace

bool RAudioPlugin::ShapeDiffers(int32_t requested, const bool (&surround)[8]) const
{
  const int32_t mode = ValidChannelMode(requested);
  if (mode != channelMode)
    return true;
  if (mode == RChannelModes::Surround)
    for (int32_t c = 0; c < 8; ++c)
      if (surround[c] != surroundChannels[c])
        return true;
  return false;
}

void RAudioPlugin::InitProcessing()
{
  try
  {
    // The block only tries the processing lock: the plug-in lock keeps it out while the state
    // is rebuilt.
    RSynchronizerGuard pluginGuard(pluginLock);
    RSynchronizerGuard editorGuard(editorLock);
    RSynchronizerGuard processingGuard(processingLock);
    const int32_t factor = oversampling > 0 ? oversampling : 1;
    processingSampleRate = factor * hostSampleRate;
    sampleRate = processingSampleRate;

    channelMode = ValidChannelMode(requestedChannelMode);
    modeProcessedChannels = RChannelModes::ProcessedChannels(channelMode);
    modeCarriedChannels = RChannelModes::CarriedChannels(channelMode);
    if (channelMode == RChannelModes::Surround)
    {
      surroundChannelCount = 0;
      for (int32_t c = 0; c < 8; ++c)
      {
        surroundChannels[c] = requestedSurroundChannels[c];
        surroundChannelCount += surroundChannels[c] ? 1 : 0;
      }
      modeProcessedChannels = std::min(8, surroundChannelCount);
    }

    carriedInputChannels = GetInputChannelCountLimit2();
    carriedOutputChannels = GetOutputChannelCountLimit2();
    processedInputChannels = GetInputChannelCount();
    processedOutputChannels = GetOutputChannelCount();
    busyOutputChannels.store(carriedOutputChannels, std::memory_order_relaxed);
    TakeBlockShape();
    const int32_t w = std::min(std::max(carriedInputChannels, carriedOutputChannels), groupStride);

    const int32_t width = groupWidth > 0 ? groupWidth : 1;
    const int32_t inputGroups = std::min(inputPins.GetCount() / width, MaxPositions / groupStride);
    const int32_t outputGroups = std::min(outputPins.GetCount() / width, MaxPositions / groupStride);
    const int32_t groups = std::max(inputGroups, outputGroups);
    // The oversamplers are only needed, and only built, from factor 2 on.
    if (factor >= 2)
    {
      for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < w; ++c)
        {
          const int32_t position = g * groupStride + c;
          EnsureOversamplingSlot(position, true);
          oversamplingSlots[position]->Configure();
        }
    }

    passThroughLatency = 0;
    if (modeProcessedChannels < 2)
    {
      passThroughLatency = GetProcessingLatency();
      ResetQueue(passThroughQueue, passThroughLatency);
    }
    else if (channelMode == RChannelModes::Surround && surroundChannelCount != w)
    {
      passThroughLatency = GetProcessingLatency();
      for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < w; ++c)
          ResetQueue(surroundQueues[g * groupStride + c], passThroughLatency);
    }

    bypassDelay = GetProcessingLatency() / factor + GetOversamplingDelay();
    if (bypassDelay > 0)
    {
      const int32_t common = std::min(inputGroups, outputGroups);
      for (int32_t g = 0; g < common; ++g)
        for (int32_t c = 0; c < w; ++c)
        {
          RArrayQueue<float>& queue = dryQueues[g * groupStride + c];
          if (queue.GetLength() < bypassDelay)
            queue.WriteRepeated(0.0f, bypassDelay - queue.GetLength());
          else
            queue.Skip(queue.GetLength() - bypassDelay);
        }
    }

    agcActive = LoadFlag(agcRequested);
    if (agcActive)
    {
      gainStage.SetLatency(bypassDelay);
      gainStage.Setup(hostSampleRate, w);
    }
  }
  catch (const RException&)
  {
  }
  catch (abi::__forced_unwind&)
  {
    throw;
  }
  catch (...)
  {
    ReportUnknownException("RAudioPlugin::InitProcessing");
  }
}

// --- the block routine ---

float* RAudioPlugin::GetSilentInput(int32_t count)
{
  if (GrowBuffer(silentInput, count))
    Zero(silentInput.GetData(), silentInput.GetCount());
  return silentInput.GetData();
}

void RAudioPlugin::AdaptChannelPointers(float** pointers, int32_t hostChannels, int32_t groups, bool isInput,
                                        int32_t count)
{
  const int32_t w = groupWidth;
  if (!isInput)
    GrowBuffer(discardOutput, count);
  float* buffer = isInput ? GetSilentInput(count) : discardOutput.GetData();
  for (int32_t g = 0; g < groups; ++g)
  {
    float** group = pointers + g * groupStride;
    if (group[0] == nullptr)
    {
      for (int32_t c = 0; c < w; ++c)
        group[c] = buffer;
      continue;
    }
    if (hostChannels > 0 && hostChannels < w)
    {
      for (int32_t c = 1; c < hostChannels; ++c)
        if (group[c] == nullptr)
          group[c] = group[c - 1];
      if (isInput && hostChannels == 1 && w == 2)
      {
        // A mono input feeds both channels; its copy lives apart so that the silent
        // buffer stays silent.
        GrowBuffer(monoInput, count);
        Copy(monoInput.GetData(), group[0], count);
        group[1] = monoInput.GetData();
      }
      else
      {
        for (int32_t c = hostChannels; c < w; ++c)
          group[c] = buffer;
      }
    }
    else
    {
      for (int32_t c = 1; c < w; ++c)
        if (group[c] == nullptr)
          group[c] = group[c - 1];
    }
  }
}

void RAudioPlugin::GrowScratchBuffers(int32_t count)
{
  const int32_t groups = std::max(processingInputGroups, processingOutputGroups);
  const int32_t channels = std::max(carriedInputChannels, carriedOutputChannels);
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t c = 0; c < channels; ++c)
    {
      const int32_t position = g * groupStride + c;
      GrowBuffer(scratchBuffers[position], count);
      scratchPointers[position] = scratchBuffers[position].GetData();
    }
}

void RAudioPlugin::SetHostBlockSize(int32_t size)
{
  RSynchronizerGuard pluginGuard(pluginLock);
  RSynchronizerGuard guard(processingLock);
  size = std::clamp(size, 0, kMaxReservedBlock);
  hostBlockSize.store(size, std::memory_order_relaxed);
  if (size == 0)
    return;
  GrowBuffer(silentInput, size);  // grows with zeros
  GrowBuffer(discardOutput, size);
  GrowBuffer(monoInput, size);
  const int32_t groups = std::min(std::max(inputPins.GetCount(), outputPins.GetCount()) / std::max(groupWidth, 1),
                                  MaxPositions / groupStride);
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t c = 0; c < groupWidth && c < groupStride; ++c)
    {
      const int32_t position = g * groupStride + c;
      GrowBuffer(scratchBuffers[position], size);
      scratchPointers[position] = scratchBuffers[position].GetData();
    }
}

void RAudioPlugin::ProcessInPieces(float** inputs, float** outputs, int32_t count, bool replacing)
{
  // The pieces keep the block's transport position: to the product they are one host block.
  const int32_t piece = hostBlockSize.load(std::memory_order_relaxed);
  const int32_t inputGroups = inputs != nullptr ? std::min(GetInputGroupCount(), MaxPositions / groupStride) : 0;
  const int32_t outputGroups = std::min(GetOutputGroupCount(), MaxPositions / groupStride);
  const int32_t width = std::min(groupWidth, groupStride);
  float* pieceInputs[MaxPositions] = {};
  float* pieceOutputs[MaxPositions] = {};
  for (int32_t done = 0; done < count; done += piece)
  {
    for (int32_t g = 0; g < inputGroups; ++g)
      for (int32_t c = 0; c < width; ++c)
      {
        const int32_t p = g * groupStride + c;
        pieceInputs[p] = inputs[p] != nullptr ? inputs[p] + done : nullptr;
      }
    for (int32_t g = 0; g < outputGroups; ++g)
      for (int32_t c = 0; c < width; ++c)
      {
        const int32_t p = g * groupStride + c;
        pieceOutputs[p] = outputs[p] != nullptr ? outputs[p] + done : nullptr;
      }
    ProcessBlock(inputs != nullptr ? pieceInputs : nullptr, pieceOutputs, std::min(piece, count - done), replacing);
  }
}

void RAudioPlugin::ProcessBlock(float** inputs, float** outputs, int32_t count, bool replacing)
{
  if (outputs == nullptr || count <= 0)
    return;
  const int32_t announced = hostBlockSize.load(std::memory_order_relaxed);
  if (announced > 0 && count > announced)
  {
    ProcessInPieces(inputs, outputs, count, replacing);
    return;
  }
  // A busy plug-in lock gives a silent block; no exception is built for it. An accumulating
  // block adds nothing, so the host's mix stays as it is. Offline the host waits for every
  // block, and the block waits for its locks: an offline render never goes silent or unsettled.
  const bool bothTaken = RLock::TryAcquireBoth(pluginLock, processingLock);
  if (!bothTaken && pluginLock.Acquire(BusyLockWait()) != 0)
  {
    if (replacing && outputs[0] != nullptr)
    {
      const int32_t channels = busyOutputChannels.load(std::memory_order_relaxed);
      for (int32_t c = 0; c < channels && c < groupStride; ++c)
        if (outputs[c] != nullptr)
          Zero(outputs[c], count);
    }
    return;
  }
  bool processingHeld = false;
  try
  {
    // Another thread's hold (a parameter or its text, an editor's change) never makes the block
    // wait: it runs without the lock and without what needs it. The set-up that rebuilds the
    // processing state holds the plug-in lock as well.
    processingHeld = bothTaken || processingLock.Acquire(BusyLockWait()) == 0;
    blockSettled = processingHeld;
    if (processingHeld)
      midiInput.Deliver(*this);
    if (processingOutputGroups < 0)
      TakeBlockShape();
    int32_t inputGroups = inputs != nullptr ? processingInputGroups : 0;
    const int32_t outputGroups = processingOutputGroups;
    if (outputs[0] != nullptr)
    {
      // A stereo block with one group each way, every channel given and carried, needs no
      // adapting and has no output channel to silence.
      const bool plainStereo = plainStereoShape && inputs != nullptr && inputs[0] != nullptr &&
                               inputs[1] != nullptr && outputs[1] != nullptr;
      if (plainStereo)
        GuardGroup(inputs, 2, silentInput.GetData(), count);
      else
      {
        if (inputGroups > 0)
        {
          if (!HasEveryChannel(inputs, hostInputChannels, inputGroups, groupWidth))
            AdaptChannelPointers(inputs, hostInputChannels, inputGroups, true, count);
        }
        else
          inputGroups = 0;
        if (!HasEveryChannel(outputs, hostOutputChannels, outputGroups, groupWidth))
          AdaptChannelPointers(outputs, hostOutputChannels, outputGroups, false, count);

        const float* silent = silentInput.GetData();
        for (int32_t g = 0; g < inputGroups; ++g)
          GuardGroup(inputs + g * groupStride, carriedInputChannels, silent, count);

        // Output channels that no mode carries give silence, not what the host left there.
        for (int32_t g = 0; g < outputGroups; ++g)
          for (int32_t c = carriedOutputChannels; c < groupWidth && c < groupStride; ++c)
            if (outputs[g * groupStride + c] != outputs[g * groupStride] &&
                (inputs == nullptr || g >= inputGroups || outputs[g * groupStride + c] != inputs[g * groupStride + c]))
              Zero(outputs[g * groupStride + c], count);
      }

      const int32_t common = std::min(inputGroups, outputGroups);
      if (LoadFlag(bypass))
      {
        for (int32_t g = 0; g < common; ++g)
          for (int32_t c = 0; c < carriedOutputChannels; ++c)
          {
            const int32_t p = g * groupStride + c;
            if (bypassDelay > 0)
              QueuePass(dryQueues[p], inputs[p], outputs[p], count);
            else
              Copy(outputs[p], inputs[p], count);
          }
        for (int32_t g = common; g < outputGroups; ++g)
          for (int32_t c = 0; c < carriedOutputChannels; ++c)
            Zero(outputs[g * groupStride + c], count);
      }
      else
      {
        // The dry queues follow the input while processing, so that switching bypass on
        // continues from the latest input.
        if (bypassDelay > 0)
          for (int32_t g = 0; g < common; ++g)
            for (int32_t c = 0; c < carriedOutputChannels; ++c)
            {
              RArrayQueue<float>& queue = dryQueues[g * groupStride + c];
              queue.Write(inputs[g * groupStride + c], count);
              queue.Skip(count);
            }

        BeginBlock(inputs, outputs, count, replacing);
        if (agcActive)
        {
          if (inputGroups == 0)
          {
            RRunningSumWindow& window = gainStage.GetInputWindow();
            if (window.norm > 0.0)
              window.sum = 0.05 / window.norm;
          }
          else
            gainStage.MeasureInput(inputs, count, std::min(carriedInputChannels, RAutoGainStage::MaxChannels));
        }

        if (oversampling >= 2 && inputs != nullptr)
        {
          const int32_t groups = std::max(inputGroups, outputGroups);
          const float* silence = GetSilentInput(std::min(count, 512));
          const double level = GetClipLevel();
          for (int32_t offset = 0; offset < count; offset += 512)
          {
            const int32_t n = std::min(512, count - offset);
            for (int32_t g = 0; g < groups; ++g)
              for (int32_t c = 0; c < carriedOutputChannels; ++c)
              {
                const int32_t p = g * groupStride + c;
                EnsureOversamplingSlot(p, true);
                ROversampler& oversampler = *oversamplingSlots[p];
                oversampler.Up(g < inputGroups ? inputs[p] + offset : silence, n);
                oversampledInputs[p] = oversampler.GetUpBuffer();
                oversampledOutputs[p] = oversampler.GetOutputBuffer();
              }
            RunProcessing(oversampledInputs, oversampledOutputs, n * oversampling, inputGroups, outputGroups);
            for (int32_t g = 0; g < outputGroups; ++g)
              for (int32_t c = 0; c < carriedOutputChannels; ++c)
              {
                const int32_t p = g * groupStride + c;
                float* out = outputs[p] + offset;
                oversamplingSlots[p]->Down(out, n, !replacing);
                if (level >= 0.0)
                {
                  const float limit = float(level);
                  for (int32_t i = 0; i < n; ++i)
                    out[i] = out[i] > limit ? limit : (out[i] < -limit ? -limit : out[i]);
                }
              }
          }
        }
        else
        {
          if (replacing && inputs != nullptr && inputs[0] == outputs[0])
          {
            GrowScratchBuffers(count);
            const int32_t channels = std::max(carriedInputChannels, carriedOutputChannels);
            for (int32_t g = 0; g < inputGroups; ++g)
              for (int32_t c = 0; c < channels; ++c)
              {
                const int32_t p = g * groupStride + c;
                Copy(scratchPointers[p], inputs[p], count);
              }
            inputs = scratchPointers;
          }
          if (replacing)
            RunProcessing(inputs, outputs, count, inputGroups, outputGroups);
          else
          {
            GrowScratchBuffers(count);
            RunProcessing(inputs, scratchPointers, count, inputGroups, outputGroups);
            for (int32_t g = 0; g < outputGroups; ++g)
              for (int32_t c = 0; c < carriedOutputChannels; ++c)
              {
                const int32_t p = g * groupStride + c;
                float* out = outputs[p];
                const float* add = scratchBuffers[p].GetData();
                for (int32_t i = 0; i < count; ++i)
                  out[i] += add[i];
              }
          }
        }

        if (agcActive)
          gainStage.MeasureOutputAndApply(outputs, count, std::min(carriedOutputChannels, RAutoGainStage::MaxChannels));
        EndBlock(inputs, outputs, count, replacing);
      }
    }
  }
  catch (const RException&)
  {
    for (int32_t c = 0; c < carriedOutputChannels && c < groupStride; ++c)
      if (outputs[c] != nullptr)
        Zero(outputs[c], count);
  }
  catch (...)
  {
    ReleaseBlockLocks(bothTaken, processingHeld);
    throw;
  }
  ReleaseBlockLocks(bothTaken, processingHeld);
}

void RAudioPlugin::TakeBlockShape()
{
  processingInputGroups = std::min(GetInputGroupCount(), MaxPositions / groupStride);
  processingOutputGroups = std::min(GetOutputGroupCount(), MaxPositions / groupStride);
  plainStereoShape = processingInputGroups == 1 && processingOutputGroups == 1 && groupWidth == 2 &&
                     carriedInputChannels == 2 && carriedOutputChannels == 2 && hostInputChannels != 1 &&
                     hostOutputChannels != 1;
}

// Part of the block at each of its three calls, so that a plain block makes no call for it.
__attribute__((always_inline)) inline void RAudioPlugin::RunProcessing(float** inputs, float** outputs, int32_t count,
                                                                      int32_t inputGroups, int32_t outputGroups)
{
  PrepareForProcessingOnce(inputs, outputs, count);
  const int32_t mode = channelMode;
  const bool stereo = mode != 0 && carriedInputChannels == 2 && inputs != nullptr && inputs[0] != inputs[1] &&
                      outputs[0] != outputs[1];
  float** originalInputs = inputs;
  float** originalOutputs = outputs;

  if (stereo)
    EnterChannelMode(inputs, outputs, count, inputGroups, outputGroups);
  else if (mode == RChannelModes::Surround)
    CompactSurround(inputs, outputs, count, inputGroups, outputGroups);

  int32_t limit = maximalSubBlock;
  bool interpolating = false;
  // Smoothing needs the processing lock (the parameters' other writers hold it).
  const bool smoothing = blockSettled && count > smoothingInterval;
  if (smoothing && interpolatedIndices.IsEmpty())
    interpolationRestart = false;  // all the preparation does when nothing is smoothed
  else if (smoothing)
  {
    interpolating = InterpolationPrepare(count);
    if (interpolating && limit >= smoothingInterval)
      limit = smoothingInterval;
  }
  if (limit <= 0)
    limit = 256;
  if (count <= limit)
    Process(inputs, outputs, count);
  else
    ProcessInSubBlocks(inputs, outputs, count, inputGroups, outputGroups, limit, interpolating);
  if (interpolating)
    InterpolationFinish();

  if (stereo)
    LeaveChannelMode(originalInputs, originalOutputs, count, inputGroups, outputGroups);
}

void RAudioPlugin::EnterChannelMode(float** inputs, float** outputs, int32_t count, int32_t inputGroups,
                                    int32_t outputGroups)
{
  const int32_t mode = channelMode;
  for (int32_t g = 0; g < inputGroups; ++g)
  {
    float** in = inputs + g * groupStride;
    float** out = outputs + g * groupStride;
    const bool hasOutput = g < outputGroups;
    switch (mode)
    {
      case RChannelModes::Right:
        Swap(in);
        if (hasOutput)
          Swap(out);
        break;
      case RChannelModes::Mono:
      case RChannelModes::Stereo:
      case RChannelModes::MonoStereo:
        EncodeMidSide(in[0], in[1], count);
        if (mode == RChannelModes::Stereo)
        {
          Swap(in);
          if (hasOutput)
            Swap(out);
        }
        break;
      case RChannelModes::LeftRightNegated:
        for (int32_t i = 0; i < count; ++i)
          in[1][i] = -in[1][i];
        break;
      default:
        break;
    }
  }
}

void RAudioPlugin::CompactSurround(float**& inputs, float**& outputs, int32_t count, int32_t inputGroups,
                                   int32_t outputGroups)
{
  const int32_t w = std::min(std::max(carriedInputChannels, carriedOutputChannels), groupStride);
  if (surroundChannelCount == w)
    return;
  for (int32_t g = 0; g < inputGroups; ++g)
  {
    int32_t k = g * groupStride;
    for (int32_t c = 0; c < w; ++c)
    {
      const int32_t p = g * groupStride + c;
      if (surroundChannels[c])
        compactInputs[k++] = inputs[p];
      else if (g < outputGroups && inputs[p] != outputs[p])
        QueuePass(surroundQueues[p], inputs[p], outputs[p], count);
    }
  }
  for (int32_t g = 0; g < outputGroups; ++g)
  {
    int32_t k = g * groupStride;
    for (int32_t c = 0; c < w; ++c)
    {
      const int32_t p = g * groupStride + c;
      if (surroundChannels[c])
        compactOutputs[k++] = outputs[p];
      else if (g >= inputGroups)
        Zero(outputs[p], count);
    }
  }
  inputs = inputs != nullptr ? compactInputs : nullptr;
  outputs = compactOutputs;
}

void RAudioPlugin::ProcessInSubBlocks(float** inputs, float** outputs, int32_t count, int32_t inputGroups,
                                      int32_t outputGroups, int32_t limit, bool interpolating)
{
  double running = usesHostTime ? position : 0.0;
  const double beatsPerSample =
      usesHostTime && processingSampleRate > 0.0 ? tempo / (processingSampleRate * 60.0) : 0.0;
  const int32_t positions = std::max(inputGroups, outputGroups) * groupStride;
  for (int32_t p = 0; p < positions; ++p)
  {
    subInputs[p] = inputs != nullptr && p < inputGroups * groupStride ? inputs[p] : nullptr;
    subOutputs[p] = p < outputGroups * groupStride ? outputs[p] : nullptr;
  }
  int32_t left = count;
  for (;;)
  {
    const int32_t length = std::min(limit, left);
    if (usesHostTime)
      position = running;
    Process(inputs != nullptr ? subInputs : nullptr, subOutputs, length);
    left -= length;
    if (left <= 0)
      break;
    running += length * beatsPerSample;
    if (interpolating)
      InterpolationProcess(length);
    for (int32_t p = 0; p < positions; ++p)
    {
      if (subInputs[p] != nullptr)
        subInputs[p] += length;
      if (subOutputs[p] != nullptr)
        subOutputs[p] += length;
    }
  }
}

void RAudioPlugin::LeaveChannelMode(float** inputs, float** outputs, int32_t count, int32_t inputGroups,
                                    int32_t outputGroups)
{
  const int32_t mode = channelMode;
  for (int32_t g = 0; g < outputGroups && g < inputGroups; ++g)
  {
    float** in = inputs + g * groupStride;
    float** out = outputs + g * groupStride;
    switch (mode)
    {
      case RChannelModes::Left:
      case RChannelModes::Right:
        QueuePass(passThroughQueue, in[1], out[1], count);
        OnPassThroughChannel(out[1], count, 1);
        if (mode == RChannelModes::Right)
        {
          Swap(in);
          Swap(out);
        }
        break;
      case RChannelModes::Mono:
      case RChannelModes::Stereo:
        QueuePass(passThroughQueue, in[1], out[1], count);
        OnPassThroughChannel(out[1], count, 1);
        if (mode == RChannelModes::Stereo)
        {
          Swap(in);
          Swap(out);
        }
        SumAndDifference(out[0], out[1], count);
        break;
      case RChannelModes::MonoStereo:
        SumAndDifference(out[0], out[1], count);
        break;
      default:
        break;
    }
  }
  // Input groups without an output group were swapped too; swap them back.
  if (mode == RChannelModes::Right || mode == RChannelModes::Stereo)
    for (int32_t g = outputGroups; g < inputGroups; ++g)
      Swap(inputs + g * groupStride);
}
