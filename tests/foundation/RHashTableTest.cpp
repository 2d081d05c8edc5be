#include "foundation/RHashTable.h"

#include <gtest/gtest.h>

#include "foundation/RException.h"
#include "foundation/RObject.h"
#include "foundation/RSortedMap.h"
#include "support/RStringPrint.h"

namespace {

struct Counted : RObject
{
  explicit Counted(const char* name) : name(name) { ++alive; }
  ~Counted() override { --alive; }
  RString name;
  static inline int alive = 0;
};

template <int32_t N>
void ExpectBucketsSortedAndPlaced(const RHashTable<N>& table)
{
  int32_t total = 0;
  for (int32_t b = 0; b < N; ++b)
  {
    const auto& bucket = table.GetBucket(b);
    total += bucket.GetCount();
    for (int32_t i = 0; i < bucket.GetCount(); ++i)
    {
      EXPECT_EQ(RHashTable<N>::BucketOf(bucket[i].key), b);
      if (i > 0)
      {
        EXPECT_LE(RString::CompareNoCase(bucket[i - 1].key, bucket[i].key), 0);
      }
    }
  }
  EXPECT_EQ(total, table.GetCount());
}

template <int32_t N>
void FillAndFind()
{
  const char* names[] = {"Grid", "Text", "Button", "Slider", "Knob", "ListBox", "Menu", "Edit", "a", "b", "ab", "ba",
                         "ComboBox", "TreeView", "ProgressBar", "Spectrum", "VeryLongIdentifierNameX", "VeryLongIdentifierNameY"};
  RHashTable<N> table;
  for (int32_t i = 0; i < int32_t(std::size(names)); ++i)
    table.Add({RString(names[i]), i});
  EXPECT_EQ(table.GetCount(), int32_t(std::size(names)));
  ExpectBucketsSortedAndPlaced(table);
  for (int32_t i = 0; i < int32_t(std::size(names)); ++i)
  {
    const RStringIntEntry* found = table.Find(RString(names[i]).ToUpper());
    ASSERT_NE(found, nullptr) << names[i];
    EXPECT_EQ(found->value, i);
  }
  EXPECT_EQ(table.Find(RString("Absent")), nullptr);
  EXPECT_EQ(table.Find(RString("")), nullptr);
}

TEST(RHashTable, EveryKeyIsFoundInItsBucketWithoutRegardToCase)
{
  FillAndFind<32>();
  FillAndFind<8>();
  EXPECT_EQ(RHashTable<32>::BucketOf(RString("Grid")), RHashTable<32>::BucketOf(RString("grid")));
  EXPECT_EQ(RHashTable<32>::BucketOf(RString("Grid")), int32_t(uint32_t(RString("Grid").Hash()) & 31));
}

TEST(RHashTable, EmptyTableFindsNothing)
{
  RHashTable<8> table;
  EXPECT_EQ(table.Find(RString("grid")), nullptr);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_THROW(table.GetBucket(8), RException);
  EXPECT_THROW(table.GetBucket(-1), RException);
}

TEST(RHashTable, DuplicateKeysAreBothKept)
{
  RHashTable<32> table;
  table.Add({RString("Grid"), 1});
  table.Add({RString("grid"), 2});
  EXPECT_EQ(table.GetCount(), 2);
  const auto& bucket = table.GetBucket(RHashTable<32>::BucketOf(RString("grid")));
  ASSERT_EQ(bucket.GetCount(), 2);
  EXPECT_EQ(bucket[0].value, 2);  // the newer one goes first
  const RStringIntEntry* found = table.Find(RString("GRID"));
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->value == 1 || found->value == 2);
}

TEST(RHashTable, ClearDeletesOwnedEntriesAndOnlyAnOwnedAttachment)
{
  Counted::alive = 0;
  {
    RHashTable<8, Counted, 2> table;
    table.Add(new Counted("Layout"));
    table.Add(new Counted("Stack"));
    Counted referenced("Referenced");
    table.Attach(ROwnedPointer(&referenced, ROwnedPointer::Referenced));
    EXPECT_EQ(Counted::alive, 3);
    Counted* found = table.Find(RString("stack"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "Stack");

    table.Clear();
    EXPECT_EQ(Counted::alive, 1);  // the referenced attachment survives
    EXPECT_EQ(table.GetAttached(), nullptr);
    EXPECT_EQ(table.GetCount(), 0);

    table.Add(new Counted("Again"));
    table.Attach(ROwnedPointer(new Counted("Owned"), ROwnedPointer::Owned));
    EXPECT_EQ(Counted::alive, 3);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(RHashTable, StringSetsHoldBareStrings)
{
  RHashTable<32, RString> set;
  set.Add(RString("Preset A"));
  set.Add(RString::FromText("preset b"));
  ASSERT_NE(set.Find(RString("PRESET B")), nullptr);
  EXPECT_EQ(*set.Find(RString("preset a")), "Preset A");
  EXPECT_EQ(set.Find(RString("Preset C")), nullptr);
}

TEST(RSortedMap, KeepsCaseInsensitiveOrderAndFindsByKey)
{
  RSortedMap<RStringPairEntry> map;
  EXPECT_EQ(map.Add({RString("beta"), RString("2")}), 0);
  EXPECT_EQ(map.Add({RString("Alpha"), RString("1")}), 0);
  EXPECT_EQ(map.Add({RString("gamma"), RString("3")}), 2);
  EXPECT_EQ(map.Add({RString("BETA"), RString("4")}), 1);  // before the equal older key
  EXPECT_EQ(map.Find(RString("ALPHA")), 0);
  EXPECT_EQ(map.Find(RString("Gamma")), 3);
  EXPECT_EQ(map.Find(RString("delta")), -1);
  EXPECT_EQ(map[1].value, "4");

  // Whole pairs compare by both strings.
  EXPECT_EQ(map.BinarySearch(0, 3, RStringPairEntry{RString("GAMMA"), RString("3")}), 3);
  EXPECT_EQ(map.BinarySearch(0, 3, RStringPairEntry{RString("gamma"), RString("9")}), -1);
  EXPECT_EQ(map.BinarySearch(0, 3, RStringPairEntry{RString("alpha"), RString("1")}), 0);

  RSortedMap<RStringPairEntry> empty;
  EXPECT_EQ(empty.Find(RString("x")), -1);
}

} // namespace
