#pragma once

#include <cstdint>

#include "foundation/REventTarget.h"
#include "presets/RPluginPresetManagers.h"
#include "windowing/events/REventParams.h"

class RControl;

// The preset batch: a maintenance tool that runs every preset of the plug-in's family through
// the automatic gain control and saves each one with its output gain corrected. It starts
// only with Ctrl, Alt and Shift held. [GUI thread]
class RPresetBatch : public REventTarget
{
public:
  // Ctrl, Alt and Shift in a mouse key state.
  static constexpr uint8_t RequiredKeys = 0x70;
  static constexpr int32_t SettleMilliseconds = 5000;
  static constexpr double StartGain = 3.0;

  RPresetBatch(RAudioEffectPluginToAudioPluginAdapter& adapter, RPluginPresetManager& manager, RControl* editor);

  // Handler of the editor's button: the key state is the button's.
  int32_t ProcessPresets(ROnClickParams* parameters);
  // The batch for a key state; the count of presets corrected and saved.
  int32_t Run(uint8_t keyState);

  // The wait after each preset is loaded, while the host's audio lets the gain control adapt;
  // the thread's sleep unless a test replaces it.
  static void (*wait)(int32_t milliseconds);
  // Shows the message of an error that ended the batch; the error message box unless a test
  // replaces it.
  static void (*showError)(const RString& message, RControl* owner);
  // The progress window while the batch runs, else null.
  RControl* GetProgressWindow() const { return progress; }

private:
  RAudioEffectPluginToAudioPluginAdapter& adapter;
  RPluginPresetManager& manager;
  RControl* editor;
  RControl* progress = nullptr;
};
