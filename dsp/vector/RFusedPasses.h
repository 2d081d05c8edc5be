#pragma once

#include <cstdint>

// Element-wise passes that do in one sweep over the arrays what two or three plain operations
// do one after the other, with the same single-precision arithmetic and so the same results.
// AVX where the processor has it, SSE otherwise, and a scalar loop when CpuFeatures.hasSSE is
// clear. Reentrant and allocation-free. [any thread, audio path]

// destination[i] = (a[i] + b[i]) * factors[i]; destination may be a or b.
void SumOfTwoTimes(float* destination, const float* a, const float* b, const float* factors, int32_t count);
// destination[i] = a[i] + b[i]; destination may be a or b.
void SumOfTwo(float* destination, const float* a, const float* b, int32_t count);
// destination[i] = a[i] * b[i]; destination may be a or b.
void ProductOfTwo(float* destination, const float* a, const float* b, int32_t count);
// a[i] *= factor, b[i] *= factor, then sum[i] = a[i] + b[i]; the three arrays are distinct.
void ScaleBothAndSum(float* a, float* b, float* sum, float factor, int32_t count);
// outA[i] = a[i] * factor, outB[i] = b[i] * factor (the sources' values themselves for a factor of
// 1), then sum[i] = outA[i] + outB[i]. The three outputs are distinct from each other and from the
// sources; a and b may be the same.
void CopyBothAndSum(float* outA, float* outB, float* sum, const float* a, const float* b, int32_t count, float factor);
