#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "graphics/RColor.h"
#include "graphics/bitmap/RBitmap.h"

// A picture drawn in design units with the graphics library's polygon and circle fills on
// a supersampled bitmap, then averaged down: smooth edges at the stored size.
class StyleCanvas
{
public:
  static constexpr int32_t Oversampling = 8;

  StyleCanvas(int32_t width, int32_t height);

  using Point = std::pair<double, double>;

  void Polygon(std::initializer_list<Point> points, RColor color);
  void Polygon(const Point* points, int32_t count, RColor color);
  void Disc(double cx, double cy, double radius, RColor color);
  void Rect(double x1, double y1, double x2, double y2, RColor color);
  // A rectangle with round corners.
  void RoundRect(double x1, double y1, double x2, double y2, double radius, RColor color);
  // A stroke of the given width with round ends.
  void Line(double x1, double y1, double x2, double y2, double width, RColor color);
  void PolyLine(std::initializer_list<Point> points, double width, RColor color, bool closed = false);
  void PolyLine(const Point* points, int32_t count, double width, RColor color, bool closed);
  // Angles in degrees, 0 to the right, counter-clockwise with y pointing down the screen.
  void Arc(double cx, double cy, double radius, double from, double to, double width, RColor color);
  void Ring(double cx, double cy, double radius, double width, RColor color);
  void RoundRectOutline(double x1, double y1, double x2, double y2, double radius, double width, RColor color);
  // A rectangle with round corners shaded from top to bottom colour.
  void GradientRoundRect(double x1, double y1, double x2, double y2, double radius, RColor top, RColor bottom);
  // A frame: the border colour, then inside it (inset by the border width) the shaded face.
  void Bevel(double x1, double y1, double x2, double y2, double radius, double border, RColor borderColor,
             RColor top, RColor bottom);
  // Clears what lies under the shape (for cut-outs).
  void ClearDisc(double cx, double cy, double radius);

  // The picture at its stored size: every pixel the mean of its samples, colours weighted
  // by their alpha.
  void Resolve(RBitmap& target) const;

private:
  int32_t X(double v) const;
  RBitmap samples;
  int32_t width;
  int32_t height;
};

// The look of the generated style.
namespace StylePalette
{
constexpr RColor Ink(0xDD, 0xE2, 0xE9);
constexpr RColor Outline(0x14, 0x16, 0x1A);
constexpr RColor White(0xFF, 0xFF, 0xFF);
constexpr RColor Accent(0x4C, 0x9A, 0xFF);
constexpr RColor Green(0x34, 0xC7, 0x7B);
constexpr RColor Red(0xF2, 0x55, 0x5A);
constexpr RColor Amber(0xF2, 0xB8, 0x4B);
constexpr RColor Box(0x2A, 0x2F, 0x38);
constexpr RColor Clear(0, 0, 0, 0);
}  // namespace StylePalette
