#include "foundation/RSynchronizationObject.h"

#include <sched.h>

#include <chrono>

namespace {

uint32_t MillisecondClock()
{
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

RSynchronizationObject::~RSynchronizationObject() = default;

// The wait is announced and the first poll made under one hold of the inner lock.
int32_t RSynchronizationObject::Acquire(uint32_t modeWord, int32_t timeout)
{
  const uint32_t mode = modeWord & ModeMask;
  innerLock.Acquire(-1);
  BeginWait(mode);

  if (timeout == -1)
  {
    if (!CanAcquire(mode))
    {
      ++waiters;
      do
      {
        innerLock.Release();
        sched_yield();
        innerLock.Acquire(-1);
      } while (!CanAcquire(mode));
      --waiters;
    }
    Take(mode);
    EndWait(true, mode);
    innerLock.Release();
    return 0;
  }

  // Other negative time-outs give up after the first poll, like 0.
  const uint32_t limit = timeout < 0 ? 0 : uint32_t(timeout);
  const uint32_t start = MillisecondClock();
  for (int32_t polls = 0;; ++polls)
  {
    if (CanAcquire(mode))
    {
      waiters -= polls > 0 ? 1 : 0;
      EndWait(true, mode);
      Take(mode);
      innerLock.Release();
      return 0;
    }
    waiters += polls == 0 ? 1 : 0;
    innerLock.Release();
    sched_yield();
    innerLock.Acquire(-1);
    if (MillisecondClock() - start >= limit)
    {
      --waiters;
      EndWait(false, mode);
      innerLock.Release();
      return 1;
    }
  }
}

void RSynchronizationObject::Release(uint32_t modeWord)
{
  innerLock.Acquire(-1);
  const bool freed = Drop(modeWord & ModeMask);
  const bool awaited = waiters > 0;
  innerLock.Release();
  // Only a waiting thread gains from the rest of the time slice; on a loaded processor a yield
  // hands it to another process for a whole slice.
  if (freed && awaited && (modeWord & NoYieldOnFree) == 0)
    sched_yield();
}

void RSynchronizationObject::BeginWait(uint32_t)
{
}

void RSynchronizationObject::Take(uint32_t)
{
}

void RSynchronizationObject::EndWait(bool, uint32_t)
{
}

bool RSynchronizationObject::Drop(uint32_t)
{
  return false;
}
