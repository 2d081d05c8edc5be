#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/RUnitTexts.h"
#include "support/RStringPrint.h"

namespace
{
struct TextCase
{
  RString (*function)(double);
  double input;
  const char* expected;
};

TEST(UnitTextsTest, TextsOfUnits)
{
  const TextCase cases[] = {
    {PercentText, 0.5, "50.0%"},
    {PercentText, 0.005, "0.50%"},
    {PercentText, 0.01, "1.0%"},
    {PercentText, 0.0099, "0.99%"},
    {PercentText, 0.0, "0.00%"},
    {PercentText, -0.25, "-25.0%"},
    {VolumeText, 1.0, "0.00 dB"},
    {VolumeText, 0.1, "-20.0 dB"},
    {VolumeText, 0.5, "-6.02 dB"},
    {VolumeText, 0.0, "silence"},
    {MeterLevelText, 0.1, "-20.0"},
    {MeterLevelText, 1.0, "0.00"},
    {MeterLevelText, 0.99999, "0.00"},
    {VolumeText, 0.9999, "0.00 dB"},
    {PercentText, -0.00001, "0.00%"},
    {MeterLevelText, 0.0, "silence"},
    {MeterLevelText, -1.0, "silence"},
    {MeterLevelText, std::numeric_limits<double>::quiet_NaN(), "silence"},
    {MeterLevelText, std::numeric_limits<double>::infinity(), "6165.1"},
    {FrequencyText, 0.5, "0.5000 Hz"},
    {FrequencyText, -0.5, "-0.5000 Hz"},
    {FrequencyText, 9.99, "9.99 Hz"},
    {FrequencyText, 55.55, "55.5 Hz"},
    {FrequencyText, 440.4, "440 Hz"},
    {FrequencyText, 440.5, "441 Hz"},
    {FrequencyText, 10000.0, "10.0 kHz"},
    {FrequencyText, 0.000001, "0 Hz"},
    {FrequencyLogText, 3.0, "1000 Hz"},
    {PanText, -0.257, "25% left"},
    {PanText, 0.999, "99% right"},
    {PanText, 0.0, "center"},
    {PanText, -1.0, "100% left"},
    {DegreesText, 0.25, "90\xC2\xB0 (25.0%)"},
    {DegreesText, 0.0, "0\xC2\xB0 (0%)"},
    {TimeMSText, 0.00005, "0.050 ms"},
    {TimeMSText, 0.0005, "0.50 ms"},
    {TimeMSText, 0.005, "5.0 ms"},
    {TimeMSText, 0.0125, "13 ms"},
    {TimeMSText, 0.02, "20 ms"},
    {TimeMSText, 0.0, "0 ms"},
    {TimeMSText, -1e-8, "0.000 ms"},
    {TimeMSText, -0.00005, "-0.050 ms"},
    {SignalGeneratorShapeText, 5.0, "Sine"},
    {SignalGeneratorShapeText, 5.25, "75% Sine, 25% Harmonics"},
    {SignalGeneratorShapeText, 5.998, "Harmonics"},
    {SignalGeneratorShapeText, 15.0, "Mess"},
    {SignalGeneratorShapeText, 1e9, "Mess"},
    {SignalGeneratorShapeText, -3.0, "Exponencial"},
    {SignalGeneratorShapeText, 0.4, "60% Exponencial, 40% Triangle"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(Utf8(c.function(c.input)), c.expected) << c.input;
}

TEST(UnitTextsTest, ExtremeInputsGiveTextsWithoutFailing)
{
  const double inputs[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300};
  for (double x : inputs)
  {
    for (auto f : {PercentText, VolumeText, MeterLevelText, FrequencyText, FrequencyLogText, PanText, DegreesText,
                   TimeMSText, SignalGeneratorShapeText})
      EXPECT_FALSE(f(x).IsEmpty()) << x;
  }
  EXPECT_EQ(Utf8(SignalGeneratorShapeText(std::numeric_limits<double>::quiet_NaN())), "Exponencial");
}

TEST(UnitTextsTest, ShapeNamesParseBack)
{
  for (int32_t i = 0; i < 16; ++i)
    EXPECT_EQ(ParseSignalGeneratorShape(RString(RSignalGeneratorShapeNames[i]).ToUpper()), i);
  EXPECT_EQ(ParseSignalGeneratorShape(RString()), 0);
  EXPECT_EQ(ParseSignalGeneratorShape(RString("Sine power")), 0);
}

TEST(UnitTextsTest, NoteNames)
{
  const struct
  {
    int32_t note;
    const char* name;
  } cases[] = {{60, "C5"}, {0, "C0"}, {61, "C#5"}, {127, "G10"}, {11, "B0"}};
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(MIDINoteText(c.note)), c.name);
}
TEST(UnitTextsTest, ParameterTextBodies)
{
  const struct
  {
    void (*function)(RString&, double&, const RString&);
    double current;
    const char* shown;
    const char* typed;
    double stored;
  } cases[] = {
    {ParameterPercentTextOf, 0.5, "50.0%", "25", 0.25},
    {ParameterPercentTextOf, 0.5, "50.0%", "words", 0.0},
    {ParameterTimeMSTextOf, 0.0125, "13 ms", "20", 0.02},
    {ParameterRootVolumeTextOf, 1.0, "0.00 dB", "-20", std::sqrt(0.1)},
    {ParameterRootVolumeTextOf, 1.0, "0.00 dB", "loud", 1.0},
    {ParameterRootVolumeTextOf, 1.0, "0.00 dB", "nan", 1.0},
  };
  for (const auto& c : cases)
  {
    double current = c.current;
    RString result;
    c.function(result, current, RString());
    EXPECT_EQ(Utf8(result), c.shown);
    c.function(result, current, RString(c.typed));
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_NEAR(current, c.stored, 1e-12) << c.typed;
  }
}
}  // namespace
