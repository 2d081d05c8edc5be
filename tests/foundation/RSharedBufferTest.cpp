#include "foundation/RSharedBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/RMemory.h"

namespace
{
// Counts every allocation and release that goes through the allocator table.
std::map<void*, int> liveBlocks;
int frees = 0;
std::mutex countLock;

void* CountingAllocate(size_t size)
{
  void* p = AllocateMemory(size);
  const std::lock_guard<std::mutex> guard(countLock);
  liveBlocks[p] = 1;
  return p;
}
void CountingFree(void* p)
{
  const std::lock_guard<std::mutex> guard(countLock);
  EXPECT_EQ(liveBlocks.erase(p), 1u) << "freed twice or never allocated";
  ++frees;
  FreeMemory(p);
}
void* CountingReallocate(void* p, size_t size)
{
  const std::lock_guard<std::mutex> guard(countLock);
  if (p != nullptr)
    liveBlocks.erase(p);
  void* q = p == nullptr || size == 0 ? nullptr : std::realloc(p, size);
  if (q != nullptr)
    liveBlocks[q] = 1;
  return q;
}
void Nothing() {}

class RSharedBufferTest : public testing::Test
{
protected:
  void SetUp() override
  {
    saved = GetAllocatorTable();
    liveBlocks.clear();
    frees = 0;
    ReplaceAllocatorTable({CountingAllocate, CountingFree, CountingReallocate, Nothing, Nothing});
  }
  void TearDown() override
  {
    EXPECT_TRUE(liveBlocks.empty()) << liveBlocks.size() << " blocks leaked";
    ReplaceAllocatorTable(saved);
  }
  RAllocatorTable saved{};
};
}  // namespace

TEST_F(RSharedBufferTest, NewHandleHoldsAnEmptyOwnedBuffer)
{
  RSharedBuffer buffer;
  EXPECT_FALSE(buffer.IsNull());
  EXPECT_EQ(buffer.GetReferenceCount(), 1);
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetSize(), 0);
  EXPECT_FALSE(buffer->IsBorrowed());
}

TEST_F(RSharedBufferTest, LastOfTwoHandlesFreesTheDataOnce)
{
  {
    RSharedBuffer first;
    first->Allocate(10);
    RSharedBuffer second(first);
    EXPECT_EQ(first.GetReferenceCount(), 2);
    EXPECT_EQ(second.GetData(), first.GetData());
    {
      RSharedBuffer dropped(std::move(first));
      EXPECT_TRUE(first.IsNull());
    }
    EXPECT_EQ(frees, 0);  // the first release only lowers the count
    EXPECT_EQ(second.GetReferenceCount(), 1);
  }
  EXPECT_EQ(frees, 2);  // data and block
}

TEST_F(RSharedBufferTest, BorrowedDataIsNeverFreed)
{
  static const char literal[] = "static text";
  {
    RSharedBuffer buffer;
    buffer->SetData(const_cast<char*>(literal), 11, true);
    EXPECT_TRUE(buffer->IsBorrowed());
    buffer->SetData(nullptr, 0, false);  // borrowed data is only forgotten
    buffer->SetData(const_cast<char*>(literal), 11, true);
  }
  EXPECT_EQ(frees, 1);  // the block alone
  EXPECT_STREQ(literal, "static text");
}

TEST_F(RSharedBufferTest, SettingDataFreesOwnedOldData)
{
  RSharedBuffer buffer;
  buffer->Allocate(4);
  void* data = CountingAllocate(8);
  buffer->SetData(data, 8, false);
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(buffer.GetData(), data);
  EXPECT_EQ(buffer.GetSize(), 8);
}

TEST_F(RSharedBufferTest, NullHandleReleasesNothing)
{
  {
    RSharedBuffer none(nullptr);
    RSharedBuffer copy(none);
    RSharedBuffer assigned;
    assigned = none;
    EXPECT_TRUE(assigned.IsNull());
    EXPECT_EQ(none.GetReferenceCount(), 0);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(none.GetSize(), 0);
  }
  EXPECT_EQ(frees, 1);  // the block that assigned gave up
}

TEST_F(RSharedBufferTest, ResizeKeepsBytesAndCopiesBorrowedData)
{
  static const uint8_t literal[] = {1, 2, 3, 4};
  RSharedBuffer buffer;
  buffer->SetData(const_cast<uint8_t*>(literal), 4, true);
  buffer->Resize(6);
  EXPECT_FALSE(buffer->IsBorrowed());
  EXPECT_NE(buffer.GetData(), literal);
  EXPECT_EQ(std::memcmp(buffer.GetData(), literal, 4), 0);
  buffer->Resize(2);
  EXPECT_EQ(buffer.GetSize(), 2);
  EXPECT_EQ(buffer.GetData()[1], 2);
  buffer->Resize(0);
  EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST_F(RSharedBufferTest, MakePrivateCopiesSharedOrBorrowedBlocks)
{
  RSharedBuffer a;
  a->Allocate(3);
  std::memcpy(a.GetData(), "xyz", 3);
  RSharedBuffer b(a);
  b.MakePrivate();
  EXPECT_NE(b.GetData(), a.GetData());
  EXPECT_EQ(std::memcmp(b.GetData(), "xyz", 3), 0);
  EXPECT_EQ(a.GetReferenceCount(), 1);
  const uint8_t* before = b.GetData();
  b.MakePrivate();  // already private
  EXPECT_EQ(b.GetData(), before);

  RSharedBuffer none(nullptr);
  none.MakePrivate();
  EXPECT_FALSE(none.IsNull());
}

TEST_F(RSharedBufferTest, HandlesCopiedOnManyThreads)
{
  RSharedBuffer shared;
  shared->Allocate(16);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([shared] {
      for (int i = 0; i < 20000; ++i)
      {
        RSharedBuffer copy(shared);
        RSharedBuffer other;
        other = copy;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(shared.GetReferenceCount(), 1);
}
