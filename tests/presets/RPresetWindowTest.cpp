// The preset window driven through the window server: its folders and rows, the preset and
// folder commands with their questions, and what reaches the preset file.

#include <optional>

#include "support/FullFileSystem.h"
#include "tests/presets/PresetWindowTestSupport.h"

namespace
{
const char* const kFile =
  "<RTestpresets LastOnlineExchange=\"5\"><preset name=\"P1\" v=\"1\"/><preset name=\"P2\" v=\"2\"/>"
  "<Directory Name=\"Bass\"><preset name=\"B1\" v=\"b\"/><preset name=\"Gone\" v=\"g\"/>"
  "<preset name=\"B2\" v=\"c\"/><Directory Name=\"Deep\"><preset name=\"D1\" v=\"d\"/></Directory></Directory>"
  "<Directory Name=\"Empty\"/></RTestpresets>";

using RPresetWindowTestCase = RPresetWindowTest;

TEST_F(RPresetWindowTestCase, OpensOnItsFoldersWithTheCurrentPresetShown)
{
  struct Case
  {
    int32_t current;
    const char* folder;  // the selected folder's caption
    std::vector<std::string> rows;
    int32_t row;  // the list's current row
  };
  // Preset order: P1 P2 B1 Gone B2 D1.
  const Case cases[] = {
    {-1, "Default", {"P1", "P2"}, 0},
    {1, "Default", {"P1", "P2"}, 1},
    {4, "Bass", {"B1", "B2"}, 1},
    {5, "Deep", {"D1"}, 0},
    {6, "Default", {"P1", "P2"}, 0},
    {INT32_MAX, "Default", {"P1", "P2"}, 0},
  };
  for (const Case& c : cases)
  {
    WriteFile(kFile);
    manager.SetCurrentPresetIndex(c.current);
    RPresetWindow* shown = Open();
    ASSERT_TRUE(IsWindowVisible(HandleOf(shown))) << c.current;
    EXPECT_EQ(Utf8(shown->caption), "Presets");
    EXPECT_EQ(Utf8(shown->folderTree->GetSelected()->GetCaption().GetText()), c.folder) << c.current;
    EXPECT_EQ(Rows(shown), c.rows) << c.current;
    EXPECT_EQ(shown->presetList->GetCurrent(), c.row) << c.current;
    const bool sub = std::string(c.folder) != "Default";
    EXPECT_EQ(shown->renameFolderButton->enabled, sub) << c.current;
    EXPECT_EQ(shown->deleteFolderButton->enabled, sub) << c.current;
    EXPECT_TRUE(shown->loadButton->enabled);
    // Named plain presets are stored compressed as soon as the window opens.
    const std::string stored = ReadTextFile(File());
    EXPECT_NE(stored.find("compressed=\"1\""), std::string::npos);
    EXPECT_EQ(stored.find("v=\"1\""), std::string::npos);
    EXPECT_EQ(FileContent(), "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]");
    // Opening again replaces the window.
    RPresetWindow* again = Open();
    EXPECT_EQ(manager.presetWindow, again);
    delete manager.presetWindow;
    manager.presetWindow = nullptr;
    Pump();
  }
}

TEST_F(RPresetWindowTestCase, ClickingFoldersListsTheirOwnPresetsAndEnablesWhatApplies)
{
  WriteFile(kFile);
  manager.SetCurrentPresetIndex(-1);
  RPresetWindow* shown = Open();
  RPresetTreeItem* root = shown->rootNode;
  ASSERT_EQ(root->GetChildCount(), 2);
  struct Case
  {
    RPresetTreeItem* node;
    std::vector<std::string> rows;
    bool folderButtons;
    bool presetButtons;
  };
  const Case cases[] = {
    {root->GetChild(0), {"B1", "B2"}, true, true},
    {root->GetChild(1), {}, true, false},
    {root, {"P1", "P2"}, false, true},
  };
  for (const Case& c : cases)
  {
    ClickFolder(shown, c.node);
    EXPECT_EQ(shown->folderTree->GetSelected(), c.node);
    EXPECT_EQ(Rows(shown), c.rows);
    EXPECT_EQ(shown->renameFolderButton->enabled, c.folderButtons);
    EXPECT_EQ(shown->deleteFolderButton->enabled, c.folderButtons);
    EXPECT_TRUE(shown->exportButton->enabled && shown->importButton->enabled);
    EXPECT_TRUE(FolderButton(shown, "add")->enabled && ListButton(shown, "add")->enabled);
    EXPECT_EQ(shown->loadButton->enabled, c.presetButtons);
    EXPECT_EQ(shown->replaceButton->enabled, c.presetButtons);
    EXPECT_EQ(shown->deletePresetButton->enabled, c.presetButtons);
  }
  // Moving through the folders with the keys lists each folder's presets in turn.
  ClickFolder(shown, root);
  shown->folderTree->SetFocus();
  struct Move
  {
    int32_t key;
    const char* folder;
    std::vector<std::string> rows;
  };
  const Move moves[] = {
    {VK_DOWN, "Bass", {"B1", "B2"}},
    {VK_DOWN, "Deep", {"D1"}},
    {VK_DOWN, "Empty", {}},
    {VK_HOME, "Default", {"P1", "P2"}},
  };
  for (const Move& m : moves)
  {
    RDialogScript::PressKey(shown, m.key);
    Pump();
    EXPECT_EQ(Utf8(shown->folderTree->GetSelected()->GetCaption().GetText()), m.folder);
    EXPECT_EQ(Rows(shown), m.rows) << m.folder;
  }
  // A disabled button does nothing: no question, no change.
  ClickFolder(shown, root);
  Press(shown, shown->deleteFolderButton);
  EXPECT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(FileContent(), "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]");
}

TEST_F(RPresetWindowTestCase, LoadAppliesTheCurrentRowByButtonDoubleClickAndEnter)
{
  WriteFile(kFile);
  manager.SetCurrentPresetIndex(-1);
  RPresetWindow* shown = Open();
  ClickFolder(shown, shown->rootNode->GetChild(0));
  ClickRow(shown, 1);
  Press(shown, shown->loadButton);
  ClickRow(shown, 0, true);
  shown->presetList->SetFocus();
  RDialogScript::PressKey(shown, VK_RETURN);
  Pump();
  EXPECT_EQ(owner.loaded, (std::vector<std::string>{"B2=c", "B1=b", "B1=b"}));
  // B1 is third in the preset order; the window stays open and unchanged.
  EXPECT_EQ(manager.GetCurrentPresetIndex(), 2);
  EXPECT_TRUE(IsWindowVisible(HandleOf(shown)));
  EXPECT_EQ(Rows(shown), (std::vector<std::string>{"B1", "B2"}));
  // "Close" hides the window; the manager keeps it until it opens another one.
  Click(shown, shown->dialogButtons.first);
  EXPECT_FALSE(IsWindowVisible(HandleOf(shown)));
  EXPECT_EQ(manager.presetWindow, shown);
}

TEST_F(RPresetWindowTestCase, AddAsksANameStoresAfterTheSubfoldersAndCloses)
{
  struct Case
  {
    bool names;
    std::vector<RDialogScript::Step> answers;
    const char* file;
    bool closed;
    int32_t current;
  };
  std::string first, second;
  const char* const unchanged = "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]";
  const Case cases[] = {
    {true, {Typing("Warm", &first)}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d] Warm=now] [Empty:]", true, 5},
    // An empty name asks again, with the empty text; cancelling then leaves everything.
    {true, {Typing("", &first), Cancelling(&second)}, unchanged, false, -1},
    {false, {}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d] -=now] [Empty:]", true, 5},
  };
  for (const Case& c : cases)
  {
    WriteFile(kFile);
    manager.SetCurrentPresetIndex(-1);
    owner.names = c.names;
    RPresetWindow* shown = Open();
    ClickFolder(shown, shown->rootNode->GetChild(0));
    const std::string before = ReadTextFile(File());
    first = second = "none";
    owner.storedCounts.clear();
    Press(shown, ListButton(shown, "add"), c.answers);
    EXPECT_EQ(FileContent(), c.file);
    if (!c.closed)
    {
      EXPECT_EQ(ReadTextFile(File()), before);
      EXPECT_EQ(second, "");
    }
    // The list shows two rows: "Preset 3" is proposed, whatever the names are.
    if (c.names)
    {
      EXPECT_EQ(first, "Preset 3");
    }
    EXPECT_EQ(owner.storedCounts, std::vector<int32_t>{2});
    EXPECT_EQ(!IsWindowVisible(HandleOf(shown)), c.closed);
    EXPECT_EQ(shown->modalResult, c.closed ? 2 : 0);
    EXPECT_EQ(manager.GetCurrentPresetIndex(), c.current);
  }
}

TEST_F(RPresetWindowTestCase, ReplaceAndDeleteAskFirstAndKeepTheRowIndex)
{
  enum Command
  {
    Replace,
    Delete,
  };
  struct Case
  {
    Command command;
    int32_t row;
    const char* answer;
    const char* file;
    std::vector<std::string> rows;  // after, when the window stays open
    int32_t current;                // the list's row after
  };
  const Case cases[] = {
    {Replace, 1, "Button", "P1=1 P2=2 [Bass: B1=b Gone=g B2=now [Deep: D1=d]] [Empty:]", {}, 1},
    {Replace, 1, "Button2", "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]", {"B1", "B2"}, 1},
    {Delete, 0, "Button", "P1=1 P2=2 [Bass: Gone=g B2=c [Deep: D1=d]] [Empty:]", {"B2"}, 0},
    // The list keeps its current row within its rows: the one before the last becomes it.
    {Delete, 1, "Button", "P1=1 P2=2 [Bass: B1=b Gone=g [Deep: D1=d]] [Empty:]", {"B1"}, 0},
    {Delete, 1, "Button2", "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]", {"B1", "B2"}, 1},
  };
  for (const Case& c : cases)
  {
    WriteFile(kFile);
    manager.SetCurrentPresetIndex(-1);
    RPresetWindow* shown = Open();
    ClickFolder(shown, shown->rootNode->GetChild(0));
    ClickRow(shown, c.row);
    std::string asked;
    Press(shown, c.command == Replace ? shown->replaceButton : shown->deletePresetButton,
          {Answering(c.answer, &asked)});
    EXPECT_EQ(asked, c.command == Replace ? "Are you sure you want to replace selected preset?"
                                          : "Are you sure you want to delete selected preset?");
    EXPECT_EQ(FileContent(), c.file);
    const bool replaced = c.command == Replace && std::string(c.answer) == "Button";
    EXPECT_EQ(!IsWindowVisible(HandleOf(shown)), replaced);
    if (replaced)
    {
      // Kept: the name and the other attributes; the new content is compressed again.
      EXPECT_EQ(manager.GetCurrentPresetIndex(), 4);
      RXmlItem tree;
      tree.LoadFromFile(Text(File().string()));
      RXmlItem* b2 = tree.GetSubItem(2)->GetSubItem(2);
      EXPECT_EQ(Utf8(b2->GetAttribute("name", RString())), "B2");
      EXPECT_TRUE(b2->HasAttribute("compressed"));
      continue;
    }
    EXPECT_EQ(Rows(shown), c.rows);
    EXPECT_EQ(shown->presetList->GetCurrent(), c.current);
    // The index is left alone: the presets after the deleted one move up in the order.
    EXPECT_EQ(manager.GetCurrentPresetIndex(), -1);
  }
}

TEST_F(RPresetWindowTestCase, FolderCommandsChangeTheTreeAndTheFileTogether)
{
  struct Case
  {
    const char* button;
    int32_t folder;  // child of the root clicked first; -1 the root
    std::vector<RDialogScript::Step> answers;
    const char* file;
    const char* selected;
    std::vector<std::string> rows;
  };
  std::string proposed = "none";
  const Case cases[] = {
    // The proposal is confirmed unchanged, trailing blank included; an empty name is taken too.
    {"add", -1, {Accepting()}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:] [New folder :]",
     "New folder ", {}},
    {"add", -1, {Typing("")}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:] [:]", "", {}},
    {"add", 0, {Typing("Sub")}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d] [Sub:]] [Empty:]", "Sub", {}},
    {"add", 0, {Cancelling(&proposed)}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]", "Bass",
     {"B1", "B2"}},
    {"rename", 0, {Typing("Low")}, "P1=1 P2=2 [Low: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]", "Low", {"B1", "B2"}},
    {"rename", 0, {Cancelling()}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]", "Bass", {"B1", "B2"}},
    {"delete", 0, {Answering("Button")}, "P1=1 P2=2 [Empty:]", "Default", {"P1", "P2"}},
    {"delete", 0, {Answering("Button2")}, "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]", "Bass",
     {"B1", "B2"}},
  };
  for (const Case& c : cases)
  {
    WriteFile(kFile);
    manager.SetCurrentPresetIndex(3);
    RPresetWindow* shown = Open();
    ClickFolder(shown, c.folder < 0 ? shown->rootNode : shown->rootNode->GetChild(c.folder));
    Press(shown, FolderButton(shown, c.button), c.answers);
    EXPECT_EQ(FileContent(), c.file) << c.button;
    RPresetTreeItem* selected = shown->folderTree->GetSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(Utf8(selected->GetCaption().GetText()), c.selected) << c.button;
    EXPECT_EQ(Rows(shown), c.rows) << c.button;
    // The nodes stand for the elements the file has, and the current index is left alone.
    RXmlItem tree;
    tree.LoadFromFile(Text(File().string()));
    RPresetList order;
    CollectPresets(&tree, order);
    EXPECT_EQ(Describe(shown->presets), Describe(tree)) << c.button;
    EXPECT_EQ(shown->rootNode->FindItemByData(selected->folder), selected);
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 3);
    EXPECT_TRUE(IsWindowVisible(HandleOf(shown)));
  }
  EXPECT_EQ(proposed, "New folder ");
}

TEST_F(RPresetWindowTestCase, WritesFailingOrRefusedShowAnErrorAndLeaveTheFile)
{
  struct Case
  {
    const char* content;  // the file as it is on the disk; null: a folder where nothing can be made
    bool damagedLater;    // read well when the window opened, damaged by the time it writes
    const char* message;  // how the error box starts
  };
  const Case cases[] = {
    {"<RTestpresets><preset name=\"X\"", false, "File \""},
    {"not XML at all", false, "File \""},
    {"<RTestpresets><preset name=\"X\"", true, "File \""},
    {nullptr, false, "File \""},
  };
  for (const Case& c : cases)
  {
    if (c.content && !c.damagedLater)
      WriteFile(c.content);
    else
      WriteFile(kFile);
    manager.SetCurrentPresetIndex(-1);
    RPresetWindow* shown = Open();
    if (c.damagedLater)
      WriteFile(c.content);
    std::optional<ReadOnlyFolder> readOnly;
    if (!c.content)
    {
      readOnly.emplace(File().parent_path().string());
      if (!readOnly->IsMounted())
        GTEST_SKIP() << "no read-only folder of our own: " << readOnly->Reason();
    }
    const std::string before = ReadTextFile(File());
    std::string message;
    Press(shown, FolderButton(shown, "add"), {Typing("F"), Answering("Button", &message)});
    EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message) << message;
    if (c.content)
    {
      EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
      EXPECT_EQ(Rows(shown).empty(), !c.damagedLater);
    }
    else
    {
      EXPECT_NE(message.find("could not be created"), std::string::npos) << message;
    }
    EXPECT_EQ(ReadTextFile(File()), before);
    EXPECT_TRUE(IsWindowVisible(HandleOf(shown)));
  }
}

TEST_F(RPresetWindowTestCase, WhatAnotherWriterAddedMeanwhileIsKept)
{
  WriteFile(kFile);
  manager.SetCurrentPresetIndex(-1);
  RPresetWindow* shown = Open();
  // Meanwhile, another instance adds a preset to the default folder and a folder of its own.
  RPresetManagerT<RWindowTestOwner> other;
  RWindowTestOwner otherOwner;
  otherOwner.names = false;
  otherOwner.settings = "theirs";
  other.owner = &otherOwner;
  other.name = "RTest";
  other.AddPreset();
  ASSERT_TRUE(other.UpdatePresetFile(false, [](RXmlItem& tree, RPresetList&) {
    RXmlItem* added = AppendElement(tree, "Directory");
    added->SetAttribute("Name", "Theirs");
    return true;
  }));
  // ... and stores its settings over P2 and B1.
  for (int32_t index : {1, 3})  // P2 and B1: the preset it added comes before the folders
  {
    other.SetCurrentPresetIndex(index);
    ASSERT_TRUE(other.OverwritePreset(nullptr));
  }
  // This window deletes P1 and then adds a folder: the other writer's additions and changes
  // stay, and the deleted preset does not come back.
  ClickRow(shown, 0);
  Press(shown, shown->deletePresetButton, {Answering("Button")});
  EXPECT_EQ(FileContent(), "P2=theirs [Bass: B1=theirs Gone=g B2=c [Deep: D1=d]] [Empty:] -=theirs [Theirs:]");
  EXPECT_EQ(Rows(shown), (std::vector<std::string>{"P2"}));  // an unnamed preset has no row here
  ASSERT_EQ(shown->rootNode->GetChildCount(), 3);
  EXPECT_EQ(Utf8(shown->rootNode->GetChild(2)->name), "Theirs");
  Press(shown, FolderButton(shown, "add"), {Typing("Mine")});
  EXPECT_EQ(FileContent(),
            "P2=theirs [Bass: B1=theirs Gone=g B2=c [Deep: D1=d]] [Empty:] -=theirs [Theirs:] [Mine:]");
  EXPECT_EQ(Utf8(shown->folderTree->GetSelected()->name), "Mine");
  // Both change B2: neither change is lost, the other writer's comes after this window's.
  otherOwner.settings = "again";
  other.SetCurrentPresetIndex(4);
  ASSERT_TRUE(other.OverwritePreset(nullptr));
  ClickFolder(shown, shown->rootNode->GetChild(0));
  ClickRow(shown, 1);
  Press(shown, shown->replaceButton, {Answering("Button")});
  EXPECT_EQ(FileContent(), "P2=theirs [Bass: B1=theirs Gone=g B2=now [Deep: D1=d] B2=again] [Empty:] -=theirs "
                           "[Theirs:] [Mine:]");
}

TEST_F(RPresetWindowTestCase, ACommandWhoseWindowItsManagerDeletedWhileItAskedTouchesNothingOfIt)
{
  enum Pick
  {
    Root,
    Bass,
    BassRow,
  };
  struct Case
  {
    const char* what;
    Pick pick;
    RButton* (*button)(RPresetWindow*);
    const char* typed;  // a prompt's text, null for a question
  };
  const char* const unchanged = "P1=1 P2=2 [Bass: B1=b Gone=g B2=c [Deep: D1=d]] [Empty:]";
  const Case cases[] = {
    {"delete preset", BassRow, [](RPresetWindow* w) { return w->deletePresetButton; }, nullptr},
    {"replace preset", BassRow, [](RPresetWindow* w) { return w->replaceButton; }, nullptr},
    {"add preset", Bass, [](RPresetWindow* w) { return ListButton(w, "add"); }, "Warm"},
    {"add folder", Root, [](RPresetWindow* w) { return FolderButton(w, "add"); }, "Sub"},
    {"rename folder", Bass, [](RPresetWindow* w) { return FolderButton(w, "rename"); }, "Low"},
    {"delete folder", Bass, [](RPresetWindow* w) { return FolderButton(w, "delete"); }, nullptr},
  };
  for (const Case& c : cases)
    for (const bool answeredFirst : {false, true})
    {
      SCOPED_TRACE(std::string(c.what) + (answeredFirst ? ", answered and deleted in one turn" : ", deleted, then answered"));
      WriteFile(kFile);
      manager.SetCurrentPresetIndex(-1);
      RPresetWindow* shown = Open();
      if (c.pick != Root)
        ClickFolder(shown, shown->rootNode->GetChild(0));
      if (c.pick == BassRow)
        ClickRow(shown, 0);
      const std::string before = ReadTextFile(File());
      Press(shown, c.button(shown), {[&](RControl* d) {
              ASSERT_NE(d, nullptr);
              const char* button = c.typed ? "Ok" : "Button";
              if (c.typed)
                for (const char* k = c.typed; *k; ++k)
                  RWin32TestDriver::TypeCharacter(char16_t(*k));
              if (answeredFirst)
                RDialogScript::ClickNamed(d, button);
              // As the manager does to an open window when asked for a new one, and when it goes.
              delete manager.presetWindow;
              manager.presetWindow = nullptr;
              if (!answeredFirst)
                RDialogScript::ClickLater(d, button);
            }});
      Pump();
      EXPECT_EQ(ReadTextFile(File()), before);
      EXPECT_EQ(FileContent(), unchanged);
      EXPECT_EQ(manager.GetCurrentPresetIndex(), -1);
    }
}

}  // namespace
