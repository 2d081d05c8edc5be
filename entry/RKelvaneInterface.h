#pragma once

#include "plugin/effect/RPluginCallArguments.h"

// The product's entry function: a null plug-in constructs the product object first.
// [caller's thread]
extern "C" intptr_t RKelvaneAudioEffectPluginInterface(intptr_t plugin, int32_t command, RPluginCallArguments* arguments);
