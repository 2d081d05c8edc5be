// Static texts, the multi-line static and the spacer in a window's layouts.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RSpacer.h"
#include "controls/button/RStatic.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

namespace {

// Lays out static texts and spacers in test windows and checks their sizes, places, repaints and
// pixels. The tests build all controls first and call Show before they read widths, positions or
// pixels. Text wraps a plain string as control content, and InkRows turns the drawn pixels back
// into a number of text lines, which is how the wrapping test sees what was painted. Labels and
// spacers are judged by comparison with their neighbours, so a change of font leaves most checks
// valid.
class RStatics : public RControlsTest
{
protected:
  RSharedContentData Text(const char* text) { return RSharedContentData(RString::FromText(text), 0); }
  // Rows of the control that hold any pixel other than the window's background.
  int32_t InkRows(RControl* control)
  {
    // The colour is that of an enabled static; a control painted on another background would count
    // as one solid block of ink.
    const uint32_t background = Bgra(RTestStyle::ColorFor(ControlTypeStatic, RDrawStateEnabled));
    int32_t rows = 0;
    bool inRun = false;
    for (int32_t y = 0; y < control->height; ++y)
    {
      bool ink = false;
      for (int32_t x = 0; x < control->width && !ink; ++x)
        ink = Pixel(control, x, y) != background;
      // Adds one at the first inked row of a run, so the result is a number of text lines and not
      // of pixel rows: ink in rows 3 to 9 and 14 to 20 gives 2. Lines with no blank row between
      // them merge into one.
      rows += ink && !inRun;
      inRun = ink;
    }
    return rows;
  }
};

TEST_F(RStatics, StretchDecidesWhetherAStaticTakesSpareWidth)
{
  struct Case
  {
    bool stretch;
    bool takesSpare;
  };
  // The last static stretches in both cases. Without stretch the label stays at its content width
  // and the last one takes the spare room; with stretch both share it.
  for (const Case& c : {Case{false, false}, Case{true, true}})
  {
    window = std::make_unique<RTestWindow>(WindowX, WindowY, 400, 300);
    auto* row = new RLayoutHorizontal(window.get());
    auto* label = new RStatic(window.get(), "label", Text("Name"), c.stretch);
    auto* gap = new RSpacer(window.get(), "gap", RVector2DT<int>{10, 0});
    auto* rest = new RStatic(window.get(), "rest", Text("x"), true);
    row->AddControl(label);
    row->AddControl(gap);
    row->AddControl(rest);
    Show();
    int32_t natural = 0;
    int32_t h = 0;
    label->GetContentSize(natural, h);
    // A content width near zero would let the comparisons below pass without proving anything.
    ASSERT_GT(natural, 10);
    if (c.takesSpare)
      EXPECT_GT(label->width, natural + 100);
    else
      EXPECT_EQ(label->width, natural);
    // The spacer keeps exactly its gap and never grows.
    EXPECT_EQ(gap->width, 10);
    EXPECT_EQ(rest->GetPositionX(), label->GetPositionX() + label->width + 10);
    EXPECT_EQ(label->controlType, ControlTypeStatic);
    EXPECT_EQ(gap->controlType, ControlTypeEmpty);
  }
}

TEST_F(RStatics, StaticsArePassive)
{
  auto* label = Place(new RStatic(window.get(), "label", Text("Label")), 10, 10, 100, 20);
  auto* other = new RLoggingControl(window.get(), "other", 200, 10, 50, 20);
  Show();
  EXPECT_FALSE(label->tabStop);
  EXPECT_TRUE(other->IsFocused());
  // Taken after Show, so the first paint is not counted.
  const int32_t draws = style->drawCount;
  ClickAt(label);
  // Neither the press nor the focus change repaints it.
  EXPECT_EQ(style->drawCount, draws);
  RCursor* cursor = nullptr;
  EXPECT_EQ(label->GetCursorAt(1, 1, cursor), StdCursorArrow);
}

TEST_F(RStatics, AMultiLineStaticWrapsItsText)
{
  struct Case
  {
    int32_t width;
    int32_t lines;
  };
  const char* text = "one two three four five six";
  // The single-line static has the same text and width and stays at one line, so further lines
  // come from wrapping. The counts are lower bounds for the wrapped text.
  for (const Case& c : {Case{380, 1}, Case{120, 2}, Case{60, 4}})
  {
    window = std::make_unique<RTestWindow>(WindowX, WindowY, 400, 300);
    auto* single = Place(new RStatic(window.get(), "single", Text(text)), 0, 0, c.width, 120);
    // 0x19 is 16 + 8 + 1, so it brings bit 16 along; the control must have cleared that bit, as
    // checked below.
    auto* wrapped = Place(new RStaticMultiLine(window.get(), "wrapped", RString::FromText(text), 0x19), 0, 140, c.width, 120);
    Show();
    EXPECT_EQ(wrapped->GetContent().GetTextFlags() & 16, 0);
    EXPECT_EQ(wrapped->layoutRatioX, 100);
    EXPECT_EQ(wrapped->layoutRatioY, 100);
    EXPECT_EQ(InkRows(single), 1) << c.width;
    EXPECT_GE(InkRows(wrapped), c.lines) << c.width;
    if (c.width == 120)
      SaveWindowPicture(window->Handle(), "controls-static-multiline.png");
  }
}

TEST_F(RStatics, LabelledRowsFillOneTwoColumnGrid)
{
  auto* first = new RLoggingControl(window.get(), "Name", 0, 0, 50, 20);
  auto* second = new RLoggingControl(window.get(), "Size", 0, 0, 50, 20);
  RStatic* a = AddLabelledRow(window.get(), Text("Name:"), first);
  RStatic* b = AddLabelledRow(window.get(), Text("Size in bytes:"), second);
  // The second call must find the grid made by the first and add its row there, or the columns
  // would not line up.
  ASSERT_EQ(window->layouts.GetCount(), 1);
  EXPECT_NE(dynamic_cast<RLayoutGrid*>(window->layouts[0]), nullptr);
  EXPECT_EQ(a->GetName(), RString("NameLabel"));
  EXPECT_EQ(b->GetName(), RString("SizeLabel"));
  EXPECT_EQ(first->label, a);
  EXPECT_EQ(first->layoutRatioX, 100);
  EXPECT_EQ(a->layoutRatioX, 0);
  Show();
  // Labels in the first column, controls in the second, one row each.
  EXPECT_EQ(a->GetPositionX(), b->GetPositionX());
  EXPECT_EQ(first->GetPositionX(), second->GetPositionX());
  EXPECT_GT(first->GetPositionX(), a->GetPositionX());
  EXPECT_GT(second->GetPositionY(), first->GetPositionY());
  // The column is as wide as its longest label, so even the row with the short label starts its
  // control beyond the long one.
  EXPECT_GE(first->GetPositionX(), b->GetPositionX() + b->width);
}

}  // namespace
