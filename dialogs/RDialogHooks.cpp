#include "dialogs/RDialogHooks.h"

#include "dialogs/message/RMessageDialogWindow.h"

namespace {

int32_t AskWindowQuestion(RControl* owner, const RString& text, const RString& title)
{
  return AskQuestion(RSharedContentData(text, 24), owner, true, title) ? ModalYes : ModalNo;
}

}  // namespace

void InstallDialogHooks()
{
  if (RWindows* windows = RWindows::Get())
    windows->askQuestion = &AskWindowQuestion;
}
