/*
 * Lets a style ask about a control without knowing its class: each function casts to the type it
 * needs and returns false or null when the cast fails.
 */
#include "controls/button/RButtonStyleSupport.h"

#include <algorithm>

#include "controls/button/RCheckBox.h"
#include "controls/button/RProgressBar.h"

bool GetProgressBarFraction(RControl* control, double& fraction)
{
  fraction = 0.0;
  auto* bar = dynamic_cast<RProgressBar*>(control);
  if (!bar)
    return false;
  fraction = bar->GetRelativePosition();
  return true;
}

bool GetCheckBoxLook(RControl* control, bool& radio, int8_t& state)
{
  radio = false;
  state = CheckBoxOff;
  auto* box = dynamic_cast<RCheckBox*>(control);
  if (!box)
    return false;
  radio = box->GetGroup() != nullptr;
  state = std::clamp<int8_t>(box->GetState(), CheckBoxOff, CheckBoxGrayed);
  return true;
}

const RBitmap* GetCheckBoxPicture(RControl* control, int8_t state, uint8_t& alpha)
{
  auto* box = dynamic_cast<RCheckBox*>(control);
  // The range is checked first because GetStateImage throws for a state outside it, and this
  // function must not.
  if (!box || state < CheckBoxOff || state > CheckBoxGrayed)
    return nullptr;
  return box->GetStateImage(state, alpha);
}
