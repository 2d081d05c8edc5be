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

class RExtremeStyleNumbers : public REditTest
{
protected:
  RTestStyle* CreateStyle() override { return extreme = new RExtremeStyle; }
  RExtremeStyle* extreme = nullptr;
};

TEST_F(RExtremeStyleNumbers, ScrollBarArrowsOfAnyLengthTakeClicksDragsAndCursorQueries)
{
  for (const int32_t arrow : {INT32_MIN, INT32_MIN + 1, -1000, INT32_MAX - 1, INT32_MAX})
  {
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
    delete bar;
  }
}

TEST_F(RExtremeStyleNumbers, EditTextRectanglesAtTheLimitsTakeClicksTypingAndPaints)
{
  struct Case
  {
    const char* name;
    RRectangle text;
  };
  const Case cases[] = {
      {"the whole int32 range", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
      {"at the far end", {INT32_MAX - 3, INT32_MAX - 3, INT32_MAX, INT32_MAX}},
      {"at the far start", {INT32_MIN, INT32_MIN, INT32_MIN + 3, INT32_MIN + 3}},
      {"from the far start to the window", {INT32_MIN, 2, 200, 40}},
      {"from the window to the far end", {2, 2, INT32_MAX, INT32_MAX}},
  };
  for (const Case& c : cases)
    for (const bool multiLine : {false, true})
    {
      extreme->editRectangle = &c.text;
      REdit* edit = MakeEdit(multiLine, u"abc def\nghi jkl mno", 220, multiLine ? 80 : 24);
      Show();
      ClickAt(edit, 5, 5);
      Run({CtrlKey('A'), Type(u"wide words "), Hit(VK_END), Hit(VK_HOME), ShiftKey(VK_END)});
      for (const int32_t x : {0, 50, 219})
        ClickAt(edit, x, 10);
      Run({Type(u"x"), Hit(multiLine ? VK_RETURN : VK_END), Type(u"yz")});
      window->Invalidate();
      window->RepaintNow();
      Pump();
      const int32_t length = edit->GetText().GetLength();
      EXPECT_GE(edit->GetCaret(), 0) << c.name << (multiLine ? " lines" : "");
      EXPECT_LE(edit->GetCaret(), length) << c.name << (multiLine ? " lines" : "");
      EXPECT_GE(length, 3) << c.name;
      extreme->editRectangle = nullptr;
      delete edit;
    }
}

}  // namespace
}  // namespace edit_test
