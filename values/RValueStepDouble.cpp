/*
 * Keeps a real number on a grid of multiples of a step by snapping in Clamp before the base class
 * applies the range.
 */
#include "values/RValueStepDouble.h"

#include <cmath>

#include "io/RXmlItem.h"

RValueStepDouble::RValueStepDouble(const RBinding<double>& holder, double step, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum), step(0.0), inverseStep(0.0)
{
  SetStep(step);
  smallStep = step;
  largeStep = step > 10.0 * step ? step : 10.0 * step;
  if (step > (maximum - minimum) * 0.01)
  {
    smallStep = (maximum - minimum) * 0.01;
    largeStep = 10.0 * smallStep;
  }
}

RValueStepDouble::RValueStepDouble() : RValueNumber(), step(0.0), inverseStep(0.0)
{
  SetStep(0.01);
}

RValueStepDouble::~RValueStepDouble() = default;

void RValueStepDouble::SetStep(double newStep)
{
  // A step that is not positive leaves the value off the grid.
  step = newStep > 0.0 ? newStep : 0.0;
  // Zero in both fields means no grid, and Clamp tests step before it uses either.
  inverseStep = step > 0.0 ? 1.0 / step : 0.0;
}

void RValueStepDouble::Clamp()
{
  double& v = Value();
  if (step > 0.0 && std::isfinite(v))
  {
    // With step 0.3 and range 0..1, 1.1 snaps to 1.2 and the base clamp then gives 1.0, a bound
    // that is off the grid.
    const double snapped = RRoundHalfUp(v * inverseStep) * step;
    // A huge value over a tiny step can overflow here; it then stays unsnapped.
    if (std::isfinite(snapped))
      v = snapped;
  }
  binding.defined = 1;
  RValueNumber::Clamp();
}

void RValueStepDouble::LoadDefinition(RXmlItem& item)
{
  RValueNumber::LoadDefinition(item);
  if (item.HasAttribute(RString("step")))
    SetStep(RReadNumber(item.GetCachedAttribute()));
}
