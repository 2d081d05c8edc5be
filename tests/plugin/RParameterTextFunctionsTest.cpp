#include "plugin/effect/RParameterTextFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "support/RStringPrint.h"

namespace
{
RParameterDescription RealWith(RParameterTextCallback text, double minimum, double maximum, double current)
{
  RParameterDescription description;
  description.SetupFloat("Real", "Real", "", minimum, maximum, current, "", text);
  return description;
}

TEST(ParameterTextFunctions, ShowAndTakeTheCurrentValue)
{
  const struct
  {
    RParameterTextCallback function;
    double current;
    const char* shown;
    const char* typed;
    double stored;
  } cases[] = {
      {ParameterPercentText, 0.5, "50.0%", "25", 0.25},
      {ParameterPercentText, 0.005, "0.50%", "words", 0.0},
      {ParameterTimeMSText, 0.0125, "13 ms", "20", 0.02},
      {ParameterTimeMSText, 0.0, "0 ms", "0.5 ms", 0.0005},
      {ParameterRootVolumeText, 1.0, "0.00 dB", "-20", std::sqrt(0.1)},
      {ParameterRootVolumeText, std::sqrt(0.001), "-60.0 dB", "loud", 1.0},
  };
  for (const auto& c : cases)
  {
    RParameterDescription description = RealWith(c.function, -10.0, 10.0, c.current);
    RString result("stale");
    c.function(result, description, RString());
    EXPECT_EQ(Narrow(result), c.shown);
    c.function(result, description, RString(c.typed));
    EXPECT_TRUE(result.IsEmpty()) << c.typed;
    EXPECT_NEAR(description.data.real.current, c.stored, 1e-12) << c.typed;
  }
}

TEST(ParameterTextFunctions, DescriptionsShowThemAndKeepTypedValuesInRange)
{
  RParameterDescription delay = RealWith(ParameterTimeMSText, 0.0001, 1.0, 0.01);
  EXPECT_EQ(Narrow(delay.GetValueText()), "10 ms");
  EXPECT_NEAR(delay.ParseValueText(RString("500")), (0.5 - 0.0001) / (1.0 - 0.0001), 1e-12);
  EXPECT_EQ(delay.ParseValueText(RString("5000")), 1.0);  // beyond the maximum: the end
  EXPECT_EQ(delay.ParseValueText(RString("-3")), 0.0);
  EXPECT_EQ(delay.data.real.current, 0.01) << "parsing leaves the live value alone";

  RParameterDescription floor = RealWith(ParameterRootVolumeText, 0.0, 1.0, 0.1);
  EXPECT_EQ(Narrow(floor.GetValueText()), "-40.0 dB");
  EXPECT_EQ(Narrow(floor.GetValueTextFrom01(1.0)), "0.00 dB");
  EXPECT_NEAR(floor.ParseValueText(RString("-40")), 0.1, 1e-12);
}

TEST(ParameterTextFunctions, ControllerAssignmentValuesArePercentages)
{
  RAudioEffectPluginToAudioPluginAdapter::RController controller;
  controller.value.data.real.current = 0.25;
  EXPECT_EQ(Narrow(controller.value.GetValueText()), "25.0%");
  RAudioEffectPluginToAudioPluginAdapter::RNoteController note;
  EXPECT_EQ(Narrow(note.value.GetValueText()), "0.00%");
}
}  // namespace
