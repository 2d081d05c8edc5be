#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "graphics/font/RTextOutput.h"

#if __has_include(<cairo.h>) && __has_include(<cairo-ft.h>)
#include <cairo-ft.h>
#include <cairo.h>
#define R_HAVE_CAIRO_TEXT 1
#endif

namespace
{
const char* const FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t Pixels = 13;
constexpr int32_t Width = 640;
constexpr int32_t Height = 480;

// About 2,000 characters of words of varied length.
std::string Paragraph()
{
  static const char* const words[] = {"track", "alignment", "delay", "polarity", "of", "the", "group", "is",
                                      "measured", "and", "corrected", "by", "correlation", "peak", "window"};
  std::string text;
  for (uint32_t i = 0; text.size() < 2000; ++i)
  {
    text += words[(i * 7 + i / 3) % 15];
    text += ' ';
  }
  text.resize(2000);
  return text;
}

struct FontFile : RFontDescriptor
{
  FontFile() { SetPath(RString(FontPath)); }
};

struct Setup
{
  RFont font;
  RString text;
  RBitmap target;
  Setup()
  {
    font.LoadFromFile(FontFile());
    font.SetSize(-Pixels, -Pixels);
    text = RString::FromText(Paragraph().c_str());
    target.Create(Width, Height, false);
    target.Fill(RColor(255, 255, 255));
  }
};

void Ours_TextLayout(benchmark::State& state)
{
  Setup s;
  RTextLayout::Source source{s.text, &s.font, 0};
  for (auto _ : state)
  {
    RTextLayout layout;
    layout.Init(0, 0, Width - 1, Height - 1, &source, 0);
    benchmark::DoNotOptimize(layout.totalHeight);
  }
  state.SetItemsProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(Ours_TextLayout);

void Ours_TextDraw(benchmark::State& state)
{
  Setup s;
  for (auto _ : state)
  {
    RTextOutput::DrawText(s.target, RRectangle{0, 0, Width - 1, Height - 1}, s.text, &s.font, 0,
                          RColor(20, 30, 90, 255), ColorOpAlphablend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(Ours_TextDraw);

void Ours_GlyphCacheHit(benchmark::State& state)
{
  Setup s;
  for (int32_t i = 0; i < s.text.GetLength(); ++i)
    s.font.GetGlyph(s.text.At(i));
  for (auto _ : state)
  {
    for (int32_t i = 0; i < s.text.GetLength(); ++i)
      benchmark::DoNotOptimize(s.font.GetGlyph(s.text.At(i)));
  }
  state.SetItemsProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(Ours_GlyphCacheHit);

#ifdef R_HAVE_CAIRO_TEXT
// The same face and size; lines broken where our layout breaks them, then drawn by cairo.
void Cairo_TextDraw(benchmark::State& state)
{
  Setup s;
  std::vector<std::pair<std::string, int32_t>> lines;  // text and top
  {
    const std::string all = Paragraph();
    RTextLayout::Source source{s.text, &s.font, 0};
    RTextLayout layout;
    layout.Init(0, 0, Width - 1, Height - 1, &source, 0);
    for (int32_t i = 0; i < layout.lineCount; ++i)
    {
      lines.emplace_back(all.substr(size_t(source.position), size_t(layout.drawCount)), layout.y + layout.ascent);
      source.position = layout.nextStart;
      layout.MeasureLine();
      layout.PlaceLine();
    }
  }
  FT_Face face = nullptr;
  FT_New_Face(RFont::GetLibrary(), FontPath, 0, &face);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* cr = cairo_create(surface);
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_set_font_face(cr, cairoFace);
  cairo_set_font_size(cr, Pixels);
  cairo_set_source_rgba(cr, 90 / 255.0, 30 / 255.0, 20 / 255.0, 1.0);
  for (auto _ : state)
  {
    for (const auto& [line, baseline] : lines)
    {
      cairo_move_to(cr, 0, baseline);
      cairo_show_text(cr, line.c_str());
    }
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.text.GetLength());
  cairo_destroy(cr);
  cairo_font_face_destroy(cairoFace);
  cairo_surface_destroy(surface);
  FT_Done_Face(face);
}
BENCHMARK(Cairo_TextDraw);
#endif
}  // namespace
