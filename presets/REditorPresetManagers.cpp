/*
 * Gives colour, step sequencer, envelope and signal generator editors their preset managers.
 * InstallEditorPresets sets callbacks on the editor classes; these run Attach, which stores a new
 * manager in the editor's tags, where Find later looks it up by the same tag. A generator editor
 * also gets a relay that copies the manager's current index to the generator and informs the
 * editor after each preset change.
 */
#include "presets/REditorPresetManagers.h"

#include "foundation/RSynchronizationObjectGuard.h"

template class RPresetManagerT<RColorEditor>;
template class RPresetManagerT<RStepSequencerEditor>;
template class RPresetManagerT<REnvelopeGraph>;
template class RPresetManagerT<RSignalGenerator>;

// With a control, loading and recomputing share one hold of its tree lock, so a reader under that
// lock does not meet new settings with old computed data. With a null control both steps run
// without a lock.
bool RPresetOwnerOperations<RSignalGenerator>::Load(RSignalGenerator& owner, RXmlItem& element, RControl* control)
{
  if (control)
  {
    RSynchronizationObjectGuard guard(control->TreeLock(), 1);
    owner.Load(&element);
    owner.SignalGeneratorCompute();
  }
  else
  {
    owner.Load(&element);
    owner.SignalGeneratorCompute();
  }
  return true;
}

// The name is asked first: when the answer is false, the owner's Store is not called and the
// result is false.
bool RPresetOwnerOperations<RSignalGenerator>::Store(RSignalGenerator& owner, RXmlItem& element, int32_t count,
                                                    RControl* parent, bool keepName)
{
  return RAskPresetName(element, count, parent, keepName) && owner.Store(&element);
}

namespace
{
constexpr uint32_t RTagPresetManager = 0x474D5052;  // "RPMG": the editor's preset manager

// A manager of owner, owned by the control and redrawing it, with its caption buttons.
template <class Owner>
RPresetManagerT<Owner>* Attach(RControl& control, Owner& owner, const char* family, bool randomButton)
{
  auto* manager = new RPresetManagerT<Owner>;
  manager->owner = &owner;
  manager->name = RString(family);
  manager->redrawControl = &control;
  // From here the control's tags own the manager; the pointer returned to callers is only
  // borrowed.
  control.tags.Add(RTagPresetManager, ROwnedPointer(manager, ROwnedPointer::Owned));
  if (randomButton)
    manager->CreateRandomButton(&control);
  manager->CreatePresetButtons(&control, true, false);
  return manager;
}

// Null when the control has no manager, and also when the one under the tag was made for another
// owner type.
template <class Owner>
RPresetManagerT<Owner>* Find(RControl& control)
{
  return dynamic_cast<RPresetManagerT<Owner>*>(control.tags.GetObject(RTagPresetManager));
}

// Keeps the generator's own preset index with the manager's and tells the editor of each
// applied preset; the preset-changed event is posted, so this runs on the GUI thread after
// the load. Owned by the editor after its manager.
class RGeneratorPresetRelay : public REventTarget
{
public:
  // The index goes from generator to manager once, here; afterwards OnPresetChanged copies it the
  // other way.
  RGeneratorPresetRelay(RSignalGeneratorEditor& editor, RSignalGeneratorPresetManager& manager)
      : editor(editor), manager(manager)
  {
    manager.SetCurrentPresetIndex(editor.GetGenerator()->presets.currentPresetIndex);
    manager.presetChanged.AddHandler(this, &RGeneratorPresetRelay::OnPresetChanged);
  }

private:
  int32_t OnPresetChanged(ROnNotifyParams*)
  {
    editor.GetGenerator()->presets.currentPresetIndex = manager.GetCurrentPresetIndex();
    editor.OnPresetApplied(nullptr);
    return 0;
  }

  // Both are borrowed and have to outlive the relay.
  RSignalGeneratorEditor& editor;
  RSignalGeneratorPresetManager& manager;
};

constexpr uint32_t RTagGeneratorRelay = 0x52475052;  // "RPGR": the generator editor's relay
}  // namespace

RColorPresetManager* GetEditorPresets(RColorEditor& editor)
{
  return Find<RColorEditor>(editor);
}

RStepSequencePresetManager* GetEditorPresets(RStepSequencerEditor& editor)
{
  return Find<RStepSequencerEditor>(editor);
}

REnvelopePresetManager* GetEditorPresets(REnvelopeEditor& editor)
{
  // The envelope manager is typed by the graph and not by the editor, so the lookup has to name
  // REnvelopeGraph to match what Attach stored.
  return Find<REnvelopeGraph>(editor);
}

REnvelopePresetManager* GetEditorPresets(REnvelopeEditorControl& editor)
{
  return Find<REnvelopeGraph>(editor);
}

RSignalGeneratorPresetManager* GetEditorPresets(RSignalGeneratorEditor& editor)
{
  return Find<RSignalGenerator>(editor);
}

RColorPresetManager* AttachEditorPresets(RColorEditor& editor)
{
  // The colour editor is both the control that holds the manager and the owner of the presets,
  // hence the same argument twice.
  return Attach(editor, editor, "rcolor", true);
}

RStepSequencePresetManager* AttachEditorPresets(RStepSequencerEditor& editor)
{
  return Attach(editor, editor, "RStepSequence", true);
}

REnvelopePresetManager* AttachEditorPresets(REnvelopeEditor& editor)
{
  // The editor holds the manager, but its graph is the owner that presets are loaded into and
  // stored from.
  return Attach(editor, editor.GetGraph(), "renvelope", false);
}

REnvelopePresetManager* AttachEditorPresets(REnvelopeEditorControl& editor)
{
  return Attach(editor, editor.GetGraph(), "renvelope", false);
}

RSignalGeneratorPresetManager* AttachEditorPresets(RSignalGeneratorEditor& editor)
{
  // The generator is dereferenced here and again in the relay's constructor, so the editor must
  // already have one. The manager comes first because the relay sets its index and subscribes to
  // its event.
  RSignalGeneratorPresetManager* manager = Attach(editor, *editor.GetGenerator(), "RSignalGenerator", true);
  editor.tags.Add(RTagGeneratorRelay, ROwnedPointer(new RGeneratorPresetRelay(editor, *manager), ROwnedPointer::Owned));
  return manager;
}

void InstallEditorPresets()
{
  // The returned pointer can be dropped, as the editor's tags keep the manager.
  RColorEditor::constructed = [](RColorEditor& editor) { AttachEditorPresets(editor); };
  RStepSequencerEditor::constructed = [](RStepSequencerEditor& editor) { AttachEditorPresets(editor); };
  REnvelopeEditor::constructed = [](REnvelopeEditor& editor) { AttachEditorPresets(editor); };
  REnvelopeEditorControl::constructed = [](REnvelopeEditorControl& editor) { AttachEditorPresets(editor); };
  // The generator editor is served through its hooks: the first attaches the manager, the other
  // two look it up at each call and do nothing if there is none.
  RSignalGeneratorEditorHooks& hooks = RSignalGeneratorEditor::hooks;
  hooks.addPresetButtons = [](RSignalGeneratorEditor& editor) { AttachEditorPresets(editor); };
  hooks.showPresetWindow = [](RSignalGeneratorEditor& editor) {
    if (RSignalGeneratorPresetManager* manager = GetEditorPresets(editor))
      manager->ShowPresetWindow(&editor);
  };
  hooks.loadRandomPreset = [](RSignalGeneratorEditor& editor) {
    if (RSignalGeneratorPresetManager* manager = GetEditorPresets(editor))
      manager->LoadRandomPreset();
  };
}
