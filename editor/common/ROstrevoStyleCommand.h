#pragma once

#include "foundation/RString.h"

class ROstrevoAudioEffectPlugin;

// The name of the style configuration file in the module's data folder.
inline constexpr const char* StyleConfigurationFileName = "Style.cfg";

// "Style.cfg" in the module's data folder; empty without a module.
RString StyleConfigurationPath();

// The help menu's "Style" command: configures the window system's style with the editor as
// owner, writes the style's configuration as "Style.cfg" into the module's data folder (also
// when nothing changed) and tells the host the editor's size (the expanded size while it is
// collapsed). A failing step ends it silently. [GUI thread]
void OnEditStyle(ROstrevoAudioEffectPlugin& plugin);
