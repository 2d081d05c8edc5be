// The product's plug-in entry function.

#include "plugin/entry/RKelvaneInterface.h"

#include "plugin/effect/RPlugin.h"

#if __has_include("product/RKelvaneAudioEffectPlugin.h")
#include "product/RKelvaneAudioEffectPlugin.h"
using RKelvaneEntryProduct = RKelvaneAudioEffectPlugin;
#else
// Until the product is linked in: a plug-in without parameters or audio.
class RKelvaneEntryProduct : public RAudioEffectMultiPlugin<RKelvaneEntryProduct>
{
public:
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
};
#endif

extern "C" __attribute__((visibility("default"))) intptr_t RKelvaneAudioEffectPluginInterface(
    intptr_t plugin, int32_t command, RPluginCallArguments* arguments)
{
  return RAudioEffectMultiPlugin<RKelvaneEntryProduct>::Entry(plugin, command, arguments);
}
