/*
 * Fills in the function pointers through which preset storing asks for a name and the plug-in
 * adapter finds its preset file.
 */
#include "presets/RPluginPresetManagers.h"

#include "presets/RPresetWindow.h"

namespace
{
bool AskInTextWindow(RXmlItem& preset, int32_t presetCount, RControl* parent)
{
  return AskNewPresetName(preset, presetCount, parent, false);
}
}  // namespace

RPresetNameQuestion presetNameQuestion = nullptr;

void RInstallPresetNameQuestion()
{
  presetNameQuestion = &AskInTextWindow;
}

bool RAskPresetName(RXmlItem& preset, int32_t presetCount, RControl* parent, bool keepName)
{
  if (keepName)
    return true;
  // With no question installed the answer is false, so a Store that relies on it stops before
  // writing.
  return presetNameQuestion != nullptr && presetNameQuestion(preset, presetCount, parent);
}

template class RPresetManagerT<RAudioEffectPluginToAudioPluginAdapter>;

void RInstallPluginPresetFile()
{
  RAudioEffectPluginToAudioPluginAdapter::presetFilePath = [](RAudioEffectPluginToAudioPluginAdapter& adapter) {
    // A temporary manager with only its name set is enough to get the path.
    RPresetManagerBase family;
    family.name = adapter.name;
    return family.GetPresetFilePath();
  };
}
