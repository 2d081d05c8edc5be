#include "editor/common/ROstrevoEditorContents.h"

#include "editor/common/ROstrevoAudioEffectPlugin.h"

void BuildEditorContents(ROstrevoAudioEffectPlugin&) {}
