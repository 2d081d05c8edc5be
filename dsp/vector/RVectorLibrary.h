#pragma once

#include <cstdint>

// The vector-library array operations, with the library's argument order (sources first, then
// the destination, then the length). Lengths are in elements; complex arrays are interleaved
// (re, im) pairs counted in pairs; a length below 1 changes nothing. Reentrant, allocation-free.
// [any thread, audio path]
class RVectorLibrary
{
public:
  static void Fill(float value, float* destination, int32_t count);
  static void Fill(double value, double* destination, int32_t count);
  static void Zero(float* destination, int32_t count);
  static void Zero(double* destination, int32_t count);
  static void Copy(const float* source, float* destination, int32_t count);
  // As Copy, the arrays may overlap.
  static void Move(const float* source, float* destination, int32_t count);

  // x[i] += value; nothing when value is exactly 0.
  static void AddConstantInPlace(float value, float* values, int32_t count);
  // destination[i] = source[i] + value.
  static void AddConstant(const float* source, float value, float* destination, int32_t count);
  // x[i] *= value; nothing when value is 1, zeroes when it is 0.
  static void MultiplyConstantInPlace(float value, float* values, int32_t count);

  // destination[i] = a[i] + b[i].
  static void Add(const float* a, const float* b, float* destination, int32_t count);
  // destination[i] = a[i] - b[i]: the array subtracted comes first.
  static void Subtract(const float* b, const float* a, float* destination, int32_t count);
  static void AddInPlace(const float* source, float* values, int32_t count);
  static void SubtractInPlace(const float* source, float* values, int32_t count);
  // x[i] += a[i] * b[i].
  static void AddProduct(const float* a, const float* b, float* values, int32_t count);
  static void Square(const float* source, float* destination, int32_t count);
  static void Square(float* values, int32_t count);
  // destination[i] = a[i] / b[i].
  static void Divide(const float* a, const float* b, float* destination, int32_t count);
  static void Sqrt(const float* source, float* destination, int32_t count);
  // destination[i] = source[i] ^ exponent.
  static void Power(const float* source, float exponent, float* destination, int32_t count);
  static void SinCos(const float* angles, float* sines, float* cosines, int32_t count);

  static float Dot(const float* a, const float* b, int32_t count);
  // Extremes; 0 for an empty array.
  static float Max(const float* values, int32_t count);
  static float Min(const float* values, int32_t count);
  static void MinMax(const float* values, int32_t count, float* minimum, float* maximum);
  // The extreme value and the first index where it occurs (0 and 0 for an empty array).
  static void MaxIndex(const float* values, int32_t count, float* maximum, int32_t* index);
  static void MinIndex(const float* values, int32_t count, float* minimum, int32_t* index);

  // x[i] = value wherever x[i] < level.
  static void ReplaceBelow(float* values, int32_t count, float level, float value);
  static void Reverse(float* values, int32_t count);

  // destination[k] = a[k] * b[k] as complex numbers; destination may be a.
  static void ComplexMultiply(const float* a, const float* b, float* destination, int32_t count);
  static void Magnitude(const float* source, float* destination, int32_t count);
  static void Phase(const float* source, float* destination, int32_t count);

  static void Int16ToFloat(const int16_t* source, float* destination, int32_t count);
  static void Int32ToFloat(const int32_t* source, float* destination, int32_t count);

  // Standard windows multiplied into an array; below 3 elements the array is left alone.
  static void WindowHann(float* values, int32_t count);
  static void WindowBartlett(float* values, int32_t count);
  static void WindowBlackman(float* values, int32_t count);
};
