#include "foundation/RSynchronizerGuard.h"

#include "foundation/RException.h"

RSynchronizerGuard::RSynchronizerGuard(RSynchronizer& synchronizer, int32_t timeout)
    : RSynchronizerGuard(&synchronizer, timeout)
{
}

RSynchronizerGuard::RSynchronizerGuard(RSynchronizer* synchronizer, int32_t timeout) : held(nullptr)
{
  if (synchronizer == nullptr)
    return;
  if (synchronizer->Acquire(timeout) != 0)
    throw RException(RString(), RString("Could not acquire mutex."), 0);
  held = synchronizer;
}

RSynchronizerGuard::~RSynchronizerGuard()
{
  if (held != nullptr)
    held->Release();
}
