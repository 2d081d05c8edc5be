#include "foundation/RLock.h"

RLock::RLock() = default;

RLock::~RLock() = default;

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
