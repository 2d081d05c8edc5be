#pragma once

#include <cstdint>

#include "controls/button/RCheckBox.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "windowing/win32/RWindows.h"

// The "Settings" window: the maker's global switches (online exchange, confirmations, tablet
// mode, surround), this instance's channel mode and its automation protection. Every switch
// takes effect when clicked; the boxes show the settings of the time it was built. [GUI thread]
class ROstrevoAudioEffectPlugin::SettingsWindow : public RWindow
{
public:
  // Chooses which of the eight surround channels the instance processes; shown modally.
  class SurroundSettingsWindow : public RWindow
  {
  public:
    explicit SurroundSettingsWindow(ROstrevoAudioEffectPlugin& plugin);

    // The box's channel takes its state and processing is set up again.
    int32_t OnSurroundChannelBox(ROnNotifyParams* parameters);

    ROstrevoAudioEffectPlugin& plugin;
    RCheckBox* channelBoxes[8] = {};
    // Set when the settings window goes with the instance while this one is up: nothing of
    // the plug-in is touched any more.
    bool orphaned = false;
  };

  // Block sizes of the five protection levels, lowest protection first.
  static constexpr int32_t ProtectionBlockSizes[5] = {2048, 256, 32, 8, 1};

  explicit SettingsWindow(ROstrevoAudioEffectPlugin& plugin);
  ~SettingsWindow() override;

  int32_t OnEnableOnlinePresetExchange(ROnNotifyParams* parameters);
  int32_t OnExchangeNow(ROnClickParams* parameters);
  int32_t OnShowConfirmations(ROnNotifyParams* parameters);
  int32_t OnTabletMode(ROnNotifyParams* parameters);
  // Writes the setting and tells the user to restart the host; the window stays as it is.
  int32_t OnSurroundActivated(ROnNotifyParams* parameters);
  int32_t OnChannelModeBox(ROnNotifyParams* parameters);
  int32_t OnAutomationProtectionBox(ROnNotifyParams* parameters);
  int32_t OnSurroundSettingsClick(ROnClickParams* parameters);

  ROstrevoAudioEffectPlugin& plugin;
  RCheckBox* showConfirmations = nullptr;
  RCheckBox* enableOnlinePresetExchange = nullptr;
  RCheckBox* surroundActivated = nullptr;
  RCheckBox* tabletMode = nullptr;
  RCheckBox* channelModeBoxes[8] = {};
  RCheckBox* protectionBoxes[5] = {};
  RCheckBoxGroup channelModeGroup;
  RCheckBoxGroup protectionGroup;
  // The surround window while it is up over this one.
  SurroundSettingsWindow* surround = nullptr;
};
