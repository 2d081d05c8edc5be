#include "foundation/RCharFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct FilterCase
{
  const char* name;
  const RCharFilter::Interface* filter;
  const char16_t* accepted;  // the whole set of characters below 128 that pass
  uint8_t classes;
};

std::u16string Range(char16_t first, char16_t last)
{
  std::u16string s;
  for (char16_t c = first; c <= last; ++c)
    s.push_back(c);
  return s;
}

const std::u16string lower = Range(u'a', u'z');
const std::u16string upper = Range(u'A', u'Z');
const std::u16string digits = Range(u'0', u'9');
}  // namespace

TEST(RCharFilterTest, EachFilterAcceptsExactlyItsCharacters)
{
  const std::u16string letters = lower + upper;
  const std::u16string alpha = letters + digits + u"-. ";
  const std::u16string strict = letters + digits;
  const std::u16string integer = digits + u"-";
  const std::u16string hexa = digits + u"abcdefABCDEF";
  const std::u16string real = digits + u"-.";
  const FilterCase cases[] = {
      {"Letters", &RCharFilter::LettersFilter, letters.c_str(), 1},
      {"Alpha", &RCharFilter::AlphaFilter, alpha.c_str(), 7},
      {"AlphaStrict", &RCharFilter::AlphaStrictFilter, strict.c_str(), 3},
      {"Integer", &RCharFilter::IntegerFilter, integer.c_str(), 2},
      {"IntegerHexa", &RCharFilter::IntegerHexaFilter, hexa.c_str(), 10},
      {"Float", &RCharFilter::FloatFilter, real.c_str(), 6},
  };
  for (const FilterCase& c : cases)
  {
    const std::u16string accepted(c.accepted);
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
    {
      const char16_t ch = static_cast<char16_t>(code);
      const bool expected = code < 128 && accepted.find(ch) != std::u16string::npos;
      ASSERT_EQ(c.filter->Accepts(ch), expected) << c.name << " " << code;
    }
    EXPECT_EQ(c.filter->GetClasses(), c.classes) << c.name;
  }
}

TEST(RCharFilterTest, AllFilterAcceptsEverything)
{
  const RCharFilter::Interface& all = RCharFilter::AllFilter;
  for (uint32_t code = 0; code <= 0xFFFF; ++code)
    ASSERT_TRUE(all.Accepts(static_cast<char16_t>(code)));
  EXPECT_EQ(all.GetClasses(), 23);
}

TEST(RCharFilterTest, SpaceAndHexEdges)
{
  EXPECT_TRUE(RCharFilter::AlphaFilter.Accepts(u' '));
  EXPECT_FALSE(RCharFilter::AlphaStrictFilter.Accepts(u' '));
  EXPECT_TRUE(RCharFilter::IntegerHexaFilter.Accepts(u'F'));
  EXPECT_TRUE(RCharFilter::IntegerHexaFilter.Accepts(u'f'));
  EXPECT_FALSE(RCharFilter::IntegerHexaFilter.Accepts(u'g'));
  EXPECT_FALSE(RCharFilter::FloatFilter.Accepts(u','));
  EXPECT_FALSE(RCharFilter::LettersFilter.Accepts(u'\u00E9'));
  // Wide characters whose low byte is an accepted character do not pass.
  EXPECT_FALSE(RCharFilter::IntegerFilter.Accepts(u'\u0131'));
}
