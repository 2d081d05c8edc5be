/*
 * Covers values that hold an index into a fixed set of names: enumerations, text arrays and string
 * lists. The same index is reached as a position from 0 to 1, as a step, as typed text and as an
 * identifier stored in XML, and the tests check that these routes agree. Enumerations and lists
 * differ on unknown text: an enumeration falls back to index 0, while a list refuses it and keeps
 * its index.
 */
#include <gtest/gtest.h>

#include "values/RValueEnum.h"
#include "values/RValueList.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

namespace
{
TEST(ValueEnumTest, PositionsAndSteps)
{
  RValueEnum<RStdFont> font(RBinding<int>(0));
  EXPECT_EQ(font.GetStepCount(), 8);
  EXPECT_TRUE(font.Set01(0.5));
  EXPECT_EQ(font.GetIndex(), 4);
  EXPECT_EQ(Narrow(font.GetDisplayText()), "large1");
  // The last index stands at position 1, so index 4 of eight reads back as 4/7 and not as the 0.5
  // that was set.
  EXPECT_DOUBLE_EQ(font.Get01(), 4.0 / 7.0);
  EXPECT_TRUE(font.Set01(1.2));
  EXPECT_EQ(font.GetIndex(), 7);
  EXPECT_TRUE(font.Set01(1.2));  // compares before the clamp
  EXPECT_TRUE(font.Set01(-0.3));
  EXPECT_EQ(font.GetIndex(), 0);
  font.Set01(1.0);
  // Already at the last index, so the step changes nothing and returns false.
  EXPECT_FALSE(font.Step(3, 9));
  EXPECT_TRUE(font.Step(-100, 0));
  EXPECT_EQ(font.GetIndex(), 0);
  EXPECT_TRUE(font.AddSmallSteps(2));
  EXPECT_EQ(font.GetIndex(), 2);
  EXPECT_EQ(font.GetStepIndex(), 2);
  EXPECT_EQ(Narrow(font.GetStepContent(1).GetText()), "bold");
  EXPECT_EQ(Narrow(font.GetDisplayContentAt(1.0).GetText()), "large4");
  // An index set this way can lie outside the names until Clamp brings it back, here from 9 to 7.
  EXPECT_TRUE(font.SetStepIndex(9));  // stored without clamp
  EXPECT_EQ(font.GetIndex(), 9);
  font.Clamp();
  EXPECT_EQ(font.GetIndex(), 7);

  int bound = 99;
  RValueEnum<RCheckBoxState> check(RBinding<int>::Bind(&bound));
  // Binding clamps the caller's variable in place, 99 to the last of three states, and the default
  // is taken after that clamp.
  EXPECT_EQ(bound, 2);
  EXPECT_EQ(check.GetDefault(), 2);
}

TEST(ValueEnumTest, DefinitionsAndTypedText)
{
  struct Row
  {
    const char* defaultText;
    const char* valueText;
    int index;
    int defaultIndex;
  } rows[] = {
    {nullptr, "italic", 2, 2}, {"bold", "small", 3, 1}, {"bold", nullptr, 1, 1}, {nullptr, "unknown", 0, 0},
  };
  // With one of the two attributes present, it sets both the value and the default; with both,
  // each sets its own. An unknown name gives index 0. The starting index 5 occurs in no row, so a
  // value left unchanged would show.
  for (const Row& row : rows)
  {
    RXmlItem item;
    if (row.defaultText)
      item.SetAttribute(RString("default"), RString(row.defaultText));
    if (row.valueText)
      item.SetAttribute(RString("value"), RString(row.valueText));
    RValueEnum<RStdFont> font(RBinding<int>(5));
    font.LoadDefinition(item);
    EXPECT_EQ(font.GetIndex(), row.index);
    EXPECT_EQ(font.GetDefault(), row.defaultIndex);
  }
  RValueEnum<RStdFont> font(RBinding<int>(2));
  // The value already equals its default of 2, and the result reports a change, not success.
  EXPECT_FALSE(font.SetDefault());
  // Names match without regard to case.
  EXPECT_TRUE(font.SetValueText(RString("LARGE3")));
  EXPECT_EQ(font.GetIndex(), 6);
  EXPECT_TRUE(font.SetValueText(RString("nothing")));
  EXPECT_EQ(font.GetIndex(), 0);
  EXPECT_FALSE(font.SetValueText(RString("")));
  EXPECT_EQ(font.GetCharFilter(), &RCharFilter::AllFilter);
}

TEST(ValueEnumTest, StoresItsIdentifier)
{
  RValueEnum<RCheckBoxState> check(RBinding<int>(2));
  RXmlItem item;
  check.Store(item);
  EXPECT_EQ(Narrow(item.GetAttribute(RString("value"), RString())), "grayed");
  RValueEnum<RCheckBoxState> other(RBinding<int>(0));
  item.SetAttribute(RString("value"), RString("GRAYED"));
  other.Load(item);
  EXPECT_EQ(other.GetIndex(), 2);
  item.RemoveAttribute(RString("value"));
  // Without the attribute, loading returns to the default, which is 0 for this value.
  other.Load(item);
  EXPECT_EQ(other.GetIndex(), 0);

  // A text function replaces the stored identifier.
  check.SetTextFunction([](RString& result, RValue&, const RString& text) {
    if (text.IsEmpty())
      result = RString("custom");
  });
  check.Store(item);
  EXPECT_EQ(Narrow(item.GetAttribute(RString("value"), RString())), "custom");
  EXPECT_TRUE(check.SetValueText(RString("on")));  // the function takes typed text, always true
  // The function above does nothing with a text that is not empty, so "on" leaves the index at 2
  // even though the call returned true.
  EXPECT_EQ(check.GetIndex(), 2);
  EXPECT_EQ(Narrow(check.GetDisplayContentAt(0.0).GetText()), "off");  // contents ignore it
}

TEST(ValueEnumTest, MidiAssignmentModes)
{
  RValueEnum<RRangeMode> range(RBinding<int>(9));
  EXPECT_EQ(range.GetStepCount(), 5);
  // The starting index 9 lies beyond the five modes and is clamped to the last one.
  EXPECT_EQ(Narrow(range.GetDisplayText()), "Interval");
  EXPECT_TRUE(range.SetValueText(RString("up only")));
  EXPECT_EQ(range.GetIndex(), 2);
  RValueEnum<RNoteControllerMode> note(RBinding<int>(0));
  EXPECT_EQ(note.GetStepCount(), 6);
  EXPECT_TRUE(note.SetValueText(RString("On/Off (all octaves)")));
  EXPECT_EQ(note.GetIndex(), 3);
}

const char* const Channels[] = {"All", "1", "2"};

TEST(ValueListTest, ItemsOfArraysAndStringLists)
{
  int bound = 7;
  RValueTextList list(RBinding<int>::Bind(&bound), Channels, 3);
  // Three items allow the indices 0 to 2, so the bound 7 becomes 2 and also sets the default.
  EXPECT_EQ(bound, 2);
  EXPECT_EQ(list.GetDefault(), 2);
  EXPECT_EQ(Narrow(list.GetDisplayText()), "2");
  EXPECT_TRUE(list.ParseText(RString("all")));
  EXPECT_EQ(bound, 0);
  // Typed text is matched against the items and not read as an index. "17" is no item, so the call
  // fails and the index stays at 0.
  EXPECT_FALSE(list.ParseText(RString("17")));
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(list.Set01(0.75));
  EXPECT_EQ(bound, 2);
  EXPECT_DOUBLE_EQ(list.Get01(), 1.0);
  EXPECT_EQ(Narrow(list.GetDisplayContentAt(0.5).GetText()), "1");

  RXmlItem item;
  list.Store(item);
  EXPECT_EQ(Narrow(item.GetAttribute(RString("value"), RString())), "2");
  item.SetAttribute(RString("value"), RString("unknown"));
  list.Load(item);  // not an item: the index stays
  EXPECT_EQ(bound, 2);
  item.SetAttribute(RString("value"), RString("1"));
  list.Load(item);
  EXPECT_EQ(bound, 1);

  RStringList strings;
  strings.Add(RString("First"));
  RValueStringList single(RBinding<int>(0), strings, 1);
  // A single item leaves no distance between first and last to divide by, so the position is fixed
  // at 0.
  EXPECT_EQ(single.Get01(), 0.0);
  EXPECT_EQ(Narrow(single.GetValueText()), "First");

  RStringList none;
  // With no items the index settles at 0, although no item has that index. Texts must come back
  // empty instead of reading from the list.
  RValueStringList empty(RBinding<int>(4), none, 0);
  EXPECT_EQ(empty.GetIndex(), 0);
  EXPECT_TRUE(empty.GetValueText().IsEmpty());
  EXPECT_EQ(empty.GetStepCount(), 0);
  EXPECT_FALSE(empty.Set01(0.5));
  EXPECT_TRUE(empty.GetDisplayContentAt(0.5).GetText().IsEmpty());
}
}  // namespace
