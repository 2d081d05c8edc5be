// A graph editor far larger than its window, painted through the window server: its grid and
// labels cost what the visible part shows, and the lines along a normal-sized side stand where
// they stand at normal size.

#include <set>
#include <string>
#include <vector>

#include "graphs/CountingDrawer.h"
#include "graphs/GraphTestSupport.h"
#include "graphs/RGraphEditor.h"
#include "graphs/axis/RAxisRenderer.h"
#include "windowing/layout/RLayout.h"

namespace {

// The editor painting through a counting drawer.
class RCountedGraphEditor : public RCountedPaints<RGraphEditor>
{
public:
  using RCountedPaints<RGraphEditor>::RCountedPaints;
  // Columns of the lines across the whole graph area's height, rows of those across its width.
  std::set<int32_t> LineColumns() const
  {
    std::set<int32_t> columns;
    for (const RRectangle& r : fills)
      if (r.x1 == r.x2 && r.y1 == graphArea.y1 && r.y2 == graphArea.y2)
        columns.insert(r.x1);
    return columns;
  }
  std::set<int32_t> LineRows() const
  {
    std::set<int32_t> rows;
    for (const RRectangle& r : fills)
      if (r.y1 == r.y2 && r.x1 == graphArea.x1 && r.x2 == graphArea.x2)
        rows.insert(r.y1);
    return rows;
  }
};

struct HugeCase
{
  const char* name;
  bool wide;
  bool tall;
};

void PrintTo(const HugeCase& c, std::ostream* out)
{
  *out << c.name;
}

class RGraphEditorVisiblePart : public RGraphWindowTest, public ::testing::WithParamInterface<HugeCase>
{
protected:
  void SetUp() override
  {
    RGraphWindowTest::SetUp();
    MakeWindow(340, 300);
    editor = new RCountedGraphEditor(window.get(), "graph");
    editor->SetPosition(10, 10);
    editor->SetSize(NormalWidth, NormalHeight);
    Show();
  }
  void PaintAt(int32_t width, int32_t height)
  {
    editor->SetSize(width, height);
    editor->Invalidate();
    Pump();
    editor->ResetCounts();
    editor->Invalidate();
    Pump();
  }
  static constexpr int32_t NormalWidth = 300;
  static constexpr int32_t NormalHeight = 240;
  RCountedGraphEditor* editor = nullptr;
};

TEST_P(RGraphEditorVisiblePart, PaintsTheGridAndLabelsOfTheVisiblePartOnly)
{
  const HugeCase c = GetParam();
  PaintAt(NormalWidth, NormalHeight);
  const std::set<int32_t> normalColumns = editor->LineColumns(), normalRows = editor->LineRows();
  const size_t normalFills = editor->fills.size();
  const int64_t normalTexts = editor->texts;
  ASSERT_GT(normalColumns.size(), 10u);
  ASSERT_GT(normalRows.size(), 10u);
  ASSERT_GT(normalTexts, 4);

  PaintAt(c.wide ? RControlGeometryLimit : NormalWidth, c.tall ? RControlGeometryLimit : NormalHeight);
  SaveWindowPicture(window->Handle(), (std::string("graphs-huge-") + c.name + ".png").c_str());
  const RRectangle& g = editor->graphArea;
  ASSERT_EQ(g.x2 - g.x1 > 1000, c.wide);
  ASSERT_EQ(g.y2 - g.y1 > 1000, c.tall);
  // Grid lines are drawn only where the window shows them (the axis lines at the left and
  // bottom edges are one fill each), and about as many as at normal size.
  const std::set<int32_t> columns = editor->LineColumns(), rows = editor->LineRows();
  EXPECT_GT(columns.size(), 10u);
  EXPECT_GT(rows.size(), 10u);
  const RRectangle& seen = editor->visibleRect;
  int64_t outside = 0;
  for (int32_t x : columns)
    outside += x != g.x1 && (x < seen.x1 || x > seen.x2);
  for (int32_t y : rows)
    outside += y != g.y2 && (y < seen.y1 || y > seen.y2);
  EXPECT_EQ(outside, 0);
  EXPECT_LT(editor->fills.size(), 2 * normalFills + 10);
  // Labels are laid out near the visible part only.
  EXPECT_LT(editor->texts, normalTexts + 2 * RAxisRendererList::MaximumLabels);
  // Along a side of normal size the lines stand as at normal size.
  if (!c.wide)
  {
    EXPECT_EQ(columns, normalColumns);
  }
  if (!c.tall)
  {
    EXPECT_EQ(rows, normalRows);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RGraphEditorVisiblePart,
                         ::testing::Values(HugeCase{"wide", true, false}, HugeCase{"tall", false, true},
                                           HugeCase{"wide-and-tall", true, true}),
                         [](const ::testing::TestParamInfo<HugeCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-')
                               ch = '_';
                           return name;
                         });

}  // namespace
