// The parameter panel inside the maker's editor of the product, opened through the VST 2
// dispatcher as a host opens it.

#include <algorithm>
#include <memory>
#include <string>

#include "controls/value/RControlValue.h"
#include "editor/RUserInterfaceServices.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/frame/RPluginEditorWindow.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "editor/parameters/RPluginParameters.h"
#include "plugin/host/RPluginHost.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/vst2/Vst2RecordingHost.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
using vst2test::heard;

class RParameterPanelInEditor : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    textured = new RTestTexturedStyle;
    ASSERT_EQ(Outcome([&] {
                textured->SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
                RXmlItem configuration;
                configuration.SetAttribute(RString("Style"), RString::FromText(GeneratedStyles::Silver));
                textured->LoadConfiguration(configuration);
              }),
              "");
    StartWindows(textured, nullptr);
    RWin32TestDriver::SetVirtualClock(1000);
    RInstallUserInterfaceServices();
    RInstallPluginEditorSystem();
    ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
    // As the library's entry installs them.
    RInstallKelvaneEditor();
    RInstallParameterPanel();
    heard.clear();
    plugin = new ROstrevoAudioEffectPlugin;
    plugin->Initialize(RString("RKelvane"), RString("Ostrevo"),
                       &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry, 450, 0);
    ASSERT_NE(plugin->product, nullptr);
    effect = (new RAudioPluginVSTAdapter(&vst2test::RecordingHost, plugin))->getAeffect();
  }
  void TearDown() override
  {
    if (effect != nullptr)
      Dispatch(effClose);
    ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
    RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset = nullptr;
    RWindowSystemTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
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
    for (int32_t i = 0; i < 4; ++i)
    {
      RWin32TestDriver::AdvanceClock(100);
      Pump();
    }
  }
  RPluginEditorWindow* Editor() { return dynamic_cast<RPluginEditorWindow*>(plugin->editor); }

  RTestTexturedStyle* textured = nullptr;
  ROstrevoAudioEffectPlugin* plugin = nullptr;
  AEffect* effect = nullptr;
};

TEST_F(RParameterPanelInEditor, TheEditorShowsThePanelAndItsEditsReachTheHost)
{
  Open();
  ASSERT_NE(Editor(), nullptr);
  auto* panel = dynamic_cast<RPluginParameters*>(plugin->parameterPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Narrow(panel->GetName()), "MainPluginParameters");
  EXPECT_EQ(panel->GetHost(), plugin->pluginHost);
  // Every description of the product's table has its control.
  const RPluginState& state = plugin->product->state;
  for (int32_t i = 0; i < state.descriptionCount; ++i)
    EXPECT_NE(panel->FindControl(i), nullptr) << Narrow(state.descriptions[i].name);

  // The delay, the product's host parameter, moved in the panel: the host hears it.
  const int32_t delay = RKelvaneAudioEffectPlugin::DelayParameter;
  auto* control = dynamic_cast<RControlValue*>(panel->FindControl(delay));
  ASSERT_NE(control, nullptr);
  heard.clear();
  control->SetNormalizedValue(1.0, false);
  Pump();
  Pump();
  const int32_t hostIndex = plugin->parameterMap.Find(delay)->firstIndex;
  const std::string expected = "automate " + std::to_string(hostIndex) + " ";
  EXPECT_NE(std::find_if(heard.begin(), heard.end(), [&](const std::string& h) { return h.rfind(expected, 0) == 0; }),
            heard.end());
  EXPECT_EQ(static_cast<RKelvaneAudioEffectPlugin*>(plugin->product)->GetDelayParameter(), 32);
  EXPECT_FLOAT_EQ(effect->getParameter(effect, hostIndex), 1.0f);
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd, "parameter-panel-editor.png");

  // Closed and opened again, the editor keeps its one panel on the host.
  Dispatch(effEditClose);
  Open();
  EXPECT_EQ(plugin->parameterPanel, panel);
  EXPECT_EQ(plugin->pluginHost->tags.GetObject(RTagPanelOfHost), static_cast<RObject*>(static_cast<RControl*>(panel)));
}
}  // namespace
