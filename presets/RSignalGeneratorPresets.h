#pragma once

#include "dsp/generator/RSignalGenerator.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "presets/RPluginPresetManagers.h"
#include "presets/RPresetManager.h"

// The signal generator's family "RSignalGenerator": named presets of all its settings, as
// RSignalGenerator::Store writes them.
template <>
struct RPresetOwnerOperations<RSignalGenerator>
{
  static bool Load(RSignalGenerator& owner, RXmlItem& element, RControl*)
  {
    owner.Load(&element);
    return true;
  }
  static bool Store(RSignalGenerator& owner, RXmlItem& element, int32_t count, RControl* parent, bool keepName)
  {
    return RAskPresetName(element, count, parent, keepName) && owner.Store(&element);
  }
  static bool CreateIcon(RSignalGenerator&, RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }
};

using RSignalGeneratorPresetManager = RPresetManagerT<RSignalGenerator>;

// The manager a signal generator editor owns (made by AttachEditorPresets), else null.
// [GUI thread]
RSignalGeneratorPresetManager* GetEditorPresets(RSignalGeneratorEditor& editor);

// Gives the editor a manager of its generator's family, owned by the editor, with the
// "Random" button and the full preset row in its caption bar; an applied preset refreshes
// the editor. [GUI thread]
RSignalGeneratorPresetManager* AttachEditorPresets(RSignalGeneratorEditor& editor);

// Makes every signal generator editor built from now on get its presets, and its shape
// menu's preset entries reach them.
void InstallSignalGeneratorPresets();
