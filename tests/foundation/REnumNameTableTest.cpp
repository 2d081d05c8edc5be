#include <gtest/gtest.h>

#include "foundation/REnumNameTable.h"
#include "foundation/RException.h"

namespace
{
RString Wide(std::u16string text)
{
  return RString(text.c_str());
}

TEST(EnumNameTableTest, HashReadsTheLowByteOfThePrefix)
{
  const char* const names[] = {"abc"};
  REnumNameTableOf<1> table(names);  // prefix length 1 before building
  const struct
  {
    RString text;
    int32_t hash;
  } cases[] = {
    {RString(), 1},
    {RString("a"), 1 ^ (97 * 5)},
    {RString("A"), 1 ^ (97 * 5)},
    {RString("abc"), 1 ^ (97 * 5)},  // only the prefix counts
    {RString("\xE9"), 1 ^ (-23 * 5)},  // an 8-bit byte is sign-extended
    {Wide(u"\u00E9"), 1 ^ (-23 * 5)},
    {Wide(u"\u0141"), 1 ^ (0x41 * 5)},  // the low byte of a wide character, not folded
  };
  for (const auto& c : cases)
    EXPECT_EQ(table.Hash(c.text), c.hash);
}

TEST(EnumNameTableTest, CollidingNamesChainBehindTheirHome)
{
  // At prefix 1 all three share one slot; at prefix 2 two of them still do.
  const char* const names[] = {"x", "xy", "xz"};
  REnumNameTableOf<3> table(names);
  EXPECT_FALSE(table.IsBuilt());
  table.Build();
  EXPECT_TRUE(table.IsBuilt());
  EXPECT_EQ(table.GetPrefixLength(), 2);
  EXPECT_EQ(table.GetLongestChain(), 2);
  for (int32_t v = 0; v < 3; ++v)
    EXPECT_EQ(table.Find(RString(names[v])), v);
  EXPECT_EQ(table.Find(RString("xw")), REnumNameTable::NotFound);
  EXPECT_EQ(table.Find(RString("X")), 0);
}

TEST(EnumNameTableTest, EmptyAndNullNames)
{
  const char* const names[] = {nullptr, "", "one"};
  REnumNameTableOf<3> table(names);
  EXPECT_EQ(table.GetName(0), RString());
  EXPECT_EQ(table.Parse(RString("one"), 7), 2);
  EXPECT_EQ(table.Parse(RString(), 7), 7);
  EXPECT_EQ(table.Parse(RString("two"), 7), 0);
  const char* const blank[] = {"", ""};
  REnumNameTableOf<2> empty(blank);
  empty.Build();
  EXPECT_EQ(empty.GetPrefixLength(), 1);
}

TEST(EnumNameTableTest, ThrowingParseNamesTheText)
{
  const char* const names[] = {"On", "Off"};
  REnumNameTableOf<2> table(names);
  try
  {
    table.Parse(RString("Maybe"), 0, "Invalid RSwitch identifier to parse ({0}).");
    FAIL() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), RString("Invalid RSwitch identifier to parse (Maybe)."));
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(table.Parse(RString("off"), 0, "never"), 1);
}
}  // namespace
