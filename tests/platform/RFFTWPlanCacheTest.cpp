#include "platform/fft/RFFTWPlanCache.h"

#include <gtest/gtest.h>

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
