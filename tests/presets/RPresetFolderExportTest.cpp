// Export and import of preset folders through the preset window and the file dialog, over a
// temporary folder; an imported file is taken only for its presets and folders.

#include "dialogs/files/RFileDialog.h"
#include "dialogs/files/RFileSelector.h"
#include "presets/RPresetFolderFile.h"
#include "tests/presets/PresetWindowTestSupport.h"

namespace
{
// The root holds P1, Bass and Empty, in that order. A window node counts only folders, so
// GetChild(0) is Bass and GetChild(1) is Empty, while in the parsed XML P1 counts too and Empty is
// GetSubItem(2).
const char* const kFile =
  "<RTestpresets LastOnlineExchange=\"5\"><preset name=\"P1\" v=\"1\"/>"
  "<Directory Name=\"Bass\"><preset name=\"B1\" v=\"b\"/><Directory Name=\"Deep\"><preset name=\"D1\" v=\"d\"/>"
  "</Directory></Directory><Directory Name=\"Empty\"/></RTestpresets>";

class RPresetFolderExport : public RPresetWindowTest
{
protected:
  void SetUp() override
  {
    // WriteFile and manager come from the base fixture, so its SetUp runs before either is used.
    RPresetWindowTest::SetUp();
    WriteFile(kFile);
    // -1 lies below the first index, so no preset of the file is the current one when a test opens
    // its window.
    manager.SetCurrentPresetIndex(-1);
  }
  std::string Exported(const char* name) const { return exports.Path(name); }

  // Answers the folder file dialog: the export folder, then a typed name (save) or the file
  // chosen (open), then OK; null cancels.
  RDialogScript::Step Choosing(const char* name, bool* saveMode = nullptr, std::string* caption = nullptr)
  {
    // The step keeps the three pointers, not copies of what they point to. The caller's variables
    // must outlive the Press call that runs the step, and can be read once Press has returned.
    return [this, name, saveMode, caption](RControl* d) {
      auto* dialog = dynamic_cast<RFileDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      // The dialog has a name field only when it saves, so the field's presence tells an export
      // dialog from an import one.
      if (saveMode)
        *saveMode = dialog->fileNameField != nullptr;
      if (caption)
        *caption = Utf8(dialog->caption);
      if (!name)
      {
        // Mode and caption are already filled in by now, so a cancelled dialog reports them as
        // well.
        ClickLater(d, "cancel");
        return;
      }
      dialog->OpenDirectory(Text(exports.GetPath()), false);
      // Messages still pending from the change of folder are handled before a name is typed or a
      // file is picked.
      dialog->ProcessPendingMessages();
      // Each byte of the name becomes one UTF-16 unit, which is right for ASCII names only.
      if (dialog->fileNameField)
        for (const char* c = name; *c; ++c)
          RWin32TestDriver::TypeCharacter(char16_t(*c));
      else
      {
        dialog->selector->SelectFile(RString::FromText(name));
        // A file that is missing from the folder's list fails here, before OK is clicked without
        // the wanted selection.
        ASSERT_EQ(Utf8(dialog->selector->GetSelectedFileName()), name);
      }
      ClickLater(d, "ok");
    };
  }

  // Each test gets a new fixture object and with it a new folder, which is why a test can count
  // the files in it.
  TempFolder exports{"kelvane-rpresets"};
};

TEST_F(RPresetFolderExport, ExportWritesTheSelectedFolderUnderItsOwnRoot)
{
  struct Case
  {
    int32_t folder;  // child of the root; -1 the root
    // Typed without an extension; the file that appears has ".rpresets" added, as the next field
    // shows.
    const char* typed;
    const char* file;
    const char* root;
    const char* name;  // the root's "Name", or its "LastOnlineExchange" for the preset file's root
    const char* content;
  };
  // Describe gives a root's contents but not its name. Exporting Bass therefore gives "B1=b [Deep:
  // D1=d]" with the name checked apart, while exporting the root also brings P1 and the Empty
  // folder.
  const Case cases[] = {
    {0, "bass", "bass.rpresets", "Directory", "Bass", "B1=b [Deep: D1=d]"},
    {-1, "all", "all.rpresets", "RTestpresets", "5", "P1=1 [Bass: B1=b [Deep: D1=d]] [Empty:]"},
  };
  for (const Case& c : cases)
  {
    RPresetWindow* shown = Open();
    ClickFolder(shown, c.folder < 0 ? shown->rootNode : shown->rootNode->GetChild(c.folder));
    // Taken after the window is open and the folder is clicked, so the later comparison covers the
    // export alone.
    const std::string before = ReadTextFile(File());
    bool save = false;
    std::string caption;
    Press(shown, shown->exportButton, {Choosing(c.typed, &save, &caption)});
    EXPECT_TRUE(save);
    EXPECT_EQ(caption, "Export preset directory");
    RXmlItem exported;
    // Reading the result back with the loader for folder files shows that an exported file can
    // serve as an import.
    ASSERT_NO_THROW(LoadPresetFolderFile(Text(Exported(c.file)), exported)) << c.file;
    EXPECT_EQ(Utf8(exported.name), c.root);
    // A missing attribute gives the empty default and fails against "Bass" or "5".
    EXPECT_EQ(Utf8(exported.GetAttribute(c.folder < 0 ? "LastOnlineExchange" : "Name", RString())), c.name);
    EXPECT_EQ(Describe(exported), c.content);
    // With a start position of 0, rfind tries only the beginning of the text, so the declaration
    // must be the very first bytes of the file.
    EXPECT_EQ(ReadTextFile(Exported(c.file)).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // Nothing in the window or the preset file changes.
    EXPECT_EQ(ReadTextFile(File()), before);
    EXPECT_TRUE(IsWindowVisible(HandleOf(shown)));
  }
  // A cancelled dialog writes nothing.
  RPresetWindow* shown = Open();
  Press(shown, shown->exportButton, {Choosing(nullptr)});
  // The two entries are bass.rpresets and all.rpresets from the loop; a third would come from the
  // cancelled dialog.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(exports.GetPath()), {}), 2);
}

TEST_F(RPresetFolderExport, ImportReplacesTheFolderAfterTheQuestionAndSelectsTheDefault)
{
  // The root's name and attribute are arbitrary. Neither turns up in the results below, which take
  // only N1 and Sub from this file.
  WriteTextFile(Exported("other.rpresets"),
                "<Anything x=\"1\"><preset name=\"N1\" v=\"n\"/><Directory Name=\"Sub\"><preset name=\"N2\" v=\"m\"/>"
                "</Directory></Anything>");
  // A readable file without presets is still a valid import: it leaves the chosen folder empty, as
  // the "[Bass:]" case expects.
  WriteTextFile(Exported("empty.rpresets"), "<Nothing/>");
  struct Case
  {
    int32_t folder;  // child of the root; -1 the root
    const char* file;
    // Name of the button clicked in the question box: "Button" goes ahead with the import,
    // "Button2" declines it.
    const char* answer;
    const char* content;
  };
  const char* const unchanged = "P1=1 [Bass: B1=b [Deep: D1=d]] [Empty:]";
  // Import replaces and does not merge: Bass loses both B1 and Deep when N1 and Sub arrive, while
  // its siblings P1 and Empty stay as they were.
  const Case cases[] = {
    {0, "other.rpresets", "Button", "P1=1 [Bass: N1=n [Sub: N2=m]] [Empty:]"},
    {1, "other.rpresets", "Button", "P1=1 [Bass: B1=b [Deep: D1=d]] [Empty: N1=n [Sub: N2=m]]"},
    {-1, "other.rpresets", "Button", "N1=n [Sub: N2=m]"},
    {0, "empty.rpresets", "Button", "P1=1 [Bass:] [Empty:]"},
    {0, "other.rpresets", "Button2", unchanged},
  };
  for (const Case& c : cases)
  {
    // The case before may have changed the file, so each one starts from the same content.
    WriteFile(kFile);
    RPresetWindow* shown = Open();
    ClickFolder(shown, c.folder < 0 ? shown->rootNode : shown->rootNode->GetChild(c.folder));
    std::string question, caption;
    // Starts as the opposite of the expected value, so the check below also fails if the dialog
    // step never ran.
    bool save = true;
    // The steps answer the dialogs in the order they appear: first the file is chosen, then the
    // question is asked.
    Press(shown, shown->importButton, {Choosing(c.file, &save, &caption), Answering(c.answer, &question)});
    EXPECT_FALSE(save);
    EXPECT_EQ(caption, "Import preset directory");
    EXPECT_EQ(question, "This function will replace remove all presets in selected directory and replace them with "
                        "presets loaded from the file. Are you sure you want to continue?");
    EXPECT_EQ(FileContent(), c.content) << c.file;
    // The preset file's root keeps its own name and attributes.
    RXmlItem tree;
    tree.LoadFromFile(Text(File().string()));
    EXPECT_EQ(Utf8(tree.name), "RTestpresets");
    EXPECT_EQ(Utf8(tree.GetAttribute("LastOnlineExchange", RString())), "5");
    // The tree the window keeps in memory must match what was written, also after a declined
    // import.
    EXPECT_EQ(Describe(shown->presets), Describe(tree));
    if (std::string(c.answer) == "Button")
    {
      // The selection goes back to the root, whichever folder was clicked before the import.
      EXPECT_EQ(shown->folderTree->GetSelected(), shown->rootNode);
      EXPECT_EQ(shown->rootNode->FindItemByData(tree.GetSubItem(0)), nullptr);  // nodes of the window's own tree
    }
  }
}

TEST_F(RPresetFolderExport, AnUnreadableFileIsReportedBeforeAnyQuestion)
{
  struct Case
  {
    const char* content;
    const char* message;  // how the message starts
  };
  // An empty expected start matches any message, since rfind finds an empty string at 0. For those
  // cases only the title, the missing question and a non-empty message are checked.
  const Case cases[] = {
    {"this is not XML", ""},
    {"", "The XML does not contain any elements."},
    {"<a><b></a>", ""},
  };
  for (const Case& c : cases)
  {
    WriteTextFile(Exported("bad.rpresets"), c.content);
    RPresetWindow* shown = Open();
    const std::string before = ReadTextFile(File());
    // If no box appears, the message stays "none" and the title stays empty, and the title check
    // fails.
    std::string message = "none";
    std::string title;
    Press(shown, shown->importButton, {Choosing("bad.rpresets"), [&](RControl* d) {
                                         auto* box = dynamic_cast<RMessageDialogWindow*>(d);
                                         ASSERT_NE(box, nullptr);
                                         message = Utf8(box->info->GetContent().GetText());
                                         title = Utf8(box->caption);
                                         ClickLater(d, "Button");
                                       }});
    // An error box, not the question.
    EXPECT_EQ(title, "Error") << c.content;
    EXPECT_EQ(message.find("Are you sure"), std::string::npos) << message;
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(ReadTextFile(File()), before);
    EXPECT_EQ(FileContent(), "P1=1 [Bass: B1=b [Deep: D1=d]] [Empty:]");
  }
}

TEST_F(RPresetFolderExport, OnlyPresetsAndFoldersOfTheirShapeAreImported)
{
  // Nested deeper than a folder file may go: the innermost folders are left out.
  std::string deep;
  // Every level opens with a preset and then the next folder, so the next folder is sub-item 1 of
  // its parent. The walk at the end of the test relies on this.
  for (int32_t i = 0; i < MaximumImportedFolderDepth + 3; ++i)
    deep += "<Directory Name=\"L" + std::to_string(i) + "\"><preset name=\"p" + std::to_string(i) + "\"/>";
  for (int32_t i = 0; i < MaximumImportedFolderDepth + 3; ++i)
    deep += "</Directory>";
  // Four elements survive: Good, the nameless folder, Case and the chain L0. Dropped are the
  // script, Bad (ZZ is not hexadecimal), Odd (three digits, not whole bytes), Kids (a child
  // element inside compressed data) and Other.
  WriteTextFile(Exported("hostile.rpresets"),
                "<x><script>run()</script><preset name=\"Good\" v=\"g\"><data a=\"1\"/></preset>"
                "<preset name=\"Bad\" compressed=\"1\">78DAZZ</preset><preset name=\"Odd\" compressed=\"1\">78D</preset>"
                "<preset name=\"Kids\" compressed=\"1\">78DA<c/></preset><Directory><preset name=\"In\" v=\"i\"/>"
                "<Other/></Directory><PRESET name=\"Case\" v=\"c\"/>" + deep + "</x>");
  RPresetWindow* shown = Open();
  ClickFolder(shown, shown->rootNode->GetChild(1));
  Press(shown, shown->importButton, {Choosing("hostile.rpresets"), Answering("Button")});
  RXmlItem tree;
  tree.LoadFromFile(Text(File().string()));
  // Sub-item 2 is Empty, the folder clicked above, because P1 and Bass come before it in the file.
  RXmlItem* folder = tree.GetSubItem(2);
  // Guards the sub-items 0 to 3 used below; the exact count is checked at the end.
  ASSERT_GE(folder->GetSubItemCount(), 4);
  // "Good" keeps its own content.
  RXmlItem good;
  // Expanding first makes the attributes and the data child readable even if the preset is stored
  // compressed.
  ExpandPreset(*folder->GetSubItem(0), good);
  EXPECT_EQ(Utf8(good.GetAttribute("name", RString())), "Good");
  EXPECT_EQ(Utf8(good.GetAttribute("v", RString())), "g");
  ASSERT_EQ(good.GetSubItemCount(), 1);
  EXPECT_EQ(Utf8(good.GetSubItem(0)->name), "data");
  // Then the folder without a name, with an empty one, and the preset spelt in capitals.
  EXPECT_EQ(Utf8(folder->GetSubItem(1)->name), "Directory");
  EXPECT_EQ(Describe(*folder->GetSubItem(1)), "In=i");
  EXPECT_TRUE(folder->GetSubItem(1)->HasAttribute("Name"));
  EXPECT_EQ(Utf8(folder->GetSubItem(2)->name), "preset");
  // The chain of folders stops at the depth limit below the receiving folder.
  int32_t depth = 0;
  // L0 counts as 1. The innermost folder kept holds only its preset, so its count of 1 ends the
  // walk.
  for (RXmlItem* at = folder->GetSubItem(3); at; at = at->GetSubItemCount() > 1 ? at->GetSubItem(1) : nullptr)
    ++depth;
  EXPECT_EQ(depth, MaximumImportedFolderDepth);
  EXPECT_EQ(folder->GetSubItemCount(), 4);
  EXPECT_EQ(Describe(shown->presets), Describe(tree));
}

}  // namespace
