// The parameter panel inside the maker's editor of the product, opened through the VST 2
// dispatcher as a host opens it, with the parts the library's entry installs.

#include "controls/value/RControlValue.h"
#include "editor/common/OstrevoEditorFixture.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "editor/parameters/RPluginParameters.h"
#include "plugin/host/RPluginHost.h"

namespace
{
class RParameterPanelInEditor : public OstrevoEditor
{
protected:
  void SetUp() override
  {
    OstrevoEditor::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    RInstallKelvaneEditor();
    RInstallParameterPanel();
  }
  void TearDown() override
  {
    RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset = nullptr;
    OstrevoEditor::TearDown();
  }
  void Settle()
  {
    for (int32_t i = 0; i < 4; ++i)
    {
      RWin32TestDriver::AdvanceClock(100);
      Pump();
    }
  }
};

TEST_F(RParameterPanelInEditor, TheEditorShowsThePanelAndItsEditsReachTheHost)
{
  Open();
  Settle();
  ASSERT_NE(Editor(), nullptr);
  auto* panel = dynamic_cast<RPluginParameters*>(plugin->parameterPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Narrow(panel->GetName()), "MainPluginParameters");
  EXPECT_EQ(panel->GetHost(), plugin->pluginHost);
  EXPECT_EQ(panel->GetParent(), Find("PluginParametersContainer"));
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
  SaveWindowPicture(Handle(), "parameter-panel-editor.png");

  // Closed and opened again, the editor keeps its one panel on the host.
  Dispatch(effEditClose);
  Open();
  EXPECT_EQ(plugin->parameterPanel, panel);
  EXPECT_EQ(plugin->pluginHost->tags.GetObject(RTagPanelOfHost), static_cast<RObject*>(static_cast<RControl*>(panel)));
}
}  // namespace
