/*
 * Checks the values that carry a unit: percent, decibels, panorama, pitch, time, degrees,
 * frequency, generator shape and MIDI note, along with the values that snap to a grid or bend the
 * travel. Each unit turns its internal number into text and reads typed text back, so the central
 * checks are that shown text returns nearly the same number and that no typed text leaves the
 * range. Table-driven and random inputs cover many kinds with one loop. Frequencies appear both as
 * plain hertz and as log10 of hertz, so their ranges must be given in the matching form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "values/RValueScaleSqr.h"
#include "values/RValueStepDouble.h"
#include "values/RValueUnits.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

namespace
{
TEST(ValueUnitsTest, PercentVolumePanPitchTime)
{
  RValuePercents percent(RBinding<double>(0.5), 0.0, 1.0);
  EXPECT_EQ(Narrow(percent.GetDisplayText()), "50.0%");
  // Typed numbers are in the shown unit: 25 means 0.25. 250 would be 2.5 and is clamped to 1.
  EXPECT_TRUE(percent.SetValueText(RString("25")));
  EXPECT_EQ(percent.GetValue(), 0.25);
  EXPECT_TRUE(percent.SetValueText(RString("250")));
  EXPECT_EQ(percent.GetValue(), 1.0);
  EXPECT_EQ(Narrow(percent.GetDisplayContentAt(0.1).GetText()), "10.0%");

  RValueVolume volume(RBinding<double>(1.0), 0.0, 1.0);
  EXPECT_EQ(volume.smallStep, double(0.0004f));
  EXPECT_EQ(volume.largeStep, double(0.1f));
  EXPECT_EQ(Narrow(volume.GetDisplayText()), "0.00 dB");
  EXPECT_TRUE(volume.SetValueText(RString("-6")));
  // -6 dB is a gain of 10^(-6/20), about 0.501.
  EXPECT_NEAR(volume.GetValue(), 0.501, 0.001);
  volume.Set01(0.0);
  // A gain of 0 has no finite decibel number, so a word is shown instead.
  EXPECT_EQ(Narrow(volume.GetDisplayText()), "silence");
  EXPECT_TRUE(volume.SetValueText(RString("loud")));  // no number: 0 dB
  EXPECT_EQ(volume.GetValue(), 1.0);

  RValuePan pan(RBinding<double>(-0.5), -1.0, 1.0);
  EXPECT_EQ(pan.smallStep, double(0.01f));
  EXPECT_EQ(Narrow(pan.GetDisplayText()), "50% left");
  // Without a word the sign gives the side, and negative is left.
  EXPECT_TRUE(pan.SetValueText(RString("-25")));
  EXPECT_EQ(pan.GetValue(), -0.25);
  EXPECT_TRUE(pan.SetValueText(RString("30% left")));
  EXPECT_EQ(pan.GetValue(), -0.3);
  EXPECT_TRUE(pan.SetValueText(RString("-30% right")));  // the word wins over the sign
  EXPECT_EQ(pan.GetValue(), 0.3);
  EXPECT_EQ(Narrow(pan.GetDisplayContentAt(0.5).GetText()), "center");

  RValuePitch pitch(RBinding<double>(1.0), 0.25, 4.0);
  EXPECT_EQ(Narrow(pitch.GetDisplayText()), "+1.00");
  EXPECT_DOUBLE_EQ(pitch.smallStep, 0.0375);  // a hundredth of the short range
  EXPECT_DOUBLE_EQ(pitch.largeStep, 0.375);
  RValuePitch wide(RBinding<double>(1.0), 0.0, 100.0);
  // A hundredth of this range would be 1, so the steps are limited to 0.1 and 1.
  EXPECT_EQ(wide.smallStep, double(0.1f));
  EXPECT_EQ(wide.largeStep, 1.0);

  RValueTimeMS time(RBinding<double>(1.0), 0.0, 1.0);
  EXPECT_TRUE(time.SetValueText(RString("20")));
  // The value is held in seconds, while typed and shown numbers are milliseconds.
  EXPECT_DOUBLE_EQ(time.GetValue(), 0.02);
  EXPECT_EQ(Narrow(time.GetDisplayText()), "20 ms");

  RValueDegreesFrom01 degrees(RBinding<double>(0.0), 0.0, 1.0);
  EXPECT_TRUE(degrees.SetValueText(RString("90")));
  // The position is a fraction of a full turn: 90 / 360 = 0.25.
  EXPECT_EQ(degrees.GetValue(), 0.25);
}

TEST(ValueUnitsTest, BadTypedTextNeverEscapesTheRange)
{
  // Texts that overflow, are not numbers, use hexadecimal exponents or combine an infinity with a
  // unit word. Scaling by the unit after reading must not let an infinite or undefined number
  // through.
  const char* texts[] = {"", "abc", "1e999", "-1e999", "nan", "inf", "-inf", "1e308", "--5", "0x1p9999",
                         "1e999 kHz", "-1e999 k", "inf left", "nan right", "-inf% right", "silence dB", ", %"};
  for (const char* text : texts)
  {
    // New values for each text keep one text from influencing the next.
    RValuePercents percent(RBinding<double>(0.5), 0.0, 1.0);
    RValueVolume volume(RBinding<double>(0.5), 0.0, 1.0);
    RValuePan pan(RBinding<double>(0.0), -1.0, 1.0);
    RValueTimeMS time(RBinding<double>(0.5), 0.0, 1.0);
    RValueFrequency frequency(RBinding<double>(1000.0), 20.0, 20000.0);
    // This kind holds log10 of the frequency, so its limits are logarithms as well.
    RValueFrequencyLog logFrequency(RBinding<double>(2.0), std::log10(20.0), std::log10(20000.0));
    // These five share one number type. RValueFrequency is built on a different instance and does
    // not fit the array, so it is checked separately below.
    RValueNumber<double, double, 0, 0>* values[] = {&percent, &volume, &pan, &time, &logFrequency};
    for (auto* value : values)
    {
      value->SetValueText(RString(text));
      EXPECT_GE(value->GetValue(), value->minimum) << text;
      EXPECT_LE(value->GetValue(), value->maximum) << text;
      EXPECT_FALSE(value->GetDisplayText().IsEmpty()) << text;
    }
    frequency.SetValueText(RString(text));
    EXPECT_GE(frequency.GetValue(), 20.0) << text;
    EXPECT_LE(frequency.GetValue(), 20000.0) << text;
  }
}

TEST(ValueUnitsTest, Frequencies)
{
  RValueFrequency f(RBinding<double>(1000.0), 20.0, 20000.0);
  EXPECT_EQ(f.smallStep, 1.0);
  EXPECT_EQ(f.largeStep, 100.0);
  f.Set01(0.5);
  // The travel is logarithmic, so the middle is the geometric mean: sqrt(20 * 20000) = 632.46.
  EXPECT_NEAR(f.GetValue(), 632.455532, 1e-6);
  EXPECT_NEAR(f.Get01(), 0.5, 1e-12);
  EXPECT_EQ(Narrow(f.GetDisplayText()), "632 Hz");
  EXPECT_EQ(Narrow(f.GetDisplayContentAt(1.0).GetText()), "20.0 kHz");
  EXPECT_TRUE(f.AddSmallSteps(1000));  // a thousandth of the travel per notch, up to the end
  EXPECT_NEAR(f.GetValue(), 20000.0, 1e-6);
  EXPECT_TRUE(f.SetValueText(RString("12.0 kHz")));
  EXPECT_EQ(f.GetValue(), 12000.0);
  // A bare "k" multiplies by 1000 just as "kHz" does.
  EXPECT_TRUE(f.SetValueText(RString("1.5k")));
  EXPECT_EQ(f.GetValue(), 1500.0);
  EXPECT_TRUE(f.SetValueText(RString("440 hz")));
  EXPECT_EQ(f.GetValue(), 440.0);
  RValueFrequency fixed(RBinding<double>(100.0), 100.0, 100.0);
  // A range without width gives position 1 here, whereas a plain number gives 0.
  EXPECT_EQ(fixed.Get01(), 1.0);

  RXmlItem definition;
  definition.SetAttribute(RString("min"), RString("10"));
  definition.SetAttribute(RString("max"), RString("1000"));
  definition.SetAttribute(RString("value"), RString("100"));
  f.LoadDefinition(definition);
  // The logarithmic travel has to follow the new limits: sqrt(10 * 1000) = 100, so 100 Hz is the
  // middle.
  EXPECT_NEAR(f.Get01(), 0.5, 1e-12);

  RValueFrequencyLog logF(RBinding<double>(2.0), std::log10(20.0), std::log10(20000.0));
  EXPECT_EQ(Narrow(logF.GetDisplayText()), "100 Hz");
  // Zero and negative frequencies have no logarithm, so they are refused and the value stays at 2.
  EXPECT_FALSE(logF.SetValueText(RString("0")));
  EXPECT_FALSE(logF.SetValueText(RString("-5")));
  EXPECT_EQ(logF.GetValue(), 2.0);
  EXPECT_TRUE(logF.SetValueText(RString("1000")));
  EXPECT_DOUBLE_EQ(logF.GetValue(), 3.0);

  RValueFrequencyLinear linear(RBinding<double>(1000.0), 20.0, 20000.0);
  EXPECT_EQ(Narrow(linear.GetDisplayText()), "1000 Hz");
}

// The number a unit value holds, whatever its instance.
double NumberOf(const RValue& value)
{
  // The value kinds rest on different number instances, so the type is found at run time. The last
  // cast is to a reference and throws for an unexpected kind, rather than returning a made-up
  // number.
  if (const auto* real = dynamic_cast<const RValueNumber<double, double, 0, 0>*>(&value))
    return real->GetValue();
  if (const auto* stepped = dynamic_cast<const RValueNumber<double, double, 0, 1>*>(&value))
    return stepped->GetValue();
  return dynamic_cast<const RValueNumber<int, int, 1, 0>&>(value).GetValue();
}

// Half a unit of the last digit a frequency text shows.
double HertzPrecision(double hertz)
{
  const double a = std::fabs(hertz);
  // Follows the number of digits shown. From 10000 Hz the text is in kHz with one decimal, so half
  // a digit is 50 Hz: 12345 shows as 12.3 kHz and reads back as 12300, which is 45 off.
  return a < 1 ? 0.00005 : a < 10 ? 0.005 : a < 100 ? 0.05 : a < 10000 ? 0.5 : 50.0;
}

TEST(ValueUnitsTest, DisplayTextsReadBackTheirValue)
{
  using Make = std::function<std::unique_ptr<RValue>(double)>;
  // One unit with its test values and the error its shown text may introduce. The precision is a
  // function because many units show fewer digits as the number grows.
  struct Kind
  {
    const char* name;
    Make make;
    double start;                       // where the typed value starts, away from every case
    std::vector<double> values;
    std::function<double(double)> precision;  // of the display text at a value
  };
  const auto hertz = [](std::vector<double> f) { return f; };
  // Takes the list by value, so the conversion to logarithms leaves the caller's frequencies as
  // they are.
  const auto logs = [](std::vector<double> f) {
    for (double& x : f)
      x = std::log10(x);
    return f;
  };
  const double frequencies[] = {20, 55.55, 440.4, 1000, 9999, 10000, 12000, 12345, 20000};
  const std::vector<double> audible(std::begin(frequencies), std::end(frequencies));
  // Turns half a digit in decibels into a difference in gain. Gain 0 shows a word that reads back
  // exactly, and its logarithm must not be taken. For g = 0.5, about 6 dB down, the tolerance is
  // 0.5 * (10^(0.005/20) - 1), about 0.00029. The factor 1.0001 leaves room for rounding.
  const auto decibelPrecision = [](double g) {
    if (g == 0)
      return 0.0;
    const double d = std::fabs(20 * std::log10(g));
    return g * (std::pow(10.0, (d < 10 ? 0.005 : 0.05) / 20) - 1) * 1.0001;
  };
  const Kind kinds[] = {
      {"percents", [](double v) { return std::make_unique<RValuePercents>(RBinding<double>(v), 0.0, 1.0); }, 0.77,
       {0, 0.005, 0.0099, 0.25, 0.5, 0.999, 1},
       [](double v) { return std::fabs(v) < 0.01 ? 0.00005 : 0.0005; }},
      {"step percents",
       [](double v) { return std::make_unique<RValueStepPercents>(RBinding<double>(v), 0.01, 0.0, 1.0); }, 0.77,
       {0, 0.07, 0.25, 0.5, 1}, [](double) { return 0.0005; }},
      {"degrees", [](double v) { return std::make_unique<RValueDegreesFrom01>(RBinding<double>(v), 0.0, 1.0); },
       0.77, {0, 0.25, 0.6, 0.999}, [](double) { return 0.5 / 360 + 1e-12; }},
      {"frequency",
       [](double v) { return std::make_unique<RValueFrequency>(RBinding<double>(v), 20.0, 20000.0); }, 777,
       hertz(audible), HertzPrecision},
      {"frequency log",
       [](double v) {
         return std::make_unique<RValueFrequencyLog>(RBinding<double>(v), std::log10(20.0), std::log10(20000.0));
       },
       std::log10(777.0), logs(audible),
       [](double l) {
         const double f = std::pow(10.0, l);
         // The same error in hertz weighs more below f than above it on a logarithmic scale, so
         // the lower side gives the tolerance. At 20 Hz it is log10(20 / 19.95), about 0.0011.
         return std::log10(f / (f - HertzPrecision(f))) + 1e-12;
       }},
      {"frequency linear",
       [](double v) { return std::make_unique<RValueFrequencyLinear>(RBinding<double>(v), 0.0, 20000.0); }, 777,
       {0.5, 5.5, 440, 12000, 20000}, HertzPrecision},
      {"volume", [](double v) { return std::make_unique<RValueVolume>(RBinding<double>(v), 0.0, 2.0); }, 0.77,
       {0, 1e-4, 0.001, 0.5, 0.9, 1, 2}, decibelPrecision},
      {"pan", [](double v) { return std::make_unique<RValuePan>(RBinding<double>(v), -1.0, 1.0); }, 0.77,
       {-1, -0.5, -0.3, -0.257, 0, 0.257, 0.3, 0.999, 1}, [](double) { return 0.01; }},
      {"pitch", [](double v) { return std::make_unique<RValuePitch>(RBinding<double>(v), 0.25, 4.0); }, 2.22,
       {0.25, 1, 1.5, 3.999}, [](double) { return 0.005 + 1e-12; }},
      {"time", [](double v) { return std::make_unique<RValueTimeMS>(RBinding<double>(v), 0.0, 2.0); }, 0.777,
       {0, 0.00005, 0.0005, 0.005, 0.0125, 0.02, 1.5},
       [](double t) { return (t < 0.0001 ? 5e-7 : t < 0.001 ? 5e-6 : t < 0.01 ? 5e-5 : 5e-4) + 1e-15; }},
      {"signal generator shape",
       [](double v) { return std::make_unique<RValueSignalGeneratorShape>(RBinding<double>(v), 0.0, 15.0); }, 7.7,
       {0, 5, 5.4, 6, 14.5, 15}, [](double) { return 0.005; }},
      {"MIDI note",
       [](double v) { return std::make_unique<RValueMIDINote>(RBinding<int>(static_cast<int>(v)), 0, 127); }, 77,
       {0, 11, 60, 61, 127}, [](double) { return 0.0; }},
  };
  for (const Kind& kind : kinds)
    for (const double v : kind.values)
    {
      const RString text = kind.make(v)->GetDisplayText();
      // The text goes into a second value that starts elsewhere. Typing it back into the first one
      // would pass even if the text were ignored.
      const std::unique_ptr<RValue> typed = kind.make(kind.start);
      typed->SetValueText(text);
      EXPECT_NEAR(NumberOf(*typed), v, kind.precision(v)) << kind.name << ": " << Narrow(text);
    }
}

// Seeded random typed texts made of the pieces display texts use: every kind stays in its
// range and keeps a display text.
TEST(ValueUnitsTest, RandomTypedTextsStayInRange)
{
  // The pieces mix numbers, signs, exponents, units and names with characters that no unit uses,
  // so joined texts are often almost valid.
  static const char16_t* const pieces[] = {
      u"12", u"0", u".", u"-", u"+", u"e", u"E9", u"k", u"Hz", u"kHz", u"%", u" ", u"left", u"right", u",",
      u"Sine", u"Mess", u"Saw", u"#", u"C", u"G", u"5", u"10", u"silence", u"dB", u"ms", u"\u00B0", u"(",
      u"\u00E9", u"\uFFFF", u"nan", u"inf", u"999999999999"};
  // The fixed start makes each run produce the same texts, so a failure can be repeated.
  uint32_t state = 20261227u;
  const auto next = [&](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are shifted out before
    // the remainder is taken.
    return (state >> 8) % n;
  };
  RValuePercents percent(RBinding<double>(0.5), 0.0, 1.0);
  RValueDegreesFrom01 degrees(RBinding<double>(0.5), 0.0, 1.0);
  RValueFrequencyLinear linear(RBinding<double>(100.0), 20.0, 20000.0);
  RValueVolume volume(RBinding<double>(0.5), 0.0, 2.0);
  RValuePan pan(RBinding<double>(0.0), -1.0, 1.0);
  RValueTimeMS time(RBinding<double>(0.5), 0.0, 1.0);
  RValueSignalGeneratorShape shape(RBinding<double>(5.0), 0.0, 15.0);
  RValueFrequencyLog logFrequency(RBinding<double>(2.0), std::log10(20.0), std::log10(20000.0));
  RValueNumber<double, double, 0, 0>* reals[] = {&percent, &degrees, &linear, &volume,
                                                 &pan,     &time,    &shape,  &logFrequency};
  RValueFrequency frequency(RBinding<double>(1000.0), 20.0, 20000.0);
  RValueMIDINote note(RBinding<int>(60), 0, 127);
  // The values are kept across rounds, so a text also meets the states left by earlier ones,
  // unlike in the fixed list of bad texts.
  for (int round = 0; round < 3000; ++round)
  {
    std::u16string typed;
    // Joins one to six pieces.
    for (uint32_t k = 1 + next(6); k > 0; --k)
      typed += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
    const RString text(typed.c_str());
    for (auto* value : reals)
    {
      value->SetValueText(text);
      // ASSERT stops at the first failure, which keeps one fault from filling the log for
      // thousands of rounds.
      ASSERT_GE(value->GetValue(), value->minimum) << Narrow(text);
      ASSERT_LE(value->GetValue(), value->maximum) << Narrow(text);
      ASSERT_FALSE(value->GetDisplayText().IsEmpty()) << Narrow(text);
    }
    frequency.SetValueText(text);
    ASSERT_GE(frequency.GetValue(), 20.0) << Narrow(text);
    ASSERT_LE(frequency.GetValue(), 20000.0) << Narrow(text);
    note.SetValueText(text);
    ASSERT_GE(note.GetValue(), 0) << Narrow(text);
    ASSERT_LE(note.GetValue(), 127) << Narrow(text);
  }
}

TEST(ValueUnitsTest, ShapeAndNote)
{
  RValueSignalGeneratorShape shape(RBinding<double>(5.0), 0.0, 100.0);
  EXPECT_EQ(Narrow(shape.GetDisplayText()), "Sine");
  // Position 0.4 of this range is the shape number 40.
  EXPECT_EQ(Narrow(shape.GetDisplayContentAt(0.4).GetText()), "Harmonics");

  RValueMIDINote note(RBinding<int>(60), 0, 127);
  // Twelve notes make an octave: 60 / 12 = 5 with remainder 0, which is C5.
  EXPECT_EQ(Narrow(note.GetDisplayText()), "C5");
  EXPECT_EQ(note.GetStepCount(), 128);
  EXPECT_EQ(Narrow(note.GetStepContent(61).GetText()), "C#5");
  // An index outside the 128 notes gives an empty text instead of a clamped note.
  EXPECT_TRUE(note.GetStepContent(200).GetText().IsEmpty());
  EXPECT_TRUE(note.GetStepContent(-1).GetText().IsEmpty());

  // Typed names: any case; other texts fall back to the number.
  EXPECT_TRUE(shape.SetValueText(RString("saw")));
  EXPECT_EQ(shape.GetValue(), 12.0);
  EXPECT_TRUE(shape.SetValueText(RString("25% Rectangle, 75% Saw")));
  // A mixture lies between two neighbouring shapes: Rectangle is 11 and Saw is 12, so 0.25 * 11 +
  // 0.75 * 12 = 11.75.
  EXPECT_EQ(shape.GetValue(), 11.75);
  EXPECT_TRUE(shape.SetValueText(RString("7.5")));
  EXPECT_EQ(shape.GetValue(), 7.5);
  // One number cannot express a mixture of shapes that are not next to each other, so the text is
  // refused.
  EXPECT_FALSE(shape.SetValueText(RString("50% Sine, 50% Noise")));  // not neighbours
  EXPECT_EQ(shape.GetValue(), 7.5);
  EXPECT_TRUE(note.SetValueText(RString("a#4")));
  // Octave 4 starts at 48 and A# is ten semitones up.
  EXPECT_EQ(note.GetValue(), 58);
  EXPECT_TRUE(note.SetValueText(RString("72")));
  EXPECT_EQ(note.GetValue(), 72);
  // H is no note name here, and a note without an octave is incomplete. Both leave 72 in place.
  EXPECT_FALSE(note.SetValueText(RString("H5")));
  EXPECT_FALSE(note.SetValueText(RString("C")));
  EXPECT_EQ(note.GetValue(), 72);
  // The name is readable and would be 99 * 12 + 7 = 1195, so it is limited rather than refused.
  EXPECT_TRUE(note.SetValueText(RString("G99")));  // clamped to the range
  EXPECT_EQ(note.GetValue(), 127);
}

TEST(ValueStepDoubleTest, ClampSnapsToTheGrid)
{
  // Values snap to multiples of the step, half up: 0.123 / 0.01 = 12.3 gives 12, and 12.5 gives
  // 13. The range still applies, so -0.3 ends at 0.
  const struct
  {
    double in;
    double out;
  } cases[] = {{0.123, 0.12}, {0.125, 0.13}, {1.004, 1.0}, {-0.3, 0.0}};
  for (const auto& c : cases)
  {
    double variable = c.in;
    RValueStepDouble v(RBinding<double>::Bind(&variable), 0.01, 0.0, 1.0);
    // The constructor already clamped the bound variable, so the raw number is written again for
    // the explicit Clamp to work on.
    variable = c.in;
    v.Clamp();
    EXPECT_NEAR(v.GetValue(), c.out, 1e-12) << c.in;
  }
  RValueStepDouble coarse(RBinding<double>(0.5), 0.25, 0.0, 1.0);
  EXPECT_NEAR(coarse.smallStep, 0.01, 1e-15);
  EXPECT_NEAR(coarse.largeStep, 0.1, 1e-15);
  // The small step is finer than the grid: 0.5 + 0.01 = 0.51 snaps back to 0.5, so nothing
  // changes.
  EXPECT_FALSE(coarse.AddSmallSteps(1));
  EXPECT_EQ(coarse.GetValue(), 0.5);

  RValueStepDouble loaded;
  EXPECT_EQ(loaded.smallStep, 0.1);
  RXmlItem definition;
  definition.SetAttribute(RString("step"), RString("0.5"));
  loaded.LoadDefinition(definition);
  loaded.Set01(0.013);  // 1.3 snaps to 1.5
  EXPECT_EQ(loaded.GetValue(), 1.5);

  RValueStepPercents steps(RBinding<double>(0.5), 0.1, 0.0, 1.0);
  EXPECT_EQ(Narrow(steps.GetDisplayText()), "50.0%");
  EXPECT_TRUE(steps.SetValueText(RString("33")));
  // 33% is 0.33, and 3.3 steps of 0.1 snap to 3.
  EXPECT_NEAR(steps.GetValue(), 0.3, 1e-12);
}

TEST(ValueScaleTest, SquareAndFourthPowerTravel)
{
  // The scale wraps another value and bends its travel: the inner value is the square of the
  // position, so 0.25 stands at sqrt(0.25) = 0.5.
  RValueScaleSqr square(new RValueDouble(RBinding<double>(0.25), 0.0, 1.0), true);
  EXPECT_DOUBLE_EQ(square.Get01(), 0.5);
  EXPECT_EQ(Narrow(square.GetDisplayContentAt(0.5).GetText()), "0.2500");
  EXPECT_FALSE(square.Set01(0.5));  // sets 0.25, where it stands
  EXPECT_TRUE(square.Set01(0.6));
  EXPECT_DOUBLE_EQ(static_cast<RValueDouble*>(square.GetInner())->GetValue(), 0.36);
  square.Set01(0.995);
  // Ten notches of a thousandth would reach 1.005, so the position stops at 1.
  EXPECT_TRUE(square.AddSmallSteps(10));
  EXPECT_DOUBLE_EQ(square.Get01(), 1.0);
  // Typed text reaches the inner value directly: 0.04 is the value, and the position becomes its
  // root, 0.2.
  EXPECT_TRUE(square.SetValueText(RString("0.04")));
  EXPECT_DOUBLE_EQ(square.Get01(), 0.2);
  RXmlItem item;
  square.Store(item);
  // The inner value is stored, not the position, so the stored number does not depend on the
  // scaling.
  EXPECT_EQ(Narrow(item.GetAttribute(RString("value"), RString())), "0.04");

  RValueScalePower<4> fourth(new RValueDouble(RBinding<double>(0.0625), 0.0, 1.0), true);
  EXPECT_DOUBLE_EQ(fourth.Get01(), 0.5);
  // (-0.5)^4 = 0.0625, so a negative position is not cut to 0 before the power is taken.
  fourth.Set01(-0.5);  // the power makes it positive
  EXPECT_DOUBLE_EQ(fourth.Get01(), 0.5);
}
}  // namespace
