// The edit and the multi-line edit typed into, clicked and dragged through the window server:
// text, caret, selection, lines, events, saved state and pixels.

#include "controls/button/RButton.h"
#include "controls/edit/REditTestSupport.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"

#include <cstdlib>

namespace edit_test {
namespace {



// Types, clicks and drags in single-line and multi-line edits and compares text, caret, selection,
// line layout, saved state and pixels with fixed expectations. The table-driven tests make an edit
// for each case, set its options, show it, act on it and delete it before the next one takes the
// same place. The fixture's recorder collects notifications and is read after Pump, while the
// saved-state test counts OnChange calls directly, before any Pump.
TEST_F(REditTest, KeysAndTypingEditTheText)
{
  struct Case
  {
    const char* name;
    bool multiLine;
    const char16_t* start;
    // Null leaves the edit without a filter of the test's choosing, just as a negative maximum
    // length below leaves the limit alone.
    const RCharFilter::Interface* filter;
    int32_t maxLength;
    bool readOnly;
    Steps steps;
    const char16_t* text;
    int32_t caret;
    // Without a selection the anchor equals the caret and the end is -1. With one, the anchor
    // stays where the selection began and the end follows the caret, so the end may be the
    // smaller: Shift+Home in "abcd" gives anchor 4 and end 0.
    int32_t anchor;
    int32_t end;
    // Counts accepted edits: "1a2-" through the integer filter gives 3 for four typed characters.
    // Backspace at the start still gives 1 although the text stays the same, while caret moves and
    // read-only edits give 0.
    size_t notifies;
  };
  // Positions count the line feed as a character. In "abc\nabc" the caret starts at 7, Left takes
  // it to 6, which is column 2 of the second line, and Up to column 2 of the first line, which is
  // 2.
  const Case cases[] = {
      {"typing appends", false, u"", nullptr, -1, false, {Type(u"abc")}, u"abc", 3, 3, -1, 3},
      {"backspace before the caret", false, u"abc", nullptr, -1, false, {Hit(VK_BACK)}, u"ab", 2, 2, -1, 1},
      {"backspace at the start", false, u"abc", nullptr, -1, false, {Hit(VK_HOME), Hit(VK_BACK)}, u"abc", 0, 0, -1, 1},
      {"delete at the caret", false, u"abc", nullptr, -1, false, {Hit(VK_HOME), Hit(VK_DELETE)}, u"bc", 0, 0, -1, 1},
      {"shift+left selects, typing replaces", false, u"abc", nullptr, -1, false,
       {ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), Type(u"X")}, u"aX", 2, 2, -1, 1},
      {"left collapses to the start", false, u"abcdef", nullptr, -1, false,
       {Hit(VK_HOME), Hit(VK_RIGHT), Hit(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT),
        Hit(VK_LEFT)},
       u"abcdef", 2, 2, -1, 0},
      {"right collapses to the end", false, u"abcdef", nullptr, -1, false,
       {Hit(VK_HOME), Hit(VK_RIGHT), Hit(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT),
        Hit(VK_RIGHT)},
       u"abcdef", 5, 5, -1, 0},
      {"shift+home selects to the start", false, u"abcd", nullptr, -1, false, {ShiftKey(VK_HOME)}, u"abcd", 0, 4, 0, 0},
      {"ctrl+a and delete", false, u"abcd", nullptr, -1, false, {CtrlKey('A'), Hit(VK_DELETE)}, u"", 0, 0, -1, 1},
      {"integer filter", false, u"", &RCharFilter::IntegerFilter, -1, false, {Type(u"1a2-")}, u"12-", 3, 3, -1, 3},
      {"float filter", false, u"", &RCharFilter::FloatFilter, -1, false, {Type(u"1.5x")}, u"1.5", 3, 3, -1, 3},
      {"ctrl+tab passes the filter", false, u"1", &RCharFilter::IntegerFilter, -1, false, {CtrlKey(VK_TAB)}, u"1\t", 2, 2, -1, 1},
      {"maximum length stops typing", false, u"", nullptr, 3, false, {Type(u"abcd")}, u"abc", 3, 3, -1, 3},
      {"control characters are not typed", false, u"", nullptr, -1, false, {Type(u"a\x01\x1f" u"b")}, u"ab", 2, 2, -1, 2},
      {"read-only takes no typing", false, u"ab", nullptr, -1, true, {Type(u"x"), Hit(VK_BACK), Hit(VK_DELETE)}, u"ab", 2, 2, -1, 0},
      {"enter is a line feed in lines", true, u"ab", nullptr, -1, false, {Hit(VK_RETURN), Type(u"c")}, u"ab\nc", 4, 4, -1, 2},
      {"enter takes no line feed in one line", false, u"ab", nullptr, -1, false, {Hit(VK_RETURN)}, u"ab", 2, 2, -1, 0},
      {"up keeps the column", true, u"abc\nabc", nullptr, -1, false, {Hit(VK_LEFT), Hit(VK_UP)}, u"abc\nabc", 2, 2, -1, 0},
      {"down at the last line stays", true, u"abc\nabc", nullptr, -1, false, {Hit(VK_DOWN)}, u"abc\nabc", 7, 7, -1, 0},
      {"home and end of a line", true, u"abc\nxyz", nullptr, -1, false, {Hit(VK_UP), Hit(VK_HOME), ShiftKey(VK_END)},
       u"abc\nxyz", 3, 0, 3, 0},
      {"up and down in one line do nothing to the caret", false, u"abc", nullptr, -1, false, {Hit(VK_UP)}, u"abc", 3, 3, -1, 0},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(c.multiLine, c.start, 220, c.multiLine ? 80 : 24);
    if (c.filter)
      edit->SetFilter(c.filter);
    if (c.maxLength >= 0)
      edit->SetMaxLength(c.maxLength);
    edit->SetOption(REdit::OptionReadOnly, c.readOnly);
    Show();
    Focus(edit);
    // Cleared after the setup and the focus, so only the steps are counted.
    recorder.notifies.clear();
    Run(c.steps);
    Pump();
    EXPECT_EQ(Text(edit->GetText()), c.text) << c.name;
    EXPECT_EQ(edit->GetCaret(), c.caret) << c.name;
    int32_t anchor = 0, end = 0;
    Selection(edit, anchor, end);
    EXPECT_EQ(anchor, c.anchor) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
    EXPECT_EQ(recorder.notifies.size(), c.notifies) << c.name;
    delete edit;
  }
}

TEST_F(REditTest, EnterPostsItsEventOnlyWithAHandler)
{
  REdit* edit = MakeEdit(false, u"ab");
  // A recorder of its own keeps the Enter event apart from the notifications that the fixture
  // collects.
  REventRecorder enter;
  edit->OnEnter.AddHandler(&enter, &REventRecorder::OnNotify);
  Show();
  Focus(edit);
  Run(Hit(VK_RETURN));
  Pump();
  ASSERT_EQ(enter.notifies.size(), 1u);
  // The recorder stores the sender, which has to be the edit itself.
  EXPECT_EQ(enter.notifies[0], edit);
  EXPECT_EQ(Text(edit->GetText()), u"ab");
}

TEST_F(REditTest, TheMousePlacesTheCaretAndSelects)
{
  enum Do { Click, ShiftClick, Drag, DoubleClick };
  struct Case
  {
    const char* name;
    const char16_t* text;
    bool centred;
    // A shift+click keeps the old caret as the anchor, so from 6 to a click at 2 the selection
    // runs from 6 to 2. A double click at 5 in "foo-bar baz" selects "bar", 4 to 7, with the
    // hyphen as a word border; the caret stays at the clicked 5 and not at an end of the
    // selection.
    Do action;
    int32_t at;  // character whose left half is clicked
    int32_t to;  // drag end
    int32_t caret;
    int32_t anchor;
    int32_t end;
  };
  const Case cases[] = {
      {"a click between characters", u"abcdef", false, Click, 3, 0, 3, 3, -1},
      {"shift+click extends from the caret", u"abcdef", false, ShiftClick, 2, 0, 2, 6, 2},
      {"a drag selects", u"abcdef", false, Drag, 1, 4, 4, 1, 4},
      {"a double click selects the word", u"foo-bar baz", false, DoubleClick, 5, 0, 5, 4, 7},
      {"centred text keeps the caret", u"abcdef", true, Click, 1, 0, 6, 6, -1},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(false, c.text);
    edit->SetOption(REdit::OptionCenterText, c.centred);
    Show();
    Focus(edit);
    // Gives every action the same start, the caret at the end; the shift+click and the centred
    // case depend on it.
    Run(Hit(VK_END));
    ASSERT_EQ(edit->GetCaret(), int32_t(std::u16string(c.text).size())) << c.name;
    Later();
    const int32_t y = edit->clientRect.y1 + 8;
    // One pixel past the character's left edge is in its left half, so the caret lands before it:
    // clicking at 3 gives caret 3.
    const int32_t x = CharX(edit, c.at) + 1;
    switch (c.action)
    {
      case Click:
        ClickAt(edit, x, y);
        break;
      case ShiftClick:
        // The driver keeps this state until it is changed, so it is released after the click or
        // the next case would extend a selection too.
        Driver::SetKeyState(VkShift, true);
        ClickAt(edit, x, y);
        Driver::SetKeyState(VkShift, false);
        break;
      case Drag:
        Press(edit, x, y);
        // The driver takes screen coordinates, while Press and Release take those of the control.
        // Pump lets the edit handle the move before the button goes up.
        Driver::MoveMouse(ScreenX(edit, CharX(edit, c.to) + 1), ScreenY(edit, y));
        Pump();
        Release(edit, CharX(edit, c.to) + 1, y);
        break;
      case DoubleClick:
        ClickAt(edit, x, y);
        // The short gap of 50 ms makes the second click part of a double click.
        Driver::AdvanceClock(50);
        ClickAt(edit, x, y);
        break;
    }
    EXPECT_EQ(edit->GetCaret(), c.caret) << c.name;
    int32_t anchor = 0, end = 0;
    Selection(edit, anchor, end);
    EXPECT_EQ(anchor, c.anchor) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
    delete edit;
  }
}

TEST_F(REditTest, LinesAreLaidOutByFeedsAndWrapping)
{
  struct Case
  {
    const char* name;
    const char16_t* text;
    bool wrap;
    // Start and length of each line. A line feed or the space at a wrap belongs to neither line:
    // "1234 5678" gives (0, 4) and (5, 4), leaving out index 4. A word broken for lack of room
    // loses nothing: (0, 4) and (4, 4).
    std::vector<std::pair<int32_t, int32_t>> lines;
  };
  const Case cases[] = {
      {"empty", u"", true, {{0, 0}}},
      {"feeds without wrap", u"12\n34", false, {{0, 2}, {3, 2}}},
      {"a final feed adds an empty line", u"12\n", false, {{0, 2}, {3, 0}}},
      {"wrapped at the space", u"1234 5678", true, {{0, 4}, {5, 4}}},
      {"a long word is broken", u"12345678", true, {{0, 4}, {4, 4}}},
      {"a final feed when wrapping", u"12\n", true, {{0, 2}, {3, 0}}},
  };
  // Digits share one advance: the text rectangle holds exactly four of them.
  const int32_t four = font.GetTextWidth(RString("1234"));
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(true, c.text, 0, 80);
    edit->SetOption(REdit::OptionWrapLines, c.wrap);
    Show();
    const int32_t bar = edit->GetVerticalBar()->GetDisplayWidth();
    // The vertical bar takes its width from the control, so it is added to the room for the text.
    // The edit could only be made with a width of 0 before, as the bar is measured after Show.
    edit->SetSize(four + 1 + bar, 80);
    window->UpdatePlacement();
    // Lines depend on the text width, so they are laid out again only after the new size has been
    // placed.
    edit->UpdateLines();
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const REdit::Line& line : edit->GetLines())
      got.emplace_back(line.start, line.length);
    EXPECT_EQ(got, c.lines) << c.name;
    delete edit;
  }
}

TEST_F(REditTest, MultiLineEditsScrollWithTheCaretTheWheelAndPages)
{
  struct Case
  {
    const char* name;
    Steps steps;
    int32_t wheel;  // notches down
    int32_t firstLine;
    int32_t caretLine;
  };
  const Case cases[] = {
      {"down keeps the caret in view", {Hit(VK_DOWN), Hit(VK_DOWN), Hit(VK_DOWN), Hit(VK_DOWN), Hit(VK_DOWN)}, 0, 2, 5},
      {"page down stops at the last line", {Hit(VK_PRIOR), Hit(VK_NEXT), Hit(VK_NEXT), Hit(VK_NEXT)}, 0, 6, 9},
      {"page up moves by the visible lines", {Hit(VK_NEXT), Hit(VK_NEXT), Hit(VK_NEXT), Hit(VK_PRIOR)}, 0, 5, 5},
      {"the wheel scrolls without the caret", {}, -1, 0, 0},
  };
  for (const Case& c : cases)
  {
    const int32_t lineHeight = font.GetLineHeight();
    RMultiLineEdit* edit =
        Place(new RMultiLineEdit(window.get(), "lines", RString("0\n1\n2\n3\n4\n5\n6\n7\n8\n9")), 20, 30, 200,
              4 * lineHeight);
    Show();
    Focus(edit);
    // Selecting all and collapsing to the left puts the caret at the very start; Home alone would
    // reach only the start of its line.
    Run({CtrlKey('A'), Hit(VK_LEFT)});
    Run(c.steps);
    if (c.wheel)
    {
      // One notch is 120 units, and a negative amount scrolls down.
      Driver::Wheel(120 * c.wheel, ScreenX(edit, 20), ScreenY(edit, 10));
      Pump();
      // How many lines a notch moves is left open, so the table's first line is not used here; the
      // view must only have moved and agree with the bar, whose position counts lines.
      EXPECT_GT(edit->GetFirstVisibleLine(), 0) << c.name;
      EXPECT_EQ(edit->GetFirstVisibleLine(), edit->GetVerticalBar()->position) << c.name;
    }
    else
      EXPECT_EQ(edit->GetFirstVisibleLine(), c.firstLine) << c.name;
    EXPECT_EQ(edit->GetCaretLine(), c.caretLine) << c.name;
    delete edit;
  }
}

TEST_F(REditTest, TypingAtTheEndScrollsAndHomeScrollsBack)
{
  REdit* edit = MakeEdit(false, u"", 80, 24);
  Show();
  Focus(edit);
  Run(Type(u"0123456789012345678901234"));
  Pump();
  // The offset is a number of characters, not pixels, and so serves as a start index into the text
  // below.
  const int32_t first = edit->GetHorizontalOffset();
  EXPECT_GT(first, 0);
  const RRectangle r = edit->clientRect;
  // The text from the offset to the caret fits, but with one character more on the left it would
  // not. Together the two checks show that the edit scrolled no further than it had to.
  EXPECT_LE(font.GetTextWidth(edit->GetText(), first, edit->GetCaret() - first), r.x2 - r.x1);
  EXPECT_GT(font.GetTextWidth(edit->GetText(), first - 1, edit->GetCaret() - first + 1), r.x2 - r.x1);
  Run(Hit(VK_HOME));
  Pump();
  EXPECT_EQ(edit->GetHorizontalOffset(), 0);
}

TEST_F(REditTest, TheCaretBlinksAndTheSelectionInvertsPixels)
{
  REdit* edit = MakeEdit(false, u"ab");
  edit->SetHint(RString("hint"));
  Show();
  const uint32_t focused = Bgra(RTestStyle::ColorFor(ControlTypeEdit, RDrawStateEnabled | RDrawStateFocused));
  // The invert operation over the focused background, within a step of rounding.
  auto inverted = [](uint32_t p) {
    return std::abs(int32_t(p >> 16 & 255) - 195) <= 2 && std::abs(int32_t(p >> 8 & 255) - 55) <= 2 &&
           std::abs(int32_t(p & 255) - 195) <= 2;
  };
  Focus(edit);
  const int32_t caretX = CharX(edit, 2);
  // A row close to the top, above the glyphs, so that only caret, selection or background can
  // colour it.
  const int32_t y = edit->clientRect.y1 + 1;
  // Each tick of 200 ms flips the caret between shown and hidden.
  for (int32_t tick = 0; tick < 3; ++tick)
  {
    // The phase is read and not assumed, so the loop works whether the caret starts shown or
    // hidden.
    const bool shown = edit->IsCaretShown();
    if (shown)
      EXPECT_TRUE(inverted(Pixel(edit, caretX, y))) << tick;
    else
      EXPECT_EQ(Pixel(edit, caretX, y), focused) << tick;
    // Three pixels to the right the background must show in both phases, which bounds the width of
    // the caret.
    EXPECT_EQ(Pixel(edit, caretX + 3, y), focused) << tick;
    Driver::AdvanceClock(200);
    Pump();
    EXPECT_NE(edit->IsCaretShown(), shown) << tick;
  }
  // Waits out one more tick if needed, so that the caret is hidden before the selection is
  // checked.
  if (edit->IsCaretShown())
  {
    Driver::AdvanceClock(200);
    Pump();
  }
  Run(CtrlKey('A'));
  Pump();
  // The top row above the glyphs: the highlight colour across the selected characters only.
  const uint32_t highlight = edit->GetColor(StdColorHighlight).GetValue() & 0xFFFFFFu;
  EXPECT_EQ(Pixel(edit, CharX(edit, 1), y) & 0xFFFFFFu, highlight);
  // This point lies past the last character, so the selection must not reach it.
  EXPECT_EQ(Pixel(edit, caretX + 3, y), focused);
}

TEST_F(REditTest, TheHintShowsOnlyWhileEmptyAndUnfocused)
{
  REdit* edit = MakeEdit(false, u"");
  edit->SetHint(RString("Search"));
  RButton* other = new RButton(window.get(), "other", RSharedContentData(RString("x"), 0));
  Place(other, 20, 100, 40, 20);
  Show();
  // Counts the pixels in the left 80 by 24 that differ from the corner pixel, so it needs no
  // knowledge of the colours for each focus state.
  auto marked = [&] {
    const uint32_t background = Pixel(edit, 0, 0);
    int32_t count = 0;
    for (int32_t x = 0; x < 80; ++x)
      for (int32_t y = 0; y < 24; ++y)
        count += Pixel(edit, x, y) != background;
    return count;
  };
  EXPECT_GT(marked(), 10);
  Focus(edit);
  // Only the caret's column differs while focused.
  EXPECT_LE(marked(), 24);
  Later();
  ClickAt(other);
  EXPECT_FALSE(edit->IsCaretShown());
  EXPECT_GT(marked(), 10);
  // The caret stays hidden while the focus is elsewhere.
  Driver::AdvanceClock(1000);
  Pump();
  EXPECT_FALSE(edit->IsCaretShown());
}

TEST_F(REditTest, SetTextAndLimitsKeepCaretAndSelectionInside)
{
  REdit* edit = MakeEdit(false, u"abcdef");
  Show();
  // Caret and selection end are both put at the last position, where any shortening of the text
  // must pull them back.
  edit->SetCaretPosition(6);
  edit->SetSelection(2, 6);
  recorder.notifies.clear();
  // A change of case alone is taken.
  edit->SetText(RString("ABCDEF"));
  EXPECT_EQ(Text(edit->GetText()), u"ABCDEF");
  EXPECT_FALSE(edit->HasSelection());
  edit->SetSelection(1, 6);
  // Cutting to three characters moves the caret and the selection end from 6 to 3, while the
  // anchor at 1 is still inside and stays.
  edit->SetMaxLength(3);
  EXPECT_EQ(Text(edit->GetText()), u"ABC");
  EXPECT_EQ(edit->GetCaret(), 3);
  EXPECT_EQ(edit->GetSelectionEnd(), 3);
  EXPECT_EQ(edit->GetSelectionAnchor(), 1);
  edit->SetText(RString("x"));
  EXPECT_EQ(edit->GetCaret(), 1);
  Pump();
  // Changes made by code are not reported to the recorder, unlike typing and pasting.
  EXPECT_TRUE(recorder.notifies.empty());
}

TEST_F(REditTest, SavedStateRoundTripsAndHostileStateIsHarmless)
{
  struct Case
  {
    const char* name;
    char16_t showChar;
    int32_t maxLength;
    // Separates a missing attribute, which keeps the current text, from one that is present.
    bool hasText;
    std::u16string saved;
    std::u16string expected;
  };
  const Case cases[] = {
      {"the text comes back", 0, -1, true, u"restored", u"restored"},
      {"no text keeps the current one", 0, -1, false, u"", u"current"},
      {"longer than the maximum is cut", 0, 4, true, std::u16string(100000, u'z'), u"zzzz"},
      {"a password edit takes none", u'*', -1, true, u"injected", u"current"},
  };
  for (const Case& c : cases)
  {
    REdit* edit = MakeEdit(false, u"current");
    edit->SetShowChar(c.showChar);
    if (c.maxLength >= 0)
      edit->SetMaxLength(c.maxLength);
    Show();
    // Caret and selection end stand at 7, the length of "current", so the restored "zzzz" forces
    // both back to at most 4.
    edit->SetCaretPosition(edit->GetText().GetLength());
    edit->SetSelection(0, edit->GetText().GetLength());
    int32_t changes = 0;
    struct Listener : REventTarget
    {
      int32_t* count;
      int32_t On(ROnNotifyParams*)
      {
        ++*count;
        return 0;
      }
    } listener;
    listener.count = &changes;
    edit->OnChange.AddHandler(&listener, &Listener::On);
    RXmlItem item;
    if (c.hasText)
      item.SetAttribute(RString("text"), RString(c.saved.c_str()));
    edit->LoadState(item);
    EXPECT_EQ(Text(edit->GetText()), c.expected) << c.name;
    EXPECT_LE(edit->GetCaret(), edit->GetText().GetLength()) << c.name;
    EXPECT_LE(edit->GetSelectionEnd(), edit->GetText().GetLength()) << c.name;
    // The event comes once for each load, even where the text is kept because none was saved or
    // the edit is masked.
    EXPECT_EQ(changes, 1) << c.name;
    Pump();
    RXmlItem stored;
    EXPECT_TRUE(edit->StoreState(stored));
    // A masked edit must not write its text into the saved state, though storing still reports
    // success.
    EXPECT_EQ(stored.HasAttribute(RString("text")), c.showChar == 0) << c.name;
    if (c.showChar == 0)
    {
      EXPECT_EQ(Text(stored.GetAttribute(RString("text"), RString())), c.expected) << c.name;
    }
    // The listener is local to this pass, so it is detached before the edit is destroyed.
    edit->OnChange.RemoveHandlersOf(&listener);
    delete edit;
  }
}

TEST_F(REditTest, XmlAttributesSetTheEdit)
{
  REdit* edit = MakeEdit(false, u"");
  RXmlItem item;
  item.SetAttribute(RString("multiline"), RString("1"));
  item.SetAttribute(RString("wraplines"), RString("0"));
  // The limit applies to the text and the positions from the same item: "abcdefgh" is cut to
  // "abcde", and the caret asked for at 99 ends at 5. The selection from 1 to 3 fits and is kept,
  // independent of the caret.
  item.SetAttribute(RString("maxlength"), RString("5"));
  item.SetAttribute(RString("text"), RString("abcdefgh"));
  item.SetAttribute(RString("cursorpos"), RString("99"));
  item.SetAttribute(RString("selectionstart"), RString("1"));
  item.SetAttribute(RString("selectionend"), RString("3"));
  // Only the first character is taken as the mask.
  item.SetAttribute(RString("showchar"), RString("*x"));
  item.SetAttribute(RString("filter"), RString("INT"));
  edit->LoadFromXml(item);
  EXPECT_TRUE(edit->IsMultiLine());
  EXPECT_FALSE(edit->HasOption(REdit::OptionWrapLines));
  EXPECT_EQ(edit->GetMaxLength(), 5);
  EXPECT_EQ(Text(edit->GetText()), u"abcde");
  EXPECT_EQ(edit->GetCaret(), 5);
  EXPECT_EQ(edit->GetSelectionAnchor(), 1);
  EXPECT_EQ(edit->GetSelectionEnd(), 3);
  EXPECT_EQ(edit->GetShowChar(), u'*');
  EXPECT_EQ(edit->GetFilter(), &RCharFilter::IntegerFilter);
  // A multi-line edit is never masked.
  EXPECT_EQ(Text(edit->GetDisplayText()), u"abcde");
  // Read-only hides the key button.
  REdit* keyed = Place(new REdit(window.get(), "keyed", RString("x"), true), 20, 80, 200, 24);
  ASSERT_NE(keyed->GetKeyButton(), nullptr);
  EXPECT_TRUE(keyed->GetKeyButton()->visible);
  RXmlItem readOnly;
  readOnly.SetAttribute(RString("readonly"), RString("1"));
  keyed->LoadFromXml(readOnly);
  EXPECT_TRUE(keyed->HasOption(REdit::OptionReadOnly));
  EXPECT_FALSE(keyed->GetKeyButton()->visible);
  RXmlItem help;
  edit->StoreHelpInfo(help);
  EXPECT_EQ(Text(help.GetAttribute(RString("controlname"), RString())), u"Edit");
  EXPECT_EQ(help.GetSubItemCount(), 5);
}

}  // namespace
}  // namespace edit_test
