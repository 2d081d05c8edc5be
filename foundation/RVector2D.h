#pragma once

#include <cmath>

// A 2D vector {x, y}.
template <class T>
struct RVector2DT
{
  T x = T();
  T y = T();

  // The vector divided by its length (measured without overflow); a vector of length 0, or
  // one whose length is not finite, comes back unchanged.
  RVector2DT<double> Normalize() const
  {
    const double length = std::hypot(double(x), double(y));
    if (length == 0.0 || !std::isfinite(length))
      return {double(x), double(y)};
    return {double(x) / length, double(y) / length};
  }
  bool IsFinite() const { return std::isfinite(double(x)) && std::isfinite(double(y)); }
};
