#include "foundation/RSynchronizationObjectGuard.h"

#include "foundation/RException.h"
#include "foundation/RSynchronizationObject.h"

RSynchronizationObjectGuard::RSynchronizationObjectGuard(RSynchronizationObject* object, uint32_t modeWord,
                                                         int32_t timeout)
    : held(nullptr), modeWord(modeWord)
{
  if (object == nullptr)
    return;
  if (object->Acquire(modeWord, timeout) != 0)
    throw RException(RString(), RString("Could not acquire emulated synchronization object."), 0);
  held = object;
}

RSynchronizationObjectGuard::~RSynchronizationObjectGuard()
{
  if (held != nullptr)
    held->Release(modeWord);
}
