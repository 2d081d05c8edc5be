/*
 * Draws shapes on a bitmap eight times larger in each direction and averages it down to the final
 * picture. Lines, arcs and outlines are reduced to Polygon and Disc, which round to the sample
 * grid and fill it; the shaded shapes write their samples directly. Painting replaces colour and
 * alpha instead of blending, so later calls win and Clear cuts holes. Resolve only reads the
 * samples, and comes after the drawing is done.
 */
#include "tools/make-style/StyleCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/drawer/RBitmapShapes.h"
#include "graphics/drawer/RDrawer.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

StyleCanvas::StyleCanvas(int32_t w, int32_t h) : width(w), height(h)
{
  samples.Create(w * Oversampling, h * Oversampling);
  // Samples that no shape touches must be transparent, since Resolve takes its coverage from their
  // alpha.
  samples.Fill(StylePalette::Clear);
}

// Converts design units to samples, for both axes and for lengths as well. It rounds to the
// nearest sample: 1.3 becomes 10.4 and then 10.
int32_t StyleCanvas::X(double v) const
{
  return int32_t(std::lround(v * Oversampling));
}

void StyleCanvas::Polygon(std::initializer_list<Point> points, RColor color)
{
  std::vector<Point> list(points);
  Polygon(list.data(), int32_t(list.size()), color);
}

// Every corner is rounded on its own, so shapes that share a corner in design units also share it
// in samples.
void StyleCanvas::Polygon(const Point* points, int32_t count, RColor color)
{
  RPointList list;
  for (int32_t i = 0; i < count; ++i)
    list.Add(RPoint{X(points[i].first), X(points[i].second)});
  RBitmapShapes::FillPolygon(&samples, false, list, color, ColorOpCopy);
}

// A radius below one sixteenth of a unit rounds to zero samples.
void StyleCanvas::Disc(double cx, double cy, double radius, RColor color)
{
  RBitmapShapes::FillCircle(&samples, false, X(cx), X(cy), X(radius), color, ColorOpCopy);
}

void StyleCanvas::ClearDisc(double cx, double cy, double radius)
{
  Disc(cx, cy, radius, StylePalette::Clear);
}

void StyleCanvas::Rect(double x1, double y1, double x2, double y2, RColor color)
{
  Polygon({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, color);
}

// Two crossing rectangles leave the corners open and four discs fill them. The pieces overlap,
// which is harmless because the fills copy. r is not limited here, so it must not exceed half of
// the shorter side.
void StyleCanvas::RoundRect(double x1, double y1, double x2, double y2, double r, RColor color)
{
  Rect(x1 + r, y1, x2 - r, y2, color);
  Rect(x1, y1 + r, x2, y2 - r, color);
  Disc(x1 + r, y1 + r, r, color);
  Disc(x2 - r, y1 + r, r, color);
  Disc(x1 + r, y2 - r, r, color);
  Disc(x2 - r, y2 - r, r, color);
}

// Builds the stroke as a rectangle around the line plus a disc at each end. From (2, 8) to (14, 8)
// with width 2 the rectangle spans y 7 to 9 and the caps extend it to x 1 and x 15.
void StyleCanvas::Line(double x1, double y1, double x2, double y2, double w, RColor color)
{
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double h = w / 2;
  // With both ends equal there is no direction to divide by, and the discs alone draw a dot.
  if (length > 0)
  {
    const double nx = -dy / length * h, ny = dx / length * h;
    Polygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, color);
  }
  Disc(x1, y1, h, color);
  Disc(x2, y2, h, color);
}

void StyleCanvas::PolyLine(std::initializer_list<Point> points, double w, RColor color, bool closed)
{
  std::vector<Point> list(points);
  PolyLine(list.data(), int32_t(list.size()), w, color, closed);
}

// The round ends of neighbouring lines overlap and form the joints. Fewer than two points draw
// nothing, and closed matters only from three points on, as two would just retrace the same line.
void StyleCanvas::PolyLine(const Point* points, int32_t count, double w, RColor color, bool closed)
{
  for (int32_t i = 0; i + 1 < count; ++i)
    Line(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, w, color);
  if (closed && count > 2)
    Line(points[count - 1].first, points[count - 1].second, points[0].first, points[0].second, w, color);
}

void StyleCanvas::Arc(double cx, double cy, double r, double from, double to, double w, RColor color)
{
  // One segment for about every 6 degrees, and at least four: a full circle gets 60, a sweep of
  // 160 degrees gets 26.
  const int32_t steps = std::max(4, int32_t(std::fabs(to - from) / 6));
  std::vector<Point> list;
  for (int32_t i = 0; i <= steps; ++i)
  {
    const double a = (from + (to - from) * i / steps) * kPi / 180;
    list.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  PolyLine(list.data(), int32_t(list.size()), w, color, false);
}

// r is the middle of the stroke, so the ring covers r - w / 2 to r + w / 2.
void StyleCanvas::Ring(double cx, double cy, double r, double w, RColor color)
{
  Arc(cx, cy, r, 0, 360, w, color);
}

// The coordinates are the middle of the stroke, which therefore reaches w / 2 outside them. With r
// 0 the arcs are skipped and the line ends round off the corners.
void StyleCanvas::RoundRectOutline(double x1, double y1, double x2, double y2, double r, double w, RColor color)
{
  Line(x1 + r, y1, x2 - r, y1, w, color);
  Line(x1 + r, y2, x2 - r, y2, w, color);
  Line(x1, y1 + r, x1, y2 - r, w, color);
  Line(x2, y1 + r, x2, y2 - r, w, color);
  if (r > 0)
  {
    Arc(x2 - r, y1 + r, r, 0, 90, w, color);
    Arc(x1 + r, y1 + r, r, 90, 180, w, color);
    Arc(x1 + r, y2 - r, r, 180, 270, w, color);
    Arc(x2 - r, y2 - r, r, 270, 360, w, color);
  }
}

// Writes samples row by row and clips to the canvas, so callers may let a shape run past an edge
// to hide its corners there. The rectangle must not be inverted, because the clamp of r needs an
// upper bound of at least zero.
void StyleCanvas::GradientRoundRect(double x1, double y1, double x2, double y2, double r, RColor top,
                                    RColor bottom)
{
  r = std::clamp(r, 0.0, std::min(x2 - x1, y2 - y1) / 2);
  const auto mix = [](uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (b - a) * t)); };
  for (int32_t sy = std::max(0, X(y1)); sy < std::min(samples.GetHeight(), X(y2)); ++sy)
  {
    // Taking the middle of the sample row keeps t within 0 and 1 even though X has rounded the
    // edges.
    const double y = (sy + 0.5) / Oversampling;
    const double t = y2 > y1 ? (y - y1) / (y2 - y1) : 0.0;
    const RColor c(mix(top.red, bottom.red, t), mix(top.green, bottom.green, t), mix(top.blue, bottom.blue, t),
                   mix(top.alpha, bottom.alpha, t));
    // How far the round corners cut into this row.
    double inset = 0;
    // d is how far the row lies inside a corner's height. With r 4 and a row 1 below the top, d is
    // 3 and the inset 4 - sqrt(7), about 1.35 on each side.
    const double d = y < y1 + r ? y1 + r - y : y > y2 - r ? y - (y2 - r) : 0.0;
    if (d > 0)
      inset = r - std::sqrt(std::max(0.0, r * r - d * d));
    for (int32_t sx = std::max(0, X(x1 + inset)); sx < std::min(samples.GetWidth(), X(x2 - inset)); ++sx)
      samples.PixelAt(sx, sy) = c;
  }
}

// Fills the whole shape with the border colour and then overwrites the inside. A translucent face
// thus shows no border colour through it. Reducing the radius by the border keeps both corners
// concentric.
void StyleCanvas::Bevel(double x1, double y1, double x2, double y2, double r, double border, RColor borderColor,
                        RColor top, RColor bottom)
{
  GradientRoundRect(x1, y1, x2, y2, r, borderColor, borderColor);
  GradientRoundRect(x1 + border, y1 + border, x2 - border, y2 - border, std::max(0.0, r - border), top, bottom);
}

// Recreates target at the final size, whatever it held before.
void StyleCanvas::Resolve(RBitmap& target) const
{
  target.Create(width, height);
  const int32_t n = Oversampling * Oversampling;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
    {
      int64_t r = 0, g = 0, b = 0, a = 0;
      for (int32_t sy = 0; sy < Oversampling; ++sy)
        for (int32_t sx = 0; sx < Oversampling; ++sx)
        {
          const RColor c = samples.PixelAt(x * Oversampling + sx, y * Oversampling + sy);
          // Weighting by alpha keeps the black of transparent samples out of the edges. If 32 of
          // 64 samples are opaque white, the sums give colour 255 and alpha (8160 + 32) / 64 =
          // 128.
          r += c.red * c.alpha;
          g += c.green * c.alpha;
          b += c.blue * c.alpha;
          a += c.alpha;
        }
      RColor& out = target.PixelAt(x, y);
      // With no coverage there is no weight to divide the colours by.
      if (a == 0)
      {
        out = StylePalette::Clear;
        continue;
      }
      out = RColor(uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t((a + n / 2) / n));
    }
}
