#pragma once

#include "values/RValueNumber.h"

// A real number that only takes whole multiples of a step (counted from 0); the range
// bounds win over the grid. Not thread-safe (see RValue).
class RValueStepDouble : public RValueNumber<double, double, 0, 0>
{
public:
  // step must be positive.
  RValueStepDouble(const RBinding<double>& holder, double step, double minimum, double maximum);
  RValueStepDouble();  // own value 0 in 0..100, step 0.01
  ~RValueStepDouble() override;

  void Clamp() override;
  void LoadDefinition(RXmlItem& item) override;

  double GetStep() const { return step; }
  void SetStep(double newStep);

private:
  double step;
  double inverseStep;
};
