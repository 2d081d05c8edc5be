#include "foundation/RList.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RObject.h"
#include "foundation/RStringList.h"
#include "support/RStringPrint.h"

namespace {

template <class L>
std::vector<int> Values(const L& list)
{
  return std::vector<int>(list.begin(), list.end());
}

RList<int> Filled(int n)
{
  RList<int> list;
  for (int i = 0; i < n; ++i)
    list.Add(i);
  return list;
}

void ExpectIndexError(const std::function<void()>& action)
{
  try
  {
    action();
    ADD_FAILURE() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Index out of range.");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetSource().IsEmpty());
  }
}

// Counts live instances so that deletions can be checked.
struct Tracked : RObject
{
  explicit Tracked(int value) : value(value) { ++alive; }
  Tracked(const Tracked& other) : RObject(), value(other.value) { ++alive; }
  ~Tracked() override { --alive; }
  int value;
  static inline int alive = 0;
};

struct Named : RObject
{
  explicit Named(const char* name) : name(name) {}
  RString name;
};

TEST(RList, RoundedSizeIsTheCountUpToTwoThenThePowerOfTwo)
{
  const struct { int32_t n, size; } cases[] = {
    {-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
  for (const auto& c : cases)
    EXPECT_EQ(RListRoundedSize(c.n), c.size) << c.n;
}

TEST(RList, AppendingGrowsTheCapacityByTheRoundingRule)
{
  const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32};
  RList<int> list;
  EXPECT_EQ(list.GetCapacity(), 0);
  EXPECT_EQ(list.GetData(), nullptr);
  for (int32_t i = 0; i < 17; ++i)
  {
    EXPECT_EQ(list.Add(i * 10), i + 1);
    EXPECT_EQ(list.GetCapacity(), expected[i]) << "after " << i + 1;
  }
  for (int32_t i = 0; i < 17; ++i)
    EXPECT_EQ(list[i], i * 10);
}

TEST(RList, RemovalsAndTruncationShrinkTheCapacity)
{
  RList<int> list = Filled(5);
  EXPECT_EQ(list.GetCapacity(), 8);
  list.RemoveAt(0);
  list.RemoveAt(3);
  EXPECT_EQ(list.GetCapacity(), 4);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  while (list.GetCount() > 0)
    list.RemoveAt(list.GetCount() - 1);
  EXPECT_EQ(list.GetCapacity(), 0);
  EXPECT_EQ(list.GetData(), nullptr);

  RList<int> big = Filled(17);
  big.SetCount(3);
  EXPECT_EQ(big.GetCapacity(), 4);
  big.SetCount(10);
  EXPECT_EQ(big.GetCount(), 3);
  EXPECT_EQ(Values(big), (std::vector<int>{0, 1, 2}));
  big.SetCount(-1);
  EXPECT_EQ(big.GetCount(), 0);
  EXPECT_EQ(big.GetCapacity(), 0);

  // Growth never shrinks: a list whose capacity is above the rounded count keeps it on Add.
  RList<int> grown = Filled(9);
  grown.Grow();
  EXPECT_EQ(grown.GetCapacity(), 16);
}

TEST(RList, EveryIndexedAccessOutsideTheListThrows)
{
  RList<int> list = Filled(3);
  const RList<int>& constant = list;
  for (int32_t index : {-1, 3, 1000, INT32_MIN})
  {
    ExpectIndexError([&] { list.RemoveAt(index); });
    ExpectIndexError([&] { list.RemoveAt(index, true); });
    ExpectIndexError([&] { list[index] = 7; });
    ExpectIndexError([&] { (void)constant[index]; });
  }
  // Ranges of the sorts and searches must lie inside the list.
  ExpectIndexError([&] { list.Sort(0, 3); });
  ExpectIndexError([&] { list.Sort(-1, 2); });
  ExpectIndexError([&] { (void)list.BinarySearch(0, 3, 1); });
  ExpectIndexError([&] { (void)list.FindNearest(-1, 2, 1, true); });
  ExpectIndexError([&] { (void)list.FindInterval(0, 5, 1); });
  EXPECT_EQ(list.BinarySearch(0, -1, 1), -1);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.GetCapacity(), 4);

  RList<int> empty;
  ExpectIndexError([&] { empty.RemoveAt(0); });
  ExpectIndexError([&] { (void)empty[0]; });
}

TEST(RList, InsertClampsTheIndex)
{
  const struct { int32_t index, used; std::vector<int> after; } cases[] = {
    {1000, 3, {0, 1, 2, 9}}, {3, 3, {0, 1, 2, 9}}, {-5, 0, {9, 0, 1, 2}}, {1, 1, {0, 9, 1, 2}}};
  for (const auto& c : cases)
  {
    RList<int> list = Filled(3);
    EXPECT_EQ(list.Insert(c.index, 9), c.used);
    EXPECT_EQ(Values(list), c.after);
    EXPECT_EQ(list.GetCapacity(), 4);
  }
}

TEST(RList, AddAndInsertOfAnOwnElementSurviveTheBlockMoving)
{
  RList<int> list = Filled(2);
  list.Add(list[0]);  // capacity 2 -> 4 while reading the old block
  list.Insert(0, list[2]);
  list.Add(list[3]);
  list.Add(list[4]);  // 4 -> 8
  EXPECT_EQ(Values(list), (std::vector<int>{0, 0, 1, 0, 0, 0}));
}

TEST(RList, MoveClampsAndShiftsTheElementsBetween)
{
  const struct { int32_t from, to; std::vector<int> after; } cases[] = {
    {0, 3, {1, 2, 3, 0, 4}}, {4, 1, {0, 4, 1, 2, 3}}, {-7, 100, {1, 2, 3, 4, 0}}, {100, -1, {4, 0, 1, 2, 3}}, {2, 2, {0, 1, 2, 3, 4}}};
  for (const auto& c : cases)
  {
    RList<int> list = Filled(5);
    list.Move(c.from, c.to);
    EXPECT_EQ(Values(list), c.after) << c.from << "->" << c.to;
  }
  RList<int> empty;
  empty.Move(0, 1);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(RList, TransferTakesTheBlockWholeOrAppends)
{
  RList<int> source = Filled(3);
  const int* block = source.GetData();
  RList<int> target;
  source.TransferTo(target);
  EXPECT_EQ(target.GetData(), block);
  EXPECT_EQ(target.GetCapacity(), 4);
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_EQ(source.GetCapacity(), 0);
  EXPECT_EQ(source.GetData(), nullptr);

  RList<int> more = Filled(2);
  more.TransferTo(target);
  EXPECT_EQ(Values(target), (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(target.GetCapacity(), 8);
  EXPECT_EQ(more.GetCapacity(), 0);

  RList<int> moved(std::move(target));
  EXPECT_EQ(Values(moved), (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(target.GetData(), nullptr);
  target = std::move(moved);
  EXPECT_EQ(target.GetCount(), 5);
  EXPECT_EQ(moved.GetCount(), 0);
}

TEST(RList, OwnedElementsAreDeletedUnlessKept)
{
  Tracked::alive = 0;
  Tracked* kept = nullptr;
  {
    RList<Tracked, 2> list;
    for (int i = 0; i < 6; ++i)
      list.Add(new Tracked(i));
    list.Add(nullptr);  // null entries are skipped
    EXPECT_EQ(Tracked::alive, 6);

    list.RemoveAt(0);
    EXPECT_EQ(Tracked::alive, 5);
    kept = list[0];
    list.RemoveAt(0, true);
    EXPECT_EQ(Tracked::alive, 5);
    EXPECT_EQ(kept->value, 1);

    list.SetCount(2);  // deletes values 4 and 5 and the null entry
    EXPECT_EQ(Tracked::alive, 3);
    EXPECT_EQ(list[0]->value, 2);
    EXPECT_EQ(list[1]->value, 3);

    RList<Tracked, 2> copy(list);  // new objects for the copy
    EXPECT_EQ(Tracked::alive, 5);
    EXPECT_NE(copy[0], list[0]);
    EXPECT_EQ(copy[1]->value, 3);
    copy.AppendCopies(list);
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_EQ(Tracked::alive, 7);
    copy = list;  // the own objects go first
    EXPECT_EQ(Tracked::alive, 5);

    Tracked* first = list[0];
    Tracked* second = list[1];
    list.Clear(true);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(Tracked::alive, 5);
    delete first;
    delete second;
    list.Add(new Tracked(9));
  }
  EXPECT_EQ(Tracked::alive, 1);  // only the one taken out with keep
  delete kept;
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(RList, StringElementsShareAndReleaseTheirBlocks)
{
  RString text = RString::FromText("shared text");
  RStringList list;
  for (int i = 0; i < 40; ++i)
    list.Add(text);  // the block moves several times, byte for byte
  EXPECT_EQ(text.GetReferenceCount(), 41);
  list.RemoveAt(5);
  list.SetCount(20);
  EXPECT_EQ(text.GetReferenceCount(), 21);
  {
    RStringList copy(list);
    EXPECT_EQ(text.GetReferenceCount(), 41);
  }
  list.Move(0, 19);
  list.Clear();
  EXPECT_EQ(text.GetReferenceCount(), 1);
  EXPECT_EQ(text, "shared text");
}

TEST(RList, AddSortedGoesBeforeEqualKeys)
{
  RStringList list;
  for (const char* s : {"A", "B", "c"})
    list.Add(RString::FromText(s));
  EXPECT_EQ(list.AddSorted(RString("b")), 1);
  EXPECT_EQ(list[1], "b");
  EXPECT_EQ(list[2], "B");
  EXPECT_EQ(list.AddSorted(RString("d")), 4);
  EXPECT_EQ(list.AddSorted(RString("")), 0);

  RList<int> numbers;
  for (int v : {5, -3, 5, 0, 7, -10})
    numbers.AddSorted(v);
  EXPECT_EQ(Values(numbers), (std::vector<int>{-10, -3, 0, 5, 5, 7}));

  RList<uint16_t> codes;
  for (uint16_t v : {0xFFFF, 1, 0x8000})
    codes.AddSorted(v);
  EXPECT_EQ(codes[0], 1);
  EXPECT_EQ(codes[2], 0xFFFF);
}

TEST(RList, IndexOfNameIgnoresCase)
{
  RStringList names;
  for (const char* s : {"Alpha", "beta", "BETA"})
    names.Add(RString(s));
  EXPECT_EQ(names.IndexOfName(RString("BeTa")), 1);
  EXPECT_EQ(names.IndexOfName(RString("gamma")), -1);
  EXPECT_EQ(names.IndexOfName(RString("Alph")), -1);

  RList<Named, 2> objects;
  objects.Add(nullptr);
  objects.Add(new Named("Grid"));
  objects.Add(new Named("Text"));
  EXPECT_EQ(objects.IndexOfName(RString("grid")), 1);
  EXPECT_EQ(objects.IndexOfName(RString("TEXT")), 2);
  EXPECT_EQ(objects.IndexOfName(RString("none")), -1);
}

TEST(RStringList, AddReturnsTheElementAndJoinSeparates)
{
  RStringList list;
  EXPECT_EQ(list.Join(RString(",")), "");
  RString& added = list.Add(RString("a"));
  EXPECT_EQ(&added, &list[0]);
  EXPECT_EQ(list.Join(RString(",")), "a");
  list.Add(RString("b"));
  list.Add(RString(""));
  list.Add(RString("c"));
  EXPECT_EQ(list.Join(RString(", ")), "a, b, , c");
}

TEST(RList, AppendFilledRaisesTheCountByTheRule)
{
  RList<float> list;
  list.AppendFilled(5, 0.5f);
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetCapacity(), 8);
  EXPECT_EQ(list[4], 0.5f);
  list.AppendFilled(0, 1.0f);
  list.AppendFilled(-2, 1.0f);
  EXPECT_EQ(list.GetCount(), 5);
}

// Growth past the largest count: "Out of memory." before anything changes, never a wrapped size.
TEST(RList, GrowthPastTheLargestCountThrowsAndChangesNothing)
{
  EXPECT_EQ(RListRoundedSize(RListMaxCount), RListMaxCount);
  EXPECT_EQ(RListRoundedSize(RListMaxCount - 1), RListMaxCount);
  RList<float> list;
  list.AppendFilled(3, 0.25f);
  RList<float> other;
  other.AppendFilled(2, 1.0f);
  const float* block = list.GetData();
  const int32_t sizes[] = {RListMaxCount - 2, RListMaxCount, INT_MAX - 2, INT_MAX};
  for (int32_t n : sizes)
  {
    try
    {
      list.AppendFilled(n, 1.0f);
      ADD_FAILURE() << "no exception for " << n;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Out of memory.") << n;
    }
    EXPECT_EQ(list.GetCount(), 3) << n;
    EXPECT_EQ(list.GetCapacity(), 4) << n;
    EXPECT_EQ(list.GetData(), block) << n;
  }
  EXPECT_EQ(list[2], 0.25f);
  list.TransferTo(other);
  EXPECT_EQ(other.GetCount(), 5);
}

// A type holding a pointer into itself breaks when moved byte for byte.
struct SelfPointing
{
  SelfPointing() : self(this) {}
  SelfPointing(const SelfPointing&) : self(this) {}
  SelfPointing* self;
};

struct NamedValue
{
  using RRelocatable = void;
  RString name;
  int value = 0;
};

TEST(RList, OnlyElementsThatSurviveAByteMoveAreAccepted)
{
  EXPECT_TRUE(RIsRelocatable<int>::value);
  EXPECT_TRUE(RIsRelocatable<Tracked*>::value);
  EXPECT_TRUE(RIsRelocatable<RString>::value);
  EXPECT_TRUE(RIsRelocatable<NamedValue>::value);
  EXPECT_FALSE(RIsRelocatable<SelfPointing>::value);
  EXPECT_FALSE(RIsRelocatable<std::string>::value);  // short texts point into the object
  // A list of owned objects moves only pointers.
  EXPECT_TRUE((RIsRelocatable<RList<SelfPointing, 2>::Element>::value));
}

} // namespace
