#include "entry/RPluginObjectCreation.h"

#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "entry/RKelvaneInterface.h"

// The maker's common plug-in with the product's entry function and the editor's minimal client
// size {450, 0}; a failed product creation still yields the object, without a product.
RAudioPlugin* RCreatePluginObject()
{
  auto* object = new ROstrevoAudioEffectPlugin();
  try
  {
    object->Initialize(RString("RKelvane"), RString("Ostrevo"), &RKelvaneAudioEffectPluginInterface, 450, 0);
  }
  catch (...)
  {
    delete object;
    throw;
  }
  return object;
}
