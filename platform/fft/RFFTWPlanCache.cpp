#include "platform/fft/RFFTWPlanCache.h"

#include <fftw3.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The FFTW planner is not thread-safe: every planner call runs under this lock.
std::mutex& PlannerLock()
{
  static std::mutex lock;
  return lock;
}

std::atomic<const RFFTWPlan*> gPlans[RFFTWPlanCache::MaxOrder + 1];
std::atomic<const RFFTWHalfPlan*> gHalfPlans[RFFTWPlanCache::MaxOrder + 1];

// Measuring takes up to 0.4 s per plan up to 2^14 points and seconds above; large sizes may be
// planned on first use inside an audio call, so they are estimated.
unsigned PlannerFlags(int32_t order)
{
  return order <= 14 ? FFTW_MEASURE : FFTW_ESTIMATE;
}

const RFFTWPlan* MakePlan(int32_t order)
{
  const int32_t n = int32_t(1) << order;
  float* real = fftwf_alloc_real(size_t(n));
  fftwf_complex* spectrum = fftwf_alloc_complex(size_t(n / 2 + 1));
  if (!real || !spectrum)
  {
    fftwf_free(real);
    fftwf_free(spectrum);
    throw std::bad_alloc();
  }
  const unsigned flags = PlannerFlags(order);
  RFFTWPlan* plan = new RFFTWPlan;
  plan->size = n;
  plan->forward = fftwf_plan_dft_r2c_1d(n, real, spectrum, flags | FFTW_DESTROY_INPUT);
  plan->inverse = fftwf_plan_dft_c2r_1d(n, spectrum, real, flags | FFTW_DESTROY_INPUT);
  fftwf_free(real);
  fftwf_free(spectrum);
  if (!plan->forward || !plan->inverse)
  {
    if (plan->forward)
      fftwf_destroy_plan(static_cast<fftwf_plan>(plan->forward));
    if (plan->inverse)
      fftwf_destroy_plan(static_cast<fftwf_plan>(plan->inverse));
    delete plan;
    throw std::bad_alloc();
  }
  return plan;
}

void DestroyHalfPlan(const RFFTWHalfPlan* plan)
{
  if (plan->forward)
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan->forward));
  if (plan->backward)
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan->backward));
  fftwf_free(const_cast<float*>(plan->twiddles));
  delete plan;
}

const RFFTWHalfPlan* MakeHalfPlan(int32_t order)
{
  const int32_t n = int32_t(1) << order;
  const int32_t points = n / 2;
  fftwf_complex* input = fftwf_alloc_complex(size_t(points));
  fftwf_complex* output = fftwf_alloc_complex(size_t(points));
  float* twiddles = fftwf_alloc_real(size_t(n / 4 + 1) * 2);
  if (!input || !output || !twiddles)
  {
    fftwf_free(input);
    fftwf_free(output);
    fftwf_free(twiddles);
    throw std::bad_alloc();
  }
  // U(k) = -i·(cos a - i·sin a) = -sin a - i·cos a, a = 2πk/n, rounded from double.
  for (int32_t k = 0; k <= n / 4; ++k)
  {
    const double a = 2.0 * M_PI * double(k) / double(n);
    twiddles[2 * k] = float(-std::sin(a));
    twiddles[2 * k + 1] = float(-std::cos(a));
  }
  const unsigned flags = PlannerFlags(order) | FFTW_DESTROY_INPUT;
  RFFTWHalfPlan* plan = new RFFTWHalfPlan;
  plan->size = n;
  plan->twiddles = twiddles;
  plan->forward = fftwf_plan_dft_1d(points, input, output, FFTW_FORWARD, flags);
  plan->backward = fftwf_plan_dft_1d(points, input, output, FFTW_BACKWARD, flags);
  fftwf_free(input);
  fftwf_free(output);
  if (!plan->forward || !plan->backward)
  {
    DestroyHalfPlan(plan);
    throw std::bad_alloc();
  }
  return plan;
}

// Frees every plan and FFTW's own planner state when the library is unloaded or the
// process ends, so a host that loads and unloads the plug-in keeps no memory of it.
struct RPlanReleaser
{
  RPlanReleaser() { PlannerLock(); }  // the lock must outlive this object

  ~RPlanReleaser()
  {
    std::lock_guard<std::mutex> guard(PlannerLock());
    for (std::atomic<const RFFTWPlan*>& slot : gPlans)
    {
      const RFFTWPlan* plan = slot.exchange(nullptr, std::memory_order_acq_rel);
      if (!plan)
        continue;
      fftwf_destroy_plan(static_cast<fftwf_plan>(plan->forward));
      fftwf_destroy_plan(static_cast<fftwf_plan>(plan->inverse));
      delete plan;
    }
    for (std::atomic<const RFFTWHalfPlan*>& slot : gHalfPlans)
      if (const RFFTWHalfPlan* plan = slot.exchange(nullptr, std::memory_order_acq_rel))
        DestroyHalfPlan(plan);
    fftwf_cleanup();
  }
} gPlanReleaser;

// The plans in a slot: lock-free once made, made under the planner lock on first use.
template <class Plan>
const Plan* GetOrMake(std::atomic<const Plan*>& slot, int32_t order, const Plan* (*make)(int32_t))
{
  const Plan* plan = slot.load(std::memory_order_acquire);
  if (plan)
    return plan;
  std::lock_guard<std::mutex> guard(PlannerLock());
  plan = slot.load(std::memory_order_relaxed);
  if (!plan)
  {
    plan = make(order);
    slot.store(plan, std::memory_order_release);
  }
  return plan;
}

} // namespace

const RFFTWPlan* RFFTWPlanCache::Get(int32_t order)
{
  return order < 0 || order > MaxOrder ? nullptr : GetOrMake(gPlans[order], order, MakePlan);
}

const RFFTWHalfPlan* RFFTWPlanCache::GetHalf(int32_t order)
{
  return order < 1 || order > MaxOrder ? nullptr : GetOrMake(gHalfPlans[order], order, MakeHalfPlan);
}

void RFFTWPlanCache::ExecuteForward(const RFFTWPlan* plan, float* input, float* complexOutput)
{
  fftwf_execute_dft_r2c(static_cast<fftwf_plan>(plan->forward), input,
                        reinterpret_cast<fftwf_complex*>(complexOutput));
}

void RFFTWPlanCache::ExecuteInverse(const RFFTWPlan* plan, float* complexInput, float* output)
{
  fftwf_execute_dft_c2r(static_cast<fftwf_plan>(plan->inverse),
                        reinterpret_cast<fftwf_complex*>(complexInput), output);
}

void RFFTWPlanCache::ExecuteHalf(void* halfPlan, float* input, float* output)
{
  fftwf_execute_dft(static_cast<fftwf_plan>(halfPlan), reinterpret_cast<fftwf_complex*>(input),
                    reinterpret_cast<fftwf_complex*>(output));
}

bool RFFTWPlanCache::IsAligned(const float* values)
{
  // Plans are made on fftwf_malloc storage, whose alignment class is 0.
  return fftwf_alignment_of(const_cast<float*>(values)) == 0;
}

float* RFFTWPlanCache::Allocate(size_t count)
{
  float* values = fftwf_alloc_real(count ? count : 1);
  if (!values)
    throw std::bad_alloc();
  return values;
}

void RFFTWPlanCache::Free(float* values)
{
  if (values)
    fftwf_free(values);
}
