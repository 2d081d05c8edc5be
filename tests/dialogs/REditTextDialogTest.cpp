// The text-entry dialog typed into and answered through the window server.

#include "DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/value/RValueButton.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/text/REditTextDialog.h"
#include "values/RValueNumber.h"

namespace {

class REditTextDialogs : public RDialogTest
{
protected:
  // Sends the characters through the driver as keyboard input, not to the editor directly, so they
  // land where the focus is. Each char is widened by itself, so the text must be ASCII. Processing
  // the messages at the end lets the caller read the editor at once.
  static void Type(RControl* dialog, const char* text)
  {
    for (const char* c = text; *c; ++c)
      RWin32TestDriver::TypeCharacter(char16_t(*c));
    dialog->ProcessPendingMessages();
  }
};

// Keeps a list, not just the last text, so a handler called twice shows up as well as one not
// called.
struct TextRecorder : REventTarget
{
  int32_t OnText(ROnStringParams* params)
  {
    texts.push_back(Utf8(params->text));
    return 0;
  }
  std::vector<std::string> texts;
};

// AskText does not return until the dialog is answered, so the script step does the typing and
// answering from inside that call. What it sees is copied to locals, since the dialog is not
// looked at after the call.
TEST_F(REditTextDialogs, AskTextReturnsWhatWasTypedOnlyForOk)
{
  enum Answer
  {
    ClickOk,
    Enter,
    ClickCancel,
    CloseRequest,
  };
  struct Case
  {
    const char* typed;
    Answer answer;
    bool password;
    bool entered;
    const char* result;
  };
  const Case cases[] = {
      {"new name", ClickOk, false, true, "new name"},
      {"other", Enter, false, true, "other"},
      {"secret", ClickOk, true, true, "secret"},
      {"dropped", ClickCancel, false, false, "old"},
      {"dropped", CloseRequest, false, false, "old"},
  };
  // A forced cursor is set beforehand to see that the dialog lifts it while open, read as -1, and
  // that it is back after each answer.
  windows->SetForcedCursor(StdCursorWait);
  for (const Case& c : cases)
  {
    std::string name, shown, title;
    // A start value that the check does not accept, so a step that never ran cannot pass.
    int32_t cursor = 99;
    script.Start(window.get(), {[&](RControl* d) {
                   ASSERT_NE(d, nullptr);
                   name = Utf8(d->GetName());
                   title = Utf8(d->caption);
                   cursor = RWindows::Get()->GetForcedCursor();
                   Type(d, c.typed);
                   // Reads the displayed text, not the value, because a password differs in just
                   // that. It must happen before the answer closes the dialog.
                   shown = Utf8(static_cast<REdit*>(FindNamed(d, "Editor"))->GetDisplayText());
                   switch (c.answer)
                   {
                     case ClickOk: RDialogScript::ClickNamed(d, "Ok"); break;
                     case Enter: RDialogScript::PressKey(d, VK_RETURN); break;
                     case ClickCancel: RDialogScript::ClickNamed(d, "Cancel"); break;
                     case CloseRequest: d->CloseByUser(); break;
                   }
                 }});
    // Carries the initial text in and the answer out; after Cancel or a close request it must
    // still be "old".
    RString text("old");
    const bool entered = AskText(RSharedContentData(RString("Name of the preset:"), 24), text, true, window.get(),
                                 RString("Rename"), &RCharFilter::AllFilter, c.password);
    ASSERT_TRUE(script.Done()) << c.typed;
    EXPECT_EQ(entered, c.entered) << c.typed;
    EXPECT_EQ(Utf8(text), c.result) << c.typed;
    EXPECT_EQ(name, "EditDialog");
    EXPECT_EQ(title, "Rename");
    EXPECT_EQ(cursor, -1);
    // The initial text was selected, so typing replaced it.
    std::string expectedShown = c.typed;
    // A password shows one black circle, three bytes in UTF-8, for each typed character: "secret"
    // gives six circles, 18 bytes.
    if (c.password)
    {
      expectedShown.clear();
      for (size_t i = 0; i < std::strlen(c.typed); ++i)
        expectedShown += "\xE2\x97\x8F";
    }
    EXPECT_EQ(shown, expectedShown) << c.typed;
    EXPECT_EQ(windows->GetForcedCursor(), StdCursorWait);
  }
}

// The dialogs are built but not run, so these checks cover what the constructor alone sets up,
// including the focus in the editor.
TEST_F(REditTextDialogs, TheFormFollowsTheSettings)
{
  struct Case
  {
    bool multiLine;
    bool withInfo;
    bool showCancel;
    const char* caption;
    const char* name;
  };
  const Case cases[] = {
      {false, true, true, "Title", "EditDialog"},
      {false, false, false, "", "EditDialog"},
      {true, true, true, "", "EditDialogMultiLine"},
      {true, false, false, "Notes", "EditDialogMultiLine"},
  };
  for (const Case& c : cases)
  {
    REditTextDialog::Settings s;
    s.owner = window.get();
    // Empty content means no info text, and the "Info" control must then be absent, not merely
    // blank.
    s.info = c.withInfo ? RSharedContentData(RString("Explain"), 24) : RSharedContentData();
    s.text = RString("abc");
    s.showCancel = c.showCancel;
    s.caption = RString::FromText(c.caption);
    s.multiLine = c.multiLine;
    s.filter = &RCharFilter::IntegerFilter;
    REditTextDialog dialog(s);
    EXPECT_EQ(Utf8(dialog.GetName()), c.name);
    EXPECT_EQ(FindNamed(&dialog, "Info") != nullptr, c.withInfo) << c.name;
    EXPECT_EQ(FindNamed(&dialog, "Cancel") != nullptr, c.showCancel) << c.name;
    EXPECT_NE(FindNamed(&dialog, "Keyboard"), nullptr) << c.name;
    // Compares two conditions, so it fails both for a caption bar without text and for a text
    // without its bar.
    EXPECT_EQ(dialog.captionType == CaptionNone, std::string(c.caption).empty()) << c.name;
    EXPECT_EQ(dynamic_cast<RMultiLineEdit*>(dialog.editor) != nullptr, c.multiLine) << c.name;
    EXPECT_EQ(dialog.editor->GetFilter(), &RCharFilter::IntegerFilter);
    EXPECT_TRUE(dialog.editor->IsFocused()) << c.name;
    EXPECT_TRUE(dialog.ok->HasFlag(RButton::FlagDefault));
    if (c.multiLine)
    {
      EXPECT_EQ(dialog.editor->minClientWidth, 200);
      EXPECT_EQ(dialog.editor->minClientHeight, 200);
    }
    else
    {
      EXPECT_EQ(dialog.clientControl, c.withInfo ? FindNamed(&dialog, "Info") : nullptr) << c.name;
    }
  }
}

// ShowTextDialog returns while the dialog is still open, so the test pumps messages itself and
// receives the text through the handler.
TEST_F(REditTextDialogs, TheModelessDialogHandsTheTextToItsHandlerOnOk)
{
  for (const auto& [button, delivered] : {std::pair{"Ok", true}, std::pair{"Cancel", false}})
  {
    TextRecorder recorder;
    REditTextDialog* dialog = ShowTextDialog(RSharedContentData(), RString("1"),
                                             RHandlerNoAdditionals::Make(&recorder, &TextRecorder::OnText), true,
                                             window.get(), RString());
    Pump();
    EXPECT_TRUE(dialog->IsWindowVisible());
    // The result must be "77" alone: the initial "1" is replaced, not extended.
    Type(dialog, "77");
    RDialogScript::ClickNamed(dialog, button);
    Pump();
    EXPECT_FALSE(dialog->IsWindowVisible()) << button;
    EXPECT_EQ(recorder.texts, delivered ? std::vector<std::string>{"77"} : std::vector<std::string>{}) << button;
    // Closing just hides the dialog; it can still be asked whether it is visible, and the test
    // deletes it. The recorder is declared first, so it outlives the dialog that refers to it.
    delete dialog;
  }
}

TEST_F(REditTextDialogs, AValueControlTypesItsValueIntoTheDialog)
{
  InstallDialogHooks();
  double bound = 50;
  auto* button = Place(new RValueButton(window.get(), "value",
                                        new RValueDouble(RBinding<double>::Bind(&bound), 0.0, 100.0), true),
                       10, 10, 80, 24);
  Pump();
  // The call returns with the dialog open, which lets the lines below type into it directly
  // without a script step.
  button->EditValueText(false);
  Pump();
  RControl* dialog = script.NewestDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Utf8(dialog->GetName()), "EditDialog");
  EXPECT_EQ(dialog->owner, window.get());
  Type(dialog, "42");
  RDialogScript::ClickNamed(dialog, "Ok");
  Pump();
  // The value is bound to the local variable, so Ok has to carry the typed text through the value
  // object into it, from 50 to 42.
  EXPECT_DOUBLE_EQ(bound, 42);
  // This fixture has no TearDown of its own, so the hooks are cleared here.
  windows->askQuestion = nullptr;
  windows->showHelpWindow = nullptr;
  RControlValue::popupHooks = RValuePopupHooks();
}

}  // namespace
