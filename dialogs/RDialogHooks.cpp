#include "dialogs/RDialogHooks.h"

#include "controls/caption/RCaptionButtonRow.h"
#include "dialogs/help/RDocumentationExport.h"
#include "dialogs/help/RHelpWindow.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/richtext/RSTML.h"

namespace {

int32_t AskWindowQuestion(RControl* owner, const RString& text, const RString& title)
{
  return AskQuestion(RSharedContentData(text, 24), owner, true, title) ? ModalYes : ModalNo;
}

}  // namespace

void InstallDialogHooks()
{
  RSTML::RegisterAsContentDocument();
  if (RWindows* windows = RWindows::Get())
  {
    windows->askQuestion = &AskWindowQuestion;
    windows->showHelpWindow = &ShowControlHelp;
  }
  RCaptionButtonRow::exportDocumentation = &ExportDocumentationAsked;
  RCaptionButtonRow::saveWindowScreenshot = &SaveWindowScreenshot;
}
