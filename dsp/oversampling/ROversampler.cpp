#include "dsp/oversampling/ROversampler.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"

ROversampler::ROversampler()
    : baseSampleRate(44100.0), factor(1), highRate(false), iirEnabled(true), linearPhase(true)
{
}

void ROversampler::Configure()
{
  if (factor < 2)
    return;
  const double highSampleRate = factor * baseSampleRate;
  if (linearPhase)
  {
    highRate = highSampleRate > 200000.0;
    const double cutoff = float(0.49 * baseSampleRate);
    if (highRate)
    {
      longFilter.Design(cutoff, highSampleRate, 2049, -1.0, true);
      longFilter.PrepareKernelSpectrum();
      longUp.Reset();
      longDown.Reset();
    }
    else
    {
      shortFilter.Design(cutoff, highSampleRate, 513, -1.0, true);
      shortFilter.PrepareKernelSpectrum();
      shortUp.Reset();
      shortDown.Reset();
    }
  }
  else if (iirEnabled)
  {
    iirUp.Release();
    iirDown.Release();
    iirCascade.DesignButterworth(RBiquadSection::LowPass, baseSampleRate * 0.45351473922902497,
                                 highSampleRate, 10);
    // Creates the library states now rather than in the first block.
    iirCascade.Prepare(iirUp.GetData());
    iirCascade.Prepare(iirDown.GetData());
  }
}

void ROversampler::Grow(int32_t n)
{
  if (upBuffer.GetCount() < n)
    upBuffer.AppendFilled(n - upBuffer.GetCount(), 0.0f);
  if (outputBuffer.GetCount() < n)
    outputBuffer.AppendFilled(n - outputBuffer.GetCount(), 0.0f);
}

namespace
{
// [audio thread] Low-passes n samples in place with the active filter, through the given
// direction's convolvers and IIR history.
void LowPass(ROversampler& o, RFFTConvolver<2048>& longConvolver, RFFTConvolver<512>& shortConvolver,
             RBiquadCascadeStates<10>& iir, float* data, int32_t n)
{
  // Below factor 2 there is nothing to filter.
  if (o.factor < 2)
    return;
  if (o.linearPhase)
  {
    if (o.highRate)
      longConvolver.Process(o.longFilter, data, data, n);
    else
      shortConvolver.Process(o.shortFilter, data, data, n);
  }
  else if (o.iirEnabled)
    o.iirCascade.Process(iir.GetData(), data, data, n);
}
}  // namespace

void ROversampler::Up(const float* input, int32_t count)
{
  if (count <= 0 || factor < 1)
    return;
  const int32_t n = count * factor;
  Grow(n);
  float* up = upBuffer.GetData();
  ZeroStuff(input, count, up, factor);
  LowPass(*this, longUp, shortUp, iirUp, up, n);
  RVectorLibrary::Zero(outputBuffer.GetData(), n);
}

void ROversampler::Down(float* output, int32_t count, bool add)
{
  if (count <= 0 || factor < 1)
    return;
  const int32_t n = count * factor;
  Grow(n);
  float* processed = outputBuffer.GetData();
  LowPass(*this, longDown, shortDown, iirDown, processed, n);
  if (add)
    for (int32_t i = 0; i < count; ++i)
      output[i] += processed[i * factor];
  else
    for (int32_t i = 0; i < count; ++i)
      output[i] = processed[i * factor];
}

int32_t ROversampler::GetLatency() const
{
  if (factor < 2 || !linearPhase)
    return 0;
  return (highRate ? 6144 : 1536) / factor;
}
