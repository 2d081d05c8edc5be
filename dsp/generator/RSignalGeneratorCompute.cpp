#include <cmath>

#include "dsp/envelope/REnvelopeComputer.h"
#include "dsp/envelope/REnvelopeComputerItems.h"
#include "dsp/generator/RSignalGenerator.h"
#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RSynchronizerGuard.h"

namespace {

constexpr int32_t N = SignalTableSize;

bool Full(double v) { return v >= 0.99999; }
bool On(double v) { return v >= 0.00001; }
bool NonZero(double v) { return std::fabs(v) >= 1e-50; }

// Linear interpolation with the position wrapped into the period.
float Interpolate(const float* t, double p)
{
  const double jd = std::trunc(p);
  const double f = p - jd;
  const int64_t j = static_cast<int64_t>(jd);
  const int32_t i0 = static_cast<int32_t>(((j % N) + N) % N);
  const int32_t i1 = (i0 + 1) & (N - 1);
  return static_cast<float>(t[i0] * (1 - f) + t[i1] * f);
}

void RenderEnvelope(const REnvelope& envelope, float* out, double step)
{
  REnvelopeComputer computer(envelope);
  computer.RenderFloat(out, 0.0, step, N);
}

int32_t NextPowerOfTwo(int32_t v)
{
  int32_t p = 1;
  while (p < v)
    p <<= 1;
  return p;
}

}  // namespace

void RSignalSmoothingFilter::SmoothingKernelSetup(double w)
{
  const int32_t n = static_cast<int32_t>(std::ceil(w));
  if (n == halfWidth)
    return;
  halfWidth = n;
  kernel.Clear();
  kernel.AppendFilled(2 * n + 1, 0.0f);
  preparedSize = 0;
  float* k = kernel.GetData();
  k[n] = 1.0f;
  double sum = 0.0;
  for (int32_t i = 1; i <= n; ++i)
  {
    const double r = 2.0 * i / w;
    const float v = static_cast<float>(std::exp(-(r * r)));
    k[n - i] = k[n + i] = v;
    sum += v;
  }
  total = 1 + 2 * sum;
  MultiplyByConstantInPlace(k, 2 * n + 1, static_cast<float>(1.0 / total));
}

void RSignalSmoothingFilter::SmoothingFilterApply(float* out, const float* in, int32_t count, bool allowFFT)
{
  const int32_t n = halfWidth < 0 ? 0 : halfWidth;
  const bool useFFT = n > 30 && allowFFT;
  const int32_t c = useFFT ? NextPowerOfTwo(count + 2 * n) : count + 2 * n;
  if (work.GetCount() != c)
  {
    work.Clear();
    work.AppendFilled(c, 0.0f);
  }
  float* e = work.GetData();
  for (int32_t j = 0; j < n; ++j)
    e[j] = in[(((count - n + j) % count) + count) % count];
  CopyFloats(e + n, in, count);
  for (int32_t j = n + count; j < c; ++j)
    e[j] = in[(j - n - count) % count];
  const float* k = kernel.GetData();
  if (!useFFT)
  {
    MultiplyByConstant(out, e, count, k[0]);
    for (int32_t j = 1; j <= 2 * n; ++j)
      AddProductOfConstant(out, e + j, count, k[j]);
    return;
  }
  if (preparedSize != c)
  {
    kernelSpectrum.Clear();
    kernelSpectrum.AppendFilled(c, 0.0f);
    CopyFloats(kernelSpectrum.GetData(), k, 2 * n + 1);
    fft.SetSize(c);
    fft.Forward(kernelSpectrum.GetData());
    RVectorLibrary::AddConstantInPlace(1e-15f, kernelSpectrum.GetData(), c);
    preparedSize = c;
  }
  fft.SetSize(c);
  fft.Forward(e);
  RVectorLibrary::AddConstantInPlace(1e-15f, e, c);
  const float* s = kernelSpectrum.GetData();
  e[0] *= s[0];
  e[1] *= s[1];
  RVectorLibrary::ComplexMultiply(e + 2, s + 2, e + 2, c / 2 - 1);
  fft.Inverse(e);
  CopyFloats(out, e + 2 * n, count);
}

void RSignalGenerator::RenderSteps(float* output, double depth) const
{
  const int32_t count = StepItemCount < 1 ? 1 : (StepItemCount > SignalMaxSteps ? SignalMaxSteps : StepItemCount);
  for (int32_t k = 0; k < count; ++k)
  {
    const int32_t a = static_cast<int32_t>(8192.0 * k / count);
    const int32_t b = static_cast<int32_t>(8192.0 * (k + 1) / count);
    const float f = static_cast<float>(stepValues[k] * depth);
    const int32_t d = stepTypes[k];
    const int32_t length = b - a;
    // Types beyond the table render as the flat default.
    if (d == 0 || d >= SignalStepTypeCount)
    {
      RVectorLibrary::Fill(f, output + a, length);
      continue;
    }
    const float* t = SignalGeneratorStepTypeTable(d);
    for (int32_t j = 0; j < length; ++j)
    {
      const float v = t[(static_cast<int64_t>(j) * 1024) / length];
      output[a + j] = StepBaseLowest ? (f + 1) * v - 1 : f * v;
    }
  }
}

void RSignalGenerator::ComputeHarmonics()
{
  RVectorLibrary::Zero(table, N);
  const int32_t count = Count < 0 ? 0 : (Count > SignalMaxHarmonics ? SignalMaxHarmonics : Count);
  for (int32_t i = 0; i < count; ++i)
    work1[i] = Phases[i] * 6.2831855f;
  RVectorLibrary::SinCos(work1, work2, work3, count);
  for (int32_t i = 0; i < count; ++i)
  {
    const float m = Magnitudes[i] * Magnitudes[i];
    table[2 * (i + 1)] = m * work2[i];
    table[2 * (i + 1) + 1] = -m * work3[i];
  }
  harmonicsFFT.SetSize(N);
  harmonicsFFT.Inverse(table);
  const float peak = MaxMagnitude(table, N);
  if (peak > 1e-10f)
    MultiplyByConstantInPlace(table, N, 1.0f / peak);
}

void RSignalGenerator::ComputeNormal()
{
  float* W = work1;
  float* S = work3;
  shapePosition = shapePosition < 0 ? 0 : (shapePosition > 15 ? 15 : shapePosition);
  int32_t k = 0;
  double phi = 0.0;
  SignalGeneratorShapeSplit(shapePosition, k, phi);
  shapeFraction = phi;
  auto shape = [&](float* out) {
    WeightedSumOfTwo(out, SignalGeneratorShapeTable(k), static_cast<float>(1 - phi), SignalGeneratorShapeTable(k + 1),
                     static_cast<float>(phi), N);
  };
  const double ED = EnvelopeDepth;
  const double SD = StepDepth;
  if (!customSampleEnabled)
    customSampleDepth = 0.0;
  const double CD = customSampleDepth;
  const double envStep = 1.0 / 8192.0;

  if (Full(CD))
    CopyFloats(W, customSample, N);
  else if (Full(SD) && !On(CD))
    RenderSteps(W, SD);
  else if (Full(ED) && !On(SD) && !On(CD))
    RenderEnvelope(envelope, W, envStep);
  else if (!On(ED) && !On(SD) && !On(CD))
    shape(W);
  else if (Full(ED) && On(SD) && !On(CD))
  {
    RenderSteps(W, SD);
    RenderEnvelope(envelope, S, envStep);
    AddProductOfConstant(W, S, N, static_cast<float>(1 - SD));
  }
  else
  {
    if (Full(ED) || Full(SD))
      RVectorLibrary::Zero(W, N);
    else
      shape(W);
    if (On(ED) && !Full(SD))
    {
      RenderEnvelope(envelope, S, envStep);
      WeightedSumOfTwo(W, W, static_cast<float>(1 - ED), S, static_cast<float>(ED), N);
    }
    if (On(SD))
    {
      RenderSteps(S, SD);
      WeightedSumOfTwo(W, W, static_cast<float>(1 - SD), S, static_cast<float>(SD), N);
    }
    if (On(CD))
      WeightedSumOfTwo(W, W, static_cast<float>(1 - CD), customSample, static_cast<float>(CD), N);
  }

  ApplyOperations();

  if (Smoothness >= 1e-50)
  {
    smoothing.SmoothingKernelSetup(Smoothness * 256);
    smoothing.SmoothingFilterApply(W, W, N, true);
  }
  float peak = MaxMagnitude(W, N);
  if (peak < 0.1f)
    peak = 0.1f;
  MultiplyByConstant(table, W, N, 1.0f / peak);

  if (AmplitudeTransformEnable)
  {
    REnvelopeComputer computer(AmplitudeTransform);
    for (int32_t i = 0; i < N; ++i)
    {
      const double v = table[i];
      computer.Seek(v);
      table[i] = static_cast<float>(computer.GetValue(v));
    }
  }
}

void RSignalGenerator::ApplyOperations()
{
  float* W = work1;
  float* C = work2;
  if (NonZero(Phase))
  {
    int32_t g = static_cast<int32_t>(std::floor(Phase * 8192 + 0.5));
    if (g < 0)
      g += 8192;
    if (g >= 1 && g <= 8191)
    {
      CopyFloats(C, W, N);
      for (int32_t i = 0; i < N; ++i)
        W[i] = C[(i - g + N) & (N - 1)];
    }
  }
  if (NonZero(Skew))
  {
    CopyFloats(C, W, N);
    const double K = std::pow(3.0, Skew);
    double a[4];
    EnvelopeCubicCoefficients(0.0, 0.0, K, 1.0, 1.0, K, a);
    for (int32_t i = 0; i < N; ++i)
    {
      const double x = i / 8191.0;
      const float h = static_cast<float>(((a[0] * x + a[1]) * x + a[2]) * x + a[3]);
      W[i] = Interpolate(C, static_cast<double>(h) * 8191);
    }
  }
  if (NonZero(FullSkew))
  {
    CopyFloats(C, W, N);
    const double E = std::pow(10.0, std::fabs(FullSkew));
    for (int32_t i = 0; i < N; ++i)
    {
      const double x = i / 8191.0;
      const double p = FullSkew > 0 ? std::pow(x, E) : 1 - std::pow(1 - x, E);
      W[i] = Interpolate(C, p * 8191);
    }
  }
  if (NonZero(Halve))
  {
    const int32_t g = static_cast<int32_t>(Halve * -4094);
    const int32_t f = 4096 - g;
    if (g != 0)
    {
      CopyFloats(C, W, N);
      ResampleLinear(W, f, C, 4096);
      ResampleLinear(W + f, N - f, C + 4096, 4096);
    }
  }
  bool anyHarmonic = false;
  for (int32_t n = 0; n < 7; ++n)
    anyHarmonic = anyHarmonic || NonZero(Harmonic[n]);
  if (anyHarmonic)
  {
    CopyFloats(C, W, N);
    for (int32_t n = 2; n <= 8; ++n)
    {
      const double a = Harmonic[n - 2];
      if (!NonZero(a))
        continue;
      const double p = std::fmod(HarmonicPhase[n - 2], 1.0);
      if (std::fabs(p) < 1e-50)
      {
        for (int32_t i = 0; i < N; ++i)
          W[i] += static_cast<float>(a * C[(static_cast<int64_t>(i) * n) & (N - 1)]);
      }
      else
      {
        const double h = std::trunc(p * 8192);
        const double f = p * 8192 - h;
        for (int32_t i = 0; i < N; ++i)
          W[i] += static_cast<float>(a * Interpolate(C, h + static_cast<double>(i) * n + f));
      }
    }
  }
  if (TransformEnable)
  {
    CopyFloats(C, W, N);
    RenderEnvelope(Transform, work3, 1.0 / 8191.0);
    for (int32_t i = 0; i < N; ++i)
      W[i] = Interpolate(C, static_cast<double>(work3[i]) * 8192);
  }
}

void RSignalGenerator::SignalGeneratorCompute()
{
  RSynchronizerGuard guard(*lockInUse);
  if (mode == 1)
    ComputeHarmonics();
  else
    ComputeNormal();
  table[N] = table[0];
  changed = 0;
  derivedRate = r2 / r1;
  derivedTableRate = r1 / r2 * 8192;
}
