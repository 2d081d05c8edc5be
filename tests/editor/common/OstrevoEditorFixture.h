/*
 * Runs a plug-in instance behind a VST 2 effect under a textured window style, and gives tests
 * helpers that open its editor, find controls by name and click them. SetUp starts the windows
 * before it makes the plug-in and wraps it in the adapter; TearDown closes the effect before it
 * clears the static hooks. Open has to run before the helpers that go through Editor(), since they
 * need plugin->editor to be set.
 */
#pragma once
// The maker's editor around the product, opened through the VST 2 dispatcher in the
// product's textured style, with the editor parts it asked for written down.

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
#include "plugin/RFakeEditor.h"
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
  RCaptionButton* presetsButton = nullptr;
};
// The anonymous namespace gives each source file that includes this header its own copy; SetUp
// empties it so that no test sees the calls of the one before.
PartCalls parts;

class OstrevoEditor : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    textured = new RTestTexturedStyle;
    // The load answers an empty text on success. A failure ends this SetUp early with effect still
    // null, which is why TearDown tests it before closing.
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
    // The adapter is reached only through effect from here on. A test that closes the effect
    // itself must store a new one, because TearDown closes whatever effect holds.
    effect = (new RAudioPluginVSTAdapter(&vst2test::RecordingHost, plugin))->getAeffect();
  }
  void TearDown() override
  {
    if (effect != nullptr)
      Dispatch(effClose);
    ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
    // These hooks are static and would otherwise stay installed for the next test.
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
  // Looked up anew on each call, so it follows an editor that is destroyed or made again; null
  // while there is none.
  RPluginEditorWindow* Editor() { return dynamic_cast<RPluginEditorWindow*>(plugin->editor); }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd; }
  RControl* Find(const char* name) { return FindIn(Editor(), RString(name)); }
  // Searches depth first and never tests the starting control itself. With duplicate names the
  // first match in that order wins: a match inside the first child comes before a match that is
  // the second child.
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
    // The point is in client coordinates of the editor's window, so the control has to live in
    // that window. For example, windowX 40 and a display width of 21 give x = 40 + 10 = 50.
    POINT p{control->windowX + control->GetDisplayWidth() / 2, control->windowY + control->GetDisplayHeight() / 2};
    ClientToScreen(Handle(), &p);
    Driver::Click(Driver::Left, p.x, p.y);
    Pump();
  }
  void ClickCaptionButton(const char* identifier)
  {
    RCaptionButton* button = CaptionButton(identifier);
    ASSERT_NE(button, nullptr) << identifier;
    // The caption button only describes the button; the row answers the control that stands for
    // it, and that is what the mouse has to hit.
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

  // As a member it is built before SetUp and destroyed after TearDown, so the plug-in's whole life
  // falls inside the isolated configuration.
  editortest::IsolatedModule configuration;  // the plug-in configuration in a home of its own
  RTestTexturedStyle* textured = nullptr;
  ROstrevoAudioEffectPlugin* plugin = nullptr;
  AEffect* effect = nullptr;
};
}  // namespace
