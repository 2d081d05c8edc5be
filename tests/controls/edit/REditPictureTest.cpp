// A window of edits in their states, written as a picture for a look.

#include "controls/edit/RComboEdit.h"
#include "controls/edit/REditTestSupport.h"

namespace edit_test {
namespace {

// Fills one window with six edits, among them a masked, a hinted, a wrapped and an unwrapped one,
// checks a few of their visible states and saves the window as a picture. Options are set before
// Show, focus and selection come after it, and the picture is taken last, once Pump has let
// pending work finish.
TEST_F(REditTest, AWindowOfEditsInTheirStates)
{
  // The fixture's own window is destroyed first, so that the one made here takes its place.
  window.reset();
  MakeWindow(360, 300);
  REdit* plain = Place(new REdit(window.get(), "plain", RString("Selected text here"), true), 10, 30, 250, 24);
  REdit* password = Place(new REdit(window.get(), "password", RString("secret"), false), 10, 60, 250, 24);
  password->SetShowChar(u'*');
  REdit* hinted = Place(new REdit(window.get(), "hint", RString(), false), 10, 90, 250, 24);
  hinted->SetHint(RString("Type a name"));
  RMultiLineEdit* lines = Place(new RMultiLineEdit(window.get(), "lines",
                                                   RString("A multi-line edit wraps its words at the right edge and "
                                                           "scrolls with its bar.\nA second paragraph follows.\n"
                                                           "And a third one, long enough to scroll the view.")),
                                10, 120, 250, 80);
  RMultiLineEdit* unwrapped = Place(new RMultiLineEdit(window.get(), "unwrapped",
                                                       RString("Without wrapping a long line scrolls sideways\nshort")),
                                    10, 206, 250, 50);
  unwrapped->SetOption(REdit::OptionWrapLines, false);
  auto* combo = Place(new RComboEdit(window.get(), "combo", RString("Combo value")), 10, 262, 250, 24);
  Show();
  Focus(plain);
  // Eight steps from the start select exactly the word "Selected".
  Run({Hit(VK_HOME), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT),
       ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT)});
  Pump();
  EXPECT_EQ(Text(password->GetDisplayText()), u"******");
  EXPECT_TRUE(lines->GetVerticalBar()->visible);
  EXPECT_FALSE(lines->GetHorizontalBar()->visible);
  EXPECT_TRUE(unwrapped->GetHorizontalBar()->visible);
  // Two line feeds make only three paragraphs, so more than four lines prove that words were
  // wrapped.
  EXPECT_GT(lines->GetLines().GetCount(), 4);
  EXPECT_NE(combo->GetMenuButton(), nullptr);
  SaveWindowPicture(window->Handle(), "edit-controls.png");
}

}  // namespace
}  // namespace edit_test
