// The textured style reads the drawn positions of value controls through their interface.

#include "ValueControlTestSupport.h"
#include "styles/textured/RTexturedStyle.h"
#include "controls/value/RKnob.h"
#include "controls/value/RTracker.h"

namespace {

// Opens the style's questions to the test.
class ROpenTexturedStyle : public RTexturedStyle
{
public:
  using RTexturedStyle::GetRotaryValue;
  using RTexturedStyle::GetTrackerRange;
};

// The same two questions are put to each kind of control, including a tracker without a value and
// a control that has none by nature; both of these must answer 0 throughout.
TEST_F(RValueControlWindow, TheTexturedStyleSeesTheValuesPositions)
{
  ROpenTexturedStyle textured;
  RLoggingValue low;
  RLoggingValue high;
  low.Set01(0.25);
  high.Set01(0.75);
  // The values are declared before the controls that refer to them, so they are destroyed after
  // them.
  RTracker single(window.get(), "single", &low, false);
  RTracker interval(window.get(), "interval", &low, false, &high, false);
  RTracker empty(window.get(), "empty", nullptr, false);
  RKnob knob(window.get(), "knob", &high, false);
  RRotator rotator(window.get(), "rotator", &low, false);
  RControl plain(window.get(), "plain");
  const struct
  {
    const char* name;
    RControl* control;
    double low;
    double high;
    // With two values the rotary answer is the lower one: the interval tracker gives 0.25,
    // although its range reaches 0.75.
    double rotary;
  } cases[] = {
      // A single value is drawn from the track's start.
      {"Tracker", &single, 0, 0.25, 0.25},      {"IntervalTracker", &interval, 0.25, 0.75, 0.25},
      {"TrackerWithoutValue", &empty, 0, 0, 0}, {"Knob", &knob, 0, 0.75, 0.75},
      {"Rotator", &rotator, 0, 0.25, 0.25},     {"PlainControl", &plain, 0, 0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Starting at -1, which no row expects, shows that both results are written even when the
    // answer is 0.
    double l = -1;
    double h = -1;
    textured.GetTrackerRange(c.control, l, h);
    EXPECT_DOUBLE_EQ(l, c.low);
    EXPECT_DOUBLE_EQ(h, c.high);
    EXPECT_DOUBLE_EQ(textured.GetRotaryValue(c.control), c.rotary);
  }
}

}  // namespace
