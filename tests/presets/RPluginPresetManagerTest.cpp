/*
 * Wraps a plugin with a single gain parameter in an adapter and lets a preset manager carry that
 * parameter to and from a file named after the adapter. The tests change the live value directly
 * and then watch it come back on a load. The path hook and the name question live outside the
 * fixture, so SetUp installs the one, a test sets the other, and TearDown clears both.
 */
#include <gtest/gtest.h>

#include <memory>

#include "io/RFile.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "presets/RPluginPresetManagers.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
class GainProduct : public RAudioEffectMultiPlugin<GainProduct>
{
public:
  GainProduct()
  {
    descriptions[0].SetupFloat("Gain", "Gain", "", -24.0, 24.0, 0.0, "", nullptr);
    state.descriptions = descriptions;
    state.descriptionCount = 1;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  RParameterDescription descriptions[1];
};

// Gives a reference into the live product, so tests both read and set the gain through it. The
// cast is unchecked and holds only because the adapter was initialized with GainProduct::Entry.
double& GainOf(RAudioEffectPluginToAudioPluginAdapter& adapter)
{
  return static_cast<GainProduct*>(adapter.product)->descriptions[0].data.real.current;
}

bool NameIt(RXmlItem& preset, int32_t count, RControl*)
{
  preset.SetAttribute("name", RString("Preset ") + RString::FromInteger(count + 1));
  return true;
}
bool Cancel(RXmlItem&, int32_t, RControl*)
{
  return false;
}

class RPluginPresetManagerTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    RInstallPluginPresetFile();
    adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
    adapter->Initialize("RPresetTest", "Ostrevo", &GainProduct::Entry, 450, 0);
    manager.owner = adapter.get();
    manager.name = adapter->name;
    std::filesystem::create_directories(Utf8(RFile::GetSystemPath(RFile::kUserData)));
  }
  void TearDown() override
  {
    presetNameQuestion = nullptr;
    RAudioEffectPluginToAudioPluginAdapter::presetFilePath = nullptr;
    TempHomeTest::TearDown();
  }

  std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> adapter;
  RPluginPresetManager manager;
};
}  // namespace

TEST_F(RPluginPresetManagerTest, ThePluginsSettingsStoreAndLoadThroughItsFamilyFile)
{
  const RString path = RAudioEffectPluginToAudioPluginAdapter::presetFilePath(*adapter);
  EXPECT_EQ(path, CombinePath(RFile::GetSystemPath(RFile::kUserData), RString("RPresetTestpresets.xml")));
  WriteTextFile(Utf8(path), "<RPresetTestpresets><preset name=\"Loud\" parameterGain=\"6\"/>"
                            "<preset name=\"Quiet\" parameterGain=\"-6\"/></RPresetTestpresets>");
  ASSERT_TRUE(manager.LoadPreset(nullptr, 1));
  EXPECT_DOUBLE_EQ(GainOf(*adapter), -6.0);

  // Index 1 became current with the load above, so this value goes into Quiet. Setting 0.0 after
  // the store makes sure that 3.5 can only return from the file.
  GainOf(*adapter) = 3.5;
  ASSERT_TRUE(manager.OverwritePreset(nullptr));
  GainOf(*adapter) = 0.0;
  ASSERT_TRUE(manager.LoadPreset(nullptr, 0));
  EXPECT_DOUBLE_EQ(GainOf(*adapter), 6.0);
  ASSERT_TRUE(manager.LoadPreset(nullptr, 1));
  EXPECT_DOUBLE_EQ(GainOf(*adapter), 3.5);
  RXmlItem tree;
  RPresetList list;
  ASSERT_TRUE(manager.ReadPresets(tree, list));
  EXPECT_EQ(PresetNames(list), "Loud Quiet");
  // Written as plain text above, the entry has been packed by the overwrite.
  EXPECT_TRUE(list[1]->HasAttribute("compressed"));
}

TEST_F(RPluginPresetManagerTest, ANewPresetIsNamedByTheQuestionOrCancelled)
{
  struct Case
  {
    RPresetNameQuestion question;
    bool keepName;
    bool stored;
    const char* name;
  };
  // Without a question nothing is stored, just as with a refusal. With keepName the question is
  // passed over, so even Cancel ends in a stored preset.
  const Case cases[] = {{nullptr, false, false, "-"}, {&Cancel, false, false, "-"},
                        {&NameIt, false, true, "Preset 5"}, {&Cancel, true, true, "kept"}};
  for (const Case& c : cases)
  {
    presetNameQuestion = c.question;
    RXmlItem preset;
    preset.name = "preset";
    if (c.keepName)
      preset.SetAttribute("name", "kept");
    GainOf(*adapter) = 2.0;
    // The 4 is the number of presets so far, from which NameIt makes 4 + 1, Preset 5.
    EXPECT_EQ(RPresetOwnerOperations<RAudioEffectPluginToAudioPluginAdapter>::Store(*adapter, preset, 4, nullptr,
                                                                                    c.keepName),
              c.stored);
    EXPECT_EQ(Utf8(preset.GetAttribute("name", RString("-"))), c.name);
    EXPECT_EQ(preset.HasAttribute("parameterGain"), c.stored);
  }
}
