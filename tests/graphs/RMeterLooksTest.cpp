// The peak meters in both generated styles at 100 % and 150 %: while a signal plays, one
// second into digital silence (the reductions held) and, after a reset, three seconds into it
// (fallen with their bars). Pictures to look at, and the value boxes' texts.

#include <memory>
#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "graphs/AxisLabelInk.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/meters/RPeakMeter.h"
#include "styles/GeneratedStylesSupport.h"
#include "styles/ScaledStyleSupport.h"
#include "windowing/layout/RLayout.h"

namespace {

struct MeterLooksCase
{
  const char* style;
  double scale;
  const char* file;
};

class RMeterLooks : public RControlWindowTest, public ::testing::WithParamInterface<MeterLooksCase>
{
protected:
  void TearDown() override
  {
    window.reset();
    sets.clear();
    RControlWindowTest::TearDown();
  }
  int32_t S(int32_t size) const { return int32_t(size * GetParam().scale); }

  // One meter row: a dB scale, the input and two reductions, under a title.
  struct Row
  {
    std::unique_ptr<RPeakMeter> set = std::make_unique<RPeakMeter>();
    RPeakMeter::AxisdB* axis = nullptr;
    RPeakMeter::IOPeakMeter* in = nullptr;
    RPeakMeter::GainReductionDoubleMeter* c = nullptr;
    RPeakMeter::GainReductionDoubleMeter* cm = nullptr;
  };
  Row& AddRow(int32_t x, const char* title)
  {
    auto* label = new RStatic(window.get(), "title", RSharedContentData(RString::FromText(title), 16));
    label->SetPosition(S(x), S(8));
    label->SetSize(S(340), S(20));
    auto* meters = new RContainer(window.get(), "meters");
    meters->SetPosition(S(x), S(32));
    meters->SetSize(S(340), S(260));
    new RLayoutHorizontal(meters);
    sets.push_back(std::make_unique<Row>());
    Row& row = *sets.back();
    row.set->SetSampleRate(48000.0, true);
    row.axis = RPeakMeter::CreateAxisdB(meters, false, true);
    meters->layouts[0]->AddControl(row.axis);
    row.in = row.set->AddIOPeakMeter(meters, 0, "In");
    row.c = row.set->AddGainReductionDoubleMeter(meters, 1, "C", 7, 5);
    row.cm = row.set->AddGainReductionDoubleMeter(meters, 2, "CM", 7, 5);
    for (RControl* item : {static_cast<RControl*>(row.in), static_cast<RControl*>(row.c), static_cast<RControl*>(row.cm)})
      meters->layouts[0]->AddControl(item);
    return row;
  }
  // Blocks of 480 samples for the time given: the input level and the two gains of both
  // reductions.
  static void Play(Row& row, double seconds, double input, double gain1, double gain2)
  {
    for (int32_t i = 0; i < int32_t(seconds * 100); ++i)
    {
      row.in->SetLevel1(0, input, 480);
      row.in->SetLevel2(0, input, 480);
      row.c->SetLevel1(0, gain1, 480);
      row.c->SetLevel2(0, gain2, 480);
      row.cm->SetLevel1(0, gain2, 480);
      row.cm->SetLevel2(0, gain2, 480);
    }
    row.set->Refresh();
  }
  // The window rows of the lit segments of an item's bar, down its middle column: lit is far
  // from the bar's faint background, read at the given row.
  static std::vector<int32_t> LitRows(const RWin32TestDriver::Image& image, RPeakMeter::Item* item, int32_t unlitRow)
  {
    RBarMeter* bar = item->barMeter;
    const int32_t x = bar->windowX + (bar->clientRect.x1 + bar->clientRect.x2) / 2;
    const uint32_t unlit = image.At(x, bar->windowY + unlitRow);
    std::vector<int32_t> rows;
    for (int32_t y = bar->clientRect.y1; y <= bar->clientRect.y2; ++y)
      if (AxisLabelInk::Far(image.At(x, bar->windowY + y), unlit))
        rows.push_back(bar->windowY + y);
    return rows;
  }
  static std::string Text(RPeakMeter::Item* item) { return Narrow(item->valueBox->GetContent().GetText()); }

  // Down the middle column of an item's bar, as places on its scale (0 at the bottom, 1 at the
  // top): the lowest lit segment of the reduction's colour and the first of the hold's.
  struct BarReading
  {
    double barEnd = -1.0;
    double hold = -1.0;
  };
  static BarReading ReadBar(const RWin32TestDriver::Image& image, RPeakMeter::Item* item)
  {
    RBarMeter* bar = item->barMeter;
    const RRectangle client = bar->clientRect;
    const int32_t x = bar->windowX + (client.x1 + client.x2) / 2;
    auto place = [&](int32_t y) { return double(client.y2 - y) / double(client.y2 - client.y1); };
    BarReading reading;
    for (int32_t y = client.y1; y <= client.y2; ++y)
    {
      const uint32_t p = image.At(x, bar->windowY + y);
      const int32_t r = int32_t((p >> 16) & 255), g = int32_t((p >> 8) & 255), b = int32_t(p & 255);
      if (r > g + 80)
        reading.barEnd = place(y);
      else if (b > r + 40 && reading.hold < 0.0)
        reading.hold = place(y);
    }
    return reading;
  }

  // A window of the size in the case's style.
  void OpenStyledWindow(int32_t width, int32_t height)
  {
    looks = std::make_unique<GeneratedStyles::ValuedStyle>();
    ASSERT_EQ(Narrow(LoadStyleAtScale(*looks, GetParam().style, GetParam().scale)), "");
    looks->Init(windows);
    MakeWindow(width, height);
    window->SetStyle(looks.get());
  }

  std::unique_ptr<GeneratedStyles::ValuedStyle> looks;
  std::vector<std::unique_ptr<Row>> sets;
};

TEST_P(RMeterLooks, ValueBoxesWhilePlayingAndIntoSilence)
{
  // Room below the meters' value boxes for their frames.
  ASSERT_NO_FATAL_FAILURE(OpenStyledWindow(S(1060), S(350)));

  Row& playing = AddRow(10, "playing");
  Row& held = AddRow(360, "1 s of silence");
  Row& fallen = AddRow(710, "reset, then 3 s of silence");
  for (Row* row : {&playing, &held, &fallen})
    Play(*row, 0.5, 0.7, 1.0 / 3.0, 0.0075);
  Play(held, 1.0, 0.0, 1.0, 1.0);
  fallen.set->ResetAll();
  Play(fallen, 3.0, 0.0, 1.0, 1.0);
  Show();
  window->Redraw();
  Pump();
  SaveWindowPicture(window->Handle(), GetParam().file);

  // Every value box stands whole in the window: below its middle the window's own ground
  // shows again, as it does left of the first box.
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  RControl* first = playing.in->valueBox;
  const uint32_t ground = image.At(first->windowX - S(4), first->windowY + first->height / 2);
  for (Row* row : {&playing, &held, &fallen})
    for (RPeakMeter::Item* item : {static_cast<RPeakMeter::Item*>(row->in), static_cast<RPeakMeter::Item*>(row->c),
                                   static_cast<RPeakMeter::Item*>(row->cm)})
    {
      RControl* box = item->valueBox;
      const int32_t below = box->windowY + box->height + S(2);
      ASSERT_LT(below, image.height) << Text(item);
      EXPECT_EQ(image.At(box->windowX + box->width / 2, below), ground) << Text(item);
    }

  // While the reductions stand still, each bar ends at its hold and at the level of its box on
  // the scale (places are square roots of amplitudes): -9.54 dB at 0.577, -42.5 dB at 0.087.
  const double segment = 4.0 / double(playing.c->barMeter->clientRect.y2 - playing.c->barMeter->clientRect.y1);
  for (const auto& [item, place] : {std::pair{playing.c, std::sqrt(1.0 / 3.0)}, std::pair{playing.cm, std::sqrt(0.0075)}})
  {
    const BarReading reading = ReadBar(image, item);
    EXPECT_NEAR(reading.hold, place, segment) << Text(item);
    EXPECT_NEAR(reading.barEnd, place, 2 * segment) << Text(item) << ": the bar ends elsewhere than its hold";
  }
  EXPECT_EQ(Text(playing.c), "-9.54");
  EXPECT_EQ(Text(playing.cm), "-42.5");
  // The input's box keeps its peak until it is clicked; silence alone reads "silence".
  EXPECT_EQ(Text(held.in), "-3.10");
  EXPECT_EQ(Text(held.c), "-9.54");
  EXPECT_EQ(Text(held.cm), "-42.5");
  EXPECT_EQ(Text(fallen.c), "0.00");
  EXPECT_EQ(Text(fallen.cm), "0.00");
  EXPECT_EQ(Text(fallen.in), "silence");

  // Every dB label, the end ones too, stands centred on its tick, and the scale's ticks stand
  // level with the bar: the top one where a full reduction's bar ends, the bottom one where
  // the input's bar starts.
  for (Row* row : {&playing, &held, &fallen})
  {
    const RStaticAxis* axis = row->axis->axis;
    const RRectangle& r = axis->clientRect;
    const int32_t ax = axis->windowX, ay = axis->windowY;
    const int32_t length = axis->options.tickLength;
    std::vector<AxisLabelInk::Run> ticks =
        AxisLabelInk::Runs(image, ax + r.x2, ay + r.y1, ax + r.x2, ay + r.y2, true, 0);
    const std::vector<AxisLabelInk::Run> labels =
        AxisLabelInk::Runs(image, ax + r.x1, ay + r.y1, ax + r.x2 - length - 1, ay + r.y2, true, 2);
    std::vector<double> tickRows;
    for (const AxisLabelInk::Run& tick : ticks)
      tickRows.push_back(tick.Centre());
    AxisLabelInk::ExpectRunsOnLines(labels, tickRows, 1.5, GetParam().file);
    ASSERT_EQ(labels.size(), row->axis->renderer.labels.GetCount() > 0 ? ticks.size() : 0u);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_LE(labels.front().Centre() - ticks.front().Centre(), 1.5) << "0 dB";
    EXPECT_LE(ticks.back().Centre() - labels.back().Centre(), 1.5) << "silence";
    if (row != &playing)
      continue;
    const std::vector<int32_t> full = LitRows(image, row->cm, row->cm->barMeter->clientRect.y2);
    const std::vector<int32_t> input = LitRows(image, row->in, row->in->barMeter->clientRect.y1);
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(input.empty());
    EXPECT_NEAR(ticks.front().Centre(), full.front(), 1.5) << "0 dB";
    EXPECT_NEAR(ticks.back().Centre(), input.back(), 1.5) << "silence";
    std::printf("%s ticks %.1f..%.1f, bars %d..%d\n", GetParam().file, ticks.front().Centre(), ticks.back().Centre(),
                full.front(), input.back());
  }
}

// Before the first refresh each value box already shows its item at rest, in ink.
TEST_P(RMeterLooks, ValueBoxesShowTheirTextsBeforeTheFirstRefresh)
{
  ASSERT_NO_FATAL_FAILURE(OpenStyledWindow(S(400), S(350)));
  Row& row = AddRow(10, "at rest");
  Show();
  window->Redraw();
  Pump();
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  const std::pair<RPeakMeter::Item*, const char*> cases[] = {{row.in, "silence"}, {row.c, "0.00"}, {row.cm, "0.00"}};
  for (const auto& [item, text] : cases)
  {
    EXPECT_EQ(Text(item), text);
    RControl* box = item->valueBox;
    const int32_t y = box->windowY + box->height / 2;
    const uint32_t ground = image.At(box->windowX + S(4), y);
    int32_t ink = 0;
    for (int32_t x = box->windowX + S(4); x < box->windowX + box->width - S(4); ++x)
      ink += AxisLabelInk::Far(image.At(x, y), ground);
    EXPECT_GT(ink, S(3)) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, RMeterLooks,
                         ::testing::Values(MeterLooksCase{"Default", 1.0, "meters-default.png"},
                                           MeterLooksCase{"Silver (standard sliders)", 1.0, "meters-silver.png"},
                                           MeterLooksCase{"Default", 1.5, "meters-default-150.png"},
                                           MeterLooksCase{"Silver (standard sliders)", 1.5, "meters-silver-150.png"}),
                         [](const ::testing::TestParamInfo<MeterLooksCase>& info) {
                           return std::string(info.param.style[0] == 'S' ? "Silver" : "Default") +
                                  (info.param.scale > 1.0 ? "150" : "100");
                         });

}  // namespace
