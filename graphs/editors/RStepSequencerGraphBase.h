#pragma once

#include <cstdint>
#include <functional>

class RSignalGenerator;

// The steps a step sequencer edits: up to 32 values of -1..1 and their count, owned by the
// caller, and with a signal generator also the step shapes (0 a flat step, up to 36).
// [GUI thread]
class RStepSequencerGraphBase
{
public:
  static constexpr int32_t ArrayCapacity = 32;
  static constexpr int32_t ShapeCount = 37;
  static constexpr int32_t MinimumCount = 2;

  // With a generator and a selected shape the step also takes that shape, and the owner
  // hook hears the step's index; then the value is stored.
  void SetStep(int32_t index, double value);
  void StoreBar(int32_t index, double value) { SetStep(index, value); }

  float* values = nullptr;
  int32_t* count = nullptr;
  RSignalGenerator* generator = nullptr;
  // -1 when no shape is selected.
  int32_t selectedShape = -1;
  // Told of a step whose shape changed (the signal generator editor sets it).
  std::function<void(int32_t index)> onStepShape;
};

// Sets all 32 step values to the value.
void FillStepValues(float* values, float value);
