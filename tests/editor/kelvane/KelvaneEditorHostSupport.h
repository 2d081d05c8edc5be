#pragma once
// The plug-in's whole editor as hosts open it: the shipped style, the editor parts installed
// as the library's entry installs them, and one instance of the maker's plug-in.

#include <string>

#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "foundation/REventProcessor.h"
#include "plugin/RFakeEditor.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "windowing/RWindowTestSupport.h"
#include "editor/frame/RPluginEditorWindow.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "io/RXmlItem.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "styles/GeneratedStylesSupport.h"

namespace kelvaneeditor
{
// The shipped Silver style at the scale, for the window system to own; failure: the first
// message of a failed load, else "".
template <class Style = GeneratedStyles::ValuedStyle>
Style* SilverStyle(double scale, std::string& failure)
{
  auto* looks = new Style;
  failure = Outcome([&] {
    looks->SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
    RXmlItem configuration;
    configuration.SetAttribute(RString("Style"), RString::FromText(GeneratedStyles::Silver));
    for (int32_t i = 0; i < 4; ++i)
      configuration.SetAttribute(RString("maincolor") + RString::FromInteger(i),
                                 RString::FromText(GeneratedStyles::SilverColors[i]));
    configuration.SetAttributeDouble(RString("ResizeX"), scale);
    configuration.SetAttributeDouble(RString("ResizeY"), scale);
    looks->LoadConfiguration(configuration);
  });
  return looks;
}

// Installs the editor parts and makes one instance for a host adapter to own.
inline ROstrevoAudioEffectPlugin* InstallEditorAndMakePlugin()
{
  RInstallPluginEditorSystem();
  ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
  RInstallKelvaneEditor();
  auto* plugin = new ROstrevoAudioEffectPlugin;
  plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                     450, 0);
  return plugin;
}

// Takes back what InstallEditorAndMakePlugin installed.
inline void UninstallEditor();

// The window system in the shipped style with the editor parts and one instance behind the
// VST 2 adapter, prepared as a host prepares it; the host's callback is the suite's.
class RKelvaneEditorHostFixture : public RWindowSystemTest
{
protected:
  void Start(double scale, audioMasterCallback host, float rate, int32_t blockSize)
  {
    std::string failure;
    looks = SilverStyle(scale, failure);
    ASSERT_EQ(failure, "");
    StartWindows(looks, nullptr);
    RWin32TestDriver::SetVirtualClock(1000);
    plugin = InstallEditorAndMakePlugin();
    ASSERT_NE(plugin->product, nullptr);
    product = static_cast<RKelvaneAudioEffectPlugin*>(plugin->product);
    effect = (new RAudioPluginVSTAdapter(host, plugin))->getAeffect();
    Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(effSetBlockSize, 0, blockSize);
    Dispatch(effMainsChanged, 0, 1);
  }
  void Stop()
  {
    if (effect != nullptr)
      Dispatch(effClose);
    effect = nullptr;
    UninstallEditor();
    RWindowSystemTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // The host's window messages, idle call and the events they posted.
  void Run()
  {
    Pump();
    if (effect != nullptr)
      Dispatch(effEditIdle);
    REventProcessor::Global().DispatchEvents();
    Pump();
  }

  GeneratedStyles::ValuedStyle* looks = nullptr;  // owned by the window system
  ROstrevoAudioEffectPlugin* plugin = nullptr;       // owned by the VST 2 adapter
  RKelvaneAudioEffectPlugin* product = nullptr;
  AEffect* effect = nullptr;
  editortest::IsolatedModule configuration;
};

inline void UninstallEditor()
{
  ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
  RKelvaneAudioEffectPlugin::sEditorFactory = nullptr;
  RPluginEditorSystem::windowsExist = nullptr;
  RPluginEditorSystem::createWindows = nullptr;
  RPluginEditorSystem::createEditor = nullptr;
}
}  // namespace kelvaneeditor
