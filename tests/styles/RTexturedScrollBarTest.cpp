// The textured style hands a scroll bar its mouse events, cursor questions and thumb update
// with the arrow size of the bar's own group.

#include "tests/styles/TexturedTestSupport.h"
#include "windowing/control/RScrollBarInterface.h"

namespace
{
using Def = TexturedDefinition;

// A bar that records what the style passed and answers fixed values.
class RecordingBar : public RControl, public RScrollBarInterface
{
public:
  explicit RecordingBar(RControlType kind) : RControl(nullptr, RString("bar")) { controlType = kind; }
  void UpdateThumbExtent(int32_t arrowLength, int32_t minimumThumbLength) override
  {
    arrow = arrowLength;
    minimumThumb = minimumThumbLength;
  }
  void GetThumbExtent(int32_t& first, int32_t& last) const override
  {
    first = 20;
    last = 30;
  }
  int32_t ProcessMouse(int32_t arrowLength, RSystemEvent*) override
  {
    arrow = arrowLength;
    return 7;
  }
  RStdCursor GetCursorKind(int32_t arrowLength, int32_t, int32_t) override
  {
    arrow = arrowLength;
    return StdCursorMove;
  }
  int32_t arrow = -1;
  int32_t minimumThumb = -1;
};

class ThumbStyle : public RTestTexturedStyle
{
public:
  using RTexturedStyle::UpdateScrollBarThumb;
};

TEST(RTexturedScrollBarTest, EachOrientationPassesItsOwnArrowSize)
{
  Def d = Def::Complete();
  d.Element("hscrollbar") = Def::Group("hscrollbar", Def::Item("image") + Def::Item("locator"), "arrowsize=\"12\"");
  d.Element("vscrollbar") = Def::Group("vscrollbar", Def::Item("image") + Def::Item("locator"), "arrowsize=\"7\"");
  ThumbStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  for (const auto& [kind, arrow] : {std::pair{ControlTypeHscrollbar, 12}, std::pair{ControlTypeVscrollbar, 7}})
  {
    RecordingBar bar(kind);
    RSystemEvent event{};
    EXPECT_EQ(style.ProcessScrollBarMouse(&bar, &event), 7);
    EXPECT_EQ(bar.arrow, arrow);
    bar.arrow = -1;
    EXPECT_EQ(style.GetScrollBarCursor(&bar, 1, 1, 0), StdCursorMove);
    EXPECT_EQ(bar.arrow, arrow);
    bar.arrow = -1;
    int32_t first = 0, last = 0;
    style.UpdateScrollBarThumb(&bar, arrow, 5, first, last);
    EXPECT_EQ(bar.arrow, arrow);
    EXPECT_EQ(bar.minimumThumb, 5);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 30);
  }
  // A control that is no scroll bar takes nothing and has no thumb.
  RControl plain(nullptr, RString("plain"));
  plain.controlType = ControlTypeHscrollbar;
  RSystemEvent event{};
  EXPECT_EQ(style.ProcessScrollBarMouse(&plain, &event), 0);
  EXPECT_EQ(style.GetScrollBarCursor(&plain, 1, 1, 0), StdCursorArrow);
  int32_t first = 0, last = 0;
  style.UpdateScrollBarThumb(&plain, 12, 5, first, last);
  EXPECT_GT(first, last);
}

}  // namespace
