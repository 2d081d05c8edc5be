#pragma once

#include <cstdint>

#include "foundation/RSynchronizationObject.h"
#include "foundation/RThreadLocalSlot.h"

// The re-entrant read/write lock of a window's control tree. Mode 0 is shared, any other
// mode exclusive. Writers go first; a reader may ask for exclusive access and gets it once
// every other remaining reader waits for exclusive access too. Each thread's own holds live
// in one thread-local value: exclusive holds in the high 16 bits, shared in the low.
class RERWLock : public RSynchronizationObject
{
public:
  static constexpr uint32_t Shared = 0;
  static constexpr uint32_t Exclusive = 1;

  RERWLock();
  ~RERWLock() override;
  RERWLock(const RERWLock&) = delete;
  RERWLock& operator=(const RERWLock&) = delete;

protected:
  void BeginWait(uint32_t mode) override;
  bool CanAcquire(uint32_t mode) override;
  void Take(uint32_t mode) override;
  void EndWait(bool acquired, uint32_t mode) override;
  bool Drop(uint32_t mode) override;

private:
  // All guarded by the inner lock.
  int32_t sharedHolds = 0;
  int32_t exclusiveHolds = 0;
  int32_t waitingWriters = 0;
  int32_t waitingWritersReads = 0;
  RThreadLocalSlot slot;
};
