// The progress window: nested bars, statistics, throttled repaint and cancellation through
// its Cancel button and the question it asks.

#include "DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/button/RStatic.h"
#include "dialogs/progress/RProgressWindow.h"
#include "foundation/RDateTime.h"
#include "foundation/RException.h"

namespace {

// Drives the progress window as a long operation would, by setting values while the test moves a
// simulated clock forward. Time matters in two ways: the statistics are computed from elapsed
// ticks, and repainting together with message dispatch is throttled. Cancelling depends on that
// dispatch, because the click on the button is only handled when a progress call lets messages
// through; the call then throws to end the operation. Hence the order in the tests: show the
// window, advance the clock, then set the progress.
class RProgressWindows : public RDialogTest
{
protected:
  // The bar count is passed on unchecked, so that a test can ask for too few or too many.
  RProgressWindow::Settings Make(int32_t bars, double minimum = 0, double maximum = 10)
  {
    RProgressWindow::Settings s;
    s.info = RSharedContentData(RString("Analysing"), 24);
    s.owner = window.get();
    s.minimum = minimum;
    s.maximum = maximum;
    s.barCount = bars;
    return s;
  }
};

TEST_F(RProgressWindows, TheBarCountIsClampedAndHidesTheOtherBars)
{
  struct Case
  {
    int32_t asked;
    int32_t shown;
  };
  // Requests are forced into 1 to 4: 0 still gives one bar, and 7 gives four.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{7, 4}})
  {
    RProgressWindow progress(Make(c.asked));
    EXPECT_EQ(progress.GetBarCount(), c.shown) << c.asked;
    // The unused bars exist too and are merely hidden, so the loop covers the full set.
    for (int32_t i = 0; i < RProgressWindow::MaxBars; ++i)
    {
      EXPECT_EQ(progress.bars[i]->visible, i < c.shown) << c.asked << " bar " << i;
      EXPECT_EQ(progress.labels[i]->visible, i < c.shown) << c.asked << " label " << i;
    }
    EXPECT_EQ(Utf8(progress.caption), "Wait please...");
  }
  RProgressWindow::Settings named = Make(1);
  named.caption = RString("Exporting");
  RProgressWindow progress(named);
  EXPECT_EQ(Utf8(progress.caption), "Exporting");
  // The title is repeated in the band inside the window, which must follow a custom caption as
  // well.
  auto* band = dynamic_cast<RControlContent*>(FindNamed(&progress, "gradient"));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(Utf8(band->GetContent().GetText()), "Exporting");
}

TEST_F(RProgressWindows, InnerBarsAddTheirFractionToTheBarAbove)
{
  struct Case
  {
    const char* name;
    std::vector<std::pair<int32_t, double>> steps;  // bar, value
    double shown0;
    double shown1;
    double value1;
  };
  // With a range of 0 to 10, one unit of the outer bar stands for a full run of the inner one.
  // Outer 3 and inner 5 show 3 + 5/10 = 3.5, and outer 2 with a full inner run shows 3. Setting
  // the outer bar to 4 puts the inner one back to 0.
  const Case cases[] = {
      {"half of the inner run", {{0, 3}, {1, 5}}, 3.5, 5, 5},
      {"outer step restarts the inner bar", {{0, 3}, {1, 5}, {0, 4}}, 4, 0, 0},
      {"values clamp to the range", {{0, 12}, {1, -3}}, 10, 0, 0},
      {"full inner run fills one unit", {{0, 2}, {1, 10}}, 3, 10, 10},
  };
  for (const Case& c : cases)
  {
    RProgressWindow progress(Make(2));
    progress.ShowModeless(window.get());
    for (const auto& [bar, value] : c.steps)
      progress.SetProgress(value, bar);
    // The position is what the bar shows, including the share from the bar below.
    EXPECT_DOUBLE_EQ(progress.bars[0]->GetPosition(), c.shown0) << c.name;
    EXPECT_DOUBLE_EQ(progress.bars[1]->GetPosition(), c.shown1) << c.name;
    EXPECT_DOUBLE_EQ(progress.GetValue(1), c.value1) << c.name;
    progress.CloseWindow();
  }
}

TEST_F(RProgressWindows, StatisticsStayEmptyUntilProgressAndASecondHavePassed)
{
  RProgressWindow progress(Make(1));
  progress.ShowModeless(window.get());
  Pump();
  const std::string before = Utf8(progress.statistics->GetContent().GetText());
  EXPECT_EQ(before, "Elapsed: " + Utf8(FormatTimeSpan(0)) + "\nEstimated: \nRemaining: ");
  EXPECT_EQ(progress.statistics->GetContent()->textFlags, 8);
  progress.SetCustomStatistics(RString("12 files"));
  // Half the range is done but no second has passed, so the statistics must stay as they were.
  progress.SetProgress(5, 0);
  // Progress within the first second gives no estimate of zero time.
  EXPECT_EQ(Utf8(progress.statistics->GetContent().GetText()), before);
  EXPECT_EQ(Utf8(progress.customStatisticsLabel->GetContent().GetText()), "12 files");
  RWin32TestDriver::AdvanceClock(1000);
  // One second for 6 of 10 units projects to about 1.67 seconds, which is shown as 1: fractions
  // are cut off, not rounded.
  progress.SetProgress(6, 0);
  const std::string after = Utf8(progress.statistics->GetContent().GetText());
  EXPECT_NE(after.find("Estimated: " + Utf8(FormatTimeSpan(1))), std::string::npos) << after;
}

TEST_F(RProgressWindows, TheEstimateFollowsTheElapsedTicks)
{
  RProgressWindow progress(Make(1));
  progress.ShowModeless(window.get());
  Pump();
  // Ten seconds for half the range give an estimate of 20, with 10 remaining.
  RWin32TestDriver::AdvanceClock(10000);
  progress.SetProgress(5, 0);
  EXPECT_EQ(Utf8(progress.statistics->GetContent().GetText()),
            "Elapsed: " + Utf8(FormatTimeSpan(10)) + "\nEstimated: " + Utf8(FormatTimeSpan(20)) +
                "\nRemaining: " + Utf8(FormatTimeSpan(10)));
  // Back at the minimum the time counts afresh.
  progress.SetProgress(0, 0);
  RWin32TestDriver::AdvanceClock(4000);
  // If the first ten seconds still counted, this would show 14 elapsed and 28 estimated instead of
  // 4 and 8.
  progress.SetProgress(5, 0);
  EXPECT_EQ(Utf8(progress.statistics->GetContent().GetText()),
            "Elapsed: " + Utf8(FormatTimeSpan(4)) + "\nEstimated: " + Utf8(FormatTimeSpan(8)) +
                "\nRemaining: " + Utf8(FormatTimeSpan(4)));
}

// A bar that fills evenly over an 8-second wait, stepped every 100 ms: from the first whole
// second on, the estimate stays at the wait and the remaining time counts down with it.
TEST_F(RProgressWindows, AnEvenlyFillingBarKeepsItsEstimateBetweenWholeSeconds)
{
  constexpr uint32_t wait = 8000, period = 100;
  RProgressWindow progress(Make(1, 0, 40));
  progress.ShowModeless(window.get());
  Pump();
  for (uint32_t elapsed = period; elapsed < wait; elapsed += period)
  {
    RWin32TestDriver::AdvanceClock(period);
    // Each step adds 0.5 of 40. At 1500 ms the value is 7.5, and 1500 * 40 / 7.5 gives 8000 ms.
    // Computing with the whole second shown would give 1000 * 40 / 7.5, about 5 seconds, and the
    // estimate would jump about.
    progress.SetProgress(40.0 * elapsed / wait, 0);
    // Below one second there is no estimate to compare yet.
    if (elapsed < 1000)
      continue;
    const int64_t seconds = elapsed / 1000;
    EXPECT_EQ(Utf8(progress.statistics->GetContent().GetText()),
              "Elapsed: " + Utf8(FormatTimeSpan(seconds)) + "\nEstimated: " + Utf8(FormatTimeSpan(8)) +
                  "\nRemaining: " + Utf8(FormatTimeSpan(8 - seconds)))
        << elapsed << " ms";
  }
}

TEST_F(RProgressWindows, RepaintAndDispatchRunAtMostEveryHundredMilliseconds)
{
  RProgressWindow progress(Make(1, 0, 1000));
  progress.ShowModeless(window.get());
  Pump();
  RNotifyCounter counter;
  window->OnNotify.AddHandler(&counter, &RNotifyCounter::OnNotify);
  struct Case
  {
    uint32_t advance;
    bool dispatched;
  };
  // The time counts from the last dispatch, not from the last call: after the first case 50 and 50
  // + 40 = 90 are too early, and 110 dispatches. Then 99 is too early and exactly 100 is enough.
  const Case cases[] = {{200, true}, {50, false}, {40, false}, {20, true}, {99, false}, {1, true}};
  double value = 0;
  for (const Case& c : cases)
  {
    const int32_t before = counter.count;
    // The posted notification waits in the queue, so the counter rises only if SetProgress itself
    // dispatches messages.
    window->PostNotify();
    RWin32TestDriver::AdvanceClock(c.advance);
    progress.SetProgress(value += 1, 0);
    EXPECT_EQ(counter.count > before, c.dispatched) << c.advance;
    // Delivers a notification that was held back, so that it is not counted in the next round.
    Pump();
  }
  // The same value again does nothing at all.
  const int32_t before = counter.count;
  window->PostNotify();
  // The interval has long passed, so only the unchanged value can be the reason that nothing is
  // dispatched.
  RWin32TestDriver::AdvanceClock(500);
  progress.SetProgress(value, 0);
  EXPECT_EQ(counter.count, before);
  Pump();
}

TEST_F(RProgressWindows, CancelAsksAndYesCancelsTheOperation)
{
  struct Case
  {
    const char* answer;
    bool cancelled;
  };
  for (const Case& c : {Case{"Button", true}, Case{"Button2", false}})
  {
    RProgressWindow progress(Make(1, 0, 100));
    progress.ShowModeless(window.get());
    Pump();
    std::string asked;
    // Two steps for two windows: the first presses Cancel in the progress window, the second
    // answers the question that this opens.
    script.Start(window.get(), {[](RControl* d) { RDialogScript::ClickNamed(d, "cancel"); },
                                [&](RControl* d) {
                                  if (auto* info = dynamic_cast<RStatic*>(FindNamed(d, "Info")))
                                    asked = Utf8(info->GetContent().GetText());
                                  RDialogScript::ClickNamed(d, c.answer);
                                }});
    std::string thrown;
    int32_t steps = 0;
    try
    {
      // The loop has a limit so that a cancellation that never arrives fails the test instead of
      // hanging it. 300 steps of 0.1 reach only 30 of 100, so the bar does not fill up either.
      for (; steps < 300; ++steps)
      {
        // 150 ms is more than the throttle interval, so each call may dispatch messages and reach
        // the script.
        RWin32TestDriver::AdvanceClock(150);
        progress.AddProgress(0.1, 0);
      }
    }
    catch (const RException& e)
    {
      thrown = Utf8(e.GetMessage());
    }
    EXPECT_TRUE(script.Done()) << c.answer;
    EXPECT_EQ(asked, "Are you sure you want to cancel the operation?");
    EXPECT_EQ(progress.IsCancelled(), c.cancelled) << c.answer;
    if (c.cancelled)
    {
      EXPECT_EQ(thrown, "Processing has been cancelled.");
      EXPECT_LT(steps, 300);
      // Once cancelled, the window keeps throwing from its other calls too, so an operation that
      // swallowed the first exception is stopped at the next one.
      EXPECT_THROW(progress.SetText(RSharedContentData(RString("x"), 24), 0), RException);
      EXPECT_THROW(progress.CheckCancelled(), RException);
    }
    else
    {
      EXPECT_EQ(thrown, "");
      // After a no, the work runs to its end. The tolerance is needed because 0.1 has no exact
      // binary form and the error adds up over 300 additions.
      EXPECT_NEAR(progress.GetValue(0), 30, 1e-9);
    }
    progress.CloseWindow();
  }
}

}  // namespace
