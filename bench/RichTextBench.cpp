#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dialogs/richtext/RSTML.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/font/RFont.h"

// A 2,000-line rich-text document laid out and painted, against the same lines drawn as plain
// text with the drawer's text output.
namespace
{
constexpr int32_t Lines = 2000;
constexpr int32_t Width = 480;

struct FontFile : RFontDescriptor
{
  FontFile() { SetPath(RString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }
};

class BenchDrawer : public RDrawerToRBitmap
{
public:
  explicit BenchDrawer(RBitmap* target) : RDrawerToRBitmap(target)
  {
    font.LoadFromFile(FontFile());
    font.SetSize(-11, -11);
  }
  RFont* GetStdFont(int32_t) override { return &font; }
  RColor GetStdColor(int32_t) override { return RColor(20, 20, 20); }
  RFont font;
};

std::string LineText(int32_t i)
{
  static const char* const words[] = {"track", "alignment", "delay", "polarity", "of", "the", "group", "is",
                                      "measured", "and", "corrected", "by", "correlation", "peak", "window"};
  std::string text = "Line " + std::to_string(i) + ":";
  for (int32_t k = 0; k < 7; ++k)
  {
    text += ' ';
    text += words[(i * 7 + k * 3) % 15];
  }
  return text;
}

struct Setup
{
  RBitmap target;
  BenchDrawer drawer{&target};
  std::vector<RString> lines;
  RSTML document;
  int32_t lineHeight = 0;
  Setup()
  {
    lineHeight = drawer.font.GetLineHeight();
    target.Create(Width, Lines * lineHeight, false);
    target.Fill(RColor(255, 255, 255));
    std::string markup;
    for (int32_t i = 0; i < Lines; ++i)
    {
      lines.push_back(RString::FromText(LineText(i).c_str()));
      markup += "<left>" + LineText(i) + "</left>";
    }
    document.SetText(RString::FromText(markup.c_str()));
  }
};

void Ours_RichTextLayoutAndPaint(benchmark::State& state)
{
  static Setup setup;
  for (auto _ : state)
  {
    setup.document.Draw(setup.drawer, 0, 0, Width - 1, Lines * setup.lineHeight - 1, false, -1, RColor(0, 0, 0, 0));
    benchmark::DoNotOptimize(setup.target.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(Ours_RichTextLayoutAndPaint)->Unit(benchmark::kMillisecond);

void Peer_PlainTextLines(benchmark::State& state)
{
  static Setup setup;
  for (auto _ : state)
  {
    for (int32_t i = 0; i < Lines; ++i)
      setup.drawer.AlignedTextOut(&setup.drawer.font,
                                  RRectangle{0, i * setup.lineHeight, Width - 1, (i + 1) * setup.lineHeight - 1},
                                  setup.lines[size_t(i)], 0, RColor(20, 20, 20), ColorOpAlphablend);
    benchmark::DoNotOptimize(setup.target.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(Peer_PlainTextLines)->Unit(benchmark::kMillisecond);

// A name defined as a tagset k times and used k times: the markup grows linearly with k,
// and so should the parsing, against a plain document of the same length.
std::string TagsetMarkup(int64_t k)
{
  std::string markup;
  for (int64_t i = 0; i < k; ++i)
    markup += "<tagset name=q><zz></tagset>";
  for (int64_t i = 0; i < k; ++i)
    markup += "<q>";
  return markup;
}

// Parses the markup over and over, its size in k.
void ParseMarkupOfSize(benchmark::State& state, const RString& markup)
{
  for (auto _ : state)
  {
    RSTML document;
    document.SetText(markup);
    benchmark::DoNotOptimize(document.GetItems().size());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * markup.GetLength());
}

void Ours_RichTextTagsetsDefinedAndUsed(benchmark::State& state)
{
  ParseMarkupOfSize(state, RString::FromText(TagsetMarkup(state.range(0)).c_str()));
}

void Peer_RichTextPlainOfTheSameLength(benchmark::State& state)
{
  ParseMarkupOfSize(state, RString::FromText(std::string(TagsetMarkup(state.range(0)).size(), 'x').c_str()));
}

BENCHMARK(Ours_RichTextTagsetsDefinedAndUsed)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Peer_RichTextPlainOfTheSameLength)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}  // namespace
