// The preset window drawn by the Silver style, written as a PNG picture beside the build's
// other pictures for a look.

#include <filesystem>
#include <set>

#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/menu/RMenu.h"
#include "dialogs/richtext/RSTML.h"
#include "graphs/AxisLabelInk.h"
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


// The leftmost column of a menu row, right of x, where the row's pixels stand off its ground
// (taken at the row's right end) by more than the threshold over a channel.
int32_t FirstColumnOff(const RWin32TestDriver::Image& image, const RRectangle& row, int32_t x, int32_t threshold,
                       int32_t top, int32_t bottom)
{
  const uint32_t ground = image.At(row.x2 - 2, (row.y1 + row.y2) / 2);
  for (; x < row.x2 - 2; ++x)
    for (int32_t y = top; y <= bottom; ++y)
    {
      const uint32_t p = image.At(x, y);
      for (int32_t shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((p >> shift) & 0xFF) - int32_t((ground >> shift) & 0xFF)) > threshold)
          return x;
    }
  return -1;
}

// The preset menu of a family whose presets show their names: the names start where the texts
// of "Add", "Edit" and "Close" start, right of their icons, and the "Close" row with its
// "Closes this menu." ends clear of the window's bottom edge.
TEST_F(RPresetWindowLooks, ThePresetMenuAlignsItsTextsAndKeepsItsLastRowOffTheEdge)
{
  WriteTextFile(std::filesystem::path(folder) / "RLookspresets.xml",
                "<RLookspresets><preset name=\"Init\"/><preset name=\"Deep sub\"/><preset name=\"Wide pad\"/>"
                "</RLookspresets>");
  // The menu's command rows are rich text, as the editor's services provide it.
  RSTML::RegisterAsContentDocument();
  bool measured = false;
  RDialogScript script;
  script.Start(owner.get(), {[&](RControl* box) {
    auto* menu = dynamic_cast<RMenu*>(box);
    ASSERT_NE(menu, nullptr);
    menu->Redraw();
    menu->ProcessPendingMessages();
    const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(menu));
    ASSERT_EQ(menu->GetItemCount(), 6);
    const auto middle = [](const RRectangle& r) { return std::pair{(r.y1 + r.y2) / 2 - 3, (r.y1 + r.y2) / 2 + 3}; };
    // A preset row: its name is its first ink.
    const RRectangle preset = menu->GetItemRect(1);
    const auto [presetTop, presetBottom] = middle(preset);
    const int32_t name = FirstColumnOff(image, preset, preset.x1 + 1, 60, presetTop, presetBottom);
    // "Close": the icon's cell is shaded; its title starts after the cell.
    const RRectangle close = menu->GetItemRect(5);
    const int32_t shadeRow = close.y1 + looks.ScaleY(5);
    int32_t cellEnd = FirstColumnOff(image, close, close.x1 + 1, 4, shadeRow, shadeRow);
    ASSERT_GT(cellEnd, 0);
    while (cellEnd < close.x2 && FirstColumnOff(image, close, cellEnd + 1, 4, shadeRow, shadeRow) == cellEnd + 1)
      ++cellEnd;
    const int32_t title = FirstColumnOff(image, close, cellEnd + 1, 60, close.y1 + 4, (close.y1 + close.y2) / 2);
    EXPECT_GT(cellEnd, close.x1 + 8);
    EXPECT_NEAR(name, title, 1) << "cell to " << cellEnd;
    // The row's ink, its icon's cell and its description, ends above the frame and the row's
    // margin.
    const uint32_t ground = image.At(close.x2 - 2, close.y1 + 2);
    int32_t bottom = -1;
    for (int32_t y = (close.y1 + close.y2) / 2; y <= close.y2; ++y)
      for (int32_t x = close.x1 + 1; x < close.x2 - 2; ++x)
        if (AxisLabelInk::Far(image.At(x, y), ground))
          bottom = y;
    int32_t borderX = 0, borderY = 0;
    looks.GetBorderSize(ControlTypeMenu, 0, borderX, borderY);
    EXPECT_GE(menu->height - 1 - bottom, borderY + looks.ScaleY(2)) << "ink to " << bottom << " of " << menu->height;
    SaveWindowPicture(HandleOf(menu), "preset-menu-silver.png");
    measured = true;
    menu->Close(ModalCancel);
  }});
  try
  {
    EXPECT_FALSE(manager.ShowPresetMenu(owner.get(), RString("Shows a preset editor providing additional features."),
                                        RString("Closes this menu.")));
  }
  catch (const RException& e)
  {
    ADD_FAILURE() << Utf8(e.GetMessage());
  }
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(measured);
}

}  // namespace
