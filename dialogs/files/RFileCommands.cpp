#include "dialogs/files/RFileCommands.h"

#include <functional>

#include "dialogs/files/RFileOperations.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/text/REditTextDialog.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "windowing/control/RControlWatch.h"

namespace
{
RString Formatted(const char* format, const RString& name)
{
  return RFormatter(Translate(RString(format), RString())).ArgString(name).GetResult();
}

// Runs the step; an RException is shown as an error and answers false.
bool Guarded(RControl* owner, const std::function<void()>& step)
{
  try
  {
    step();
    return true;
  }
  catch (const RException& e)
  {
    ShowErrorMessage(RSharedContentData(e.GetMessage(), 24), owner);
    return false;
  }
}
}  // namespace

RString RFileCommands::CreateFolder(RControl* owner, const RString& folder)
{
  const RControlWatch alive(owner);
  RString typed;
  if (!AskText(RSharedContentData(Translate(RString("Enter new directory name"), RString()), 24), typed, true, owner,
               RString()) ||
      alive.IsGone())
    return RString();
  RString made;
  Guarded(owner, [&] { made = RFileOperations::CreateFolder(folder, typed); });
  return made;
}

RString RFileCommands::Rename(RControl* owner, const RString& path, const RString& shown, const RString& extension,
                             bool folder)
{
  const char* format = folder ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to";
  const RControlWatch alive(owner);
  RString typed = shown;
  if (!AskText(RSharedContentData(Formatted(format, shown), 24), typed, true, owner, RString()) || alive.IsGone())
    return RString();
  RString renamed;
  Guarded(owner, [&] {
    RString name = RFileOperations::CheckTypedName(typed);
    if (!extension.IsEmpty())
      name = name + RString(".") + extension;
    renamed = RFileOperations::Rename(path, name);
  });
  return renamed;
}

bool RFileCommands::Delete(RControl* owner, const RString& path, const RString& shown, bool folder)
{
  const char* format = folder ? "Are you sure you want to delete directory \"{0}\" and all subdirectories?"
                              : "Are you sure you want to delete file \"{0}\"?";
  const RControlWatch alive(owner);
  if (!AskQuestion(RSharedContentData(Formatted(format, shown), 24), owner, true) || alive.IsGone())
    return false;
  return Guarded(owner, [&] {
    if (folder)
      RFileOperations::DeleteFolderTree(path);
    else
      RFileOperations::DeleteFile(path);
  });
}
