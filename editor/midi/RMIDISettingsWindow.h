#pragma once

#include <cstdint>

#include "controls/list/RListBox.h"
#include "dialogs/window/RDialogButtons.h"
#include "foundation/RStringList.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "presets/RPresetManager.h"
#include "windowing/win32/RWindows.h"

class RButton;
class RCaptionButton;
class RCheckBox;
class RControlValue;
class RPanel;

// The MIDI settings window: the adapter's 32 controller and 32 note controller assignments
// and its preset switch trigger, MIDI learn, and presets of whole controller setups. Its
// controls edit the adapter's own fields; every field the audio thread reads is read and
// written under the adapter's processing lock. [GUI thread]
class RAudioEffectPluginToAudioPluginAdapter::ControllerEditor : public RWindow, public RPresetBase
{
public:
  using Adapter = RAudioEffectPluginToAudioPluginAdapter;
  static constexpr int32_t SlotCount = Adapter::ControllerCount;
  static constexpr int32_t SourceCount = 132;

  // First slot: -1 for none, else the controller slot made current (learning when learn).
  ControllerEditor(Adapter& adapter, int32_t firstSlot, bool learn);
  ~ControllerEditor() override;

  // Binds the per-slot controls to the current slots of both lists and repaints them.
  void Invalidate() override;

  // The hooks of the window's preset family.
  bool CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control);
  bool StorePreset(RXmlItem& element, int32_t count, RControl* parent, bool keepName);
  bool LoadPreset(RXmlItem& element, RControl* control);

  // Handlers.
  int32_t UpdatePanels(ROnItemParams<RCaptionButton*>* parameters);
  int32_t OnLearnClick(ROnItemParams<RCaptionButton*>* parameters);
  // The adapter's learn events, posted from the audio thread.
  int32_t LearnController(RLearnParams* parameters);
  int32_t LearnNote(RLearnParams* parameters);
  int32_t SelectControllerParameter(ROnClickParams* parameters);
  int32_t SelectNoteControllerParameter(ROnClickParams* parameters);
  int32_t OnCurrentItem(ROnNotifyParams* parameters);
  // A host changed an assignment's parameter: the lists and values repaint, bound as they are.
  int32_t RefreshControllerEditor(ROnNotifyParams* parameters);
  // Settings loaded from elsewhere (a preset, the host's state): shown at once.
  int32_t OnSettingsLoaded(ROnNotifyParams* parameters);
  // Hidden: the adapter forgets the window and every learn switch goes off.
  int32_t OnClosed(ROnNotifyParams* parameters);

  // The current slots of the two lists, 0 to 31.
  int32_t CurrentController();
  int32_t CurrentNoteController();
  bool IsLearning(bool notes, int32_t slot) const { return (notes ? noteLearn : controllerLearn)[slot] != 0; }
  // The 132 texts of the controller sources.
  const RStringList& GetSources() const { return sources; }
  static RString SourceText(int32_t source);

  Adapter& adapter;
  RDialogButtons buttons;
  RAssignmentListBox* controllersList = nullptr;
  RButton* controllerParameter = nullptr;
  RControlValue* controllerChannel = nullptr;
  RControlValue* controllerSource = nullptr;
  RCaptionButton* controllerLearnButton = nullptr;
  RControlValue* controllerValue = nullptr;
  RControlValue* controllerMaxValue = nullptr;
  RControlValue* controllerDepth = nullptr;
  RControlValue* controllerRangeMode = nullptr;
  RCheckBox* controllerInvert = nullptr;
  RAssignmentListBox* notesList = nullptr;
  RButton* noteParameter = nullptr;
  RControlValue* noteChannel = nullptr;
  RControlValue* noteNumber = nullptr;
  RCaptionButton* noteLearnButton = nullptr;
  RControlValue* noteMode = nullptr;
  RControlValue* noteMinValue = nullptr;
  RControlValue* noteMaxValue = nullptr;
  RPanel* controllersPanel = nullptr;
  RPanel* notesPanel = nullptr;
  RPanel* triggerPanel = nullptr;
  RPresetManagerT<ControllerEditor> presets;

private:
  class Switches;
  // What the controllers and the notes panel share: the panel with its "Enable" switch, the
  // list of the slots, the "Parameter" button and the "MIDI" panel with its "Learn" switch,
  // which it answers.
  RPanel* BuildSlotPanel(bool notes);
  void BuildControllersPanel();
  void BuildNotesPanel();
  void BuildTriggerPanel();
  void ChooseParameter(bool notes);
  RString LockedName(const RString& name);  // [GUI thread]
  // The enable switches as the caption buttons show them, from the adapter.
  void ReadEnableSwitches();

  // Learn switches; only this window reads them. The caption buttons show the current
  // slot's switch through learnShown.
  uint8_t controllerLearn[SlotCount] = {};
  uint8_t noteLearn[SlotCount] = {};
  uint8_t triggerLearn = 0;
  uint8_t learnShown[2] = {};
  // The "Enable" buttons' bytes: controllers, notes, trigger. A click is written to the
  // adapter under the processing lock by UpdatePanels.
  uint8_t enableShown[3] = {};
  RStringList sources;
  RStringList channels;
  RControl* valueControls[6] = {};
  Switches* controllerSwitches = nullptr;
  Switches* noteSwitches = nullptr;
};

// Opens a new MIDI settings window for the adapter, modeless; the window it held before is
// deleted. Errors end it without a message. [GUI thread]
void RShowControllerEditor(RAudioEffectPluginToAudioPluginAdapter& adapter, int32_t firstSlot, bool learn);
// The help menu's "MIDI settings": the window with no slot chosen.
void RShowMIDISettings(RAudioEffectPluginToAudioPluginAdapter& adapter);
// The modal "Select parameter" window over every parameter of the plug-in, the current one
// chosen; the chosen index, or -1 when cancelled. [GUI thread]
int32_t RSelectPluginParameter(RAudioPlugin& plugin, RControl* owner, int32_t current);
