#pragma once

#include <cstdint>

// Float-array operations. Each takes the SSE routine when CpuFeatures.hasSSE is set and a scalar
// loop (four elements per step, then the rest) otherwise, with the same results up to the
// rounding of sums. Reentrant and allocation-free. [any thread, audio path]

float SumFloats(const float* values, int32_t count);
// values[i] = max(low, min(high, values[i])).
void ClipToRange(float* values, int32_t count, float low, float high);
void MultiplyByConstantInPlace(float* values, int32_t count, float factor);
void MultiplyByConstant(float* destination, const float* source, int32_t count, float factor);
// destination[i] += source[i] * factor.
void AddProductOfConstant(float* destination, const float* source, int32_t count, float factor);
void MultiplyElementwise(float* destination, const float* a, const float* b, int32_t count);
// destination[i] = a[i] * weightA + b[i] * weightB.
void WeightedSumOfTwo(float* destination, const float* a, float weightA, const float* b,
                      float weightB, int32_t count);
// Largest absolute value; 0 when count < 1.
float MaxMagnitude(const float* values, int32_t count);

void CopyFloats(float* destination, const float* source, int32_t count);
void Int16ToFloatScaled(float* destination, const int16_t* source, int32_t count, float factor);
void Int32ToFloatScaled(float* destination, const int32_t* source, int32_t count, float factor);
// Index of the element of largest magnitude (ties between the maximum and the minimum go to the
// maximum); 0 when count < 1.
int32_t IndexOfMaxMagnitude(const float* values, int32_t count);
// left[i] = source[2i], right[i] = source[2i+1] for i < total/2, 32-bit values copied bit for bit.
void Deinterleave32(void* left, void* right, const void* source, int32_t total);
// destination[i] = source[i] * g(i), g(0) = start, g(i+1) = g(i) + step in single precision.
void ApplyGainRamp(float* destination, const float* source, int32_t count, float start, float step);
// Stretches the source over the destination by linear interpolation.
void ResampleLinear(float* destination, int32_t destinationCount, const float* source,
                    int32_t sourceCount);
// destination = (source - min) / (max - min); nothing when the range is below 1e-20.
void NormaliseToUnitRange(float* destination, const float* source, int32_t count);
// mid = (a + b) * 0.5, side = (a - b) * 0.5; any output may be an input.
void EncodeMidSide(float* mid, float* side, const float* a, const float* b, int32_t count);
// sum = a + b, difference = a - b; any output may be an input.
void SumAndDifference(float* sum, float* difference, const float* a, const float* b, int32_t count);
// Each source value s becomes (s + 1e-15) * factor followed by factor - 1 values of 1e-15.
void ZeroStuff(const float* source, int32_t count, float* destination, int32_t factor);

// The index IndexOfMaxMagnitude gives, found in one pass; for values without NaN.
int32_t IndexOfMaxMagnitudeOnePass(const float* values, int32_t count);
// Noise gate: destination[i] = source[i], or 0 where |source[i]| < level; with reversed set the
// values land at destination[count - 1 - i] and the arrays must not overlap, otherwise
// destination may be source. True when a non-zero value was written.
bool GateCopy(float* destination, const float* source, int32_t count, float level, bool reversed);
// True when some values[i] is non-zero with |values[i]| >= level, that is when GateCopy would
// keep a non-zero value; stops at the first.
bool AnyAtOrAbove(const float* values, int32_t count, float level);
// Interleaved pairs: destination = (a + bias) x (b + bias) as complex numbers, bias added to every
// part, then times scale; count in pairs; destination may be a or b.
void BiasedComplexMultiply(float* destination, const float* a, const float* b, int32_t count,
                           float bias, float scale);
// destination[i] += source[i], as RVectorLibrary::AddInPlace.
void AddFloats(float* destination, const float* source, int32_t count);
// destination[i] = source[i] + value; destination may be source.
void AddConstantCopy(float* destination, const float* source, int32_t count, float value);
