// Scroll bars and edits under a style whose numbers sit at the int32 limits, as a style
// definition may give them: arrow lengths of any size, text rectangles moved or widened to the
// limits by content offsets and borders. Clicks, drags, typing and paints keep every sum
// inside the int32 range and the numbers in their ranges.

#include <climits>

#include "controls/edit/REditTestSupport.h"

namespace edit_test {
namespace {

// The test style with an edit text rectangle that a test chooses.
class RExtremeStyle : public RControlTestStyle
{
public:
  void GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client) override
  {
    RControlTestStyle::GetControlRectangles(control, inner, client);
    if (editRectangle && dynamic_cast<REdit*>(control))
      inner = client = *editRectangle;
  }

  const RRectangle* editRectangle = nullptr;
};

template <class Param>
class RExtremeStyleNumbersWith : public REditTest, public ::testing::WithParamInterface<Param>
{
protected:
  RTestStyle* CreateStyle() override { return extreme = new RExtremeStyle; }
  RExtremeStyle* extreme = nullptr;
};

using RExtremeArrows = RExtremeStyleNumbersWith<int32_t>;

TEST_P(RExtremeArrows, ScrollBarTakesClicksDragsAndCursorQueries)
{
  const int32_t arrow = GetParam();
  extreme->mouseArrow = arrow;
  auto* bar = Place(new RScrollBar(window.get(), "bar", 1, 0, 99, 40, 10, 1), 10, 10, 200, 16);
  Show();
  for (const int32_t from : {0, 60, 120, 199})
  {
    Press(bar, from, 8);
    for (const int32_t to : {-300, 0, 100, 199, 500})
    {
      Driver::MoveMouse(ScreenX(bar, to), ScreenY(bar, 8));
      Pump();
      EXPECT_GE(bar->position, 0) << arrow << " " << from << " " << to;
      EXPECT_LE(bar->position, 90) << arrow << " " << from << " " << to;
    }
    Release(bar, 100, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RExtremeArrows, ::testing::Values(INT32_MIN, INT32_MIN + 1, -1073741825));

struct TextRectangle
{
  const char* name;
  RRectangle text;
  bool multiLine;
};

using RExtremeEditRectangles = RExtremeStyleNumbersWith<TextRectangle>;

TEST_P(RExtremeEditRectangles, EditTakesClicksTypingAndPaints)
{
  const TextRectangle c = GetParam();
  extreme->editRectangle = &c.text;
  REdit* edit = MakeEdit(c.multiLine, u"abc def\nghi jkl mno", 220, c.multiLine ? 80 : 24);
  Show();
  ClickAt(edit, 5, 5);
  Run({CtrlKey('A'), Type(u"wide words "), Hit(VK_END), Hit(VK_HOME), ShiftKey(VK_END)});
  for (const int32_t x : {0, 50, 219})
    ClickAt(edit, x, 10);
  Run({Type(u"x"), Hit(c.multiLine ? VK_RETURN : VK_END), Type(u"yz")});
  window->Invalidate();
  window->RepaintNow();
  Pump();
  const int32_t length = edit->GetText().GetLength();
  EXPECT_GE(edit->GetCaret(), 0);
  EXPECT_LE(edit->GetCaret(), length);
  EXPECT_GE(length, 3);
  extreme->editRectangle = nullptr;
  delete edit;
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, RExtremeEditRectangles,
    ::testing::Values(TextRectangle{"WholeRange", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
                      TextRectangle{"WholeRangeLines", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true},
                      TextRectangle{"FarEnd", {INT32_MAX - 3, INT32_MAX - 3, INT32_MAX, INT32_MAX}, false},
                      TextRectangle{"FarStart", {INT32_MIN, INT32_MIN, INT32_MIN + 3, INT32_MIN + 3}, false},
                      TextRectangle{"FarStartLines", {INT32_MIN, INT32_MIN, INT32_MIN + 3, INT32_MIN + 3}, true},
                      TextRectangle{"FarStartToTheWindow", {INT32_MIN, 2, 200, 40}, false},
                      TextRectangle{"FarStartToTheWindowLines", {INT32_MIN, 2, 200, 40}, true}),
    [](const ::testing::TestParamInfo<TextRectangle>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace edit_test
