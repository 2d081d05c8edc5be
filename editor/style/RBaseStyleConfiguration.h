#pragma once

#include <cstdint>

#include "io/RXmlItem.h"
#include "presets/RPresetManager.h"
#include "windowing/control/RControl.h"
#include "windowing/events/REventParams.h"

class RBaseStyle;
class RBaseStyleConfiguration;
class RSharedContentData;

// The configuration window's colour presets: four attributes "value0" to "value3".
template <>
struct RPresetOwnerOperations<RBaseStyleConfiguration>
{
  static bool Load(RBaseStyleConfiguration& owner, RXmlItem& element, RControl*);
  static bool Store(RBaseStyleConfiguration& owner, RXmlItem& element, int32_t, RControl*, bool);
  static bool CreateIcon(RBaseStyleConfiguration& owner, RXmlItem& element, RSharedContentData& content,
                         RControl* control);
};

// The window that edits a base style while it runs: its four main colours, presets of them
// and loading or saving a whole definition file. Every change goes to the style and to
// every window using it at once; Cancel brings back the configuration the window opened
// with. [GUI thread, inside the window's modal loop]
class RBaseStyleConfiguration : public RControl
{
public:
  static constexpr int32_t MainColorCount = 4;

  // With derived set only the window, the saved configuration and the preset manager are
  // made: the derived window builds the contents.
  RBaseStyleConfiguration(RControl* owner, RBaseStyle* style, bool derived);
  ~RBaseStyleConfiguration() override;

  // Runs the window modally; whether the style was changed.
  static bool Run(RBaseStyle& style, RControl* owner);

  bool IsChanged() const { return changed != 0; }
  RPresetManagerT<RBaseStyleConfiguration>& GetPresets() { return presets; }

  // Handlers of the window's controls.
  int32_t OnColorChanged(ROnNotifyParams* parameters);
  int32_t OnCancel(ROnClickParams* parameters);
  int32_t OnLoadDefinition(ROnClickParams* parameters);
  int32_t OnSaveDefinition(ROnClickParams* parameters);

  // Preset hooks: the main colours to and from "value0" to "value3"; a missing attribute
  // keeps its colour. The picture is four style-scaled 24 x 24 squares, colour 0 leftmost.
  void StorePreset(RXmlItem& item);
  bool LoadPreset(RXmlItem& item);
  bool CreatePresetIcon(RXmlItem& item, RSharedContentData& content, RControl* presetWindow);

protected:
  // The four labelled colour buttons in a grid of four columns on the control.
  void AddColorRows(RControl* control);
  // The preset buttons in the control's caption bar; the manager's change reaches this
  // window's notify event.
  void AddPresetButtons(RControl* control);
  // "ok" (closes with 1) and "cancel" (OnCancel) on the control.
  void AddCloseButtons(RControl* control);
  // "Error loading specified style definition." in an error message owned by this window.
  void ShowDefinitionError();
  // Marks the style changed and lets every window using it measure itself anew.
  void StyleApplied();

  RBaseStyle* style;
  uint8_t changed = 0;
  RPresetManagerT<RBaseStyleConfiguration> presets;
  RXmlItem savedConfiguration;

private:
  int32_t OnPresetChanged(ROnNotifyParams* parameters);
  // The definition file path chosen in the file dialog; empty when cancelled.
  RString ChooseDefinitionFile(bool save);
};

// Makes the base and the textured style show their configuration windows. [GUI thread]
void InstallStyleConfigurationWindows();
