#include "platform/fft/RFFTWPlanCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(RFFTWPlanCache, OnePlanPerSizeEvenWhenThreadsRace)
{
  const int32_t order = 11;
  std::vector<const RFFTWPlan*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&seen, t, order] { seen[t] = RFFTWPlanCache::Get(order); });
  for (auto& thread : threads)
    thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (const RFFTWPlan* plan : seen)
    EXPECT_EQ(plan, seen[0]);
  EXPECT_EQ(seen[0]->size, 2048);
  EXPECT_NE(seen[0]->forward, nullptr);
  EXPECT_NE(seen[0]->inverse, nullptr);
  EXPECT_NE(RFFTWPlanCache::Get(10), seen[0]);
}

TEST(RFFTWPlanCache, OrdersOutsideTheRangeHaveNoPlan)
{
  EXPECT_EQ(RFFTWPlanCache::Get(-1), nullptr);
  EXPECT_EQ(RFFTWPlanCache::Get(RFFTWPlanCache::MaxOrder + 1), nullptr);
  EXPECT_EQ(RFFTWPlanCache::Find(-1), nullptr);
  EXPECT_EQ(RFFTWPlanCache::FindHalf(RFFTWPlanCache::MaxOrder + 1), nullptr);
}

// The forward spectrum of a plan over the same noise.
std::vector<float> ForwardOfNoise(const RFFTWPlan* plan)
{
  const int32_t n = plan->size;
  float* real = RFFTWPlanCache::Allocate(size_t(n));
  float* spectrum = RFFTWPlanCache::Allocate(size_t(n) + 2);
  for (int32_t i = 0; i < n; ++i)
    real[i] = float(std::sin(0.37 * i) + 0.5 * std::cos(1.91 * i * i));
  RFFTWPlanCache::ExecuteForward(plan, real, spectrum);
  std::vector<float> result(spectrum, spectrum + n + 2);
  RFFTWPlanCache::Free(real);
  RFFTWPlanCache::Free(spectrum);
  return result;
}

// A size is estimated at once; the worker's measured plan takes its place, and the estimated one
// stays valid for whoever still runs it, with the same results within rounding.
TEST(RFFTWPlanCache, EstimatedPlansGiveWayToMeasuredOnes)
{
  const int32_t order = 9;
  const RFFTWPlan* estimated = RFFTWPlanCache::Get(order);
  ASSERT_NE(estimated, nullptr);
  EXPECT_FALSE(estimated->measured);
  EXPECT_EQ(RFFTWPlanCache::Find(order), estimated);
  const RFFTWHalfPlan* estimatedHalf = RFFTWPlanCache::GetHalf(order);
  ASSERT_NE(estimatedHalf, nullptr);
  EXPECT_FALSE(estimatedHalf->measured);

  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(300000));
  const RFFTWPlan* measured = RFFTWPlanCache::Find(order);
  ASSERT_NE(measured, nullptr);
  EXPECT_TRUE(measured->measured);
  EXPECT_NE(measured, estimated);
  EXPECT_EQ(RFFTWPlanCache::Get(order), measured);
  ASSERT_NE(RFFTWPlanCache::FindHalf(order), nullptr);
  EXPECT_TRUE(RFFTWPlanCache::FindHalf(order)->measured);
  EXPECT_EQ(RFFTWPlanCache::FindHalf(order)->size, 512);

  const std::vector<float> before = ForwardOfNoise(estimated);
  const std::vector<float> after = ForwardOfNoise(measured);
  for (size_t k = 0; k < before.size(); ++k)
    ASSERT_NEAR(before[k], after[k], 1e-4f) << k;
}

// Only what is already planned is found: looking never plans.
TEST(RFFTWPlanCache, FindNeverPlans)
{
  EXPECT_EQ(RFFTWPlanCache::Find(7), nullptr);
  EXPECT_EQ(RFFTWPlanCache::FindHalf(7), nullptr);
  EXPECT_EQ(RFFTWPlanCache::Find(7), nullptr);
  const RFFTWPlan* plan = RFFTWPlanCache::Get(7);
  EXPECT_EQ(RFFTWPlanCache::Find(7), plan);
  EXPECT_EQ(RFFTWPlanCache::FindHalf(7), nullptr);
}

// Sizes above 2^14 points keep their estimated plans: measuring them would take seconds.
TEST(RFFTWPlanCache, LargeSizesStayEstimated)
{
  const RFFTWPlan* plan = RFFTWPlanCache::Get(RFFTWPlanCache::MaxMeasuredOrder + 1);
  ASSERT_NE(plan, nullptr);
  EXPECT_FALSE(plan->measured);
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(300000));
  EXPECT_EQ(RFFTWPlanCache::Find(RFFTWPlanCache::MaxMeasuredOrder + 1), plan);
}

// A worker ended (the last instance went) before it measured leaves the plans estimated; their
// next use starts another one.
TEST(RFFTWPlanCache, AnEndedWorkerIsStartedAgainByTheNextUse)
{
  const RFFTWHalfPlan* estimated = RFFTWPlanCache::GetHalf(6);
  ASSERT_NE(estimated, nullptr);
  RFFTWPlanCache::StopMeasuring();
  EXPECT_EQ(RFFTWPlanCache::FindHalf(6), estimated);
  EXPECT_FALSE(RFFTWPlanCache::FindHalf(6)->measured);
  EXPECT_EQ(RFFTWPlanCache::GetHalf(6), estimated);
  // No hurry: the worker measures after its delay.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (!RFFTWPlanCache::FindHalf(6)->measured && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(RFFTWPlanCache::FindHalf(6)->measured);
  RFFTWPlanCache::StopMeasuring();
  RFFTWPlanCache::StopMeasuring();
}

// A prepared size is planned by the worker, estimated (it is too large to be measured), and Get then
// hands out that plan; sizes outside the range are ignored.
TEST(RFFTWPlanCache, PreparedSizesArePlannedByTheWorker)
{
  const int32_t order = RFFTWPlanCache::MaxMeasuredOrder + 2;
  ASSERT_EQ(RFFTWPlanCache::Find(order), nullptr);
  const auto start = std::chrono::steady_clock::now();
  RFFTWPlanCache::Prepare(order);
  RFFTWPlanCache::Prepare(-1);
  RFFTWPlanCache::Prepare(RFFTWPlanCache::MaxOrder + 1);
  const auto deadline = start + std::chrono::seconds(300);
  while (RFFTWPlanCache::Find(order) == nullptr && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const RFFTWPlan* plan = RFFTWPlanCache::Find(order);
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->size, int32_t(1) << order);
  EXPECT_FALSE(plan->measured);
  EXPECT_EQ(RFFTWPlanCache::Get(order), plan);
  RFFTWPlanCache::Prepare(order);  // planned already: nothing changes
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(300000));
  EXPECT_EQ(RFFTWPlanCache::Find(order), plan);
}

TEST(RFFTWPlanCache, PlansTransformBetweenRealAndHalfSpectrum)
{
  const int32_t n = 16;
  const RFFTWPlan* plan = RFFTWPlanCache::Get(4);
  float* real = RFFTWPlanCache::Allocate(n);
  float* spectrum = RFFTWPlanCache::Allocate(n + 2);
  ASSERT_TRUE(RFFTWPlanCache::IsAligned(real));
  EXPECT_FALSE(RFFTWPlanCache::IsAligned(real + 1));
  // cos(2 pi 3 n / 16) has X(3) = X(13) = 8.
  for (int32_t i = 0; i < n; ++i)
    real[i] = float(std::cos(2.0 * M_PI * 3.0 * i / n));
  RFFTWPlanCache::ExecuteForward(plan, real, spectrum);
  for (int32_t k = 0; k <= n / 2; ++k)
  {
    EXPECT_NEAR(spectrum[2 * k], k == 3 ? 8.0f : 0.0f, 1e-5f) << k;
    EXPECT_NEAR(spectrum[2 * k + 1], 0.0f, 1e-5f) << k;
  }
  RFFTWPlanCache::ExecuteInverse(plan, spectrum, real);
  for (int32_t i = 0; i < n; ++i)
    EXPECT_NEAR(real[i], n * std::cos(2.0 * M_PI * 3.0 * i / n), 1e-4) << i;
  RFFTWPlanCache::Free(real);
  RFFTWPlanCache::Free(spectrum);
  RFFTWPlanCache::Free(nullptr);
}

} // namespace
