// The combo edit: its drop-down opened by the button and the keys, the choice replacing the
// text, its XML list and help.

#include "controls/button/RButton.h"
#include "controls/edit/RComboEdit.h"
#include "controls/edit/REditTestSupport.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"

namespace edit_test {
namespace {

// Opens a combo edit's list by button and keys, picks rows with the mouse and loads the list from
// XML. MakeCombo supplies the two items "first" and "Second" that the tests count on, and
// ChooseRow clicks a row of the list, which has to be open by then. Text, caret and selection are
// compared before and after, since opening the list must not disturb them while a choice replaces
// the text.
class RComboEdits : public REditTest
{
protected:
  void ChooseRow(RComboEdit* combo, int32_t index)
  {
    RComboEdit::DropDownMenu* menu = combo->GetMenu();
    // The rectangle is relative to the menu, so the menu's own position is added for the click: a
    // row from (0, 20) to (100, 40) in a menu at (50, 80) is clicked at (100, 110).
    const RRectangle r = menu->GetItemRect(index);
    Later();
    Driver::Click(Driver::Left, menu->x + (r.x1 + r.x2) / 2, menu->y + (r.y1 + r.y2) / 2);
    Pump();
  }
  RComboEdit* MakeCombo(const char* text)
  {
    auto* combo = Place(new RComboEdit(window.get(), "combo", RString(text)), 20, 30, 240, 24);
    combo->SetItems({RString("first"), RString("Second")});
    return combo;
  }
};

TEST_F(RComboEdits, TheButtonAndTheKeysOpenTheListWithoutTouchingTheText)
{
  struct Case
  {
    const char* name;
    bool byButton;
    int32_t key;
  };
  const Case cases[] = {{"the button", true, 0}, {"up", false, VK_UP}, {"down", false, VK_DOWN}};
  for (const Case& c : cases)
  {
    RComboEdit* combo = MakeCombo("abcdef");
    Show();
    Focus(combo);
    // Leaves the caret at 2 with the character from 1 to 2 selected, so a key that also moved the
    // caret or dropped the selection would show.
    Run({Hit(VK_HOME), Hit(VK_RIGHT), ShiftKey(VK_RIGHT)});
    ASSERT_FALSE(combo->GetMenu()->visible);
    if (c.byButton)
    {
      Later();
      RButton* button = combo->GetMenuButton();
      ClickAt(button, button->GetDisplayWidth() / 2, button->GetDisplayHeight() / 2);
    }
    else
      Run(Hit(c.key));
    Pump();
    EXPECT_TRUE(combo->GetMenu()->visible) << c.name;
    EXPECT_EQ(combo->GetMenu()->GetItemCount(), 2) << c.name;
    EXPECT_EQ(Text(combo->GetText()), u"abcdef") << c.name;
    EXPECT_EQ(combo->GetCaret(), 2) << c.name;
    EXPECT_EQ(combo->GetSelectionEnd(), 2) << c.name;
    // Escape closes the list and keeps the text.
    Run(Hit(VK_ESCAPE));
    EXPECT_FALSE(combo->GetMenu()->visible) << c.name;
    EXPECT_EQ(Text(combo->GetText()), u"abcdef") << c.name;
    // Each case places its combo at the same spot, so the old one has to go before the next is
    // made.
    delete combo;
  }
}

TEST_F(RComboEdits, AChoiceReplacesTheText)
{
  RComboEdit* combo = MakeCombo("abcdef");
  Show();
  Focus(combo);
  // Selects only "ab", which shows that a choice replaces the whole text and not just the
  // selection.
  Run({Hit(VK_HOME), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT)});
  Run(Hit(VK_DOWN));
  ChooseRow(combo, 1);
  EXPECT_FALSE(combo->GetMenu()->visible);
  EXPECT_EQ(Text(combo->GetText()), u"Second");
  EXPECT_FALSE(combo->HasSelection());
  // The caret stays at 2, which is still inside the six characters of "Second".
  EXPECT_EQ(combo->GetCaret(), 2);
  // The list stays as it was; a choice out of range changes nothing.
  ASSERT_EQ(combo->GetItems().size(), 2u);
  EXPECT_EQ(Text(combo->GetItems()[0]), u"first");
  // Called directly, since no click can produce these rows: the valid ones are 0 and 1.
  combo->OnMenuItemChosen(-1);
  combo->OnMenuItemChosen(7);
  EXPECT_EQ(Text(combo->GetText()), u"Second");
  combo->OnMenuItemChosen(0);
  EXPECT_EQ(Text(combo->GetText()), u"first");
}

TEST_F(RComboEdits, XmlGivesTheList)
{
  RComboEdit* combo = MakeCombo("");
  RXmlItem empty;
  combo->LoadFromXml(empty);
  // Loading without any items drops the two that MakeCombo had set.
  EXPECT_TRUE(combo->GetItems().empty());
  EXPECT_NE(empty.GetOrAddSubItem(RString("items")), nullptr);
  // After loading and the lookup there is exactly one list element, so neither of them added a
  // duplicate.
  EXPECT_EQ(empty.GetSubItemCount(), 1);

  RXmlItem item;
  RXmlItem* items = item.GetOrAddSubItem(RString("items"));
  for (const char* text : {"one", "two"})
  {
    auto* child = new RXmlItem;
    child->name = RString("item");
    child->SetAttribute(RString("text"), RString(text));
    items->AppendChild(child);
  }
  combo->LoadFromXml(item);
  ASSERT_EQ(combo->GetItems().size(), 2u);
  EXPECT_EQ(Text(combo->GetItems()[1]), u"two");

  auto* bad = new RXmlItem;
  bad->name = RString("item");
  items->AppendChild(bad);
  try
  {
    // The tree still holds the two good items; only the third, which lacks its text, can cause the
    // exception.
    combo->LoadFromXml(item);
    ADD_FAILURE() << "an item without text was taken";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Text(e.GetMessage()), u"Could not find required attribute (text).");
  }
  RXmlItem help;
  combo->StoreHelpInfo(help);
  EXPECT_EQ(Text(help.GetAttribute(RString("controlname"), RString())), u"Combo-edit");
  // One entry more than the plain edit stores in its own help test.
  EXPECT_EQ(help.GetSubItemCount(), 6);
}

}  // namespace
}  // namespace edit_test
