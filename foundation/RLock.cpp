#include "foundation/RLock.h"

#include <chrono>

std::atomic<RLock::WaitObserver> RLock::waitObserver{nullptr};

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
  const WaitObserver observer = waitObserver.load(std::memory_order_acquire);
  const auto start = observer != nullptr ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  // Marked contended while anyone waits, so that the holder's release wakes one of them.
  while (state.exchange(Contended, std::memory_order_acquire) != Free)
    state.wait(Contended, std::memory_order_relaxed);
  if (observer != nullptr)
    observer(this, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

void RLock::WakeOneWaiter()
{
  state.notify_one();
}
