#pragma once

#include "foundation/RSynchronizer.h"

// Scoped hold, without time limit, of the process-wide re-entrant lock that guards the
// event lists and the event processors' queues.
class REventSystemLock
{
public:
  REventSystemLock();
  // Only tries the lock: IsHeld tells whether it was free (or this thread's). [any thread]
  struct OnlyTry
  {
  };
  explicit REventSystemLock(OnlyTry);
  ~REventSystemLock();
  bool IsHeld() const { return held != nullptr; }
  REventSystemLock(const REventSystemLock&) = delete;
  REventSystemLock& operator=(const REventSystemLock&) = delete;

  // The lock in use: this module's own, or one handed over by another module. [any thread]
  static RSynchronizer* GetLock();
  // Shares another module's lock; null returns to this module's own. Set it before any
  // event is used. [any thread]
  static void SetLock(RSynchronizer* lock);

private:
  RSynchronizer* held;
};
