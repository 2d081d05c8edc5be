#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "foundation/RSynchronizer.h"

// A counting semaphore. With the flag 1 a successful wait consumes the signal; with 0
// Wait puts it back so that it stays set.
class RSemaphore final : public RSynchronizer
{
public:
  explicit RSemaphore(int32_t initialCount = 0, int32_t maximumCount = 2147483647, int32_t flag = 1);
  ~RSemaphore();
  RSemaphore(const RSemaphore&) = delete;
  RSemaphore& operator=(const RSemaphore&) = delete;

  // Waits up to the time-out (negative: without limit); 0 when signalled, 1 otherwise.
  // [any thread]
  int32_t Acquire(int32_t timeout) override;
  // Adds 1 to the count; a count at its maximum stays. [any thread]
  void Release() override;
  // The wait of thread loops: Acquire, and with the flag 0 Release again after success.
  // [any thread]
  int32_t Wait(int32_t timeout);

  int32_t flag;

private:
  std::mutex mutex;
  std::condition_variable signalled;
  int32_t count;        // guarded by mutex
  int32_t maximumCount;
};
