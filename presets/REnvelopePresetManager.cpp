/*
 * Binds an envelope preset manager to its family name, its owner and the control it redraws.
 */
#include "presets/REnvelopePresetManager.h"

void REnvelopeGraphPresetManager::Setup(REnvelopePresetBase* presetOwner, RControl* control)
{
  name = RString("renvelope");
  owner = presetOwner;
  redrawControl = control;
}
