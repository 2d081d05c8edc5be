#include "foundation/RSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "foundation/RList.h"
#include "foundation/RStringList.h"
#include "support/RStringPrint.h"

namespace {

RList<double> Doubles(std::initializer_list<double> values)
{
  RList<double> list;
  for (double v : values)
    list.Add(v);
  return list;
}

TEST(RSort, QuickSortOrdersRandomListsOfEverySize)
{
  std::mt19937 random(7);
  for (int32_t size : {0, 1, 2, 7, 8, 9, 15, 16, 33, 100, 1000, 5000})
    for (int32_t range : {3, 1000000})
    {
      RList<int> list;
      std::vector<int> expected;
      for (int32_t i = 0; i < size; ++i)
      {
        const int v = int(random() % range) - range / 2;
        list.Add(v);
        expected.push_back(v);
      }
      std::sort(expected.begin(), expected.end());
      list.Sort();
      EXPECT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end())) << size << " / " << range;
    }

  // Already sorted, reversed and constant inputs.
  for (int kind = 0; kind < 3; ++kind)
  {
    RList<int> list;
    for (int i = 0; i < 300; ++i)
      list.Add(kind == 0 ? i : (kind == 1 ? 300 - i : 5));
    list.Sort();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << kind;
  }
}

TEST(RSort, QuickSortOrdersEveryArrayOfThreeValuesAroundThePartitionSize)
{
  for (int32_t size : {8, 9, 10})
  {
    int32_t combinations = 1;
    for (int32_t i = 0; i < size; ++i)
      combinations *= 3;
    for (int32_t code = 0; code < combinations; ++code)
    {
      std::vector<int> values(size);
      int32_t rest = code;
      for (int32_t i = 0; i < size; ++i, rest /= 3)
        values[i] = rest % 3;
      std::vector<int> expected = values;
      std::sort(expected.begin(), expected.end());
      RQuickSort(values.data(), 0, size - 1, RDefaultOrder());
      ASSERT_EQ(values, expected) << size << " / " << code;
    }
  }
}

TEST(RSort, QuickSortSortsASubrangeOnly)
{
  RList<int> list;
  for (int v : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2})
    list.Add(v);
  list.Sort(2, 10);
  const int expected[] = {9, 8, -1, 0, 1, 2, 3, 4, 5, 6, 7, -2};
  EXPECT_TRUE(std::equal(list.begin(), list.end(), std::begin(expected)));
}

TEST(RSort, SevenElementsUseOnlyTheSelectionSortEightPartitionFirst)
{
  for (int32_t size : {7, 8})
  {
    std::vector<int> values(size);
    for (int32_t i = 0; i < size; ++i)
      values[i] = (i * 5) % size;
    std::vector<std::pair<long, long>> compared;
    const int* base = values.data();
    RQuickSort(values.data(), 0, size - 1, [&](const int& a, const int& b) {
      compared.emplace_back(&a - base, &b - base);
      return a - b;
    });
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    if (size == 7)
    {
      // Selection sort: 6 + 5 + ... + 1 comparisons, the first scanning from element 1.
      EXPECT_EQ(compared.size(), 21u);
      EXPECT_EQ(compared.front(), (std::pair<long, long>(1, 0)));
    }
    else
    {
      // Median of three: first with last, first with mid, mid with last.
      ASSERT_GE(compared.size(), 3u);
      EXPECT_EQ(compared[0], (std::pair<long, long>(0, 7)));
      EXPECT_EQ(compared[1], (std::pair<long, long>(0, 3)));
      EXPECT_EQ(compared[2], (std::pair<long, long>(3, 7)));
    }
  }
}

TEST(RSort, StringListsSortWithoutRegardToCase)
{
  RStringList list;
  for (const char* s : {"b", "A", "a", "B"})
    list.Add(RString(s));
  list.Sort();
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(RString::CompareNoCase(list[i], RString(i < 2 ? "a" : "b")), 0) << i;

  RStringList many;
  for (const char* s : {"delta", "Alpha", "charlie", "Bravo", "echo", "ALPHA", "foxtrot", "golf", "Hotel", "india"})
    many.Add(RString(s));
  many.Sort();
  for (int32_t i = 1; i < many.GetCount(); ++i)
    EXPECT_LE(RString::CompareNoCase(many[i - 1], many[i]), 0) << i;
}

TEST(RSort, BubbleSortIsStable)
{
  struct Record
  {
    int32_t key;
    int32_t order;
  };
  RList<Record> list;
  const int keys[] = {3, 1, 2, 1, 3, 0, 2, 1, 0, 3};
  for (int32_t i = 0; i < 10; ++i)
    list.Add({keys[i], i});
  list.BubbleSort([](const Record& a, const Record& b) { return RCompareKeys(a.key, b.key); });
  for (int32_t i = 1; i < 10; ++i)
  {
    EXPECT_LE(list[i - 1].key, list[i].key);
    if (list[i - 1].key == list[i].key)
    {
      EXPECT_LT(list[i - 1].order, list[i].order) << i;
    }
  }
}

TEST(RSort, BinarySearchFindsEveryElementAndNothingBetween)
{
  RList<int> list;
  for (int v : {-20, -10, 0, 10, 20, 30, 40})
    list.Add(v);
  for (int32_t count = 1; count <= list.GetCount(); ++count)
    for (int32_t i = 0; i < count; ++i)
    {
      EXPECT_EQ(list.BinarySearch(0, count - 1, list[i]), i) << count;
      EXPECT_EQ(list.BinarySearch(0, count - 1, list[i] + 5), -1);
      EXPECT_EQ(list.BinarySearch(0, count - 1, list[i] - 5), -1);
    }
  EXPECT_EQ(list.BinarySearch(2, 4, -20), -1);  // outside the searched range

  int comparisons = 0;
  const int values[] = {1};
  EXPECT_EQ(RBinarySearch(values, 0, -1, 1, [&](int a, int b) { ++comparisons; return a - b; }), -1);
  EXPECT_EQ(comparisons, 0);

  RList<int> equal;
  for (int v : {1, 5, 5, 5, 5, 9})
    equal.Add(v);
  const int32_t found = equal.BinarySearch(0, 5, 5);
  EXPECT_GE(found, 1);
  EXPECT_LE(found, 4);
}

TEST(RSort, BinarySearchOverStringsIgnoresCase)
{
  RStringList names;
  for (const char* s : {"Alpha", "beta", "Gamma"})
    names.Add(RString(s));
  EXPECT_EQ(names.BinarySearch(0, 2, RString("GAMMA")), 2);
  EXPECT_EQ(names.BinarySearch(0, 2, RString("delta")), -1);
}

TEST(RSort, FindNearestBracketsTheKey)
{
  const RList<double> list = Doubles({0, 10, 20, 30, 40, 50});
  const struct { double key; int32_t lower, upper; } cases[] = {
    {35, 3, 4}, {30, 3, 3}, {30 + 1e-60, 3, 3}, {5, 0, 1}, {45, 4, 5}, {-5, 0, 0}, {0, 0, 0}, {50, 5, 5}, {60, 5, 5}, {20, 2, 2}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(list.FindNearest(0, 5, c.key, false), c.lower) << c.key;
    EXPECT_EQ(list.FindNearest(0, 5, c.key, true), c.upper) << c.key;
  }
  EXPECT_EQ(list.FindNearest(0, 0, 99.0, true), 0);
  EXPECT_EQ(list.FindNearest(0, -1, 1.0, true), -1);

  RList<int> positions;
  for (int v : {0, 100, 200, 300, 400})
    positions.Add(v);
  EXPECT_EQ(positions.FindNearest(0, 4, 250, true), 3);
  EXPECT_EQ(positions.FindNearest(0, 4, 250, false), 2);
}

TEST(RSort, FindIntervalGivesTheIntervalHoldingTheKey)
{
  const RList<double> list = Doubles({0, 1, 2, 4, 8});
  const struct { double key; int32_t interval; } cases[] = {
    {-1, 0}, {0, 0}, {0.5, 0}, {1, 1}, {3, 2}, {7.9, 3}, {8, 3}, {100, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(list.FindInterval(0, 4, c.key), c.interval) << c.key;

  EXPECT_EQ(Doubles({5}).FindInterval(0, 0, 5.0), -1);
  EXPECT_EQ(Doubles({1, 2}).FindInterval(0, 1, 9.0), 0);
}

TEST(RSort, DoublesWithinTheToleranceAreEqual)
{
  EXPECT_EQ(RCompareKeys(1e-55, 2e-55), 0);
  EXPECT_EQ(RCompareKeys(2e-50, 0.0), 1);
  EXPECT_EQ(RCompareKeys(0.0, 2e-50), -1);
  RList<double> list = Doubles({3e-51, -1.0, 1.0});
  list.Sort();
  EXPECT_EQ(list[0], -1.0);
  EXPECT_EQ(list.BinarySearch(0, 2, 0.0), 1);
}

TEST(RSort, PointersToComparableObjectsUseTheirCompare)
{
  struct Descriptor
  {
    int32_t weight;
    int32_t Compare(const Descriptor& other) const { return weight - other.weight; }
  };
  Descriptor items[] = {{5}, {1}, {3}};
  RList<Descriptor*> list;
  for (Descriptor& d : items)
    list.Add(&d);
  list.Sort();
  EXPECT_EQ(list[0]->weight, 1);
  EXPECT_EQ(list[1]->weight, 3);
  EXPECT_EQ(list[2]->weight, 5);
}

} // namespace
