#pragma once

#include <cstdint>

// One second-order filter section: its design parameters and coefficients, already divided by
// a0, with the feedback signs applied. y(n) = b0 x(n) + b1 x(n-1) + b2 x(n-2) + c1 y(n-1)
// + c2 y(n-2). The last five fields are in the order of the biquad step routines.
// A plain value; the default section passes the signal unchanged.
class RBiquadSection
{
public:
  enum Type : int32_t
  {
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,
    HighPass = 4,
    LowPass6 = 5,
    HighPass6 = 6,
    BandPass = 7,
    Notch = 8,
    AllPass = 9,
    // First-order all-pass; shares the name "AllPass".
    AllPass6 = 10,
    TypeCount = 11
  };

  // Stores the parameters and computes the coefficients; throws "Invalid filter type." for an
  // unknown type.
  void Design(int32_t type, double gain, double frequency, double sampleRate, double q);
  // Coefficients of the types 0-4 and 7-9 from cosW0, alpha and the linear amplitude a;
  // throws "Invalid filter type." (code 2) for the others.
  void ComputeCoefficients(double a);

  // Identifier, display name and key of a type; empty for an unknown one.
  static const char* GetTypeIdentifier(int32_t type);
  static const char* GetTypeName(int32_t type);
  static const char* GetTypeKey(int32_t type);

  double cosW0 = 1.0;
  double alpha = 0.0;
  // Raised by one at every recomputation of the coefficients.
  int32_t version = 0;
  int32_t type = Peak;
  // dB, for the peak and shelf types.
  double gain = 0.0;
  double frequency = 0.0;
  double sampleRate = 0.0;
  double q = 0.0;
  double b0 = 1.0;
  double b2 = 0.0;
  double c2 = 0.0;
  double b1 = 0.0;
  double c1 = 0.0;
};
