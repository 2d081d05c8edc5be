// The harmonics generator window: its rows and knobs, new seeds from the shared random state,
// the sample analyser with good, bad and stored files, and the position mark.

#include <cmath>

#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/value/RKnob.h"
#include "controls/value/RTracker.h"
#include "foundation/RRandom.h"
#include "graphs/RGraphEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditorHarmonicsGenerator.h"
#include "graphs/signalgen/SignalGeneratorTestSupport.h"
#include "support/AudioFileTestSupport.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
constexpr double Pi = 3.14159265358979323846;

class RSignalHarmonicsGenerators : public RSignalGeneratorTest
{
protected:
  RSignalGeneratorEditorHarmonicsGenerator* OpenGenerator(int32_t kind = 0)
  {
    target.mode = 1;
    Open(kind);
    ClickOn(FindNamed(editor, "Generator"));
    harmonics = editor->GetHarmonicsWindow();
    EXPECT_NE(harmonics, nullptr);
    if (!harmonics)
      return nullptr;
    GrowToMinimalSize(harmonics);
    harmonics->Redraw();
    Pump();
    return harmonics;
  }
  // Mono 16-bit sines: the first half at one frequency, the second at another.
  std::string SineFile(const char* name, double seconds, double first, double second)
  {
    const int32_t frames = int32_t(seconds * 44100);
    std::vector<int32_t> samples(static_cast<size_t>(frames));
    double phase = 0.0;
    for (int32_t i = 0; i < frames; ++i)
    {
      phase += 2 * Pi * (i < frames / 2 ? first : second) / 44100;
      samples[size_t(i)] = int32_t(20000 * std::sin(phase));
    }
    return files.WriteFile(name, WavFile(1, 1, 44100, 16, PcmBytes(samples, 16)));
  }
  std::string Log() { return Utf8(harmonics->GetLog()->GetText()); }
  void Row(const char* name, int32_t key)
  {
    ClickOn(harmonics->GetValueControl(name));
    Key(key);
  }

  RSignalGeneratorEditorHarmonicsGenerator* harmonics = nullptr;
  TempFolder files{"kelvane-harmonics"};
};

TEST_F(RSignalHarmonicsGenerators, RowsRebuildTheHarmonicsAndReachTheEditor)
{
  ASSERT_NE(OpenGenerator(), nullptr);
  EXPECT_TRUE(harmonics->IsWindowVisible());
  RNotifyCounter heard;
  editor->OnHarmonicsGeneratorChanged.AddHandler(&heard, &RNotifyCounter::OnNotify);
  struct Case
  {
    const char* row;
    int32_t key;
    double RSignalGenerator::*setting;
    double expected;
  };
  const Case cases[] = {{"Fullness", 35, &RSignalGenerator::Fullness, 1.0},
                        {"Slope", 35, &RSignalGenerator::Slope, 1.0},
                        {"Harmonicity", 36, &RSignalGenerator::Harmonicity, -1.0},
                        {"Noise", 35, &RSignalGenerator::Noise, 1.0},
                        {"Sharpen", 36, &RSignalGenerator::Sharpen, -1.0}};
  for (const Case& c : cases)
  {
    float before[SignalMaxHarmonics];
    std::copy(target.Magnitudes, target.Magnitudes + SignalMaxHarmonics, before);
    const int32_t heardBefore = heard.count;
    Row(c.row, c.key);
    EXPECT_EQ(target.*c.setting, c.expected) << c.row;
    EXPECT_GT(heard.count, heardBefore) << c.row;
    double changed = 0.0;
    for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
      changed = std::max(changed, std::fabs(double(before[i]) - target.Magnitudes[i]));
    EXPECT_GT(changed, 1e-4) << c.row;
  }
  // Without a sample the analyser says so.
  EXPECT_EQ(Log(), "Sample not loaded or too short.");
}

TEST_F(RSignalHarmonicsGenerators, KnobsCarryTheirLabelsAndSpanTwoColumns)
{
  ASSERT_NE(OpenGenerator(1), nullptr);
  for (const char* name : {"Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "Sharpen", "SampleRatio"})
  {
    auto* knob = dynamic_cast<RKnob*>(harmonics->GetValueControl(name));
    ASSERT_NE(knob, nullptr) << name;
    EXPECT_FALSE(Utf8(knob->GetCaption().GetText()).empty()) << name;
    EXPECT_EQ(RLayoutGrid::GetHorizontalSpan(knob), 2) << name;
    EXPECT_EQ(FindNamed(harmonics, (std::string(name) + "Label").c_str()), nullptr) << name;
  }
  EXPECT_EQ(Utf8(dynamic_cast<RKnob*>(harmonics->GetValueControl("FundamentalMinimum"))->GetCaption().GetText()),
            "Fundamental minimum");
}

TEST_F(RSignalHarmonicsGenerators, RandomSeedsFollowTheShared64BitSequence)
{
  ASSERT_NE(OpenGenerator(), nullptr);
  RRandom::SetState64(977);
  uint64_t expected = 977;
  float first[SignalMaxHarmonics];
  for (int32_t press = 0; press < 2; ++press)
  {
    ClickOn(FindNamed(harmonics, "NewSeed"));
    expected = expected * 214013u + 2531011u;
    EXPECT_EQ(uint64_t(target.Seed), expected) << press;
    if (press == 0)
      std::copy(target.Magnitudes, target.Magnitudes + SignalMaxHarmonics, first);
  }
  double changed = 0.0;
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
    changed = std::max(changed, std::fabs(double(first[i]) - target.Magnitudes[i]));
  EXPECT_GT(changed, 1e-3);
}

TEST_F(RSignalHarmonicsGenerators, AnAnalysedFileGivesItsPitchAndTheRatioMixesBothSources)
{
  ASSERT_NE(OpenGenerator(), nullptr);
  const std::string path = SineFile("sine.wav", 1.0, 441.0, 441.0);
  // The generator alone first.
  Row("SampleRatio", 36);
  ASSERT_TRUE(harmonics->AnalyseAudioFileFrom(RString::FromText(path.c_str())));
  EXPECT_EQ(Utf8(target.SampleFilePath), path);
  EXPECT_NE(Log().find("Sample analyzed successfuly."), std::string::npos) << Log();
  EXPECT_NE(Log().find("Detected pitch 44"), std::string::npos) << Log();
  EXPECT_EQ(target.periodSample.frames, SignalTableSize);
  float generated[SignalMaxHarmonics];
  std::copy(target.Magnitudes, target.Magnitudes + SignalMaxHarmonics, generated);
  // The sample alone: one period of a sine is the fundamental alone.
  Row("SampleRatio", 35);
  EXPECT_EQ(target.SampleRatio, 1.0);
  EXPECT_GT(target.Magnitudes[0], 0.9);
  for (int32_t i = 1; i < 16; ++i)
    EXPECT_LT(target.Magnitudes[i], 0.05) << i;
  // Back to the generator alone: its own series again.
  Row("SampleRatio", 36);
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
    EXPECT_NEAR(target.Magnitudes[i], generated[i], 1e-6) << i;
  harmonics->Redraw();
  Pump();
  SaveWindowPicture(HandleOf(harmonics), "graphs-signalgen-harmonics-analysed.png");
}

TEST_F(RSignalHarmonicsGenerators, DraggingThePositionMarkAnalysesTheNewPosition)
{
  ASSERT_NE(OpenGenerator(), nullptr);
  ASSERT_TRUE(harmonics->AnalyseAudioFileFrom(RString::FromText(SineFile("two.wav", 4.0, 220.0, 882.0).c_str())));
  EXPECT_NE(Log().find("Detected pitch 22"), std::string::npos) << Log();
  RGraphEditor* sample = harmonics->GetSampleEditor();
  harmonics->Redraw();
  Pump();
  const RRectangle area = sample->graphArea;
  ASSERT_TRUE(sample->HasGraphArea());
  RECT w{};
  GetWindowRect(HandleOf(harmonics), &w);
  const int32_t y = w.top + sample->windowY + (area.y1 + area.y2) / 2;
  const auto column = [&](double position) {
    return w.left + sample->windowX + area.x1 + int32_t(std::lround(position * (area.x2 - area.x1)));
  };
  Driver::AdvanceClock(1000);
  Driver::PressButton(Driver::Left, column(target.SamplePosition), y);
  Pump();
  for (double position : {0.5, 0.8})
  {
    Driver::MoveMouse(column(position), y);
    Pump();
  }
  Driver::ReleaseButton(Driver::Left, column(0.8), y);
  Pump();
  EXPECT_NEAR(target.SamplePosition, 0.8, 0.02);
  EXPECT_NE(Log().find("Detected pitch 88"), std::string::npos) << Log();
}

TEST_F(RSignalHarmonicsGenerators, ABadFileShowsItsMessageAndKeepsTheSample)
{
  ASSERT_NE(OpenGenerator(), nullptr);
  const std::string good = SineFile("good.wav", 0.5, 441.0, 441.0);
  ASSERT_TRUE(harmonics->AnalyseAudioFileFrom(RString::FromText(good.c_str())));
  const int32_t frames = target.loadedSample.frames;
  std::string shown;
  script.Start(window.get(), {[&](RControl* d) {
                 ASSERT_NE(d, nullptr);
                 auto* box = dynamic_cast<RMessageDialogWindow*>(d);
                 ASSERT_NE(box, nullptr);
                 shown = Utf8(box->info->GetContent().GetText());
                 d->CloseByUser();
               }});
  EXPECT_FALSE(harmonics->AnalyseAudioFileFrom(RString::FromText(files.WriteFile("bad.wav", Bytes(200, 7)).c_str())));
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(target.loadedSample.frames, frames);
  EXPECT_EQ(Utf8(target.SampleFilePath), good);
}

TEST_F(RSignalHarmonicsGenerators, AStoredPathIsLoadedAgainAndAMissingOneIgnored)
{
  struct Case
  {
    bool exists;
  };
  for (const Case& c : {Case{true}, Case{false}})
  {
    target.loadedSample.Clear();
    target.loadedSample.frames = 0;
    target.SampleFilePath =
        RString::FromText((c.exists ? SineFile("stored.wav", 0.5, 441.0, 441.0) : files.Path("gone.wav")).c_str());
    window.reset();
    MakeWindow(400, 300);
    Show();
    ASSERT_NE(OpenGenerator(), nullptr);
    EXPECT_EQ(target.loadedSample.frames > 0, c.exists);
  }
}

}  // namespace
