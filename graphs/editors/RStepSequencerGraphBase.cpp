/*
 * Stores one step's value, and its shape if one is selected, ignoring an index outside the arrays.
 */
#include "graphs/editors/RStepSequencerGraphBase.h"

#include "dsp/generator/RSignalGenerator.h"

void RStepSequencerGraphBase::SetStep(int32_t index, double value)
{
  if (index < 0 || index >= ArrayCapacity)
    return;
  if (generator && selectedShape >= 0)
  {
    generator->stepTypes[index] = uint8_t(selectedShape);
    // The hook runs before the new value is stored.
    if (onStepShape)
      onStepShape(index);
  }
  values[index] = float(value);
}

void FillStepValues(float* values, float value)
{
  for (int32_t i = 0; i < RStepSequencerGraphBase::ArrayCapacity; ++i)
    values[i] = value;
}
