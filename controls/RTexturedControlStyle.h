#pragma once

#include "styles/textured/RTexturedStyle.h"

// The textured style with what only the standard controls know: the positions of value
// controls. [GUI thread]
class RTexturedControlStyle : public RTexturedStyle
{
public:
  // A tracker's value and top limit (0..1); none for other controls.
  void GetTrackerRange(RControl* control, double& low, double& high) override;
  // A rotator's or knob's value (0..1); 0 for other controls.
  double GetRotaryValue(RControl* control) override;
};
