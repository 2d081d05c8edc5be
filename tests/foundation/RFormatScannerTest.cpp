#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/RException.h"
#include "foundation/RFormatScanner.h"
#include "support/RStringPrint.h"

namespace
{
constexpr int32_t Unchanged = -99;

struct ScanCase
{
  const char* format;
  const char* text;
  int32_t count;
  int32_t values[3];  // read with ReadInteger in order; Unchanged where no field is left
};

TEST(RFormatScanner, MatchesAndReadsIntegers)
{
  const ScanCase cases[] = {
    {"{0:04}-{1:02}-{2:02}", "2024-05-17", 3, {2024, 5, 17}},
    {"{0:02}:{1:02}:{2:02}", "12:30", 2, {12, 30, Unchanged}},
    {"{0x}", "ff", 1, {255, Unchanged, Unchanged}},
    {"{0x;02} {1}", "0A 7", 2, {10, 7, Unchanged}},
    {"{0} {1}", "10   20", 2, {10, 20, Unchanged}},
    {"{0}  \t{1}", "10 20", 2, {10, 20, Unchanged}},
    {"{0} {1}", "10,20", 1, {10, Unchanged, Unchanged}},  // a field before white space ends there
    {"{0},{1}", "3;4", 1, {3, Unchanged, Unchanged}},
    {"a{0}", "b5", 0, {Unchanged, Unchanged, Unchanged}},
    {"{{{0}", "{7", 1, {7, Unchanged, Unchanged}},
    {"}x{0}", "x9", 1, {9, Unchanged, Unchanged}},
    {"{0} px", "12 px", 1, {12, Unchanged, Unchanged}},
    {"{1}/{0}", "3/4", 2, {4, 3, Unchanged}},  // reads go by argument number
    {"{0}", "", 0, {Unchanged, Unchanged, Unchanged}},
    {"{0}x", "5", 1, {5, Unchanged, Unchanged}},
    {"({0},{1})", "(-3,x)", 1, {-3, 0, Unchanged}},
  };
  for (const ScanCase& c : cases)
  {
    RFormatScanner scanner(c.format, c.text);
    int32_t values[3] = {Unchanged, Unchanged, Unchanged};
    scanner.ReadInteger(values[0]).ReadInteger(values[1]).ReadInteger(values[2]);
    EXPECT_EQ(scanner.GetCount(), c.count) << c.format << " / " << c.text;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(values[k], c.values[k]) << c.format << " / " << c.text << " value " << k;
  }
}

TEST(RFormatScanner, FieldWithoutDigitsEndsTheReads)
{
  RFormatScanner scanner("{0},{1}", "ab,5");
  EXPECT_EQ(scanner.GetCount(), 2);
  int32_t first = Unchanged;
  int32_t second = Unchanged;
  scanner.ReadInteger(first).ReadInteger(second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, Unchanged);
  EXPECT_EQ(scanner.GetCount(), 0);

  // A lone '-' counts as read.
  RFormatScanner minus("{0}", "-");
  int32_t value = Unchanged;
  minus.ReadInteger(value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(minus.GetCount(), 1);
}

TEST(RFormatScanner, NarrowReadsCutTheValue)
{
  RFormatScanner scanner("{0} {1} {2} {3}", "70000 300 9223372036854775807 x");
  int16_t shortValue = 0;
  uint8_t byteValue = 0;
  int64_t wideValue = 0;
  int64_t notANumber = Unchanged;
  scanner.ReadShort(shortValue).ReadByte(byteValue).ReadInteger64(wideValue).ReadInteger64(notANumber);
  EXPECT_EQ(shortValue, int16_t(4464));
  EXPECT_EQ(byteValue, 44);
  EXPECT_EQ(wideValue, INT64_MAX);
  // The 64-bit read does not test for digits.
  EXPECT_EQ(notANumber, 0);
  EXPECT_EQ(scanner.GetCount(), 4);
}

TEST(RFormatScanner, ReadsReals)
{
  double level = 0;
  RFormatScanner("{0;.2} dB", "-3.50 dB").ReadReal(level);
  EXPECT_EQ(level, -3.5);

  double a = Unchanged;
  double b = Unchanged;
  double c = Unchanged;
  RFormatScanner scanner("{0},{1}", "1.5,abc");
  scanner.ReadReal(a).ReadReal(b).ReadReal(c);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, Unchanged);
  EXPECT_EQ(scanner.GetCount(), 2);
}

TEST(RFormatScanner, CopiesShareOneState)
{
  RFormatScanner scanner("{0}:{1}", "1:2");
  RFormatScanner copy = scanner;
  int32_t first = 0;
  int32_t second = 0;
  copy.ReadInteger(first);
  scanner.ReadInteger(second);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST(RFormatScanner, RejectsBadPlaceholders)
{
  const char* unterminated[] = {"{0", "{0:0", "x{", "{1 2"};
  for (const char* format : unterminated)
  {
    try
    {
      RFormatScanner scanner(format, "x5");
      ADD_FAILURE() << "no exception for " << format;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Formatting string ends in an argument specification.") << format;
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  EXPECT_THROW(RFormatScanner("{32}", "5"), RException);
  EXPECT_THROW(RFormatScanner("{-1}", "5"), RException);
  // The scan stops at the end of the input before it reaches the placeholder.
  EXPECT_EQ(RFormatScanner("ab{0", "ab").GetCount(), 0);
}

struct IntegerPairCase
{
  const char* text;
  int32_t first;
  int32_t second;
};

TEST(ParseIntegerPair, TriesCommaThenSemicolon)
{
  const IntegerPairCase cases[] = {
    {"1,5;2,5", 1, 5}, {"3;4", 3, 4}, {"-3,-4", -3, -4}, {"7", 7, 0},
    {"", 0, 0},        {"x,2", 0, 0}, {"10, 20", 10, 0},
  };
  for (const IntegerPairCase& c : cases)
  {
    int32_t first = Unchanged;
    int32_t second = Unchanged;
    ParseIntegerPair(c.text, first, second);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

struct RealPairCase
{
  const char* text;
  double first;
  double second;
};

TEST(ParseRealPair, TriesCommaThenSemicolon)
{
  const RealPairCase cases[] = {
    {"1.5,2.5", 1.5, 2.5}, {"0.25;4", 0.25, 4.0}, {"-1e2,3", -100.0, 3.0}, {"", 0.0, 0.0}, {"8", 8.0, 0.0},
  };
  for (const RealPairCase& c : cases)
  {
    double first = Unchanged;
    double second = Unchanged;
    ParseRealPair(c.text, first, second);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}
}  // namespace
