// The file selector's button rows driven through the window server over a temporary tree:
// folder and file commands change the disk and then show it, refused names leave the tree
// byte for byte as it was, and a tree over all drives switches its root by the root row and
// the drives menu.

#include <filesystem>
#include <string>

#include "DialogTestSupport.h"
#include "FileTreeSnapshot.h"
#include "FileTreeSupport.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenu.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/files/RFileButtonRows.h"
#include "dialogs/files/RFileSelector.h"

namespace {

namespace fs = std::filesystem;

class RFileButtonRowsTest : public RDialogTest, public RDialogAnswers
{
protected:
  using RDialogAnswers::Press;
  void SetUp() override
  {
    RDialogTest::SetUp();
    MakeWindow(640, 480);
    Show();
    InstallDialogHooks();
    files.File("a.rrf", "aaaa");
    files.File("b.rrf", "bb");
    files.File("sub/c.rrf", "c");
    files.Folder("empty");
    files.Folder("keep");
    auto* filter = new RFileFilter;
    filter->description = RString("Presets");
    filter->extensions.Add(RString("rrf"));
    filters.Add(filter);
  }
  void TearDown() override
  {
    delete selector;
    selector = nullptr;
    RDialogTest::TearDown();
  }
  void Build(const RString& root)
  {
    delete selector;
    selector = new RFileSelector(window.get(), RString("selector"), root, &filters, 0x76);
    selector->SetPosition(0, 0);
    selector->SetSize(600, 420);
    Pump();
  }
  // Clicks the named button of the control (the tree or the list); a command's windows are
  // answered by the script meanwhile.
  void ClickButton(RControl* owner, const char* name)
  {
    RControl* button = FindNamed(owner, name);
    ASSERT_NE(button, nullptr) << name;
    RWin32TestDriver::AdvanceClock(600);
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    RWin32TestDriver::Click(RWin32TestDriver::Left, r.left + button->windowX + button->width / 2,
                            r.top + button->windowY + button->height / 2);
    window->ProcessPendingMessages();
    Pump();
  }
  void SelectFolder(const char* relative)
  {
    selector->Navigate(RString::FromText(relative), RString());
    Pump();
  }
  bool Exists(const std::string& relative) const { return fs::exists(files.base + "/" + relative); }
  std::string Current() { return Utf8(selector->GetCurrentRelativePath()); }

  RTemporaryFileTree files;
  RFileFilterList filters;
  RFileSelector* selector = nullptr;
};

TEST_F(RFileButtonRowsTest, FolderCommandsChangeTheDiskAndTheTreeFollows)
{
  Build(files.Base());
  RDirectoryTreeControl* tree = selector->tree;
  // Create under "sub": the new folder is made and selected.
  SelectFolder("sub");
  script.Start(window.get(), {Answer("fresh")});
  ClickButton(tree, "create");
  ASSERT_TRUE(script.Done());
  EXPECT_TRUE(fs::is_directory(files.base + "/sub/fresh"));
  EXPECT_EQ(Current(), "sub/fresh");
  // Rename "sub": its files move with it and the list shows them.
  SelectFolder("sub");
  script.Start(window.get(), {Answer("moved")});
  ClickButton(tree, "rename");
  ASSERT_TRUE(script.Done());
  EXPECT_TRUE(Exists("moved/c.rrf"));
  EXPECT_FALSE(Exists("sub"));
  EXPECT_EQ(Current(), "moved");
  EXPECT_EQ(selector->list->IndexOfName(RString("c.rrf")), 0);
  ASSERT_NE(tree->FindItemByPath(RString("moved/fresh"), false), nullptr);
  // Delete "keep" after Yes: the selection goes to the folder before it.
  SelectFolder("keep");
  script.Start(window.get(), {Press("Button")});
  ClickButton(tree, "delete");
  ASSERT_TRUE(script.Done());
  EXPECT_FALSE(Exists("keep"));
  EXPECT_EQ(Current(), "empty");
  EXPECT_EQ(tree->FindItemByPath(RString("keep"), false), nullptr);
}

TEST_F(RFileButtonRowsTest, RefusedOrCancelledCommandsLeaveTheTreeUnchanged)
{
  Build(files.Base());
  struct Case
  {
    const char* folder;  // selected first; null: the root
    const char* button;
    bool inTree;
    std::vector<RDialogScript::Step> steps;
  };
  // Refused names show an error window after the prompt, which one script cannot answer
  // too; the operations' own suite covers those over a tree.
  const Case cases[] = {
      {"sub", "create", true, {Cancel()}},
      {"sub", "rename", true, {Cancel()}},
      {"sub", "delete", true, {Press("Button2")}},
      {nullptr, "rename", true, {}},  // the root is never renamed or deleted
      {nullptr, "delete", true, {}},
      {nullptr, "rename", false, {Cancel()}},
      {nullptr, "delete", false, {Press("Button2")}},
  };
  for (const Case& c : cases)
  {
    const FileTreeSnapshot before = TakeFileTree(files.root);
    if (c.folder)
      SelectFolder(c.folder);
    else
      selector->tree->SetSelected(nullptr, false);
    selector->Refresh(RString("a.rrf"));
    seen.clear();
    script.Start(window.get(), c.steps);
    ClickButton(c.inTree ? static_cast<RControl*>(selector->tree) : selector->list, c.button);
    EXPECT_TRUE(script.Done()) << &c - cases;
    EXPECT_TRUE(TakeFileTree(files.root) == before) << &c - cases;
  }
}

// A host closes the editor, whose window holds the selector, while a command's prompt,
// question or error box is up: the box closes with its owner, and the command stops there,
// touching nothing of the selector and nothing on the disk.
TEST_F(RFileButtonRowsTest, TheHostClosingTheWindowWhileACommandAsksEndsTheCommand)
{
  const RDialogScript::Step closeHost = [this](RControl* dialog) {
    ASSERT_NE(dialog, nullptr);
    selector = nullptr;
    window.reset();
  };
  struct Case
  {
    const char* what;
    bool inTree;
    const char* button;
    std::vector<RDialogScript::Step> steps;
  };
  const Case cases[] = {
      {"create folder, prompt", true, "create", {closeHost}},
      {"rename folder, prompt", true, "rename", {closeHost}},
      {"delete folder, question", true, "delete", {closeHost}},
      {"rename file, prompt", false, "rename", {closeHost}},
      {"delete file, question", false, "delete", {closeHost}},
      {"create folder, error", true, "create", {Answer(".."), closeHost}},
      {"rename folder, error", true, "rename", {Answer("x/y"), closeHost}},
      {"rename file, error", false, "rename", {Answer("x/y"), closeHost}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    if (!window)
    {
      MakeWindow(640, 480);
      Show();
    }
    Build(files.Base());
    SelectFolder("");
    selector->Refresh(RString("a.rrf"));
    if (c.inTree)
      SelectFolder("sub");
    const FileTreeSnapshot before = TakeFileTree(files.root);
    RControl* owner = c.inTree ? static_cast<RControl*>(selector->tree) : selector->list;
    RControl* button = FindNamed(owner, c.button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->enabled);
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    script.Start(window.get(), c.steps);
    RWin32TestDriver::AdvanceClock(600);
    RWin32TestDriver::Click(RWin32TestDriver::Left, r.left + button->windowX + button->width / 2,
                            r.top + button->windowY + button->height / 2);
    Pump();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(TakeFileTree(files.root) == before);
  }
}

TEST_F(RFileButtonRowsTest, CommandsWithNothingToActOnAreDisabledAndAskNothing)
{
  Build(files.Base());
  RControl* renameFile = FindNamed(selector->list, "rename");
  RControl* deleteFile = FindNamed(selector->list, "delete");
  RControl* renameFolder = FindNamed(selector->tree, "rename");
  SelectFolder("empty");
  EXPECT_FALSE(renameFile->enabled);
  EXPECT_FALSE(deleteFile->enabled);
  EXPECT_TRUE(renameFolder->enabled);
  seen.clear();
  script.Start(window.get(), {});
  ClickButton(selector->list, "rename");
  ClickButton(selector->list, "delete");
  EXPECT_TRUE(seen.empty());
  SelectFolder("");
  selector->Refresh(RString("a.rrf"));
  EXPECT_TRUE(renameFile->enabled);
  EXPECT_TRUE(deleteFile->enabled);
}

TEST_F(RFileButtonRowsTest, AFolderRemovedFromOutsideLeavesTheTreeWhenDeleted)
{
  Build(files.Base());
  SelectFolder("keep");
  fs::remove(files.base + "/keep");
  seen.clear();
  script.Start(window.get(), {Press("Button"), Press("Button")});
  ClickButton(selector->tree, "delete");
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Are you sure you want to delete directory \"keep\" and all subdirectories?");
  EXPECT_EQ(selector->tree->FindItemByPath(RString("keep"), false), nullptr);
}

TEST_F(RFileButtonRowsTest, FileCommandsKeepTheSingleExtension)
{
  Build(files.Base());
  selector->Refresh(RString("a.rrf"));
  script.Start(window.get(), {Answer("z")});
  ClickButton(selector->list, "rename");
  ASSERT_TRUE(script.Done());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Rename file \"a\" to");
  EXPECT_TRUE(Exists("z.rrf"));
  EXPECT_FALSE(Exists("a.rrf"));
  EXPECT_EQ(Utf8(selector->GetSelectedFileName()), "z.rrf");
  selector->SelectFile(RString("b.rrf"));
  script.Start(window.get(), {Press("Button")});
  ClickButton(selector->list, "delete");
  ASSERT_TRUE(script.Done());
  EXPECT_FALSE(Exists("b.rrf"));
  EXPECT_EQ(selector->list->IndexOfName(RString("b.rrf")), -1);
}

TEST_F(RFileButtonRowsTest, ATreeOverAllDrivesChangesItsRootByTheRootRowAndTheDrivesMenu)
{
  Build(RString());
  RDirectoryTreeControl* tree = selector->tree;
  for (const char* name : {"0", "1", "2", "3", "Drives"})
    ASSERT_NE(FindNamed(tree, name), nullptr) << name;
  // "Home" is the (temporary) home folder; "Root" the drive list again.
  ClickButton(tree, "2");
  EXPECT_EQ(Utf8(tree->GetRootPath()), files.root + "/home");
  ClickButton(tree, "0");
  EXPECT_TRUE(tree->GetRootPath().IsEmpty());
  SaveWindowPicture(window->Handle(), "file-selector-drives.png");
  // The drives menu lists the machine's drives, "/" first; choosing one makes it the root.
  ClickButton(tree, "Drives");
  RFileButtonRows* rows = static_cast<RFileButtonRows*>(selector->tags.GetObject(RFileButtonRows::Tag));
  ASSERT_NE(rows, nullptr);
  RMenu* menu = rows->drivesMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->GetItemCount(), 1);
  EXPECT_EQ(rows->drivePaths[0], RString("/"));
  EXPECT_TRUE(menu->IsWindowVisible());
  SaveWindowPicture(HandleOf(menu), "file-selector-drives-menu.png");
  RWin32TestDriver::KeyDown(13);
  RWin32TestDriver::KeyUp(13);
  Pump();
  EXPECT_EQ(Utf8(tree->GetRootPath()), "/");
  // The row was built for the drive list, so "Root" leads back there.
  ClickButton(tree, "0");
  EXPECT_TRUE(tree->GetRootPath().IsEmpty());
}

}  // namespace
