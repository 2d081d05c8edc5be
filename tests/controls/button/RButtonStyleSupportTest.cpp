// What a style reads of buttons, check boxes and progress bars while it draws them.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButtonStyleSupport.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RProgressBar.h"

namespace {

// Calls the helpers through which a style reads check boxes and progress bars, with no drawing
// involved. Each helper is also asked about a plain control, where it must return false and reset
// its outputs.
class RButtonStyleSupport : public RControlsTest
{
};

TEST_F(RButtonStyleSupport, CheckStatesReachTheStyleHeldToTheirRange)
{
  struct Case
  {
    int8_t outside;  // written behind the box's back
    int8_t drawn;
  };
  int8_t variable = 0;
  RCheckBox box(window.get(), "box", RSharedContentData(), RBinding<int8_t>::Bind(&variable));
  // States outside 0..2 are held to the nearer end: 7 is drawn as 2 and -3 as 0.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-3, 0}})
  {
    variable = c.outside;
    // Both outputs start at values the helper must replace, so an unwritten one is noticed.
    bool radio = true;
    int8_t state = -1;
    EXPECT_TRUE(GetCheckBoxLook(&box, radio, state));
    EXPECT_FALSE(radio);
    EXPECT_EQ(state, c.drawn) << int(c.outside);
    uint8_t alpha = 0;
    EXPECT_EQ(GetCheckBoxPicture(&box, c.outside, alpha), nullptr);
  }
  RCheckBoxGroup group;
  // Membership in a group is what turns the box into a radio button.
  group.Add(&box);
  bool radio = false;
  int8_t state = 0;
  GetCheckBoxLook(&box, radio, state);
  EXPECT_TRUE(radio);
  RControl other(window.get(), "other");
  EXPECT_FALSE(GetCheckBoxLook(&other, radio, state));
  // The call before left this true, so the helper must have cleared it.
  EXPECT_FALSE(radio);
}

TEST_F(RButtonStyleSupport, TheProgressFractionReachesTheStyle)
{
  RProgressBar bar(window.get(), "bar", 0, 50);
  // 20 in the range 0..50 is the fraction 0.4.
  bar.SetPosition(20);
  double fraction = 0;
  EXPECT_TRUE(GetProgressBarFraction(&bar, fraction));
  EXPECT_DOUBLE_EQ(fraction, 0.4);
  RControl other(window.get(), "other");
  EXPECT_FALSE(GetProgressBarFraction(&other, fraction));
  EXPECT_EQ(fraction, 0.0);
}

}  // namespace
