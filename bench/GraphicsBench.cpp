#include <benchmark/benchmark.h>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/raster/RBitmapKernels.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#define R_HAVE_CAIRO 1
#endif

namespace
{
constexpr int32_t Side = 512;

void FillPattern(RBitmap& b, uint8_t alpha)
{
  for (int32_t y = 0; y < b.GetHeight(); ++y)
    for (int32_t x = 0; x < b.GetWidth(); ++x)
      b.PixelAt(x, y) = RColor(uint8_t(x), uint8_t(y), uint8_t(x ^ y), alpha);
}

void Ours_OpaqueFill(benchmark::State& state)
{
  RBitmap target(Side, Side);
  for (auto _ : state)
  {
    target.FillRectangleSolid(RRectangle{0, 0, Side - 1, Side - 1}, RColor(10, 200, 30, 255));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(Ours_OpaqueFill);

void Ours_AlphaFill(benchmark::State& state)
{
  RBitmap target(Side, Side);
  FillPattern(target, 255);
  const RColorPixelOp<ColorOpAlphablend> op{RColor(10, 200, 30, 128)};
  for (auto _ : state)
  {
    target.FillArea(RRectangle{0, 0, Side - 1, Side - 1}, op);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(Ours_AlphaFill);

void Ours_AlphaBlendCopy(benchmark::State& state)
{
  RBitmap source(Side, Side), target(Side, Side);
  FillPattern(source, 128);
  FillPattern(target, 255);
  RDrawerToRBitmap drawer(&target);
  for (auto _ : state)
  {
    drawer.BitBlt(RRectangle{0, 0, Side - 1, Side - 1}, source, 0, 0, 255, ColorOpAlphablend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(Ours_AlphaBlendCopy);

// A 256 x 256 opaque image stretched to 512 x 512 with "Copy" at full opacity (bilinear).
// Ours maps corner to corner (the first and last source pixels land on the first and last
// target pixels), cairo scales by exactly 2 about the pixel centres; both sample four source
// pixels for every target pixel.
void Ours_BilinearStretch(benchmark::State& state)
{
  RBitmap source(Side / 2, Side / 2), target(Side, Side);
  FillPattern(source, 255);
  RDrawerToRBitmap drawer(&target);
  for (auto _ : state)
  {
    drawer.StretchBlt(RRectangle{0, 0, Side - 1, Side - 1}, source, RRectangle{0, 0, Side / 2 - 1, Side / 2 - 1}, 255,
                      ColorOpCopy);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(Ours_BilinearStretch);

#ifdef R_HAVE_CAIRO
cairo_surface_t* CairoPattern(int32_t side, uint8_t alpha)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
    {
      // Premultiplied, as cairo keeps its pixels.
      uint8_t* p = data + y * stride + x * 4;
      p[0] = uint8_t((x ^ y) * alpha / 255);
      p[1] = uint8_t(y * alpha / 255);
      p[2] = uint8_t(x * alpha / 255);
      p[3] = alpha;
    }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Fills the whole surface with the colour of Ours_*Fill at the alpha; takes the surface.
void CairoFill(benchmark::State& state, cairo_surface_t* surface, double alpha)
{
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 10 / 255.0, 200 / 255.0, 30 / 255.0, alpha);
  for (auto _ : state)
  {
    cairo_rectangle(cr, 0, 0, Side, Side);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * Side * Side);
}

void Cairo_OpaqueFill(benchmark::State& state)
{
  CairoFill(state, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side, Side), 1.0);
}
BENCHMARK(Cairo_OpaqueFill);

void Cairo_AlphaFill(benchmark::State& state)
{
  CairoFill(state, CairoPattern(Side, 255), 128 / 255.0);
}
BENCHMARK(Cairo_AlphaFill);

void Cairo_AlphaBlendCopy(benchmark::State& state)
{
  cairo_surface_t* source = CairoPattern(Side, 128);
  cairo_surface_t* target = CairoPattern(Side, 255);
  cairo_t* cr = cairo_create(target);
  for (auto _ : state)
  {
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_surface_flush(target);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  cairo_surface_destroy(target);
  state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(Cairo_AlphaBlendCopy);

void Cairo_BilinearStretch(benchmark::State& state)
{
  cairo_surface_t* source = CairoPattern(Side / 2, 255);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side, Side);
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_scale(cr, 2.0, 2.0);
  for (auto _ : state)
  {
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_surface_flush(target);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  cairo_surface_destroy(target);
  state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(Cairo_BilinearStretch);
#endif
}  // namespace
