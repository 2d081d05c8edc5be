// The repeater button held by the mouse or Enter, timed on the window server's virtual clock.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RRepeaterButton.h"

namespace {

// Records the virtual time of every click it handles.
struct RClickTimes : REventTarget
{
  int32_t OnClick(ROnClickParams*)
  {
    times.push_back(int32_t(timeGetTime() - start));
    return 0;
  }
  DWORD start = 0;
  std::vector<int32_t> times;
};

class RRepeaterButtons : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    Driver::SetVirtualClock(10000);
    button = Place(new RRepeaterButton(window.get(), "repeat", RSharedContentData(RString(">"), 0)), 20, 20, 40, 30);
    button->OnButtonClick.AddHandler(&times, &RClickTimes::OnClick);
    Show();
    times.start = timeGetTime();
  }
  // Advances the clock in small steps so that each timer fires on time.
  void Hold(int32_t milliseconds)
  {
    for (int32_t t = 0; t < milliseconds; ++t)
    {
      Driver::AdvanceClock(1);
      Pump();
    }
  }

  RRepeaterButton* button = nullptr;
  RClickTimes times;
};

TEST_F(RRepeaterButtons, HeldOneSecondItClicksAtShrinkingIntervals)
{
  const std::vector<int32_t> expected{0, 200, 380, 542, 687, 817, 934};
  struct Case
  {
    const char* name;
    bool byKey;
  };
  for (const Case& c : {Case{"mouse", false}, Case{"enter", true}})
  {
    Driver::AdvanceClock(1000);
    times.times.clear();
    times.start = timeGetTime();
    if (c.byKey)
    {
      button->SetFocus();
      Key(VK_RETURN, true);
    }
    else
      Press(button);
    Hold(1000);
    EXPECT_EQ(times.times, expected) << c.name;
    // The release stops the repeating and clicks no more.
    c.byKey ? Key(VK_RETURN, false) : Release(button);
    Hold(500);
    EXPECT_EQ(times.times, expected) << c.name;
  }
}

TEST_F(RRepeaterButtons, TheIntervalSettlesAtTheMinimum)
{
  Press(button);
  Hold(3000);
  ASSERT_GT(times.times.size(), 20u);
  const std::vector<int32_t> gaps{200, 180, 162, 145, 130, 117, 105, 94, 84, 75, 67, 60, 54, 48, 43, 40, 40};
  for (size_t i = 0; i < gaps.size(); ++i)
    EXPECT_EQ(times.times[i + 1] - times.times[i], gaps[i]) << i;
  EXPECT_EQ(times.times.back() - times.times[times.times.size() - 2], 40);
  Release(button);
}

TEST_F(RRepeaterButtons, MouseAndEnterTogetherNeitherClickAgainNorStopEarly)
{
  button->SetFocus();
  Press(button);
  Hold(100);
  Key(VK_RETURN, true);
  Hold(50);
  EXPECT_EQ(times.times, (std::vector<int32_t>{0}));
  Hold(150);
  // Released by the mouse, Enter still holds it.
  Release(button);
  Hold(300);
  EXPECT_EQ(times.times, (std::vector<int32_t>{0, 200, 380, 542}));
  Key(VK_RETURN, false);
  Hold(300);
  EXPECT_EQ(times.times.size(), 4u);
}

}  // namespace
