#include "foundation/RLock.h"

RLock::RLock()
{
  KELVANE_TSAN_MUTEX(create, this, __tsan_mutex_write_reentrant);
}

RLock::~RLock()
{
  KELVANE_TSAN_MUTEX(destroy, this, 0);
}

void RLock::WaitUntilFree()
{
  // Marked contended while anyone waits, so that the holder's release wakes one of them.
  while (state.exchange(Contended, std::memory_order_acquire) != Free)
    state.wait(Contended, std::memory_order_relaxed);
}

void RLock::WakeOneWaiter()
{
  state.notify_one();
}
