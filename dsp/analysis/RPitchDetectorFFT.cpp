#include "dsp/analysis/RPitchDetectorFFT.h"

#include "dsp/vector/RVectorLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// First index of the maximum of values[first ... last - 1]; first when the range is empty.
int32_t ArgMax(const float* values, int32_t first, int32_t last)
{
  if (last <= first)
    return first;
  float maximum = 0.0f;
  int32_t index = 0;
  RVectorLibrary::MaxIndex(values + first, last - first, &maximum, &index);
  return first + index;
}

} // namespace

RPitchDetectorFFT::RPitchDetectorFFT()
    : oversampling(2.0), lowBin(0), highBin(0), phaseStep(kPi), binWidth(0.0), sampleRate(0.0),
      outputFrequency(0.0), levelThreshold(-1.0), minimumFrequency(50.0), maximumFrequency(2000.0),
      candidate(0.0), holdTime(0.0), smoothing(1.0), maximumStep(0.0), smoothingOn(false),
      framesRequired(0), framesRemaining(0)
{
  size = 4096;
  overlapRatio = 0.5;
  RAudioFFTReader::UpdateSettings();
  RVectorLibrary::Zero(magnitudes, MaxBins);
  RVectorLibrary::Zero(phases, MaxBins);
  RVectorLibrary::Zero(work, MaxBins);
  RVectorLibrary::Zero(trueFrequency, MaxBins);
  RVectorLibrary::Zero(previousPhase, MaxBins);
}

void RPitchDetectorFFT::UpdateSettings()
{
  RAudioFFTReader::UpdateSettings();
  SetSampleRate(sampleRate);
}

void RPitchDetectorFFT::SetSampleRate(double rate)
{
  sampleRate = rate;
  framesRemaining = 0;
  outputFrequency = 0.0;
  candidate = 0.0;
  const int32_t hop = size - kept;
  // Without a rate nothing can be derived; the bins stay empty so that nothing is detected.
  const bool valid = rate > 0.0;

  framesRequired = valid ? int32_t(std::floor(rate / hop * holdTime + 0.5)) : 0;

  if (smoothing + 1e-50 >= 1.0 || !valid)
    smoothingOn = false;
  else
  {
    const double s2 = smoothing * smoothing;
    maximumStep = hop / rate * (20.0 * s2 * s2 + 0.01);
    if (framesRequired > 0)
      maximumStep *= framesRequired;
    smoothingOn = true;
  }

  oversampling = 1.0 / (1.0 - overlapFraction);
  phaseStep = 2.0 * kPi / oversampling;
  const int32_t bins = std::min(size / 2, MaxBins);
  if (valid)
  {
    binWidth = rate / size;
    highBin = std::min(size / 2 - 1, int32_t(std::floor(size * 2000.0 / rate)));
    highBin = std::min(highBin, bins - 1);
    // Rates so low that the lowest bin lies above the highest keep it inside the arrays.
    lowBin = std::min(int32_t(std::floor(size * 50.0 / rate)), std::max(highBin, int32_t(0)));
  }
  else
  {
    binWidth = 0.0;
    lowBin = highBin = 0;
  }
  RVectorLibrary::Zero(previousPhase, MaxBins);
}

void RPitchDetectorFFT::ProcessSpectrum(int32_t frameSize, float* data)
{
  const int32_t n = std::min(frameSize / 2, MaxBins);
  RVectorLibrary::Phase(data, phases, n);
  const int32_t end = std::min(highBin, n);
  for (int32_t k = lowBin; k < end; ++k)
  {
    double d = double(phases[k]) - previousPhase[k];
    previousPhase[k] = phases[k];
    d -= k * phaseStep;
    if (d > 0.0)
    {
      const double q = std::trunc(-d / kPi);
      d -= 2.0 * kPi * std::trunc((1.0 - q) / 2.0);
    }
    else
    {
      const double q = std::trunc(d / kPi);
      d += 2.0 * kPi * std::trunc((1.0 - q) / 2.0);
    }
    trueFrequency[k] = (k + d * oversampling / (2.0 * kPi)) * binWidth;
  }
  RVectorLibrary::Magnitude(data, magnitudes, n);

  if (levelThreshold > 0.0 && n > 0 && n * levelThreshold > RVectorLibrary::Max(magnitudes, n))
    return;
  const int32_t k = FindPeakBin(n);
  if (k < 1)
    return;
  const double f = trueFrequency[k];
  if (!(minimumFrequency <= f && f <= maximumFrequency))
    return;

  if (framesRequired <= 0)
  {
    Output(f);
    return;
  }
  if (0.8 * candidate <= f && f <= 1.25 * candidate)
  {
    --framesRemaining;
    if (framesRemaining > 0)
      candidate = f;
    else
    {
      Output(f);
      candidate = f;
      framesRemaining = framesRequired;
    }
  }
  else
  {
    candidate = f;
    framesRemaining = framesRequired;
  }
}

void RPitchDetectorFFT::Output(double f)
{
  if (smoothingOn && outputFrequency >= 1.0)
  {
    const double current = std::log10(outputFrequency);
    const double y = std::clamp(std::log10(f), current - maximumStep, current + maximumStep);
    outputFrequency = std::pow(10.0, y);
  }
  else
    outputFrequency = f;
}

int32_t RPitchDetectorFFT::FindPeakBin(int32_t n)
{
  n = std::min(n, MaxBins);
  if (n <= 0)
    return -1;
  RVectorLibrary::Copy(magnitudes, work, n);
  float minimum = 0.0f, maximum = 0.0f;
  RVectorLibrary::MinMax(work, n, &minimum, &maximum);
  if (maximum < 1.0f)
    return -1;

  // Peak isolation: the falling flanks of every strict local maximum become the minimum.
  int32_t i = 1;
  while (i < n - 1)
  {
    if (work[i - 1] < work[i] && work[i] > work[i + 1])
    {
      float previous = work[i];
      for (int32_t j = i - 1; j >= 1 && work[j] < previous; --j)
      {
        previous = work[j];
        work[j] = minimum;
      }
      previous = work[i];
      int32_t j = i + 1;
      for (; j <= n - 1 && work[j] < previous; ++j)
      {
        previous = work[j];
        work[j] = minimum;
      }
      i = j;
    }
    else
      ++i;
  }

  const int32_t high = std::min(highBin, n);
  const int32_t low = std::min(lowBin, n - 1);
  const int32_t k = ArgMax(work, low, high);
  int32_t base = low;
  if (k > low)
  {
    const float t = 0.01f * work[k];
    const float below = k - 1 > low ? RVectorLibrary::Max(work + low, k - 1 - low) : 0.0f;
    if (below >= t)
    {
      // Harmonic product over the bins from the lowest one that reaches the threshold.
      RVectorLibrary::Copy(magnitudes, work, n);
      int32_t f = k;
      for (int32_t j = k - 1; j >= low; --j)
      {
        if (work[j] < t)
          work[j] = 0.0f;
        else
          f = j;
      }
      for (int32_t h = 2; h <= 4; ++h)
        for (int32_t b = f; h * b < n; ++b)
          work[b] *= magnitudes[h * b];
      const int32_t zeroFrom = std::max(f, (n + 3) / 4);
      if (zeroFrom < n)
        RVectorLibrary::Zero(work + zeroFrom, n - zeroFrom);
      base = f;
    }
  }

  const int32_t r = ArgMax(work, base, high);
  if (r < 2 * low)
    return r;
  const float v = 0.1f * work[r];
  const int32_t h = r / 2;
  if (work[h] >= v)
    return h;
  if (h + 1 < n && work[h + 1] >= v)
    return h + 1;
  if (h - 1 >= 0 && work[h - 1] >= v)
    return h - 1;
  return r;
}
