// The maker's common plug-in without an editor: its preset slots in the saved state, the slot
// switch and the style it brings up when the first editor opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "io/RFile.h"
#include "io/RMemoryStream.h"
#include "platform/win32/RWin32TestDriver.h"
#include "styles/textured/RTexturedStyle.h"
#include "windowing/win32/RWindows.h"
#include <cstdlib>
#include <filesystem>
#include "plugin/RAudioPluginAdapter.h"
#include "plugin/RFakeEditor.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace
{
constexpr int32_t Delay = 0;  // the product's first parameter

// What the host hears of the parameters.
class CountingHost : public RAudioPluginAdapter
{
public:
  // Counts calls, not distinct parameters; index and value are ignored.
  void SendAutomation(int32_t, double) override { ++sent; }
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  int32_t sent = 0;
};

// Turns an item into text so that two items can be compared whole with one string comparison. The
// length comes from the stream, so the data needs no terminator.
std::string Text(const RXmlItem& item)
{
  RMemoryStream stream;
  item.SaveToStream(stream, true, RString("utf-8"));
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// Drives the plug-in directly, with the counting host as its adapter. The fixture owns the plug-in
// through a plain pointer: a test may delete and replace it, but must then connect the host again,
// as Make does not.
class OstrevoAudioEffectPlugin : public ::testing::Test
{
protected:
  void SetUp() override
  {
    plugin = Make();
    // Connected only after Make, so nothing that Initialize might send is counted in host.sent.
    plugin->hostAdapter = &host;
  }
  void TearDown() override { delete plugin; }
  static ROstrevoAudioEffectPlugin* Make()
  {
    auto* made = new ROstrevoAudioEffectPlugin;
    made->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                     450, 0);
    return made;
  }
  void Save(RXmlItem& state)
  {
    state.name = RString("settings");
    // Store works in both directions; the first field of the context chooses, true for saving here
    // and false for loading in Load.
    RStoreContext context{true, &state};
    plugin->Store(context);
  }
  void Load(RXmlItem& state)
  {
    RStoreContext context{false, &state};
    plugin->Store(context);
  }

  editortest::IsolatedModule module;
  CountingHost host;
  ROstrevoAudioEffectPlugin* plugin = nullptr;
};

TEST_F(OstrevoAudioEffectPlugin, AFreshPluginStoresSevenCopiesOfItsInitialSettings)
{
  ASSERT_NE(plugin->product, nullptr);
  EXPECT_EQ(plugin->defaultEditorMode, 1);
  RXmlItem state;
  Save(state);
  EXPECT_EQ(state.GetAttribute(RString("PresetIndex"), RString()), RString("0"));
  EXPECT_EQ(state.GetAttribute(RString("AGC"), RString()), RString("0"));
  // The current slot gets no child of its own. Its live settings are still in the state, as the
  // next test shows by restoring slot 2 without a Preset2.
  EXPECT_EQ(state.FindSubItem(RString("Preset0")), nullptr);
  for (int32_t i = 1; i < 8; ++i)
  {
    RXmlItem* child = state.FindSubItem(RString("Preset") + RString::FromInteger(i));
    ASSERT_NE(child, nullptr) << i;
    RXmlItem expected;
    expected = plugin->slots[0];
    // The name is part of the compared text, so the copy takes the child's name and only the
    // contents can differ.
    expected.name = child->name;
    EXPECT_EQ(Text(*child), Text(expected)) << i;
  }
}

TEST_F(OstrevoAudioEffectPlugin, SwitchingSlotsKeepsEachSlotsSettings)
{
  plugin->SetParameter(Delay, 0.2, 0);
  // Read back rather than assumed, since the parameter may hold a rounded value: over 64 steps,
  // 0.2 would be step 12.8, which is not whole.
  const double a = plugin->GetParameter(Delay);
  // Switching takes two steps: selectedSlot holds the request, and OnChangePreset compares it with
  // currentSlot and carries it out.
  plugin->selectedSlot = 2;
  plugin->OnChangePreset();
  EXPECT_EQ(plugin->currentSlot, 2);
  EXPECT_EQ(plugin->previousSlot, 0);
  EXPECT_GT(host.sent, 0);  // every parameter went to the host
  plugin->SetParameter(Delay, 0.9, 0);
  const double c = plugin->GetParameter(Delay);
  // Equal values would let the later checks pass even if the slots were mixed up.
  ASSERT_NE(a, c);

  // The state carries the other slots; a new instance comes back in slot "C".
  RXmlItem state;
  Save(state);
  EXPECT_EQ(state.GetAttribute(RString("PresetIndex"), RString()), RString("2"));
  EXPECT_EQ(state.FindSubItem(RString("Preset2")), nullptr);
  // A new instance has nothing but the saved state to restore from, so no slot can survive in
  // memory.
  delete plugin;
  plugin = Make();
  plugin->hostAdapter = &host;
  Load(state);
  EXPECT_EQ(plugin->currentSlot, 2);
  EXPECT_EQ(plugin->selectedSlot, 2);
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), c);
  // Slot 0 was not current when the state was saved, so this value has to come from its Preset0
  // child.
  plugin->selectedSlot = 0;
  plugin->OnChangePreset();
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), a);

  // The current slot selected again: nothing is stored, loaded or sent.
  host.sent = 0;
  plugin->SetParameter(Delay, 0.5, 0);
  // This value differs from what slot 0 was loaded with, so reloading the slot would show up as a
  // return to the old value.
  const double live = plugin->GetParameter(Delay);
  plugin->selectedSlot = 0;
  plugin->OnChangePreset();
  EXPECT_EQ(host.sent, 0);
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), live);
}

TEST_F(OstrevoAudioEffectPlugin, MissingOrBadStateEntriesLeaveWhatTheyWouldSet)
{
  RXmlItem state;
  Save(state);
  // Changed after the save, so that each value differs from what the state held and an entry
  // wrongly applied would be noticed.
  plugin->agcRequested = true;
  // Set directly, without OnChangePreset, so selectedSlot is still 0. The check for 3 below shows
  // that loading brings it in line with currentSlot even when PresetIndex is missing.
  plugin->currentSlot = 3;
  plugin->slots[5].SetAttribute(RString("marker"), RString("kept"));
  state.RemoveAttribute(RString("AGC"));
  state.RemoveAttribute(RString("PresetIndex"));
  state.DeleteSubItemsNamed(RString("Preset5"));
  Load(state);
  EXPECT_TRUE(plugin->agcRequested);
  EXPECT_EQ(plugin->currentSlot, 3);
  EXPECT_EQ(plugin->selectedSlot, 3);
  EXPECT_EQ(plugin->slots[5].GetAttribute(RString("marker"), RString()), RString("kept"));

  // One past the last slot, below the first, too large for 32 bits, and not a number. Only the
  // range 0 to 7 is required afterwards, not a particular slot.
  for (const char* bad : {"8", "-1", "99999999999", "x"})
  {
    RXmlItem again;
    Save(again);
    again.SetAttribute(RString("PresetIndex"), RString(bad));
    Load(again);
    EXPECT_GE(plugin->currentSlot, 0) << bad;
    EXPECT_LT(plugin->currentSlot, 8) << bad;
  }
  RXmlItem agc;
  Save(agc);
  agc.SetAttribute(RString("AGC"), RString("1"));
  Load(agc);
  EXPECT_TRUE(plugin->agcRequested);
}

TEST_F(OstrevoAudioEffectPlugin, ProgramChangesWithoutAnEditorSwitchNothing)
{
  plugin->ProcessProgramChange(0, 0.0, 0, 10);
  EXPECT_EQ(plugin->currentSlot, 0);
  // The request is checked too, because a changed selectedSlot would take effect at the next
  // OnChangePreset.
  EXPECT_EQ(plugin->selectedSlot, 0);
}

// The first editor brings the window system up in the style that "Style.cfg" names, else in
// the built-in configuration; without any styles it warns and makes none.
class OstrevoWindowSystem : public OstrevoAudioEffectPlugin
{
protected:
  // Stops short of InitializeRWindows, so that each test can first put styles, Style.cfg or the
  // module path in place.
  void SetUp() override
  {
    OstrevoAudioEffectPlugin::SetUp();
    RWin32TestDriver::Reset();
    const char* saved = std::getenv("XDG_DATA_DIRS");
    // Copied before setenv, which may invalidate the pointer from getenv. An unset variable is
    // kept as empty, which the XDG rules treat alike.
    savedDirs = saved != nullptr ? saved : "";
    ::setenv("XDG_DATA_DIRS", shared.GetPath().c_str(), 1);
    ASSERT_EQ(RWindows::Get(), nullptr);
  }
  void TearDown() override
  {
    OstrevoAudioEffectPlugin::TearDown();
    // Deleted after the plug-in, which may still use the windows. When no window system was made
    // this deletes null, which does nothing.
    delete RWindows::Get();
    RWin32TestDriver::Reset();
    ::setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1);
  }
  // The generated textured styles as the installed ones.
  void InstallStyles()
  {
    const std::filesystem::path folder = std::filesystem::path(shared.GetPath()) / "Ostrevo";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(KELVANE_TEXTURED_STYLES, folder / "RTexturedStyles");
  }
  // Needs a window system, so call it only after InitializeRWindows succeeded; null when the
  // default style is of another type.
  RTexturedStyle* Style() { return dynamic_cast<RTexturedStyle*>(RWindows::Get()->GetDefaultStyle()); }

  TempFolder shared{"kelvane-shared"};
  std::string savedDirs;
};

TEST_F(OstrevoWindowSystem, WithoutStyleCfgTheBuiltInConfigurationIsUsed)
{
  InstallStyles();
  ASSERT_TRUE(plugin->InitializeRWindows());
  ASSERT_NE(Style(), nullptr);
  EXPECT_EQ(Style()->GetStyleChoice(), RString("Silver (standard sliders)"));
  RXmlItem configuration;
  Style()->StoreConfiguration(configuration);
  // Upper case on the stored side makes the comparison independent of how the hex letters are
  // written.
  EXPECT_EQ(configuration.GetAttribute(RString("maincolor1"), RString()).ToUpper(), RString("407392FF"));
}

TEST_F(OstrevoWindowSystem, ABuildsStylesBesideTheLibraryServeWhenNoneAreInstalled)
{
  // Only the folder of this path matters: styles in x/y give the library path x/RKelvane.so, which
  // places the styles beside it. InstallStyles is left out, so the shared folder offers none.
  RGetModule()->path = RString::FromText((std::filesystem::path(KELVANE_TEXTURED_STYLES).parent_path() / "RKelvane.so").c_str());
  ASSERT_TRUE(plugin->InitializeRWindows());
  EXPECT_EQ(Style()->GetStyleChoice(), RString("Silver (standard sliders)"));
}

TEST_F(OstrevoWindowSystem, StyleCfgChoosesTheStyle)
{
  InstallStyles();
  RXmlItem configuration;
  configuration.name = RString("Style");
  // Differs from the built-in choice, so the result shows which configuration was used.
  configuration.SetAttribute(RString("Style"), RString("Default"));
  configuration.SaveToFile(CombinePath(RGetModule()->GetDataPath(), RString("Style.cfg")), false, RString("utf-8"));
  ASSERT_TRUE(plugin->InitializeRWindows());
  EXPECT_EQ(Style()->GetStyleChoice(), RString("Default"));
}

TEST_F(OstrevoWindowSystem, WithoutAnyStylesItWarnsAndMakesNoEditor)
{
  RGetModule()->path = RString::FromText((shared.GetPath() + "/lib/RKelvane.so").c_str());  // none beside it
  EXPECT_FALSE(plugin->InitializeRWindows());
  EXPECT_EQ(RWindows::Get(), nullptr);
  // Read before CreateEditor is called, so the count of one covers InitializeRWindows alone.
  const auto boxes = RWin32TestDriver::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"Could not load required resources."), std::u16string::npos);
  EXPECT_FALSE(plugin->CreateEditor());
  EXPECT_EQ(plugin->editor, nullptr);
}
}  // namespace
