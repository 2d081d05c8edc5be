// The file dialog over a temporary tree, driven through the window server: navigate in the
// tree, filter, select in the list, type a name, answer the overwrite question.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "DialogTestSupport.h"
#include "FileTreeSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenu.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/files/RFileSelector.h"
#include "dialogs/message/RMessageDialogWindow.h"

namespace {

// Drives the file dialog with simulated clicks and keys over a small tree and compares the chosen
// path, the listed names, the messages and the saved state with tables of cases. The fixture
// builds the tree and two filters, and its helpers turn an item's name into a click at a screen
// position. Modal dialogs block their caller, so their clicks come from script steps prepared
// before the dialog opens; modeless ones are driven directly, with pending messages processed
// after each action. Private-looking parts of the dialog, such as its selector and fields, are
// read straight from the object.
RFileFilter* Filter(const char* description, std::initializer_list<const char*> extensions)
{
  auto* filter = new RFileFilter;
  filter->description = RString::FromText(description);
  for (const char* e : extensions)
    filter->extensions.Add(RString::FromText(e));
  // Sorting fixes the order of the extensions: the second filter is given as txt, rrf, yet its
  // text is expected to read "(rrf;txt)".
  filter->extensions.Sort();
  return filter;
}

class RFileDialogs : public RDialogTest
{
protected:
  void SetUp() override
  {
    RDialogTest::SetUp();
    InstallDialogHooks();
    files.File("a.rrf");
    // The upper-case extension is deliberate: this file must pass the rrf filter as a.rrf does,
    // and its path must come back in the case it has on disk.
    files.File("b.RRF");
    files.File("notes.txt");
    files.File("sub/c.rrf");
    files.File("sub/deeper/d.rrf");
    files.Folder("empty");
    // The order matters to the tests: index 0 has one extension, so names are listed without it,
    // and index 1 has two, so names are listed whole.
    filters.Add(Filter("Presets", {"rrf"}));
    filters.Add(Filter("Texts and presets", {"txt", "rrf"}));
  }
  // Each dialog has a name of its own, so no saved state of an earlier one applies.
  RFileDialog::Settings Settings(bool save)
  {
    RFileDialog::Settings s;
    s.name = RString::FromText(("FileDialog" + std::to_string(++made)).c_str());
    s.saveMode = save;
    s.caption = RString("Choose");
    // The dialog gets a pointer to the fixture's own list, so the list has to outlive every dialog
    // made from these settings.
    s.filters = &filters;
    s.rootPath = files.Base();
    return s;
  }
  // Clicks a point of a control of the shown dialog, twice for a double click.
  static void ClickIn(RControl* dialog, RControl* control, int32_t x, int32_t y, bool twice = false)
  {
    // Moving the clock on by 600 keeps this click from pairing with an earlier one as a double
    // click. The optional second click follows with no advance, so those two do pair.
    RWin32TestDriver::AdvanceClock(600);
    RECT r{};
    GetWindowRect(HandleOf(dialog), &r);
    // Clicks are given in screen coordinates: the window's corner, plus the control's place in the
    // window, plus the point within the control.
    const int32_t sx = r.left + control->windowX + x, sy = r.top + control->windowY + y;
    RWin32TestDriver::Click(RWin32TestDriver::Left, sx, sy);
    if (twice)
      RWin32TestDriver::Click(RWin32TestDriver::Left, sx, sy);
    dialog->ProcessPendingMessages();
  }
  static void ClickTreeItem(RControl* dialog, RDirectoryTreeControl* tree, const char* name)
  {
    RDirectoryTreeDynamic* item = tree->FindItemByPath(RString::FromText(name), false);
    RRectangle row{};
    // A negative result means the item has no row to click, which is treated like an item that
    // isn't found. Closing the dialog then matters, because a modal loop would otherwise wait for
    // a click that never comes.
    if (!item || tree->GetItemRect(item, row) < 0)
    {
      ADD_FAILURE() << "no row " << name;
      dialog->Close(ModalCancel);  // ends the modal loop
      return;
    }
    ClickIn(dialog, tree, row.x1 + 60, (row.y1 + row.y2) / 2);
  }
  static void ClickListItem(RControl* dialog, RFileListBox* list, const char* name, bool twice = false)
  {
    // Looks the entry up by its full name on disk, such as "a.rrf", even when the list shows it as
    // "a".
    const int32_t index = list->IndexOfName(RString::FromText(name));
    if (index < 0)
    {
      ADD_FAILURE() << "no entry " << name;
      dialog->Close(ModalCancel);  // ends the modal loop
      return;
    }
    const RRectangle row = list->GetItemRect(index);
    ClickIn(dialog, list, row.x1 + 20, (row.y1 + row.y2) / 2, twice);
  }
  static void Type(RControl* dialog, const char* text)
  {
    // The characters go to whichever control has the focus, not to a named field. Each byte
    // becomes one UTF-16 unit, so the text has to be plain ASCII.
    for (const char* c = text; *c; ++c)
      RWin32TestDriver::TypeCharacter(char16_t(*c));
    dialog->ProcessPendingMessages();
  }
  // Collects the names as the user reads them, in list order, so a comparison covers filtering,
  // sorting and dropped extensions at once.
  static std::vector<std::string> Shown(RFileListBox* list)
  {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
      names.push_back(Utf8(list->GetItem(i)->GetContent().GetText()));
    return names;
  }

  RTemporaryFileTree files;
  RFileFilterList filters;
  // Counts the dialogs made by this fixture; Settings raises it first, so the first name is
  // "FileDialog1".
  int32_t made = 0;
};

// Each case runs a fresh dialog through a full modal loop. The single script step does all the
// clicking from inside ShowModal, stores what the list showed and leaves by OK or a double click,
// after which the result is checked outside the loop.
TEST_F(RFileDialogs, OpenModeNavigatesFiltersAndChoosesAFile)
{
  enum Act
  {
    PickInRoot,       // click a.rrf, then OK
    IntoSubAndPick,   // click "sub" in the tree, then c.rrf, then OK
    DoubleClickFile,  // double-click b.RRF
    SecondFilter,     // choose the two-extension filter, pick notes.txt
  };
  struct Case
  {
    Act act;
    int32_t result;
    const char* path;  // relative to the tree
    std::vector<std::string> shown;
  };
  // The lists differ by filter: under the first one a.rrf and b.RRF read "a" and "b" and notes.txt
  // is absent, while the second shows all three with their extensions.
  const Case cases[] = {
      {PickInRoot, ModalOk, "a.rrf", {"a", "b"}},
      {IntoSubAndPick, ModalOk, "sub/c.rrf", {"c"}},
      {DoubleClickFile, ModalOk, "b.RRF", {"a", "b"}},
      {SecondFilter, ModalOk, "notes.txt", {"a.rrf", "b.RRF", "notes.txt"}},
  };
  for (const Case& c : cases)
  {
    RFileDialog dialog(Settings(false));
    std::vector<std::string> shown;
    std::vector<RDialogScript::Step> steps;
    // The step captures locals by reference, which holds because ShowModal runs it and returns
    // before they go out of scope.
    steps.push_back([&](RControl* d) {
      ASSERT_EQ(d, &dialog);
      RFileSelector* s = dialog.selector;
      switch (c.act)
      {
        case PickInRoot:
          shown = Shown(s->list);
          ClickListItem(d, s->list, "a.rrf");
          RDialogScript::ClickNamed(d, "ok");
          break;
        case IntoSubAndPick:
          ClickTreeItem(d, s->tree, "sub");
          // The path field shows the folder relative to the root, hence "sub" and not the full
          // path.
          EXPECT_EQ(Utf8(dialog.pathField->GetText()), "sub");
          shown = Shown(s->list);
          ClickListItem(d, s->list, "c.rrf");
          RDialogScript::ClickNamed(d, "ok");
          break;
        case DoubleClickFile:
          // The list is read before the double click, since that click alone chooses the file and
          // ends the dialog, with no OK.
          shown = Shown(s->list);
          ClickListItem(d, s->list, "b.RRF", true);
          break;
        case SecondFilter:
          RDialogScript::ClickNamed(d, "filter");
          // An ASSERT inside a lambda leaves only the lambda, so it guards the menu lines below it
          // and not the whole test.
          ASSERT_NE(dialog.filterMenu, nullptr);
          {
            RMenu* menu = dialog.filterMenu;
            // Row 1 is the second filter, counted from 0 like the list in SetUp.
            const RRectangle row = menu->GetItemRect(1);
            // The open menu is a window of its own, so it is passed both as the window to measure
            // from and as the control to click. The dialog's messages are then processed
            // separately, so that the list is refilled before it is read.
            ClickIn(menu, menu, row.x1 + 10, (row.y1 + row.y2) / 2);
            d->ProcessPendingMessages();
          }
          shown = Shown(s->list);
          ClickListItem(d, s->list, "notes.txt");
          RDialogScript::ClickNamed(d, "ok");
          break;
      }
    });
    script.Start(window.get(), steps);
    const int32_t result = dialog.ShowModal(window.get());
    EXPECT_TRUE(script.Done()) << c.path;
    EXPECT_EQ(result, c.result) << c.path;
    EXPECT_EQ(shown, c.shown) << c.path;
    if (c.result == ModalOk)
    {
      EXPECT_EQ(Utf8(dialog.GetFilePath()), files.base + "/" + c.path);
    }
  }
}

// Each case picks or types a name, presses OK and, where a message is expected, answers it. Typing
// "a" in save mode gives a.rrf, which exists, so the question appears: yes closes the dialog with
// that path, no leaves it open with a modal result of 0. Typing "preset" gives preset.rrf, which
// is new, so nothing is asked.
TEST_F(RFileDialogs, OkAddsTheExtensionAsksBeforeOverwritingAndRefusesNoFile)
{
  struct Case
  {
    bool save;
    const char* folder;  // clicked in the tree first, or null
    const char* typed;   // empty: pick b.RRF in the list
    const char* answer;  // the message's button: "Button" yes, "Button2" no; null: none shown
    const char* message;
    bool closed;
    const char* path;
  };
  const char* const rewrite = "Are you sure you want to rewrite file \"";
  const Case cases[] = {
      {true, nullptr, "preset", nullptr, "", true, "preset.rrf"},
      {true, nullptr, "a", "Button", rewrite, true, "a.rrf"},
      {true, nullptr, "a", "Button2", rewrite, false, ""},
      // The field drops the filter's extension and the path adds it in its own case: on a
      // case-sensitive disk that is a new file beside b.RRF, so nothing is overwritten.
      {true, nullptr, "", nullptr, "", true, "b.rrf"},
      {false, "empty", "", "Button", "You have to select a file.", false, ""},
      {false, nullptr, "", nullptr, "", true, "b.RRF"},
  };
  for (const Case& c : cases)
  {
    const auto before = files.Snapshot();
    RFileDialog dialog(Settings(c.save));
    dialog.ShowModeless(window.get());
    dialog.ProcessPendingMessages();
    // The three ways in exclude each other: a folder click wins, then typed text, and with neither
    // the entry b.RRF is clicked. The folder row leaves no file selected, which is what brings up
    // the refusal.
    if (c.folder)
      ClickTreeItem(&dialog, dialog.selector->tree, c.folder);
    else if (*c.typed)
      Type(&dialog, c.typed);
    else
      ClickListItem(&dialog, dialog.selector->list, "b.RRF");
    if (c.save)
    {
      EXPECT_EQ(Utf8(dialog.fileNameField->GetText()), *c.typed ? c.typed : "b") << c.typed;
    }
    std::string message;
    // Clicked first, so the script's first look comes after the click's handler asked.
    RDialogScript::ClickLater(&dialog, "ok");
    if (c.answer)
    {
      // A look may first find the file dialog itself; the message is answered where it is seen.
      const RDialogScript::Step answer = [&](RControl* d) {
        auto* box = dynamic_cast<RMessageDialogWindow*>(d);
        // The same step is queued twice, so the text already stored marks the message as answered
        // and stops a second click.
        if (!box || !message.empty())
          return;
        message = Utf8(box->info->GetContent().GetText());
        RDialogScript::ClickNamed(d, c.answer);
      };
      // The script has to start before the messages below are processed, because the delayed click
      // on OK opens a modal message that returns only once it is answered.
      script.Start(window.get(), {answer, answer});
    }
    dialog.ProcessPendingMessages();
    // Compares only as many characters as the row gives, because the overwrite question goes on
    // with the file's path, which the next check looks for.
    EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message) << c.typed;
    // This compares pointers, not text. It works because the rows that expect the question store
    // this very pointer.
    if (c.answer && c.message == rewrite)
    {
      EXPECT_NE(message.find(files.base + "/"), std::string::npos) << message;
    }
    EXPECT_EQ(!IsWindowVisible(HandleOf(&dialog)), c.closed) << c.typed;
    EXPECT_EQ(dialog.modalResult, c.closed ? ModalOk : 0) << c.typed;
    if (c.closed)
    {
      EXPECT_EQ(Utf8(dialog.GetFilePath()), files.base + "/" + c.path);
    }
    // The dialog only chooses: the disk is left as it was.
    EXPECT_EQ(files.Snapshot(), before);
  }
}

// The name is put straight into the field and OK is pressed. A refused name brings up a message
// and leaves the modal result at 0; the one accepted name, "sub/new", shows that a separator as
// such is allowed and that the extension is still added, giving sub/new.rrf.
TEST_F(RFileDialogs, TypedNamesStayBelowTheFolderAndHoldNoControlCharacters)
{
  struct Case
  {
    const char* typed;
    const char* message;  // empty: accepted
    const char* path;
  };
  // The messages spell control characters out: a newline reads as a backslash and n, and byte 1 as
  // \x01. The literal "a\x01" is split before "b" because b is a hex digit and would otherwise be
  // taken into the escape.
  const Case cases[] = {
      {"../../outside", "Invalid file name \"../../outside\".", ""},
      {"sub/../../x", "Invalid file name \"sub/../../x\".", ""},
      {"x\ny", "Invalid file name \"x\\ny\".", ""},
      {"a\x01" "b", "Invalid file name \"a\\x01b\".", ""},
      {"sub//x", "Invalid file name \"sub//x\".", ""},
      {"sub/new", "", "sub/new.rrf"},
  };
  for (const Case& c : cases)
  {
    RFileDialog dialog(Settings(true));
    dialog.ShowModeless(window.get());
    dialog.ProcessPendingMessages();
    dialog.fileNameField->SetText(RString::FromText(c.typed));
    std::string message;
    RDialogScript::ClickLater(&dialog, "ok");
    const RDialogScript::Step answer = [&](RControl* d) {
      auto* box = dynamic_cast<RMessageDialogWindow*>(d);
      if (!box || !message.empty())
        return;
      message = Utf8(box->info->GetContent().GetText());
      RDialogScript::ClickNamed(d, "Button");
    };
    // Without an expected message no script is started, so a message must not be waited for in the
    // accepted case.
    if (*c.message)
      script.Start(window.get(), {answer, answer});
    dialog.ProcessPendingMessages();
    EXPECT_EQ(message, c.message) << c.typed;
    EXPECT_EQ(dialog.modalResult, *c.message ? 0 : ModalOk) << c.typed;
    if (!*c.message)
    {
      EXPECT_EQ(Utf8(dialog.GetFilePath()), files.base + "/" + c.path);
    }
  }
}

// Only the constructor runs here and no dialog is shown. With no root there is no current folder,
// so even a typed name yields an empty path instead of one relative to the process's folder. With
// a missing root the list is disabled and empty, and with an existing one the name gets its
// extension as usual.
TEST_F(RFileDialogs, TheEmptyPathIsNeverTheCurrentFolderAndBuildingCreatesNothing)
{
  struct Case
  {
    const char* root;  // relative to the tree; null: the drive list
    bool exists;
  };
  const Case cases[] = {{nullptr, true}, {"missing/deeper", false}, {"sub", true}};
  for (const Case& c : cases)
  {
    RFileDialog::Settings s = Settings(true);
    s.rootPath = c.root ? files.Path(c.root) : RString();
    RFileDialog dialog(s);
    // Checked right after construction, when a dialog that made its root folder would already have
    // done so.
    EXPECT_EQ(std::filesystem::exists(files.base + "/missing"), false);
    dialog.fileNameField->SetText(RString("name"));
    if (!c.root)
    {
      EXPECT_TRUE(dialog.selector->GetCurrentPath().IsEmpty());
      EXPECT_TRUE(dialog.GetFilePath().IsEmpty());
      EXPECT_FALSE(dialog.selector->list->enabled);
    }
    else if (!c.exists)
    {
      EXPECT_FALSE(dialog.selector->list->enabled);
      EXPECT_EQ(dialog.selector->list->GetItemCount(), 0);
    }
    else
      EXPECT_EQ(Utf8(dialog.GetFilePath()), files.base + "/" + c.root + "/name.rrf");
  }
}

TEST_F(RFileDialogs, SavedStateRestoresTheFolderFilterAndName)
{
  // The state outlives the first dialog, which is destroyed at the end of the inner block, so the
  // restored one can take its values only from here.
  RXmlItem state;
  {
    RFileDialog dialog(Settings(true));
    dialog.OpenDirectory(RString("sub/deeper"), false);
    dialog.SetFileName(RString("d.rrf"), false);
    ASSERT_TRUE(dialog.StoreState(state));
  }
  EXPECT_EQ(Utf8(state.GetAttribute(RString("Path"), RString())), "sub/deeper");
  EXPECT_EQ(Utf8(state.GetAttribute(RString("FileName"), RString())), "d.rrf");
  EXPECT_EQ(Utf8(state.GetAttribute(RString("filterindex"), RString())), "0");
  // With two filters, index 7 is expected to end as 1, the last one.
  state.SetAttribute(RString("filterindex"), RString("7"));  // more than there are now
  RFileDialog restored(Settings(true));
  restored.LoadState(state);
  EXPECT_EQ(Utf8(restored.GetRelativePath()), "sub/deeper");
  // The restored filter has two extensions, so the name is shown whole.
  EXPECT_EQ(Utf8(restored.fileNameField->GetText()), "d.rrf");
  EXPECT_EQ(Utf8(restored.selector->GetSelectedFileName()), "d.rrf");
  EXPECT_EQ(restored.GetFilterIndex(), 1);
  EXPECT_EQ(Utf8(restored.GetFilterText(1)), "Texts and presets (rrf;txt)");
}

// The message opens inside the second OpenDirectory call, so the script has to be waiting before
// it. The step reads the text and presses the button, the call returns, and the folder is still
// "sub" from the first call.
TEST_F(RFileDialogs, AnInaccessiblePathKeepsTheDialogWhereItWas)
{
  RFileDialog dialog(Settings(false));
  dialog.OpenDirectory(RString("sub"), false);
  std::string message;
  script.Start(window.get(), {[&](RControl* d) {
                                auto* box = dynamic_cast<RMessageDialogWindow*>(d);
                                ASSERT_NE(box, nullptr);
                                message = Utf8(box->info->GetContent().GetText());
                                RDialogScript::ClickNamed(d, "Button");
                              }});
  dialog.OpenDirectory(RString("nothing/here"), false);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(message, "Sorry, this directory is not accessible.");
  EXPECT_EQ(Utf8(dialog.GetRelativePath()), "sub");
}

TEST_F(RFileDialogs, AFolderOf20000FilesShowsItsFirstPageWithoutReadingThem)
{
  // None of the files can be read, and one is a pipe that would block a reader.
  const std::string big = files.Folder("big");
  for (int i = 0; i < 20000; ++i)
  {
    char name[32];
    std::snprintf(name, sizeof name, "/take%05d.rrf", i);
    // Mode 0 leaves the file with no permissions, yet this call still returns a usable descriptor,
    // because the mode applies to later opens only. The name already starts with a slash, so it is
    // appended to the folder as it is.
    const int fd = ::open((big + name).c_str(), O_CREAT | O_WRONLY, 0);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  ASSERT_EQ(mkfifo((big + "/pipe.rrf").c_str(), 0600), 0);
  RFileDialog dialog(Settings(false));
  dialog.ShowModeless(window.get());
  dialog.ProcessPendingMessages();
  ClickTreeItem(&dialog, dialog.selector->tree, "big");
  RFileListBox* list = dialog.selector->list;
  // The 20000 regular files plus the pipe. An exact count shows that entries which can't be opened
  // are listed all the same.
  ASSERT_EQ(list->GetItemCount(), 20001);
  // The pipe comes first because the list is sorted and "pipe" precedes "take".
  EXPECT_EQ(Utf8(list->GetItem(0)->GetContent().GetText()), "pipe");
  EXPECT_EQ(Utf8(list->GetItem(1)->GetContent().GetText()), "take00000");
  EXPECT_EQ(list->GetFirstVisible(), 0);
  EXPECT_GT(list->GetVisibleCount(), 3);
  dialog.ProcessPendingMessages();
  SaveWindowPicture(HandleOf(&dialog), "file-dialog-20000.png");
}

// The hooks are replaced by counters and a selector is built for each set of options. The rows
// show the bits at work: 0x02 runs the folder hook once, 0x04 the file hook once, and 0x86, which
// holds both of these and 0x80, runs both and leaves the tree hidden and without a splitter.
TEST_F(RFileDialogs, TheButtonRowsComeFromTheHooksTheOptionsAsk)
{
  struct Case
  {
    uint16_t options;
    int folderRows, fileRows;
    bool treeShown;
  };
  const Case cases[] = {{0x00, 0, 0, true}, {0x02, 1, 0, true}, {0x04, 0, 1, true}, {0x86, 1, 1, false}};
  // Static locals can be used in a lambda without being captured, so the hooks below need no state
  // of their own. They keep their values between cases, hence the reset in the loop.
  static int folderRows, fileRows;
  RFileSelector::CreateFolderButtons = [](RFileSelector*) { ++folderRows; };
  RFileSelector::CreateFileButtons = [](RFileSelector*) { ++fileRows; };
  for (const Case& c : cases)
  {
    folderRows = fileRows = 0;
    RFileSelector selector(window.get(), RString("selector"), files.Base(), &filters, c.options);
    EXPECT_EQ(folderRows, c.folderRows) << c.options;
    EXPECT_EQ(fileRows, c.fileRows) << c.options;
    EXPECT_EQ(selector.tree->visible, c.treeShown) << c.options;
    EXPECT_EQ(selector.splitter != nullptr, c.treeShown) << c.options;
    EXPECT_EQ(Utf8(selector.GetCurrentPath()), files.base);
  }
  // The hooks are static members of the class, so left in place they would go on running for
  // selectors built by later tests.
  RFileSelector::CreateFolderButtons = nullptr;
  RFileSelector::CreateFileButtons = nullptr;
}

}  // namespace
