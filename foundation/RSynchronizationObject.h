#pragma once

#include <cstdint>

#include "foundation/RLock.h"
#include "foundation/RObject.h"

// Base of the emulated locks: the bookkeeping of the derived class runs under an inner
// lock, and waiting threads poll and yield instead of sleeping in the kernel.
class RSynchronizationObject : public RObject
{
public:
  // The low 28 bits of a mode word are the mode.
  static constexpr uint32_t ModeMask = 0x0FFFFFFF;
  // Set in a mode word: a release that frees the object does not yield (it yields only while
  // another thread waits for the object).
  static constexpr uint32_t NoYieldOnFree = 0x40000000;

  ~RSynchronizationObject() override;

  // 0 when acquired, 1 on time-out (ms; -1 without limit, 0 a single poll). [any thread]
  int32_t Acquire(uint32_t modeWord, int32_t timeout);
  // Gives one hold of the mode back; does not check that the caller holds it. [any thread]
  void Release(uint32_t modeWord);

protected:
  // All five are called with the inner lock held.
  virtual void BeginWait(uint32_t mode);
  virtual bool CanAcquire(uint32_t mode) = 0;
  virtual void Take(uint32_t mode);
  virtual void EndWait(bool acquired, uint32_t mode);
  // True when the object has become entirely free.
  virtual bool Drop(uint32_t mode);

  RLock innerLock;

private:
  // Threads between the polls of an acquisition; guarded by the inner lock.
  int32_t waiters = 0;
};
