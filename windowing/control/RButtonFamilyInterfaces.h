#pragma once

#include <cstdint>

class RBitmap;

// What a style asks of a check box while it draws it. The check box control implements it.
// [GUI thread]
class RCheckBoxInterface
{
public:
  virtual ~RCheckBoxInterface() = default;
  // The state held to 0 off, 1 on, 2 grayed, and whether the box is a radio button.
  virtual void GetCheckLook(bool& radio, int8_t& state) = 0;
  // The box's own picture for the state with its alpha (given as 255); none for the style's
  // picture or a state outside 0..2. Never throws.
  virtual const RBitmap* GetOwnStatePicture(int8_t state, uint8_t& alpha) = 0;
};

// What a style asks of a progress bar. The progress bar control implements it. [GUI thread]
class RProgressBarInterface
{
public:
  virtual ~RProgressBarInterface() = default;
  // (position - minimum) / (maximum - minimum), not clamped; 1 for an empty range.
  virtual double GetRelativePosition() = 0;
};
