#pragma once
// The plug-in's whole editor as hosts open it: the shipped style, the editor parts installed
// as the library's entry installs them, and one instance of the maker's plug-in.

#include <string>

#include "editor/common/ROstrevoAudioEffectPlugin.h"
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
inline void UninstallEditor()
{
  ROstrevoAudioEffectPlugin::editorParts = ROstrevoAudioEffectPlugin::EditorParts{};
  RKelvaneAudioEffectPlugin::sEditorFactory = nullptr;
  RPluginEditorSystem::windowsExist = nullptr;
  RPluginEditorSystem::createWindows = nullptr;
  RPluginEditorSystem::createEditor = nullptr;
}
}  // namespace kelvaneeditor
