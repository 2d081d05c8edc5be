// The preset window drawn by the Silver style, written as a PNG picture beside the build's
// other pictures for a look.

#include <filesystem>
#include <set>

#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "io/RFile.h"
#include "presets/RPresetManager.h"
#include "presets/RPresetWindow.h"
#include "styles/GeneratedStylesSupport.h"
#include "tests/presets/PresetWindowTestSupport.h"

namespace
{
class RPresetWindowLooks : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    RCaptionButtonRow::Install();
    ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
    looks.Init(windows);
    owner = std::make_unique<RTestWindow>(20, 20, 200, 120);
    owner->SetStyle(&looks);
    owner->ShowWindow();
    Pump();
    folder = Utf8(RFile::GetSystemPath(RFile::kUserData));
    std::filesystem::create_directories(folder);
    manager.owner = &presetOwner;
    manager.name = "RLooks";
  }
  void TearDown() override
  {
    delete manager.presetWindow;
    manager.presetWindow = nullptr;
    owner.reset();
    RWindowSystemTest::TearDown();
  }

  GeneratedStyles::ValuedStyle looks;
  std::unique_ptr<RTestWindow> owner;
  std::string folder;
  RWindowTestOwner presetOwner;
  RPresetManagerT<RWindowTestOwner> manager;
};

TEST_F(RPresetWindowLooks, TheWindowIsDrawnInTheSilverStyle)
{
  WriteTextFile(std::filesystem::path(folder) / "RLookspresets.xml",
                "<RLookspresets><preset name=\"Init\"/><Directory Name=\"Bass\"><preset name=\"Deep sub\"/>"
                "<preset name=\"Round pluck\"/><preset name=\"Growl\"/><preset name=\"Wobble 120\"/>"
                "<preset name=\"Acid line\"/><Directory Name=\"Analogue\"/></Directory>"
                "<Directory Name=\"Leads\"><Directory Name=\"Mono\"/><Directory Name=\"Poly\"/></Directory>"
                "<Directory Name=\"Pads and textures\"/></RLookspresets>");
  manager.SetCurrentPresetIndex(2);
  RPresetWindow* shown = manager.ShowPresetWindow(owner.get());
  shown->folderTree->OpenParents(shown->rootNode->GetChild(1)->GetChild(0));
  shown->folderTree->Invalidate();
  Pump();
  RWin32TestDriver::AdvanceClock(200);
  shown->Redraw();
  Pump();
  ASSERT_TRUE(IsWindowVisible(HandleOf(shown)));
  // Laid out: both halves and every button have room, the buttons below their control.
  for (RControl* control : {static_cast<RControl*>(shown->folderTree), static_cast<RControl*>(shown->presetList)})
  {
    EXPECT_GT(control->width, 150);
    EXPECT_GT(control->height, 150);
  }
  for (RButton* button : {shown->renameFolderButton, shown->importButton, shown->loadButton, shown->deletePresetButton})
  {
    EXPECT_GT(button->width, 20);
    EXPECT_GT(button->height, 10);
  }
  EXPECT_GT(shown->importButton->windowY, shown->folderTree->windowY + shown->folderTree->height / 2);
  EXPECT_EQ(shown->loadButton->windowY, shown->deletePresetButton->windowY);

  const std::string picture =
    (std::filesystem::path(GeneratedStyles::Folder).parent_path() / "presets-window-silver.png").string();
  SaveWindowPicture(HandleOf(shown), picture.c_str());
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(shown));
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      colours.insert(image.At(x, y));
  EXPECT_GT(colours.size(), 16u);
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
