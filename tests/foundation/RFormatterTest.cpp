#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "support/RStringPrint.h"

namespace
{
struct Arg
{
  enum Kind
  {
    Text,
    NullText,
    Integer,
    Unsigned,
    Real,
    RealPrecision
  } kind;
  const char* text = nullptr;
  int64_t integer = 0;
  uint64_t unsignedValue = 0;
  double real = 0.0;
  int32_t precision = 0;
};

Arg S(const char* text) { return {Arg::Text, text}; }
Arg I(int64_t value) { return {Arg::Integer, nullptr, value}; }
Arg U(uint64_t value) { return {Arg::Unsigned, nullptr, 0, value}; }
Arg R(double value) { return {Arg::Real, nullptr, 0, 0, value}; }
Arg RP(double value, int32_t precision) { return {Arg::RealPrecision, nullptr, 0, 0, value, precision}; }

void Supply(RFormatter& formatter, const Arg& arg)
{
  switch (arg.kind)
  {
    case Arg::Text: formatter.ArgString(arg.text); break;
    case Arg::NullText: formatter.ArgText(nullptr); break;
    case Arg::Integer: formatter.ArgInteger(arg.integer); break;
    case Arg::Unsigned: formatter.ArgUnsigned(arg.unsignedValue); break;
    case Arg::Real: formatter.ArgReal(arg.real); break;
    case Arg::RealPrecision: formatter.ArgRealPrecision(arg.real, arg.precision); break;
  }
}

struct FormatCase
{
  const char* format;
  std::vector<Arg> args;
  const char* expected;
};

RString Format(const RString& format, const std::vector<Arg>& args)
{
  RFormatter formatter(format);
  for (const Arg& arg : args)
    Supply(formatter, arg);
  return formatter.GetResult();
}

class RFormatterCases : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(RFormatterCases, GivesExpectedText)
{
  const FormatCase& c = GetParam();
  EXPECT_EQ(Format(c.format, c.args), c.expected) << "format " << c.format;
  // A 16-bit copy of the format gives the same text.
  EXPECT_EQ(Format(RString::FromText(c.format), c.args), c.expected) << "wide format " << c.format;
}

INSTANTIATE_TEST_SUITE_P(
  Placement, RFormatterCases,
  ::testing::Values(
    FormatCase{"{0} of {1}", {S("a"), S("b")}, "a of b"},
    FormatCase{"{1}-{0}", {S("x"), S("y")}, "y-x"},
    FormatCase{"{0}{1}", {S("a"), S("b")}, "ab"},
    FormatCase{"{1}{0}", {S("a"), S("b")}, "ba"},
    FormatCase{"{2}{0}{1}", {S("a"), S("b"), S("c")}, "cab"},
    FormatCase{"<{0}|{1}|{2}>", {S("a"), S("bb"), S("ccc")}, "<a|bb|ccc>"},
    FormatCase{"{{0}}", {}, "{0}"},
    FormatCase{"a}b}}c}", {}, "ab}c"},
    FormatCase{"}{0}", {S("z")}, "{0"},
    FormatCase{"no placeholders", {S("dropped")}, "no placeholders"},
    FormatCase{"{0}!", {S("a"), S("b")}, "a!"},
    FormatCase{"{1}", {S("a"), S("b")}, "b"},
    FormatCase{"{0}+{1}", {S("a")}, "a+"},
    FormatCase{"[{0}]", {{Arg::NullText}}, "[]"},
    FormatCase{"{0:04x+}", {S("ab")}, "ab"},
    FormatCase{"{}", {S("zero")}, "zero"},
    FormatCase{"{00}{001}", {S("a"), S("b")}, "ab"},
    // A number used twice: only the later placeholder receives the text, options add up.
    FormatCase{"{0}-{0}", {S("a")}, "-a"},
    FormatCase{"{0x}{0 4}", {I(255)}, "  FF"},
    FormatCase{"{1}{0}y{0}{2}", {S("a"), S("b"), S("c")}, "byac"}));

INSTANTIATE_TEST_SUITE_P(
  Numbers, RFormatterCases,
  ::testing::Values(
    FormatCase{"{0:04}", {I(7)}, "0007"},
    FormatCase{"{0:04}", {I(-7)}, "-0007"},
    FormatCase{"{0 4}", {I(-5)}, "-   5"},
    FormatCase{"{0x;02}", {I(10)}, "0A"},
    FormatCase{"{0x}", {I(255)}, "FF"},
    FormatCase{"{0x;02}", {U(0xAB)}, "AB"},
    FormatCase{"{0x08}", {U(0xDEADBEEFull)}, "DEADBEEF"},
    FormatCase{"{0}", {U(18446744073709551615ull)}, "18446744073709551615"},
    FormatCase{"{0}", {I(INT64_MIN)}, "-9223372036854775808"},
    FormatCase{"{0}", {I(int32_t(-1))}, "-1"},
    FormatCase{"{0:+}|{1:+}|{2:+}", {I(0), I(1), I(-1)}, "0|+1|-1"},
    FormatCase{"{0+}|{1+}", {U(0), U(5)}, "0|+5"},
    FormatCase{"{0:+04}", {I(7)}, "+0007"},
    FormatCase{"{0:010}", {I(-1)}, "-0000000001"},
    FormatCase{"{0.2}", {R(0.5)}, "0.50"},
    FormatCase{"{0}", {R(1.5)}, "1.5000"},
    FormatCase{"{0;+.02}", {R(3.0)}, "+3.00"},
    FormatCase{"{0;+.02}", {R(0.0)}, "0.00"},
    FormatCase{"{0;+.02}", {R(-3.0)}, "-3.00"},
    FormatCase{"{0+}|{1+}", {R(1e-21), R(2e-20)}, "0.0000|+0.0000"},
    FormatCase{"{0.12}", {R(0.1)}, "0.1"},
    FormatCase{"{0.0}", {R(2.5)}, "2"},
    FormatCase{"{0 8x}", {R(1.25)}, "1.2500"},
    FormatCase{"{0.2}", {RP(3.14159, 3)}, "3.142"},
    FormatCase{"{0;.2} dB", {R(-6.0206)}, "-6.02 dB"},
    // A value that rounds to zero has no sign; one that does not keeps it.
    FormatCase{"{0;.2} dB", {R(-0.004)}, "0.00 dB"},
    FormatCase{"{0;.2}|{1}|{2.0}", {R(-1e-9), R(-0.0), R(-0.4)}, "0.00|0.0000|0"},
    FormatCase{"{0.2}|{1.12}|{2.2}", {R(-0.006), R(-1e-300), R(-std::numeric_limits<double>::infinity())},
               "-0.01|-1e-300|-inf"},
    FormatCase{"{0:04}-{1:02}-{2:02}", {I(2024), I(5), I(17)}, "2024-05-17"}));

TEST(RFormatter, KeepsSixteenBitCharacters)
{
  RString format(u"\u00FC{0}\u20AC");
  EXPECT_EQ(RFormatter(format).ArgString(RString(u"\u0394")).GetResult(), RString(u"\u00FC\u0394\u20AC"));
}

TEST(RFormatter, FillsAllThirtyTwoArguments)
{
  std::string format;
  std::string expected;
  for (int i = 31; i >= 0; --i)
  {
    format.append("{").append(std::to_string(i)).append("},");
    expected.append(std::to_string(i * 3)).append(",");
  }
  RFormatter formatter(RString::FromText(format.c_str()));
  for (int i = 0; i < 32; ++i)
    formatter.ArgInteger(i * 3);
  formatter.ArgInteger(99);  // no placeholder 32
  EXPECT_EQ(formatter.GetResult(), RString::FromText(expected.c_str()));
}

TEST(RFormatter, CopiesLongLiteralText)
{
  // Literal runs longer than any internal buffer piece survive intact around arguments.
  std::string head(600, 'h');
  std::string tail(300, 't');
  std::string format = head + "{1}" + tail + "{0}" + head;
  RString result = RFormatter(RString::FromText(format.c_str())).ArgInteger(1).ArgInteger(2).GetResult();
  EXPECT_EQ(result, RString::FromText((head + "2" + tail + "1" + head).c_str()));
}

TEST(RFormatter, CopiesShareOneState)
{
  RFormatter first("{0}/{1}/{2}");
  RFormatter second = first;
  second.ArgString("a");
  first.ArgString("b");
  RFormatter third("unused");
  third = second;
  third.ArgString("c");
  EXPECT_EQ(first.GetResult(), "a/b/c");
  // The result may be read between arguments and stays unchanged afterwards.
  RFormatter formatter("{0}{1}");
  formatter.ArgString("x");
  RString early = formatter.GetResult();
  formatter.ArgString("y");
  EXPECT_EQ(early, "x");
  EXPECT_EQ(formatter.GetResult(), "xy");
}

struct ErrorCase
{
  const char* format;
  const char* message;
};

class RFormatterErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(RFormatterErrors, ThrowsRException)
{
  const ErrorCase& c = GetParam();
  try
  {
    RFormatter formatter(c.format);
    ADD_FAILURE() << "no exception for " << c.format;
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), c.message) << c.format;
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetSource().IsEmpty());
  }
}

constexpr const char* Unterminated = "Formatting string ends in an argument specification.";
constexpr const char* Invalid = "Formatting string has an invalid argument specification.";

INSTANTIATE_TEST_SUITE_P(Formats, RFormatterErrors,
                         ::testing::Values(ErrorCase{"{0", Unterminated}, ErrorCase{"{0:0", Unterminated},
                                           ErrorCase{"{", Unterminated}, ErrorCase{"text {1 4", Unterminated},
                                           ErrorCase{"{99", Unterminated}, ErrorCase{"{32}", Invalid},
                                           ErrorCase{"{100}", Invalid}, ErrorCase{"{-1}", Invalid},
                                           ErrorCase{"{0 63}", Invalid}, ErrorCase{"{0:099}", Invalid},
                                           ErrorCase{"{0 -1}", Invalid}, ErrorCase{"{0.-5}", Invalid}));

TEST(Translate, ReturnsTheSharedText)
{
  RString literal("Out of memory.");
  RString translated = Translate(literal, RString());
  EXPECT_EQ(translated, "Out of memory.");
  EXPECT_EQ(translated.GetData(), literal.GetData());

  RString owned = RString::FromText("Service \"{0}\" is not implemented.");
  RString shared = Translate(owned);
  EXPECT_EQ(shared.GetData(), owned.GetData());
  EXPECT_EQ(owned.GetReferenceCount(), 2);
  // Translated first, formatted afterwards.
  EXPECT_EQ(RFormatter(shared).ArgString("Seek").GetResult(), "Service \"Seek\" is not implemented.");
}
}  // namespace
