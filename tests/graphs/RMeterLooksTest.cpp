// The peak meters in both generated styles at 100 % and 150 %: while a signal plays, one
// second into digital silence (the reductions held) and, after a reset, three seconds into it
// (fallen with their bars). Pictures to look at, and the value boxes' texts.

#include <memory>
#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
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
    meters->layouts[0]->AddControl(RPeakMeter::CreateAxisdB(meters, false, true));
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
  static std::string Text(RPeakMeter::Item* item) { return Narrow(item->valueBox->GetContent().GetText()); }

  std::unique_ptr<GeneratedStyles::ValuedStyle> looks;
  std::vector<std::unique_ptr<Row>> sets;
};

TEST_P(RMeterLooks, ValueBoxesWhilePlayingAndIntoSilence)
{
  looks = std::make_unique<GeneratedStyles::ValuedStyle>();
  ASSERT_EQ(Narrow(LoadStyleAtScale(*looks, GetParam().style, GetParam().scale)), "");
  looks->Init(windows);
  MakeWindow(S(1060), S(320));
  window->SetStyle(looks.get());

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

  EXPECT_EQ(Text(playing.c), "-9.54");
  EXPECT_EQ(Text(playing.cm), "-42.5");
  // The input's box keeps its peak until it is clicked; silence alone reads "silence".
  EXPECT_EQ(Text(held.in), "-3.10");
  EXPECT_EQ(Text(held.c), "-9.54");
  EXPECT_EQ(Text(held.cm), "-42.5");
  EXPECT_EQ(Text(fallen.c), "0.00");
  EXPECT_EQ(Text(fallen.cm), "0.00");
  EXPECT_EQ(Text(fallen.in), "silence");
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
