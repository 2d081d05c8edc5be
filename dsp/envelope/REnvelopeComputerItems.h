#pragma once

#include <cstdint>

#include "dsp/envelope/REnvelopeComputer.h"

// The segment classes of REnvelopeComputer. Polynomial coefficients are kept in powers of the
// absolute position, highest power first. [audio thread for rendering and evaluation]

// Repeat count of the periodic items from a curvature: round(c^2 * 64), at least 1.
int32_t EnvelopeRepeatCount(double c);

class REnvelopeComputer::ItemConstant : public REnvelopeComputer::Item
{
public:
  ItemConstant(double endPosition, double v) : Item(endPosition), value(v) {}
  Item* Clone() const override { return new ItemConstant(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double) const override { return value; }
  double GetSlopeBefore(double) const override { return 0.0; }
  double GetSlopeAfter(double) const override { return 0.0; }

  double value;
};

class REnvelopeComputer::ItemLinear : public REnvelopeComputer::Item
{
public:
  ItemLinear(double x0, double y0, double x1, double y1);
  Item* Clone() const override { return new ItemLinear(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override { return k * x + b; }
  double GetSlopeBefore(double) const override { return k; }
  double GetSlopeAfter(double) const override { return k; }

  double b;
  double k;
};

class REnvelopeComputer::ItemQuadratic : public REnvelopeComputer::Item
{
public:
  ItemQuadratic(double x0, double y0, double x1, double y1, double c);
  Item* Clone() const override { return new ItemQuadratic(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override { return (a[0] * x + a[1]) * x + a[2]; }
  double GetSlopeBefore(double x) const override { return 2 * a[0] * x + a[1]; }
  double GetSlopeAfter(double x) const override { return 2 * a[0] * x + a[1]; }

  // a2, a1, a0
  double a[3];
};

class REnvelopeComputer::ItemQuadraticSSE : public REnvelopeComputer::ItemQuadratic
{
public:
  using ItemQuadratic::ItemQuadratic;
  Item* Clone() const override { return new ItemQuadraticSSE(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
};

class REnvelopeComputer::ItemFourthOrder : public REnvelopeComputer::Item
{
public:
  ItemFourthOrder(double x0, double y0, double x1, double y1, double c);
  Item* Clone() const override { return new ItemFourthOrder(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;
  double GetSlopeBefore(double x) const override;
  double GetSlopeAfter(double x) const override { return GetSlopeBefore(x); }

  // c4, c3, c2, c1, c0
  double a[5];
};

class REnvelopeComputer::ItemFourthOrderSSE : public REnvelopeComputer::ItemFourthOrder
{
public:
  using ItemFourthOrder::ItemFourthOrder;
  Item* Clone() const override { return new ItemFourthOrderSSE(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
};

class REnvelopeComputer::ItemExponencial : public REnvelopeComputer::Item
{
public:
  ItemExponencial(double x0, double y0, double x1, double y1, double c);
  Item* Clone() const override { return new ItemExponencial(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;

  double negX0;
  double invDx;
  double y0;
  double dy;
  double e;
  double invE;
};

class REnvelopeComputer::ItemBezier : public REnvelopeComputer::Item
{
public:
  // Control point from the curvatures: (x0 + dx (cx + 1)/2, y0 + dy (c + 1)/2).
  ItemBezier(double x0, double y0, double x1, double y1, double cx, double c);
  // Control point given.
  ItemBezier(double x0, double y0, double controlX, double controlY, double x1, double y1, int);
  Item* Clone() const override { return new ItemBezier(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;

  // p2, p1, p0 (in powers of x when linear).
  double p[3];
  int32_t linear;
  // t offset, root offset, g, 1/g
  double root[4];

private:
  void Setup(double x0, double y0, double controlX, double controlY, double x1, double y1);
};

class REnvelopeComputer::ItemBezierSSE : public REnvelopeComputer::ItemBezier
{
public:
  using ItemBezier::ItemBezier;
  Item* Clone() const override { return new ItemBezierSSE(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
};

class REnvelopeComputer::ItemDouble : public REnvelopeComputer::Item
{
public:
  ItemDouble(double x0, double y0, double x1, double y1, double c);
  Item* Clone() const override { return new ItemDouble(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;

  ItemFourthOrder first;
  ItemFourthOrder second;
  double split;
};

// Hermite cubic through (xa, ya) with slope sa and (xb, yb) with slope sb; ends at xb.
void EnvelopeCubicCoefficients(double xa, double ya, double sa, double xb, double yb, double sb,
                               double* a);

class REnvelopeComputer::ItemCubic : public REnvelopeComputer::Item
{
public:
  ItemCubic(double xa, double ya, double sa, double xb, double yb, double sb);
  Item* Clone() const override { return new ItemCubic(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override { return ((a[0] * x + a[1]) * x + a[2]) * x + a[3]; }
  double GetSlopeBefore(double x) const override { return (3 * a[0] * x + 2 * a[1]) * x + a[2]; }
  double GetSlopeAfter(double x) const override { return GetSlopeBefore(x); }

  // a3, a2, a1, a0
  double a[4];
};

class REnvelopeComputer::ItemCubicSSE : public REnvelopeComputer::Item
{
public:
  ItemCubicSSE(double xa, double ya, double sa, double xb, double yb, double sb);
  Item* Clone() const override { return new ItemCubicSSE(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override { return ((a[0] * x + a[1]) * x + a[2]) * x + a[3]; }

  double a[4];
};

class REnvelopeComputer::ItemStairs : public REnvelopeComputer::Item
{
public:
  ItemStairs(double x0, double y0, double x1, double y1, int32_t n);
  Item* Clone() const override { return new ItemStairs(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;
  double GetSlopeBefore(double) const override { return 0.0; }
  double GetSlopeAfter(double) const override { return 0.0; }

  double x0;
  double y0;
  double width;
  double invWidth;
  double height;
};

class REnvelopeComputer::ItemPulses : public REnvelopeComputer::Item
{
public:
  ItemPulses(double x0, double y0, double x1, double y1, double c, int32_t n);
  Item* Clone() const override { return new ItemPulses(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;
  double GetSlopeBefore(double) const override { return 0.0; }
  double GetSlopeAfter(double) const override { return 0.0; }

  double x0;
  double level[2];
  double half;
  double invHalf;
};

class REnvelopeComputer::ItemSaw : public REnvelopeComputer::Item
{
public:
  ItemSaw(double x0, double y0, double x1, double y1, double c, int32_t n);
  Item* Clone() const override { return new ItemSaw(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;

  double x0;
  double low;
  double high;
  double range;
  double rate;
};

class REnvelopeComputer::ItemTriangles : public REnvelopeComputer::Item
{
public:
  ItemTriangles(double x0, double y0, double x1, double y1, double c, int32_t n);
  Item* Clone() const override { return new ItemTriangles(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;

  double x0;
  double low;
  double high;
  double range;
  double rate;
};

class REnvelopeComputer::ItemSines : public REnvelopeComputer::Item
{
public:
  ItemSines(double x0, double y0, double x1, double y1, double c, int32_t n);
  Item* Clone() const override { return new ItemSines(*this); }
  void RenderFloat(float* out, double start, double step, int32_t count) const override;
  void RenderDouble(double* out, double start, double step, int32_t count) const override;
  double GetValue(double x) const override;

  double x0;
  double mid;
  double amplitude;
  double omega;
};
