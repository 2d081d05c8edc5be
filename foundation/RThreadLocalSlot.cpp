#include "foundation/RThreadLocalSlot.h"

#include <pthread.h>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"

void RThreadLocalSlot::Allocate()
{
  pthread_key_t key;
  if (pthread_key_create(&key, nullptr) != 0)
    throw RException(RString(), Translate(RString("Could not create thread local storage.")), 0);
  index = int32_t(key);
}

void RThreadLocalSlot::Free()
{
  if (index == -1)
    return;
  pthread_key_delete(pthread_key_t(index));
  index = -1;
}

uint32_t RThreadLocalSlot::Get() const
{
  return uint32_t(reinterpret_cast<uintptr_t>(pthread_getspecific(pthread_key_t(index))));
}

void RThreadLocalSlot::Set(uint32_t value) const
{
  pthread_setspecific(pthread_key_t(index), reinterpret_cast<void*>(uintptr_t(value)));
}
