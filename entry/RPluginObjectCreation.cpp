#include "entry/RPluginObjectCreation.h"

#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "entry/RKelvaneInterface.h"

// The effect layer with the product's entry function and the editor's minimal client
// size {450, 0}; a failed product creation still yields the object, without a product.
RAudioPlugin* RCreatePluginObject()
{
  auto* object = new RAudioEffectPluginToAudioPluginAdapter();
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
