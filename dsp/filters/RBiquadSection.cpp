#include "dsp/filters/RBiquadSection.h"

#include "foundation/RException.h"

#include <cmath>
#include <numbers>

namespace {

// The single-precision 1e-15 that keeps the filters away from denormal numbers.
constexpr double kBias = double(1e-15f);

const char* const kIdentifiers[RBiquadSection::TypeCount] = {
    "Peak",      "LowShelf",  "HighShelf", "LowPass", "HighPass", "LowPass6",
    "HighPass6", "BandPass",  "Notch",     "AllPass", "AllPass"};
const char* const kNames[RBiquadSection::TypeCount] = {
    "Peak",      "Low-shelf", "High-shelf", "Low-pass", "High-pass", "Low-pass",
    "High-pass", "Band-pass", "Notch",      "All-pass", "All-pass"};
const char* const kKeys[RBiquadSection::TypeCount] = {
    "peak",     "lowshelf", "highshelf", "lowpass",  "highpass", "lowpass",
    "highpass", "bandpass", "notch",     "allpass",  "allpass"};

const char* Lookup(const char* const* table, int32_t type)
{
  return type >= 0 && type < RBiquadSection::TypeCount ? table[type] : "";
}

[[noreturn]] void ThrowInvalidType()
{
  throw RException(RString("Invalid filter type."), RException::InvalidArgument);
}

} // namespace

void RBiquadSection::Design(int32_t newType, double newGain, double newFrequency,
                            double newSampleRate, double newQ)
{
  frequency = newFrequency;
  type = newType;
  sampleRate = newSampleRate;
  q = newQ;
  const double w0 = 2.0 * std::numbers::pi * newFrequency / newSampleRate;
  if (newType == LowPass6 || newType == HighPass6 || newType == AllPass6)
  {
    ++version;
    const double p = std::exp(-w0);
    b2 = 0.0;
    c2 = 0.0;
    c1 = p + kBias;
    if (newType == LowPass6)
    {
      b1 = 0.0;
      b0 = (1.0 - p) + kBias;
    }
    else if (newType == HighPass6)
    {
      const double r = (1.0 + p) * 0.5;
      b0 = r + kBias;
      b1 = kBias - r;
    }
    else
    {
      b0 = p + kBias;
      b1 = kBias - 1.0;
    }
    return;
  }
  cosW0 = std::cos(w0);
  alpha = std::sin(w0) / (2.0 * newQ);
  gain = newGain;
  ComputeCoefficients(std::pow(10.0, newGain * 0.5 * 0.05));
}

void RBiquadSection::ComputeCoefficients(double a)
{
  const double c = cosW0;
  const double al = alpha;
  double nb0, nb1, nb2, a0, a1, a2;
  switch (type)
  {
  case Peak:
    nb0 = 1.0 + al * a;
    nb1 = -2.0 * c;
    nb2 = 1.0 - al * a;
    a0 = 1.0 + al / a;
    a1 = -2.0 * c;
    a2 = 1.0 - al / a;
    break;
  case LowShelf:
  {
    const double s = 2.0 * std::sqrt(a) * al;
    nb0 = a * ((a + 1.0) - (a - 1.0) * c + s);
    nb1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
    nb2 = a * ((a + 1.0) - (a - 1.0) * c - s);
    a0 = (a + 1.0) + (a - 1.0) * c + s;
    a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
    a2 = (a + 1.0) + (a - 1.0) * c - s;
    break;
  }
  case HighShelf:
  {
    const double s = 2.0 * std::sqrt(a) * al;
    nb0 = a * ((a + 1.0) + (a - 1.0) * c + s);
    nb1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
    nb2 = a * ((a + 1.0) + (a - 1.0) * c - s);
    a0 = (a + 1.0) - (a - 1.0) * c + s;
    a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
    a2 = (a + 1.0) - (a - 1.0) * c - s;
    break;
  }
  case LowPass:
  case HighPass:
  case BandPass:
  case Notch:
  case AllPass:
    a0 = 1.0 + al;
    a1 = -2.0 * c;
    a2 = 1.0 - al;
    if (type == LowPass)
    {
      nb0 = (1.0 - c) / 2.0;
      nb1 = 1.0 - c;
      nb2 = nb0;
    }
    else if (type == HighPass)
    {
      nb0 = (1.0 + c) / 2.0;
      nb1 = -(1.0 + c);
      nb2 = nb0;
    }
    else if (type == BandPass)
    {
      nb0 = al;
      nb1 = 0.0;
      nb2 = -al;
    }
    else if (type == Notch)
    {
      nb0 = 1.0;
      nb1 = -2.0 * c;
      nb2 = 1.0;
    }
    else
    {
      nb0 = 1.0 - al;
      nb1 = -2.0 * c;
      nb2 = 1.0 + al;
    }
    break;
  default:
    ThrowInvalidType();
  }
  ++version;
  b0 = nb0 / a0 + kBias;
  b1 = nb1 / a0 + kBias;
  b2 = nb2 / a0 + kBias;
  c1 = kBias - a1 / a0;
  c2 = kBias - a2 / a0;
}

const char* RBiquadSection::GetTypeIdentifier(int32_t t)
{
  return Lookup(kIdentifiers, t);
}

const char* RBiquadSection::GetTypeName(int32_t t)
{
  return Lookup(kNames, t);
}

const char* RBiquadSection::GetTypeKey(int32_t t)
{
  return Lookup(kKeys, t);
}
