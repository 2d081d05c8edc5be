#include "dsp/envelope/REnvelopeComputerItems.h"

#include <algorithm>
#include <cmath>

#include "dsp/vector/RVectorLibrary.h"
#include "dsp/vector/RVectorSSE.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Evaluates a polynomial (highest power first) at a running position.
template <int32_t N, class T>
void RenderPolynomial(const double* a, T* out, double start, double step, int32_t count)
{
  double x = start;
  for (int32_t i = 0; i < count; ++i)
  {
    double y = a[0];
    for (int32_t k = 1; k < N; ++k)
      y = y * x + a[k];
    out[i] = static_cast<T>(y);
    x += step;
  }
}

// k x + b, the value advanced by k step per sample.
template <class T>
void RenderRamp(double k, double b, T* out, double start, double step, int32_t count)
{
  double v = k * start + b;
  const double d = step * k;
  for (int32_t i = 0; i < count; ++i)
  {
    out[i] = static_cast<T>(v);
    v += d;
  }
}

// Per-sample GetValue at a running position.
template <class T>
void RenderByValue(const REnvelopeComputer::Item& item, T* out, double start, double step, int32_t count)
{
  double x = start;
  for (int32_t i = 0; i < count; ++i)
  {
    out[i] = static_cast<T>(item.GetValue(x));
    x += step;
  }
}

// Runs of equal values up to each edge x0 + (k + 1) width.
template <class T, class Level>
void RenderRuns(double x0, double width, double invWidth, const Level& level, T* out, double start,
                double step, int32_t count)
{
  double position = start;
  while (count > 0)
  {
    const double k = std::trunc((position - x0) * invWidth);
    const double edge = x0 + (k + 1) * width;
    double r = std::trunc((edge - position) / step) + 1;
    int32_t run = r >= count ? count : (r < 1 ? 1 : static_cast<int32_t>(r));
    RVectorLibrary::Fill(static_cast<T>(level(k)), out, run);
    out += run;
    count -= run;
    position += run * step;
  }
}

// Coefficients in powers of x (highest first) of y0 + dy f(h x + m), f given by k[0..4] in
// ascending powers of u.
void ExpandFourthOrder(const double* k, double h, double m, double y0, double dy, double* a)
{
  static const double binomial[5][5] = {
    {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
  double ascending[5] = {0, 0, 0, 0, 0};
  for (int32_t j = 0; j <= 4; ++j)
    for (int32_t i = 0; i <= j; ++i)
      ascending[i] += k[j] * binomial[j][i] * std::pow(h, i) * std::pow(m, j - i);
  for (int32_t i = 0; i <= 4; ++i)
    a[4 - i] = ascending[i] * dy;
  a[4] += y0;
}

void FourthOrderSetup(double x0, double y0, double x1, double y1, double c, double* a)
{
  const double h = 1.0 / (x1 - x0);
  double k[5];
  if (c > 0)
  {
    k[0] = 0;
    k[1] = 1 - c;
    k[2] = 0;
    k[3] = 0;
    k[4] = c;
  }
  else
  {
    k[0] = 0;
    k[1] = 1 - 3 * c;
    k[2] = 6 * c;
    k[3] = -4 * c;
    k[4] = c;
  }
  ExpandFourthOrder(k, h, -x0 * h, y0, y1 - y0, a);
}

// Samples before the split, clamped to count.
int32_t CountBefore(double split, double start, double step, int32_t count)
{
  const double f = std::trunc((split - start) / step) + 1;
  if (f <= 0)
    return 0;
  return f >= count ? count : static_cast<int32_t>(f);
}

}  // namespace

int32_t EnvelopeRepeatCount(double c)
{
  const double v = c * c * 64;
  const double f = std::floor(v);
  int32_t n = static_cast<int32_t>(f) + (v - f >= 0.5 ? 1 : 0);
  return n < 1 ? 1 : n;
}

// Base

void REnvelopeComputer::Item::RenderFloat(float*, double, double, int32_t) const {}

void REnvelopeComputer::Item::RenderDouble(double*, double, double, int32_t) const {}

double REnvelopeComputer::Item::GetValue(double) const
{
  return 0.0;
}

double REnvelopeComputer::Item::GetSlopeBefore(double x) const
{
  return (GetValue(x) - GetValue(x - 1e-10)) * 1e10;
}

double REnvelopeComputer::Item::GetSlopeAfter(double x) const
{
  return (GetValue(x + 1e-10) - GetValue(x)) * 1e10;
}

// Constant

void REnvelopeComputer::ItemConstant::RenderFloat(float* out, double, double, int32_t count) const
{
  RVectorLibrary::Fill(static_cast<float>(value), out, count);
}

void REnvelopeComputer::ItemConstant::RenderDouble(double* out, double, double, int32_t count) const
{
  RVectorLibrary::Fill(value, out, count);
}

// Linear

REnvelopeComputer::ItemLinear::ItemLinear(double x0, double y0, double x1, double y1) : Item(x1)
{
  k = (y1 - y0) / (x1 - x0);
  b = y0 - k * x0;
}

void REnvelopeComputer::ItemLinear::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderRamp(k, b, out, start, step, count);
}

void REnvelopeComputer::ItemLinear::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderRamp(k, b, out, start, step, count);
}

// Quadratic

REnvelopeComputer::ItemQuadratic::ItemQuadratic(double x0, double y0, double x1, double y1, double c)
  : Item(x1)
{
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double s = (dy / dx) * (1 - c);
  const double q = (dy - s * dx) / (dx * dx);
  a[0] = q;
  a[1] = s - 2 * q * x0;
  a[2] = y0 + q * x0 * x0 - s * x0;
}

void REnvelopeComputer::ItemQuadratic::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderPolynomial<3>(a, out, start, step, count);
}

void REnvelopeComputer::ItemQuadratic::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderPolynomial<3>(a, out, start, step, count);
}

void REnvelopeComputer::ItemQuadraticSSE::RenderFloat(float* out, double start, double step, int32_t count) const
{
  QuadraticSegmentSSEFloat(a, out, &start, &step, count);
}

void REnvelopeComputer::ItemQuadraticSSE::RenderDouble(double* out, double start, double step, int32_t count) const
{
  QuadraticSegmentSSE(a, out, &start, &step, count);
}

// Fourth order

REnvelopeComputer::ItemFourthOrder::ItemFourthOrder(double x0, double y0, double x1, double y1, double c)
  : Item(x1)
{
  FourthOrderSetup(x0, y0, x1, y1, c, a);
}

double REnvelopeComputer::ItemFourthOrder::GetValue(double x) const
{
  return (((a[0] * x + a[1]) * x + a[2]) * x + a[3]) * x + a[4];
}

double REnvelopeComputer::ItemFourthOrder::GetSlopeBefore(double x) const
{
  return ((4 * a[0] * x + 3 * a[1]) * x + 2 * a[2]) * x + a[3];
}

void REnvelopeComputer::ItemFourthOrder::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderPolynomial<5>(a, out, start, step, count);
}

void REnvelopeComputer::ItemFourthOrder::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderPolynomial<5>(a, out, start, step, count);
}

void REnvelopeComputer::ItemFourthOrderSSE::RenderFloat(float* out, double start, double step, int32_t count) const
{
  FourthOrderSegmentSSEFloat(a, out, &start, &step, count);
}

void REnvelopeComputer::ItemFourthOrderSSE::RenderDouble(double* out, double start, double step, int32_t count) const
{
  FourthOrderSegmentSSE(a, out, &start, &step, count);
}

// Exponential

REnvelopeComputer::ItemExponencial::ItemExponencial(double x0, double py0, double x1, double y1, double c)
  : Item(x1), negX0(-x0), invDx(1.0 / (x1 - x0)), y0(py0), dy(y1 - py0), e(std::exp(3 * c)),
    invE(1.0 / std::exp(3 * c))
{
}

double REnvelopeComputer::ItemExponencial::GetValue(double x) const
{
  // Positions before the start count as the start (no root of a negative base).
  const double u = std::max(0.0, (x + negX0) * invDx);
  return y0 + dy * (1 - std::pow(std::max(0.0, 1 - std::pow(u, e)), invE));
}

void REnvelopeComputer::ItemExponencial::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

void REnvelopeComputer::ItemExponencial::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

// Bezier

REnvelopeComputer::ItemBezier::ItemBezier(double x0, double y0, double x1, double y1, double cx, double c)
  : Item(x1)
{
  Setup(x0, y0, x0 + (x1 - x0) * (cx + 1) / 2, y0 + (y1 - y0) * (c + 1) / 2, x1, y1);
}

REnvelopeComputer::ItemBezier::ItemBezier(double x0, double y0, double controlX, double controlY, double x1,
                                          double y1, int)
  : Item(x1)
{
  Setup(x0, y0, controlX, controlY, x1, y1);
}

void REnvelopeComputer::ItemBezier::Setup(double x0, double y0, double cxp, double cyp, double x1, double y1)
{
  p[0] = y0 - 2 * cyp + y1;
  p[1] = 2 * (cyp - y0);
  p[2] = y0;
  const double g = x0 - 2 * cxp + x1;
  if (std::fabs(g) < 1e-10)
  {
    linear = 1;
    const double h = 1.0 / (x1 - x0);
    const double q2 = p[0] * h * h;
    const double q1 = p[1] * h;
    p[0] = q2;
    p[1] = q1 - 2 * q2 * x0;
    p[2] = q2 * x0 * x0 - q1 * x0 + y0;
    root[0] = root[1] = root[2] = root[3] = 0.0;
  }
  else
  {
    linear = 0;
    root[0] = (x0 - cxp) / g;
    root[1] = cxp * cxp - x0 * x1;
    root[2] = g;
    root[3] = 1.0 / g;
  }
}

double REnvelopeComputer::ItemBezier::GetValue(double x) const
{
  if (linear)
    return (p[0] * x + p[1]) * x + p[2];
  const double t = root[0] + std::sqrt(std::max(0.0, root[2] * x + root[1])) * root[3];
  return (p[0] * t + p[1]) * t + p[2];
}

void REnvelopeComputer::ItemBezier::RenderFloat(float* out, double start, double step, int32_t count) const
{
  if (linear)
    RenderPolynomial<3>(p, out, start, step, count);
  else
    RenderByValue(*this, out, start, step, count);
}

void REnvelopeComputer::ItemBezier::RenderDouble(double* out, double start, double step, int32_t count) const
{
  if (linear)
    RenderPolynomial<3>(p, out, start, step, count);
  else
    RenderByValue(*this, out, start, step, count);
}

void REnvelopeComputer::ItemBezierSSE::RenderFloat(float* out, double start, double step, int32_t count) const
{
  if (linear)
    QuadraticSegmentSSEFloat(p, out, &start, &step, count);
  else
    SqrtSegmentSSEFloat(p, root, out, &start, &step, count);
}

void REnvelopeComputer::ItemBezierSSE::RenderDouble(double* out, double start, double step, int32_t count) const
{
  if (linear)
    QuadraticSegmentSSE(p, out, &start, &step, count);
  else
    SqrtSegmentSSE(p, root, out, &start, &step, count);
}

// Double

REnvelopeComputer::ItemDouble::ItemDouble(double x0, double y0, double x1, double y1, double c)
  : Item(x1), first(x0, y0, (x0 + x1) / 2, (y0 + y1) / 2, c), second((x0 + x1) / 2, (y0 + y1) / 2, x1, y1, -c),
    split((x0 + x1) / 2)
{
}

double REnvelopeComputer::ItemDouble::GetValue(double x) const
{
  return x < split ? first.GetValue(x) : second.GetValue(x);
}

void REnvelopeComputer::ItemDouble::RenderFloat(float* out, double start, double step, int32_t count) const
{
  const int32_t before = CountBefore(split, start, step, count);
  double position = start;
  FourthOrderSegmentSSEFloat(first.a, out, &position, &step, before);
  position = start + before * step;
  FourthOrderSegmentSSEFloat(second.a, out + before, &position, &step, count - before);
}

void REnvelopeComputer::ItemDouble::RenderDouble(double* out, double start, double step, int32_t count) const
{
  const int32_t before = CountBefore(split, start, step, count);
  double position = start;
  FourthOrderSegmentSSE(first.a, out, &position, &step, before);
  position = start + before * step;
  FourthOrderSegmentSSE(second.a, out + before, &position, &step, count - before);
}

// Cubic

void EnvelopeCubicCoefficients(double xa, double ya, double sa, double xb, double yb, double sb, double* a)
{
  const double dx = xb - xa;
  const double dy = yb - ya;
  const double d = (3 * dy - dx * (2 * sa + sb)) / (dx * dx);
  const double e = (dy - dx * dx * d - dx * sa) / (dx * dx * dx);
  a[0] = e;
  a[1] = d - 3 * e * xa;
  a[2] = sa - 2 * d * xa + 3 * e * xa * xa;
  a[3] = ya - sa * xa + d * xa * xa - e * xa * xa * xa;
}

REnvelopeComputer::ItemCubic::ItemCubic(double xa, double ya, double sa, double xb, double yb, double sb)
  : Item(xb)
{
  EnvelopeCubicCoefficients(xa, ya, sa, xb, yb, sb, a);
}

void REnvelopeComputer::ItemCubic::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderPolynomial<4>(a, out, start, step, count);
}

void REnvelopeComputer::ItemCubic::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderPolynomial<4>(a, out, start, step, count);
}

REnvelopeComputer::ItemCubicSSE::ItemCubicSSE(double xa, double ya, double sa, double xb, double yb, double sb)
  : Item(xb)
{
  EnvelopeCubicCoefficients(xa, ya, sa, xb, yb, sb, a);
}

void REnvelopeComputer::ItemCubicSSE::RenderFloat(float* out, double start, double step, int32_t count) const
{
  CubicSegmentSSEFloat(a, out, &start, &step, count);
}

void REnvelopeComputer::ItemCubicSSE::RenderDouble(double* out, double start, double step, int32_t count) const
{
  CubicSegmentSSE(a, out, &start, &step, count);
}

// Stairs

REnvelopeComputer::ItemStairs::ItemStairs(double px0, double py0, double x1, double y1, int32_t n)
  : Item(x1), x0(px0), y0(py0), width((x1 - px0) / n), invWidth(n / (x1 - px0)), height((y1 - py0) / n)
{
}

double REnvelopeComputer::ItemStairs::GetValue(double x) const
{
  return y0 + std::trunc((x - x0) * invWidth) * height;
}

void REnvelopeComputer::ItemStairs::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderRuns(x0, width, invWidth, [this](double k) { return y0 + k * height; }, out, start, step, count);
}

void REnvelopeComputer::ItemStairs::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderRuns(x0, width, invWidth, [this](double k) { return y0 + k * height; }, out, start, step, count);
}

// Pulses

REnvelopeComputer::ItemPulses::ItemPulses(double px0, double y0, double x1, double y1, double c, int32_t n)
  : Item(x1), x0(px0), half((x1 - px0) / (2.0 * n)), invHalf(2.0 * n / (x1 - px0))
{
  level[0] = c > 1e-20 ? y1 : y0;
  level[1] = c > 1e-20 ? y0 : y1;
}

double REnvelopeComputer::ItemPulses::GetValue(double x) const
{
  return level[static_cast<int64_t>(std::trunc((x - x0) * invHalf)) & 1];
}

void REnvelopeComputer::ItemPulses::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderRuns(x0, half, invHalf, [this](double k) { return level[static_cast<int64_t>(k) & 1]; }, out, start, step,
             count);
}

void REnvelopeComputer::ItemPulses::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderRuns(x0, half, invHalf, [this](double k) { return level[static_cast<int64_t>(k) & 1]; }, out, start, step,
             count);
}

// Saw

REnvelopeComputer::ItemSaw::ItemSaw(double px0, double y0, double x1, double y1, double c, int32_t n)
  : Item(x1), x0(px0), low(c >= -1e-50 ? y0 : y1), high(c >= -1e-50 ? y1 : y0), range(high - low),
    rate(n / (x1 - px0))
{
}

double REnvelopeComputer::ItemSaw::GetValue(double x) const
{
  return low + range * std::fmod((x - x0) * rate, 1.0);
}

void REnvelopeComputer::ItemSaw::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

void REnvelopeComputer::ItemSaw::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

// Triangles

REnvelopeComputer::ItemTriangles::ItemTriangles(double px0, double y0, double x1, double y1, double c, int32_t n)
  : Item(x1), x0(px0), low(c >= -1e-50 ? y0 : y1), high(c >= -1e-50 ? y1 : y0), range(high - low),
    rate((2.0 * n - 1) / (x1 - px0))
{
}

double REnvelopeComputer::ItemTriangles::GetValue(double x) const
{
  return low + range * (1 - std::fabs(std::fmod((x - x0) * rate, 2.0) - 1));
}

void REnvelopeComputer::ItemTriangles::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

void REnvelopeComputer::ItemTriangles::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

// Sines

REnvelopeComputer::ItemSines::ItemSines(double px0, double y0, double x1, double y1, double c, int32_t n)
  : Item(x1), x0(px0)
{
  const double low = c >= -1e-50 ? y0 : y1;
  const double high = c >= -1e-50 ? y1 : y0;
  mid = (low + high) / 2;
  amplitude = (high - low) / 2;
  omega = (2 * Pi * n - Pi) / (x1 - px0);
}

double REnvelopeComputer::ItemSines::GetValue(double x) const
{
  return mid + amplitude * std::sin((x - x0) * omega - Pi / 2);
}

void REnvelopeComputer::ItemSines::RenderFloat(float* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}

void REnvelopeComputer::ItemSines::RenderDouble(double* out, double start, double step, int32_t count) const
{
  RenderByValue(*this, out, start, step, count);
}
