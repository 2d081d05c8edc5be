#pragma once

#include <cstdint>

#include "foundation/RString.h"

class ROstrevoAudioEffectPlugin;

// The editor of the maker's plug-ins inside a host: the effect layer's frame (caption with
// the preset buttons, "Bypass" and "Panic", the product's container and the parameter
// panel), then the title, the "ChannelMode" and "settings" caption buttons and the bottom
// bar (AGC, the preset slots, A/B, morphing, copy and paste). [GUI thread]
void BuildEditorContents(ROstrevoAudioEffectPlugin& plugin);

// The rich text of a channel mode in the mode menu and the settings window: its bold name
// over its translated description.
RString ChannelModeEntryText(int32_t mode);
