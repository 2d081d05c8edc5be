// The product's plug-in entry function.

#include "entry/RKelvaneInterface.h"

#include "plugin/effect/RPlugin.h"

#include "product/RKelvaneAudioEffectPlugin.h"

extern "C" __attribute__((visibility("default"))) intptr_t RKelvaneAudioEffectPluginInterface(
    intptr_t plugin, int32_t command, RPluginCallArguments* arguments)
{
  return RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry(plugin, command, arguments);
}
