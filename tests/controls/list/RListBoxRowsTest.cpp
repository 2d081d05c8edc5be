// Row geometry of the list box: fixed and variable heights, columns, the scroll range, the
// pull-back at the end, and the cache of measured heights against measuring every time.

#include <random>

#include "ListTestSupport.h"
#include "controls/list/RListBox.h"

namespace {

// A row as high as its picture; counts how often its content is asked for.
struct RTallItem : RListBoxItemBase
{
  // The picture is borrowed: the fixture holds it, and many rows may share one.
  explicit RTallItem(RBitmap* picture) : picture(picture) {}
  RSharedContentData GetContent() const
  {
    ++asked;
    return RSharedContentData(static_cast<RBaseBitmap*>(picture), 0);
  }
  RBitmap* picture;
  // Static, so a const method can raise it and it covers the rows of all lists; a test sets it to
  // 0 before the part it measures.
  static inline int64_t asked = 0;
};
using RTallList = RListBoxT<RList<RTallItem, 2>>;

class RListBoxRows : public RListWindowTest
{
protected:
  // Keeps one bitmap per height, so ten thousand rows with 23 different heights need 23 bitmaps.
  RBitmap* Picture(int32_t h)
  {
    for (auto& p : pictures)
      if (p->GetHeight() == h)
        return p.get();
    pictures.push_back(std::make_unique<RBitmap>(8, h));
    return pictures.back().get();
  }
  RTallList* Build(const std::vector<int32_t>& heights, int32_t columns = 1, int32_t listHeight = 100)
  {
    auto* list = Place(new RTallList(window.get(), "rows"), 10, 30, 200, listHeight);
    // Height 0 makes the list take each row's height from its content; a test for fixed rows sets
    // another height afterwards.
    list->SetItemHeight(0);
    list->SetColumnCount(columns);
    for (int32_t h : heights)
      list->AddItem(new RTallItem(Picture(h)));
    Show();
    window->UpdatePlacement();
    Pump();
    return list;
  }
  std::vector<std::unique_ptr<RBitmap>> pictures;
};

TEST_F(RListBoxRows, VariableRowsFillTheViewAndPullBackAtTheEnd)
{
  auto* list = Build({30, 20, 40, 10, 50, 20, 30});
  ASSERT_EQ(list->GetItemHeight(0), 30);
  const int32_t top = list->clientRect.y1;
  EXPECT_EQ(list->GetFullyVisibleCount(), 4);  // 30 + 20 + 40 + 10 = 100
  EXPECT_EQ(list->GetItemRect(2).y1, top + 50);
  // The lower edge is inclusive: row 2 starts at 50, is 40 high and ends at 89.
  EXPECT_EQ(list->GetItemRect(2).y2, top + 89);
  EXPECT_TRUE(RIsEmptyRectangle(list->GetItemRect(4)) || list->GetItemRect(4).y1 >= top + 100);
  const struct
  {
    // A point above the view gives the first item and one below it the last. Row 4 would cover 100
    // to 149, yet 140 gives 6, because it lies outside the 100 pixels of the view.
    int32_t y, index;
  } hits[] = {{-25, 0}, {0, 0}, {29, 0}, {30, 1}, {95, 3}, {140, 6}};
  for (const auto& h : hits)
    EXPECT_EQ(list->GetItemAt(20, top + h.y), h.index) << h.y;
  // Scrolling to the last item pulls earlier rows in until the view is full.
  list->SetFocus();
  Stroke(VK_END);
  EXPECT_EQ(list->GetCurrent(), 6);
  EXPECT_EQ(list->GetFirstVisible(), 4);  // 50 + 20 + 30 fill the 100 pixels
  // The range counts items and not pixels: the maximum is the last index, though the first visible
  // row stops at 4.
  EXPECT_EQ(list->GetScrollBar()->maximum, 6);
}

TEST_F(RListBoxRows, ColumnsOfVariableRowsAndFixedRowRanges)
{
  auto* list = Build({60, 30, 30, 60, 20, 20, 70}, 2);
  // The first column takes 60 + 30, the third row starts the second column.
  const RRectangle second = list->GetItemRect(2);
  EXPECT_EQ(second.x1, list->clientRect.x1 + list->GetColumnWidth());
  EXPECT_EQ(second.y1, list->clientRect.y1);
  EXPECT_EQ(list->GetItemAt(second.x1 + 5, second.y1 + 5), 2);
  // Fixed rows: whole rows of cells with two columns.
  const struct
  {
    // Five items in two columns take three rows, and the maximum is their 6 cells. In one column
    // it is the last index, 4.
    int32_t columns, count, maximum;
  } ranges[] = {{2, 5, 6}, {1, 5, 4}};
  for (const auto& r : ranges)
  {
    window->DeleteChildren(0);
    std::vector<int32_t> heights(size_t(r.count), 10);
    auto* fixed = Build(heights, r.columns);
    fixed->SetItemHeight(10);
    // The list was laid out with measured heights, so the range is worked out again for the fixed
    // one.
    fixed->UpdatePlacement();
    EXPECT_EQ(fixed->GetScrollBar()->maximum, r.maximum) << r.columns;
  }
}

TEST_F(RListBoxRows, EdgeCasesOfEmptyAndTooLowLists)
{
  auto* empty = Build({});
  EXPECT_EQ(empty->GetItemAt(5, 5), -1);
  // The current index is 0 even with no items, so it can't be used as an index without a look at
  // the count.
  EXPECT_EQ(empty->GetCurrent(), 0);
  EXPECT_EQ(empty->GetScrollBar()->maximum, 0);
  // The page size stays at 1 and does not drop to 0 with the list empty.
  EXPECT_EQ(empty->GetScrollBar()->pageSize, 1);
  EXPECT_FALSE(empty->GetScrollBar()->enabled);
  window->DeleteChildren(0);
  auto* low = Build({10, 10, 10}, 1, 15);
  low->SetItemHeight(20);
  low->UpdatePlacement();
  // One row of 20 in a view of 15 counts as visible but not as fully visible, and its rectangle is
  // empty.
  EXPECT_EQ(low->GetFullyVisibleCount(), 0);
  EXPECT_EQ(low->GetVisibleCount(), 1);
  EXPECT_TRUE(RIsEmptyRectangle(low->GetItemRect(0)));
  // A zero column count or width from XML never divides by zero.
  RXmlItem element;
  element.SetAttribute(RString("columncount"), RString("0"));
  element.SetAttribute(RString("columnwidth"), RString("0"));
  element.SetAttribute(RString("computecolumncount"), RString("1"));
  low->LoadFromXml(element);
  low->SetSize(0, 0);
  low->UpdatePlacement();
  EXPECT_GE(low->GetColumnCount(), 1);
  // Even at size 0 a list with items gives a valid index and not the -1 of an empty one.
  EXPECT_GE(low->GetItemAt(3, 3), 0);
}

TEST_F(RListBoxRows, TenThousandRowsAreMeasuredOnceAndHitTestsMeasureNothing)
{
  std::vector<int32_t> heights;
  // Heights run from 10 to 32, and neighbouring rows differ, so a height taken from the wrong row
  // would shift the geometry.
  for (int32_t i = 0; i < 10000; ++i)
    heights.push_back(10 + (i * 7) % 23);
  auto* list = Build(heights);
  list->SetFocus();
  // Set back after Build, so the first layout isn't counted.
  RTallItem::asked = 0;
  Stroke(VK_END);
  Stroke(VK_HOME);
  for (int32_t i = 0; i < 30; ++i)
    Stroke(VK_NEXT);
  const int64_t walking = RTallItem::asked;
  // Measuring every row on each of the 32 strokes would ask 320000 times.
  EXPECT_LT(walking, 2000);  // far fewer than a measurement of every row per step
  RTallItem::asked = 0;
  // Covers the 100 pixels of the view and 50 on either side, so points that miss the rows must not
  // measure either.
  for (int32_t y = -50; y < 150; ++y)
    list->GetItemAt(20, list->clientRect.y1 + y);
  for (int32_t i = 0; i < 20; ++i)
    list->GetItemRect(list->GetFirstVisible() + i);
  EXPECT_EQ(RTallItem::asked, 0);
}

TEST_F(RListBoxRows, CachedHeightsGiveTheGeometryOfMeasuringEveryTime)
{
  // A fixed seed gives the same heights and positions on every run, so a failure can be repeated.
  std::mt19937 random(34);
  std::vector<int32_t> heights;
  // Heights run from 1 to 60; the added 1 keeps out rows without height.
  for (int32_t i = 0; i < 300; ++i)
    heights.push_back(int32_t(random() % 60) + 1);
  for (int32_t columns : {1, 3})
  {
    window->DeleteChildren(0);
    auto* list = Build(heights, columns, 157);
    for (int32_t round = 0; round < 40; ++round)
    {
      list->SetFirstVisible(int32_t(random() % 300));
      // The points reach past the list on all sides: -10 to 209 across a width of 200, and -20 to
      // 179 down a height of 157.
      const int32_t px = int32_t(random() % 220) - 10;
      const int32_t py = int32_t(random() % 200) - 20;
      const int32_t index = int32_t(random() % 300);
      const int32_t cachedAt = list->GetItemAt(px, py);
      const RRectangle cachedRect = list->GetItemRect(index);
      // Read back and not taken from the random number, since the pull-back at the end may have
      // chosen an earlier row.
      const int32_t cachedFirst = list->GetFirstVisible();
      // The cache is dropped again before each of the three queries. Dropped just once, the second
      // query could use heights that the first had stored, and the comparison would prove nothing.
      list->InvalidateItemHeights();
      list->UpdateScrollBar();
      // Working out the scroll bar from fresh heights must not move the view, or the two results
      // below would belong to different positions.
      EXPECT_EQ(list->GetFirstVisible(), cachedFirst);
      list->InvalidateItemHeights();
      EXPECT_EQ(list->GetItemAt(px, py), cachedAt);
      list->InvalidateItemHeights();
      const RRectangle plainRect = list->GetItemRect(index);
      EXPECT_EQ(plainRect.x1, cachedRect.x1);
      EXPECT_EQ(plainRect.y1, cachedRect.y1);
      EXPECT_EQ(plainRect.y2, cachedRect.y2);
    }
  }
}

}  // namespace
