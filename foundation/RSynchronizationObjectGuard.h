#pragma once

#include <cstdint>

class RSynchronizationObject;

// Scoped hold of an emulated lock in one mode. A time-out throws RException
// "Could not acquire emulated synchronization object." and then holds nothing;
// a null object holds nothing.
class RSynchronizationObjectGuard
{
public:
  RSynchronizationObjectGuard(RSynchronizationObject* object, uint32_t modeWord, int32_t timeout = -1);
  ~RSynchronizationObjectGuard();
  RSynchronizationObjectGuard(const RSynchronizationObjectGuard&) = delete;
  RSynchronizationObjectGuard& operator=(const RSynchronizationObjectGuard&) = delete;

private:
  RSynchronizationObject* held;
  uint32_t modeWord;
};
