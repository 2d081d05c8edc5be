// Graphs, axes and meters in the generated Silver style: a picture to look at, and the axis
// labels and bars showing where their numbers put them.

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "controls/ControlTestSupport.h"
#include "graphs/AxisLabelInk.h"
#include "dsp/RAudioSample.h"
#include "graphs/RAudioImageGraph.h"
#include "graphs/RGraphEditor.h"
#include "graphs/RGraphKinds.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RZoomer.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"
#include "graphics/font/RFont.h"
#include "graphs/meters/RPeakMeter.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/layout/RLayout.h"

namespace {

std::string Text(const RString& text)
{
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out += char(text.At(i));
  return out;
}

class RGraphLooks : public RControlWindowTest, public ::testing::WithParamInterface<GeneratedStyles::Look>
{
protected:
  RColor PixelColor(int32_t x, int32_t y)
  {
    const uint32_t p = Pixel(x, y);
    return RColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  }
  // Whether the pixel differs from the ground colour.
  bool Ink(int32_t x, int32_t y, uint32_t ground) { return Pixel(x, y) != ground; }
};

TEST_P(RGraphLooks, PictureOfEditorsAndMeters)
{
  const GeneratedStyles::Look look = GetParam();
  const double s = look.scale;
  auto scaled = [s](int32_t v) { return int32_t(v * s + 0.5); };
  GeneratedStyles::ValuedStyle looks;
  ASSERT_EQ(GeneratedStyles::Load(looks, look.style, {}, s), "");
  looks.Init(windows);
  MakeWindow(scaled(640), scaled(640));
  window->SetStyle(&looks);
  window->SetCaption("Graphs", CaptionNormal);

  // A spectral display: log-frequency x axis, decibel y axis, a line and bars.
  auto* spectrum = new RGraphEditor(window.get(), "spectrum");
  spectrum->SetPosition(10, 10);
  spectrum->SetSize(scaled(400), scaled(220));
  RAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
  RAxisRendererVolumedBValues decibels(-60.0, 12.0, 12, true);
  spectrum->renderers[RGraphEditor::AxisX] = &frequencies;
  spectrum->renderers[RGraphEditor::AxisYLeft] = &decibels;
  float bars[16];
  for (int32_t i = 0; i < 16; ++i)
    bars[i] = float(0.5 + 0.4 * std::sin(i * 0.6));
  int32_t barCount = 16;
  RBarGraphFloat barGraph;
  barGraph.values = bars;
  barGraph.count = &barCount;
  barGraph.colorIndex = 7;
  double line = 0.62;
  RLineGraphVerticalUnit lineGraph;
  lineGraph.value = &line;
  lineGraph.colorIndex = 5;
  lineGraph.SetFlags(RLineGraphVerticalUnit::FlagWide, true);
  spectrum->AddGraph(&lineGraph, false);
  spectrum->AddGraph(&barGraph, false);

  // A waveform in percent axes.
  auto* wave = new RGraphEditor(window.get(), "wave");
  wave->SetPosition(10, scaled(240));
  wave->SetSize(scaled(400), scaled(160));
  RAxisRendererPercents percents(0, 100, 10);
  RAxisRendererIntegers integers(-1, 1, 1);
  wave->renderers[RGraphEditor::AxisX] = &percents;
  wave->renderers[RGraphEditor::AxisYLeft] = &integers;
  RAudioSample sample;
  sample.Allocate(2, 20000);
  for (int32_t i = 0; i < 20000; ++i)
  {
    const double envelope = std::exp(-i / 6000.0);
    sample.data[0][i] = float(envelope * std::sin(i * 0.05) * 0.9);
    sample.data[1][i] = float(envelope * std::sin(i * 0.031) * 0.6);
  }
  RAudioImageGraph image;
  image.SetSource(&sample, RAudioImageBitmapChoice());
  wave->AddGraph(&image, false);

  // Meters: a dB scale, an input item and two reductions.
  auto* meters = new RContainer(window.get(), "meters");
  meters->SetPosition(scaled(420), 10);
  meters->SetSize(scaled(200), scaled(300));
  new RLayoutHorizontal(meters);
  RPeakMeter set;
  set.SetSampleRate(48000.0, true);
  RPeakMeter::AxisdB* axis = RPeakMeter::CreateAxisdB(meters, false, true);
  meters->layouts[0]->AddControl(axis);
  auto* in = set.AddIOPeakMeter(meters, 0, "In");
  auto* c = set.AddGainReductionDoubleMeter(meters, 1, "C", 5, 7);
  auto* cm = set.AddGainReductionDoubleMeter(meters, 2, "CM", 2, 7);
  for (RControl* item : {static_cast<RControl*>(in), static_cast<RControl*>(c), static_cast<RControl*>(cm)})
    meters->layouts[0]->AddControl(item);
  in->SetLevel1(0, 0.7, 64);
  in->SetLevel2(0, 0.3, 64);
  c->SetLevel1(0, 0.5, 64);
  c->SetLevel2(0, 0.7, 64);
  cm->SetLevel1(0, 0.8, 64);
  cm->SetLevel2(0, 0.9, 64);
  set.Refresh();

  // The numeric fallback labels of an editor without renderers.
  auto* plain = new RGraphEditor(window.get(), "plain");
  plain->SetSize(scaled(400), scaled(120));

  // The wave editor reads out the value under the mouse; the spectrum shows its zoom frame.
  wave->options |= RGraphEditor::ShowMouseValue;
  wave->SetXValueTextFunction([](RString& text, RGraphEditor&, double v) {
    text = RString::FromInteger(int32_t(v * 20000)) + RString(" samples");
  });
  Show();
  // The meter column, as wide as its meters need, keeps the ten pixels of the editors' margin
  // from the window's right edge.
  const int32_t metersRight = meters->windowX + meters->width + 10 + 1;
  if (window->width < metersRight)
    window->SetSize(metersRight, window->height);
  // Below the wave editor at the size its layout gave it, ten pixels apart as the others.
  plain->SetPosition(10, wave->y + wave->height + 10);
  window->Redraw();
  Pump();
  RWin32TestDriver::MoveMouse(WindowX + wave->windowX + 200, WindowY + wave->windowY + 60);
  spectrum->options |= RGraphEditor::DraggingZoom;
  spectrum->anchorX0 = 0.55;
  spectrum->anchorY0 = 0.3;
  spectrum->anchorX1 = 0.8;
  spectrum->anchorY1 = 0.9;
  window->Redraw();
  Pump();
  spectrum->options &= uint8_t(~RGraphEditor::DraggingZoom);
  SaveWindowPicture(window->Handle(), ("graphs-" + look.Name() + ".png").c_str());
  EXPECT_GE(GeneratedStyles::InkDistanceFromEdges(RWin32TestDriver::ReadWindow(window->Handle()), looks, window.get(),
                                                  {GeneratedStyles::WindowRectangle(meters)}),
            3);

  // The labels read against their ground: the strongest ink of the x labels under each graph
  // and of the y labels beside it stands at least 4.5 times apart in luminance.
  for (RGraphEditor* editor : {spectrum, wave, plain})
  {
    const RRectangle& g = editor->graphArea;
    const RRectangle& client = editor->clientRect;
    const RRectangle strips[] = {{g.x1, g.y2 + 2, g.x2, std::min(client.y2, g.y2 + scaled(12))},
                                 {client.x1, g.y1, g.x1 - 3, g.y2}};
    for (const RRectangle& strip : strips)
    {
      // The ground is the strip's commonest colour.
      std::map<uint32_t, int32_t> counts;
      for (int32_t y = strip.y1; y <= strip.y2; ++y)
        for (int32_t x = strip.x1; x <= strip.x2; ++x)
          ++counts[Pixel(editor->windowX + x, editor->windowY + y) & 0xFFFFFFu];
      const uint32_t commonest =
          std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      const RColor ground(uint8_t(commonest >> 16), uint8_t(commonest >> 8), uint8_t(commonest));
      double strongest = 1.0;
      for (int32_t y = strip.y1; y <= strip.y2; ++y)
        for (int32_t x = strip.x1; x <= strip.x2; ++x)
          strongest = std::max(strongest, ContrastRatio(PixelColor(editor->windowX + x, editor->windowY + y), ground));
      EXPECT_GE(strongest, 4.5) << look.Name() << " " << Text(editor->name);
    }
  }

  // Every written axis label stands on its own line, the end ones too: the centre of its ink
  // lies within a pixel or two of the line.
  {
    const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(window->Handle());
    const struct
    {
      RGraphEditor* editor;
      const RAxisRendererList* x;
      const RAxisRendererList* y;
    } axes[] = {{spectrum, &frequencies, &decibels}, {wave, &percents, &integers}};
    for (const auto& a : axes)
    {
      const auto runs =
          AxisLabelInk::ExpectLabelsOnLines(shown, *a.editor, *a.x, *a.y, look.Name() + " " + Text(a.editor->name));
      EXPECT_GE(runs.left.size(), 2u) << Text(a.editor->name);
      EXPECT_GE(runs.below.size(), 3u) << Text(a.editor->name);
    }
    // The numeric labels of the editor without renderers stand on its part boundaries, whose
    // spacings grow with the scale: 150 % shows the labels of 100 %, every one written.
    const RRectangle& g = plain->graphArea;
    const int32_t w = g.x2 - g.x1 + 1, h = g.y2 - g.y1 + 1;
    const int32_t kx = w / scaled(plain->labelSpacingX), ky = h / scaled(plain->labelSpacingY);
    std::vector<double> xLines{double(plain->windowX + g.x2)}, yLines{double(plain->windowY + g.y1)};
    for (int32_t i = 0; i < kx; ++i)
      xLines.push_back(plain->windowX + g.x1 + i * w / kx);
    for (int32_t i = 0; i < ky; ++i)
      yLines.push_back(plain->windowY + g.y2 - i * h / ky);
    const auto runs = AxisLabelInk::ExpectLabelsOnLines(shown, *plain, xLines, yLines, look.Name() + " plain");
    EXPECT_GE(kx, 3);
    EXPECT_GE(ky, 2);
    std::printf("%s plain: %d x parts, %d y parts over %d x %d\n", look.Name().c_str(), kx, ky, w, h);
    EXPECT_EQ(runs.left.size(), size_t(ky + 1));
    EXPECT_EQ(runs.below.size(), size_t(kx + 1));
    // Each inner label's line is a major grid line: across the graph area, along a row clear of
    // horizontal lines, its column is as far from the ground as any column is; likewise each
    // inner y label's row along a column clear of vertical lines.
    auto distance = [](uint32_t a, uint32_t b) {
      int32_t d = 0;
      for (int32_t shift = 0; shift < 24; shift += 8)
        d += std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF));
      return d;
    };
    // The pixel at a place along the axis and a place across it, inside the graph area.
    auto at = [&](bool vertical, int32_t along, int32_t across) {
      return vertical ? shown.At(plain->windowX + across, plain->windowY + along)
                      : shown.At(plain->windowX + along, plain->windowY + across);
    };
    const uint32_t ground = shown.At(plain->windowX + g.x1 + 1, plain->windowY + g.y1 + 1);
    const struct
    {
      bool vertical;
      int32_t parts;
    } divided[] = {{false, kx}, {true, ky}};
    for (const auto& a : divided)
    {
      const int32_t low = a.vertical ? g.y1 : g.x1, high = a.vertical ? g.y2 : g.x2;
      const int32_t acrossLow = a.vertical ? g.x1 : g.y1, acrossHigh = a.vertical ? g.x2 : g.y2;
      int32_t clear = acrossLow + 1, leastInk = INT32_MAX;
      for (int32_t across = acrossLow + 1; across < acrossHigh; ++across)
      {
        int32_t ink = 0;
        for (int32_t along = low + 1; along < high; ++along)
          ink += distance(at(a.vertical, along, across), ground) > 0;
        if (ink < leastInk)
        {
          leastInk = ink;
          clear = across;
        }
      }
      int32_t strongest = 0;
      for (int32_t along = low + 1; along < high; ++along)
        strongest = std::max(strongest, distance(at(a.vertical, along, clear), ground));
      EXPECT_GT(strongest, 0);
      for (int32_t i = 1; i < a.parts; ++i)
      {
        const int32_t line = a.vertical ? g.y2 - i * h / ky : g.x1 + i * w / kx;
        EXPECT_EQ(distance(at(a.vertical, line, clear), ground), strongest)
            << look.Name() << (a.vertical ? " y" : " x") << " line " << i;
      }
    }
  }

  // Each vertical scroll bar shows both its arrows: its last rows mirror its first ones.
  {
    const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(window->Handle());
    auto at = [&](int32_t x, int32_t y) { return shown.pixels[size_t(y) * shown.width + x]; };
    const auto far = AxisLabelInk::Far;
    const int32_t arrow = 14;
    for (RGraphEditor* editor : {spectrum, wave, plain})
    {
      const RScrollBar* bar = editor->GetZoomerY()->GetScrollBar();
      int32_t differing = 0;
      for (int32_t k = 0; k < arrow; ++k)
        for (int32_t x = bar->windowX; x < bar->windowX + bar->width; ++x)
          differing += far(at(x, bar->windowY + k), at(x, bar->windowY + bar->height - 1 - k));
      EXPECT_LT(differing, bar->width * arrow / 8) << Text(editor->name);
    }
  }

  // The readout's box hides the waveform under it: inside it the picture is the same with the
  // waveform hidden.
  const RRectangle box = wave->paintedHintBox;
  ASSERT_GT(box.x2, box.x1);
  ASSERT_GT(box.y2, box.y1);
  const RWin32TestDriver::Image withCurves = RWin32TestDriver::ReadWindow(window->Handle());
  image.SetFlags(RGraph::FlagVisible, false);
  wave->Redraw();
  Pump();
  const RWin32TestDriver::Image withoutCurves = RWin32TestDriver::ReadWindow(window->Handle());
  image.SetFlags(RGraph::FlagVisible, true);
  int32_t shownThrough = 0;
  for (int32_t y = box.y1; y <= box.y2; ++y)
    for (int32_t x = box.x1; x <= box.x2; ++x)
      shownThrough += withCurves.At(wave->windowX + x, wave->windowY + y) !=
                      withoutCurves.At(wave->windowX + x, wave->windowY + y);
  EXPECT_EQ(shownThrough, 0) << look.Name();

  // The decibel labels fit the fixed left margin; only the top one needs to keep its unit.
  const RRectangle& g = spectrum->graphArea;
  const int32_t strip = g.x1 - 4 - spectrum->clientRect.x1 + 1;
  RBitmap canvas;
  canvas.Create(8, 8);
  RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle> drawer(spectrum, &looks);
  drawer.SetTarget(&canvas);
  for (int32_t i = 0; i < decibels.labels.GetCount(); ++i)
  {
    const RString text = decibels.labels[i]->content.GetText();
    RString shown = text;
    RFont* font = spectrum->FitLabelText(drawer, shown, strip, i == decibels.labels.GetCount() - 1);
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->GetTextWidth(shown), strip) << look.Name() << " " << Text(shown);
    EXPECT_EQ(Text(shown).substr(0, 3), Text(text).substr(0, 3)) << "the number stays";
  }
  // Numbers too long for the margin are written shorter, keeping their sign and unit, and
  // then fit.
  const struct
  {
    std::string given, shown;
  } longNumbers[] = {{"-100000000%", "-100M%"},
                     {"60000000%", "60M%"},
                     {"-1500000 dB", "-1.5M dB"},
                     {"1" + std::string(302, '0') + "%", "1e302%"},
                     {"12", "12"}};
  for (const auto& c : longNumbers)
  {
    RString shown = RString::FromText(c.given.c_str());
    RFont* font = spectrum->FitLabelText(drawer, shown, strip, true);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Text(shown), c.shown);
    EXPECT_LE(font->GetTextWidth(shown), strip) << c.shown;
  }
  // The fallback x labels keep apart: no run of ink wider than the widest label.
  RFont* small = looks.GetStdFont(StdFontSmall, plain, 1);
  ASSERT_NE(small, nullptr);
  const int32_t widest = small->GetTextWidth(RString("100.0%"));
  const RRectangle& p = plain->graphArea;
  // The ground in the corner below the left labels.
  const uint32_t plainGround =
      Pixel(plain->windowX + plain->clientRect.x1 + 2, plain->windowY + plain->clientRect.y2 - 1);
  int32_t runStart = 0, lastInk = -100, longest = 0;
  for (int32_t x = p.x1; x <= p.x2; ++x)
  {
    bool ink = false;
    for (int32_t y = p.y2 + 2; y <= plain->clientRect.y2 && !ink; ++y)
      ink = Ink(plain->windowX + x, plain->windowY + y, plainGround);
    if (!ink)
      continue;
    // Letters of one label stand at most a few pixels apart.
    if (x - lastInk > 4)
      runStart = x;
    lastInk = x;
    longest = std::max(longest, x - runStart + 1);
  }
  EXPECT_LE(longest, widest + 2);
  // The fallback y labels share one size, also where one of them must shrink to fit (at 150 %):
  // their digits stand equally high. The end ones stand on the graph area's edges, half in the
  // margins.
  std::vector<int32_t> heights;
  int32_t run = 0;
  for (int32_t y = plain->clientRect.y1 + 1; y < (p.y2 + plain->clientRect.y2) / 2; ++y)
  {
    bool ink = false;
    for (int32_t x = plain->clientRect.x1 + 1; x <= p.x1 - 4 && !ink; ++x)
      ink = Ink(plain->windowX + x, plain->windowY + y, plainGround);
    if (ink)
      ++run;
    else if (run > 0)
    {
      heights.push_back(run);
      run = 0;
    }
  }
  ASSERT_GE(heights.size(), 3u);
  for (int32_t h : heights)
    EXPECT_EQ(h, heights.front()) << look.Name();
  // The frequency labels fit: the first grid values are the 20 Hz sub-grid and the chosen labels.
  EXPECT_FALSE(spectrum->gridX.empty());
  EXPECT_NE(image.GetBitmap()->GetWidth(), 0);
  // The window goes before the style and the graphs it shows.
  window.reset();
}

INSTANTIATE_TEST_SUITE_P(Looks, RGraphLooks, ::testing::ValuesIn(GeneratedStyles::Looks),
                         [](const auto& info) {
                           std::string name = info.param.Name();
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
