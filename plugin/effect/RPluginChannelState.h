#pragma once

#include <cstdint>

// The small state record shared between the effect adapter and the product.
struct RPluginChannelState
{
  struct Ramp
  {
    int32_t running;
    int32_t step;
    int32_t stepCount;
    double current;
    double target;
    int32_t extra;
  };

  RPluginChannelState()
  {
    Finish();
    ResetFactors();
  }

  // Ends every ramp at its target.
  void Finish()
  {
    for (Ramp& ramp : ramps)
    {
      if (ramp.step < ramp.stepCount)
        ramp.running = 0;
      ramp.current = ramp.target;
      ramp.step = 0;
    }
  }
  void ResetFactors()
  {
    for (double& factor : factors)
      factor = 1.0;
  }

  int32_t valueA = 0;
  Ramp ramps[4] = {};
  int32_t valueB = 0;
  void* pointerC = nullptr;
  double factors[8];
  int32_t version = 0;
  bool midSide = false;
  bool editorAttached = true;
  int32_t* editorMode = nullptr;
  int32_t valueD = 1;
};
