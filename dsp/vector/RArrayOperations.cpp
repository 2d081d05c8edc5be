#include "dsp/vector/RArrayOperations.h"

#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorLibrary.h"
#include "dsp/vector/RVectorSSE.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const float kDenormalBias = 1e-15f;

// Scalar element loop, four per step and then the rest.
template <class F>
inline void ForEach4(int32_t count, F f)
{
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    f(i);
    f(i + 1);
    f(i + 2);
    f(i + 3);
  }
  for (; i < count; ++i)
    f(i);
}

} // namespace

float SumFloats(const float* values, int32_t count)
{
  if (count < 1)
    return 0.0f;
  if (CpuFeatures.hasSSE)
  {
    float sum = 0.0f;
    VectorSum(values, count, &sum);
    return sum;
  }
  float sum = 0.0f;
  ForEach4(count, [&](int32_t i) { sum += values[i]; });
  return sum;
}

void ClipToRange(float* values, int32_t count, float low, float high)
{
  if (CpuFeatures.hasSSE)
    return VectorClip(values, count, low, high);
  ForEach4(count, [=](int32_t i) { values[i] = std::max(low, std::min(high, values[i])); });
}

void MultiplyByConstantInPlace(float* values, int32_t count, float factor)
{
  if (CpuFeatures.hasSSE)
    return VectorScaleInPlace(values, count, factor);
  ForEach4(count, [=](int32_t i) { values[i] *= factor; });
}

void MultiplyByConstant(float* destination, const float* source, int32_t count, float factor)
{
  if (CpuFeatures.hasSSE)
    return VectorScale(destination, source, count, factor);
  ForEach4(count, [=](int32_t i) { destination[i] = source[i] * factor; });
}

void AddProductOfConstant(float* destination, const float* source, int32_t count, float factor)
{
  if (CpuFeatures.hasSSE)
    return VectorMultiplyAdd(destination, source, count, factor);
  ForEach4(count, [=](int32_t i) { destination[i] += source[i] * factor; });
}

void MultiplyElementwise(float* destination, const float* a, const float* b, int32_t count)
{
  if (CpuFeatures.hasSSE)
    return VectorMultiply(destination, a, b, count);
  ForEach4(count, [=](int32_t i) { destination[i] = a[i] * b[i]; });
}

void WeightedSumOfTwo(float* destination, const float* a, float weightA, const float* b,
                      float weightB, int32_t count)
{
  if (CpuFeatures.hasSSE)
    return VectorMix2(destination, a, weightA, b, weightB, count);
  ForEach4(count, [=](int32_t i) { destination[i] = a[i] * weightA + b[i] * weightB; });
}

float MaxMagnitude(const float* values, int32_t count)
{
  if (count < 1)
    return 0.0f;
  if (CpuFeatures.hasSSE && count >= 4)
  {
    float peak = 0.0f;
    VectorMaxAbs(values, count, &peak);
    return peak;
  }
  float peak = std::fabs(values[0]);
  ForEach4(count, [&](int32_t i) { peak = std::max(peak, std::fabs(values[i])); });
  return peak;
}

void CopyFloats(float* destination, const float* source, int32_t count)
{
  RVectorLibrary::Copy(source, destination, count);
}

void Int16ToFloatScaled(float* destination, const int16_t* source, int32_t count, float factor)
{
  RVectorLibrary::Int16ToFloat(source, destination, count);
  RVectorLibrary::MultiplyConstantInPlace(factor, destination, count);
}

void Int32ToFloatScaled(float* destination, const int32_t* source, int32_t count, float factor)
{
  RVectorLibrary::Int32ToFloat(source, destination, count);
  RVectorLibrary::MultiplyConstantInPlace(factor, destination, count);
}

int32_t IndexOfMaxMagnitude(const float* values, int32_t count)
{
  if (count < 1)
    return 0;
  float maximum = 0.0f, minimum = 0.0f;
  int32_t maxIndex = 0, minIndex = 0;
  RVectorLibrary::MaxIndex(values, count, &maximum, &maxIndex);
  RVectorLibrary::MinIndex(values, count, &minimum, &minIndex);
  return std::fabs(minimum) > std::fabs(maximum) ? minIndex : maxIndex;
}

void Deinterleave32(void* left, void* right, const void* source, int32_t total)
{
  auto* l = static_cast<unsigned char*>(left);
  auto* r = static_cast<unsigned char*>(right);
  const auto* s = static_cast<const unsigned char*>(source);
  for (int32_t i = 0; i < total / 2; ++i)
  {
    std::memcpy(l + 4 * i, s + 8 * i, 4);
    std::memcpy(r + 4 * i, s + 8 * i + 4, 4);
  }
}

void ApplyGainRamp(float* destination, const float* source, int32_t count, float start, float step)
{
  if (count < 1)
    return;
  if (std::fabs(step) < 1e-20f)
  {
    if (std::fabs(start - 1.0f) < 1e-20f)
      CopyFloats(destination, source, count);
    else
      MultiplyByConstant(destination, source, count, start);
    return;
  }
  float gain = start;
  for (int32_t i = 0; i < count; ++i)
  {
    destination[i] = source[i] * gain;
    gain += step;
  }
}

void ResampleLinear(float* destination, int32_t destinationCount, const float* source,
                    int32_t sourceCount)
{
  if (destinationCount < 1 || sourceCount < 1)
    return;
  if (sourceCount == 1 || destinationCount == 1)
  {
    RVectorLibrary::Fill(source[0], destination, destinationCount);
    return;
  }
  if (sourceCount == destinationCount)
  {
    CopyFloats(destination, source, destinationCount);
    return;
  }
  const double step = double(sourceCount - 1) / double(destinationCount - 1);
  double p = step;
  for (int32_t i = 1; i < destinationCount - 1; ++i, p += step)
  {
    int32_t j = int32_t(p);
    j = std::min(j, sourceCount - 2);
    const double f = p - j;
    destination[i] = float((1.0 - f) * source[j] + f * source[j + 1]);
  }
  destination[0] = source[0];
  destination[destinationCount - 1] = source[sourceCount - 1];
}

void NormaliseToUnitRange(float* destination, const float* source, int32_t count)
{
  if (count <= 0)
    return;
  float minimum = 0.0f, maximum = 0.0f;
  RVectorLibrary::MinMax(source, count, &minimum, &maximum);
  const float range = maximum - minimum;
  if (std::fabs(range) < 1e-20f)
    return;
  RVectorLibrary::AddConstant(source, -minimum, destination, count);
  MultiplyByConstantInPlace(destination, count, 1.0f / range);
}

void EncodeMidSide(float* mid, float* side, const float* a, const float* b, int32_t count)
{
  if (count < 1)
    return;
  if (mid != a && mid != b)
  {
    RVectorLibrary::Add(a, b, mid, count);
    RVectorLibrary::Subtract(b, a, side, count);
    RVectorLibrary::MultiplyConstantInPlace(0.5f, mid, count);
    RVectorLibrary::MultiplyConstantInPlace(0.5f, side, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
  {
    const float x = a[i], y = b[i];
    mid[i] = (x + y) * 0.5f;
    side[i] = (x - y) * 0.5f;
  }
}

void SumAndDifference(float* sum, float* difference, const float* a, const float* b, int32_t count)
{
  if (count < 1)
    return;
  if (sum != a && sum != b)
  {
    RVectorLibrary::Add(a, b, sum, count);
    RVectorLibrary::Subtract(b, a, difference, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
  {
    const float x = a[i], y = b[i];
    sum[i] = x + y;
    difference[i] = x - y;
  }
}

void ZeroStuff(const float* source, int32_t count, float* destination, int32_t factor)
{
  if (count < 1 || factor < 1)
    return;
  const float scale = float(factor);
  if (factor == 2)
  {
    for (int32_t i = 0; i < count; ++i)
    {
      destination[2 * i] = (source[i] + kDenormalBias) * scale;
      destination[2 * i + 1] = kDenormalBias;
    }
  }
  else if (factor == 4)
  {
    for (int32_t i = 0; i < count; ++i)
    {
      float* d = destination + 4 * i;
      d[0] = (source[i] + kDenormalBias) * scale;
      d[1] = d[2] = d[3] = kDenormalBias;
    }
  }
  else
  {
    for (int32_t i = 0; i < count; ++i)
    {
      float* d = destination + size_t(i) * size_t(factor);
      d[0] = (source[i] + kDenormalBias) * scale;
      for (int32_t j = 1; j < factor; ++j)
        d[j] = kDenormalBias;
    }
  }
}

int32_t IndexOfMaxMagnitudeOnePass(const float* values, int32_t count)
{
  if (count < 1)
    return 0;
  if (CpuFeatures.hasSSE)
    return VectorIndexOfMaxMagnitude(values, count);
  return IndexOfMaxMagnitude(values, count);
}

bool GateCopy(float* destination, const float* source, int32_t count, float level, bool reversed)
{
  if (count < 1)
    return false;
  if (CpuFeatures.hasSSE)
    return VectorGateCopy(destination, source, count, level, reversed);
  bool found = false;
  for (int32_t i = 0; i < count; ++i)
  {
    const float kept = std::fabs(source[i]) < level ? 0.0f : source[i];
    found = found || kept != 0.0f;
    destination[reversed ? count - 1 - i : i] = kept;
  }
  return found;
}

bool AnyAtOrAbove(const float* values, int32_t count, float level)
{
  if (count < 1)
    return false;
  if (CpuFeatures.hasSSE)
    return VectorAnyAtOrAbove(values, count, level);
  for (int32_t i = 0; i < count; ++i)
    if (values[i] != 0.0f && std::fabs(values[i]) >= level)
      return true;
  return false;
}

void BiasedComplexMultiply(float* destination, const float* a, const float* b, int32_t count,
                           float bias, float scale)
{
  if (count < 1)
    return;
  if (CpuFeatures.hasSSE)
    return VectorBiasedComplexMultiply(destination, a, b, count, bias, scale);
  for (int32_t k = 0; k < count; ++k)
  {
    const float ar = a[2 * k] + bias, ai = a[2 * k + 1] + bias;
    const float br = b[2 * k] + bias, bi = b[2 * k + 1] + bias;
    destination[2 * k] = (ar * br - ai * bi) * scale;
    destination[2 * k + 1] = (ar * bi + ai * br) * scale;
  }
}

void AddFloats(float* destination, const float* source, int32_t count)
{
  if (count < 1)
    return;
  if (CpuFeatures.hasSSE)
    return VectorAdd(destination, source, count);
  ForEach4(count, [=](int32_t i) { destination[i] += source[i]; });
}

void AddConstantCopy(float* destination, const float* source, int32_t count, float value)
{
  if (count < 1)
    return;
  if (CpuFeatures.hasSSE)
    return VectorAddConstant(destination, source, count, value);
  ForEach4(count, [=](int32_t i) { destination[i] = source[i] + value; });
}
