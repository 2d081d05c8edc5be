// What the textured style reads of check boxes and progress bars while it draws them.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RProgressBar.h"
#include "styles/TexturedTestSupport.h"

namespace {

// The style's questions, asked in the open.
class RQuestioningStyle : public RTestTexturedStyle
{
public:
  using RTexturedStyle::GetCheckBoxImage;
  using RTexturedStyle::GetCheckBoxState;
  using RTexturedStyle::GetProgressPosition;
};

class RButtonFamilyStyle : public RControlsTest
{
protected:
  RQuestioningStyle textured;
};

TEST_F(RButtonFamilyStyle, CheckStatesReachTheStyleHeldToTheirRange)
{
  struct Case
  {
    int8_t outside;  // written behind the box's back
    int8_t drawn;
  };
  int8_t variable = 0;
  RCheckBox box(window.get(), "box", RSharedContentData(), RBinding<int8_t>::Bind(&variable));
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-3, 0}})
  {
    variable = c.outside;
    bool radio = true;
    int8_t state = -1;
    textured.GetCheckBoxState(&box, radio, state);
    EXPECT_FALSE(radio);
    EXPECT_EQ(state, c.drawn) << int(c.outside);
    // No picture of the box's own, and no exception for a state out of range.
    uint8_t alpha = 0;
    EXPECT_EQ(textured.GetCheckBoxImage(&box, c.outside, alpha), nullptr);
  }
  RCheckBoxGroup group;
  group.Add(&box);
  bool radio = false;
  int8_t state = 0;
  textured.GetCheckBoxState(&box, radio, state);
  EXPECT_TRUE(radio);
  RControl other(window.get(), "other");
  textured.GetCheckBoxState(&other, radio, state);
  EXPECT_FALSE(radio);
  EXPECT_EQ(state, 0);
}

TEST_F(RButtonFamilyStyle, TheProgressFractionReachesTheStyle)
{
  RProgressBar bar(window.get(), "bar", 0, 50);
  bar.SetPosition(20);
  EXPECT_DOUBLE_EQ(textured.GetProgressPosition(&bar), 0.4);
  RControl other(window.get(), "other");
  EXPECT_EQ(textured.GetProgressPosition(&other), 0.0);
}

}  // namespace
