#include "platform/fft/RFFTWPlanCache.h"

#include <fftw3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// The FFTW planner is not thread-safe by itself: FFTW's own planner lock
// (fftwf_make_planner_thread_safe) serialises every planner call of the process, the cache's
// and those other code makes directly. This lock guards the cache's slots and lists; the
// estimated plans are made under it, the measured ones only under FFTW's.
std::mutex& PlannerLock()
{
  static std::mutex lock;
  static std::once_flag threadSafe;
  std::call_once(threadSafe, [] { fftwf_make_planner_thread_safe(); });
  return lock;
}

std::atomic<const RFFTWPlan*> gPlans[RFFTWPlanCache::MaxOrder + 1];
std::atomic<const RFFTWHalfPlan*> gHalfPlans[RFFTWPlanCache::MaxOrder + 1];

// Replaced plans, kept until the library goes: a thread may still run one. Guarded by the planner lock.
std::vector<const RFFTWPlan*> gRetiredPlans;
std::vector<const RFFTWHalfPlan*> gRetiredHalfPlans;

// Sizes whose measurement failed (no memory) stay estimated. Guarded by the planner lock.
bool gMeasuringFailed[2][RFFTWPlanCache::MaxOrder + 1];

// Sizes the worker is to plan (Prepare) that may have no plan yet. Atomic, so that Prepare never
// waits for the planner lock while the worker plans.
std::atomic<bool> gPrepared[RFFTWPlanCache::MaxOrder + 1];

unsigned PlannerFlags(bool measure)
{
  return measure ? FFTW_MEASURE : FFTW_ESTIMATE;
}

bool IsMeasurable(int32_t order)
{
  return order <= RFFTWPlanCache::MaxMeasuredOrder;
}

const RFFTWPlan* MakePlan(int32_t order, bool measure)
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
  const unsigned flags = PlannerFlags(measure);
  RFFTWPlan* plan = new RFFTWPlan;
  plan->size = n;
  plan->measured = measure;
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

const RFFTWHalfPlan* MakeHalfPlan(int32_t order, bool measure)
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
  const unsigned flags = PlannerFlags(measure) | FFTW_DESTROY_INPUT;
  RFFTWHalfPlan* plan = new RFFTWHalfPlan;
  plan->size = n;
  plan->measured = measure;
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

void DestroyPlan(const RFFTWPlan* plan)
{
  fftwf_destroy_plan(static_cast<fftwf_plan>(plan->forward));
  fftwf_destroy_plan(static_cast<fftwf_plan>(plan->inverse));
  delete plan;
}

// Plans still to be made or measured.
int32_t CountOwed()
{
  std::lock_guard<std::mutex> guard(PlannerLock());
  int32_t owed = 0;
  for (int32_t order = 0; order <= RFFTWPlanCache::MaxOrder; ++order)
    owed += gPrepared[order].load() && gPlans[order].load(std::memory_order_relaxed) == nullptr ? 1 : 0;
  for (int32_t order = 0; order <= RFFTWPlanCache::MaxMeasuredOrder; ++order)
  {
    const RFFTWPlan* plan = gPlans[order].load(std::memory_order_relaxed);
    const RFFTWHalfPlan* half = gHalfPlans[order].load(std::memory_order_relaxed);
    owed += plan && !plan->measured && !gMeasuringFailed[0][order] ? 1 : 0;
    owed += half && !half->measured && !gMeasuringFailed[1][order] ? 1 : 0;
  }
  return owed;
}

// Measures the plans of one slot again, holding only FFTW's planner lock (each planner call
// takes it), and puts them in place of the estimated ones under the cache's lock. A thread that
// plans another size meanwhile waits for one planner call at most. [worker]
template <class Plan>
void Remeasure(std::atomic<const Plan*>& slot, int32_t order, const Plan* (*make)(int32_t, bool),
               std::vector<const Plan*>& retired, bool& failed)
{
  const Plan* measured = nullptr;
  try
  {
    measured = make(order, true);
  }
  catch (const std::bad_alloc&)
  {
  }
  std::lock_guard<std::mutex> guard(PlannerLock());
  if (measured == nullptr)
  {
    failed = true;
    return;
  }
  retired.push_back(slot.load(std::memory_order_relaxed));  // room reserved by MeasureOne
  slot.store(measured, std::memory_order_release);
}

// Measures the smallest size still to be measured; false when none is left. [worker]
bool MeasureOne()
{
  int32_t order = 0;
  bool half = false;
  {
    std::lock_guard<std::mutex> guard(PlannerLock());
    for (; order <= RFFTWPlanCache::MaxMeasuredOrder; ++order)
    {
      const RFFTWPlan* plan = gPlans[order].load(std::memory_order_relaxed);
      const RFFTWHalfPlan* halfPlan = gHalfPlans[order].load(std::memory_order_relaxed);
      half = !(plan && !plan->measured && !gMeasuringFailed[0][order]);
      if (!half || (halfPlan && !halfPlan->measured && !gMeasuringFailed[1][order]))
        break;
    }
    if (order > RFFTWPlanCache::MaxMeasuredOrder)
      return false;
    try
    {
      if (half)
        gRetiredHalfPlans.reserve(gRetiredHalfPlans.size() + 1);
      else
        gRetiredPlans.reserve(gRetiredPlans.size() + 1);
    }
    catch (const std::bad_alloc&)
    {
      gMeasuringFailed[half ? 1 : 0][order] = true;
      return true;
    }
  }
  if (half)
    Remeasure(gHalfPlans[order], order, MakeHalfPlan, gRetiredHalfPlans, gMeasuringFailed[1][order]);
  else
    Remeasure(gPlans[order], order, MakePlan, gRetiredPlans, gMeasuringFailed[0][order]);
  return true;
}

// Plans the prepared sizes, estimated, smallest first; false when none was left. A size that
// cannot be planned (no memory) is left to the Get of its set-up. [worker]
bool PlanPrepared()
{
  bool planned = false;
  for (int32_t order = 0; order <= RFFTWPlanCache::MaxOrder; ++order)
  {
    if (!gPrepared[order].exchange(false))
      continue;
    std::lock_guard<std::mutex> guard(PlannerLock());
    if (gPlans[order].load(std::memory_order_relaxed) != nullptr)
      continue;
    try
    {
      gPlans[order].store(MakePlan(order, false), std::memory_order_release);
      planned = true;
    }
    catch (const std::bad_alloc&)
    {
    }
  }
  return planned;
}

// The worker: plans the prepared sizes at once; measures the plans still to be measured, one
// size at a time, once no size was newly planned for MeasuringDelay (at once while someone
// waits for it), and ends when none is left. The planner lock and its own lock are never held
// together.
class RPlanMeasurer
{
public:
  ~RPlanMeasurer() { Stop(); }

  // A plan still to be measured was made (newPlan) or asked for, or a size is to be planned
  // (toPlan), which the worker does at once. [any thread but audio]
  void Request(bool newPlan, bool toPlan = false)
  {
    std::lock_guard<std::mutex> guard(mutex);
    if (newPlan)
      lastRequest = std::chrono::steady_clock::now();
    ++requests;
    if (toPlan)
    {
      planning = true;
      wake.notify_all();
    }
    StartLocked();
  }

  // [any thread but audio]
  bool WaitUntilDone(int32_t milliseconds)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(mutex);
    ++hurrying;
    bool done = false;
    for (;;)
    {
      lock.unlock();
      done = CountOwed() == 0;
      lock.lock();
      if (done || std::chrono::steady_clock::now() >= end)
        break;
      StartLocked();
      wake.notify_all();
      measured.wait_until(lock, end);
    }
    --hurrying;
    return done;
  }

  // [any thread but audio]
  void Stop()
  {
    std::thread ending;
    {
      std::lock_guard<std::mutex> guard(mutex);
      stopping = true;
      ending = std::move(thread);
      wake.notify_all();
    }
    if (ending.joinable())
      ending.join();
    std::lock_guard<std::mutex> guard(mutex);
    stopping = false;
    running = false;
  }

private:
  // Under mutex.
  void StartLocked()
  {
    if (running || stopping)
      return;
    if (thread.joinable())
      thread.join();  // it has left its loop
    running = true;
    thread = std::thread([this] { Run(); });
  }

  // [worker]
  void Run()
  {
    for (;;)
    {
      bool measure = false;
      uint64_t seen = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
          if (stopping)
            return;
          const auto due = lastRequest + std::chrono::milliseconds(RFFTWPlanCache::MeasuringDelay);
          const bool plan = planning;
          planning = false;
          measure = hurrying > 0 || std::chrono::steady_clock::now() >= due;
          if (plan || measure)
            break;
          wake.wait_until(lock, due);
        }
        seen = requests;
      }
      // Planning first: a set-up may wait for it. Measuring waits for its delay.
      if (!PlanPrepared() && measure)
        MeasureOne();
      const bool more = CountOwed() > 0;
      std::lock_guard<std::mutex> guard(mutex);
      measured.notify_all();
      // A request made since the count above may have found the worker still running.
      if (!more && requests == seen && !planning)
      {
        running = false;
        return;
      }
    }
  }

  std::mutex mutex;
  std::condition_variable wake;      // a request, a hurry or the stop
  std::condition_variable measured;  // a plan was measured, or none is left
  std::thread thread;                // guarded by mutex
  std::chrono::steady_clock::time_point lastRequest{};  // guarded by mutex
  int32_t hurrying = 0;              // guarded by mutex: callers of WaitUntilDone
  uint64_t requests = 0;             // guarded by mutex: calls of Request so far
  bool planning = false;             // guarded by mutex: prepared sizes wait to be planned
  bool running = false;              // guarded by mutex: the worker is in its loop
  bool stopping = false;             // guarded by mutex
};

RPlanMeasurer gMeasurer;

// Frees every plan and FFTW's own planner state when the library is unloaded or the
// process ends, so a host that loads and unloads the plug-in keeps no memory of it.
struct RPlanReleaser
{
  RPlanReleaser() { PlannerLock(); }  // the lock must outlive this object

  ~RPlanReleaser()
  {
    gMeasurer.Stop();
    std::lock_guard<std::mutex> guard(PlannerLock());
    for (std::atomic<const RFFTWPlan*>& slot : gPlans)
      if (const RFFTWPlan* plan = slot.exchange(nullptr, std::memory_order_acq_rel))
        DestroyPlan(plan);
    for (std::atomic<const RFFTWHalfPlan*>& slot : gHalfPlans)
      if (const RFFTWHalfPlan* plan = slot.exchange(nullptr, std::memory_order_acq_rel))
        DestroyHalfPlan(plan);
    for (const RFFTWPlan* plan : gRetiredPlans)
      DestroyPlan(plan);
    for (const RFFTWHalfPlan* plan : gRetiredHalfPlans)
      DestroyHalfPlan(plan);
    gRetiredPlans.clear();
    gRetiredHalfPlans.clear();
    fftwf_cleanup();
  }
} gPlanReleaser;

// The plans in a slot: lock-free once made, estimated under the planner lock on first use.
template <class Plan>
const Plan* GetOrMake(std::atomic<const Plan*>& slot, int32_t order, const Plan* (*make)(int32_t, bool))
{
  const Plan* plan = slot.load(std::memory_order_acquire);
  bool made = false;
  if (!plan)
  {
    std::lock_guard<std::mutex> guard(PlannerLock());
    plan = slot.load(std::memory_order_relaxed);
    if (!plan)
    {
      plan = make(order, false);
      slot.store(plan, std::memory_order_release);
      made = true;
      if constexpr (std::is_same_v<Plan, RFFTWPlan>)
        gPrepared[order].store(false);
    }
  }
  if (!plan->measured && IsMeasurable(order))
    gMeasurer.Request(made);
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

void RFFTWPlanCache::Prepare(int32_t order)
{
  if (order < 0 || order > MaxOrder || Find(order) != nullptr)
    return;
  gPrepared[order].store(true);
  gMeasurer.Request(true, true);
}

const RFFTWPlan* RFFTWPlanCache::Find(int32_t order)
{
  return order < 0 || order > MaxOrder ? nullptr : gPlans[order].load(std::memory_order_acquire);
}

const RFFTWHalfPlan* RFFTWPlanCache::FindHalf(int32_t order)
{
  return order < 1 || order > MaxOrder ? nullptr : gHalfPlans[order].load(std::memory_order_acquire);
}

bool RFFTWPlanCache::WaitForMeasuredPlans(int32_t milliseconds)
{
  return gMeasurer.WaitUntilDone(milliseconds);
}

void RFFTWPlanCache::StopMeasuring()
{
  gMeasurer.Stop();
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
