#include "controls/button/RSpacer.h"

RSpacer::RSpacer(RControl* parent, const RString& name, RVector2DT<int> size) : RControl(parent, name)
{
  SetControlType(ControlTypeEmpty);
  tabStop = false;
  noFeedback = true;
  minClientWidth = size.x;
  minClientHeight = size.y;
  layoutRatioX = 0;
  layoutRatioY = 0;
  // Its size is its minimal size, whatever the style's default.
  sizeIsMinimum = true;
}
