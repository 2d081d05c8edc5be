#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "support/RStringPrint.h"

namespace
{
struct IntegerCase
{
  int64_t value;
  int32_t radix;
  int32_t width;
  char16_t fill;
  const char* expected;
};

TEST(RStringFromInteger, WritesDigitsWidthAndSign)
{
  const IntegerCase cases[] = {
    {0, 10, 0, u' ', "0"},
    {7, 10, 4, u'0', "0007"},
    {-5, 10, 4, u'0', "-0005"},
    {-5, 10, 4, u' ', "-   5"},
    {123456, 10, 3, u'0', "123456"},
    {255, 16, 0, u' ', "FF"},
    {-255, 16, 0, u' ', "-FF"},
    {5, 2, 8, u'0', "00000101"},
    {8, 8, 0, u' ', "10"},
    {-1, 16, 0, u' ', "-1"},
    {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
    {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
    {INT64_MIN, 2, 0, u' ', "-1000000000000000000000000000000000000000000000000000000000000000"},
    {42, 10, -3, u'0', "42"},
  };
  for (const IntegerCase& c : cases)
    EXPECT_EQ(RString::FromInteger(c.value, c.radix, c.width, c.fill), c.expected)
      << c.value << " radix " << c.radix << " width " << c.width;

  EXPECT_EQ(RString::FromInteger(int32_t(-7)), "-7");
  EXPECT_EQ(RString::FromInteger(int32_t(INT32_MIN), 16), "-80000000");
  EXPECT_EQ(RString::FromInteger(int64_t(1), 10, 62, u'0').GetLength(), 62);
}

TEST(RStringFromInteger, RejectsRadixAndWidthOutOfRange)
{
  const int32_t badRadixes[] = {0, 1, 17, 36, -10};
  for (int32_t radix : badRadixes)
    EXPECT_THROW(RString::FromInteger(int64_t(5), radix), RException) << radix;
  EXPECT_THROW(RString::FromInteger(int64_t(5), 10, 63, u'0'), RException);
  EXPECT_THROW(RString::FromUnsigned(5, 10, 100, u' '), RException);
}

TEST(RStringFromUnsigned, WritesFullRangeAndPointers)
{
  EXPECT_EQ(RString::FromUnsigned(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(RString::FromUnsigned(UINT64_MAX, 16), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(RString::FromUnsigned(10, 16, 2, u'0'), "0A");
  EXPECT_EQ(RString::FromUnsigned(0, 10, 3, u' '), "  0");
  EXPECT_EQ(RString::FromPointer(0x1234), "00001234");
  EXPECT_EQ(RString::FromPointer(0xDEADBEEF), "DEADBEEF");
  // Wider addresses keep all their digits, so names stay unique.
  EXPECT_EQ(RString::FromPointer(0x123456789Aull), "123456789A");
}

struct RealCase
{
  double value;
  int32_t digits;
  const char* expected;
};

TEST(RStringFromReal, FixedAndGeneralNotation)
{
  // Rounding is round-half-even on the exact binary value, as printf does:
  // 0.125 and 2.5 are exact ties and go to the even digit, 0.375 likewise up to 8.
  const RealCase cases[] = {
    {0.5, 2, "0.50"},
    {1.5, 4, "1.5000"},
    {0.125, 2, "0.12"},
    {0.375, 2, "0.38"},
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {-0.5, 0, "-0"},
    {1.005, 2, "1.00"},  // 1.005 is stored slightly below the tie
    {-3.25, 1, "-3.2"},
    {123.456, 9, "123.456000000"},
    {1.5, -1, "1.500000"},
    {0.1, 12, "0.1"},
    {0.1, 17, "0.10000000000000001"},
    {1234567.0, 10, "1234567"},
    {1e20, 10, "1e+20"},
    {0.0001234, 12, "0.0001234"},
    {1e-5, 10, "1e-05"},
    {123456789012.0, 10, "1.23456789e+11"},
    {std::numeric_limits<double>::infinity(), 2, "inf"},
    {-std::numeric_limits<double>::infinity(), 12, "-inf"},
  };
  for (const RealCase& c : cases)
    EXPECT_EQ(RString::FromReal(c.value, c.digits), c.expected) << c.value << " digits " << c.digits;
  EXPECT_EQ(RString::FromReal(1.5), "1.5000");
}

TEST(RStringFromReal, MatchesPrintfOverWideRange)
{
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 300);
  std::uniform_int_distribution<int> digits(0, 20);
  char expected[1024];
  for (int i = 0; i < 3000; ++i)
  {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    int n = digits(random);
    std::snprintf(expected, sizeof expected, n < 10 ? "%.*f" : "%.*g", n, value);
    ASSERT_EQ(RString::FromReal(value, n), RString::FromText(expected)) << value << " digits " << n;
  }
  // The longest fixed texts fit.
  std::snprintf(expected, sizeof expected, "%.9f", -std::numeric_limits<double>::max());
  EXPECT_EQ(RString::FromReal(-std::numeric_limits<double>::max(), 9), RString::FromText(expected));
}

struct ToIntegerCase
{
  const char* text;
  int32_t radix;
  int64_t value;
  int32_t read;
};

TEST(RStringToInteger, ReadsSignAndDigitsOfTheRadix)
{
  const ToIntegerCase cases[] = {
    {"ff", 16, 255, 2},
    {"FfZ", 16, 255, 2},
    {"12ab", 10, 12, 2},
    {"-12", 10, -12, 3},
    {"-", 10, 0, 1},
    {"+5", 10, 0, 0},
    {" 5", 10, 0, 0},
    {"", 10, 0, 0},
    {"z", 10, 0, 0},
    {"a", 10, 0, 0},
    {"19", 8, 1, 1},
    {"1012", 2, 5, 3},
    {"7fffffffffffffff", 16, INT64_MAX, 16},
    {"18446744073709551617", 10, 1, 20},  // wraps in 64 bits
    {"--1", 10, 0, 1},
  };
  for (const ToIntegerCase& c : cases)
  {
    for (const RString& text : {RString(c.text), RString::FromText(c.text)})
    {
      int32_t read = -1;
      EXPECT_EQ(RString::ToInteger(text, c.radix, &read), c.value) << c.text;
      EXPECT_EQ(read, c.read) << c.text;
    }
  }
  EXPECT_EQ(RString::ToInteger("42"), 42);
  // A digit character outside ASCII does not count.
  EXPECT_EQ(RString::ToInteger(RString(u"4\u0662")), 4);
}

struct ToRealCase
{
  const char* text;
  double value;
};

TEST(RStringToReal, ReadsLikeTheClassicLocale)
{
  const ToRealCase cases[] = {
    {"1.5", 1.5},       {"  -2.25e2x", -225.0}, {"\t+3", 3.0}, {"abc", 0.0},  {"", 0.0},
    {".5", 0.5},        {"1e", 1.0},            {"1,5", 1.0},  {"-0.125", -0.125},
    {"12 34", 12.0},    {"1e-3", 0.001},        {"-", 0.0},
  };
  for (const ToRealCase& c : cases)
  {
    EXPECT_EQ(RString::ToReal(c.text), c.value) << c.text;
    EXPECT_EQ(RString::ToReal(RString::FromText(c.text)), c.value) << c.text;
  }
  EXPECT_TRUE(std::isinf(RString::ToReal("1e999")));
}

// Switches the process to a locale with a decimal comma: an installed one, or one built
// with localedef into a temporary folder.
bool UseCommaLocale()
{
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
  for (const char* name : names)
    if (std::setlocale(LC_ALL, name))
      return true;
  std::string folder = ::testing::TempDir() + "rstringnumbers_locale";
  std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                        "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    return false;
  setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(RStringNumbers, IgnoreTheProcessLocale)
{
  if (!UseCommaLocale())
    GTEST_SKIP() << "no locale with a decimal comma available";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the C library now writes commas
  EXPECT_EQ(RString::FromReal(1.5, 2), "1.50");
  EXPECT_EQ(RString::FromReal(1234.5, 12), "1234.5");
  EXPECT_EQ(RString::ToReal("1.5"), 1.5);
  EXPECT_EQ(RString::ToReal("1,5"), 1.0);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}
}  // namespace
