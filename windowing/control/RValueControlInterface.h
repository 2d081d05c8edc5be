#pragma once

// What a style asks of a value control while it draws it. The value controls implement it.
// [GUI thread]
class RValueControlInterface
{
public:
  virtual ~RValueControlInterface() = default;
  // The value's position (0..1) and the top limit's (low again without one); false, both 0,
  // without a value.
  virtual bool GetDrawnRange(double& low, double& high) = 0;
};
