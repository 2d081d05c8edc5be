#pragma once

#include "graphs/envelope/REnvelopePresetBase.h"
#include "presets/RPresetManager.h"

// The presets of any envelope owner ("renvelope" items), reached through the owner's
// envelope hooks. [GUI thread]
class REnvelopeGraphPresetManager : public RPresetManagerT<REnvelopePresetBase>
{
public:
  // The owner gives its envelope; the control is redrawn after a preset was applied.
  void Setup(REnvelopePresetBase* presetOwner, RControl* control);
};
