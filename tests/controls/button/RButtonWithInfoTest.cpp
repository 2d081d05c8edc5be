// Buttons and check boxes that show a title over a description as rich text.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButtonWithInfo.h"
#include "dialogs/richtext/RSTML.h"

namespace {

// The window the tests put their controls in comes from the base fixture; this class adds only the
// rich text set-up and a width probe.
class RButtonsWithInfo : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    // Runs ahead of the test body, so the registration is in place before a button or check box is
    // built with rich text content.
    RSTML::RegisterAsContentDocument();
  }
  int32_t ContentWidth(RControl* control)
  {
    int32_t w = 0;
    int32_t h = 0;
    control->GetContentSize(w, h);
    return w;
  }
};

TEST_F(RButtonsWithInfo, TitlesLineUpWithAndWithoutIcons)
{
  struct Case
  {
    const char* name;
    int32_t icon;
  };
  // The size of this list also gives the row of the next button: 0, 1 and 2 entries put them at y
  // 10, 70 and 130, so buttons 50 high stay clear of each other.
  std::vector<int32_t> widths;
  for (const Case& c : {Case{"no icon", -1}, Case{"ok", StdIconOk}, Case{"process", StdIconProcess}})
  {
    auto* button = Place(new RButtonWithInfo(window.get(), "info", RString("Analyse"), RString("Measures the takes."), c.icon),
                         10, 10 + 60 * int32_t(widths.size()), 300, 50);
    const RContentData& shown = button->GetContent().Get();
    EXPECT_TRUE(shown.flags & RContentData::HasRichText) << c.name;
    EXPECT_EQ(shown.alignment, AlignLeftCenter) << c.name;
    widths.push_back(ContentWidth(button));
  }
  // The icon cell keeps its width, icon or not.
  EXPECT_EQ(widths[0], widths[1]);
  // Together with the line above this makes the three widths equal, so the -1 case reserves as
  // much room as the two real icons.
  EXPECT_EQ(widths[1], widths[2]);
  Show();
  SaveWindowPicture(window->Handle(), "controls-button-with-info.png");
}

TEST_F(RButtonsWithInfo, ACheckBoxWithInfoKeepsItsStateAndBox)
{
  // Starts at 1 so that the single click below has to show as 0; the box writes it through the
  // binding.
  int8_t outside = 1;
  auto* box = Place(new RCheckBoxWithInfo(window.get(), "info", RString("Loop"), RString("Plays the take again."),
                                          RBinding<int8_t>::Bind(&outside)),
                    10, 10, 300, 50);
  EXPECT_TRUE(box->GetContent().Get().flags & RContentData::HasRichText);
  EXPECT_EQ(box->GetContent()->alignment, AlignLeftCenter);
  Show();
  ClickAt(box);
  EXPECT_EQ(outside, 0);
}

TEST_F(RButtonsWithInfo, MarkupCharactersInTitlesAndDescriptionsAreShownAsText)
{
  // Each text is measured against a shorter twin. If "a<b" lost its "<" to the markup parser, it
  // could not come out wider than "ab".
  struct Case
  {
    const char* shown;
    const char* plain;  // the same text without the markup characters
  };
  for (const Case& c : {Case{"a<b", "ab"}, Case{"<b>x</b>", "x"}, Case{"R&D \"1\"", "RD 1"}})
  {
    // Declared outside the macro because the assignment happens inside it. A throw ends the test
    // there, so the width checks further down do not see a null pointer.
    RButtonWithInfo* button = nullptr;
    ASSERT_NO_THROW(button = Place(new RButtonWithInfo(window.get(), "info", RString(c.shown), RString(c.shown), -1),
                                   10, 10, 300, 50))
        << c.shown;
    // Later cases place their controls at the same spots as earlier ones. That does no harm here,
    // since the window is not shown and only content sizes are read.
    auto* plain = Place(new RButtonWithInfo(window.get(), "plain", RString(c.plain), RString(c.plain), -1), 10, 70, 300, 50);
    EXPECT_GT(ContentWidth(button), ContentWidth(plain)) << c.shown;
    RCheckBoxWithInfo* box = nullptr;
    ASSERT_NO_THROW(box = Place(new RCheckBoxWithInfo(window.get(), "box", RString(c.shown), RString(c.shown)), 10, 130,
                                300, 50))
        << c.shown;
    auto* plainBox = Place(new RCheckBoxWithInfo(window.get(), "plainbox", RString(c.plain), RString(c.plain)), 10, 190,
                           300, 50);
    EXPECT_GT(ContentWidth(box), ContentWidth(plainBox)) << c.shown;
  }
}

}  // namespace
