#include "foundation/REventSystemLock.h"

#include <atomic>

#include "foundation/RLock.h"

namespace {

std::atomic<RSynchronizer*> sharedLock{nullptr};

RSynchronizer* OwnLock()
{
  static RLock lock;
  return &lock;
}

} // namespace

REventSystemLock::REventSystemLock() : held(GetLock())
{
  held->Acquire(-1);
}

REventSystemLock::~REventSystemLock()
{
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
