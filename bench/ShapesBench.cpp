#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RBitmapShapes.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#define KELVANE_HAVE_CAIRO 1
#endif

// Anti-aliased circle and disc of radius 100, a 1000-segment polyline and a filled
// 100-point polygon, ours beside cairo's image surface.
namespace
{
constexpr int32_t Size = 256;
const RColor Ink(230, 120, 40, 200);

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
  RBitmap b(Size, Size);
  for (auto _ : state)
  {
    RBitmapShapes::Circle(&b, false, 128, 128, 100, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursCircle);

void OursFillCircle(benchmark::State& state)
{
  RBitmap b(Size, Size);
  for (auto _ : state)
  {
    RBitmapShapes::FillCircle(&b, false, 128, 128, 100, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursFillCircle);

void OursPolyLine(benchmark::State& state)
{
  RBitmap b(Size, Size);
  const RPointList points = ToList(Zigzag());
  for (auto _ : state)
  {
    RBitmapShapes::PolyLine(&b, false, points, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursPolyLine);

void OursFillPolygon(benchmark::State& state)
{
  RBitmap b(Size, Size);
  const RPointList points = ToList(Star());
  for (auto _ : state)
  {
    RBitmapShapes::FillPolygon(&b, false, points, Ink, ColorOpAlphablend);
    benchmark::DoNotOptimize(b.GetPixels());
  }
}
BENCHMARK(OursFillPolygon);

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
  cairo_set_line_width(t.cr, 1.0);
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
  cairo_set_line_width(t.cr, 1.0);
  const std::vector<RPoint> points = Zigzag();
  for (auto _ : state)
  {
    cairo_move_to(t.cr, points[0].x + 0.5, points[0].y + 0.5);
    for (size_t i = 1; i < points.size(); ++i)
      cairo_line_to(t.cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_stroke(t.cr);
    t.Sync();
  }
}
BENCHMARK(CairoPolyLine);

void CairoFillPolygon(benchmark::State& state)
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
BENCHMARK(CairoFillPolygon);
#endif
}  // namespace
