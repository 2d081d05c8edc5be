#pragma once

#include <cstddef>
#include <cstdint>

// Process-wide FFTW (single precision) plans for real transforms of power-of-two sizes.
// Plans are made once per size and direction under a lock and never destroyed; wisdom stays in memory.
// The forward plan maps size real values to size/2 + 1 interleaved complex values; the inverse plan the reverse.
// Both are made for 16-byte-aligned, out-of-place arrays; executing them on other arrays is thread-safe.
struct RFFTWPlan
{
  int32_t size;  // real length
  void* forward; // fftwf_plan, r2c
  void* inverse; // fftwf_plan, c2r (destroys its complex input)
};

// The same real transform of size points done as a complex one of size/2 points (the even samples
// as real and the odd as imaginary parts) and one pass that splits its result; that pass reads
// the twiddle factors U(k) = -i·e^(-2πik/size) for k = 0 … size/4.
struct RFFTWHalfPlan
{
  int32_t size;           // real length, at least 2
  void* forward;          // fftwf_plan, complex forward of size/2 points
  void* backward;         // fftwf_plan, complex backward of size/2 points, unscaled
  const float* twiddles;  // size/4 + 1 pairs (Re U(k), Im U(k))
};

class RFFTWPlanCache
{
public:
  // Largest order (log2 of the size) a plan can be made for.
  static constexpr int32_t MaxOrder = 26;

  // [any thread] The plans for 2^order; made under the planner lock on first use, lock-free afterwards.
  static const RFFTWPlan* Get(int32_t order);

  // [any thread] The half-size complex plans for a real length of 2^order (order >= 1), made like
  // those of Get.
  static const RFFTWHalfPlan* GetHalf(int32_t order);

  // [any thread] Real input -> size/2 + 1 complex values. Both arrays must be aligned (IsAligned).
  static void ExecuteForward(const RFFTWPlan* plan, float* input, float* complexOutput);
  // [any thread] size/2 + 1 complex values -> real output; the input is overwritten. Both aligned.
  static void ExecuteInverse(const RFFTWPlan* plan, float* complexInput, float* output);

  // [any thread] size/2 complex values -> size/2 complex values with one of the half plans'
  // fftwf_plans; the input is overwritten. Both aligned.
  static void ExecuteHalf(void* halfPlan, float* input, float* output);

  // [any thread] True when an array has the alignment the plans were made for.
  static bool IsAligned(const float* values);

  // [any thread] Aligned float storage for transform buffers; Free accepts null.
  static float* Allocate(size_t count);
  static void Free(float* values);
};
