// The file dialog drawn by the Silver style over a small temporary tree, written as a PNG.

#include "DialogTestSupport.h"
#include "FileTreeSupport.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/list/RListBox.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/files/RFileSelector.h"
#include "styles/GeneratedStylesSupport.h"

namespace {

// Shows a save dialog under a generated style above an owner window, writes its picture and checks
// two things a picture can't prove: the full path the dialog returns and the bold caption of a
// folder whose settings ask for it. SetUp readies the window system, the hooks and the style
// before the owner exists, since the owner is given a pointer to the style. TearDown goes the
// other way and clears two hooks on the shared windows object before the base class finishes.
class RFileDialogLooks : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    RCaptionButtonRow::Install();
    InstallDialogHooks();
    ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
    looks.Init(windows);
    owner = std::make_unique<RTestWindow>(40, 40, 300, 200);
    owner->SetStyle(&looks);
    owner->ShowWindow();
    Pump();
  }
  void TearDown() override
  {
    // The owner is destroyed while both the window system and the style it points to still exist.
    owner.reset();
    windows->askQuestion = nullptr;
    windows->showHelpWindow = nullptr;
    RWindowSystemTest::TearDown();
  }
  GeneratedStyles::ValuedStyle looks;
  std::unique_ptr<RTestWindow> owner;
};

TEST_F(RFileDialogLooks, TheSaveDialogIsDrawnInTheSilverStyle)
{
  RTemporaryFileTree files;
  for (const char* name : {"Bass line.rrf", "Drums.rrf", "Pads/Warm pad.rrf", "Pads/Strings.rrf", "Leads/Saw.rrf"})
    files.File(name);
  // This settings file is what the font check at the end relies on: it makes the caption of Pads
  // bold.
  files.File("Pads/.dirsettings", "<settings font=\"bold\"/>");
  RFileFilterList filters;
  for (const char* extension : {"rrf", "txt"})
  {
    auto* filter = new RFileFilter;
    filter->description = RString("Presets");
    filter->extensions.Add(RString::FromText(extension));
    filters.Add(filter);
  }
  RFileDialog::Settings settings;
  settings.name = RString("FileDialogLooks");
  settings.saveMode = true;
  settings.caption = RString("Save preset");
  settings.filters = &filters;
  settings.rootPath = files.Base();
  RFileDialog dialog(settings);
  dialog.SetStyle(&looks);
  dialog.SetSize(640, 420);
  dialog.ShowModeless(owner.get());
  // The folder is opened before the name is set, because the expected path joins the two: the
  // base, then Pads, then "Warm pad.rrf".
  dialog.OpenDirectory(RString("Pads"), false);
  dialog.SetFileName(RString("Warm pad.rrf"), false);
  dialog.ProcessPendingMessages();
  SaveWindowPicture(HandleOf(&dialog), "file-dialog-silver.png");
  EXPECT_EQ(Utf8(dialog.GetFilePath()), files.base + "/Pads/Warm pad.rrf");
  RDirectoryTreeDynamic* pads = dialog.selector->tree->FindItemByPath(RString("Pads"), false);
  // Stops the test here when the tree has no such item, as the next line dereferences it.
  ASSERT_NE(pads, nullptr);
  EXPECT_EQ(pads->GetCaption()->font, StdFontBold);
}

}  // namespace
