#pragma once

#include <atomic>
#include <cstdint>

#include "editor/frame/RPluginEditorWindow.h"
#include "io/RXmlItem.h"
#include "presets/RPluginPresetManagers.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "windowing/events/REventParams.h"

class RCaptionButton;
class RMenu;
class RSelector;

// The maker's common base of its effect plug-ins, the object the host adapters drive: eight
// preset slots "A" to "H" saved with the state, the user interface's style, and the editor
// with its frame, caption buttons and bottom bar. The product's controls, the parameter
// panel, the preset buttons and the menus behind "settings" and "Morph" come from the
// modules that build them, through EditorParts.
class ROstrevoAudioEffectPlugin : public RAudioEffectPluginToAudioPluginAdapter
{
public:
  // The editor control of the maker's plug-ins.
  class RCustomEditor : public RPluginEditorWindow
  {
  public:
    using RPluginEditorWindow::RPluginEditorWindow;
  };
  // The "Settings" window with its surround window, and ABCD morphing (their own files).
  class SettingsWindow;
  class ABCDEditor;

  // Parts of the editor built by other modules; set once when the library loads. A part left
  // null is left out of the editor (the product's controls: a plain placeholder). [GUI thread]
  struct EditorParts
  {
    // Fills the editor's "UserControls" container with the product's own controls.
    void (*productContents)(ROstrevoAudioEffectPlugin& plugin, RControl& userControls) = nullptr;
    // Builds the "MainPluginParameters" panel as the client control of the container, attaches
    // it to the plug-in (parameterPanel) and answers it; null for none.
    RControl* (*parameterPanel)(ROstrevoAudioEffectPlugin& plugin, RControl& container) = nullptr;
    // Adds the preset buttons' row to the editor's caption buttons (as the preset manager's
    // CreatePresetButtons does) and answers the presets button, which gets the help text; or null.
    RCaptionButton* (*presetButtons)(ROstrevoAudioEffectPlugin& plugin, RControl& editor) = nullptr;
    // A click on the "settings" caption button: the help and info menu.
    void (*settingsClick)(ROstrevoAudioEffectPlugin& plugin, RControl& button) = nullptr;
    // A click on "Morph": ABCD morphing.
    void (*morphClick)(ROstrevoAudioEffectPlugin& plugin, RControl& button) = nullptr;
    // The plug-in configuration's "OnlinePresetExchange" is on: the preset family gets the
    // exchange's address.
    void (*onlinePresetExchange)(ROstrevoAudioEffectPlugin& plugin) = nullptr;
  };
  static EditorParts editorParts;

  static constexpr int32_t SlotCount = 8;

  ROstrevoAudioEffectPlugin();
  ~ROstrevoAudioEffectPlugin() override;

  // The effect layer's set-up, then slot "A" holds the product's initial settings and "B" to
  // "H" copies of it. Errors are reported and end it. [set-up]
  void Initialize(const RString& productName, const RString& vendorName, RPluginEntryFunction entry,
                  int32_t minimalWidth, int32_t minimalHeight);
  // Switches to the selected slot: the live settings go into the current slot, the selected
  // one is loaded and every parameter is sent to the host. [GUI thread]
  void OnChangePreset();
  // The effect layer's handling, then, while an editor exists, the switch to slot (program
  // mod 8) is posted to the GUI thread. [audio thread, where the MIDI is delivered]
  void ProcessProgramChange(int32_t delta, double time, int32_t channel, int32_t program) override;
  // Selects the posted slot on the preset selector and switches to it. [GUI thread]
  int32_t OnProgramChange(RPresetStepParams* parameters);
  // "AGC", "PresetIndex", the slots that are not current, then the effect layer's state.
  // [the host's thread that saves or loads the state]
  void Store(RStoreContext& context) override;
  // The textured style from "Style.cfg" (or the built-in configuration) and the window system.
  bool InitializeRWindows() override;
  REditor* CreateEditorControl(RControl* parentControl, const RString& controlName) override;
  // The editor frame and the common layer's contents, under the exception reporter.
  void CreateEditorContents() override;
  void DestroyEditorContents() override;

  // Handlers of the editor's controls. [GUI thread]
  int32_t OnBypassButton(ROnItemParams<RCaptionButton*>* parameters);
  // Sets processing up again under the plug-in's locks; smoothing restarts from the current
  // values.
  int32_t OnPanicButton(ROnItemParams<RCaptionButton*>* parameters);
  int32_t OnChannelModeButton(ROnItemParams<RCaptionButton*>* parameters);
  int32_t OnChannelModeMenuClosed(ROnNotifyParams* parameters);
  int32_t OnSettingsButton(ROnItemParams<RCaptionButton*>* parameters);
  int32_t OnPresetSelected(ROnNotifyParams* parameters);
  int32_t OnAGCChange(ROnClickParams* parameters);
  // The previous slot, or "B" while there is none.
  int32_t OnABButton(ROnClickParams* parameters);
  int32_t OnMorphButton(ROnClickParams* parameters);
  // The live settings to and from the clipboard as "RAudioPluginSettings"; foreign or
  // broken data changes nothing.
  int32_t OnCopySettings(ROnClickParams* parameters);
  int32_t OnPasteSettings(ROnClickParams* parameters);
  // The button shows the current channel mode's short name.
  void UpdateChannelModeButton();
  // Selects a slot as the user does on the preset selector.
  void SelectSlot(int32_t slot);
  // "Morph": ABCD morphing shown modally, kept or undone. [GUI thread]
  void OnPresetMorph();
  // The help and info menu under the "settings" button, and its chosen command. [GUI thread]
  void OnShowHelpMenu();
  int32_t OnHelpMenuCommand(ROnNotifyParams* parameters);

  RXmlItem slots[SlotCount];
  int32_t currentSlot = 0;
  int32_t selectedSlot = 0;
  int32_t previousSlot = -1;
  // Controls of the editor, set while it is built; null while no editor exists.
  RSelector* presetSelector = nullptr;
  // The plug-in's own preset family, behind the top panel's preset buttons. [GUI thread]
  RPluginPresetManager presetManager;
  // Whether the preset selector exists, for the audio thread's program changes.
  std::atomic<bool> presetSelectorShown{false};
  REvent<RPresetStepParams, RHandlerNoAdditionals> programChangeEvent;
  RCaptionButton* channelModeButton = nullptr;
  // The last channel-mode menu shown; owned.
  RMenu* channelModeMenu = nullptr;
  // The editor's parts: its "UserControls" container and the parameter panel; null while no
  // editor exists.
  RControl* userControls = nullptr;
  RControl* parametersPanel = nullptr;
  // The last help and info menu and settings window shown; owned, deleted with the editor's
  // contents.
  RMenu* helpMenu = nullptr;
  SettingsWindow* settingsWindow = nullptr;
  // Set while a command of the help menu runs: the menu that posted it stays alive.
  bool helpCommandRunning = false;
};
