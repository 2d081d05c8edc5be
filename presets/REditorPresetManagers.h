#pragma once

#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "presets/RPluginPresetManagers.h"
#include "presets/RPresetManager.h"

// The colour editor's family "rcolor": a preset is the colour as "value", without a name.
template <>
struct RPresetOwnerOperations<RColorEditor>
{
  static bool Load(RColorEditor& owner, RXmlItem& element, RControl*) { return owner.LoadPreset(element); }
  static bool Store(RColorEditor& owner, RXmlItem& element, int32_t, RControl*, bool)
  {
    owner.StorePreset(element);
    return true;
  }
  static bool CreateIcon(RColorEditor& owner, RXmlItem& element, RSharedContentData& content, RControl*)
  {
    return owner.CreatePresetIcon(element, content);
  }
};

// The step sequencer's family "RStepSequence": named presets of the steps.
template <>
struct RPresetOwnerOperations<RStepSequencerEditor>
{
  static bool Load(RStepSequencerEditor& owner, RXmlItem& element, RControl*) { return owner.LoadPreset(element); }
  static bool Store(RStepSequencerEditor& owner, RXmlItem& element, int32_t count, RControl* parent, bool keepName)
  {
    return RAskPresetName(element, count, parent, keepName) && owner.StorePreset(element);
  }
  static bool CreateIcon(RStepSequencerEditor&, RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }
};

using RColorPresetManager = RPresetManagerT<RColorEditor>;
using RStepSequencePresetManager = RPresetManagerT<RStepSequencerEditor>;

// The manager an editor owns (made by AttachEditorPresets), else null. [GUI thread]
RColorPresetManager* GetEditorPresets(RColorEditor& editor);
RStepSequencePresetManager* GetEditorPresets(RStepSequencerEditor& editor);

// Gives the editor a manager of its family, owned by the editor and redrawing it, and puts
// the "Random" button and the full preset row into its caption bar. [GUI thread]
RColorPresetManager* AttachEditorPresets(RColorEditor& editor);
RStepSequencePresetManager* AttachEditorPresets(RStepSequencerEditor& editor);

// Makes every colour editor, step sequencer editor and signal generator editor built from now
// on get its presets.
void InstallEditorPresets();
