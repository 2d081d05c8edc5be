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

// The two locks an audio block tries, one after the other and as a pair over one word.
void BM_RLockTwoTried(benchmark::State& state)
{
  RLock first;
  RLock second;
  for (auto _ : state)
  {
    if (first.Acquire(0) == 0)
    {
      if (second.Acquire(0) == 0)
      {
        benchmark::ClobberMemory();
        second.Release();
      }
      first.Release();
    }
  }
}
BENCHMARK(BM_RLockTwoTried);

void BM_RLockPairTried(benchmark::State& state)
{
  RLock::SharedWord word;
  RLock first{word, 0};
  RLock second{word, 1};
  for (auto _ : state)
  {
    if (RLock::TryAcquireBoth(first, second))
    {
      benchmark::ClobberMemory();
      RLock::ReleaseBoth(first, second);
    }
  }
}
BENCHMARK(BM_RLockPairTried);

void BM_StdMutexPairTried(benchmark::State& state)
{
  std::mutex first;
  std::mutex second;
  for (auto _ : state)
  {
    if (first.try_lock())
    {
      if (second.try_lock())
      {
        benchmark::ClobberMemory();
        second.unlock();
      }
      first.unlock();
    }
  }
}
BENCHMARK(BM_StdMutexPairTried);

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
