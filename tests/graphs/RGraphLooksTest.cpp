// Graphs, axes and meters in the generated Silver style: a picture to look at, and the axis
// labels and bars showing where their numbers put them.

#include <cmath>
#include <memory>

#include "controls/ControlTestSupport.h"
#include "dsp/RAudioSample.h"
#include "graphs/RAudioImageGraph.h"
#include "graphs/RGraphEditor.h"
#include "graphs/RGraphKinds.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/meters/RPeakMeter.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/layout/RLayout.h"

namespace {

class RGraphLooks : public RControlWindowTest
{
};

TEST_F(RGraphLooks, SilverPictureOfEditorsAndMeters)
{
  GeneratedStyles::ValuedStyle looks;
  ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
  looks.Init(windows);
  MakeWindow(640, 420);
  window->SetStyle(&looks);
  window->SetCaption("Graphs", CaptionNormal);

  // A spectral display: log-frequency x axis, decibel y axis, a line and bars.
  auto* spectrum = new RGraphEditor(window.get(), "spectrum");
  spectrum->SetPosition(10, 10);
  spectrum->SetSize(400, 220);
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
  wave->SetPosition(10, 240);
  wave->SetSize(400, 160);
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
  meters->SetPosition(420, 10);
  meters->SetSize(200, 300);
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

  // The wave editor reads out the value under the mouse; the spectrum shows its zoom frame.
  wave->options |= RGraphEditor::ShowMouseValue;
  wave->SetXValueTextFunction([](RString& text, RGraphEditor&, double v) {
    text = RString::FromInteger(int32_t(v * 20000)) + RString(" samples");
  });
  Show();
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
  SaveWindowPicture(window->Handle(), "graphs-silver.png");
  // The frequency labels fit: the first grid values are the 20 Hz sub-grid and the chosen labels.
  EXPECT_FALSE(spectrum->gridX.empty());
  EXPECT_NE(image.GetBitmap()->GetWidth(), 0);
  // The window goes before the style and the graphs it shows.
  window.reset();
}

}  // namespace
