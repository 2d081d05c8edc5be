// The alignment editor driven through the window server as a user drives it, over instances
// that a VST 2 host holds: settings, command buttons, the Analyse command with its polling, the
// log, the meters and the cancellation graph.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/value/RValueButton.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/progress/RProgressWindow.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "foundation/RUnitTexts.h"
#include "graphs/RGraphEditor.h"
#include "graphs/meters/RPeakMeter.h"
#include "io/RXmlItem.h"
#include "styles/GeneratedStylesSupport.h"
#include "support/KelvaneTestSupport.h"
#include "tests/editor/kelvane/KelvaneEditorTestSupport.h"

using namespace kelvaneeditor;

namespace
{
constexpr double Rate = 48000.0;

class RKelvaneAlignmentPanelTest : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    RInstallKelvaneEditor();
    host = HostRecord{};
    SetTransport(0, false, Rate);
  }
  void TearDown() override
  {
    tracks.clear();
    RWindowSystemTest::TearDown();
  }
  // Window messages, then the events they posted (clicks, notifications), then what those did.
  void Run()
  {
    Pump();
    REventProcessor::Global().DispatchEvents();
    Pump();
  }
  Track& AddTrack(int32_t width = 900, int32_t height = 520)
  {
    const int32_t n = int32_t(tracks.size());
    tracks.push_back(std::make_unique<Track>(10 + (width + 50) * (n % 2), 10 + (height + 10) * (n / 2), width, height, Rate));
    Run();
    return *tracks.back();
  }
  void Click(Track& track, RControl* control)
  {
    const RPoint2D p = track.Centre(control);
    RWin32TestDriver::Click(RWin32TestDriver::Left, p.x, p.y);
    Run();
  }
  // Advances the clock by one poll period and lets the timers run.
  void Tick()
  {
    RWin32TestDriver::AdvanceClock(RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds);
    Run();
  }
  // The topmost row of the column where the magenta curve shows, blended or not; -1 for none.
  static int32_t RowOfCurve(HWND hwnd, int32_t column, int32_t top, int32_t bottom)
  {
    for (int32_t y = top; y <= bottom; ++y)
    {
      const uint32_t p = RWin32TestDriver::ReadWindowPixel(hwnd, column, y);
      if ((p & 0xFF) > 110 && ((p >> 8) & 0xFF) < 100)
        return y;
    }
    return -1;
  }
  static int32_t DifferingPixels(const RWin32TestDriver::Image& a, const RWin32TestDriver::Image& b, RControl* control)
  {
    int32_t n = 0;
    for (int32_t y = control->windowY; y < control->windowY + control->height; ++y)
      for (int32_t x = control->windowX; x < control->windowX + control->width; ++x)
        n += a.At(x, y) != b.At(x, y);
    return n;
  }

  std::vector<std::unique_ptr<Track>> tracks;
};

struct SettingCase
{
  const char* name;
  int32_t index;
  int32_t notches;
  bool hostSees;
};

TEST_F(RKelvaneAlignmentPanelTest, EverySettingChangesItsParameterAndTheHostHearsItsAutomatedOne)
{
  const SettingCase cases[] = {
      {"Group", RKelvaneAudioEffectPlugin::GroupParameter, 2, false},
      {"Algorithm", RKelvaneAudioEffectPlugin::AlgorithmParameter, -1, false},
      {"Maximum delay", RKelvaneAudioEffectPlugin::MaxDelayParameter, 40, false},
      {"Delay", RKelvaneAudioEffectPlugin::DelayParameter, 3, true},
      {"Noise floor", RKelvaneAudioEffectPlugin::NoiseFloorParameter, 60, false},
  };
  Track& track = AddTrack();
  for (const SettingCase& c : cases)
  {
    RParameterDescription& description = track.product->parameters[c.index];
    RValueButton* button = track.panel->settings[c.index];
    ASSERT_NE(button, nullptr) << c.name;
    const double before = description.GetNormalized();
    host.automation.clear();
    const RPoint2D p = track.Centre(button);
    RWin32TestDriver::MoveMouse(p.x, p.y);
    RWin32TestDriver::Wheel(120 * c.notches, p.x, p.y);
    Run();
    const double after = description.GetNormalized();
    EXPECT_EQ(after > before, c.notches > 0) << c.name;
    EXPECT_NE(after, before) << c.name;
    if (c.hostSees)
    {
      ASSERT_FALSE(host.automation.empty()) << c.name;
      EXPECT_EQ(host.automation.back().first, track.ParameterIndex("Delay")) << c.name;
      EXPECT_NEAR(host.automation.back().second, after, 1e-6) << c.name;
    }
    else
    {
      EXPECT_TRUE(host.automation.empty()) << c.name;
    }
  }
  EXPECT_EQ(track.product->GetGroup(), 2);
  EXPECT_EQ(track.product->parameters[RKelvaneAudioEffectPlugin::DelayParameter].data.integer.current, 3);
  // The Delay moved the applied delay: the log shows it.
  EXPECT_EQ(Utf8(track.panel->logMarkup), Utf8(RKelvaneAudioEffectPlugin::LogMarkup(3, Rate)));
}

TEST_F(RKelvaneAlignmentPanelTest, TheCommandButtonsSwitchInEveryEditorOfTheGroup)
{
  Track& first = AddTrack();
  Track& second = AddTrack();
  const int32_t group = first.product->GetGroup();
  RKelvaneAudioEffectPlugin::sGroupBypass[group] = false;

  Click(first, first.panel->bypassAllButton);
  EXPECT_TRUE(RKelvaneAudioEffectPlugin::sGroupBypass[group].load());
  EXPECT_TRUE(first.panel->bypassAllButton->IsSwitched());
  EXPECT_TRUE(second.panel->bypassAllButton->IsSwitched());
  Click(second, second.panel->bypassAllButton);
  EXPECT_FALSE(RKelvaneAudioEffectPlugin::sGroupBypass[group].load());
  EXPECT_FALSE(first.panel->bypassAllButton->IsSwitched());

  // Main track is one member's at a time.
  Click(first, first.panel->mainTrackButton);
  EXPECT_TRUE(first.product->mainTrack.load());
  Click(second, second.panel->mainTrackButton);
  EXPECT_TRUE(second.product->mainTrack.load());
  EXPECT_FALSE(first.product->mainTrack.load());
  EXPECT_FALSE(first.panel->mainTrackButton->IsSwitched());
  EXPECT_TRUE(second.panel->mainTrackButton->IsSwitched());
  Click(second, second.panel->mainTrackButton);
  EXPECT_FALSE(second.product->mainTrack.load());
  EXPECT_FALSE(second.panel->mainTrackButton->IsSwitched());

  // INV inverts this track only.
  Click(first, first.panel->invButton);
  EXPECT_TRUE(first.product->invertPhase.load());
  EXPECT_FALSE(second.product->invertPhase.load());
  Click(first, first.panel->invButton);
  EXPECT_FALSE(first.product->invertPhase.load());
}

TEST_F(RKelvaneAlignmentPanelTest, AnalyseAlignsTheGroupWhileTheMetersAndTheGraphFollowTheAudio)
{
  // The second track is the first arriving 20 samples later, reversed in polarity.
  constexpr int32_t Offset = 20;
  constexpr int32_t Blocks = 400;
  const std::vector<float> source = MakeSource(Blocks * Track::BlockSize + Offset, Rate, 11);
  std::vector<float> early(source.begin() + Offset, source.end());
  std::vector<float> late(source.begin(), source.end() - Offset);
  for (float& v : late)
    v = -v;
  Track& first = AddTrack();
  Track& second = AddTrack();
  const RColor ratioColour(255, 0, 255, 255);
  for (Track* t : {&first, &second})
  {
    t->panel->ratioGraph.ownColor = ratioColour;
    t->window->Redraw();
  }
  Run();
  RGraphEditor* graph = first.panel->graphEditor;
  ASSERT_TRUE(graph->HasGraphArea());
  const HWND hwnd = first.window->Handle();
  // How far below 0 dB the curve runs at 100 Hz, in pixels.
  auto depth = [&] {
    const RRectangle& area = graph->graphArea;
    const int32_t column = graph->windowX + int32_t(first.panel->ratioGraph.ToPixelX(2.0));
    const int32_t row = RowOfCurve(hwnd, column, graph->windowY + area.y1, graph->windowY + area.y2);
    return row < 0 ? -1 : row - (graph->windowY + area.y1);
  };
  // No cancellation yet: the curve runs along 0 dB.
  EXPECT_GE(depth(), 0);
  EXPECT_LE(depth(), 1);
  const RWin32TestDriver::Image quiet = RWin32TestDriver::ReadWindow(hwnd);

  Click(first, first.panel->mainTrackButton);
  Click(first, first.panel->analyseButton);
  ASSERT_TRUE(first.panel->IsAnalysing());
  ASSERT_NE(first.panel->progress, nullptr);
  int32_t block = 0;
  while (first.panel->IsAnalysing() && block < Blocks)
  {
    SetTransport(block, true, Rate);
    first.Play(early.data() + size_t(block) * Track::BlockSize);
    second.Play(late.data() + size_t(block) * Track::BlockSize);
    // A detection handed over ends within a block's time, as for a host playing in real time.
    ASSERT_TRUE(RKelvaneAudioEffectPlugin::WaitForDetection(60000));
    ++block;
    if (block % 8 == 0)
    {
      // The editor's refresh timer, then one poll period.
      first.product->ProcessUpdate();
      second.product->ProcessUpdate();
      Tick();
    }
  }
  ASSERT_FALSE(first.panel->IsAnalysing()) << "blocks played: " << block;
  EXPECT_EQ(first.product->requestedDelay.load(), Offset);
  EXPECT_EQ(second.product->requestedDelay.load(), 0);
  EXPECT_FALSE(first.product->invertPhase.load());
  EXPECT_TRUE(second.product->invertPhase.load());
  EXPECT_TRUE(second.panel->invButton->IsSwitched());
  EXPECT_EQ(Utf8(first.panel->logMarkup), Utf8(RKelvaneAudioEffectPlugin::LogMarkup(Offset, Rate)));
  EXPECT_EQ(Utf8(second.panel->logMarkup), Utf8(RKelvaneAudioEffectPlugin::LogMarkup(0, Rate)));

  // Before the alignment took effect the tracks cancelled: the meters and the curve moved.
  first.product->ProcessUpdate();
  first.window->Redraw();
  Run();
  const RWin32TestDriver::Image playing = RWin32TestDriver::ReadWindow(hwnd);
  for (int32_t slot = 0; slot < 3; ++slot)
    EXPECT_GT(DifferingPixels(quiet, playing, first.panel->metersContainer->GetChild(1 + 2 * slot)), 0) << slot;
  auto* in = static_cast<RPeakMeter::Item*>(first.panel->metersContainer->GetChild(1));
  EXPECT_NE(Utf8(in->valueBox->GetContent()->text), Utf8(Translate(RString("silence"))));
  EXPECT_GT(depth(), 10);

  // Aligned and inverted, the tracks add up again and the curve climbs back to 0 dB.
  for (int32_t b = 0; b < 120 && block < Blocks; ++b, ++block)
  {
    SetTransport(block, true, Rate);
    first.Play(early.data() + size_t(block) * Track::BlockSize);
    second.Play(late.data() + size_t(block) * Track::BlockSize);
  }
  first.product->ProcessUpdate();
  first.window->Redraw();
  Run();
  EXPECT_GE(depth(), 0);
  EXPECT_LE(depth(), 2);
}

// The wait is timed by the clock, also when the polls come late (a VST 2 host drives the timers
// from its idle calls): the bar spans the whole 8 seconds, and the message comes with the first
// poll at 8 seconds, not after 80 polls.
TEST_F(RKelvaneAlignmentPanelTest, AnalyseWithTheTransportStoppedTimesOutAfterEightSecondsAndLeavesTheCaptureArmed)
{
  constexpr int32_t wait = 8000;
  constexpr double end = RKelvaneAudioEffectPlugin::AnalysisProgressEnd;
  for (const int32_t period : {RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds, 125, 330})
  {
    SCOPED_TRACE(period);
    Track& track = AddTrack();
    const int32_t windowsBefore = windows->windowList.GetCount();
    // Not a double click with the last case's click.
    RWin32TestDriver::AdvanceClock(1000);
    Click(track, track.panel->analyseButton);
    ASSERT_TRUE(track.panel->IsAnalysing());
    RProgressWindow* progress = track.panel->progress;
    EXPECT_EQ(Utf8(progress->labels[0]->GetContent()->text), "Analysing audio...");
    EXPECT_EQ(progress->GetValue(0), 0.0);
    int32_t elapsed = 0;
    for (int32_t step = 1; elapsed + period < wait; ++step)
    {
      elapsed += period;
      SetTransport(step, false, Rate);
      std::vector<float> silence(Track::BlockSize, 0.0f);
      track.Play(silence.data());
      RWin32TestDriver::AdvanceClock(DWORD(period));
      Run();
      ASSERT_TRUE(track.panel->IsAnalysing()) << elapsed;
      EXPECT_NEAR(track.panel->progress->GetValue(0), end * elapsed / wait, 1e-9) << elapsed;
    }
    // The poll at 8 seconds shows the message, with the wait window gone; a user closes it.
    std::string shown;
    RDialogScript script;
    const HWND waitWindow = HandleOf(track.panel->progress);
    RWin32TestDriver::AdvanceClock(DWORD(period));
    script.Start(track.window.get(), {[&](RControl* box) {
                                        ASSERT_NE(box, nullptr);
                                        EXPECT_FALSE(IsWindow(waitWindow) && IsWindowVisible(waitWindow));
                                        EXPECT_FALSE(track.panel->IsAnalysing());
                                        RControl* info = FindNamed(box, "Info");
                                        ASSERT_NE(info, nullptr);
                                        shown = Utf8(static_cast<RControlContent*>(info)->GetContent()->text);
                                        RDialogScript::ClickNamed(box, "Button");
                                      }});
    script.Ignore(track.panel->progress);
    Pump();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, "Analysis has not been done. Please ensure you activate playback first.");
    EXPECT_FALSE(track.panel->IsAnalysing());
    EXPECT_LE(windows->windowList.GetCount(), windowsBefore);
    EXPECT_NE(track.product->captureState.load(), RKelvaneAudioEffectPlugin::Idle);
    tracks.clear();
    Run();
  }
}

TEST_F(RKelvaneAlignmentPanelTest, ClosingTheEditorDuringAnAnalysisLeavesNoTimerOrWindowBehind)
{
  Track& track = AddTrack();
  const int32_t windowsBefore = windows->windowList.GetCount();
  Click(track, track.panel->analyseButton);
  ASSERT_TRUE(track.panel->IsAnalysing());
  RKelvaneAlignmentPanel* panel = track.panel;
  track.CloseEditor();
  EXPECT_EQ(track.product->editorView.load(), nullptr);
  EXPECT_FALSE(panel->IsAnalysing());
  EXPECT_FALSE(panel->timerRunning);
  EXPECT_EQ(windows->windowList.GetCount(), windowsBefore);
  // The time-out would have come within these; nothing shows up.
  for (int32_t i = 0; i < RKelvaneAudioEffectPlugin::AnalysisPollCount + 5; ++i)
    Tick();
  EXPECT_EQ(windows->windowList.GetCount(), windowsBefore);
  // The window that held the panel goes; the plug-in lives on without an editor.
  track.window.reset();
  track.product->UpdateLog();
  track.product->ProcessUpdate();
}

struct LogCase
{
  int32_t requested;
  int32_t delayParameter;
  double rate;
  const char* samples;
  const char* ms;
  const char* cm;
  const char* inch;
};

// Silent input with the transport stopped reads "silence" in the In box, also after the block
// routine's denormal guard, whether the host hands one buffer for input and output or two.
TEST_F(RKelvaneAlignmentPanelTest, SilentInputReadsSilenceInTheInBox)
{
  Track& track = AddTrack();
  auto* in = static_cast<RPeakMeter::Item*>(track.panel->metersContainer->GetChild(1));
  const std::vector<float> silence(Track::BlockSize, 0.0f);
  for (const bool inPlace : {true, false})
  {
    for (int32_t block = 0; block < 64; ++block)
    {
      if (inPlace)
        track.Play(silence.data());
      else
      {
        std::vector<float> left = silence, right = silence, outLeft(Track::BlockSize), outRight(Track::BlockSize);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        track.vst->processReplacing(inputs, outputs, Track::BlockSize);
      }
    }
    track.product->ProcessUpdate();
    Run();
    EXPECT_EQ(Utf8(in->valueBox->GetContent()->text), Utf8(Translate(RString("silence")))) << "in place: " << inPlace;
  }
}

TEST_F(RKelvaneAlignmentPanelTest, TheLogShowsTheAppliedDelayInSamplesMillisecondsCentimetresAndInches)
{
  const LogCase cases[] = {
      {441, 0, 44100.0, "441", "10.00", "343.2", "135.1"},
      {48, 0, 48000.0, "48", "1.00", "34.3", "13.5"},
      {0, -5, 48000.0, "0", "0.00", "0.0", "0.0"},
      {40, 2, 48000.0, "42", "0.88", "30.0", "11.8"},
  };
  Track& track = AddTrack();
  for (const LogCase& c : cases)
  {
    track.product->sampleRate = c.rate;
    track.product->requestedDelay = c.requested;
    track.product->parameters[RKelvaneAudioEffectPlugin::DelayParameter].data.integer.current = c.delayParameter;
    track.product->UpdateLog();
    const std::string expected = std::string("<tr><td width=25%><center><l3>") + c.samples +
                                 "</l3> samples</td><td width=25%><l3>" + c.ms + "</l3> ms</td><td width=25%><l3>" +
                                 c.cm + "</l3> cm</td><td width=25%><l3>" + c.inch + "</l3> inch</td></tr>";
    EXPECT_EQ(Utf8(track.panel->logMarkup), expected);
  }
}

TEST_F(RKelvaneAlignmentPanelTest, TheGraphEditorReadsOutCancellationAndFrequency)
{
  Track& track = AddTrack();
  RString text;
  RKelvaneAlignmentPanel::CancellationValueText(text, *track.panel->graphEditor, 0.5);
  EXPECT_EQ(Utf8(text), "-20.00 dB");
  RKelvaneAlignmentPanel::LogFrequencyValueText(text, *track.panel->graphEditor, 3.0);
  EXPECT_EQ(Utf8(text), Utf8(FrequencyText(1000.0)));
  // 1.0 at 0 dB, 0.01 and below at -40 dB.
  EXPECT_DOUBLE_EQ(RKelvaneReductionGraph::LevelOf(1.0f), 0.0);
  EXPECT_DOUBLE_EQ(RKelvaneReductionGraph::LevelOf(0.01f), -40.0);
  EXPECT_DOUBLE_EQ(RKelvaneReductionGraph::LevelOf(0.001f), -40.0);
}

// The meters stand between two dB scales: the left one with its ticks towards the bars, the
// right one on the opposite side with labels only.
TEST_F(RKelvaneAlignmentPanelTest, TheMetersHaveATickedScaleOnTheLeftAndAPlainOneOnTheRight)
{
  Track& track = AddTrack();
  std::vector<RPeakMeter::AxisdB*> scales;
  RControl* meters = track.panel->metersContainer;
  for (int32_t i = 0; i < meters->GetChildCount(); ++i)
    if (auto* scale = dynamic_cast<RPeakMeter::AxisdB*>(meters->GetChild(i)))
      scales.push_back(scale);
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_LT(scales[0]->windowX, scales[1]->windowX);
  EXPECT_TRUE(scales[0]->axis->options.ticks);
  EXPECT_FALSE(scales[0]->axis->options.oppositeSide);
  EXPECT_FALSE(scales[1]->axis->options.ticks);
  EXPECT_TRUE(scales[1]->axis->options.oppositeSide);
}
}  // namespace
namespace
{
// The editor in the product's textured style at 100 % and 150 %, with a group playing: pictures
// to look at.
class RKelvaneAlignmentLooks : public RKelvaneAlignmentPanelTest
{
protected:
  void TearDown() override
  {
    tracks.clear();
    looks.reset();
    RKelvaneAlignmentPanelTest::TearDown();
  }
  std::unique_ptr<GeneratedStyles::ValuedStyle> looks;
};

TEST_F(RKelvaneAlignmentLooks, PicturesOfTheEditorAtOneHundredAndOneHundredFiftyPercent)
{
  const struct
  {
    double scale;
    const char* file;
  } cases[] = {{1.0, "kelvane-editor-100.png"}, {1.5, "kelvane-editor-150.png"}};
  for (const auto& c : cases)
  {
    tracks.clear();
    looks = std::make_unique<GeneratedStyles::ValuedStyle>();
    const std::string failure = Outcome([&] {
      looks->SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
      RXmlItem configuration;
      configuration.SetAttribute(RString("Style"), RString::FromText(GeneratedStyles::Default));
      configuration.SetAttributeDouble(RString("ResizeX"), c.scale);
      configuration.SetAttributeDouble(RString("ResizeY"), c.scale);
      looks->LoadConfiguration(configuration);
      looks->ReadDefinition();
      looks->ReadTexturedDefinition();
    });
    ASSERT_EQ(failure, "") << c.file;
    looks->Init(windows);
    Track& first = AddTrack(int32_t(900 * c.scale), int32_t(520 * c.scale));
    Track& second = AddTrack(int32_t(900 * c.scale), int32_t(520 * c.scale));
    for (Track* t : {&first, &second})
    {
      t->window->SetStyle(looks.get());
      t->window->SetCaption(RString("RKelvane"), CaptionNormal);
    }
    // Two microphones of one source, the second a little later: the group cancels in places.
    const std::vector<float> source = MakeSource(120 * Track::BlockSize + 7, Rate, 5);
    for (int32_t b = 0; b < 120; ++b)
    {
      SetTransport(b, true, Rate);
      first.Play(source.data() + 7 + size_t(b) * Track::BlockSize);
      second.Play(source.data() + size_t(b) * Track::BlockSize);
    }
    first.product->requestedDelay = 7;
    first.product->invertPhase = true;
    first.product->UpdateLog();
    first.product->ProcessUpdate();
    first.window->Redraw();
    Run();
    // The scaled style makes the controls larger.
    if (c.scale > 1.0)
    {
      EXPECT_GT(first.panel->analyseButton->height, 40) << c.file;
    }
    // Into the build folder, beside the styles the build made.
    const std::string folder = std::filesystem::path(GeneratedStyles::Folder).parent_path().string();
    SaveWindowPicture(first.window->Handle(), (folder + "/" + c.file).c_str());
  }
}
}  // namespace

namespace
{
// The content object the control shows now.
const RContentData* Shown(RStatic* control)
{
  return &control->GetContent().Get();
}

TEST_F(RKelvaneAlignmentPanelTest, AStateLoadedOnAnotherThreadReachesTheEditorAtItsNextRefreshAndAnUnchangedLogStays)
{
  Track& track = AddTrack();
  RKelvaneAudioEffectPlugin& product = *track.product;
  product.ProcessUpdate();
  Run();
  const RContentData* before = Shown(track.panel->logView);
  // Marked but unchanged: the refresh takes the mark and leaves the laid-out log as it is.
  product.OnParametersChanged();
  ASSERT_TRUE(product.logDirty.load());
  product.ProcessUpdate();
  Run();
  EXPECT_FALSE(product.logDirty.load());
  EXPECT_EQ(Shown(track.panel->logView), before);

  RXmlItem state;
  product.Store(&state);
  state.SetAttributeInt(RString("RequestedDelay"), 7);
  state.SetAttributeInt(RString("MainTrack"), 1);
  std::thread([&] { product.Load(&state); }).join();
  // The loading thread changed the model only.
  EXPECT_EQ(product.GetAppliedDelay(), 7);
  EXPECT_EQ(Utf8(track.panel->logMarkup), Utf8(RKelvaneAudioEffectPlugin::LogMarkup(0, Rate)));
  EXPECT_EQ(Shown(track.panel->logView), before);
  EXPECT_FALSE(track.panel->mainTrackButton->IsSwitched());
  // The GUI thread's next refresh shows it.
  product.ProcessUpdate();
  Run();
  EXPECT_EQ(Utf8(track.panel->logMarkup), Utf8(RKelvaneAudioEffectPlugin::LogMarkup(7, Rate)));
  EXPECT_NE(Shown(track.panel->logView), before);
  EXPECT_TRUE(track.panel->mainTrackButton->IsSwitched());
}

// The graph repaints when the group's curves moved, not each time they were computed again
// to the same values.
TEST_F(RKelvaneAlignmentPanelTest, TheGraphRepaintsOnlyWhenItsCurvesMoved)
{
  Track& track = AddTrack();
  RKelvaneAudioEffectPlugin& product = *track.product;
  RKelvaneGroupData& group = RKelvaneAudioEffectPlugin::sGroupData[product.GetGroup()];
  RGraphEditor* graph = track.panel->graphEditor;
  product.ProcessUpdate();
  Run();
  ASSERT_TRUE(RIsEmpty(graph->dirtyRect));
  struct Case
  {
    const char* what;
    float change;  // added to one bin of the ratio curve
    bool repaints;
  };
  const Case cases[] = {{"computed again, unchanged", 0.0f, false}, {"one bin moved", 0.25f, true}};
  for (const Case& c : cases)
  {
    {
      RSynchronizerGuard guard(group.lock);
      group.ratioCurve[100] += c.change;
      group.curveUpdates.fetch_add(1);
    }
    product.ProcessUpdate();
    EXPECT_EQ(!RIsEmpty(graph->dirtyRect), c.repaints) << c.what;
    Run();
  }
}
}  // namespace
