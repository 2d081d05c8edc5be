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

class RFFTWPlanCache
{
public:
  // Largest order (log2 of the size) a plan can be made for.
  static constexpr int32_t MaxOrder = 26;

  // [any thread] The plans for 2^order; made under the planner lock on first use, lock-free afterwards.
  static const RFFTWPlan* Get(int32_t order);

  // [any thread] Real input -> size/2 + 1 complex values. Both arrays must be aligned (IsAligned).
  static void ExecuteForward(const RFFTWPlan* plan, float* input, float* complexOutput);
  // [any thread] size/2 + 1 complex values -> real output; the input is overwritten. Both aligned.
  static void ExecuteInverse(const RFFTWPlan* plan, float* complexInput, float* output);

  // [any thread] True when an array has the alignment the plans were made for.
  static bool IsAligned(const float* values);

  // [any thread] Aligned float storage for transform buffers; Free accepts null.
  static float* Allocate(size_t count);
  static void Free(float* values);
};
