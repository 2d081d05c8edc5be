#pragma once

#include <cmath>

// A 2D vector {x, y}.
template <class T>
struct RVector2DT
{
  T x = T();
  T y = T();

  // The vector divided by its length; a vector of length 0 comes back unchanged.
  RVector2DT<double> Normalize() const
  {
    const double length = std::sqrt(double(x) * double(x) + double(y) * double(y));
    if (length == 0.0)
      return {double(x), double(y)};
    const double scale = 1.0 / length;
    return {double(x) * scale, double(y) * scale};
  }
};
