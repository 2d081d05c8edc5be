// Edits read from random XML elements and random saved state, then typed into and painted:
// only clear errors, and caret and selection stay inside the text.

#include <string>

#include "controls/edit/RComboEdit.h"
#include "controls/edit/REditTestSupport.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"

namespace edit_test {
namespace {

// Up to seven names are drawn per round, each paired with a value drawn separately, so a number
// may get text and one name may come up twice.
const char* const kAttributes[] = {"wraplines", "readonly", "multiline", "centertext", "maxlength", "text",
                                   "cursorpos", "showchar", "selectionstart", "selectionend", "filter"};
// The long numbers are both ends of the int32_t range and one value beyond it.
const char* const kValues[] = {"0", "1", "-1", "2147483647", "-2147483648", "99999999999", "abc", "", "int",
                               "FLOAT", "a\nb\tc", "*", "5", "x y z w v u t s r q p o n m"};

class REditXmlFuzz : public REditTest
{
};

TEST_F(REditXmlFuzz, RandomElementsAndStatesLeaveUsableEdits)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  for (int32_t round = 0; round < 300; ++round)
  {
    // Each round has its own seed made from the round number, so its draws don't depend on how
    // many numbers earlier rounds used.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    const size_t kind = random.Below(3);
    REdit* edit = kind == 0   ? new REdit(window.get(), "edit", RString("start"), true)
                  : kind == 1 ? static_cast<REdit*>(new RMultiLineEdit(window.get(), "lines", RString("one\ntwo")))
                              : new RComboEdit(window.get(), "combo", RString("combo"));
    Place(edit, 10, 30, 40 + int32_t(random.Below(200)), 20 + int32_t(random.Below(60)));
    RXmlItem element;
    for (size_t i = random.Below(8); i > 0; --i)
      element.SetAttribute(RString(kAttributes[random.Below(std::size(kAttributes))]),
                           RString(kValues[random.Below(std::size(kValues))]));
    // Another exception type would escape and fail the test. After a refusal the same edit is used
    // on, so a partly read element must leave it working too.
    try
    {
      edit->LoadFromXml(element);
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty());
    }
    RXmlItem state;
    if (random.Below(2))
    {
      // A third of these texts have 200000 characters, the others 0 to 39.
      std::u16string text(random.Below(3) == 0 ? 200000 : random.Below(40), u'q');
      state.SetAttribute(RString("text"), RString(text.c_str()));
    }
    edit->LoadState(state);
    Show();
    Focus(edit);
    // A read-only edit or a filter may refuse some of these keys, so the checks below give bounds
    // and not an exact text.
    Run({Type(u"ab"), ShiftKey(VK_LEFT), Hit(VK_DELETE), Hit(VK_END), CtrlKey('A'), Hit(VK_BACK), Type(u"z")});
    const int32_t length = edit->GetText().GetLength();
    EXPECT_LE(length, edit->GetMaxLength());
    EXPECT_GE(edit->GetCaret(), 0);
    EXPECT_LE(edit->GetCaret(), length);
    EXPECT_LE(edit->GetSelectionEnd(), length);
    EXPECT_LE(edit->GetSelectionAnchor(), length);
    delete edit;
  }
}

}  // namespace
}  // namespace edit_test
