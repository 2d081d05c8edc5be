#pragma once

// What a style asks of a value control while it draws it. The value controls implement it.
// [GUI thread]
class RValueControlInterface
{
public:
  virtual ~RValueControlInterface() = default;
  // The drawn part of the track (0..1): from 0 to the value's position, or from the value's
  // position to the top limit's; false, both 0, without a value.
  virtual bool GetDrawnRange(double& low, double& high) = 0;
  // The value's position (0..1), which a rotary control points at; 0 without a value.
  virtual double GetDrawnValue() = 0;
  // The width its value box wants for its text, with margins; 0 leaves it to the style.
  virtual int32_t GetValueBoxWidth() { return 0; }
};
