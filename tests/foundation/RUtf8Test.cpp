#include "foundation/RUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Encode(const std::u16string& units)
{
  std::vector<uint8_t> out(static_cast<size_t>(Utf8EncodedCapacity(static_cast<int32_t>(units.size()))) + 1);
  out.resize(static_cast<size_t>(Utf8Encode(units.data(), static_cast<int32_t>(units.size()), out.data())));
  return out;
}

std::u16string Decode(const std::vector<uint8_t>& bytes)
{
  std::u16string out(bytes.size() + 1, u'?');
  out.resize(static_cast<size_t>(Utf8Decode(bytes.data(), static_cast<int32_t>(bytes.size()), out.data())));
  return out;
}
}  // namespace

TEST(RUtf8Test, EncodeUnitsAndPairs)
{
  struct Case
  {
    std::u16string units;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {u"A\u00E9\u20AC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {u"\xD83D\xDE00" u"A", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
      {u"\u07FF\u0800\uFFFF", {0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
      {u"\xDC00", {}},                  // lone low surrogate
      {u"x\xD800", {'x'}},              // high surrogate at the end
      {u"\xD800" u"A", {0x41}},         // interrupted pair: only the surrogate is dropped
      {u"\xD800\xD801\xDC00", {0xF0, 0x90, 0x90, 0x80}},  // the second high surrogate starts a pair
      {u"\xDBFF\xDE41", {0xF4, 0x8F, 0xB9, 0x81}},  // U+10FE41 like every other code point
      {u"\xDBFF\xDE01", {0xF4, 0x8F, 0xB8, 0x81}},
      {u"\xDBFF\xDEFF", {0xF4, 0x8F, 0xBB, 0xBF}},
      {u"\xDBFF\xDE00", {0xF4, 0x8F, 0xB8, 0x80}},
      {u"\xDBFF\xDFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
      {std::u16string(1, u'\0'), {0x00}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Encode(c.units), c.bytes) << c.units.size();
}

TEST(RUtf8Test, EncodeNarrowWidensBytes)
{
  uint8_t out[8];
  EXPECT_EQ(Utf8Encode("ab", 2, out), 2);
  EXPECT_EQ(out[1], 'b');
  const char high[] = {static_cast<char>(0xE9)};
  ASSERT_EQ(Utf8Encode(high, 1, out), 2);
  EXPECT_EQ(out[0], 0xC3);
  EXPECT_EQ(out[1], 0xA9);
}

TEST(RUtf8Test, EncoderKeepsThePendingSurrogateAcrossCalls)
{
  RUtf8Encoder encoder;
  uint8_t out[4];
  EXPECT_EQ(encoder.Put(0xD83D, out), 0);
  ASSERT_EQ(encoder.Put(0xDE00, out), 4);
  EXPECT_EQ(out[0], 0xF0);
  EXPECT_EQ(out[3], 0x80);
  EXPECT_EQ(encoder.pending, 0);
}

TEST(RUtf8Test, DecodeBytes)
{
  struct Case
  {
    std::vector<uint8_t> bytes;
    std::u16string units;
  };
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},              // byte-order mark dropped
      {{0x41, 0xEF, 0xBB, 0xBF}, u"A\uFEFF"},        // elsewhere it is text
      {{0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, u"\uFEFF"},
      {{0xC3, 0x41}, u"\u0001A"},                    // the breaking byte is decoded afresh
      {{0xE2, 0x82, 0x41, 0x42}, u"\u0001AB"},
      {{0x41, 0x00, 0x42}, u"A"},                    // 0 ends the text
      {{0xC3, 0x00, 0x42}, u"\u0001"},               // 0 breaks the sequence and ends the text
      {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
      {{0x80}, u""},
      {{0xFF}, u""},
      {{0xF8, 0x41}, u"A"},
      {{0x41, 0xE2, 0x82}, u"A\u0001"},              // open sequence at the end
      {{0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"\u00E9\u20AC"},
      {{0xC0, 0x80}, std::u16string(1, u'\0')},      // overlong forms are not checked
      {{}, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.units) << c.bytes.size();
}

TEST(RUtf8Test, RoundTripOfEveryBmpUnitAndSomePairs)
{
  std::u16string all;
  for (uint32_t code = 1; code <= 0xFFFF; ++code)
    if ((code < 0xD800 || code > 0xDFFF) && code != 0xFEFF)
      all.push_back(static_cast<char16_t>(code));
  all += u"\xD800\xDC00\xD83D\xDE00\xDBFF\xDDFF\xDBFF\xDE01\xDBFF\xDEFF\uFEFF";
  EXPECT_EQ(Decode(Encode(all)), all);
}

TEST(RUtf8Test, DecoderReportsEndOfText)
{
  RUtf8Decoder decoder;
  char16_t out[RUtf8Decoder::MaxUnitsPerByte];
  EXPECT_EQ(decoder.Put(0, out), 0);
  EXPECT_TRUE(decoder.ended);
  decoder.ended = false;
  EXPECT_EQ(decoder.Put(0xE2, out), 0);
  EXPECT_EQ(decoder.Put(0x82, out), 0);
  ASSERT_EQ(decoder.Put(0xAC, out), 1);
  EXPECT_EQ(out[0], u'\u20AC');
}
