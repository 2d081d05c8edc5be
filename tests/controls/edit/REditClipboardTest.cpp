// Copy and paste through the window server's clipboard and the edit's context menu.

#include "controls/edit/REditTestSupport.h"
#include "windowing/win32/RClipboard.h"

namespace edit_test {
namespace {

class REditClipboard : public REditTest
{
protected:
  static inline std::vector<REdit::ContextMenuItem> shownItems;
  static inline REdit* menuOwner = nullptr;
  static void RecordMenu(REdit* edit, const std::vector<REdit::ContextMenuItem>& items)
  {
    menuOwner = edit;
    shownItems = items;
  }
  void SetUp() override
  {
    REditTest::SetUp();
    shownItems.clear();
    menuOwner = nullptr;
  }
  void RightClick(REdit* edit)
  {
    Later();
    Driver::Click(Driver::Right, ScreenX(edit, edit->clientRect.x2 - 2), ScreenY(edit, edit->clientRect.y1 + 4));
    Pump();
  }
};

TEST_F(REditClipboard, PasteFollowsTheFieldsRules)
{
  struct Case
  {
    const char* name;
    bool multiLine;
    const char16_t* start;
    int32_t maxLength;
    const RCharFilter::Interface* filter;
    const char16_t* clipboard;
    Steps steps;
    const char16_t* text;
    int32_t caret;
  };
  const Case cases[] = {
      {"at most the room left", false, u"abcd", 5, nullptr, u"xyz", {}, u"abcdx", 5},
      {"nothing when full", false, u"abcde", 5, nullptr, u"xyz", {}, u"abcde", 5},
      {"control characters become spaces", false, u"", -1, nullptr, u"a\tb\nc", {}, u"a b c", 5},
      {"lines keep tabs and feeds", true, u"", -1, nullptr, u"a\tb\nc", {}, u"a\tb\nc", 5},
      {"the filter drops characters", false, u"", -1, &RCharFilter::IntegerFilter, u"1a2.3", {}, u"123", 3},
      {"a selection is replaced", false, u"hello world", -1, nullptr, u"there",
       {ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT)},
       u"hello there", 11},
      {"a selection frees room", false, u"abcde", 5, nullptr, u"xyz", {ShiftKey(VK_LEFT), ShiftKey(VK_LEFT)},
       u"abcxy", 5},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(c.multiLine, c.start, 220, c.multiLine ? 80 : 24);
    if (c.maxLength >= 0)
      edit->SetMaxLength(c.maxLength);
    if (c.filter)
      edit->SetFilter(c.filter);
    Show();
    Focus(edit);
    Run(c.steps);
    SetClipboardText(RString(c.clipboard));
    recorder.notifies.clear();
    Run(CtrlKey('V'));
    Pump();
    EXPECT_EQ(Text(edit->GetText()), c.text) << c.name;
    EXPECT_EQ(edit->GetCaret(), c.caret) << c.name;
    EXPECT_FALSE(edit->HasSelection()) << c.name;
    EXPECT_EQ(recorder.notifies.size(), 1u) << c.name;
    delete edit;
  }
}

TEST_F(REditClipboard, CopyGivesTheSelectionButNeverAPassword)
{
  struct Case
  {
    const char* name;
    char16_t showChar;
    bool multiLine;
    bool readOnly;
    bool clipboardAllowed;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"the selection is copied", 0, false, false, true, u"cde"},
      {"read-only still copies", 0, false, true, true, u"cde"},
      {"a password is not copied", u'*', false, false, true, u"before"},
      {"lines are never masked", u'*', true, false, true, u"cde"},
      {"no clipboard, no copy", 0, false, false, false, u"before"},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(c.multiLine, u"abcde", 220, c.multiLine ? 80 : 24);
    edit->SetShowChar(c.showChar);
    edit->SetOption(REdit::OptionReadOnly, c.readOnly);
    edit->SetOption(REdit::OptionClipboard, c.clipboardAllowed);
    REdit::contextMenuPresenter = &RecordMenu;
    Show();
    Focus(edit);
    Run({Hit(VK_END), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT)});
    SetClipboardText(RString("before"));
    Run(CtrlKey('C'));
    RightClick(edit);
    ASSERT_EQ(shownItems.size(), 4u) << c.name;
    // The menu's Copy is refused exactly when the key was.
    EXPECT_EQ(shownItems[0].enabled, std::u16string(c.expected) == u"cde") << c.name;
    SetClipboardText(RString("before"));
    menuOwner->OnContextMenuClosed(REdit::CommandCopy);
    EXPECT_EQ(Text(GetClipboardText()), c.expected) << c.name;
    EXPECT_EQ(Text(edit->GetText()), u"abcde") << c.name;
    delete edit;
  }
}

TEST_F(REditClipboard, ClipboardFailuresAreShownAndChangeNothing)
{
  REdit* edit = MakeEdit(false, u"abc");
  Show();
  Focus(edit);
  Run(CtrlKey('A'));
  Driver::LockClipboard(true);
  Run(CtrlKey('C'));
  Run(CtrlKey('V'));
  Driver::LockClipboard(false);
  const auto boxes = Driver::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[1].text.rfind(u"Error accessing clipboard. ", 0), 0u);
  EXPECT_EQ(Text(edit->GetText()), u"abc");
  EXPECT_TRUE(edit->HasSelection());
}

TEST_F(REditClipboard, TheContextMenuOffersWhatMayBeUsed)
{
  struct Case
  {
    const char* name;
    const char16_t* text;
    bool select;
    bool readOnly;
    std::vector<bool> enabled;  // Copy, Paste, Cut, Clear
  };
  const Case cases[] = {
      {"empty", u"", false, false, {false, true, false, false}},
      {"text without selection", u"abc", false, false, {false, true, false, true}},
      {"with a selection", u"abc", true, false, {true, true, true, true}},
      {"read-only with a selection", u"abc", true, true, {true, false, false, false}},
      {"read-only without", u"abc", false, true, {false, false, false, false}},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(false, c.text);
    edit->SetOption(REdit::OptionReadOnly, c.readOnly);
    REdit::contextMenuPresenter = &RecordMenu;
    Show();
    Focus(edit);
    if (c.select)
      Run(CtrlKey('A'));
    shownItems.clear();
    RightClick(edit);
    ASSERT_EQ(shownItems.size(), 4u) << c.name;
    EXPECT_EQ(menuOwner, edit);
    const char16_t* titles[] = {u"Copy", u"Paste", u"Cut", u"Clear"};
    for (size_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(Text(shownItems[i].title), titles[i]) << c.name;
      EXPECT_EQ(shownItems[i].id, int32_t(i)) << c.name;
      EXPECT_EQ(shownItems[i].enabled, c.enabled[i]) << c.name << " " << i;
    }
    delete edit;
  }
}

TEST_F(REditClipboard, CutAndClearFromTheMenu)
{
  REdit::contextMenuPresenter = &RecordMenu;
  REdit* edit = MakeEdit(false, u"abcdef");
  Show();
  Focus(edit);
  Run({Hit(VK_HOME), Hit(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT)});
  SetClipboardText(RString("kept"));
  RightClick(edit);
  recorder.notifies.clear();
  // Cut removes the selection and leaves the clipboard as it was.
  edit->OnContextMenuClosed(REdit::CommandCut);
  EXPECT_EQ(Text(edit->GetText()), u"adef");
  EXPECT_EQ(edit->GetCaret(), 1);
  EXPECT_EQ(Text(GetClipboardText()), u"kept");
  // A menu closed without a choice changes nothing.
  edit->OnContextMenuClosed(-1);
  EXPECT_EQ(Text(edit->GetText()), u"adef");
  edit->OnContextMenuClosed(REdit::CommandClear);
  EXPECT_EQ(Text(edit->GetText()), u"");
  Pump();
  EXPECT_EQ(recorder.notifies.size(), 2u);
  // Cut is refused once nothing is selected.
  edit->SetText(RString("xy"));
  edit->OnContextMenuClosed(REdit::CommandCut);
  EXPECT_EQ(Text(edit->GetText()), u"xy");
}

}  // namespace
}  // namespace edit_test
