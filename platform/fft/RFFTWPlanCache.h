#pragma once

#include <cstddef>
#include <cstdint>

// Process-wide FFTW (single precision) plans for real transforms of power-of-two sizes.
// A size is first planned with FFTW_ESTIMATE, which takes milliseconds; sizes up to 2^14 points
// are then planned again with FFTW_MEASURE (a quarter of a second each) on a worker of the cache,
// and that plan replaces the estimated one once ready. Prepare has the worker make the estimated
// plan of a size, so that a set-up need not wait for it. Plans are never destroyed while the
// library lives, so a replaced plan stays valid for whoever still runs it; wisdom stays in memory.
// The forward plan maps size real values to size/2 + 1 interleaved complex values; the inverse plan the reverse.
// Both are made for 16-byte-aligned, out-of-place arrays; executing them on other arrays is thread-safe.
struct RFFTWPlan
{
  int32_t size;  // real length
  void* forward; // fftwf_plan, r2c
  void* inverse; // fftwf_plan, c2r (destroys its complex input)
  bool measured; // planned with FFTW_MEASURE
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
  bool measured;          // planned with FFTW_MEASURE
};

class RFFTWPlanCache
{
public:
  // Largest order (log2 of the size) a plan can be made for.
  static constexpr int32_t MaxOrder = 26;
  // Largest order that is measured after it was estimated; larger sizes stay estimated.
  static constexpr int32_t MaxMeasuredOrder = 14;
  // The worker measures once no size was newly planned for this long (ms), so that a host that
  // makes an instance only to look at it and ends it at once never waits for a measurement.
  static constexpr int32_t MeasuringDelay = 1000;

  // [any thread but audio] The current plans for 2^order; on first use estimated under the planner
  // lock (waiting for at most one planner call of the worker, up to a quarter of a second),
  // lock-free afterwards. Starts the worker while plans of this size are still to be measured.
  static const RFFTWPlan* Get(int32_t order);

  // [any thread but audio] The half-size complex plans for a real length of 2^order (order >= 1),
  // made like those of Get.
  static const RFFTWHalfPlan* GetHalf(int32_t order);

  // [any thread but audio] Has the worker make the plans for 2^order (estimated, at once, then
  // measured like those of Get) unless they exist; never plans on the calling thread and never
  // waits. For sizes a set-up wants ready before their first use; Get there makes them at once
  // should the worker not have come to them yet.
  static void Prepare(int32_t order);

  // [audio thread] The current plans for 2^order, or null when none was made: never plans, never
  // waits, takes no lock.
  static const RFFTWPlan* Find(int32_t order);
  static const RFFTWHalfPlan* FindHalf(int32_t order);

  // [any thread but audio] Makes the prepared plans and measures those still to be measured at
  // once, without the delay, and waits until none is left; false when some are after the time
  // (ms). For programs and tests that compare results of plans made at different times.
  static bool WaitForMeasuredPlans(int32_t milliseconds);

  // [any thread but audio] Ends the worker: waits for the plan it is measuring, if any. Plans left
  // unmeasured are measured by a worker that the next Get or GetHalf of their size starts. Runs
  // when the last plug-in instance goes and when the library is unloaded.
  static void StopMeasuring();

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
