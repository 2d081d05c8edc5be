#pragma once

#include <cstdint>

#include "foundation/RList.h"

// Modified Bessel function of the first kind, order 0.
double BesselI0(const double* x);

// A window table of a chosen shape and length, with its sum and energy.
class RSignalWindow
{
public:
  // Shape indices, as stored.
  enum Type : int32_t
  {
    Rectangular = 0,
    Hamming = 1,
    Hann = 2,
    Blackman = 3,
    Cosine = 4,
    Lanczos = 5,
    Bartlett = 6,
    Gauss = 7,
    Kaiser = 8,
    TypeCount = 9
  };

  RSignalWindow();

  // Builds the table of count values of a shape; with complement the first half becomes one minus
  // the second half. Throws "Unknown signal window type." for another index.
  void Set(int32_t count, int32_t type, bool complement);

  // Display name of a shape index; empty for an unknown one.
  static const char* GetTypeName(int32_t type);

  const float* GetValues() const { return values.GetData(); }

  // The table; its first count elements are the window.
  RList<float> values;
  int32_t type;
  int32_t count;
  float sum;
  float energy;
  // Parameter A of the Kaiser shape, in dB.
  double kaiserAttenuation;
};
