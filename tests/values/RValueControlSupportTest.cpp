/*
 * Checks the helper functions behind a value control: building the shown text, placing the value
 * bar, cycling through steps, and saving or restoring state, followed by the factory that makes
 * values from XML definitions. The helpers take a value and an optional maximum; a null maximum
 * means a single value rather than a range. Several tests reuse one content, value or state item
 * across calls, so the expected results depend on the order of the statements.
 */
#include <gtest/gtest.h>

#include "values/RValueControlSupport.h"
#include "values/RValueCreator.h"
#include "values/RValueEnum.h"
#include "values/RValueNumber.h"
#include "values/RValueUnits.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

namespace
{
TEST(ValueControlSupportTest, ContentOfNoValueOneValueAndARange)
{
  RSharedContentData content;
  UpdateValueControlContent(content, nullptr, nullptr);
  EXPECT_TRUE(content.GetText().IsEmpty());
  EXPECT_EQ(content.GetTextFlags(), 24);

  // The two ends are passed in reversed. The update exchanges their numbers, so low goes from 0.8
  // to 0.2, and the text then reads in ascending order. The values themselves are changed, not
  // just the text.
  RValuePercents low(RBinding<double>(0.8), 0.0, 1.0);
  RValuePercents high(RBinding<double>(0.2), 0.0, 1.0);
  // The copy shares one block with content until the update below writes to it, which is what the
  // check on shared relies on.
  RSharedContentData shared = content;
  UpdateValueControlContent(content, &low, &high);
  EXPECT_EQ(Narrow(content.GetText()), "20.0% .. 80.0%");
  EXPECT_EQ(content.GetTextFlags(), 25);
  EXPECT_TRUE(shared.GetText().IsEmpty());  // the shared block was copied first
  EXPECT_EQ(low.GetValue(), 0.2);
  EXPECT_EQ(high.GetValue(), 0.8);

  UpdateValueControlContent(content, &low, nullptr);
  EXPECT_EQ(Narrow(content.GetText()), "20.0%");
  EXPECT_EQ(content.GetTextFlags(), 25);
}

TEST(ValueControlSupportTest, BarEndAndAlpha)
{
  RValueDouble half(RBinding<double>(0.5), 0.0, 1.0);
  EXPECT_EQ(ValueBarEnd(half, 0, 101), 51);  // 50.5 rounds up
  EXPECT_EQ(ValueBarEnd(half, 10, 10), 10);
  RValueFrequency beyond(RBinding<double>(20000.0), 20.0, 20000.0);
  // SetText stores 40000 without clamping, so the bar calculation itself has to limit the
  // position.
  beyond.SetText(RString("40000"));  // outside the range: the bar stops at the right
  EXPECT_EQ(ValueBarEnd(beyond, 0, 100), 100);
  EXPECT_EQ(ValueBarAlpha(255, 255), 255);
  // The two alphas combine as a product scaled back to 255: 255 * 128 / 255 = 128.
  EXPECT_EQ(ValueBarAlpha(255, 128), 128);
  EXPECT_EQ(ValueBarAlpha(0, 255), 0);
}

TEST(ValueControlSupportTest, CyclingWrapsBothWays)
{
  RValueEnum<RCaptionType> caption(RBinding<int>(0));
  // The caption type has four steps, so one step down from index 0 lands on 3.
  EXPECT_TRUE(CycleValueStep(&caption, nullptr, -1));
  EXPECT_EQ(caption.GetIndex(), 3);
  EXPECT_TRUE(CycleValueStep(&caption, nullptr, 1));
  EXPECT_EQ(caption.GetIndex(), 0);
  // From index 0, -1001 + 251 * 4 = 3. A wrap that added a fixed multiple of the step count before
  // taking the remainder could still be negative here.
  EXPECT_TRUE(CycleValueStep(&caption, nullptr, -1001));  // far below -100 x steps
  EXPECT_EQ(caption.GetIndex(), 3);
  RValueDouble continuous(RBinding<double>(0.3), 0.0, 1.0);
  // A continuous value reports no steps, so there is nothing to cycle and the value stays
  // untouched.
  EXPECT_FALSE(CycleValueStep(&continuous, nullptr, 1));
  EXPECT_EQ(continuous.GetValue(), 0.3);
  RValueEnum<RCaptionType> maximum(RBinding<int>(0));
  // A range is refused too, although the caption alone would cycle.
  EXPECT_FALSE(CycleValueStep(&caption, &maximum, 1));
}

TEST(ValueControlSupportTest, StateKeepsBothEndsOfARange)
{
  RValueDouble value(RBinding<double>(0.3), 0.0, 1.0);
  RValueDouble maximum(RBinding<double>(0.9), 0.0, 1.0);
  RXmlItem state;
  // The minimum goes into the item's own attribute and the maximum into a sub item named
  // "MaxValue", so both can use the same attribute name.
  EXPECT_TRUE(StoreValueState(&value, &maximum, state));
  ASSERT_NE(state.FindSubItem(RString("MaxValue")), nullptr);

  // Both ends start at 0.5, different from the stored 0.3 and 0.9, so a load that did nothing
  // would show.
  RValueDouble low(RBinding<double>(0.5), 0.0, 1.0);
  RValueDouble high(RBinding<double>(0.5), 0.0, 1.0);
  LoadValueState(&low, &high, state);
  EXPECT_EQ(low.GetValue(), 0.3);
  EXPECT_EQ(high.GetValue(), 0.9);
  RSharedContentData content;
  UpdateValueControlContent(content, &low, &high);
  EXPECT_EQ(Narrow(content.GetText()), "0.300 .. 0.900");
  EXPECT_FALSE(StoreValueState(nullptr, nullptr, state));
}

TEST(ValueControlSupportTest, LoadingLeavesTheStateItemAsItIs)
{
  RXmlItem withoutMax;
  withoutMax.SetAttribute(RString("value"), RString("40"));
  RValueInt value(RBinding<int>(5), 0, 100);
  RValueInt maximum(RBinding<int>(70), 0, 100);
  // Moves the maximum off its default of 70; otherwise a load that left it alone would look the
  // same as one that restored the default.
  maximum.SetText(RString("90"));
  LoadValueState(&value, &maximum, withoutMax);
  EXPECT_EQ(value.GetValue(), 40);
  EXPECT_EQ(maximum.GetValue(), 70);  // no "MaxValue": the maximum takes its default
  // The lookup must not create the sub item. Going through GetOrAddSubItem while loading would
  // leave an empty "MaxValue" behind in the caller's state.
  EXPECT_EQ(withoutMax.GetSubItemCount(), 0);
  EXPECT_EQ(withoutMax.FindSubItem(RString("MaxValue")), nullptr);

  // A value without a maximum ignores "MaxValue".
  RXmlItem state;
  state.SetAttribute(RString("value"), RString("10"));
  state.GetOrAddSubItem(RString("MaxValue"))->SetAttribute(RString("value"), RString("20"));
  LoadValueState(&value, nullptr, state);
  EXPECT_EQ(value.GetValue(), 10);
  EXPECT_EQ(state.GetSubItemCount(), 1);
}

TEST(ValueCreatorTest, TypesAndTheirInitialSettings)
{
  // The texts and step counts follow from the type alone, as the elements carry no range or value.
  // The integer kinds run from 0 to 100, hence 101 steps; 0 steps marks a continuous kind.
  const struct
  {
    const char* type;
    const char* text;
    int32_t steps;
  } cases[] = {
    {"int32", "0", 101},          {"INT64", "0", 101},          {"int16", "0", 101},
    {"float", "0.0000", 0},       {"double", "0.0000", 0},      {"stepdouble", "0.0000", 0},
    {"percents", "0.00%", 0},     {"signalgeneratorshape", "Sine", 0},
    {"frequency", "1000 Hz", 0},  {"frequencylog", "100 Hz", 0}, {"frequencylinear", "1000 Hz", 0},
    {"volume", "0.00 dB", 0},     {"panorama", "center", 0},    {"pitch", "+1.00", 0},
    {"timems", "1000 ms", 0},     {"stdicon", "left", 53},      {"stdbitmap", "yes", 5},
    {"stdcursor", "arrow", 14},   {"stdfont", "normal", 8},     {"stdcolor", "text", 8},
    {"horizontalobjectlayout", "Left", 3}, {"verticalobjectlayout", "Top", 3},
    {"language", "Default", 142}, {"country", "Default", 241},  {"threadpriority", "Idle", 7},
    {"controltype", "empty", 22}, {"captiontype", "none", 4},   {"modalvalue", "none", 5},
    {"checkboxstate", "off", 3},
  };
  for (const auto& c : cases)
  {
    RXmlItem element;
    element.SetAttribute(RString("type"), RString(c.type));
    element.SetAttribute(RString("id"), RString("Knob"));
    RValue* value = CreateValueFromDefinition(element);
    // ASSERT ends the test here, before a null result would be dereferenced below.
    ASSERT_NE(value, nullptr) << c.type;
    EXPECT_EQ(Narrow(value->GetDisplayText()), c.text) << c.type;
    EXPECT_EQ(value->GetStepCount(), c.steps) << c.type;
    EXPECT_EQ(value->GetName(), RString("Knob")) << c.type;
    // The factory hands over a new object, which the caller has to delete.
    delete value;
  }
  RXmlItem unknown;
  unknown.SetAttribute(RString("type"), RString("colour"));
  EXPECT_EQ(CreateValueFromDefinition(unknown), nullptr);
  RXmlItem untyped;
  EXPECT_EQ(CreateValueFromDefinition(untyped), nullptr);

  RXmlItem time;
  time.SetAttribute(RString("type"), RString("timems"));
  // The downcast relies on "timems" producing an RValueTimeMS.
  auto* timeValue = static_cast<RValueTimeMS*>(CreateValueFromDefinition(time));
  // The steps come from float constants widened to double. 0.001f widened is not equal to the
  // double 0.001, so an exact comparison needs the same conversion.
  EXPECT_EQ(timeValue->smallStep, double(0.001f));
  EXPECT_EQ(timeValue->largeStep, double(0.01f));
  delete timeValue;
}
}  // namespace
