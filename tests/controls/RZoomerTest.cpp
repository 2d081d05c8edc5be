// The zoomer driven through the window server: its buttons, its scroll bar in 2^30 - 1 units,
// the zoom steps and their limits, the outputs and the notify event; XML, state and help.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RZoomer.h"
#include "io/RXmlItem.h"

namespace {

using Driver = RWin32TestDriver;

// Drives one zoomer over the range 0..1 through real mouse input and direct calls, and checks its
// view, its two bound outputs, its scroll bar and its buttons against each other. The fixture
// places the zoomer, binds the outputs, attaches the recorder and only then shows the window.
// Notify events are queued, so a test pumps before it counts them and clears the recorder after
// any set-up that may have posted some. Changes made by direct calls pass false and are expected
// to post none.
class RZoomerWindow : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    // The expected numbers in the first test rest on this range 0..1 and on the smallest page of
    // 0.1.
    zoomer = Place(new RZoomer(window.get(), "zoom", 1, 0, 1, 0.1, 7), 10, 10, 260, 20);
    zoomer->startOutput = &start;
    zoomer->endOutput = &end;
    zoomer->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    Show();
  }
  // Moves the clock on by two seconds first, so that repeated clicks on one button do not run
  // together as a double click.
  void Click(RControl* button)
  {
    Driver::AdvanceClock(2000);
    ClickAt(button, 5, 5);
  }

  RZoomer* zoomer = nullptr;
  // The outputs start at -1, outside the range, so one that the zoomer fails to write is noticed.
  double start = -1;
  double end = -1;
};

// In, Out and Default click the real buttons and ignore the step's value. The others call the
// zoomer directly with that value and ask for no notify event.
enum Act { In, Out, Default, InAt, OutAt, Position, Page, Zoom };
struct Step
{
  Act act;
  double value;
};
struct ZoomCase
{
  const char* name;
  std::vector<Step> steps;
  // A NAN position means that the case does not check the position.
  double position, page;
  bool inEnabled, outEnabled;
  int32_t notifies;
};

TEST_F(RZoomerWindow, ButtonsAndStepsZoomWithinTheLimits)
{
  // A step in multiplies the page by 0.8. Ten steps leave about 0.107, still above the minimum,
  // and the eleventh would give 0.086, so it stops at 0.1 and zoom-in is disabled.
  std::vector<Step> elevenIn(11, Step{In, 0});
  // Zooming keeps the chosen point at the same fraction of the view. About the centre the first
  // step gives 0.5 - 0.8 / 2 = 0.1 and the second 0.5 - 0.64 / 2 = 0.18. At 0.25 a step in gives
  // 0.25 - 0.25 * 0.8 = 0.05.
  const ZoomCase cases[] = {
      {"full view: only zoom-in is enabled", {}, 0, 1, true, false, 0},
      {"the plus button zooms about the centre", {{In, 0}}, 0.1, 0.8, true, true, 1},
      {"twice", {{In, 0}, {In, 0}}, 0.18, 0.64, true, true, 2},
      {"the minus button zooms back", {{In, 0}, {Out, 0}}, 0, 1, true, false, 2},
      {"minus at full view is disabled", {{Out, 0}}, 0, 1, true, false, 0},
      {"eleven steps reach the minimal page", elevenIn, NAN, 0.1, false, true, 11},
      {"the slash button shows everything", {{In, 0}, {In, 0}, {Default, 0}}, 0, 1, true, false, 3},
      {"zoom at a quarter keeps it at a quarter", {{InAt, 0.25}}, 0.05, 0.8, true, true, 0},
      {"zoom out at a point", {{InAt, 0.25}, {OutAt, 0.25}}, 0, 1, true, false, 0},
      {"a position past the end stops at the last page", {{Zoom, 0.5}, {Position, 0.9}}, 0.5, 0.5, true, true, 0},
      {"a page wider than the range shrinks to it", {{Page, 5}}, 0, 1, true, false, 0},
      {"a page below the minimum is raised", {{Page, 0.01}}, 0, 0.1, false, true, 0},
  };
  for (const ZoomCase& c : cases)
  {
    // Each case starts from the full view. The pump and the clear keep events from the reset out
    // of the case's count.
    zoomer->ZoomDefault(false);
    Pump();
    recorder.notifies.clear();
    for (const Step& s : c.steps)
      switch (s.act)
      {
        case In: Click(zoomer->GetZoomInButton()); break;
        case Out: Click(zoomer->GetZoomOutButton()); break;
        case Default: Click(zoomer->GetZoomDefaultButton()); break;
        case InAt: zoomer->ZoomInAt(s.value, false); break;
        case OutAt: zoomer->ZoomOutAt(s.value, false); break;
        case Position: zoomer->SetPosition(s.value, false); break;
        case Page: zoomer->SetPageSize(s.value, false); break;
        case Zoom: zoomer->SetZoom(s.value, false); break;
      }
    Pump();
    if (!std::isnan(c.position))
    {
      EXPECT_NEAR(zoomer->position, c.position, 1e-12) << c.name;
    }
    EXPECT_NEAR(zoomer->pageSize, c.page, 1e-12) << c.name;
    // Compared exactly: the outputs must hold the same doubles as the zoomer, not rounded copies.
    EXPECT_EQ(start, zoomer->position) << c.name;
    EXPECT_EQ(end, zoomer->position + zoomer->pageSize) << c.name;
    EXPECT_EQ(zoomer->GetZoomInButton()->enabled, c.inEnabled) << c.name;
    EXPECT_EQ(zoomer->GetZoomOutButton()->enabled, c.outEnabled) << c.name;
    // The button that shows everything shares its expectation with zoom-out, as both have nothing
    // to do at full view.
    EXPECT_EQ(zoomer->GetZoomDefaultButton()->enabled, c.outEnabled) << c.name;
    EXPECT_EQ(int32_t(recorder.notifies.size()), c.notifies) << c.name;
  }
}

TEST_F(RZoomerWindow, TheScrollBarWorksInUnitsOfTheRange)
{
  struct Case
  {
    double minimum, maximum, position, page;
    int32_t barPosition, barPage;
  };
  // Position 12 in 10..20 is 0.2 of 1073741823 units, 214748364.6, and is held as 214748364. Page
  // 5 is half of them, 536870911.5, and is held as 536870912. The last case has a width of 2e300,
  // which a double can still hold, with the position at its middle.
  const Case cases[] = {
      {10, 20, 12, 5, 214748364, 536870912},
      {0, 1, 0, 1, 0, RZoomer::Units},
      {5, 5, 5, 0.1, 0, 107374182},  // no range: one unit counts as 1
      {-1e300, 1e300, 0, 1e299, 536870911, 53687091},
  };
  for (const Case& c : cases)
  {
    zoomer->SetRange(c.minimum, c.maximum, c.position, c.page, false);
    EXPECT_EQ(zoomer->GetScrollBar()->maximum, RZoomer::Units);
    EXPECT_EQ(zoomer->GetScrollBar()->position, c.barPosition) << c.minimum;
    EXPECT_EQ(zoomer->GetScrollBar()->pageSize, c.barPage) << c.minimum;
  }
  // The bar moved by the wheel and a thumb drag moves the view by its units.
  zoomer->SetRange(0, 1, 0, 0.25, false);
  Pump();
  recorder.notifies.clear();
  RScrollBar* bar = zoomer->GetScrollBar();
  window->ActivateWindow();
  Driver::MoveMouse(ScreenX(bar, 30), ScreenY(bar, 5));
  Pump();
  // Up moves a horizontal bar forward.
  Driver::Wheel(120, ScreenX(bar, 30), ScreenY(bar, 5));
  Pump();
  // One wheel notch moves the view by 0.15 of its page, here 0.0375. The tolerance allows for the
  // bar's whole units, each about 1e-9 of the range.
  EXPECT_NEAR(zoomer->position, 0.15 * 0.25, 1e-8);
  EXPECT_EQ(recorder.notifies.size(), 1u);
  // Read after the wheel has moved the thumb, so that the press two pixels in lands on it.
  const int32_t thumb = bar->thumbFirst + 2;
  Driver::PressButton(Driver::Left, ScreenX(bar, thumb), ScreenY(bar, 5));
  Driver::MoveMouse(ScreenX(bar, thumb + 150), ScreenY(bar, 5));
  Driver::ReleaseButton(Driver::Left, ScreenX(bar, thumb + 150), ScreenY(bar, 5));
  Pump();
  // The drag reaches the end of the bar, where a page of 0.25 can start no later than 0.75.
  EXPECT_NEAR(zoomer->position, 0.75, 1e-8);
  EXPECT_EQ(end, 1.0);
  SaveWindowPicture(window->Handle(), "zoomer.png");
}

TEST_F(RZoomerWindow, StateRoundTripsAndHostileStateKeepsAWindowInTheRange)
{
  zoomer->SetRange(10, 20, 12, 5, false);
  RXmlItem state;
  ASSERT_TRUE(zoomer->StoreState(state));
  // Changes the view between storing and loading, so the values checked below must come from the
  // state.
  zoomer->ZoomDefault(false);
  zoomer->LoadState(state);
  EXPECT_EQ(zoomer->minimum, 10);
  EXPECT_EQ(zoomer->maximum, 20);
  EXPECT_EQ(zoomer->position, 12);
  EXPECT_EQ(zoomer->pageSize, 5);

  const char* hostile[] = {"<z mmin=\"nan\" mmax=\"inf\" pos=\"-inf\" pagesize=\"nan\"/>",
                           "<z mmin=\"-1e308\" mmax=\"1e308\" pos=\"1e308\" pagesize=\"-3\"/>",
                           "<z mmin=\"30\" mmax=\"20\" pos=\"x\" pagesize=\"\"/>"};
  for (const char* text : hostile)
  {
    // Restores a good view, so that one hostile text cannot influence the result of the next.
    zoomer->SetRange(10, 20, 12, 5, false);
    RXmlItem bad;
    Parse(bad, text);
    zoomer->LoadState(bad);
    // The comparisons below would let positive infinity through, so finiteness is checked by
    // itself.
    EXPECT_TRUE(std::isfinite(zoomer->position) && std::isfinite(zoomer->pageSize)) << text;
    EXPECT_GE(zoomer->position, zoomer->minimum) << text;
    EXPECT_GE(zoomer->pageSize, zoomer->minimalPageSize) << text;
    const RScrollBar* bar = zoomer->GetScrollBar();
    EXPECT_TRUE(bar->position >= 0 && bar->position <= RZoomer::Units) << text;
    EXPECT_TRUE(bar->pageSize >= 1 && bar->pageSize <= RZoomer::Units) << text;
  }
  // A state without a page reads the current one as six decimals.
  zoomer->SetRange(0, 1, 0, 3e-7, false);
  // The fixture's minimum of 0.1 would raise a page of 3e-7, so the minimum is lowered first and
  // the page set again. As six decimals 3e-7 reads as 0.000000, and the resulting 0 is raised to
  // the minimum of 1e-8.
  zoomer->minimalPageSize = 1e-8;
  zoomer->SetPageSize(3e-7, false);
  RXmlItem noPage;
  Parse(noPage, "<z pos=\"0\"/>");
  zoomer->LoadState(noPage);
  EXPECT_EQ(zoomer->pageSize, 1e-8);
}

TEST_F(RZoomerWindow, XmlBuildsAVerticalZoomerWithThreeButtonsAndHelp)
{
  auto* built = Place(new RZoomer(window.get(), "z"), 300, 10, 20, 200);
  RXmlItem element;
  Parse(element, "<zoomer mmin=\"-2\" mmax=\"2\" minpagesize=\"0.5\" pagesize=\"1\" position=\"1.5\"/>");
  built->LoadFromXml(element);
  ASSERT_NE(built->GetScrollBar(), nullptr);
  EXPECT_FALSE(built->GetScrollBar()->IsHorizontal());
  EXPECT_NE(built->GetZoomInButton(), nullptr);
  EXPECT_NE(built->GetZoomDefaultButton(), nullptr);
  // The element asks for 1.5, but a page of 1 in a range ending at 2 can start no later than 1.
  EXPECT_EQ(built->position, 1);
  EXPECT_EQ(built->pageSize, 1);
  RXmlItem help;
  built->StoreHelpInfo(help);
  EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString("Zoomer"));
  EXPECT_EQ(help.GetSubItemCount(), 3);
}

}  // namespace
