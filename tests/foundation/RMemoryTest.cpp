#include "foundation/RMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "foundation/RException.h"
#include "foundation/RSharedBuffer.h"
#include "foundation/RString.h"
#include "support/RStringPrint.h"

#if defined(__SANITIZE_ADDRESS__)
// Huge requests must fail with null here, as the heap does, rather than abort.
extern "C" const char* __asan_default_options()
{
  return "allocator_may_return_null=1";
}
#endif

namespace
{
int allocations = 0;
int releases = 0;
size_t lastSize = 0;

void* TrackingAllocate(size_t size)
{
  ++allocations;
  lastSize = size;
  return AllocateMemory(size);
}
void TrackingFree(void* p)
{
  ++releases;
  FreeMemory(p);
}
void Nothing() {}

class RMemoryTest : public testing::Test
{
protected:
  void SetUp() override
  {
    saved = GetAllocatorTable();
    allocations = releases = 0;
    lastSize = 0;
    ReplaceAllocatorTable({TrackingAllocate, TrackingFree, ReallocateMemory, Nothing, Nothing});
  }
  void TearDown() override { ReplaceAllocatorTable(saved); }
  RAllocatorTable saved{};
};

void ExpectThrows(void (*action)(), const char* message)
{
  try
  {
    action();
    ADD_FAILURE() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), message);
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetSource().IsEmpty());
  }
}
}  // namespace

TEST(RMemoryDefaults, TableHoldsTheDefaultFunctions)
{
  const RAllocatorTable& table = GetAllocatorTable();
  EXPECT_EQ(table.Allocate, &AllocateMemory);
  EXPECT_EQ(table.Free, &FreeMemory);
  EXPECT_EQ(table.Reallocate, &ReallocateMemory);
  ASSERT_NE(table.Reserved1, nullptr);
  ASSERT_NE(table.Reserved2, nullptr);
  table.Reserved1();
  table.Reserved2();
}

// The default reallocation is one allocator with its own edge cases: it never hands a
// block to the table in use, whatever that is.
TEST_F(RMemoryTest, ReallocateStaysWithTheProcessHeap)
{
  void* block = ReallocateMemory(nullptr, 16);  // as Allocate of 16
  ASSERT_NE(block, nullptr);
  std::memset(block, 7, 16);
  block = ReallocateMemory(block, 4096);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(block)[15], 7);
  EXPECT_EQ(ReallocateMemory(block, 0), nullptr);  // frees it
  EXPECT_EQ(ReallocateMemory(nullptr, 0), nullptr);  // frees nothing
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(releases, 0);
}

// A replaced table serves new blocks; the blocks made before it still go back to theirs.
TEST_F(RMemoryTest, BlocksGoBackToTheTableThatMadeThem)
{
  RSharedBuffer early;
  early->Allocate(32);  // made by the tracking table
  EXPECT_EQ(allocations, 2);  // the handle's block and its data
  const RAllocatorTable& tracking = GetAllocatorTable();
  ReplaceAllocatorTable(saved);
  EXPECT_EQ(tracking.Allocate, &TrackingAllocate);
  {
    RSharedBuffer late;
    late->Allocate(8);  // made by the default table
    early->Resize(64);  // grown by its maker, not by the table in use
    early->Resize(0);
  }
  EXPECT_EQ(allocations, 2);
  EXPECT_EQ(releases, 1);  // the early data
  early = RSharedBuffer(nullptr);
  EXPECT_EQ(releases, 2);  // and its handle's block
  ReplaceAllocatorTable({TrackingAllocate, TrackingFree, ReallocateMemory, Nothing, Nothing});
  EXPECT_EQ(&GetAllocatorTable(), &tracking);  // an equal table is the same record
}

TEST_F(RMemoryTest, ReplacingCopiesAllFiveEntries)
{
  RAllocatorTable table = GetAllocatorTable();
  EXPECT_EQ(table.Allocate, &TrackingAllocate);
  EXPECT_EQ(table.Free, &TrackingFree);
  table.Free(table.Allocate(8));
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(releases, 1);
}

TEST(RMemoryErrors, FailuresThrowTheirMessages)
{
  ExpectThrows([] { FreeMemory(nullptr); }, "NULL cannot be released.");
  ExpectThrows([] { AllocateMemory(static_cast<size_t>(1) << 62); }, "Out of memory.");
  ExpectThrows(
      [] {
        void* block = AllocateMemory(8);
        try
        {
          ReallocateMemory(block, static_cast<size_t>(1) << 62);
        }
        catch (...)
        {
          FreeMemory(block);  // a failed reallocation keeps the block
          throw;
        }
      },
      "Out of memory.");
}

TEST(RMemoryErrors, LastErrorText)
{
  errno = ENOENT;
  EXPECT_EQ(GetLastErrorText(), RString::FromText(std::strerror(ENOENT)));
  errno = 123456;
  const RString unknown = GetLastErrorText();
  EXPECT_EQ(unknown, "No error description available.");
  EXPECT_TRUE(unknown.IsNarrow());
}
