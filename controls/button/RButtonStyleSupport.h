#pragma once
// What a style that draws this family asks of its controls; a textured style that sees the
// controls answers its questions on progress and check state with these. [GUI thread]

#include <cstdint>

class RBitmap;
class RControl;

// The progress bar's relative position; false, with the fraction 0, for any other control.
bool GetProgressBarFraction(RControl* control, double& fraction);
// A check box's state held to 0..2 and whether it is a radio button (it belongs to a group);
// false, off and not a radio button, for any other control.
bool GetCheckBoxLook(RControl* control, bool& radio, int8_t& state);
// The check box's own picture for the state with its alpha (given as 255), or none for the
// style's picture; none for another control or a state outside 0..2. Never throws.
const RBitmap* GetCheckBoxPicture(RControl* control, int8_t state, uint8_t& alpha);
