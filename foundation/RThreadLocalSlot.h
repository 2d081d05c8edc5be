#pragma once

#include <cstdint>

// One slot of the system's thread-local storage holding a 32-bit value per thread,
// 0 in every thread at first.
class RThreadLocalSlot
{
public:
  // Takes a slot; throws "Could not create thread local storage." when none is free.
  void Allocate();
  // Gives the slot back unless there is none.
  void Free();

  // The calling thread's value. [any thread]
  uint32_t Get() const;
  // [any thread]
  void Set(uint32_t value) const;

  int32_t index = -1;
};
