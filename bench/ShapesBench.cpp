#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RBitmapShapes.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#define KELVANE_HAVE_CAIRO 1
#endif

// Ours beside cairo's image surface, both blending the same colour onto a cleared 256 x 256
// target, cairo drawing the same geometry as nearly as our drawing rules allow (a pixel's
// centre is cairo's (x + 0.5, y + 0.5)):
// - circle of radius 100: a ring around the centre pixel. Ours puts one pixel's worth of
//   coverage on each step along the major axis of each octant; cairo's ring has exact
//   areas, 2 sqrt(2) / pi (the mean of those steps' widths) wide, so that both cover as much.
// - disc of radius 100: ours runs to radius 100.5 with a one-pixel ramp; cairo's disc has
//   radius 100.5 with exact areas.
// - 1000-segment polyline: ours draws each segment as a stepped line of its own, both end
//   pixels whole, without joins; cairo strokes the segments as separate sub-paths (no
//   joins) with square caps, one width for all: the mean of the segments' one-pixel
//   cross-sections along their major axes. Where segments overlap ours blends twice, cairo
//   covers the union once.
// - 100-point polygon, aliased on both sides (not an anti-aliasing benchmark): ours fills
//   each row from the left edge's pixel to the right edge's, both included; cairo fills the
//   pixels whose centres lie inside.
namespace
{
constexpr int32_t Size = 256;
const RColor Ink(230, 120, 40, 200);

// A cleared target, as cairo's image surfaces start.
struct Target : RBitmap
{
  Target() : RBitmap(Size, Size) { Fill(RColor(0, 0, 0, 0)); }
};

std::vector<RPoint> Zigzag()
{
  std::vector<RPoint> points;
  for (int32_t i = 0; i <= 1000; ++i)
    points.push_back(RPoint{8 + (i * 37) % 240, 8 + int32_t(120 + 110 * std::sin(i * 0.37))});
  return points;
}

std::vector<RPoint> Star()
{
  std::vector<RPoint> points;
  for (int32_t i = 0; i < 100; ++i)
  {
    const double a = i * 2 * M_PI / 100, r = i % 2 ? 120 : 70;
    points.push_back(RPoint{int32_t(128 + r * std::cos(a)), int32_t(128 + r * std::sin(a))});
  }
  return points;
}

RPointList ToList(const std::vector<RPoint>& v)
{
  RPointList list;
  for (RPoint p : v)
    list.Add(p);
  return list;
}

void OursCircle(benchmark::State& state)
{
  Target b;
  for (auto _ : state)
  {
    RBitmapShapes::Circle(&b, false, 128, 128, 100, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursCircle);

void OursFillCircle(benchmark::State& state)
{
  Target b;
  for (auto _ : state)
  {
    RBitmapShapes::FillCircle(&b, false, 128, 128, 100, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursFillCircle);

void OursPolyLine(benchmark::State& state)
{
  Target b;
  const RPointList points = ToList(Zigzag());
  for (auto _ : state)
  {
    RBitmapShapes::PolyLine(&b, false, points, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursPolyLine);

void OursFillPolygonAliased(benchmark::State& state)
{
  Target b;
  const RPointList points = ToList(Star());
  for (auto _ : state)
  {
    RBitmapShapes::FillPolygon(&b, false, points, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursFillPolygonAliased);

#ifdef KELVANE_HAVE_CAIRO
struct CairoTarget
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
  cairo_t* cr = cairo_create(surface);
  CairoTarget() { cairo_set_source_rgba(cr, Ink.red / 255.0, Ink.green / 255.0, Ink.blue / 255.0, Ink.alpha / 255.0); }
  ~CairoTarget()
  {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void Sync()
  {
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
};

void CairoCircle(benchmark::State& state)
{
  CairoTarget t;
  cairo_set_line_width(t.cr, 2 * std::sqrt(2.0) / M_PI);
  for (auto _ : state)
  {
    cairo_arc(t.cr, 128.5, 128.5, 100, 0, 2 * M_PI);
    cairo_stroke(t.cr);
    t.Sync();
  }
}
BENCHMARK(CairoCircle);

void CairoFillCircle(benchmark::State& state)
{
  CairoTarget t;
  for (auto _ : state)
  {
    cairo_arc(t.cr, 128.5, 128.5, 100.5, 0, 2 * M_PI);
    cairo_fill(t.cr);
    t.Sync();
  }
}
BENCHMARK(CairoFillCircle);

void CairoPolyLine(benchmark::State& state)
{
  CairoTarget t;
  const std::vector<RPoint> points = Zigzag();
  double width = 0;
  for (size_t i = 1; i < points.size(); ++i)
  {
    const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
    width += std::max(std::fabs(dx), std::fabs(dy)) / std::hypot(dx, dy);
  }
  cairo_set_line_width(t.cr, width / double(points.size() - 1));
  cairo_set_line_cap(t.cr, CAIRO_LINE_CAP_SQUARE);
  for (auto _ : state)
  {
    for (size_t i = 1; i < points.size(); ++i)
    {
      cairo_move_to(t.cr, points[i - 1].x + 0.5, points[i - 1].y + 0.5);
      cairo_line_to(t.cr, points[i].x + 0.5, points[i].y + 0.5);
    }
    cairo_stroke(t.cr);
    t.Sync();
  }
}
BENCHMARK(CairoPolyLine);

void CairoFillPolygonAliased(benchmark::State& state)
{
  CairoTarget t;
  cairo_set_antialias(t.cr, CAIRO_ANTIALIAS_NONE);
  const std::vector<RPoint> points = Star();
  for (auto _ : state)
  {
    cairo_move_to(t.cr, points[0].x + 0.5, points[0].y + 0.5);
    for (size_t i = 1; i < points.size(); ++i)
      cairo_line_to(t.cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_close_path(t.cr);
    cairo_fill(t.cr);
    t.Sync();
  }
}
BENCHMARK(CairoFillPolygonAliased);
#endif
}  // namespace
