#pragma once

#include <cstdint>

// SSE routines over float arrays. Any alignment works: a head loop reaches the destination's
// 16-byte boundary first. Counts are never negative; a count of 0 does nothing.
// Element-wise routines accept the source and destination being the same array.
// All routines are reentrant and allocation-free. [any thread, audio path]

// peak = max |values[i]|; count >= 4.
void VectorMaxAbs(const float* values, int32_t count, float* peak);
// sum = sum of values[i].
void VectorSum(const float* values, int32_t count, float* sum);
// values[i] = min(max(values[i], low), high).
void VectorClip(float* values, int32_t count, float low, float high);
// values[i] *= factor.
void VectorScaleInPlace(float* values, int32_t count, float factor);
// destination[i] = source[i] * factor.
void VectorScale(float* destination, const float* source, int32_t count, float factor);
// destination[i] += source[i] * factor.
void VectorMultiplyAdd(float* destination, const float* source, int32_t count, float factor);
// destination[i] = a[i] * weightA + b[i] * weightB.
void VectorMix2(float* destination, const float* a, float weightA, const float* b, float weightB,
                int32_t count);
// destination[i] = a[i] * b[i].
void VectorMultiply(float* destination, const float* a, const float* b, int32_t count);
// dot = sum of a[i] * b[i]; the head aligns b.
void VectorDot(const float* a, const float* b, int32_t count, float* dot);
// Extremes of the values; count >= 4.
void VectorMax(const float* values, int32_t count, float* maximum);
void VectorMin(const float* values, int32_t count, float* minimum);
void VectorMinMax(const float* values, int32_t count, float* minimum, float* maximum);
// Interleaved (re, im) pairs: destination = a x b; count in complex values; destination may be a.
void ComplexMultiply(float* destination, const float* a, const float* b, int32_t count);

// As IndexOfMaxMagnitude in one pass, for values without NaN; count >= 1.
int32_t VectorIndexOfMaxMagnitude(const float* values, int32_t count);
// Noise gate: destination[i] = source[i], or 0 where |source[i]| < level; with reversed set the
// values land at destination[count - 1 - i] (then the arrays must not overlap). True when a
// non-zero value was written. Without reversed, destination may be source.
bool VectorGateCopy(float* destination, const float* source, int32_t count, float level, bool reversed);
// True when some values[i] is non-zero with |values[i]| >= level; stops at the first.
bool VectorAnyAtOrAbove(const float* values, int32_t count, float level);
// Interleaved pairs: destination = (a + bias) x (b + bias) as complex numbers (bias added to both
// parts), then multiplied by scale; count in pairs; destination may be a or b.
void VectorBiasedComplexMultiply(float* destination, const float* a, const float* b, int32_t count,
                                 float bias, float scale);
// destination[i] += source[i].
void VectorAdd(float* destination, const float* source, int32_t count);
// destination[i] = source[i] + value; destination may be source.
void VectorAddConstant(float* destination, const float* source, int32_t count, float value);

// Polynomial segment evaluators in double precision: x starts at *startX and advances by *step
// after each of the count outputs.
// y = ((c2 x + c3) + c0 x^3) + c1 x^2
void CubicSegmentSSE(const double* c, double* destination, const double* startX, const double* step,
                     int32_t count);
void CubicSegmentSSEFloat(const double* c, float* destination, const double* startX,
                          const double* step, int32_t count);
// y = (c1 x + c2) + c0 x^2
void QuadraticSegmentSSE(const double* c, double* destination, const double* startX,
                         const double* step, int32_t count);
void QuadraticSegmentSSEFloat(const double* c, float* destination, const double* startX,
                              const double* step, int32_t count);
// s = sqrt(max(0, b2 x + b1)) b3 + b0; y = (a1 s + a2) + a0 s^2
void SqrtSegmentSSE(const double* a, const double* b, double* destination, const double* startX,
                    const double* step, int32_t count);
void SqrtSegmentSSEFloat(const double* a, const double* b, float* destination, const double* startX,
                         const double* step, int32_t count);
// y = (((c3 x + c4) + c2 x^2) + c0 x^4) + c1 x^3
void FourthOrderSegmentSSE(const double* c, double* destination, const double* startX,
                           const double* step, int32_t count);
void FourthOrderSegmentSSEFloat(const double* c, float* destination, const double* startX,
                                const double* step, int32_t count);

// Biquad section. k = {k0 for x(n), k1 for x(n-2), k2 for y(n-2), k3 for x(n-1), k4 for y(n-1)};
// history = [x(n-2), y(n-2), x(n-1), y(n-1)], written back at the end of the block.
// y(n) = k0 x(n) + (k1 x(n-2) + k3 x(n-1)) + (k2 y(n-2) + k4 y(n-1)) + 1e-15.
void BiquadStepFloat(const float* k, float* history, const float* input, float* output,
                     int32_t count);
void BiquadStepDouble(const double* k, double* history, const float* input, float* output,
                      int32_t count);
void BiquadStepDoubleIO(const double* k, double* history, const double* input, double* output,
                        int32_t count);
