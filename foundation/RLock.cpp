#include "foundation/RLock.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

std::atomic<RLock::WaitObserver> RLock::waitObserver{nullptr};

namespace
{
long Futex(uint32_t* address, int operation, uint32_t value)
{
  return syscall(SYS_futex, address, operation, value, nullptr, nullptr, 0);
}
}  // namespace

RLock::RLock() : word(&ownWord.bits), shift(0)
{
  KELVANE_TSAN_MUTEX(create, this, __tsan_mutex_write_reentrant);
}

RLock::RLock(SharedWord& sharedWord, int32_t half) : word(&sharedWord.bits), shift(half == 0 ? 0 : 32)
{
  KELVANE_TSAN_MUTEX(create, this, __tsan_mutex_write_reentrant);
}

RLock::~RLock()
{
  KELVANE_TSAN_MUTEX(destroy, this, 0);
}

bool RLock::RegisterBarrier()
{
  return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

uint32_t* RLock::Half() const
{
  // The x86 word is little-endian: the half at shift 32 is the second 32-bit word.
  return reinterpret_cast<uint32_t*>(word) + (shift == 0 ? 0 : 1);
}

void RLock::WaitUntilFree()
{
  const WaitObserver observer = waitObserver.load(std::memory_order_acquire);
  const auto start = observer != nullptr ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  // Counted first, then every other thread passes a barrier: a holder that leaves after it sees
  // the count and wakes this thread; one that left before it shows the lock free here.
  sleepers.fetch_add(1, std::memory_order_seq_cst);
  if (SleepersBarrierOthers())
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  while (!TryTake())
    Futex(Half(), FUTEX_WAIT_PRIVATE, Held);  // returns at once when the half is no longer held
  sleepers.fetch_sub(1, std::memory_order_relaxed);
  if (observer != nullptr)
    observer(this, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

void RLock::WakeOneSleeper()
{
  Futex(Half(), FUTEX_WAKE_PRIVATE, 1);
}
