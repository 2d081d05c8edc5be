#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RString.h"

class RControl;
class ROstrevoAudioEffectPlugin;

// Commands of the help and info menu whose windows other modules build; set once when the
// library loads. A hook left null makes its command do nothing. Each catches its own
// errors. [GUI thread]
struct RHelpMenuHooks
{
  // The MIDI settings window, owned by the editor control.
  void (*showMidiSettings)(ROstrevoAudioEffectPlugin& plugin, RControl* owner) = nullptr;
  // The style configuration.
  void (*editStyle)(ROstrevoAudioEffectPlugin& plugin) = nullptr;
  // The note to the maker, and the note with the current settings.
  void (*contactSupport)(ROstrevoAudioEffectPlugin& plugin, RControl* owner) = nullptr;
  void (*sendPreset)(ROstrevoAudioEffectPlugin& plugin, RControl* owner) = nullptr;
  // The update check.
  void (*checkForUpdates)(ROstrevoAudioEffectPlugin& plugin, RControl* owner) = nullptr;
};
extern RHelpMenuHooks helpMenuHooks;

// Identifiers of the help menu's commands.
enum RHelpMenuCommand : int32_t
{
  HelpMidiSettings = 0,
  HelpEditStyle = 1,
  HelpHome = 10,
  HelpContactSupport = 11,
  HelpMailSupport = 12,
  HelpTutorials = 13,
  HelpSendPreset = 14,
  HelpCheckForUpdates = 15,
  HelpSettings = 20,
  HelpSetDefaultSize = 21,
  HelpSetDefaultSettings = 22,
  HelpResetSizeAndStyle = 23,
  HelpEditorMode = 30,  // to 32: the editor modes 0 to 2
};

// One row of the help menu: a separator, or an item with its bold title over its description
// beside a standard icon.
struct RHelpMenuEntry
{
  bool separator = false;
  RString title;
  RString description;
  int32_t icon = -1;
  int32_t identifier = 0;
};

// The menu's rows in order, texts translated; "Set default editor size" only for an editor
// that can be resized, the current editor mode's row checked.
std::vector<RHelpMenuEntry> HelpMenuEntries(const ROstrevoAudioEffectPlugin& plugin, bool resizable);

// Runs one command of the menu; errors of the configuration show as an error box owned by
// the editor control. [GUI thread]
void RunHelpMenuCommand(ROstrevoAudioEffectPlugin& plugin, int32_t identifier);

// The maker's support mail address, a setting of the program. [GUI thread]
void SetSupportMailAddress(const RString& address);
RString GetSupportMailAddress();
// An unencrypted address of a page on the maker's web server (the exchange's server).
RString MakerPageAddress(const RString& pathAndQuery);

// Connects the editor's "settings" and "Morph" buttons to the help menu and to ABCD
// morphing, and the plug-in's tablet mode to the window system's switch. [set-up]
void RInstallOstrevoEditorCommands();
