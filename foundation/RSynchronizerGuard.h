#pragma once

#include <cstdint>

#include "foundation/RSynchronizer.h"

// Scoped hold of a simple lock. A failed acquisition throws RException
// "Could not acquire mutex." and then holds nothing.
class RSynchronizerGuard
{
public:
  explicit RSynchronizerGuard(RSynchronizer& synchronizer, int32_t timeout = -1);
  // A null synchronizer holds nothing.
  explicit RSynchronizerGuard(RSynchronizer* synchronizer, int32_t timeout = -1);
  ~RSynchronizerGuard();
  RSynchronizerGuard(const RSynchronizerGuard&) = delete;
  RSynchronizerGuard& operator=(const RSynchronizerGuard&) = delete;

private:
  RSynchronizer* held;
};
