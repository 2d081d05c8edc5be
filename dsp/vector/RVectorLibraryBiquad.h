#pragma once

#include <cstdint>

// The vector library's biquad IIR state: one second-order section with double-precision taps
// and delay line, filtering float samples. Taps are given in the order b0, b1, b2, a0, a1, a2
// and divided by a0; y(n) = b0 x(n) + b1 x(n-1) + b2 x(n-2) - a1 y(n-1) - a2 y(n-2).
struct RVectorBiquadState
{
  // Normalised b0, b1, b2, a1, a2.
  double taps[5];
  // Direct form I memory: x(n-1), x(n-2), y(n-1), y(n-2). Being the signal itself, it stays
  // valid when the taps change.
  double delay[4];
};

class RVectorLibraryBiquad
{
public:
  // A new state from six taps with its delay line zero; a0 of 0 is taken as 1.
  static RVectorBiquadState* Create(const double* taps);
  // Replaces the taps, keeping the delay line. [audio thread]
  static void SetTaps(RVectorBiquadState* state, const double* taps);
  // Filters count samples; source and destination may be the same array. [audio thread]
  static void Filter(RVectorBiquadState* state, const float* source, float* destination,
                     int32_t count);
  // Frees a state; null is ignored.
  static void Release(RVectorBiquadState* state);
};
