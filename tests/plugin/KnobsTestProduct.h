#pragma once
// A product of real parameters 0..1, for the adapter's MIDI assignments to drive.

#include <cstdint>

#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/effect/RParameterTextFunctions.h"

class RKnobsTestProduct : public RAudioEffectMultiPlugin<RKnobsTestProduct>
{
public:
  static constexpr int32_t Count = 2;

  RKnobsTestProduct()
  {
    // The first shows percent, as products' fractions do; the second its plain number.
    descriptions[0].SetupFloat("Cutoff", "Cutoff", "", 0.0, 1.0, 0.0, "", ParameterPercentText);
    descriptions[1].SetupFloat("Drive", "Drive", "", 0.0, 1.0, 0.0, "", nullptr);
    state.descriptions = descriptions;
    state.descriptionCount = Count;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}

  RParameterDescription descriptions[Count];
};
