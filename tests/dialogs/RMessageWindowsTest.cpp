// The message, error and question boxes answered through the window server.

#include "DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/message/RMessageDialogWindow.h"

namespace {

// Opens the message, error and question boxes through their public functions and answers each from
// a script that runs while the box is up. The script first copies what the box shows into a
// record, then clicks, presses a key or closes, and the test compares the record once the call has
// returned. Further tests build the box directly to check its default button and its handling of
// the caller's content, and follow the question a window asks before closing.
class RMessageWindows : public RDialogTest
{
};

// Selects which of the three functions a case calls; only the question returns an answer.
enum class Kind
{
  Information,
  Error,
  Question,
};

// How the script answers. The clicks go by control name: the first button is "Button", the second
// "Button2".
enum class Answer
{
  ClickFirst,
  ClickSecond,
  Enter,
  EscapeThenClose,
};

// The starting values differ from what the cases expect, -1 for icon and picture and 99 for the
// cursor, so a box that was never inspected cannot pass.
struct Seen
{
  std::string title;
  int32_t buttons = 0;
  std::string firstText;
  int32_t firstIcon = -1;
  int32_t picture = -1;
  int32_t forcedCursor = 99;
  bool openAfterEscape = false;
};


TEST_F(RMessageWindows, EachBoxIsAnsweredByItsButtons)
{
  struct Case
  {
    Kind kind;
    bool defaultYes;
    const char* title;
    Answer answer;
    bool answeredYes;
    const char* shownTitle;
    int32_t buttons;
    const char* firstText;
    int32_t firstIcon;
    int32_t picture;
  };
  // Enter follows the default, so a question gives yes or no according to defaultYes. A click
  // overrides it in both directions, and closing means no even where yes is the default.
  const Case cases[] = {
      {Kind::Information, false, "", Answer::ClickFirst, false, "Information", 1, "", StdIconOk, StdBitmapNotice},
      {Kind::Information, false, "Done", Answer::Enter, false, "Done", 1, "", StdIconOk, StdBitmapNotice},
      {Kind::Error, false, "", Answer::ClickFirst, false, "Error", 1, "Close", StdIconClose, StdBitmapExclamation},
      {Kind::Error, false, "Disk", Answer::EscapeThenClose, false, "Disk", 1, "Close", StdIconClose, StdBitmapExclamation},
      {Kind::Question, true, "", Answer::Enter, true, "Question", 2, "Yes", StdIconOk, StdBitmapQuestion},
      {Kind::Question, false, "", Answer::Enter, false, "Question", 2, "Yes", StdIconOk, StdBitmapQuestion},
      {Kind::Question, false, "", Answer::ClickFirst, true, "Question", 2, "Yes", StdIconOk, StdBitmapQuestion},
      {Kind::Question, true, "", Answer::ClickSecond, false, "Question", 2, "Yes", StdIconOk, StdBitmapQuestion},
      {Kind::Question, true, "Sure?", Answer::EscapeThenClose, false, "Sure?", 2, "Yes", StdIconOk, StdBitmapQuestion},
  };
  // A forced cursor is set beforehand to show that a box lifts it while open and puts it back
  // afterwards.
  windows->SetForcedCursor(StdCursorWait);
  for (const Case& c : cases)
  {
    Seen seen;
    // The assertion leaves only this lambda when it fails, so the step still goes on to answer the
    // box and the call can return.
    auto inspect = [&seen](RControl* dialog) {
      auto* box = dynamic_cast<RMessageDialogWindow*>(dialog);
      ASSERT_NE(box, nullptr);
      seen.title = Utf8(box->caption);
      seen.buttons = box->buttonCount;
      seen.firstText = Utf8(box->buttons[0]->GetContent().GetText());
      seen.firstIcon = int32_t(box->buttons[0]->GetContent()->iconValue);
      seen.picture = int32_t(box->image->GetContent()->iconValue);
      seen.forcedCursor = RWindows::Get()->GetForcedCursor();
    };
    // The steps refer to this round's case and record, which is fine because the box is opened and
    // answered within the same round.
    std::vector<RDialogScript::Step> steps;
    switch (c.answer)
    {
      case Answer::ClickFirst:
        steps.push_back([&](RControl* d) { inspect(d); RDialogScript::ClickNamed(d, "Button"); });
        break;
      case Answer::ClickSecond:
        steps.push_back([&](RControl* d) { inspect(d); RDialogScript::ClickNamed(d, "Button2"); });
        break;
      case Answer::Enter:
        steps.push_back([&](RControl* d) { inspect(d); RDialogScript::PressKey(d, VK_RETURN); });
        break;
      case Answer::EscapeThenClose:
        steps.push_back([&](RControl* d) {
          inspect(d);
          RDialogScript::PressKey(d, VK_ESCAPE);
          // Escape must leave the box open, so visibility is read between the key press and the
          // actual close. Reading it later would always find the box closed.
          seen.openAfterEscape = IsWindowVisible(HandleOf(d));
          d->CloseByUser();
        });
        break;
    }
    // Must come before the box is opened, since the calls below return only once it has been
    // answered.
    script.Start(window.get(), steps);
    const RSharedContentData message(RString("Something happened."), 24);
    // Stays false for the two kinds without an answer, matching their cases.
    bool yes = false;
    if (c.kind == Kind::Information)
      ShowInformationMessage(message, window.get(), RString::FromText(c.title));
    else if (c.kind == Kind::Error)
      ShowErrorMessage(message, window.get(), RString::FromText(c.title));
    else
      yes = AskQuestion(message, window.get(), c.defaultYes, RString::FromText(c.title));
    ASSERT_TRUE(script.Done()) << c.shownTitle;
    EXPECT_EQ(yes, c.answeredYes) << c.shownTitle;
    EXPECT_EQ(seen.title, c.shownTitle);
    EXPECT_EQ(seen.buttons, c.buttons) << c.shownTitle;
    EXPECT_EQ(seen.firstText, c.firstText) << c.shownTitle;
    EXPECT_EQ(seen.firstIcon, c.firstIcon) << c.shownTitle;
    EXPECT_EQ(seen.picture, c.picture) << c.shownTitle;
    // Inside the box no cursor was forced, which reads as -1.
    EXPECT_EQ(seen.forcedCursor, -1) << c.shownTitle;
    if (c.answer == Answer::EscapeThenClose)
    {
      EXPECT_TRUE(seen.openAfterEscape) << c.shownTitle;
    }
    EXPECT_EQ(windows->GetForcedCursor(), StdCursorWait) << c.shownTitle;
  }
}

TEST_F(RMessageWindows, ASingleLineMessageWrapsWithoutChangingTheCallersContent)
{
  const RSharedContentData message(RString("A long message that needs more than one line to be read in full."), 24);
  // A second holder of the same content, to notice a change made through shared data.
  const RSharedContentData keep = message;
  RMessageDialogWindow box(window.get(), RString("t"), message, RSharedContentData(StdBitmapNotice, 0), 1, 0);
  // The box needs different flags for wrapping, 8 instead of 24, and must set them on a copy: both
  // holders outside still read 24 below.
  EXPECT_EQ(box.info->GetContent()->textFlags, 8);
  EXPECT_EQ(int32_t(box.info->GetContent()->alignment), 0);
  EXPECT_EQ(message->textFlags, 24);
  EXPECT_EQ(keep->textFlags, 24);
  EXPECT_TRUE(box.buttons[0]->HasFlag(RButton::FlagDefault));
  EXPECT_TRUE(box.buttons[0]->IsFocused());
}

TEST_F(RMessageWindows, ADefaultIndexOutsideTheButtonsMakesNoDefault)
{
  // With two buttons the valid indices are 0 and 1, so 2 is the first one past the end.
  for (int32_t index : {-1, 2, 3})
  {
    RMessageDialogWindow box(window.get(), RString("t"), RSharedContentData(RString("m"), 8),
                             RSharedContentData(StdBitmapNotice, 0), 2, index);
    EXPECT_FALSE(box.buttons[0]->HasFlag(RButton::FlagDefault)) << index;
    EXPECT_FALSE(box.buttons[1]->HasFlag(RButton::FlagDefault)) << index;
    // Without a default button nothing receives the focus either.
    EXPECT_EQ(box.focusedControl, nullptr) << index;
  }
}

TEST_F(RMessageWindows, ClosingAnAskingWindowGoesThroughTheQuestion)
{
  // Connects the window server to the real question box, which QueryClose relies on here; the hook
  // is taken out again at the end.
  InstallDialogHooks();
  window->askBeforeClose = true;
  for (const auto& [button, agreed] : {std::pair{"Button", true}, std::pair{"Button2", false}})
  {
    std::string asked;
    // The button name is captured as a copy under a new name, because before C++20 a lambda could
    // not capture a structured binding directly.
    script.Start(window.get(), {[&, name = button](RControl* d) {
                   asked = Utf8(static_cast<RMessageDialogWindow*>(d)->info->GetContent().GetText());
                   RDialogScript::ClickNamed(d, name);
                 }});
    // The return value is the user's answer: yes lets the window close, no keeps it open.
    EXPECT_EQ(window->QueryClose(), agreed) << button;
    EXPECT_EQ(asked, "Are you sure you want to close the application?");
  }
  windows->askQuestion = nullptr;
}

}  // namespace
