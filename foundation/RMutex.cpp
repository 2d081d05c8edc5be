#include "foundation/RMutex.h"

#include <chrono>

RMutex::RMutex() = default;

RMutex::~RMutex() = default;

int32_t RMutex::Acquire(int32_t timeout)
{
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex);
  if (depth > 0 && owner == self)
  {
    ++depth;
    return 0;
  }
  const auto free = [this] { return depth == 0; };
  if (timeout < 0)
    released.wait(lock, free);
  else if (!released.wait_for(lock, std::chrono::milliseconds(timeout), free))
    return 1;
  owner = self;
  depth = 1;
  return 0;
}

// Notifies under the lock: the next holder may destroy the mutex as soon as it gets it.
void RMutex::Release()
{
  std::lock_guard<std::mutex> lock(mutex);
  if (depth == 0 || owner != std::this_thread::get_id())
    return;
  if (--depth > 0)
    return;
  owner = std::thread::id();
  released.notify_one();
}
