#include "presets/REditorPresetManagers.h"

#include "presets/RSignalGeneratorPresets.h"

template class RPresetManagerT<RColorEditor>;
template class RPresetManagerT<RStepSequencerEditor>;

namespace
{
constexpr uint32_t RTagPresetManager = 0x474D5052;  // "RPMG": the editor's preset manager

template <class Editor>
RPresetManagerT<Editor>* Attach(Editor& editor, const char* family)
{
  auto* manager = new RPresetManagerT<Editor>;
  manager->owner = &editor;
  manager->name = RString(family);
  manager->redrawControl = &editor;
  editor.tags.Add(RTagPresetManager, ROwnedPointer(manager, ROwnedPointer::Owned));
  manager->CreateRandomButton(&editor);
  manager->CreatePresetButtons(&editor, true, false);
  return manager;
}

template <class Editor>
RPresetManagerT<Editor>* Find(Editor& editor)
{
  return dynamic_cast<RPresetManagerT<Editor>*>(editor.tags.GetObject(RTagPresetManager));
}
}  // namespace

RColorPresetManager* GetEditorPresets(RColorEditor& editor)
{
  return Find(editor);
}

RStepSequencePresetManager* GetEditorPresets(RStepSequencerEditor& editor)
{
  return Find(editor);
}

RColorPresetManager* AttachEditorPresets(RColorEditor& editor)
{
  return Attach(editor, "rcolor");
}

RStepSequencePresetManager* AttachEditorPresets(RStepSequencerEditor& editor)
{
  return Attach(editor, "RStepSequence");
}

void InstallEditorPresets()
{
  RColorEditor::constructed = [](RColorEditor& editor) { AttachEditorPresets(editor); };
  RStepSequencerEditor::constructed = [](RStepSequencerEditor& editor) { AttachEditorPresets(editor); };
  InstallSignalGeneratorPresets();
}
