#include "dsp/vector/RVectorLibrary.h"

#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorSSE.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

void RVectorLibrary::Fill(float value, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = value;
}

void RVectorLibrary::Fill(double value, double* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = value;
}

void RVectorLibrary::Zero(float* destination, int32_t count)
{
  if (count > 0)
    std::memset(destination, 0, size_t(count) * sizeof(float));
}

void RVectorLibrary::Zero(double* destination, int32_t count)
{
  if (count > 0)
    std::memset(destination, 0, size_t(count) * sizeof(double));
}

void RVectorLibrary::Copy(const float* source, float* destination, int32_t count)
{
  if (count > 0 && source != destination)
    std::memcpy(destination, source, size_t(count) * sizeof(float));
}

void RVectorLibrary::Move(const float* source, float* destination, int32_t count)
{
  if (count > 0 && source != destination)
    std::memmove(destination, source, size_t(count) * sizeof(float));
}

void RVectorLibrary::AddConstantInPlace(float value, float* values, int32_t count)
{
  if (value == 0.0f)
    return;
  for (int32_t i = 0; i < count; ++i)
    values[i] += value;
}

void RVectorLibrary::AddConstant(const float* source, float value, float* destination,
                                 int32_t count)
{
  if (value == 0.0f)
  {
    Copy(source, destination, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    destination[i] = source[i] + value;
}

void RVectorLibrary::MultiplyConstantInPlace(float value, float* values, int32_t count)
{
  if (value == 1.0f)
    return;
  if (value == 0.0f)
  {
    Zero(values, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    values[i] *= value;
}

void RVectorLibrary::Add(const float* a, const float* b, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = a[i] + b[i];
}

void RVectorLibrary::Subtract(const float* b, const float* a, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = a[i] - b[i];
}

void RVectorLibrary::AddInPlace(const float* source, float* values, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    values[i] += source[i];
}

void RVectorLibrary::SubtractInPlace(const float* source, float* values, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    values[i] -= source[i];
}

void RVectorLibrary::AddProduct(const float* a, const float* b, float* values, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    values[i] += a[i] * b[i];
}

void RVectorLibrary::Square(const float* source, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = source[i] * source[i];
}

void RVectorLibrary::Square(float* values, int32_t count)
{
  Square(values, values, count);
}

void RVectorLibrary::Divide(const float* a, const float* b, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = a[i] / b[i];
}

void RVectorLibrary::Sqrt(const float* source, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = std::sqrt(source[i]);
}

void RVectorLibrary::Power(const float* source, float exponent, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = std::pow(source[i], exponent);
}

void RVectorLibrary::SinCos(const float* angles, float* sines, float* cosines, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
  {
    const float angle = angles[i];
    sines[i] = std::sin(angle);
    cosines[i] = std::cos(angle);
  }
}

float RVectorLibrary::Dot(const float* a, const float* b, int32_t count)
{
  if (count < 1)
    return 0.0f;
  float dot = 0.0f;
  if (CpuFeatures.hasSSE)
  {
    VectorDot(a, b, count, &dot);
    return dot;
  }
  for (int32_t i = 0; i < count; ++i)
    dot += a[i] * b[i];
  return dot;
}

float RVectorLibrary::Max(const float* values, int32_t count)
{
  float maximum = 0.0f;
  int32_t index = 0;
  MaxIndex(values, count, &maximum, &index);
  return maximum;
}

float RVectorLibrary::Min(const float* values, int32_t count)
{
  float minimum = 0.0f;
  int32_t index = 0;
  MinIndex(values, count, &minimum, &index);
  return minimum;
}

void RVectorLibrary::MinMax(const float* values, int32_t count, float* minimum, float* maximum)
{
  if (count < 1)
  {
    *minimum = *maximum = 0.0f;
    return;
  }
  float low = values[0], high = values[0];
  for (int32_t i = 1; i < count; ++i)
  {
    low = std::min(low, values[i]);
    high = std::max(high, values[i]);
  }
  *minimum = low;
  *maximum = high;
}

void RVectorLibrary::MaxIndex(const float* values, int32_t count, float* maximum, int32_t* index)
{
  float best = count > 0 ? values[0] : 0.0f;
  int32_t at = 0;
  for (int32_t i = 1; i < count; ++i)
  {
    if (values[i] > best)
    {
      best = values[i];
      at = i;
    }
  }
  *maximum = best;
  *index = at;
}

void RVectorLibrary::MinIndex(const float* values, int32_t count, float* minimum, int32_t* index)
{
  float best = count > 0 ? values[0] : 0.0f;
  int32_t at = 0;
  for (int32_t i = 1; i < count; ++i)
  {
    if (values[i] < best)
    {
      best = values[i];
      at = i;
    }
  }
  *minimum = best;
  *index = at;
}

void RVectorLibrary::ReplaceBelow(float* values, int32_t count, float level, float value)
{
  for (int32_t i = 0; i < count; ++i)
  {
    if (values[i] < level)
      values[i] = value;
  }
}

void RVectorLibrary::Reverse(float* values, int32_t count)
{
  if (count > 1)
    std::reverse(values, values + count);
}

void RVectorLibrary::ComplexMultiply(const float* a, const float* b, float* destination,
                                     int32_t count)
{
  if (count < 1)
    return;
  if (CpuFeatures.hasSSE)
  {
    ::ComplexMultiply(destination, a, b, count);
    return;
  }
  for (int32_t k = 0; k < count; ++k)
  {
    const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
    destination[2 * k] = ar * br - ai * bi;
    destination[2 * k + 1] = ai * br + ar * bi;
  }
}

void RVectorLibrary::Magnitude(const float* source, float* destination, int32_t count)
{
  for (int32_t k = 0; k < count; ++k)
  {
    const float re = source[2 * k], im = source[2 * k + 1];
    destination[k] = std::sqrt(re * re + im * im);
  }
}

void RVectorLibrary::Phase(const float* source, float* destination, int32_t count)
{
  for (int32_t k = 0; k < count; ++k)
    destination[k] = std::atan2(source[2 * k + 1], source[2 * k]);
}

void RVectorLibrary::Int16ToFloat(const int16_t* source, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = float(source[i]);
}

void RVectorLibrary::Int32ToFloat(const int32_t* source, float* destination, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    destination[i] = float(source[i]);
}

namespace {

template <class Shape>
void MultiplyWindow(float* values, int32_t count, Shape shape)
{
  if (count < 3)
    return;
  const double last = double(count - 1);
  for (int32_t n = 0; n < count; ++n)
    values[n] = float(values[n] * shape(double(n) / last));
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

void RVectorLibrary::WindowHann(float* values, int32_t count)
{
  MultiplyWindow(values, count, [](double t) { return 0.5 - 0.5 * std::cos(kTwoPi * t); });
}

void RVectorLibrary::WindowBartlett(float* values, int32_t count)
{
  MultiplyWindow(values, count, [](double t) { return 1.0 - std::fabs(2.0 * t - 1.0); });
}

void RVectorLibrary::WindowBlackman(float* values, int32_t count)
{
  MultiplyWindow(values, count, [](double t) {
    // Summed so that the ends come out exactly 0.
    return (0.42 + 0.08 * std::cos(2.0 * kTwoPi * t)) - 0.5 * std::cos(kTwoPi * t);
  });
}
