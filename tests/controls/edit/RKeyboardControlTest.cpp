// The on-screen keyboard clicked through the window server: letter case, editing keys, the
// key blocks each filter gives, and the keyboard window an edit's "Key" button opens.

#include "controls/button/RButton.h"
#include "controls/edit/REditTestSupport.h"
#include "controls/edit/RKeyboardControl.h"

namespace edit_test {
namespace {

// Searches depth first and tests the root before its children, so the first match in that order
// wins and a root with the wanted name hides a child of the same name. Gives null when nothing
// matches; the root itself must not be null.
RControl* Find(RControl* root, const char* name)
{
  if (root->GetName() == RString(name))
    return root;
  for (int32_t i = 0; i < root->GetChildCount(); ++i)
    if (RControl* found = Find(root->GetChild(i), name))
      return found;
  return nullptr;
}

class RKeyboards : public REditTest
{
protected:
  void SetUp() override
  {
    REditTest::SetUp();
    // The window of the base set-up is replaced by a larger one, because the keyboard is placed at
    // y 70 with 630 by 300 pixels and so reaches down to 370.
    window.reset();
    MakeWindow(640, 420);
  }
  RKeyboardControl* MakeKeyboard(REdit* edit)
  {
    RKeyboardControl* keyboard = RKeyboardControl::CreateForEdit(edit, window.get());
    Place(keyboard, 0, 70, 630, 300);
    return keyboard;
  }
  void ClickControl(RControl* control)
  {
    // A failed assertion leaves this helper but not the test that called it: the missing control
    // is reported and the caller goes on.
    ASSERT_NE(control, nullptr);
    // The clock moves on first, so two clicks on one key count as two single clicks and not as a
    // double click.
    Later();
    ClickAt(control, control->GetDisplayWidth() / 2, control->GetDisplayHeight() / 2);
  }
};

TEST_F(RKeyboards, LettersFollowTheCapsChoices)
{
  struct Case
  {
    const char* name;
    const char* mode;  // check box clicked first, or none
    const char16_t* start;
    const char* keys;
    const char16_t* text;
  };
  // The keys are named by their capital letter, and the keyboard picks the case from the text
  // before the caret. From an empty text, A gives "A" and B then follows a letter and gives "b". A
  // full stop needs the space behind it for a capital; the question mark here has none and still
  // gives "Q".
  const Case cases[] = {
      {"first letter of the text", nullptr, u"", "AB", u"Ab"},
      {"after a full stop and a space", nullptr, u"end. ", "A", u"end. A"},
      {"after a word and a space", nullptr, u"word ", "A", u"word a"},
      {"after a digit", nullptr, u"1", "A", u"1a"},
      {"after a question mark", nullptr, u"why?", "Q", u"why?Q"},
      {"disabled capitals", "NoCapsLock", u"", "AB", u"ab"},
      {"caps lock", "CapsLock", u"x. ", "AB", u"x. AB"},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(false, c.start);
    RKeyboardControl* keyboard = MakeKeyboard(edit);
    Show();
    // The expected texts have the new letters behind the start text, so the caret must stand there
    // before the first click.
    edit->SetCaretPosition(edit->GetText().GetLength());
    if (c.mode)
      ClickControl(Find(keyboard, c.mode));
    for (const char* k = c.keys; *k; ++k)
    {
      ClickControl(keyboard->FindKey(*k));
      Pump();
    }
    EXPECT_EQ(Text(edit->GetText()), c.text) << c.name;
    // The keyboard was created for this edit, so it goes first and never outlives it.
    delete keyboard;
    delete edit;
  }
}

TEST_F(RKeyboards, EditingKeysSendKeyStrokes)
{
  struct Case
  {
    const char* name;
    bool multiLine;
    std::vector<int32_t> keys;
    const char16_t* text;
  };
  // The numbers are the key codes for backspace, tab, enter and space. The D after a line break or
  // a space stays small, since "abc" has no full stop before it.
  const Case cases[] = {
      {"backspace", false, {8}, u"ab"},
      {"tab inserts a tab", true, {9}, u"abc\t"},
      {"enter breaks the line", true, {13, 'D'}, u"abc\nd"},
      {"space", false, {32, 'D'}, u"abc d"},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(c.multiLine, u"abc", 220, 36);
    RKeyboardControl* keyboard = MakeKeyboard(edit);
    Show();
    edit->SetCaretPosition(3);
    for (int32_t code : c.keys)
    {
      ClickControl(keyboard->FindKey(code));
      Pump();
    }
    EXPECT_EQ(Text(edit->GetText()), c.text) << c.name;
    delete keyboard;
    delete edit;
  }
}

TEST_F(RKeyboards, TheFilterChoosesTheBlocks)
{
  struct Case
  {
    const char* name;
    const RCharFilter::Interface* filter;
    bool multiLine;
    bool letters;
    bool numbers;
    bool symbols;
    bool pointEnabled;
  };
  // Integers and reals both get the number block and differ in the point key alone, which is
  // disabled for integers and not left out. The last column is not read for a filter without
  // numbers.
  const Case cases[] = {
      {"everything", &RCharFilter::AllFilter, true, true, true, true, true},
      {"integers", &RCharFilter::IntegerFilter, false, false, true, false, false},
      {"reals", &RCharFilter::FloatFilter, false, false, true, false, true},
      {"letters", &RCharFilter::LettersFilter, false, true, false, false, false},
  };
  for (const Case& c : cases)
  {
    // The keyboard lives on the stack, so it is destroyed at the end of each pass, before the
    // window that is its parent.
    RKeyboardControl keyboard(window.get(), "Keyboard", c.filter, c.multiLine);
    EXPECT_EQ(Find(&keyboard, "Letters") != nullptr, c.letters) << c.name;
    EXPECT_EQ(Find(&keyboard, "AutoCapsLock") != nullptr, c.letters) << c.name;
    EXPECT_EQ(Find(&keyboard, "Numbers") != nullptr, c.numbers) << c.name;
    EXPECT_EQ(Find(&keyboard, "SpecChar") != nullptr, c.symbols) << c.name;
    EXPECT_EQ(Find(&keyboard, "Tab") != nullptr, c.multiLine) << c.name;
    EXPECT_EQ(Find(&keyboard, "Enter") != nullptr, c.multiLine) << c.name;
    EXPECT_NE(Find(&keyboard, "BackSpace"), nullptr) << c.name;
    if (c.numbers)
    {
      // The search starts at the number block, so a key of the same name in another block can't be
      // taken for it.
      RControl* block = Find(&keyboard, "Numbers");
      EXPECT_EQ(Find(block, ".")->enabled, c.pointEnabled) << c.name;
      EXPECT_TRUE(Find(block, "-")->enabled) << c.name;
    }
  }
}

TEST_F(RKeyboards, TheKeyButtonOpensAKeyboardWindowThatWritesBack)
{
  // Built here and not by MakeEdit, which passes false as the last argument; this test needs the
  // edit with its key button.
  REdit* edit = new REdit(window.get(), "edit", RString("ab"), true);
  Place(edit, 20, 30, 220, 24);
  edit->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
  Show();
  ASSERT_NE(edit->GetKeyButton(), nullptr);
  EXPECT_FALSE(edit->GetKeyButton()->tabStop);
  ClickControl(edit->GetKeyButton());
  Pump();
  RWindow* shell = edit->GetKeyboardWindow();
  ASSERT_NE(shell, nullptr);
  REdit* typed = edit->GetKeyboardEdit();
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(Text(typed->GetText()), u"ab");
  // The edit inside the keyboard window has no key button of its own, so it can't open a further
  // keyboard.
  EXPECT_EQ(typed->GetKeyButton(), nullptr);
  EXPECT_TRUE(shell->IsWindowVisible());
  // The window lies inside the work area and starts at the edit's top.
  EXPECT_GE(shell->GetPositionX(), 0);
  EXPECT_LE(shell->GetPositionX() + shell->width, 1920);
  // Find tests its root first, so a window that is itself named "Keyboard" would come back in
  // place of the control, and the cast would be wrong. In that case the search starts again at the
  // first child.
  auto* keyboard = static_cast<RKeyboardControl*>(Find(shell, "Keyboard") == shell
                                                      ? Find(shell->GetChild(0), "Keyboard")
                                                      : Find(shell, "Keyboard"));
  ASSERT_NE(keyboard, nullptr);
  RKeyboardControl::Key* key = keyboard->FindKey('C');
  ASSERT_NE(key, nullptr);
  typed->SetCaretPosition(2);
  Later();
  // The key lies in a window of its own, so the position of that window is added to get screen
  // coordinates; 5 pixels lead from the key's corner to its inside.
  Driver::Click(Driver::Left, shell->GetPositionX() + key->windowX + 5, shell->GetPositionY() + key->windowY + 5);
  Pump();
  EXPECT_EQ(Text(typed->GetText()), u"abc");
  // Typing changes the copy in the keyboard window; the first edit keeps "ab" until that window is
  // closed.
  EXPECT_EQ(Text(edit->GetText()), u"ab");
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(shell)->hwnd, "edit-keyboard.png");
  // Emptied here so that the last check sees just the notifications that closing raises.
  recorder.notifies.clear();
  RControl* close = Find(shell, "Close");
  ASSERT_NE(close, nullptr);
  Later();
  Driver::Click(Driver::Left, shell->GetPositionX() + close->windowX + 5, shell->GetPositionY() + close->windowY + 5);
  Pump();
  EXPECT_EQ(Text(edit->GetText()), u"abc");
  EXPECT_FALSE(shell->IsWindowVisible());
  EXPECT_FALSE(recorder.notifies.empty());
}

}  // namespace
}  // namespace edit_test
