#include <benchmark/benchmark.h>

#include <mutex>
#include <shared_mutex>

#include "foundation/RERWLock.h"
#include "foundation/RLock.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"

namespace {

// Uncontended acquire and release on one thread.

void BM_RLockAcquireRelease(benchmark::State& state)
{
  RLock lock;
  for (auto _ : state)
  {
    lock.Acquire(-1);
    benchmark::ClobberMemory();
    lock.Release();
  }
}
BENCHMARK(BM_RLockAcquireRelease);

void BM_RLockThroughGuard(benchmark::State& state)
{
  RLock lock;
  for (auto _ : state)
  {
    RSynchronizerGuard guard(lock);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RLockThroughGuard);

void BM_StdRecursiveMutexLockUnlock(benchmark::State& state)
{
  std::recursive_mutex mutex;
  for (auto _ : state)
  {
    std::lock_guard<std::recursive_mutex> guard(mutex);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StdRecursiveMutexLockUnlock);

void BM_RERWLockSharedAcquireRelease(benchmark::State& state)
{
  RERWLock lock;
  for (auto _ : state)
  {
    // Bit 30: the release that frees the lock does not yield, as a read-only path would ask.
    RSynchronizationObjectGuard guard(&lock, RERWLock::Shared | RSynchronizationObject::NoYieldOnFree);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RERWLockSharedAcquireRelease);

void BM_RERWLockSharedAcquireReleaseYielding(benchmark::State& state)
{
  RERWLock lock;
  for (auto _ : state)
  {
    RSynchronizationObjectGuard guard(&lock, RERWLock::Shared);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RERWLockSharedAcquireReleaseYielding);

void BM_StdSharedMutexLockShared(benchmark::State& state)
{
  std::shared_mutex mutex;
  for (auto _ : state)
  {
    std::shared_lock<std::shared_mutex> guard(mutex);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StdSharedMutexLockShared);

} // namespace
