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

void ROversampler::Up(const float* input, int32_t count)
{
  if (count <= 0 || factor < 1)
    return;
  const int32_t n = count * factor;
  Grow(n);
  float* up = upBuffer.GetData();
  ZeroStuff(input, count, up, factor);
  // Below factor 2 there is nothing to filter.
  if (factor >= 2)
  {
    if (linearPhase)
    {
      if (highRate)
        longUp.Process(longFilter, up, up, n);
      else
        shortUp.Process(shortFilter, up, up, n);
    }
    else if (iirEnabled)
      iirCascade.Process(iirUp.GetData(), up, up, n);
  }
  RVectorLibrary::Zero(outputBuffer.GetData(), n);
}

void ROversampler::Down(float* output, int32_t count, bool add)
{
  if (count <= 0 || factor < 1)
    return;
  const int32_t n = count * factor;
  Grow(n);
  float* processed = outputBuffer.GetData();
  if (factor >= 2)
  {
    if (linearPhase)
    {
      if (highRate)
        longDown.Process(longFilter, processed, processed, n);
      else
        shortDown.Process(shortFilter, processed, processed, n);
    }
    else if (iirEnabled)
      iirCascade.Process(iirDown.GetData(), processed, processed, n);
  }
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
