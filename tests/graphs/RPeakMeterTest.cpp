// Peak meters: levels that fall off with the samples processed, the hold of reductions, bar
// positions and texts of the items, the channel menu, the value box clicks, the pixels of the
// bar meter, and an audio thread feeding while the GUI paints.

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/menu/RMenu.h"
#include "dialogs/richtext/RSTML.h"
#include "dsp/meter/RMeterLevels.h"
#include "graphs/GraphTestSupport.h"
#include "graphs/CountingDrawer.h"
#include "graphs/meters/RBarMeter.h"
#include "graphs/meters/RPeakMeter.h"
#include "windowing/control/RControlInvalidator.h"
#include "windowing/layout/RLayout.h"

namespace {

using Driver = RWin32TestDriver;

std::string Utf8(const RString& text)
{
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out += char(text.At(i));
  return out;
}

TEST(RMeterLevels, FallOffFollowsTheSamplesProcessed)
{
  struct Case
  {
    double rate;  // 0: none set
    int32_t silence;
    double expected;
  };
  const Case cases[] = {
      {0.0, 256, std::exp(-1.0)},
      {48000.0, 14400, std::exp(-1.0)},
      {48000.0, 0, 1.0},
      {44100.0, 13230 * 2, std::exp(-2.0)},
  };
  for (const Case& c : cases)
  {
    RMeterLevels levels(RMeterLevels::InputOutput);
    if (c.rate > 0)
      levels.SetSampleRate(c.rate);
    levels.SetLevel1(0, 1.0, 64);
    // Silence in blocks of varying length falls off by the total count.
    int32_t left = c.silence;
    for (int32_t block = 1; left > 0; block = block * 2 + 1)
    {
      const int32_t n = std::min(block, left);
      levels.SetLevel1(0, 0.0, n);
      left -= n;
    }
    EXPECT_NEAR(levels.Level1(0), c.expected, 1e-9) << c.rate << " " << c.silence;
  }
  // The output level raises the text peak; the input does not.
  RMeterLevels io(RMeterLevels::InputOutput);
  io.SetLevel1(0, 0.9, 10);
  io.SetLevel2(0, 0.25, 10);
  EXPECT_DOUBLE_EQ(io.Peak(), 0.25);
  const float block[] = {0.1f, -0.7f, 0.3f};
  io.ProcessBlock2(1, block, 3);
  EXPECT_NEAR(io.Peak(), 0.7, 1e-6);
  EXPECT_NEAR(io.Level2(1), 0.49, 1e-6);
}

TEST(RMeterLevels, ReductionsHoldForTwoSecondsOfSamples)
{
  RMeterLevels levels(RMeterLevels::GainReduction);
  levels.SetSampleRate(1000.0);
  EXPECT_EQ(levels.HoldTime(0), 2000);
  struct Step
  {
    double gain;
    int32_t samples;
    double held;
  };
  const Step steps[] = {
      {0.5, 100, 0.5},    // a reduction of 0.5 is taken
      {0.9, 1000, 0.5},   // smaller ones wait
      {0.9, 999, 0.5},    // 1999 samples since
      {0.8, 1, 0.2},      // the hold time reached: the current reduction replaces it
      {1.2, 10, 0.2},     // a gain above 1 is no reduction
      {0.1, 10, 0.9},     // a larger one at once
  };
  for (const Step& s : steps)
  {
    levels.SetLevel1(0, s.gain, s.samples);
    EXPECT_NEAR(levels.Held(0), s.held, 1e-12) << s.gain << " " << s.samples;
  }
  EXPECT_NEAR(levels.Peak(), 0.9, 1e-12);
}

TEST(RMeterLevels, NonFiniteAndHugeLevelsFallOffLikeOthers)
{
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double inputs[] = {inf, -inf, 1e200, std::numeric_limits<double>::quiet_NaN()};
  for (const double x : inputs)
  {
    RMeterLevels io(RMeterLevels::InputOutput), reduction(RMeterLevels::GainReduction);
    for (RMeterLevels* levels : {&io, &reduction})
    {
      levels->SetSampleRate(48000.0);
      levels->SetLevel1(0, x, 64);
      levels->SetLevel2(0, x, 64);
      EXPECT_TRUE(std::isfinite(levels->Level1(0)) && std::isfinite(levels->Level2(0))) << x;
      EXPECT_TRUE(std::isfinite(levels->Peak())) << x;
      // Ten seconds of silence (a gain of 1 for the reductions) bring everything down.
      const double silence = levels == &io ? 0.0 : 1.0;
      for (int32_t block = 0; block < 10 * 48000 / 480; ++block)
      {
        levels->SetLevel1(0, silence, 480);
        levels->SetLevel2(0, silence, 480);
      }
      EXPECT_LT(levels->Level1(0), 1e-8) << x;
      EXPECT_LT(levels->Level2(0), 1e-8) << x;
      EXPECT_LT(levels->Held(0), 1e-9) << x;
    }
    EXPECT_LE(io.Peak(), RMeterLevels::MaxLevel) << x;
    // A reduction is never more than the whole signal.
    EXPECT_LE(reduction.Peak(), 1.0) << x;
  }
}

TEST(RMeterLevels, RatesThatCannotBeUsedLeaveTheFallOffAndHoldAsTheyWere)
{
  struct Case
  {
    double rate;
    double coefficient;
    int32_t holdTime;
  };
  const double at48k = std::exp(-1.0 / (0.3 * 48000.0));
  const Case cases[] = {
      {-48000.0, at48k, 96000},
      {std::numeric_limits<double>::quiet_NaN(), at48k, 96000},
      {std::numeric_limits<double>::infinity(), at48k, 96000},
      {1e12, std::exp(-1.0 / 3e11), INT32_MAX},
      {0.0, 0.0, 0},
  };
  for (const Case& c : cases)
  {
    RMeterLevels levels(RMeterLevels::GainReduction);
    levels.SetSampleRate(48000.0);
    levels.SetSampleRate(c.rate);
    EXPECT_DOUBLE_EQ(levels.Coefficient(0), c.coefficient) << c.rate;
    EXPECT_EQ(levels.HoldTime(0), c.holdTime) << c.rate;
    // Levels never grow in silence.
    levels.SetLevel1(0, 0.0, 64);
    levels.SetLevel1(0, 1.0, 1000);
    EXPECT_LE(levels.Level1(0), 1.0 + 1e-12) << c.rate;
  }
  // At a huge rate the hold still holds.
  RMeterLevels levels(RMeterLevels::GainReduction);
  levels.SetSampleRate(1e12);
  levels.SetLevel1(0, 0.5, 100);
  levels.SetLevel1(0, 0.9, 100000);
  EXPECT_DOUBLE_EQ(levels.Held(0), 0.5);
}

class RPeakMeters : public RGraphWindowTest
{
protected:
  void SetUp() override
  {
    RGraphWindowTest::SetUp();
    // Menu rows are rich text.
    RSTML::RegisterAsContentDocument();
    MakeWindow(300, 260);
    row = new RContainer(window.get(), "row");
    row->SetPosition(10, 10);
    row->SetSize(200, 200);
    rowLayout = new RLayoutHorizontal(row);
  }
  RContainer* row = nullptr;
  RLayout* rowLayout = nullptr;
  RPeakMeter set;
};

TEST_F(RPeakMeters, ItemsTurnLevelsIntoBarsAndText)
{
  set.SetSampleRate(48000.0, true);
  auto* io = set.AddIOPeakMeter(row, 0, "In");
  auto* gr = set.AddGainReductionDoubleMeter(row, 1, "C", 5, 7);
  struct Case
  {
    double input, output;
    double end, threshold;
    const char* text;
  };
  const Case cases[] = {
      {0.5, 0.5, std::sqrt(0.5), std::sqrt(0.5), "-6.02"},
      {0.5, 0.0, std::sqrt(0.5), 0.0, "-6.02"},
      {1.0, 1.0, 1.0, 1.0, "0.00"},
  };
  for (const Case& c : cases)
  {
    io->ResetLevels();
    io->ResetPeak();
    io->SetLevel1(0, c.input, 1);
    io->SetLevel2(0, c.output, 1);
    io->UpdateDisplay();
    EXPECT_NEAR(io->range.ownEnd, c.end, 1e-6) << c.input << " " << c.output;
    // Silence keeps the tiny term: its fourth root is below 2e-4.
    EXPECT_NEAR(io->range.threshold, c.threshold, 2e-4) << c.input << " " << c.output;
    if (c.output > 0)
    {
      EXPECT_EQ(Utf8(io->valueBox->GetContent().GetText()), c.text);
    }
  }
  // No reduction shows no bar; 0.5 on both hangs from 0.71, where the hold is.
  gr->SetLevel1(0, 1.0, 1);
  gr->SetLevel2(0, 1.0, 1);
  gr->UpdateDisplay();
  EXPECT_NEAR(gr->range.ownStart, 1.0, 1e-6);
  gr->SetLevel1(0, 0.5, 1);
  gr->SetLevel2(0, 0.5, 1);
  gr->UpdateDisplay();
  EXPECT_NEAR(gr->range.ownStart, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(gr->range.threshold, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(gr->hold.ownStart, std::sqrt(0.5), 1e-6);
  EXPECT_EQ(Utf8(gr->valueBox->GetContent().GetText()), "-6.02");
  // A reduction too small to show reads as none, without a sign, as a lone track's C and CM do.
  gr->ResetLevels();
  gr->ResetPeak();
  gr->SetLevel1(0, 0.99999, 1);
  gr->SetLevel2(0, 0.99999, 1);
  gr->UpdateDisplay();
  EXPECT_EQ(Utf8(gr->valueBox->GetContent().GetText()), "0.00");
}

// Digital silence, the floor that the levels' tiny term sets, and silent input as the block
// routine's denormal guard leaves it (1e-15 in single precision) read "silence"; a reduction's
// text is its held value, which falls with its bar once the hold time has passed.
TEST_F(RPeakMeters, ValueBoxesSaySilenceAndFollowTheHold)
{
  set.SetSampleRate(48000.0, true);
  auto* io = set.AddIOPeakMeter(row, 0, "In");
  auto* gr = set.AddGainReductionDoubleMeter(row, 1, "C", 5, 7);
  for (const double level : {0.0, 1e-15, 1e-20, static_cast<double>(1e-15f), -static_cast<double>(1e-15f)})
  {
    io->ResetLevels();
    io->ResetPeak();
    io->SetLevel1(0, level, 64);
    io->SetLevel2(0, level, 64);
    io->UpdateDisplay();
    EXPECT_EQ(Utf8(io->valueBox->GetContent().GetText()), "silence") << level;
  }
  io->SetLevel2(0, 1e-6, 64);
  io->UpdateDisplay();
  EXPECT_EQ(Utf8(io->valueBox->GetContent().GetText()), "-120.0");

  // A reduction to a third: -9.54 dB, held for two seconds, then the box follows the bar.
  gr->SetLevel1(0, 1.0 / 3.0, 64);
  gr->SetLevel2(0, 1.0 / 3.0, 64);
  gr->UpdateDisplay();
  EXPECT_EQ(Utf8(gr->valueBox->GetContent().GetText()), "-9.54");
  gr->SetLevel1(0, 1.0, 48000);
  gr->SetLevel2(0, 1.0, 48000);
  gr->UpdateDisplay();
  EXPECT_EQ(Utf8(gr->valueBox->GetContent().GetText()), "-9.54") << "held";
  gr->SetLevel1(0, 1.0, 48000);
  gr->SetLevel2(0, 1.0, 48000);
  gr->UpdateDisplay();
  EXPECT_EQ(Utf8(gr->valueBox->GetContent().GetText()), "0.00") << "after the hold";
  EXPECT_NEAR(gr->hold.ownStart, 1.0, 1e-6);
}

TEST_F(RPeakMeters, AnInfiniteSampleNeitherFreezesTheBarNorTheText)
{
  set.SetSampleRate(48000.0, true);
  auto* io = set.AddIOPeakMeter(row, 0, "In");
  auto* gr = set.AddGainReductionDoubleMeter(row, 1, "C", 5, 7);
  io->SetLevel1(0, std::numeric_limits<double>::infinity(), 1);
  io->SetLevel2(0, std::numeric_limits<double>::infinity(), 1);
  gr->SetLevel1(0, -std::numeric_limits<double>::infinity(), 1);
  gr->SetLevel2(0, -std::numeric_limits<double>::infinity(), 1);
  for (int32_t block = 0; block < 1000; ++block)
  {
    io->SetLevel1(0, 0.0, 480);
    io->SetLevel2(0, 0.0, 480);
    gr->SetLevel1(0, 1.0, 480);
    gr->SetLevel2(0, 1.0, 480);
  }
  io->UpdateDisplay();
  gr->UpdateDisplay();
  EXPECT_LT(io->range.ownEnd, 0.01);
  EXPECT_EQ(Utf8(io->valueBox->GetContent().GetText()), "60.0");
  EXPECT_NEAR(gr->range.ownStart, 1.0, 1e-3);
  EXPECT_EQ(Utf8(gr->valueBox->GetContent().GetText()), "0.00");  // the held value fell with the bar
}

TEST_F(RPeakMeters, ChannelMenuOffersTheFirstChannels)
{
  set.AddIOPeakMeter(row, 0, "In");
  struct Case
  {
    int32_t perItem, total;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {1, 2, {"Show channels 1", "Show channels 2"}},
      {2, 3, {"Show channels 1 & 2", "Show channels 2 & 3"}},
      {2, 2, {}},
  };
  for (const Case& c : cases)
  {
    set.channelsPerItem = c.perItem;
    set.totalChannels = c.total;
    set.firstShownChannel = 0;
    const std::vector<RPeakMeter::ChannelMenuEntry> entries = set.FillChannelMenu();
    ASSERT_EQ(entries.size(), c.titles.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
      EXPECT_EQ(Utf8(entries[i].title), c.titles[i]);
      EXPECT_EQ(entries[i].icon, i == 0 ? 48 : 47);
      EXPECT_EQ(entries[i].identifier, int32_t(i));
    }
  }
  // A right click on the bar opens the menu; Down and Enter choose the second entry, which
  // becomes the first shown channel.
  set.channelsPerItem = 1;
  set.totalChannels = 2;
  Show();
  RBarMeter* bar = set.items[0]->barMeter;
  Driver::Click(Driver::Right, WindowX + bar->windowX + 2, WindowY + bar->windowY + 2);
  Pump();
  RMenu* menu = set.items[0]->menu;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 2);
  EXPECT_TRUE(menu->IsWindowVisible());
  Driver::KeyDown(40);
  Driver::KeyUp(40);
  Driver::KeyDown(13);
  Driver::KeyUp(13);
  Pump();
  EXPECT_EQ(set.firstShownChannel, 1);
}

TEST_F(RPeakMeters, ValueBoxClickResetsTheSetAndCtrlClickOneItem)
{
  auto* a = set.AddIOPeakMeter(row, 0, "In");
  auto* b = set.AddIOPeakMeter(row, 1, "Out");
  Show();
  auto feed = [&] {
    a->SetLevel2(0, 0.5, 1);
    b->SetLevel2(0, 0.5, 1);
  };
  auto click = [&](RPeakMeter::Item* item) {
    RButton* box = item->valueBox;
    Driver::Click(Driver::Left, WindowX + box->windowX + 3, WindowY + box->windowY + 3);
    Pump();
  };
  feed();
  Driver::SetKeyState(0x11, true);
  click(a);
  Driver::SetKeyState(0x11, false);
  EXPECT_EQ(a->levels->Peak(), 0.0);
  EXPECT_EQ(b->levels->Peak(), 0.5);
  feed();
  Driver::AdvanceClock(2000);
  click(b);
  EXPECT_EQ(a->levels->Peak(), 0.0);
  EXPECT_EQ(b->levels->Peak(), 0.0);
}

TEST_F(RPeakMeters, AudioThreadFeedsWhileTheGuiPaints)
{
  RMeterLevels shared(RMeterLevels::InputOutput);
  auto* item = set.AddIOPeakMeter(row, 0, "In", &shared);
  set.SetSampleRate(48000.0, true);
  Show();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> block(64);
    for (int32_t k = 0; !stop.load(); ++k)
    {
      for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(std::sin(0.01 * double(k * 64 + int32_t(i))));
      shared.ProcessBlock1(0, block.data(), 64);
      shared.ProcessBlock2(0, block.data(), 64);
      blocks.fetch_add(1);
    }
  });
  for (int32_t i = 0; i < 30 || blocks.load() < 200; ++i)
  {
    set.Refresh();
    item->Invalidate();
    Pump();
  }
  stop = true;
  audio.join();
  set.Refresh();
  EXPECT_GT(item->range.ownEnd, 0.0);
  EXPECT_LE(item->range.ownEnd, 1.0 + 1e-6);
}

TEST_F(RPeakMeters, ResetFromAnotherThreadRepaintsTheRowOnTheGuiThread)
{
  auto* a = set.AddIOPeakMeter(row, 0, "In");
  auto* b = set.AddIOPeakMeter(row, 1, "Out");
  rowLayout->AddControl(a);
  rowLayout->AddControl(b);
  auto* counter = new RPaintCounter;
  counter->SetWindows(windows);
  style->SetRenderer(counter);
  Show();
  ASSERT_GT(a->barMeter->GetDisplayHeight(), 0);
  counter->calls.clear();
  a->SetLevel2(0, 0.5, 1);
  b->SetLevel2(0, 0.5, 1);
  std::thread host([&] { set.ResetAll(); });
  host.join();
  EXPECT_EQ(a->levels->Peak(), 0.0);
  EXPECT_EQ(b->levels->Peak(), 0.0);
  // The other thread touched nothing of the window: the request waits for the GUI thread.
  RECT pending{};
  EXPECT_FALSE(GetUpdateRect(window->Handle(), &pending, FALSE));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((counter->calls[a->barMeter] == 0 || counter->calls[b->barMeter] == 0) &&
         std::chrono::steady_clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pump();
  }
  EXPECT_EQ(counter->calls[a->barMeter], 1);
  EXPECT_EQ(counter->calls[b->barMeter], 1);
}

// A refresh repaints what of the set shows something else: the bar that fills other segments,
// the box whose text changed; levels that move less than a segment repaint nothing.
TEST_F(RPeakMeters, ARefreshRepaintsOnlyWhatMoved)
{
  set.SetSampleRate(48000.0, true);
  auto* a = set.AddIOPeakMeter(row, 0, "In");
  auto* b = set.AddIOPeakMeter(row, 1, "Out");
  rowLayout->AddControl(a);
  rowLayout->AddControl(b);
  auto* counter = new RPaintCounter;
  counter->SetWindows(windows);
  style->SetRenderer(counter);
  a->SetLevel1(0, 0.3, 1);
  a->SetLevel2(0, 0.2, 1);
  b->SetLevel1(0, 0.5, 1);
  b->SetLevel2(0, 0.5, 1);
  Show();
  set.Refresh();
  Pump();
  ASSERT_GT(a->barMeter->GetDisplayHeight(), 20);
  struct Case
  {
    const char* what;
    double input, output;  // a's new levels
    int32_t bar, box;      // a's repaints
  };
  const Case cases[] = {
      {"nothing moved", 0.3, 0.2, 0, 0},
      {"less than a segment", 0.3 + 1e-9, 0.2, 0, 0},
      {"the bar only", 0.9, 0.2, 1, 0},
      {"bar and text", 0.9, 0.95, 1, 1},
  };
  for (const Case& c : cases)
  {
    a->ResetLevels();
    a->SetLevel1(0, c.input, 1);
    a->SetLevel2(0, c.output, 1);
    counter->calls.clear();
    set.Refresh();
    Pump();
    EXPECT_EQ(counter->calls[a->barMeter], c.bar) << c.what;
    EXPECT_EQ(counter->calls[a->valueBox], c.box) << c.what;
    // Nothing else of the set, its row or the window repaints.
    int32_t all = 0;
    for (const auto& [control, calls] : counter->calls)
      all += calls;
    EXPECT_EQ(all, c.bar + c.box) << c.what;
  }
}

TEST_F(RPeakMeters, ItemsAndTheSetForgetEachOtherWhenDestroyed)
{
  // A set that goes first leaves its item standing alone.
  auto early = std::make_unique<RPeakMeter>();
  RPeakMeter::Item* orphan = early->AddIOPeakMeter(window.get(), 0, "Alone");
  early.reset();
  EXPECT_EQ(orphan->set, nullptr);
  delete orphan;
  auto* a = set.AddIOPeakMeter(row, 0, "In");
  set.AddIOPeakMeter(row, 1, "Out");
  Show();
  delete a;
  EXPECT_EQ(set.items[0], nullptr);
  ASSERT_NE(set.invalidator, nullptr);
  // The row goes with its last item; later requests reach no control.
  delete row;
  row = nullptr;
  EXPECT_EQ(set.items[1], nullptr);
  EXPECT_EQ(set.invalidator, nullptr);
  set.ResetAll();
  set.Refresh();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Pump();
}

class RBarMeters : public RGraphWindowTest
{
protected:
  void SetUp() override
  {
    RGraphWindowTest::SetUp();
    MakeWindow(300, 260);
  }
  RBarMeter* Make(int32_t w, int32_t h)
  {
    auto* meter = new RBarMeter(window.get(), "meter");
    meter->SetPosition(10, 10);
    meter->SetSize(w, h);
    return meter;
  }
};

TEST_F(RBarMeters, RangesLightTheirSegments)
{
  RBarMeter* meter = Make(101, 10);
  RBarMeter* square = Make(20, 20);
  square->SetPosition(150, 10);
  RBarMeter::RangeColor range;
  range.ownColor = RColor(255, 0, 0);
  meter->ranges.Add(&range);
  struct Case
  {
    double start, end;
    std::vector<int32_t> lit;  // columns relative to the bar
    std::vector<int32_t> dark;
  };
  const Case cases[] = {
      {0.5, 0.5, {50}, {48, 52}},
      {0.0, 0.1, {0, 2, 4, 6, 8, 10}, {12, 50}},
      {1.5, 2.0, {}, {0, 50, 100}},   // starts beyond the maximum
      {-1.0, 0.0, {}, {0, 50, 100}},  // ends at the minimum
      {std::nan(""), 0.5, {}, {0, 50, 100}},
      {0.2, std::nan(""), {}, {0, 50, 100}},
      {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), {0, 50, 100}, {}},
  };
  Show();
  for (const Case& c : cases)
  {
    range.ownStart = c.start;
    range.ownEnd = c.end;
    meter->Invalidate();
    Pump();
    const int32_t y = meter->windowY + 5;
    const uint32_t red = Bgra(RColor(255, 0, 0));
    for (int32_t x : c.lit)
      EXPECT_EQ(Pixel(meter->windowX + x, y), red) << c.start << " " << x;
    for (int32_t x : c.dark)
      EXPECT_NE(Pixel(meter->windowX + x, y), red) << c.start << " " << x;
  }
  // Nor does a bar whose own range is not a number or not finite.
  range.ownStart = 0.0;
  range.ownEnd = 1.0;
  for (const auto& [low, high] : {std::pair{std::nan(""), 1.0}, std::pair{0.0, std::nan("")},
                                  std::pair{0.0, std::numeric_limits<double>::infinity()}})
  {
    meter->minimum = low;
    meter->maximum = high;
    meter->Invalidate();
    Pump();
    EXPECT_NE(Pixel(meter->windowX + 50, meter->windowY + 5), Bgra(RColor(255, 0, 0))) << low << " " << high;
  }
  meter->minimum = 0.0;
  meter->maximum = 1.0;
  // A square bar is vertical: its first segment is the bottom row.
  square->ranges.Add(&range);
  range.ownStart = 0.0;
  range.ownEnd = 0.05;
  square->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(square->windowX + 10, square->windowY + 19), Bgra(RColor(255, 0, 0)));
  EXPECT_NE(Pixel(square->windowX + 10, square->windowY + 17), Bgra(RColor(255, 0, 0)));
  // A two-colour range with its threshold above the end shows the first colour only.
  RBarMeter::Range2Colors two;
  two.ownFirstColor = RColor(0, 0, 255);
  two.ownSecondColor = RColor(0, 255, 0);
  two.ownStart = 0.0;
  two.ownEnd = 0.5;
  two.threshold = 0.8;
  meter->ranges.Clear();
  meter->ranges.Add(&two);
  meter->Invalidate();
  Pump();
  for (int32_t x = 0; x <= 100; x += 2)
    EXPECT_NE(Pixel(meter->windowX + x, meter->windowY + 5), Bgra(RColor(0, 255, 0))) << x;
  EXPECT_EQ(Pixel(meter->windowX + 50, meter->windowY + 5), Bgra(RColor(0, 0, 255)));
}

using RCountedBarMeter = RCountedPaints<RBarMeter>;

TEST_F(RBarMeters, ABarLongerThanItsWindowFillsTheShownSegmentsOnly)
{
  for (const bool horizontal : {true, false})
  {
    auto* meter = new RCountedBarMeter(window.get(), "long");
    meter->SetPosition(10, 10);
    meter->SetSize(horizontal ? RControlGeometryLimit : 10, horizontal ? 10 : RControlGeometryLimit);
    RBarMeter::RangeColor range;
    range.ownColor = RColor(255, 0, 0);
    range.ownStart = 0.0;
    range.ownEnd = 1.0;
    meter->ranges.Add(&range);
    Show();
    meter->ResetCounts();
    meter->Invalidate();
    Pump();
    // The background's and the range's segments of the shown part, not of the whole bar.
    EXPECT_GT(meter->fills.size(), 0u) << horizontal;
    const size_t shown = size_t(std::max(window->GetDisplayWidth(), window->GetDisplayHeight()));
    EXPECT_LT(meter->fills.size(), 2 * shown) << horizontal;
    // Every other column (or row) of the shown part is lit.
    const uint32_t red = Bgra(RColor(255, 0, 0));
    int32_t lit = 0;
    for (int32_t i = 0; i < 100; ++i)
      lit += Pixel(meter->windowX + (horizontal ? i : 5), meter->windowY + (horizontal ? 5 : i)) == red;
    EXPECT_EQ(lit, 50) << horizontal;
    meter->ranges.Clear();
    delete meter;
  }
}

}  // namespace
