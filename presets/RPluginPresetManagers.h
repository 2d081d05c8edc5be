#pragma once

#include <cstdint>

#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "presets/RPresetManager.h"

// Asks the name of a new preset into its "name"; false when the user cancels. Without one,
// storing a new preset is cancelled.
// [user-interface thread]
using RPresetNameQuestion = bool (*)(RXmlItem& preset, int32_t presetCount, RControl* parent);
extern RPresetNameQuestion presetNameQuestion;

// Makes the question the text window of AskNewPresetName; once the window system stands.
void RInstallPresetNameQuestion();

// Asks the name unless it is kept; false when there is no answer.
bool RAskPresetName(RXmlItem& preset, int32_t presetCount, RControl* parent, bool keepName);

// The plug-in's own family, named after the product.
template <>
struct RPresetOwnerOperations<RAudioEffectPluginToAudioPluginAdapter>
{
  static bool Load(RAudioEffectPluginToAudioPluginAdapter& owner, RXmlItem& element, RControl*)
  {
    return owner.LoadPresetItem(&element);
  }
  static bool Store(RAudioEffectPluginToAudioPluginAdapter& owner, RXmlItem& element, int32_t count,
                    RControl* parent, bool keepName)
  {
    return RAskPresetName(element, count, parent, keepName) && owner.StorePresetItem(&element);
  }
  static bool CreateIcon(RAudioEffectPluginToAudioPluginAdapter&, RXmlItem& element, RSharedContentData& content,
                         RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }
};

using RPluginPresetManager = RPresetManagerT<RAudioEffectPluginToAudioPluginAdapter>;

// Lets the adapter find its family's file (named after the adapter's product) when it
// loads its programs. [user-interface thread]
void RInstallPluginPresetFile();
