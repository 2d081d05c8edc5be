#include "foundation/REventSystemLock.h"

#include <atomic>
#include <new>

#include "foundation/RLock.h"

namespace {

std::atomic<RSynchronizer*> sharedLock{nullptr};

// Built in place on first use and never destroyed: events and the global processor still
// take it from their own exit-time destructors, whatever the order of static destruction.
RSynchronizer* OwnLock()
{
  alignas(RLock) static unsigned char storage[sizeof(RLock)];
  static RLock* const lock = new (storage) RLock;
  return lock;
}

} // namespace

REventSystemLock::REventSystemLock() : held(GetLock())
{
  held->Acquire(-1);
}

REventSystemLock::REventSystemLock(OnlyTry) : held(GetLock())
{
  if (held->Acquire(0) != 0)
    held = nullptr;
}

REventSystemLock::~REventSystemLock()
{
  if (held != nullptr)
    held->Release();
}

RSynchronizer* REventSystemLock::GetLock()
{
  RSynchronizer* lock = sharedLock.load(std::memory_order_acquire);
  return lock != nullptr ? lock : OwnLock();
}

void REventSystemLock::SetLock(RSynchronizer* lock)
{
  sharedLock.store(lock, std::memory_order_release);
}
