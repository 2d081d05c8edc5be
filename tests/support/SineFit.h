#pragma once

#include <cmath>
#include <cstdint>

// Amplitude of the sinusoid of normalised angular frequency w in values[first, last), by a
// least-squares fit of sine and cosine.
inline double SineAmplitude(const float* values, int32_t first, int32_t last, double w)
{
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
  for (int32_t i = first; i < last; ++i)
  {
    const double s = std::sin(w * i), c = std::cos(w * i), v = values[i];
    ss += s * s;
    cc += c * c;
    sc += s * c;
    ys += v * s;
    yc += v * c;
  }
  const double det = ss * cc - sc * sc;
  return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}
