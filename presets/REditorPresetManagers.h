#pragma once

#include "dsp/generator/RSignalGenerator.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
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

// The signal generator's family "RSignalGenerator": named presets of the generator, loaded
// under the requesting editor's tree lock (the audio thread reads the generator under it).
template <>
struct RPresetOwnerOperations<RSignalGenerator>
{
  static bool Load(RSignalGenerator& owner, RXmlItem& element, RControl* control);
  static bool Store(RSignalGenerator& owner, RXmlItem& element, int32_t count, RControl* parent, bool keepName);
  static bool CreateIcon(RSignalGenerator&, RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }
};

using RColorPresetManager = RPresetManagerT<RColorEditor>;
using RStepSequencePresetManager = RPresetManagerT<RStepSequencerEditor>;
// The envelope graph's family "renvelope", through the graph's own hooks.
using REnvelopePresetManager = RPresetManagerT<REnvelopeGraph>;
using RSignalGeneratorPresetManager = RPresetManagerT<RSignalGenerator>;

// The manager an editor owns (made by AttachEditorPresets), else null. [GUI thread]
RColorPresetManager* GetEditorPresets(RColorEditor& editor);
RStepSequencePresetManager* GetEditorPresets(RStepSequencerEditor& editor);
REnvelopePresetManager* GetEditorPresets(REnvelopeEditor& editor);
REnvelopePresetManager* GetEditorPresets(REnvelopeEditorControl& editor);
RSignalGeneratorPresetManager* GetEditorPresets(RSignalGeneratorEditor& editor);

// Gives the editor a manager of its family, owned by the editor and redrawing it, and puts
// the "Random" button (not for envelopes) and the full preset row into its caption bar. A
// generator's manager keeps the generator's current preset index and tells the editor of
// each applied preset. [GUI thread]
RColorPresetManager* AttachEditorPresets(RColorEditor& editor);
RStepSequencePresetManager* AttachEditorPresets(RStepSequencerEditor& editor);
REnvelopePresetManager* AttachEditorPresets(REnvelopeEditor& editor);
REnvelopePresetManager* AttachEditorPresets(REnvelopeEditorControl& editor);
RSignalGeneratorPresetManager* AttachEditorPresets(RSignalGeneratorEditor& editor);

// Makes every colour, step sequencer, envelope and signal generator editor built from now on
// get its presets, and the generator editor's menu reach them.
void InstallEditorPresets();
