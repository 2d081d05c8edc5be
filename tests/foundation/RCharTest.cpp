#include "foundation/RChar.h"

#include <gtest/gtest.h>

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "support/RStringPrint.h"

TEST(RCharTest, WithoutAccentGivesTheBaseLetter)
{
  struct Case
  {
    char16_t code;
    char16_t base;
  };
  const Case cases[] = {
      {u'\u00C0', u'A'}, {u'\u00C7', u'C'}, {u'\u00E9', u'e'}, {u'\u0160', u'S'}, {u'\u00FF', u'y'},
      {u'\u1E9B', u'\u017F'}, {u'\u304C', u'\u304B'}, {u'\uFB4E', u'\u05E4'},
      {u'\u1EA0', u'A'},    // A with dot below
      {u'\u1EA6', u'A'},    // two marks: first letter of the full decomposition
      {u'\u0344', u'\u0344'},  // excluded combining mark
      {u'\u00D7', u'\u00D7'}, {u'\u00D8', u'\u00D8'}, {u'\uFB4F', u'\uFB4F'},
      {u'\uAC00', u'\uAC00'},  // Hangul syllables are not in the table
      {u'\u212B', u'\u212B'},  // singleton decompositions are not either
      {u'\u00BF', u'\u00BF'}, {u'A', u'A'}, {0, 0}, {u'\uFFFF', u'\uFFFF'},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(static_cast<int>(RChar::WithoutAccent(c.code)), static_cast<int>(c.base)) << std::hex << int(c.code);
    EXPECT_EQ(static_cast<char16_t>(RChar(c.code).WithoutAccent()), c.base);
  }
}

TEST(RCharTest, AccentTableIsSortedAndComplete)
{
  // Every accented character maps to a character that is itself not in the table
  // (the base is the first of the full decomposition), and there are 988 of them.
  int32_t mapped = 0;
  for (uint32_t code = 0; code <= 0xFFFF; ++code)
  {
    const char16_t base = RChar::WithoutAccent(static_cast<char16_t>(code));
    if (base != code)
    {
      ++mapped;
      EXPECT_GE(code, 0xC0u);
      EXPECT_LE(code, 0xFB4Eu);
      EXPECT_EQ(RChar::WithoutAccent(base), base) << std::hex << code;
    }
  }
  EXPECT_EQ(mapped, 988);
}

TEST(RCharTest, HexDigitValue)
{
  const char16_t digits[] = u"0123456789ABCDEFabcdef";
  const int32_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 22; ++i)
    EXPECT_EQ(RChar(digits[i]).HexDigitValue(), values[i]);

  for (char16_t bad : {u'g', u'G', u'/', u':', u'@', u' ', u'\uFF10', char16_t(0)})
  {
    try
    {
      RChar(bad).HexDigitValue();
      ADD_FAILURE() << "no exception for " << int(bad);
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Invalid character to be converted to a number.");
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetSource().IsEmpty());
    }
  }
}

TEST(RCharTest, ToNumberText)
{
  EXPECT_EQ(RChar(u'A').ToNumberText(), "65");
  EXPECT_EQ(RChar(0).ToNumberText(), "0");
  EXPECT_EQ(RChar(u'\uFFFF').ToNumberText(), "65535");
  EXPECT_EQ(RChar(8080).ToNumberText(), "8080");
}
