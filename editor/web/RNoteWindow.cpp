/*
 * Provides two modal forms, a support note and a preset submission, with the functions that show
 * them and post what was entered. The post runs in the background and ends in a callback that
 * holds just a control pointer, tested for being alive before it owns a message. For a preset, the
 * plug-in's settings and the author's details go into an XML document, which is sent as hex text
 * beside a plain report. Errors raised before the post starts are caught and shown by the function
 * that opened the form.
 */
#include "editor/web/RNoteWindow.h"

#include <memory>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RDateTime.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "values/RStoreContext.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
constexpr int32_t LabelStyle = 24;
constexpr int32_t InfoStyle = 11;

RString Text(const char* text)
{
  return Translate(RString(text), RString());
}

RSharedContentData Notice(const char* text)
{
  RSharedContentData content(Text(text), StdBitmapNotice, 1);
  content.SetTextFlags(InfoStyle);
  return content;
}

// On top of the window, or filling what the rows leave (its height then follows the
// window's width).
RStaticMultiLine* AddInfo(RControl* window, const RSharedContentData& info, bool fills)
{
  auto* shown = new RStaticMultiLine(window, RString("info"), info);
  shown->layoutRatioX = 100;
  shown->layoutRatioY = 100;
  shown->plasticAdaptSize = true;
  if (fills)
    window->SetClientControl(shown);
  else
    (new RLayoutTop(window))->AddControl(shown);
  return shown;
}

REdit* AddRow(RControl* window, const char* label, const char* name, const char* hint)
{
  auto* field = new REdit(window, RString(name), RString(), false);
  // Room for an address; the rows then give the window its width.
  field->minClientWidth = 240;
  if (hint != nullptr)
    field->SetHint(Text(hint));
  AddLabelledRow(window, RSharedContentData(Text(label), LabelStyle), field);
  return field;
}

void AppendLine(RString& report, const char* label, const RString& value)
{
  if (!value.IsEmpty())
    report = report + RString(label) + value + RString("\n");
}

// Used for the subjects of both posts: "RKelvane (prog)" becomes "RKELVANE (PROG)".
RString UpperCase(const char* text)
{
  return RString(text).ToUpper();
}

// The outcome of a post that has come back: the success text, or the failure (the server's
// text as plain text), owned by the owner while it still exists.
void ShowOutcome(const RString& failure, const char* success, RControl* owner)
{
  // The owner may have been closed while the post was under way. Its pointer is therefore tested
  // before use, and the message appears without an owner if it is gone.
  RControl* shown = RControl::IsAlive(owner) ? owner : nullptr;
  if (failure.IsEmpty())
    ShowInformationMessage(RSharedContentData(Text(success), 0), shown);
  else
    ShowErrorMessage(RSharedContentData(failure, 0), shown);
}
}  // namespace

RNoteWindow::RNoteWindow(RControl* owner, const RString& name, const RString& title, const RSharedContentData& info)
    : RWindow(name)
{
  InitWindow(owner, title.IsEmpty() ? Text("Enter your note") : title, true, RPoint2D{0, 0}, RPoint2D{1, 1}, true);
  buttons.CreateOkCancel(this, true);
  if (!info.IsEmpty())
    AddInfo(this, info, false)->aspectFactor = 2.0f;
  new RLayoutGrid(this, 2, 0);
  email = AddRow(this, "E-mail", "email", nullptr);
  text = new RMultiLineEdit(this, RString("text"), RString());
  text->minClientWidth = 300;
  text->minClientHeight = 300;
  // The note itself is not kept for the next opening of the window.
  text->enableSaveState = false;
  SetClientControl(text);
  text->SetFocus();
  // Comes last, since the size needed is known only once all the controls exist.
  GrowToMinimalSize(this);
}

RString RNoteWindow::GetEmail()
{
  return email->GetText();
}

RString RNoteWindow::GetText()
{
  return text->GetText();
}

// Throws before anything is posted when the note is empty; finished is then not called, so the
// caller has to catch the exception. A note of blanks alone passes, and the e-mail address may be
// empty.
void RNoteWindow::Send(const RString& address, const RString& subject, const RString& checkValue,
                       const RWebRequestLimits& limits, std::function<void(const RString& failure)> finished)
{
  const RString note = GetText();
  if (note.GetLength() == 0)
    throw RException(RString(), Text("You did not specify any note."), 0);
  // The two empty texts and the false stand for a post without an attachment.
  PostSubmissionFormInBackground(address, subject, checkValue, note, GetEmail(), RString(), RString(), false, limits,
                                 std::move(finished));
}

RNoteWindowWithAttachement::RNoteWindowWithAttachement(const RString& controlName, const RString& title)
    : RWindow(controlName)
{
  InitWindow(nullptr, title.IsEmpty() ? Text("Submit preset") : title, true, RPoint2D{0, 0}, RPoint2D{1, 1}, true);
  buttons.CreateOkCancel(this, true);
  // The rows sit above the buttons; the explanation fills the rest above them, so that its
  // height follows the width the rows give the window.
  auto* rows = new RControl(this, RString("author"));
  rows->layoutRatioY = 0;
  new RLayoutOccupyBorder(rows, 0, 8, 0, 8);
  new RLayoutGrid(rows, 2, 0);
  name = AddRow(rows, "Name", "name", "Not required");
  email = AddRow(rows, "E-mail", "email", nullptr);
  www = AddRow(rows, "Website", "www", "Not required");
  note = AddRow(rows, "Notes", "note", "Not required");
  (new RLayoutBottom(this))->AddControl(rows);
  RStaticMultiLine* info = AddInfo(
      this, Notice("If you click Ok, current settings will be sent to Ostrevo. We can then make it public in the next "
                   "version or even create a template from it. You can specify info about you, which may be seen by all "
                   "users of the preset. Creators of good presets may be also awarded by software for free."),
      true);
  info->minClientWidth = 300;
  name->SetFocus();
  GrowToMinimalSize(this);

}

// Empty fields leave no attribute behind. The two arrays are matched by position, so their order
// must stay the same; the notes become the element's value instead of an attribute.
void RNoteWindowWithAttachement::StoreAuthor(RXmlItem& author)
{
  const RString values[] = {name->GetText(), email->GetText(), www->GetText()};
  const char* const keys[] = {"Name", "Email", "WWW"};
  for (int32_t i = 0; i < 3; ++i)
    if (!values[i].IsEmpty())
      author.SetAttribute(RString(keys[i]), values[i]);
  const RString notes = note->GetText();
  if (!notes.IsEmpty())
    author.value = notes;
}

// AppendLine drops empty values, so with just the website filled in the report is the heading
// followed by one "WWW: " line.
RString RNoteWindowWithAttachement::MakeReport()
{
  RString report("TESTING PRESET\n");
  AppendLine(report, "Name: ", name->GetText());
  AppendLine(report, "E-mail: ", email->GetText());
  AppendLine(report, "WWW: ", www->GetText());
  AppendLine(report, "Notes: ", note->GetText());
  return report;
}

// Writes the document to memory as UTF-8. The local stream has to last only through SendReport,
// which reads it before returning.
void RNoteWindowWithAttachement::Send(const RXmlItem& document, const RString& address, const RString& subject,
                                      const RString& checkValue, const RString& attachmentName,
                                      const RWebRequestLimits& limits,
                                      std::function<void(const RString& failure)> finished)
{
  RMemoryStream stream;
  document.SaveToStream(stream, true, RString("utf-8"));
  SendReport(stream, address, subject, checkValue, attachmentName, limits, std::move(finished));
}

void RNoteWindowWithAttachement::SendReport(RStream& document, const RString& address, const RString& subject,
                                            const RString& checkValue, const RString& attachmentName,
                                            const RWebRequestLimits& limits,
                                            std::function<void(const RString& failure)> finished)
{
  const RString report = MakeReport();
  // The fields and the document become plain texts before the background post starts, so neither
  // the window nor the stream is needed afterwards.
  const RString hex = document.ReadAsHexText(true);
  PostSubmissionFormInBackground(address, subject, checkValue, report, email->GetText(), attachmentName, hex, true,
                                 limits, std::move(finished));
}

void ContactSupport(RControl* sender, RControl* editorControl, const RWebRequestLimits& limits)
{
  // Held outside the first try so that the entered text can still be read after the modal run.
  // Errors of that first part are shown over the sender, later ones over the editor.
  std::unique_ptr<RNoteWindow> window;
  try
  {
    const RSharedContentData info =
        Notice("You can use this form to contact Ostrevo directly. You can present your notes, opinions, ideas, bugs or "
               "just anything you want our people to know. This way we would like to improve our software as much as "
               "possible!");
    window = std::make_unique<RNoteWindow>(sender, RString("note"), RString(), info);
    if (window->ShowModal(RControl::KeepOwner()) != ModalOk)
      return;
  }
  catch (const RException& error)
  {
    ShowErrorMessage(RSharedContentData(error.GetMessage(), 0), sender);
    return;
  }
  try
  {
    // The callback captures the editor's pointer and nothing of the window, which is destroyed
    // when this function returns, possibly before the post has ended.
    window->Send(GetNotePageAddress(), UpperCase("RKelvane (prog)"), MakeSubmissionCheckValue(), limits,
                 [editorControl](const RString& failure) {
                   ShowOutcome(failure, "Your note has successfully been posted.", editorControl);
                 });
  }
  catch (const RException& error)
  {
    ShowErrorMessage(RSharedContentData(error.GetMessage(), 0), editorControl);
  }
}

void SubmitPreset(RAudioEffectPluginToAudioPluginAdapter& plugin, RControl* sender, const RWebRequestLimits& limits)
{
  try
  {
    RNoteWindowWithAttachement window(RString("SendPreset"), RString());
    if (window.ShowModal(sender) != ModalOk)
      return;
    // The settings are collected after the form is accepted, so they are those of that moment and
    // not of its opening. The root gets two children: "preset" for the plug-in's settings and
    // "AUTHOR" for the form's fields.
    RXmlItem document;
    document.name = RString("TESTINGPRESET");
    RXmlItem* preset = document.GetOrAddSubItem(RString("preset"));
    RStoreContext context{true, preset};
    plugin.StoreSettings(&context);
    // Set after StoreSettings, so that this name stands even if the settings wrote one. The name
    // field is optional; left empty, it gives just "TEST ".
    preset->SetAttribute(RString("name"), RString("TEST ") + window.name->GetText());
    window.StoreAuthor(*document.GetOrAddSubItem(RString("AUTHOR")));
    // The local time in the name tells apart attachments sent at different times.
    const RString attachmentName =
        RString("RKelvanepresets") + RDateTime::NowLocal().ToText() + RString(".xml");
    window.Send(document, GetNotePageAddress(), UpperCase("RKelvane (preset)"), MakeSubmissionCheckValue(),
                attachmentName, limits, [sender](const RString& failure) {
                  ShowOutcome(failure, "Your preset has successfully been submitted.", sender);
                });
  }
  catch (const RException& error)
  {
    // Reached only by errors before the post is under way; the outcome of the post itself arrives
    // through the callback.
    ShowErrorMessage(RSharedContentData(error.GetMessage(), 0), sender);
  }
}
