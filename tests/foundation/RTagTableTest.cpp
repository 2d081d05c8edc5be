#include "foundation/RTagTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/RAutoPointer.h"
#include "foundation/RException.h"
#include "foundation/ROwnedPointer.h"
#include "foundation/RString.h"

namespace {

struct Probe : RObject
{
  explicit Probe(int& deletions) : deletions(deletions) {}
  ~Probe() override { ++deletions; }
  int& deletions;
};

uint32_t Tag(const char* text)
{
  return RString(text).ToFourCC();
}

// A tag whose start slot in a 16-slot table is the given one.
uint32_t TagAtSlot(int32_t slot, uint32_t variant)
{
  const uint32_t low = variant & 0xFF;
  const uint32_t high = (variant >> 8) & 0xFF;
  return (uint32_t(slot) ^ low ^ high) | (low << 8) | (high << 16);
}

TEST(RTagTable, StartSlotIsTheXorOfTheFourBytes)
{
  EXPECT_EQ(RTagStartSlot(Tag("W3WD"), 16), 7);
  EXPECT_EQ(RTagStartSlot(Tag("W3WD"), 8), 7);
  for (int32_t slot = 0; slot < 16; ++slot)
    EXPECT_EQ(RTagStartSlot(TagAtSlot(slot, 0x1234), 16), slot);
}

TEST(RTagTable, CollidingTagsTakeTheNextSlotsAndStayFindable)
{
  for (int32_t start : {7, 15})
  {
    int deletions = 0;
    RTagTable<16> table;
    std::vector<uint32_t> tags;
    std::vector<RObject*> objects;
    for (uint32_t v = 1; v <= 3; ++v)
    {
      tags.push_back(TagAtSlot(start, v * 0x0101));
      objects.push_back(new Probe(deletions));
      table.Add(tags.back(), ROwnedPointer(objects.back(), ROwnedPointer::Owned));
    }
    for (int32_t i = 0; i < 3; ++i)
    {
      EXPECT_EQ(table.Find(tags[i]), (start + i) % 16) << start;  // wraps from 15 to 0
      EXPECT_EQ(table.GetObject(tags[i]), objects[i]);
    }
    EXPECT_EQ(table.GetSlotTag((start + 1) % 16), tags[1]);
    EXPECT_EQ(table.GetSlotValue((start + 2) % 16).GetObject(), objects[2]);
    EXPECT_EQ(table.GetSlotTag((start + 3) % 16), RTagTable<16>::FreeTag);
    EXPECT_THROW(table.GetSlotTag(16), RException);
    EXPECT_THROW(table.GetSlotValue(-1), RException);
    EXPECT_EQ(table.Find(TagAtSlot(start, 0x0909)), -1);
    EXPECT_EQ(table.GetObject(Tag("none")), nullptr);
  }
}

TEST(RTagTable, FullTableRefusesTheTagAndLeavesTheHolderWithTheCaller)
{
  int deletions = 0;
  {
    RTagTable<8> table;
    for (uint32_t i = 0; i < 8; ++i)
      table.Add(0x41414100u + i, ROwnedPointer(new Probe(deletions), ROwnedPointer::Owned));
    ROwnedPointer extra(new Probe(deletions), ROwnedPointer::Owned);
    EXPECT_THROW(table.Add(Tag("LAST"), std::move(extra)), RException);
    EXPECT_EQ(extra.GetMode(), ROwnedPointer::Owned);
    EXPECT_NE(extra.GetObject(), nullptr);
    for (uint32_t i = 0; i < 8; ++i)
      EXPECT_GE(table.Find(0x41414100u + i), 0);
  }
  EXPECT_EQ(deletions, 9);
}

TEST(RTagTable, DestructionDeletesOnlyOwnedObjects)
{
  int deletions = 0;
  Probe referenced(deletions);
  {
    RTagTable<16> table;
    table.Add(Tag("W3WD"), ROwnedPointer(new Probe(deletions), ROwnedPointer::Owned));
    table.Add(Tag("REF1"), ROwnedPointer(&referenced, ROwnedPointer::Referenced));
    table.Add(Tag("OWN2"), ROwnedPointer(new Probe(deletions), ROwnedPointer::Owned));
    table.Add(Tag("NULL"), ROwnedPointer(nullptr, ROwnedPointer::Owned));
  }
  EXPECT_EQ(deletions, 2);
}

TEST(ROwnedPointer, ReleaseDeletesOnlyInOwnedModeAndOnlyOnce)
{
  int deletions = 0;
  Probe kept(deletions);
  ROwnedPointer reference(&kept, ROwnedPointer::Referenced);
  reference.Release();
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(reference.GetMode(), 0);

  ROwnedPointer owner(new Probe(deletions), ROwnedPointer::Owned);
  owner.Release();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(owner.GetMode(), 0);
  owner.Release();
  EXPECT_EQ(deletions, 1);

  {
    ROwnedPointer first(new Probe(deletions), ROwnedPointer::Owned);
    ROwnedPointer second(std::move(first));
    EXPECT_EQ(first.GetMode(), 0);
    EXPECT_EQ(first.GetObject(), nullptr);
  }
  EXPECT_EQ(deletions, 2);
}

TEST(RAutoPointer, DeletesOnlyWhatItOwns)
{
  int deletions = 0;
  {
    RAutoPointer empty;
    EXPECT_TRUE(empty.Owns());
    EXPECT_EQ(empty.Get(), nullptr);
    empty.Set(new Probe(deletions));
    RAutoPointer owning(new Probe(deletions));
    Probe outside(deletions);
    RAutoPointer borrowing(&outside, false);
    owning.Set(new Probe(deletions));  // the old object goes
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 4);  // the two owned objects and the stack object itself
}

} // namespace
