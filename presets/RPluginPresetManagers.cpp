#include "presets/RPluginPresetManagers.h"

RPresetNameQuestion presetNameQuestion = nullptr;

bool RAskPresetName(RXmlItem& preset, int32_t presetCount, RControl* parent, bool keepName)
{
  if (keepName)
    return true;
  return presetNameQuestion != nullptr && presetNameQuestion(preset, presetCount, parent);
}

template class RPresetManagerT<RAudioEffectPluginToAudioPluginAdapter>;

void RInstallPluginPresetFile()
{
  RAudioEffectPluginToAudioPluginAdapter::presetFilePath = [](RAudioEffectPluginToAudioPluginAdapter& adapter) {
    RPresetManagerBase family;
    family.name = adapter.name;
    return family.GetPresetFilePath();
  };
}
