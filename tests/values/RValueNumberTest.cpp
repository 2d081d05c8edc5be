/*
 * Exercises the numeric values in their double, float, int, short and 64-bit kinds. A number is
 * built on its own or bound to a caller's variable, then changed by position, step, typed text or
 * XML, and read back as text. Typed text and positions are clamped to the range, whereas Load
 * keeps what it read until Clamp is called. The real and integer kinds also treat unreadable text
 * differently, which the tables set side by side.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "values/RValueNumber.h"
#include "values/RValueUnits.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

namespace
{
TEST(ValueNumberTest, ConstructionSetsStepsAndDefault)
{
  RValueDouble unit(RBinding<double>(0.5), 0.0, 1.0);
  // The small step is a thousandth of the range.
  EXPECT_DOUBLE_EQ(unit.smallStep, 0.001);
  EXPECT_DOUBLE_EQ(unit.largeStep, 0.01);
  RValueDouble point(RBinding<double>(5.0), 5.0, 5.0);
  // A range without width would give steps of 0, so they fall back to 1 and 10.
  EXPECT_EQ(point.smallStep, 1.0);
  EXPECT_EQ(point.largeStep, 10.0);
  EXPECT_EQ(point.Get01(), 0.0);
  RValueInt percent(RBinding<int>(50), 0, 100);
  // A thousandth of 100 is below 1, and an integer step cannot be smaller than 1. The large step
  // is ten times the small one, as in the two cases above.
  EXPECT_EQ(percent.smallStep, 1);
  EXPECT_EQ(percent.largeStep, 10);

  // An own value is clamped, the default keeps the value passed in.
  RValueDouble own(RBinding<double>(7.0), 0.0, 1.0);
  EXPECT_EQ(own.GetValue(), 1.0);
  EXPECT_EQ(own.defaultValue, 7.0);
  // A bound variable is clamped in place and gives the default after the clamp.
  double variable = -3.0;
  RValueDouble bound(RBinding<double>::Bind(&variable), 0.0, 1.0);
  EXPECT_EQ(variable, 0.0);
  EXPECT_EQ(bound.defaultValue, 0.0);
  // Later changes are written through to the caller's variable, which therefore has to outlive the
  // value.
  bound.Set01(0.25);
  EXPECT_EQ(variable, 0.25);

  RValueInt empty;
  EXPECT_EQ(empty.GetValue(), 0);
  EXPECT_EQ(empty.maximum, 100);
  EXPECT_TRUE(empty.IsDefined());
}

TEST(ValueNumberTest, StepsAndPositions)
{
  RValueDouble d(RBinding<double>(0.5), 0.0, 1.0);
  // The second argument is a power of two: 1 * 0.001 * 2^3 = 0.008.
  EXPECT_TRUE(d.Step(1, 3));
  EXPECT_NEAR(d.GetValue(), 0.508, 1e-12);
  EXPECT_TRUE(d.Step(1, 5));  // 0.032 capped to the large step
  EXPECT_NEAR(d.GetValue(), 0.518, 1e-12);
  // The large step does not cap this call: 18 small steps move the value by the full 0.018, back
  // to 0.5.
  EXPECT_TRUE(d.AddSmallSteps(-18));
  EXPECT_NEAR(d.GetValue(), 0.5, 1e-12);

  RValueInt i(RBinding<int>(0), 0, 127);
  EXPECT_EQ(i.GetStepCount(), 128);
  // The middle of 0 to 127 is 63.5, which rounds up to 64.
  EXPECT_TRUE(i.Set01(0.5));
  EXPECT_EQ(i.GetValue(), 64);
  // On an integer, wheel notches are not units: three notches move it by 1, and eight notches back
  // move it by 2.
  EXPECT_TRUE(i.AddSmallSteps(3));
  EXPECT_EQ(i.GetValue(), 65);
  EXPECT_TRUE(i.AddSmallSteps(-8));
  EXPECT_EQ(i.GetValue(), 63);
  EXPECT_FALSE(i.AddSmallSteps(0));
  EXPECT_FALSE(i.Step(5, -1));  // a negative exponent steps by 0
  EXPECT_TRUE(i.Step(-1000000, 30));  // huge steps saturate and clamp
  EXPECT_EQ(i.GetValue(), 0);

  // At the maximum, a position beyond the end still reports a change.
  RValueDouble top(RBinding<double>(1.0), 0.0, 1.0);
  // The new number is compared before it is clamped, as 1.7 differs from 1.0 while the clamped
  // result does not. A caller may therefore see true with the value unchanged.
  EXPECT_TRUE(top.Set01(1.7));
  EXPECT_EQ(top.GetValue(), 1.0);
  EXPECT_FALSE(top.Set01(1.0));
  EXPECT_TRUE(top.Set01(std::nan("")));
  EXPECT_EQ(top.GetValue(), 0.0);  // not a number clamps to the minimum

  RValueDoublePositionSteps wheel(RBinding<double>(0.0), 0.0, 10.0);
  EXPECT_TRUE(wheel.AddSmallSteps(5));
  // Five notches give 0.05, five thousandths of the range from 0 to 10.
  EXPECT_NEAR(wheel.GetValue(), 0.05, 1e-12);

  RValueInt64 big(RBinding<int64_t>(0), 0, (int64_t(1) << 40) + 9);
  // The full count is 2^40 + 9 + 1; cut to 32 bits, the 2^40 disappears and 10 remains.
  EXPECT_EQ(big.GetStepCount(), 10);  // the low 32 bits of the count
}

TEST(ValueNumberTest, ReversedRangeEndsAtMinimum)
{
  // The minimum lies above the maximum. The minimum has the last word: 0.5 becomes 2.0, where
  // applying the maximum last would give 1.0.
  RValueDouble d(RBinding<double>(0.5), 2.0, 1.0);
  d.Clamp();
  EXPECT_EQ(d.GetValue(), 2.0);
}

// One typed text, the result expected from SetValueText, and the value expected afterwards. The
// tests start at 50, so a refused text is seen as 50.
struct ParseCase
{
  const char* text;
  bool changed;
  double value;
};

TEST(ValueNumberTest, TypedTextOfRealAndIntegerKinds)
{
  // Text without a number reads as 0 and counts as a change, but an empty text and "nan" leave the
  // value alone. An overflowing number becomes infinite and is clamped to the nearer end, and text
  // after the number is ignored.
  const ParseCase realCases[] = {
    {"25", true, 25.0}, {"abc", true, 0.0}, {"", false, 50.0},    {"250", true, 100.0},
    {"1e999", true, 100.0}, {"-1e999", true, 0.0}, {"nan", false, 50.0}, {"12.5 dB", true, 12.5},
  };
  for (const ParseCase& c : realCases)
  {
    RValueDouble d(RBinding<double>(50.0), 0.0, 100.0);
    EXPECT_EQ(d.SetValueText(RString(c.text)), c.changed) << c.text;
    EXPECT_EQ(d.GetValue(), c.value) << c.text;
  }
  // Integers refuse "abc" instead of reading 0. A number too large for the type must end at the
  // maximum and not wrap around, and "50" returns false because the value already stands there.
  const ParseCase integerCases[] = {
    {"25", true, 25.0}, {"abc", false, 50.0}, {"", false, 50.0}, {"-7", true, 0.0},
    {"99999999999999", true, 100.0}, {"50", false, 50.0},
  };
  for (const ParseCase& c : integerCases)
  {
    RValueInt i(RBinding<int>(50), 0, 100);
    EXPECT_EQ(i.SetValueText(RString(c.text)), c.changed) << c.text;
    EXPECT_EQ(i.GetValue(), c.value) << c.text;
    RValueShort s(RBinding<short>(50), 0, 100);
    EXPECT_EQ(s.SetValueText(RString(c.text)), c.changed) << c.text;
    EXPECT_EQ(s.GetValue(), c.value) << c.text;
  }
  for (const ParseCase& c : realCases)
  {
    RValueFloat f(RBinding<float>(50.0f), 0.0f, 100.0f);
    f.SetValueText(RString(c.text));
    EXPECT_EQ(f.GetValue(), static_cast<float>(c.value)) << c.text;
  }
  RValueFloat f(RBinding<float>(50.0f), 0.0f, 100.0f);
  // 1e300 is finite as a double but not as a float, so the limit has to hold through the narrowing
  // too.
  EXPECT_TRUE(f.SetValueText(RString("1e300")));  // beyond the float range
  EXPECT_EQ(f.GetValue(), 100.0f);
  // The 64-bit read takes a field without digits as 0.
  RValueInt64 wide(RBinding<int64_t>(50), 0, 100);
  EXPECT_TRUE(wide.SetValueText(RString("abc")));
  EXPECT_EQ(wide.GetValue(), 0);
}

TEST(ValueNumberTest, FormatStringShapesTextAndParsing)
{
  RValueDouble d(RBinding<double>(0.25), 0.0, 1.0);
  // The format applies to the value's own text and to the contents for other positions, and
  // ParseText accepts text in the same shape, including the trailing "x".
  d.format = RString("{0;.2} x");
  EXPECT_EQ(Narrow(d.GetValueText()), "0.25 x");
  EXPECT_EQ(Narrow(d.GetDisplayContentAt(0.5).GetText()), "0.50 x");
  EXPECT_EQ(d.GetDisplayContentAt(0.5).GetTextFlags(), 24);
  EXPECT_TRUE(d.ParseText(RString("0.75 x")));
  EXPECT_EQ(d.GetValue(), 0.75);

  RValueInt hex(RBinding<int>(0), 0, 1000);
  hex.format = RString("{0x}");
  // The format also sets the base for reading: ff is 15 * 16 + 15 = 255.
  EXPECT_TRUE(hex.ParseText(RString("ff")));
  EXPECT_EQ(hex.GetValue(), 255);

  RValueInt broken(RBinding<int>(5), 0, 10);
  // The brace is never closed. Writing falls back to the plain number, while reading refuses the
  // text.
  broken.format = RString("{0");
  EXPECT_EQ(Narrow(broken.GetValueText()), "5");
  EXPECT_FALSE(broken.ParseText(RString("7")));
}

TEST(ValueNumberTest, StoreAndLoadThroughAttributes)
{
  RXmlItem item;
  RValueDouble d(RBinding<double>(0.1), 0.0, 100.0);
  EXPECT_TRUE(d.Store(item));
  // A stored double has its own short form, separate from the six decimals of GetText.
  EXPECT_EQ(Narrow(item.GetAttribute(RString("value"), RString())), "0.1");
  EXPECT_EQ(Narrow(d.GetText()), "0.100000");

  item.SetAttribute(RString("value"), RString("12.5 dB"));
  d.Load(item);
  EXPECT_EQ(d.GetValue(), 12.5);
  item.SetAttribute(RString("value"), RString("250"));
  d.Load(item);
  EXPECT_EQ(d.GetValue(), 250.0);  // not clamped until the next clamp
  d.Clamp();
  EXPECT_EQ(d.GetValue(), 100.0);
  // A stored text without digits reads as 0 into a real, and is refused by an integer.
  item.SetAttribute(RString("value"), RString("nonsense"));
  RValueInt unreadable(RBinding<int>(9), 0, 100);
  unreadable.Load(item);
  // The integer keeps 9, whereas the real below takes the same text as 0.
  EXPECT_EQ(unreadable.GetValue(), 9);
  d.Load(item);
  EXPECT_EQ(d.GetValue(), 0.0);
  item.RemoveAttribute(RString("value"));
  d.Load(item);
  // With the attribute gone, the value returns to its default, the 0.1 it was built with.
  EXPECT_EQ(d.GetValue(), 0.1);

  // Every kind round-trips its value through the item.
  RXmlItem all;
  RValueFloat f(RBinding<float>(0.3f), 0.0f, 1.0f);
  RValueInt i(RBinding<int>(-42), -100, 100);
  RValueShort s(RBinding<short>(7), 0, 100);
  // 2^40 does not fit into 32 bits, so this catches a store or load that goes through a narrower
  // type.
  RValueInt64 w(RBinding<int64_t>(int64_t(1) << 40), 0, int64_t(1) << 41);
  RValueDouble e(RBinding<double>(1.0 / 3.0), 0.0, 1.0);
  RValue* values[] = {&f, &i, &s, &w, &e};
  const char* names[] = {"f", "i", "s", "w", "e"};
  for (int k = 0; k < 5; ++k)
  {
    // The name has to be set before storing. All five share one item, and under the common default
    // name each would overwrite the one before.
    values[k]->SetName(RString(names[k]));
    values[k]->Store(all);
  }
  RValueFloat f2(RBinding<float>(0.0f), 0.0f, 1.0f);
  RValueInt i2(RBinding<int>(0), -100, 100);
  RValueShort s2(RBinding<short>(0), 0, 100);
  RValueInt64 w2(RBinding<int64_t>(0), 0, int64_t(1) << 41);
  RValueDouble e2(RBinding<double>(0.0), 0.0, 1.0);
  RValue* loaded[] = {&f2, &i2, &s2, &w2, &e2};
  for (int k = 0; k < 5; ++k)
  {
    loaded[k]->SetName(RString(names[k]));
    loaded[k]->Load(all);
    // The texts are compared because decimal storage need not give back the last bit of a real.
    // The check on e2 below is tighter than the six decimals seen here.
    EXPECT_EQ(Narrow(loaded[k]->GetText()), Narrow(values[k]->GetText())) << names[k];
  }
  EXPECT_EQ(Narrow(all.GetAttribute(RString("f"), RString())), "0.300000");
  EXPECT_NEAR(e2.GetValue(), 1.0 / 3.0, 1e-12);
}

TEST(ValueNumberTest, DefinitionReadsAttributesInOrder)
{
  RXmlItem item;
  item.SetAttribute(RString("id"), RString("gain"));
  item.SetAttribute(RString("min"), RString("-10"));
  item.SetAttribute(RString("max"), RString("10"));
  item.SetAttribute(RString("default"), RString("3"));
  item.SetAttribute(RString("value"), RString("7"));
  item.SetAttribute(RString("inc"), RString("0.5"));
  item.SetAttribute(RString("format"), RString("{0;.1} u"));
  RValueDouble d(RBinding<double>(0.0), 0.0, 100.0);
  // The range has to be replaced before the value and default are judged against it; the
  // constructor's range starts at 0 and the new one at -10. As "default" is given, "value" does
  // not replace it.
  d.LoadDefinition(item);
  EXPECT_EQ(d.GetName(), RString("gain"));
  EXPECT_EQ(d.minimum, -10.0);
  EXPECT_EQ(d.maximum, 10.0);
  EXPECT_EQ(d.GetValue(), 7.0);
  EXPECT_EQ(d.defaultValue, 3.0);
  EXPECT_EQ(d.smallStep, 0.5);
  EXPECT_EQ(d.largeStep, 1.0);  // old large step 1 stays, being above 0.5
  EXPECT_EQ(Narrow(d.GetValueText()), "7.0 u");
  RXmlItem stored;
  d.Store(stored);
  // The id became the name, so the value is stored under "gain".
  EXPECT_TRUE(stored.HasAttribute(RString("gain")));

  RXmlItem only;
  only.SetAttribute(RString("value"), RString("7"));
  only.SetAttribute(RString("inc"), RString("50"));
  RValueInt i(RBinding<int>(0), 0, 100);
  // With no "default" attribute, the loaded value 7 also becomes the default.
  i.LoadDefinition(only);
  EXPECT_EQ(i.GetValue(), 7);
  EXPECT_EQ(i.defaultValue, 7);
  EXPECT_EQ(i.largeStep, 50);  // without "maxinc" the larger of both steps
  RXmlItem bad;
  bad.SetAttribute(RString("max"), RString("lots"));
  i.LoadDefinition(bad);
  // Unreadable text in a definition reads as 0, even for an integer, unlike in Load, which refuses
  // it.
  EXPECT_EQ(i.maximum, 0);
}

TEST(ValueNumberTest, StepIndexRoundsHalfUp)
{
  RValueInt i(RBinding<int>(0), 0, 4);
  // The range 0 to 4 has five steps, so index 3 stands at position 3/4, which is the value 3.
  EXPECT_TRUE(i.SetStepIndex(3));
  EXPECT_EQ(i.GetValue(), 3);
  EXPECT_EQ(i.GetStepIndex(), 3);
  EXPECT_EQ(Narrow(i.GetStepContent(2).GetText()), "2");
  RValueDouble continuous(RBinding<double>(0.7), 0.0, 1.0);
  // A continuous value has no steps and reports index 0 wherever it stands.
  EXPECT_EQ(continuous.GetStepIndex(), 0);
  EXPECT_TRUE(continuous.SetStepIndex(5));  // position 0 whatever the index
  EXPECT_EQ(continuous.GetValue(), 0.0);
  EXPECT_EQ(Narrow(continuous.GetStepContent(9).GetText()), "0.0000");
}
}  // namespace

namespace
{
// A text function with a fixed answer, which lets the table below tell a function's text from a
// formatted number.
void Shown(RString& result, RValue&, const RString&)
{
  result = RString("shown");
}

// What a value control shows: a plain real with the decimals of its small step; a format, a
// unit or a text function of its own keeps its text.
TEST(ValueNumberTest, ControlTextShowsTheDecimalsOfTheSmallStep)
{
  // A step of 0 means that the value keeps the small step from its constructor.
  struct Case
  {
    const char* name;
    double min, max, step;
    const char* format;
    bool function;
    const char* shown;
  };
  // A step of 0.25 needs two decimals, and the default step of 0.1 for a range of 100 needs one. A
  // step of 1e-6 would need six, but four is the limit. "{0}" counts as a plain format, while
  // "{0.1} s" is left to decide for itself.
  const Case cases[] = {
      {"QuarterStep", 0, 100, 0.25, "{0}", false, "70.00"},
      {"WholeStep", 0, 100, 1, "{0}", false, "70"},
      {"DefaultStepOfAHundred", 0, 100, 0, "{0}", false, "70.0"},
      {"DefaultStepOfOne", 0, 1, 0, "{0}", false, "0.700"},
      {"FinerThanFour", 0, 100, 1e-6, "{0}", false, "70.0000"},
      {"OwnFormat", 0, 100, 1, "{0.1} s", false, "70.0 s"},
      {"TextFunction", 0, 100, 1, "{0}", true, "shown"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // 70 would be clamped to 1 in the range from 0 to 1, so that case uses 0.7.
    RValueDouble d(RBinding<double>(c.min == 0 && c.max == 1 ? 0.7 : 70.0), c.min, c.max);
    if (c.step > 0)
      d.smallStep = c.step;
    d.format = RString(c.format);
    if (c.function)
      d.SetTextFunction(&Shown);
    EXPECT_EQ(Narrow(d.GetDisplayContent().GetText()), c.shown);
    EXPECT_EQ(d.GetDisplayContent().GetTextFlags(), 24);
  }
  // The float kind reads its step in float: a step of 0.1 still shows one decimal.
  RValueFloat f(RBinding<float>(2.5f), 0.0f, 10.0f);
  // Widened to double, 0.1f is slightly more than 0.1, and counting decimals on the widened number
  // would show digits that are not meant.
  f.smallStep = 0.1f;
  EXPECT_EQ(Narrow(f.GetDisplayContent().GetText()), "2.5");
  // A unit writes its own text.
  RValuePercents percent(RBinding<double>(0.7), 0.0, 1.0);
  EXPECT_EQ(Narrow(percent.GetDisplayContent().GetText()), Narrow(percent.GetValueText()));
  // The value's own text stays as its format says.
  RValueDouble d(RBinding<double>(70.0), 0.0, 100.0);
  EXPECT_EQ(Narrow(d.GetValueText()), "70.0000");
}
}  // namespace
