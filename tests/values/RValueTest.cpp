/*
 * Tests what the value classes share: naming, ownership of an attached object, the text function,
 * the generic step arithmetic and the copy-on-write content block. Two small helper classes make
 * hidden behaviour visible, one by reporting its destruction and one by claiming a chosen step
 * count. The shared code is reached mostly through RValueDouble.
 */
#include <gtest/gtest.h>

#include "values/RValueNumber.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

namespace
{
// Reports its destruction through a flag that belongs to the test. It holds a reference, so the
// flag must outlive the object.
class Tracked : public RObject
{
public:
  explicit Tracked(bool& deleted) : deleted(deleted) {}
  ~Tracked() override { deleted = true; }
  bool& deleted;
};

TEST(StorableTest, StoresUnderItsNameAndOwnsItsAttachment)
{
  bool deleted = false;
  {
    // The inner scope ends the storable's life before the flag is checked.
    RStorable storable;
    EXPECT_EQ(storable.GetName(), RString("value"));
    // Marked as Owned, the object is deleted along with the storable, so the test does not delete
    // it.
    storable.GetAttachedObject() = ROwnedPointer(new Tracked(deleted), ROwnedPointer::Owned);
    RXmlItem item;
    EXPECT_TRUE(storable.Store(item));
    EXPECT_TRUE(item.HasAttribute(RString("value")));
    EXPECT_FALSE(storable.SetDefault());
  }
  EXPECT_TRUE(deleted);

  // A definition's id renames the value.
  RXmlItem definition;
  definition.SetAttribute(RString("id"), RString("Depth"));
  RValueDouble d(RBinding<double>(0.5), 0.0, 1.0);
  d.LoadDefinition(definition);
  RXmlItem item;
  d.Store(item);
  EXPECT_TRUE(item.HasAttribute(RString("Depth")));
  EXPECT_FALSE(item.HasAttribute(RString("value")));
}

TEST(ValueTest, TextFunctionReplacesTextAndParsing)
{
  RValueDouble d(RBinding<double>(0.5), 0.0, 1.0);
  // One function serves both directions. An empty text asks it to write the shown text into
  // result; any other text is typed input that it applies to the value itself.
  d.SetTextFunction([](RString& result, RValue& value, const RString& text) {
    auto& number = static_cast<RValueDouble&>(value);
    if (text.IsEmpty())
      result = RString("shown");
    else if (text == RString("up"))
      number.Set01(2.0);
  });
  EXPECT_EQ(Narrow(d.GetDisplayText()), "shown");
  EXPECT_EQ(Narrow(d.GetDisplayContent().GetText()), "shown");
  EXPECT_EQ(d.GetDisplayContent().GetTextFlags(), 24);
  // GetValueText bypasses the function and still gives the number.
  EXPECT_EQ(Narrow(d.GetValueText()), "0.5000");
  EXPECT_TRUE(d.SetValueText(RString("ignored")));  // true even without a change
  EXPECT_EQ(d.GetValue(), 0.5);
  EXPECT_TRUE(d.SetValueText(RString("up")));
  // The function asked for position 2.0, which Set01 clamped to the end of the range.
  EXPECT_EQ(d.GetValue(), 1.0);
  EXPECT_EQ(d.QueryExtra(), nullptr);
}

// A real value with a given number of steps, to reach the shared step bodies.
class Stepped : public RValueDouble
{
public:
  Stepped(double position, int32_t steps) : RValueDouble(RBinding<double>(position), 0.0, 1.0), steps(steps) {}
  int32_t GetStepCount() const override { return steps; }
  int32_t steps;
};

TEST(ValueTest, SharedStepBodies)
{
  // The index is position * (steps - 1), rounded half up: 0.625 * 4 = 2.5 gives 3, and 0.6 * 4 =
  // 2.4 gives 2. With one step or none there is no distance to divide, so the index is 0.
  const struct
  {
    double position;
    int32_t steps;
    int32_t index;
  } cases[] = {{0.625, 5, 3}, {0.6, 5, 2}, {1.0, 5, 4}, {0.9, 1, 0}, {0.9, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Stepped(c.position, c.steps).GetStepIndex(), c.index) << c.position << " " << c.steps;

  Stepped five(0.0, 5);
  EXPECT_TRUE(five.SetStepIndex(3));
  // Index 3 of five steps stands at 3 / 4.
  EXPECT_EQ(five.GetValue(), 0.75);
  EXPECT_EQ(Narrow(five.GetStepContent(2).GetText()), "0.5000");
  Stepped one(0.5, 1);
  EXPECT_TRUE(one.SetStepIndex(7));  // position 0 whatever the index
  EXPECT_EQ(one.GetValue(), 0.0);
  EXPECT_EQ(Narrow(one.GetStepContent(7).GetText()), "0.0000");
}

TEST(SharedContentDataTest, CopiesShareUntilChanged)
{
  RSharedContentData a(RString("text"), 24);
  RSharedContentData b = a;
  EXPECT_EQ(a.GetReferenceCount(), 2);
  // Changing b first gives it a block of its own. That is why a keeps 24 and its count falls back
  // to 1.
  b.SetTextFlags(25);
  EXPECT_EQ(a.GetTextFlags(), 24);
  EXPECT_EQ(b.GetTextFlags(), 25);
  EXPECT_EQ(b.GetText(), RString("text"));
  EXPECT_EQ(a.GetReferenceCount(), 1);
  a = b;
  EXPECT_EQ(b.GetReferenceCount(), 2);
  // Self-assignment must leave the count at 2, neither losing nor gaining a reference.
  a = a;
  EXPECT_EQ(a.GetReferenceCount(), 2);
}
}  // namespace
