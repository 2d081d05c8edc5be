#include "foundation/RLibraryStatics.h"

std::atomic<bool> RLibraryStaticsGone{false};

namespace
{
// Made before every other static of the library, so destroyed after all of them.
struct StaticsSentinel
{
  ~StaticsSentinel() { RLibraryStaticsGone.store(true); }
};
__attribute__((init_priority(101))) StaticsSentinel sentinel;
}  // namespace
