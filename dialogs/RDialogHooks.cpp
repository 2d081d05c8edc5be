/*
 * Supplies the functions through which windows, value controls and edits reach the dialogs.
 * InstallDialogHooks stores them in the hook pointers of those classes, and the small adapters
 * above it convert arguments and results between a hook's form and a dialog's.
 */
#include "dialogs/RDialogHooks.h"

#include "controls/caption/RCaptionButtonRow.h"
#include "controls/edit/REdit.h"
#include "controls/value/RControlValue.h"
#include "dialogs/files/RFileButtonRows.h"
#include "dialogs/help/RDocumentationExport.h"
#include "dialogs/help/RHelpWindow.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/richtext/RSTML.h"
#include "dialogs/text/REditTextDialog.h"

namespace {

int32_t AskWindowQuestion(RControl* owner, const RString& text, const RString& title)
{
  // The hook returns a modal result code, so the yes or no answer is turned into ModalYes or
  // ModalNo.
  return AskQuestion(RSharedContentData(text, 24), owner, true, title) ? ModalYes : ModalNo;
}

// The value controls type their values into a modeless text dialog that they own.
RControl* OpenValueTextEntry(RControlValue& control, const RSharedContentData& title, const RString& text,
                             const RCharFilter::Interface* filter, bool maximum)
{
  // The dialog is modeless, so the text arrives later through this handler; maximum decides which
  // of the control's two methods receives it.
  const RHandlerNoAdditionals handler =
      maximum ? RHandlerNoAdditionals::Make(&control, &RControlValue::OnMaxValueTextEntered)
              : RHandlerNoAdditionals::Make(&control, &RControlValue::OnValueTextEntered);
  return ShowTextDialog(title, text, handler, true, &control, RString(), filter, false);
}

void ShowEditError(REdit* edit, const RString& message)
{
  ShowErrorMessage(RSharedContentData(message, 24), edit);
}

}  // namespace

void InstallDialogHooks()
{
  RSTML::RegisterAsContentDocument();
  // Without an RWindows instance its two hooks are skipped, while the static ones below are
  // installed regardless. The instance must therefore exist before this call for the close
  // question and control help to be connected.
  if (RWindows* windows = RWindows::Get())
  {
    windows->askQuestion = &AskWindowQuestion;
    windows->showHelpWindow = &ShowControlHelp;
  }
  RControlValue::popupHooks.openTextEntry = &OpenValueTextEntry;
  REdit::errorPresenter = &ShowEditError;
  RCaptionButtonRow::exportDocumentation = &ExportDocumentationAsked;
  RCaptionButtonRow::saveWindowScreenshot = &SaveWindowScreenshot;
  RFileButtonRows::Install();
}
