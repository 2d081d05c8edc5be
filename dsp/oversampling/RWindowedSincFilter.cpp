#include "dsp/oversampling/RWindowedSincFilter.h"

#include <cmath>
#include <numbers>

template <int32_t M>
RWindowedSincFilter<M>::RWindowedSincFilter()
    : fullLength(0), effectiveLength(0), transform(true)
{
  for (float& t : taps)
    t = 0.0f;
  for (float& v : kernelSpectrum)
    v = 0.0f;
  window.kaiserAttenuation = 170.0;
}

template <int32_t M>
void RWindowedSincFilter<M>::Design(double fc, double fs, int32_t length, double transition,
                                    bool applyWindow)
{
  int32_t l = length | 1;
  if (l > M)
    l = M;
  if (l < 1)
    l = 1;
  int32_t e = l;
  if (transition > 0.0)
  {
    const int32_t limit = int32_t(180.0 / ((transition / fs) * 14.357078426905355)) | 1;
    if (limit < e)
      e = limit;
  }
  fullLength = l;
  effectiveLength = e;

  for (float& t : taps)
    t = 0.0f;
  const int32_t m = l / 2;
  const double w = 2.0 * fc / fs;
  taps[m] = float(w);
  for (int32_t t = 1; t <= e / 2; ++t)
  {
    const double x = t * std::numbers::pi;
    const float v = float(std::sin(x * w) / x);
    taps[m + t] = v;
    taps[m - t] = v;
  }

  if (applyWindow)
  {
    if (e != window.count)
      window.Set(e, RSignalWindow::Kaiser, false);
    const float* wv = window.GetValues();
    float* start = taps + (l - e) / 2;
    for (int32_t n = 0; n < e; ++n)
      start[n] *= wv[n];
  }
}

template <int32_t M>
void RWindowedSincFilter<M>::PrepareKernelSpectrum()
{
  if constexpr (M == 513)
    PrepareKernelSpectrum513(taps, kernelSpectrum, transform);
  else
    PrepareKernelSpectrum2049(taps, kernelSpectrum, transform);
}

template class RWindowedSincFilter<513>;
template class RWindowedSincFilter<2049>;
