// The preset batch over the plug-in's preset file in a temporary data folder.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ParameterPanelTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "dialogs/progress/RProgressWindow.h"
#include "editor/parameters/RPresetBatch.h"
#include "io/RFile.h"
#include "support/SeededRandom.h"

namespace {

using namespace ParameterPanelTest;
// The value comes from the batch itself. WithoutCtrlAltAndShiftNothingHappens depends on its bits
// too, because it passes literal masks that must count as incomplete.
constexpr uint8_t kAllKeys = RPresetBatch::RequiredKeys;

// The batch reaches its wait and its error display through static function pointers. The fixture
// swaps in its own, which find the running test through current, so no test really sleeps or opens
// a message box.
class RPresetBatchTest : public ParameterPanelTest::Window
{
protected:
  void SetUp() override
  {
    ParameterPanelTest::Window::SetUp();
    manager.owner = adapter.get();
    // The preset files written below use the root element PanelTestpresets, which is this name
    // followed by "presets". Changing one means changing the other.
    manager.name = RString("PanelTest");
    path = Narrow(manager.GetPresetFilePath());
    // An ofstream does not create missing folders, so without this WriteFile would write nothing
    // and report nothing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The hooks are static and outlive the fixture, so the previous values are kept for TearDown
    // to put back.
    saved = RPresetBatch::wait;
    savedError = RPresetBatch::showError;
    RPresetBatch::wait = &Wait;
    // Only a lambda without captures converts to a plain function pointer, which is why it goes
    // through current instead of this.
    RPresetBatch::showError = [](const RString& message, RControl*) { current->errors.push_back(Narrow(message)); };
    current = this;
    Open(0);
  }
  void TearDown() override
  {
    // Both hooks are restored before current is cleared, so no installed hook can dereference a
    // null current.
    RPresetBatch::wait = saved;
    RPresetBatch::showError = savedError;
    current = nullptr;
    ParameterPanelTest::Window::TearDown();
  }
  // While the batch waits the host's audio would run: the gain control reaches its gain.
  static void Wait(int32_t milliseconds)
  {
    EXPECT_EQ(milliseconds, 5000);
    current->waits++;
    // The callback runs before the gain is set, so a test can act in the middle of a preset, while
    // the batch is still waiting for its result.
    if (current->onWait)
      current->onWait();
    current->adapter->SetAGCGain(current->reachedGain);
  }
  void WriteFile(const std::string& text)
  {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string ReadFile()
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The Drive values of the presets in the file, in order.
  std::vector<double> Drives()
  {
    RXmlItem tree;
    RPresetList list;
    std::vector<double> values;
    if (manager.ReadPresets(tree, list))
      for (RXmlItem* preset : list)
      {
        RXmlItem plain;
        try
        {
          if (preset->HasAttribute("compressed"))
            ExpandPreset(*preset, plain);
        }
        catch (...)
        {
          // A compressed content that is none: as the file has it.
        }
        RXmlItem& settings = preset->HasAttribute("compressed") ? plain : *preset;
        // One value is pushed per preset even if expanding it threw, so the size of the result is
        // also the preset count. A preset without the attribute reads as the text "nan".
        values.push_back(RString::ToReal(settings.GetAttribute("parameterDrive", RString("nan"))));
      }
    return values;
  }
  void ThreePresets()
  {
    WriteFile("<PanelTestpresets><preset name=\"Low\" parameterDrive=\"0\"/><preset name=\"Mid\" "
              "parameterDrive=\"12\"/><preset name=\"High\" parameterDrive=\"33\"/></PanelTestpresets>");
  }

  static inline RPresetBatchTest* current = nullptr;
  void (*saved)(int32_t) = nullptr;
  void (*savedError)(const RString&, RControl*) = nullptr;
  std::vector<std::string> errors;
  RPluginPresetManager manager;
  std::string path;
  int32_t waits = 0;
  // A linear factor, not decibels: 2.0 corresponds to about +6.02 dB.
  double reachedGain = 2.0;
  std::function<void()> onWait;
  RDialogScript script;
};

TEST_F(RPresetBatchTest, WithoutCtrlAltAndShiftNothingHappens)
{
  ThreePresets();
  const std::string before = ReadFile();
  RPresetBatch batch(*adapter, manager, window.get());
  // The first masks hold none or two of the bits 0x10, 0x20 and 0x40; the last holds one of them
  // together with the unrelated bit 0x01.
  for (uint8_t keys : {uint8_t(0), uint8_t(0x30), uint8_t(0x50), uint8_t(0x60), uint8_t(0x10 | 0x01)})
  {
    EXPECT_EQ(batch.Run(keys), 0) << int(keys);
    EXPECT_EQ(waits, 0);
  }
  EXPECT_EQ(ReadFile(), before);
  // A refused run must not even switch the gain control on.
  EXPECT_FALSE(adapter->agcRequested);
}

TEST_F(RPresetBatchTest, EveryPresetIsSavedWithItsGainCorrection)
{
  ThreePresets();
  RPresetBatch batch(*adapter, manager, window.get());
  onWait = [&] { EXPECT_NE(batch.GetProgressWindow(), nullptr); };
  // The extra bit 0x01 shows that further bits do not prevent the start.
  EXPECT_EQ(batch.Run(kAllKeys | 0x01), 3);
  EXPECT_EQ(waits, 3);
  // The correction is the reached gain in decibels, about 6.02. Drive 0 becomes 6.02 and 12
  // becomes 18.02, while 33 would become 39.02 and stops at 36.
  const double plus = 20.0 * std::log10(2.0);
  const std::vector<double> drives = Drives();
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_NEAR(drives[0], plus, 1e-9);
  EXPECT_NEAR(drives[1], 12.0 + plus, 1e-9);
  EXPECT_NEAR(drives[2], 36.0, 1e-9);  // clamped to the maximum
  // The last preset stays loaded, the gain control on, the window gone.
  EXPECT_NEAR(description(Drive).data.real.current, 36.0, 1e-9);
  EXPECT_TRUE(adapter->agcRequested);
  EXPECT_TRUE(adapter->agcActive);
  EXPECT_EQ(batch.GetProgressWindow(), nullptr);
  // Saving must keep the other attributes, here the name, and not only the corrected value.
  EXPECT_NE(ReadFile().find("name=\"Mid\""), std::string::npos);
}

TEST_F(RPresetBatchTest, CancellingAfterTheFirstPresetLeavesTheOthersAlone)
{
  ThreePresets();
  RPresetBatch batch(*adapter, manager, window.get());
  // The click is made during the first wait, from inside Run, because the progress window exists
  // only while the batch is running.
  onWait = [&] {
    if (waits != 1)
      return;
    auto* progress = static_cast<RProgressWindow*>(batch.GetProgressWindow());
    // A fatal assertion in a lambda leaves only the lambda; the batch would carry on and the
    // checks after Run would still be made.
    ASSERT_NE(progress, nullptr);
    // The question "Are you sure ...?" is answered Yes.
    script.Start(progress, {[](RControl* question) {
                   ASSERT_NE(question, nullptr);
                   RDialogScript::ClickNamed(question, "Button");
                 }});
    script.Ignore(window.get());
    const RPoint2D cancel = Centre(progress->cancelButton);
    RWin32TestDriver::AdvanceClock(1000);
    RWin32TestDriver::Click(RWin32TestDriver::Left, cancel.x, cancel.y);
  };
  // The cancel arrives while the first preset is still waiting, so that preset is not counted
  // either and keeps its 0.0.
  EXPECT_EQ(batch.Run(kAllKeys), 0);
  EXPECT_TRUE(script.Done());
  const std::vector<double> drives = Drives();
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_DOUBLE_EQ(drives[0], 0.0);
  EXPECT_DOUBLE_EQ(drives[1], 12.0);
  EXPECT_DOUBLE_EQ(drives[2], 33.0);
}

TEST_F(RPresetBatchTest, AMissingOrUnreadableFileIsLeftAlone)
{
  RPresetBatch batch(*adapter, manager, window.get());
  EXPECT_EQ(batch.Run(kAllKeys), 0);  // no file
  // Running without a file must not create an empty one.
  EXPECT_FALSE(std::filesystem::exists(path));
  WriteFile("<PanelTestpresets><preset name=\"Broken\"");
  EXPECT_EQ(batch.Run(kAllKeys), 0);
  EXPECT_EQ(ReadFile(), "<PanelTestpresets><preset name=\"Broken\"");
  EXPECT_EQ(waits, 0);
  // A file that cannot be read ends the run silently, unlike the broken preset content in
  // AnErrorEndsTheBatchWithItsMessage.
  EXPECT_TRUE(errors.empty());
}

TEST_F(RPresetBatchTest, AnErrorEndsTheBatchWithItsMessage)
{
  // The second preset claims a compressed content that is none.
  WriteFile("<PanelTestpresets><preset name=\"A\" parameterDrive=\"1\"/><preset name=\"B\" compressed=\"1\">"
            "not zlib</preset><preset name=\"C\" parameterDrive=\"3\"/></PanelTestpresets>");
  RPresetBatch batch(*adapter, manager, window.get());
  const int32_t done = batch.Run(kAllKeys);
  // Only an upper bound is checked: C comes after the broken preset and must not be counted.
  EXPECT_LT(done, 3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors[0].empty());
  EXPECT_EQ(batch.GetProgressWindow(), nullptr);
}

// Preset files of random shape: the batch never fails, never grows the file beyond its
// presets, and leaves a file it cannot read as it was.
TEST_F(RPresetBatchTest, FuzzedPresetFilesAreHandledSafely)
{
  // The fixed seed makes a failing round repeatable. Adding, removing or reordering calls to
  // random changes all files generated after that point.
  SeededRandom random(4101);
  // The list mixes numbers inside the range of -12 to 36, numbers far outside it, non-finite
  // values and text that is no number.
  const char* const values[] = {"1e308", "-7", "nan", "12", "abc", "", "-1e308", "35.5", "inf"};
  // The name entry gives the element a second name attribute, since each preset already has one.
  const char* const extras[] = {" parameterMode=\"Clip\"", " parameterMode=\"Nope\"", " compressed=\"1\"",
                                " parameterSteps=\"99999999999\"", " name=\"\"", ""};
  const char* const garbage[] = {"<folder>", "</folder>", "&amp;", "\xff\xfe", "<!--", "-->", "<preset", "\""};
  int32_t corrected = 0;
  for (int32_t round = 0; round < 60; ++round)
  {
    std::string text = "<PanelTestpresets>";
    const int32_t count = int32_t(random.Below(7));
    for (int32_t i = 0; i < count; ++i)
    {
      text += "<preset name=\"P" + std::to_string(i) + "\" parameterDrive=\"" + values[random.Below(std::size(values))] + "\"";
      text += extras[random.Below(std::size(extras))];
      text += "/>";
      if (random.Below(6) == 0)
        text += garbage[random.Below(std::size(garbage))];
    }
    // About one file in eight lacks its closing root tag.
    if (random.Below(8) != 0)
      text += "</PanelTestpresets>";
    WriteFile(text);
    RXmlItem tree;
    RPresetList list;
    // The same manager reads the file first, which gives the expected count independently of the
    // batch's own result.
    const bool readable = manager.ReadPresets(tree, list);
    const int32_t presets = readable ? list.GetCount() : 0;
    RPresetBatch batch(*adapter, manager, window.get());
    const int32_t done = batch.Run(kAllKeys);
    // For an unreadable file presets is 0, so this also demands that nothing was corrected.
    EXPECT_LE(done, presets) << text;
    corrected += done;
    if (!readable)
      EXPECT_EQ(ReadFile(), text);
    else
      EXPECT_EQ(int32_t(Drives().size()), presets) << text;
    // The adapter is shared by all rounds, so this checks whatever Drive was left by the latest
    // loaded preset, even after inputs such as 1e308 or nan.
    const double drive = description(Drive).data.real.current;
    EXPECT_TRUE(std::isfinite(drive));
    EXPECT_GE(drive, -12.0);
    EXPECT_LE(drive, 36.0);
    waits = 0;
  }
  // The shapes reach the batch's work, not only the reader's refusals.
  EXPECT_GT(corrected, 10);
}

}  // namespace
