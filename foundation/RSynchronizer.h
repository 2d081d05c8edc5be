#pragma once

#include <cstdint>

// A simple lock: RLock, RMutex or RSemaphore. Time-outs are in milliseconds, -1 without
// limit. Not deleted through this interface.
class RSynchronizer
{
public:
  // 0 when acquired, nonzero when not. [any thread]
  virtual int32_t Acquire(int32_t timeout) = 0;
  // [any thread]
  virtual void Release() = 0;

protected:
  ~RSynchronizer() = default;
};
