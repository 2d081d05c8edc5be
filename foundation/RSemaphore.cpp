#include "foundation/RSemaphore.h"

#include <chrono>

RSemaphore::RSemaphore(int32_t initialCount, int32_t maximumCount, int32_t flag)
    : flag(flag), count(initialCount < 0 ? 0 : initialCount), maximumCount(maximumCount)
{
}

RSemaphore::~RSemaphore() = default;

int32_t RSemaphore::Acquire(int32_t timeout)
{
  std::unique_lock<std::mutex> lock(mutex);
  const auto available = [this] { return count > 0; };
  if (timeout < 0)
    signalled.wait(lock, available);
  else if (!signalled.wait_for(lock, std::chrono::milliseconds(timeout), available))
    return 1;
  --count;
  return 0;
}

// Notifies under the lock: the woken thread may destroy the semaphore at once.
void RSemaphore::Release()
{
  std::lock_guard<std::mutex> lock(mutex);
  if (count >= maximumCount)
    return;
  ++count;
  signalled.notify_one();
}

int32_t RSemaphore::Wait(int32_t timeout)
{
  const int32_t result = Acquire(timeout);
  if (result == 0 && flag == 0)
    Release();
  return result;
}
