/*
 * Connects the signal generator's editor to the preset system. Installation fills three editor
 * hooks: one builds a manager and stores it among the editor's tags, the other two look it up
 * there by the same tag. The hooks do nothing if an editor has no manager yet, so they are
 * harmless before attachment.
 */
#include "presets/RSignalGeneratorPresets.h"

template class RPresetManagerT<RSignalGenerator>;

namespace
{
constexpr uint32_t RTagSignalPresets = 0x53475052;  // "RPGS": the editor's preset manager
}  // namespace

RSignalGeneratorPresetManager* GetEditorPresets(RSignalGeneratorEditor& editor)
{
  return dynamic_cast<RSignalGeneratorPresetManager*>(editor.tags.GetObject(RTagSignalPresets));
}

RSignalGeneratorPresetManager* AttachEditorPresets(RSignalGeneratorEditor& editor)
{
  RSignalGenerator* generator = editor.GetGenerator();
  auto* manager = new RSignalGeneratorPresetManager;
  manager->owner = generator;
  manager->name = generator->presets.name;
  manager->redrawControl = &editor;
  // The editor's tags take ownership here, so the pointer returned below is only borrowed and must
  // not be deleted by the caller.
  editor.tags.Add(RTagSignalPresets, ROwnedPointer(manager, ROwnedPointer::Owned));
  manager->CreateRandomButton(&editor);
  manager->CreatePresetButtons(&editor, true, false);
  manager->presetChanged.AddHandler(&editor, &RSignalGeneratorEditor::OnPresetApplied);
  return manager;
}

void InstallSignalGeneratorPresets()
{
  RSignalGeneratorEditor::hooks.addPresetButtons = [](RSignalGeneratorEditor& editor) {
    AttachEditorPresets(editor);
  };
  RSignalGeneratorEditor::hooks.showPresetWindow = [](RSignalGeneratorEditor& editor) {
    if (RSignalGeneratorPresetManager* manager = GetEditorPresets(editor))
      manager->ShowPresetWindow(&editor);
  };
  RSignalGeneratorEditor::hooks.loadRandomPreset = [](RSignalGeneratorEditor& editor) {
    if (RSignalGeneratorPresetManager* manager = GetEditorPresets(editor))
      manager->LoadRandomPreset();
  };
}
