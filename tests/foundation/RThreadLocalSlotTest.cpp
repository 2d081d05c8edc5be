#include "foundation/RThreadLocalSlot.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RThreadLocalSlot, EachThreadHasItsOwnValueStartingAtZero)
{
  RThreadLocalSlot slot;
  slot.Allocate();
  ASSERT_NE(slot.index, -1);
  EXPECT_EQ(slot.Get(), 0u);
  slot.Set(0xFFFF0001u);

  uint32_t seenFirst = 1;
  uint32_t seenAfter = 0;
  std::thread other([&] {
    seenFirst = slot.Get();
    slot.Set(42);
    seenAfter = slot.Get();
  });
  other.join();
  EXPECT_EQ(seenFirst, 0u);
  EXPECT_EQ(seenAfter, 42u);
  EXPECT_EQ(slot.Get(), 0xFFFF0001u);

  slot.Free();
  EXPECT_EQ(slot.index, -1);
  slot.Free();
  EXPECT_EQ(slot.index, -1);
}

} // namespace
