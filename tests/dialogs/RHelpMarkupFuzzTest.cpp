// Bounded random help texts through the HTML conversion: the output stays bounded, and text
// without tags comes out fully escaped, reading back as the text itself.

#include <gtest/gtest.h>

#include "dialogs/help/RDocumentationExport.h"
#include "io/RMLParser.h"
#include "support/SeededRandom.h"

namespace {

// Throws random strings at the HTML conversion and checks two promises about the result. A string
// mixes single characters with ready-made tags and entities, so broken, nested and plain markup
// all come up. The length bound is checked for each string; the escaping checks run only where no
// tag starts, as real tags legitimately become HTML. For those strings the output is turned back
// into text here and compared with the entity-decoded input.
RString Unescape(const RString& html)
{
  RString out;
  struct Entity
  {
    const char* name;
    char16_t c;
  };
  const Entity entities[] = {{"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}};
  for (int32_t i = 0; i < html.GetLength();)
  {
    bool matched = false;
    for (const Entity& e : entities)
    {
      const RString name(e.name);
      // Reads once from left to right, so "&amp;lt;" gives "&lt;" and not "<": after the match i
      // stands behind "&amp;", and "lt;" is copied as it is.
      if (RString::CompareNoCase(html, i, name, 0, name.GetLength()) == 0)
      {
        out.AppendChars(&e.c, 1);
        i += name.GetLength();
        matched = true;
        break;
      }
    }
    if (!matched)
    {
      const char16_t c = html.At(i++);
      out.AppendChars(&c, 1);
    }
  }
  return out;
}

bool HasTagStart(const RString& text)
{
  for (int32_t i = 0; i + 1 < text.GetLength(); ++i)
    if (text.At(i) == u'<')
    {
      const char16_t n = text.At(i + 1) == u'/' ? text.At(i + 2) : text.At(i + 1);
      if ((n >= u'a' && n <= u'z') || (n >= u'A' && n <= u'Z'))
        return true;
    }
  return false;
}

TEST(RHelpMarkupFuzz, ConvertedTextIsBoundedAndPlainTextIsEscaped)
{
  static const char16_t alphabet[] = u"<>&\"'/;=# abpnmeltgquoLP\u00E9\u65E5";
  const RString tags[] = {RString("<name>"), RString("</name>"), RString("<p>"), RString("</p>"), RString("<l2>"),
                          RString("&amp;"), RString("&lt;"), RString("<img icon=right>"), RString("</ctrl>")};
  const uint32_t fuzzSeed = FuzzSeed(36);
  int32_t plainCases = 0;
  for (int32_t round = 0; round < 3000; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RString text;
    const int32_t pieces = int32_t(random.Below(40));
    for (int32_t p = 0; p < pieces; ++p)
    {
      if (random.Below(5) == 0)
        text.Append(tags[random.Below(std::size(tags))]);
      else
      {
        // The array size counts the terminating zero, which must not be drawn as a character.
        const char16_t c = alphabet[random.Below(std::size(alphabet) - 1)];
        text.AppendChars(&c, 1);
      }
    }
    const RString html = HelpMarkupToHtml(text);
    // An empty text may still give up to 8 characters.
    ASSERT_LE(html.GetLength(), text.GetLength() * 8 + 8);
    if (!HasTagStart(text))
    {
      ++plainCases;
      for (int32_t i = 0; i < html.GetLength(); ++i)
        ASSERT_TRUE(html.At(i) != u'<' && html.At(i) != u'>' && html.At(i) != u'"');
      // The input may hold entities itself, so it is decoded before the comparison.
      ASSERT_EQ(Unescape(html), RXmlEntities::Decode(text));
    }
  }
  // Guards against a generator that hardly ever yields plain text and so leaves the escaping
  // untested.
  EXPECT_GT(plainCases, 100);
}

}  // namespace
