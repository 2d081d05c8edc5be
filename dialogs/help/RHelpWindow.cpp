/*
 * Builds a control's help as one markup text, shows it in a modal window and, on request, opens
 * the same help as an HTML page. ShowControlHelp drives the sequence: ComposeHelpText finds the
 * control whose help applies and joins its own info with that of its parts, ShowHelpViewer runs
 * the window, and a ModalYes result leads on to DocumentationPagePath, WriteDocumentation and
 * OpenDocumentationPage. Those steps report failure by throwing RException, which ShowControlHelp
 * turns into an error message.
 */
#include "dialogs/help/RHelpWindow.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include "controls/button/RButton.h"
#include "dialogs/help/RDocumentationExport.h"
#include "dialogs/help/RViewerWindow.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RWindowsModule.h"
#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/layout/RLayout.h"

extern char** environ;

void (*OpenDocumentationPage)(const RString& path) = &OpenWithDesktopOpener;

namespace {

// ComposeHelpText puts these definitions once in front of the finished text, so that help texts
// can use tags such as name or shortcut without defining them.
const char* const HelpTagsets =
    "<tagset name=\"name\"><b><cred></tagset>"
    "<tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset>"
    "<tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset>"
    "<tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset>"
    "<tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";

const char* const Spacer = "<justify><s/></justify>";

RString Tr(const char* text)
{
  return Translate(RString(text), RString());
}

// A name usable as one folder or file name: no separators, never "." or "..".
RString SafeName(RString name)
{
  // Separators go before the test for dots, because removing them can produce such a name: "./"
  // becomes "." and so ends as "control".
  name.ReplaceChar(u'/', RString());
  name.ReplaceChar(u'\\', RString());
  name.ReplaceChar(u'\0', RString());
  if (name.IsEmpty() || name == RString(".") || name == RString(".."))
    return RString("control");
  return name.GetLength() > 100 ? name.Mid(0, 100) : name;
}

RSharedContentData HelpContent(const RString& markup)
{
  RSharedContentData content;
  content.Edit().SetRichText(markup);
  return content;
}

// The help viewer window: "help", 400 wide at least, no saved state.
int32_t RunHelpWindow(const RSharedContentData& content, RControl* owner, const RString& title, bool withGenerate)
{
  RWindows* windows = RWindows::Get();
  // The forced cursor is lifted while the window is open and put back afterwards; -1 means that
  // none is forced.
  const int32_t savedCursor = windows ? windows->GetForcedCursor() : -1;
  if (windows)
    windows->SetForcedCursor(-1);
  int32_t result = 0;
  {
    // The inner block destroys the viewer before the cursor is restored below.
    RViewerWindow viewer(owner, "help", content, title);
    viewer.autoSaveState = false;
    viewer.minClientWidth = 400;
    if (withGenerate)
    {
      auto* generate = new RButton(&viewer, "Generate", RSharedContentData(Tr("View in web browser"), 24));
      // ShowHelpViewer recognises this button by its result code; any other way of closing the
      // window gives false.
      generate->SetResultCode(ModalYes);
      generate->SetHelp(Tr("<name>View in web browser button</name> generates the documentation as HTML and opens it in your web browser. This has a few advantages. First you can control the layout, font sizes etc., the same way you are used to in your browser. Second, you can browse it offline, thus without having the software open, on your mobile for instance."));
      viewer.buttons.row->AddControl(generate);
      // First in the row, before OK.
      viewer.buttons.row->RemoveControl(viewer.buttons.first);
      // Removing the first button and adding it again moves it behind the new one.
      viewer.buttons.row->AddControl(viewer.buttons.first);
    }
    // Sizes are computed once the optional button is in the row, so that it is counted.
    GrowToMinimalSize(&viewer);
    viewer.UpdateMouseCursor();
    result = viewer.ShowModal(RControl::KeepOwner());
  }
  if (windows)
    windows->SetForcedCursor(savedCursor);
  return result;
}

}  // namespace

void OpenWithDesktopOpener(const RString& path)
{
  const RSharedBuffer system = RFile::ToSystemPath(path);
  std::string opener = "xdg-open";
  std::string target(reinterpret_cast<const char*>(system.GetData()));
  // posix_spawnp takes writable char pointers, so the arguments live in local strings that last
  // through the call; the list must end with a null pointer. The path is one argument of its own,
  // so spaces or quotes in it need no escaping.
  std::vector<char*> argv{opener.data(), target.data(), nullptr};
  pid_t child = 0;
  // A nonzero return is the error number and means that no child was started. The opener's own
  // exit status is not looked at, so a failure inside it raises no exception.
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0)
    throw RException(RString("OpenDocumentationPage"),
                     RFormatter(Tr("Could not execute file \"{0}\".")).ArgString(path).GetResult());
  // The opener returns at once; reaping it keeps no zombie.
  std::thread([child] {
    int status = 0;
    // waitpid blocks until the child ends, hence the detached thread; the child id is captured by
    // value because this function may have returned by then.
    waitpid(child, &status, 0);
  }).detach();
}

// Caption buttons come first, then the children in their order. A control without collectChildHelp
// yields an empty text, which also ends the recursion.
RString ComposeDocumentationText(RControl* control)
{
  RString text;
  if (!control || !control->collectChildHelp)
    return text;
  for (int32_t i = 0; i < control->captionButtons.GetCount(); ++i)
  {
    RCaptionButton* button = control->captionButtons[i];
    if (button->HasFlags(RCaptionButton::FlagVisible) && !button->GetHelp().IsEmpty())
      text.Append(RString(Spacer)).Append(button->GetHelp());
  }
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
  {
    RControl* child = control->GetChild(i);
    if (!child->visible || !child->inHelp)
      continue;
    // A help provider contributes the help of its parts instead of its own info. Other children
    // add just their own info and are not descended into.
    if (child->helpProvider)
    {
      text.Append(ComposeDocumentationText(child));
      continue;
    }
    RXmlItem item;
    child->StoreHelpInfo(item);
    if (item.HasAttribute(RString("info")))
      text.Append(RString(Spacer)).Append(item.GetAttribute(RString("info"), RString()));
  }
  return text;
}

RString ComposeHelpText(RControl* control, RControl*& documented)
{
  RXmlItem item;
  // Climbs while the control defers to its parent. Each control passed stores into the same item,
  // so a field deferring to its panel adds its info before the panel does, and the panel becomes
  // the documented control. The climb ends at a control without a parent even if that one defers
  // too.
  if (control->parent)
    while (control->useParentHelp && control->parent)
    {
      control->StoreHelpInfo(item);
      control = control->parent;
    }
  control->StoreHelpInfo(item);
  documented = control;
  // Parts are collected from the control reached by the climb, not from the one the caller passed.
  const RString doc = ComposeDocumentationText(control);
  RString text;
  const bool hasInfo = item.HasAttribute(RString("info"));
  bool help = false;
  if (hasInfo || !doc.IsEmpty())
  {
    help = true;
    if (hasInfo)
      text.Append(RString(Spacer)).Append(item.GetAttribute(RString("info"), RString()));
    text.Append(doc);
    if (!doc.IsEmpty())
      text.Append(RString("<p/><p><i><cgreen>"))
          .Append(Tr("Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is captured by another application, try using Ctrl+F1, Shift+F1 or another combination."))
          .Append(RString("</cgreen></i></p>"));
  }
  // The usage section appears for a "control" attribute or for at least one "controlitem"
  // sub-item, whose name is compared without regard to case.
  bool usage = item.HasAttribute(RString("control"));
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
    usage = usage || RString::CompareNoCase(item.GetSubItem(i)->GetName(), RString("controlitem")) == 0;
  if (usage)
  {
    if (!text.IsEmpty())
    {
      // This heading is needed just when both sections exist, to set the meaning apart from the
      // usage below; a meaning on its own stays without one.
      RString heading("<center invert=1 singleline=1><l2>");
      heading.Append(Tr("Control meaning")).Append(RString("</l2></center>"));
      text = heading.Append(text);
    }
    if (help)
      text.Append(RString("<p/>"));
    help = true;
    text.Append(RString("<center invert=1 singleline=1><l2>"))
        .Append(Tr("General control usage"))
        .Append(RString("</l2></center><tr><td><justify></justify>"));
    // The attribute may be missing when the section exists because of list items alone; the
    // default is then an empty text.
    text.Append(item.GetAttribute(RString("control"), RString()));
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
      if (RString::CompareNoCase(item.GetSubItem(i)->GetName(), RString("controlitem")) == 0)
        text.Append(RFormatter(RString("<li>{0}</li>")).ArgString(item.GetSubItem(i)->GetText()).GetResult());
    text.Append(RString("</td></tr>"));
  }
  // Tested before the tagsets are added, since with them the result could not be empty and
  // ShowControlHelp could not tell that there is no help.
  if (!help)
    return RString();
  return RString(HelpTagsets).Append(text);
}

RString DocumentationPagePath(RControl* documented)
{
  RWindows* windows = RWindows::Get();
  RWindowsModule* module = windows ? windows->module : nullptr;
  const RString data = module ? module->GetDataPath() : RString();
  if (data.IsEmpty())
    throw RException(RString("ShowControlHelp"), Tr("No folder for user data is available."));
  RString name = documented->GetName();
  name.ReplaceNoCase(RString("Ostrevo "), RString());
  // One cleaned name serves as folder and as file stem: "a/b" gives
  // Documentations/ab/ab_documentation.htm. Controls whose cleaned names are equal share one page.
  name = SafeName(name);
  const RString directory = CombinePath(CombinePath(data, RString("Documentations")), name);
  // The folder has to exist before the page is written into it.
  RFile::CreatePath(directory);
  return CombinePath(directory, RString(name).Append(RString("_documentation.htm")));
}

void ShowControlHelp(int32_t mode, RControl* control)
{
  if (!control)
    return;
  // Set before the try block so that the handler has a control to take the window from even if
  // composing throws early.
  RControl* documented = control;
  try
  {
    const RString text = ComposeHelpText(control, documented);
    RControl* top = documented->GetWindow();
    if (!text.IsEmpty())
    {
      if (ShowHelpViewer(HelpContent(text), top, RString()))
      {
        const RString page = DocumentationPagePath(documented);
        // The throwing variant is used rather than ExportDocumentation, so that a failed write
        // skips the opening and is reported by the handler below.
        WriteDocumentation(documented, page);
        OpenDocumentationPage(page);
      }
    }
    else if (mode == 1)
      ShowHelpText(RSharedContentData(Tr("Sorry, no help is defined for this control."), 24), top, RString());
  }
  catch (const RException& e)
  {
    ShowErrorMessage(RSharedContentData(e.GetMessage(), 24), documented->GetWindow());
  }
}

void ShowHelpText(const RSharedContentData& content, RControl* owner, const RString& title)
{
  RunHelpWindow(content, owner, title, false);
}

bool ShowHelpViewer(const RSharedContentData& content, RControl* owner, const RString& title)
{
  return RunHelpWindow(content, owner, title, true) == ModalYes;
}
