// The maker's editor around the product in the window server, in the textured style, driven
// through the VST 2 dispatcher and by mouse input as a host and a user drive it.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/menu/RMenu.h"
#include "controls/panel/RSelector.h"
#include "controls/value/RKnob.h"
#include "editor/RUserInterfaceServices.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "foundation/REventProcessor.h"
#include "editor/frame/RParameterControl.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/vst2/Vst2RecordingHost.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "tools/kelvane-host/Vst3PlugFrame.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RClipboard.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
using Driver = RWin32TestDriver;

// The product's first parameter.
constexpr int32_t Delay = 0;

using vst2test::heard;

// Which editor parts were asked for, and with what.
struct PartCalls
{
  std::vector<std::string> calls;
  RControl* userControls = nullptr;
  RControl* container = nullptr;
  RControl* presetsButton = nullptr;
};
PartCalls parts;

class OstrevoEditor : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    textured = new RTestTexturedStyle;
    ASSERT_EQ(GeneratedStylesLoad(*textured), "");
    StartWindows(textured, nullptr);
    RInstallUserInterfaceServices();
    RInstallPluginEditorSystem();
    heard.clear();
    parts = PartCalls{};
    ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
    plugin = new ROstrevoAudioEffectPlugin;
    plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                       450, 0);
    ASSERT_NE(plugin->product, nullptr);
    effect = (new RAudioPluginVSTAdapter(&vst2test::RecordingHost, plugin))->getAeffect();
  }
  void TearDown() override
  {
    if (effect != nullptr)
      Dispatch(effClose);
    ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
    RPluginEditorSystem::windowsExist = nullptr;
    RPluginEditorSystem::createWindows = nullptr;
    RPluginEditorSystem::createEditor = nullptr;
    RWindowSystemTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  // The textured style the product ships, as the built-in configuration chooses it.
  static std::string GeneratedStylesLoad(RTestTexturedStyle& style)
  {
    return Outcome([&] {
      style.SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
      RXmlItem configuration;
      configuration.SetAttribute(RString("Style"), RString::FromText(GeneratedStyles::Silver));
      for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(RString("maincolor") + RString::FromInteger(i),
                                   RString::FromText(GeneratedStyles::SilverColors[i]));
      style.LoadConfiguration(configuration);
    });
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
  }
  void Open()
  {
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x1c00003))), 1);
    Pump();
  }
  RPluginEditorWindow* Editor() { return dynamic_cast<RPluginEditorWindow*>(plugin->editor); }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd; }
  RControl* Find(const char* name) { return FindIn(Editor(), RString(name)); }
  static RControl* FindIn(RControl* control, const RString& name)
  {
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
    {
      RControl* child = control->GetChild(i);
      if (child->name == name)
        return child;
      if (RControl* found = FindIn(child, name))
        return found;
    }
    return nullptr;
  }
  RCaptionButton* CaptionButton(const char* identifier)
  {
    for (int32_t i = 0; i < Editor()->captionButtons.GetCount(); ++i)
      if (Editor()->captionButtons[i]->GetIdentifier() == RString(identifier))
        return Editor()->captionButtons[i];
    return nullptr;
  }
  // A click at the middle of a control, as the mouse makes it.
  void Click(RControl* control)
  {
    ASSERT_NE(control, nullptr);
    POINT p{control->windowX + control->GetDisplayWidth() / 2, control->windowY + control->GetDisplayHeight() / 2};
    ClientToScreen(Handle(), &p);
    Driver::Click(Driver::Left, p.x, p.y);
    Pump();
  }
  void ClickCaptionButton(const char* identifier)
  {
    RCaptionButton* button = CaptionButton(identifier);
    ASSERT_NE(button, nullptr) << identifier;
    RControl* b = RTexturedStyle::GetCaptionRow()->GetButton(*button);
    Click(b);
  }
  std::vector<std::string> CaptionIdentifiers()
  {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Editor()->captionButtons.GetCount(); ++i)
      names.push_back(Narrow(Editor()->captionButtons[i]->GetIdentifier()));
    return names;
  }

  RTestTexturedStyle* textured = nullptr;
  ROstrevoAudioEffectPlugin* plugin = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(OstrevoEditor, TheFrameHoldsTheCaptionButtonsTheProductsPlaceAndTheBottomBar)
{
  Open();
  EXPECT_EQ(CaptionIdentifiers(), (std::vector<std::string>{"Bypass", "Panic", "ChannelMode", "settings"}));
  EXPECT_TRUE(CaptionButton("settings")->HasFlags(RCaptionButton::FlagGap));
  EXPECT_EQ(Narrow(CaptionButton("ChannelMode")->GetContent().GetText()), "L+R");
  EXPECT_NE(Find("UserControls"), nullptr);
  EXPECT_NE(Find("ProductInfo"), nullptr);  // the placeholder of the product's controls
  EXPECT_EQ(Editor()->clientControl, Find("PluginParametersContainer"));
  for (const char* name : {"AGC", "presets", "AH", "Morph", "copy", "paste"})
    EXPECT_EQ(Find(name)->parent, Find("container")) << name;
  EXPECT_EQ(Find("SetAGC"), nullptr);  // the product has no output gain
  EXPECT_EQ(static_cast<RSelector*>(Find("presets"))->GetChoiceCount(), 8);
  // The bar is the editor's first layout: it takes the bottom strip.
  const RControl* bar = Find("container");
  EXPECT_NEAR(bar->windowY + bar->height, Editor()->height, 2);  // above the frame's border
  EXPECT_GE(Editor()->width, 450);
}

TEST_F(OstrevoEditor, TheOtherModulesPartsAreAskedForInTheirPlaces)
{
  auto& hooks = ROstrevoAudioEffectPlugin::editorParts;
  hooks.presetButtons = [](ROstrevoAudioEffectPlugin&, RControl& editor) -> RControl* {
    parts.calls.push_back("preset buttons");
    parts.presetsButton = new RButton(&editor, RString("presetbutton"), RSharedContentData(RString("Presets"), 24));
    return parts.presetsButton;
  };
  hooks.parameterPanel = [](ROstrevoAudioEffectPlugin&, RControl& container) -> RControl* {
    parts.calls.push_back("parameter panel");
    parts.container = &container;
    return nullptr;
  };
  hooks.productContents = [](ROstrevoAudioEffectPlugin&, RControl& userControls) {
    parts.calls.push_back("product");
    parts.userControls = &userControls;
  };
  hooks.settingsClick = [](ROstrevoAudioEffectPlugin&, RControl&) { parts.calls.push_back("settings"); };
  hooks.morphClick = [](ROstrevoAudioEffectPlugin&, RControl&) { parts.calls.push_back("morph"); };
  Open();
  EXPECT_EQ(parts.calls, (std::vector<std::string>{"preset buttons", "parameter panel", "product"}));
  EXPECT_EQ(parts.container, Find("PluginParametersContainer"));
  EXPECT_EQ(parts.userControls, Find("UserControls"));
  EXPECT_EQ(Find("ProductInfo"), nullptr);
  ClickCaptionButton("settings");
  Click(Find("Morph"));
  EXPECT_EQ(parts.calls.back(), "morph");
  EXPECT_EQ(parts.calls[parts.calls.size() - 2], "settings");
}

TEST_F(OstrevoEditor, AKnobMovedInTheEditorReachesTheHostAsOneGesture)
{
  ROstrevoAudioEffectPlugin::editorParts.productContents = [](ROstrevoAudioEffectPlugin& owner, RControl& area) {
    auto* knob = new RParameterControl<RKnob>(&area, RString("knob"), owner, Delay);
    knob->SetSize(60, 60);
    (new RLayoutTop(&area))->AddControl(knob);
  };
  Open();
  auto* knob = static_cast<RParameterControl<RKnob>*>(Find("knob"));
  ASSERT_NE(knob, nullptr);
  const double before = plugin->GetParameter(Delay);
  // On the dial, left of the knob's value text.
  POINT p{knob->windowX + knob->GetDisplayHeight() / 2, knob->windowY + knob->GetDisplayHeight() / 2};
  ASSERT_FALSE(knob->IsOnText(p.x - knob->windowX, p.y - knob->windowY));
  ClientToScreen(Handle(), &p);
  Driver::PressButton(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_TRUE(knob->InGesture());
  for (int32_t step = 1; step <= 3; ++step)
  {
    Driver::MoveMouse(p.x, p.y - 12 * step);
    Pump();
  }
  Driver::ReleaseButton(Driver::Left, p.x, p.y - 36);
  Pump();
  EXPECT_FALSE(knob->InGesture());
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), "begin 0");
  EXPECT_EQ(heard.back(), "end 0");
  for (size_t i = 1; i + 1 < heard.size(); ++i)
    EXPECT_EQ(heard[i].rfind("automate 0 ", 0), 0u) << heard[i];
  EXPECT_NE(plugin->GetParameter(Delay), before);
  // A change that comes from the plug-in is shown and not sent back.
  heard.clear();
  plugin->SetParameter(Delay, 0.0, 0);
  knob->Refresh();
  Pump();
  EXPECT_TRUE(heard.empty());
}

TEST_F(OstrevoEditor, AVst3HostHearsTheBypassButtonAndAKnobsGesture)
{
  using namespace Steinberg;
  Dispatch(effClose);  // this test's plug-in is a VST 3 one
  effect = nullptr;
  ROstrevoAudioEffectPlugin::editorParts.productContents = [](ROstrevoAudioEffectPlugin& owner, RControl& area) {
    auto* knob = new RParameterControl<RKnob>(&area, RString("knob"), owner, Delay);
    (new RLayoutTop(&area))->AddControl(knob);
  };
  plugin = new ROstrevoAudioEffectPlugin;
  plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                     450, 0);
  auto* adapter = new RAudioPluginVST3Adapter(plugin);
  vst3test::HostApplication host;
  vst3test::Handler handler;
  ASSERT_EQ(adapter->initialize(&host), kResultOk);
  adapter->setComponentHandler(&handler);
  Vst3PlugFrame frame;
  IPlugView* view = adapter->createView("editor");
  view->setFrame(&frame);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x1c00003)), kPlatformTypeX11EmbedWindowID), kResultTrue);
  Pump();

  ClickCaptionButton("Bypass");
  using Calls = std::vector<std::pair<char, Vst::ParamID>>;
  const Vst::ParamID bypass = RAudioPluginVST3Adapter::BypassId;
  EXPECT_EQ(handler.calls, (Calls{{'b', bypass}, {'p', bypass}, {'e', bypass}}));
  ASSERT_FALSE(handler.edits.empty());
  EXPECT_DOUBLE_EQ(handler.edits.back().second, 1.0);

  handler.calls.clear();
  auto* knob = static_cast<RParameterControl<RKnob>*>(Find("knob"));
  POINT p{knob->windowX + knob->GetDisplayHeight() / 2, knob->windowY + knob->GetDisplayHeight() / 2};
  ClientToScreen(Handle(), &p);
  Driver::PressButton(Driver::Left, p.x, p.y);
  Pump();
  Driver::MoveMouse(p.x, p.y - 20);
  Pump();
  Driver::ReleaseButton(Driver::Left, p.x, p.y - 20);
  Pump();
  ASSERT_GE(handler.calls.size(), 3u);
  EXPECT_EQ(handler.calls.front(), (std::pair<char, Vst::ParamID>('b', 0)));
  EXPECT_EQ(handler.calls.back(), (std::pair<char, Vst::ParamID>('e', 0)));
  for (size_t i = 1; i + 1 < handler.calls.size(); ++i)
    EXPECT_EQ(handler.calls[i], (std::pair<char, Vst::ParamID>('p', 0))) << i;

  view->removed();
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  adapter->setComponentHandler(nullptr);
  adapter->terminate();
  EXPECT_EQ(adapter->release(), 0u);  // deletes the plug-in with its editor
  plugin = nullptr;
}

TEST_F(OstrevoEditor, BypassAndPanicAsTheUserClicksThem)
{
  Open();
  EXPECT_FALSE(plugin->bypass);
  ClickCaptionButton("Bypass");
  EXPECT_TRUE(plugin->bypass);
  ClickCaptionButton("Bypass");
  EXPECT_FALSE(plugin->bypass);
  plugin->interpolationRestart = false;
  ClickCaptionButton("Panic");
  EXPECT_TRUE(plugin->interpolationRestart);
}

TEST_F(OstrevoEditor, TheChannelModeMenuSetsTheModeAndTheButtonText)
{
  plugin->requestedChannelMode = 5;
  Open();
  EXPECT_EQ(Narrow(CaptionButton("ChannelMode")->GetContent().GetText()), "M+S");
  ClickCaptionButton("ChannelMode");
  RMenu* menu = plugin->channelModeMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 8);
  EXPECT_EQ((menu->GetItem(7)->state & RListBoxItemBase::Enabled) != 0, plugin->GetSurround());
  EXPECT_NE(menu->GetItem(1)->state & RListBoxItemBase::Enabled, 0);
  // Choosing "Left".
  const RRectangle item = menu->GetItemRect(1);
  POINT p{menu->windowX + (item.x1 + item.x2) / 2, menu->windowY + (item.y1 + item.y2) / 2};
  ClientToScreen(RWindowSystemMSWindows::GetDescriptor(menu)->hwnd, &p);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_EQ(plugin->requestedChannelMode, 1);
  EXPECT_EQ(plugin->channelMode, 1);
  EXPECT_EQ(Narrow(CaptionButton("ChannelMode")->GetContent().GetText()), "L");
}

TEST_F(OstrevoEditor, ABSwitchesBetweenTheLastTwoSlots)
{
  Open();
  const double a = plugin->GetParameter(Delay);
  Click(Find("AH"));
  EXPECT_EQ(plugin->currentSlot, 1);
  plugin->SetParameter(Delay, a > 0.5 ? 0.1 : 0.9, 0);  // B differs from A
  const double b = plugin->GetParameter(Delay);
  ASSERT_NE(a, b);
  Click(Find("AH"));
  EXPECT_EQ(plugin->currentSlot, 0);
  EXPECT_EQ(plugin->previousSlot, 1);
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), a);
  Click(Find("AH"));
  EXPECT_EQ(plugin->currentSlot, 1);
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), b);
  // A click on a slot letter switches to it.
  auto* presets = static_cast<RSelector*>(Find("presets"));
  const RRectangle d = presets->GetChoiceRectangle(3);
  POINT p{presets->windowX + (d.x1 + d.x2) / 2, presets->windowY + (d.y1 + d.y2) / 2};
  ClientToScreen(Handle(), &p);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_EQ(plugin->currentSlot, 3);
  EXPECT_EQ(plugin->selectedSlot, 3);
}

TEST_F(OstrevoEditor, ProgramChangesSwitchSlotsOnlyWhileTheEditorExists)
{
  plugin->ProcessProgramChange(0, 0.0, 0, 10);
  Pump();
  REventProcessor::Global().DispatchEvents();
  EXPECT_EQ(plugin->currentSlot, 0);
  Open();
  // The block routine delivers the change on the audio thread; the GUI thread switches.
  plugin->ProcessProgramChange(0, 0.0, 0, 10);
  EXPECT_EQ(plugin->currentSlot, 0);
  Dispatch(effEditIdle);
  EXPECT_EQ(plugin->currentSlot, 2);
  EXPECT_EQ(static_cast<RSelector*>(Find("presets"))->GetSelected(), 2);
  plugin->ProcessProgramChange(0, 0.0, 0, -1);
  Dispatch(effEditIdle);
  EXPECT_EQ(plugin->currentSlot, 7);
  // A change still queued when the editor goes switches nothing.
  plugin->ProcessProgramChange(0, 0.0, 0, 3);
  Dispatch(effEditClose);
  plugin->DestroyEditor();
  REventProcessor::Global().DispatchEvents();
  EXPECT_EQ(plugin->currentSlot, 7);
}

TEST_F(OstrevoEditor, CopyThenPasteRestoresTheSettingsAndForeignDataChangesNothing)
{
  Open();
  plugin->SetParameter(Delay, 0.2, 0);
  const double copied = plugin->GetParameter(Delay);
  Click(Find("copy"));
  plugin->SetParameter(Delay, 0.8, 0);
  Click(Find("paste"));
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), copied);
  SetClipboardText(RString("no settings"));
  plugin->SetParameter(Delay, 0.7, 0);
  const double kept = plugin->GetParameter(Delay);
  Click(Find("paste"));
  EXPECT_DOUBLE_EQ(plugin->GetParameter(Delay), kept);
}

TEST_F(OstrevoEditor, PicturesAtOneHundredAndOneHundredFiftyPercent)
{
  for (const auto& [factor, file] : {std::pair<double, const char*>{1.0, "editor-frame-100.png"},
                                     std::pair<double, const char*>{1.5, "editor-frame-150.png"}})
  {
    RXmlItem configuration;
    textured->StoreConfiguration(configuration);
    configuration.SetAttributeDouble(RString("ResizeX"), factor);
    configuration.SetAttributeDouble(RString("ResizeY"), factor);
    textured->LoadConfiguration(configuration);
    textured->ReadDefinition();
    textured->ReadTexturedDefinition();
    Open();
    Editor()->Redraw();
    Pump();
    // Beside the style folder: in the build folder.
    SaveWindowPicture(Handle(), (std::string(GeneratedStyles::Folder) + "/../" + file).c_str());
    const Driver::Image image = Driver::ReadWindow(Handle());
    EXPECT_GE(image.width, int32_t(450 * factor) - 2);
    Dispatch(effEditClose);
    plugin->DestroyEditor();
  }
}
}  // namespace


