#include "dsp/analysis/RSignalWindow.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RException.h"

#include <cmath>
#include <numbers>

double BesselI0(const double* x)
{
  const double a = *x / 2.0;
  double term = 1.0;
  double total = 1.0;
  for (int32_t k = 1; k <= 25; ++k)
  {
    term = term * a / double(k);
    total += term * term;
    if (term * term < total * 1e-8)
      break;
  }
  return total;
}

RSignalWindow::RSignalWindow()
    : type(Rectangular), count(0), sum(0.0f), energy(0.0f), kaiserAttenuation(0.0)
{
}

const char* RSignalWindow::GetTypeName(int32_t type)
{
  static const char* const names[TypeCount] = {"Rectangular", "Hamming", "Hann",
                                               "Blackman",    "Cosine",  "Lanczos",
                                               "Bartlett",    "Gauss",   "Kaiser"};
  return type >= 0 && type < TypeCount ? names[type] : "";
}

void RSignalWindow::Set(int32_t n, int32_t shape, bool complement)
{
  if (shape < 0 || shape >= TypeCount)
    throw RException(RString("Unknown signal window type."));
  if (n < 0)
    n = 0;
  type = shape;
  count = n;
  if (values.GetCount() < n)
    values.AppendFilled(n - values.GetCount(), 0.0f);
  sum = 0.0f;
  float* w = values.GetData();

  constexpr double pi = std::numbers::pi;
  // A single value is the shape's peak; the formulas below divide by n - 1.
  const double last = n > 1 ? double(n - 1) : 1.0;
  switch (shape)
  {
  case Hann:
  case Blackman:
  case Bartlett:
    RVectorLibrary::Fill(1.0f, w, n);
    if (shape == Hann)
      RVectorLibrary::WindowHann(w, n);
    else if (shape == Blackman)
      RVectorLibrary::WindowBlackman(w, n);
    else
      RVectorLibrary::WindowBartlett(w, n);
    break;
  default:
    for (int32_t i = 0; i < n; ++i)
    {
      double v = 1.0;
      if (n > 1)
      {
        switch (shape)
        {
        case Hamming:
          v = 0.53836 - 0.46164 * std::cos(2.0 * pi * i / last);
          break;
        case Cosine:
          v = std::sin(pi * i / last);
          break;
        case Lanczos:
        {
          const double x = 2.0 * i / last - 1.0;
          v = std::fabs(x) < 1e-50 ? 1.0 : std::sin(x) / x;
          break;
        }
        case Gauss:
        {
          const double c = last / 2.0;
          const double r = (i - c) / (0.4 * c);
          v = std::exp(-0.5 * r * r);
          break;
        }
        case Kaiser:
        {
          const double a = kaiserAttenuation;
          const double beta = a < 20.0 ? 0.0 : 0.1102 * (a - 8.7);
          const double d = i - n / 2.0;
          const double arg = beta * std::sqrt(std::fmax(0.0, 1.0 - 4.0 * d * d / (double(n) * n)));
          v = BesselI0(&arg) / BesselI0(&beta);
          break;
        }
        default:
          break;
        }
      }
      w[i] = float(v);
    }
    break;
  }

  if (complement)
  {
    const int32_t half = n / 2;
    for (int32_t i = 0; i < half; ++i)
      w[i] = 1.0f - w[half + i];
  }
  sum = SumFloats(w, n);
  energy = RVectorLibrary::Dot(w, w, n);
}
