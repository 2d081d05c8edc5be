/*
 * Answers the textured style's questions about positions by casting to the value control types;
 * where the cast or the tracker's GetRange fails, the base style answers.
 */
#include "controls/RTexturedControlStyle.h"

#include "controls/value/RTracker.h"

void RTexturedControlStyle::GetTrackerRange(RControl* control, double& low, double& high)
{
  auto* tracker = dynamic_cast<RTracker*>(control);
  if (!tracker || !tracker->GetRange(low, high))
    RTexturedStyle::GetTrackerRange(control, low, high);
}

double RTexturedControlStyle::GetRotaryValue(RControl* control)
{
  auto* rotary = dynamic_cast<RControlValue*>(control);
  return rotary ? rotary->GetDrawnPosition(false) : RTexturedStyle::GetRotaryValue(control);
}
