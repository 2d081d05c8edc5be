// Copy and paste through the window server's clipboard and the edit's context menu.

#include "controls/edit/REditTestSupport.h"
#include "controls/menu/RMenu.h"
#include "windowing/win32/RClipboard.h"

namespace edit_test {
namespace {

// Moves text between edits and the window server's clipboard, by Ctrl+C and Ctrl+V and by the
// commands of the context menu. RightClick opens the menu, Offered reads which commands are
// enabled and Choose clicks one, so the last two need a RightClick before them. Tests put a known
// text on the clipboard first, which makes an untouched clipboard recognisable. Notifications are
// counted in the recorder after Pump, and the recorder is cleared just before the action of
// interest.
class REditClipboard : public REditTest
{
protected:
  void RightClick(REdit* edit)
  {
    Later();
    // Hits the empty space near the right edge, past the short texts used here. The selection has
    // to survive this click, or Copy and Cut would never be offered.
    Driver::Click(Driver::Right, ScreenX(edit, edit->clientRect.x2 - 2), ScreenY(edit, edit->clientRect.y1 + 4));
    Pump();
  }
  // Whether each of Copy, Paste, Cut and Clear may be chosen in the open menu.
  std::vector<bool> Offered(REdit* edit)
  {
    std::vector<bool> enabled;
    // With no menu the list stays empty, so the callers' comparisons fail instead of reading a
    // null pointer.
    RMenu* menu = edit->GetContextMenu();
    if (!menu)
      return enabled;
    for (int32_t i = 0; i < menu->GetItemCount(); ++i)
    {
      // Identifiers equal row numbers, which is what lets Choose use a command as a row index.
      EXPECT_EQ(menu->GetItem(i)->identifier, i);
      enabled.push_back((menu->GetItem(i)->state & RListBoxItemBase::Enabled) != 0);
    }
    return enabled;
  }
  // Clicks the row of the command in the open menu.
  void Choose(REdit* edit, int32_t command)
  {
    RMenu* menu = edit->GetContextMenu();
    // A fatal assertion in a helper leaves only the helper; the calling test goes on and its later
    // checks run.
    ASSERT_NE(menu, nullptr);
    const RRectangle r = menu->GetItemRect(command);
    Later();
    Driver::Click(Driver::Left, menu->x + (r.x1 + r.x2) / 2, menu->y + (r.y1 + r.y2) / 2);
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
    // A negative value leaves the edit's own limit in place.
    int32_t maxLength;
    const RCharFilter::Interface* filter;
    const char16_t* clipboard;
    Steps steps;
    const char16_t* text;
    int32_t caret;
  };
  // Room is counted after the selection is taken out. With a limit of 5, "abcd" has room for one
  // character and takes "x"; "abcde" with its last two selected keeps three and takes "xy". In a
  // single line each control character turns into one space, so the length stays the same.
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
    // The steps rely on the caret standing at the end of the text once focused: five Shift+Left
    // then select "world".
    Run(c.steps);
    SetClipboardText(RString(c.clipboard));
    recorder.notifies.clear();
    Run(CtrlKey('V'));
    Pump();
    EXPECT_EQ(Text(edit->GetText()), c.text) << c.name;
    EXPECT_EQ(edit->GetCaret(), c.caret) << c.name;
    EXPECT_FALSE(edit->HasSelection()) << c.name;
    // One notification is expected in every case, even where the edit is full and the text stays
    // as it was.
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
    // "before" stands for a clipboard that the copy left alone.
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
    // Zero means no masking. A mask character blocks copying in a single line but has no effect on
    // a multi-line edit.
    edit->SetShowChar(c.showChar);
    edit->SetOption(REdit::OptionReadOnly, c.readOnly);
    edit->SetOption(REdit::OptionClipboard, c.clipboardAllowed);
    Show();
    Focus(edit);
    // Selects "cde" from the end backwards, with the caret left at 2.
    Run({Hit(VK_END), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), ShiftKey(VK_LEFT)});
    SetClipboardText(RString("before"));
    Run(CtrlKey('C'));
    EXPECT_EQ(Text(GetClipboardText()), c.expected) << c.name;
    // The menu's Copy is offered exactly when the key copies.
    SetClipboardText(RString("before"));
    RightClick(edit);
    const std::vector<bool> offered = Offered(edit);
    // The size is asserted first, because indexing an empty list below would be undefined.
    ASSERT_EQ(offered.size(), 4u) << c.name;
    EXPECT_EQ(offered[0], std::u16string(c.expected) == u"cde") << c.name;
    // Where Copy is disabled this click must do nothing, so the same expected text holds for the
    // menu as for the key.
    Choose(edit, REdit::CommandCopy);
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
  // While the lock is held both keys fail, and each failure raises its own message box, hence two.
  Driver::LockClipboard(true);
  Run(CtrlKey('C'));
  Run(CtrlKey('V'));
  Driver::LockClipboard(false);
  const auto boxes = Driver::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, u"Error");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(boxes[1].text.rfind(u"Error accessing clipboard. ", 0), 0u);
  EXPECT_EQ(Text(edit->GetText()), u"abc");
  // The paste must not have removed the selected text before it found the clipboard closed.
  EXPECT_TRUE(edit->HasSelection());
  // The dialog layer's presenter takes the failure in place of the plain message box.
  static std::vector<std::pair<REdit*, std::u16string>> shown;
  // The list is static because a lambda without captures can reach it, and it is emptied since it
  // outlives a single run of the test.
  shown.clear();
  REdit::errorPresenter = [](REdit* owner, const RString& message) { shown.emplace_back(owner, Text(message)); };
  Driver::LockClipboard(true);
  Run(CtrlKey('V'));
  Driver::LockClipboard(false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, edit);
  EXPECT_EQ(shown[0].second.rfind(u"Error accessing clipboard. ", 0), 0u);
  // Still the two boxes from before, so the presenter replaced the box and was not called in
  // addition to it.
  EXPECT_EQ(Driver::MessageBoxes().size(), 2u);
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
  // Copy needs a selection, Paste a writable edit, Cut both of these, and Clear a writable edit
  // with text in it.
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
    Show();
    Focus(edit);
    if (c.select)
      Run(CtrlKey('A'));
    RightClick(edit);
    ASSERT_NE(edit->GetContextMenu(), nullptr) << c.name;
    EXPECT_TRUE(edit->GetContextMenu()->visible) << c.name;
    EXPECT_EQ(Offered(edit), c.enabled) << c.name;
    // A click on an item that may not be used leaves the menu open and the text alone.
    for (int32_t i = 0; i < 4; ++i)
      if (!c.enabled[size_t(i)])
      {
        // The refused click leaves the menu open, so the next pass can click another row without a
        // new right click.
        Choose(edit, i);
        EXPECT_TRUE(edit->GetContextMenu()->visible) << c.name << i;
      }
    EXPECT_EQ(Text(edit->GetText()), c.text) << c.name;
    delete edit;
  }
}

TEST_F(REditClipboard, CutAndClearFromTheMenu)
{
  REdit* edit = MakeEdit(false, u"abcdef");
  Show();
  Focus(edit);
  // Selects "bc" from 1 to 3. Cutting it leaves "adef" with the caret at 1, which is also where
  // the later paste inserts "kept".
  Run({Hit(VK_HOME), Hit(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT)});
  SetClipboardText(RString("kept"));
  recorder.notifies.clear();
  // Cut removes the selection and leaves the clipboard as it was.
  RightClick(edit);
  Choose(edit, REdit::CommandCut);
  EXPECT_FALSE(edit->GetContextMenu()->visible);
  EXPECT_EQ(Text(edit->GetText()), u"adef");
  EXPECT_EQ(edit->GetCaret(), 1);
  EXPECT_EQ(Text(GetClipboardText()), u"kept");
  // A menu closed by Escape changes nothing.
  RightClick(edit);
  Run(Hit(VK_ESCAPE));
  EXPECT_FALSE(edit->GetContextMenu()->visible);
  EXPECT_EQ(Text(edit->GetText()), u"adef");
  RightClick(edit);
  Choose(edit, REdit::CommandPaste);
  EXPECT_EQ(Text(edit->GetText()), u"akeptdef");
  RightClick(edit);
  Choose(edit, REdit::CommandClear);
  EXPECT_EQ(Text(edit->GetText()), u"");
  // Cut, Paste and Clear give one notification each; the menu closed by Escape adds none.
  Pump();
  EXPECT_EQ(recorder.notifies.size(), 3u);
  // A late choice is checked again: nothing is selected, so Cut does nothing.
  edit->SetText(RString("xy"));
  // Bypasses the menu, as if the command had arrived after the selection was gone.
  edit->OnContextMenuClosed(REdit::CommandCut);
  EXPECT_EQ(Text(edit->GetText()), u"xy");
}

}  // namespace
}  // namespace edit_test
