#include "foundation/RString.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/RCharFilter.h"
#include "foundation/RStringList.h"
#include "support/RStringPrint.h"

namespace {

std::vector<std::u16string> Pieces(const RStringList& list)
{
  std::vector<std::u16string> pieces;
  for (const RString& s : list)
    pieces.push_back(Units(s));
  return pieces;
}

// A 16-bit copy, so that both storage forms are exercised.
RString Wide(const char* text)
{
  return RString::FromText(text);
}

TEST(RStringUtilities, FindAndFindReverse)
{
  for (const RString& s : {RString("abca"), Wide("abca")})
  {
    const struct { char16_t c; int32_t start, found; } forward[] = {
      {u'a', 0, 0}, {u'a', 1, 3}, {u'a', 4, -1}, {u'a', -1, -1}, {u'a', 99, -1}, {u'x', 0, -1}, {u'c', 2, 2}};
    for (const auto& f : forward)
      EXPECT_EQ(s.Find(f.c, f.start), f.found) << char(f.c) << f.start;
    const struct { char16_t c; int32_t start, found; } reverse[] = {
      {u'a', 1000, 3}, {u'a', 2, 0}, {u'a', 0, 0}, {u'a', -1, -1}, {u'b', 3, 1}, {u'x', 3, -1}};
    for (const auto& r : reverse)
      EXPECT_EQ(s.FindReverse(r.c, r.start), r.found) << char(r.c) << r.start;
  }
  EXPECT_EQ(RString().FindReverse(u'a', 1000), -1);
  EXPECT_EQ(RString(u"x\u00e9y").Find(u'\u00e9', 0), 1);
}

TEST(RStringUtilities, FindNoCaseFoldsOnlyAsciiLetters)
{
  const struct { const char16_t* text; const char16_t* find; int32_t start, found; } cases[] = {
    {u"Hello world", u"WORLD", 0, 6}, {u"Hello world", u"WORLD", 7, -1}, {u"Hello world", u"hello", 0, 0},
    {u"\u00c9", u"\u00e9", 0, -1}, {u"abc", u"", 0, -1}, {u"abc", u"c", 3, -1}, {u"abc", u"c", 4, -1},
    {u"abc", u"abcd", 0, -1}, {u"xAbAB", u"ab", 2, 3}, {u"[{", u"{", 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(RString(c.text).FindNoCase(RString(c.find), c.start), c.found);
  EXPECT_EQ(RString("Hello world").FindNoCase(RString("WORLD")), 6);
}

TEST(RStringUtilities, IsAllDigits)
{
  const struct { const char* text; bool digits; } cases[] = {{"", true}, {"0123456789", true}, {"12a", false}, {" 1", false}, {"-1", false}};
  for (const auto& c : cases)
    EXPECT_EQ(RString(c.text).IsAllDigits(), c.digits) << c.text;
}

TEST(RStringUtilities, ReplaceCountsAndDoesNotRescanTheReplacement)
{
  RString path("a\\b");
  EXPECT_EQ(path.ReplaceChar(u'\\', RString("\\\\")), 1);
  EXPECT_EQ(path, "a\\\\b");

  RString none("abc");
  EXPECT_EQ(none.ReplaceChar(u'x', RString("y")), 0);
  EXPECT_EQ(none, "abc");

  RString removed("a,b,,c,");
  EXPECT_EQ(removed.ReplaceChar(u',', RString()), 4);
  EXPECT_EQ(removed, "abc");

  RString mixed("abAB");
  EXPECT_EQ(mixed.ReplaceNoCase(RString("ab"), RString("AB")), 2);
  EXPECT_EQ(mixed, "ABAB");

  RString grow("aXa");
  EXPECT_EQ(grow.ReplaceNoCase(RString("A"), RString("aa")), 2);
  EXPECT_EQ(grow, "aaXaa");

  RString empty("abc");
  EXPECT_EQ(empty.ReplaceNoCase(RString(), RString("z")), 0);
  EXPECT_EQ(empty, "abc");
}

TEST(RStringUtilities, SplitBySeparatorCharacter)
{
  const struct { const char* text; std::vector<std::u16string> pieces; } cases[] = {
    {"a,b,,c", {u"a", u"b", u"", u"c"}}, {",,a,", {u"a"}}, {",,,", {}}, {"", {}}, {"abc", {u"abc"}}, {"a,", {u"a"}}, {"a,,", {u"a", u""}}};
  for (const auto& c : cases)
  {
    RStringList list;
    RString(c.text).Split(u',', list);
    EXPECT_EQ(Pieces(list), c.pieces) << c.text;
  }
  RStringList appended;
  appended.Add(RString("kept"));
  RString("x,y").Split(u',', appended);
  EXPECT_EQ(Pieces(appended), (std::vector<std::u16string>{u"kept", u"x", u"y"}));
}

TEST(RStringUtilities, SplitBySeparatorText)
{
  const struct { const char* text; const char* separator; std::vector<std::u16string> pieces; } cases[] = {
    {";x", ";", {u"", u"x"}}, {"x - y", " - ", {u"x", u"y"}}, {"x - y - ", " - ", {u"x", u"y"}}, {"aANDbandc", "and", {u"a", u"b", u"c"}},
    {"a;;b", ";", {u"a", u"", u"b"}}, {"", ";", {}}, {"abc", "", {u"abc"}}, {";", ";", {u""}}};
  for (const auto& c : cases)
  {
    RStringList list;
    RString(c.text).SplitByText(RString(c.separator), list);
    EXPECT_EQ(Pieces(list), c.pieces) << c.text;
  }
}

TEST(RStringUtilities, TrimsRemoveWhiteSpaceAndDigits)
{
  using Op = std::function<void(RString&)>;
  const struct { Op op; const char* text; const char* result; } cases[] = {
    {[](RString& s) { s.TrimLeft(); }, " \t\r\n x y ", "x y "},
    {[](RString& s) { s.TrimRight(); }, " x y \x01\x1f", " x y"},
    {[](RString& s) { s.Trim(); }, "  x  ", "x"},
    {[](RString& s) { s.Trim(); }, "   ", ""},
    {[](RString& s) { s.Trim(); }, "", ""},
    {[](RString& s) { s.TrimLeftDigits(); }, " 12 Gain", "Gain"},
    {[](RString& s) { s.TrimRightDigits(); }, "Gain 12", "Gain"},
    {[](RString& s) { s.TrimRightDigits(); }, "Band 12", "Band"},
    {[](RString& s) { s.TrimRightDigits(); }, "1 2 3", ""},
    {[](RString& s) { s.TrimLeftDigits(); }, "2nd", "nd"},
  };
  for (const auto& c : cases)
    for (RString s : {RString(c.text), Wide(c.text)})
    {
      c.op(s);
      EXPECT_EQ(s, c.result) << c.text;
    }

  const RString original(" padded ");
  EXPECT_EQ(original.TrimCopy(), "padded");
  EXPECT_EQ(original, " padded ");
}

TEST(RStringUtilities, WhiteSpaceAndControlCharacters)
{
  RString spaced(" a\tb\nc  d\x01");
  spaced.RemoveWhitespace();
  EXPECT_EQ(spaced, "abcd");

  RString lines("a\r\nb\t\x01\x08\x0b\x1f z");
  lines.RemoveControlChars();
  EXPECT_EQ(lines, "a\nb\t z");

  RString controls("a\r\nb\tc\x1f");
  controls.ReplaceControlChars();
  EXPECT_EQ(controls, "a  b c ");
  EXPECT_EQ(controls.GetLength(), 7);

  RString plain("no change");
  plain.RemoveControlChars();
  plain.ReplaceControlChars();
  EXPECT_EQ(plain, "no change");
}

TEST(RStringUtilities, FilterCharsKeepsWhatTheFilterAccepts)
{
  const struct { const RCharFilter::Interface& filter; const char16_t* text; const char16_t* kept; } cases[] = {
    {RCharFilter::AlphaStrictFilter, u"Gain-2 (dB)\u00e9", u"Gain2dB"},
    {RCharFilter::FloatFilter, u"-1.5e3 dB", u"-1.53"},
    {RCharFilter::AllFilter, u"a b\u00e9", u"a b\u00e9"},
    {RCharFilter::LettersFilter, u"123", u""}};
  for (const auto& c : cases)
  {
    RString s(c.text);
    s.FilterChars(c.filter);
    EXPECT_EQ(Units(s), std::u16string(c.kept));
  }
}

TEST(RStringUtilities, JoinNames)
{
  const struct { const char* first; const char* second; const char* joined; } cases[] = {
    {"a", "b", "a - b"}, {"", "b", "b"}, {"a", "", "a"}, {"", "", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(JoinNames(RString(c.first), RString(c.second)), c.joined);
}

TEST(RStringUtilities, WordMatchScore)
{
  const struct { const char* a; const char* b; int32_t score; } cases[] = {
    {"Low Gain", "Gain High", 1},
    {"Gain", "gain", 1},
    {"Gain", "Gain", 2147483647},
    {"", "Gain", 2147483647},
    {"Gain", "", 2147483647},
    {"Low Band Gain", "low band gain x", 14},       // runs of three, two and one word: each word of this text starts one
    {"Band 2 Gain", "Band 2", 2147483647},          // 'Band 2' is one word after normalising
    {"band 2 gain", "Band 2 Gain Q", 5},
    {"Gain (dB)", "gain db level", 5},
    {"Mix Wet", "Dry Out", 0},
    {"Low Gain Low", "low gain", 6}};
  for (const auto& c : cases)
    EXPECT_EQ(RString(c.a).WordMatchScore(RString(c.b)), c.score) << c.a << " / " << c.b;
  // Letters outside A-Z are dropped before words are compared.
  EXPECT_EQ(RString(u"\u00c9cho Level").WordMatchScore(RString("Echo x")), 0);
  EXPECT_EQ(RString::WordSimilarity(RString("Low Gain"), RString("Gain High")), 1);
}

} // namespace
