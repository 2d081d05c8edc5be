#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "foundation/RSynchronizer.h"

// An unnamed system mutex, created not owned. The owning thread may acquire it again.
class RMutex final : public RSynchronizer
{
public:
  RMutex();
  ~RMutex();
  RMutex(const RMutex&) = delete;
  RMutex& operator=(const RMutex&) = delete;

  // Waits up to the time-out (negative: without limit); 0 when obtained, 1 on time-out.
  // [any thread]
  int32_t Acquire(int32_t timeout) override;
  // Gives one hold back; a thread that does not own the mutex changes nothing. [any thread]
  void Release() override;

private:
  std::mutex mutex;
  std::condition_variable released;
  // Guarded by mutex.
  std::thread::id owner;
  int32_t depth = 0;
};
