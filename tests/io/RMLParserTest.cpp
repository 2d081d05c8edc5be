#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/RMLParser.h"
#include "io/RMemoryStream.h"
#include "io/RTextReader.h"
#include "tests/io/XmlTestSupport.h"

namespace
{
// Records every callback as a line: "<name a=v ...>", "</name>", "[text]".
class Recorder : public RMLParser<RAttribute, RAttributeList>
{
public:
  bool OnElement(const RString& name, RAttributeList& attributes, bool closing) override
  {
    std::string line = closing ? "</" : "<";
    line.append(Utf8(name));
    for (const RAttribute* attribute : attributes)
      line.append(" ").append(Utf8(attribute->name)).append("=").append(Utf8(attribute->value));
    events.push_back(line.append(">"));
    return stopAt == static_cast<int32_t>(events.size());
  }
  bool OnText(const RString& text) override
  {
    events.push_back(std::string("[").append(Utf8(text)).append("]"));
    return stopAt == static_cast<int32_t>(events.size());
  }

  std::vector<std::string> events;
  int32_t stopAt = -1;
};

struct Outcome
{
  bool result;
  std::vector<std::string> events;
};

Outcome Parse(const std::string& input, int32_t stopAt = -1)
{
  RMemoryStream stream;
  FillStream(stream, input);
  RTextReader reader(&stream, RString("utf-8"), 1024);
  RMLTokenizer tokenizer(&reader);
  Recorder recorder;
  recorder.stopAt = stopAt;
  const bool result = recorder.Parse(tokenizer);
  return Outcome{result, recorder.events};
}

using Events = std::vector<std::string>;
}

TEST(RMLParserTest, CallbacksFollowTheMarkup)
{
  struct Case
  {
    const char* input;
    Events events;
  };
  const Case cases[] = {
    {"<a x=\"1\">t</a>", {"<a x=1>", "[t]", "</a>"}},
    {"<a>  \n \n  </a>", {"<a>", "[ ]", "</a>"}},
    {"<a>\n  one two\n    three\n  four\n</a>", {"<a>", "[ one two three four ]", "</a>"}},
    {"<a v=\"first\nsecond\"/>", {"<a v=firstsecond>", "</a>"}},
    {"<a v=\" keep\tspaces \"/>", {"<a v= keep\tspaces >", "</a>"}},
    {"<t b=\"1\" a=\"2\" B=\"3\"/>", {"<t a=2 b=1 B=3>", "</t>"}},
    {"<a v=bare w='q'/>", {"<a v=bare w='q'>", "</a>"}},
    {"<a><!-- note --></a>", {"<a>", "</a>"}},
    {"<a><!--x-->tail</a>", {"<a>", "[tail]", "</a>"}},
    {"<a><!-- multi\nline -->t</a>", {"<a>", "[t]", "</a>"}},
    {"<a><![CDATA[ x &amp; <y> ]]></a>", {"<a>", "[x &amp; <y>]", "</a>"}},
    {"<a><![CDATA[    ]]></a>", {"<a>", "</a>"}},
    {"<a><![OTHER[ dropped ]]></a>", {"<a>", "</a>"}},
    {"<!DOCTYPE a [ stuff ]><a/>", {"<a>", "</a>"}},
    {"<?xml version=\"1.0\"?><a/>", {"<a>", "</a>"}},
    {"<?pi?><a/>", {"<a>", "</a>"}},
    {"<?pi/><a/>", {"<a>", "</a>"}},
    {"<a>x &amp;lt; &AMP; &nbsp; &#32; &#10;y &quot;&apos;&gt;&lt;</a>",
     {"<a>", "[x &lt; & &nbsp; &#32; \ny \"'><]", "</a>"}},
    {"<a>&#13;&#9;&#x1F;&#X1;&#09;&#0;&#31&#;&#x;</a>", {"<a>", "[\r\t\x1F\x01\t&#0;&#31&#;&#x;]", "</a>"}},
    {"<a v=\"&quot;&amp;\"/>", {"<a v=\"&>", "</a>"}},
    {"<a><>t<=</a>", {"<a>", "[t]", "</a>"}},
    {"<a>></a>", {"<a>", "[>]", "</a>"}},
    {"<a>\xC3\xA9t\xC3\xA9</a>", {"<a>", "[\xC3\xA9t\xC3\xA9]", "</a>"}},
  };
  for (const Case& c : cases)
  {
    const Outcome run = Parse(c.input);
    EXPECT_TRUE(run.result) << c.input;
    EXPECT_EQ(run.events, c.events) << c.input;
  }
}

TEST(RMLParserTest, ResultTellsWhetherMarkupWasRead)
{
  struct Case
  {
    const char* input;
    int32_t stopAt;
    bool result;
    Events events;
  };
  const Case cases[] = {
    {"", -1, false, {}},
    {"   \n  ", -1, false, {}},
    {"plain words", -1, false, {"[plain words]"}},
    {"<!-- only -->", -1, true, {}},
    {"<a/>", 1, true, {"<a>"}},             // stop on the opening call of an empty-element tag
    {"text<a/>", 1, false, {"[text]"}},     // a stop in the first text: no markup yet
    {"<a>t</a>", 2, true, {"<a>", "[t]"}},  // a stop in later text
  };
  for (const Case& c : cases)
  {
    const Outcome run = Parse(c.input, c.stopAt);
    EXPECT_EQ(run.result, c.result) << c.input;
    EXPECT_EQ(run.events, c.events) << c.input;
  }
}

TEST(RMLParserTest, SyntaxErrorsCarryTheirMessages)
{
  struct Case
  {
    const char* input;
    const char* message;
  };
  const Case cases[] = {
    {"<a></a", "Invalid closing element syntax."},
    {"<a></a b>", "Invalid closing element syntax."},
    {"<a>   \n  <", "No element name found."},
    {"<a x=\"1\"/=>", "Invalid element finishing sequence."},
    {"<a /x>", "Invalid element finishing sequence."},
    {"<a =\"1\">", "Special character found where attribute expected."},
    {"<a x=\"1\" \">", "Special character found where attribute expected."},
    {"<?xml ? x>", "Invalid special element sequence."},
    {"<a x>", "Invalid character found where attribute expected."},
    {"<a x", "Invalid character found where attribute expected."},
    {"<a x=\"1\n2", "No ending delimiter found."},
    {"<a><!-- open", "No ending delimiter found."},
    {"<a><![CDATA[ open", "No ending delimiter found."},
    {"<!DOCTYPE a", "No ending delimiter found."},
    {"<!", "No ending delimiter found."},
  };
  for (const Case& c : cases)
  {
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { Parse(c.input); }, &code), std::string("Invalid file contents. ") + c.message)
      << c.input;
    EXPECT_EQ(code, 256) << c.input;
  }
}

TEST(RMLParserTest, DeclaredEncodingAppliesFromTheNextLine)
{
  // 0xE9 is e-acute in windows-1252; the declaration's own line is still UTF-8.
  const std::string input = "<?xml encoding=\"windows-1252\"?><a>\xC3\xA9\n\xE9</a>";
  const Outcome run = Parse(input);
  EXPECT_EQ(run.events, (Events{"<a>", "[\xC3\xA9 \xC3\xA9]", "</a>"}));
  EXPECT_EQ(ThrownMessage([] { Parse("<?xml encoding=\"no-such\"?><a/>"); }),
            "No codec found for encoding no-such.");
}

TEST(RMLParserTest, TokenizerReadsWordsDelimitersAndSequences)
{
  RMLTokenizer tokenizer(nullptr, RString("  word<next=\"v\" tail"));
  tokenizer.SetCharacterClasses(nullptr, "<>\"/!=");
  EXPECT_EQ(Utf8(tokenizer.ReadToken()), "word");
  EXPECT_EQ(Utf8(tokenizer.ReadToken()), "<");  // a delimiter is returned but left unread
  EXPECT_EQ(tokenizer.ReadDelimiter(), u'<');
  EXPECT_EQ(tokenizer.ReadDelimiter(), 0);
  EXPECT_EQ(Utf8(tokenizer.ReadToken()), "next");
  EXPECT_EQ(tokenizer.ReadDelimiter(), u'=');
  EXPECT_EQ(tokenizer.ReadDelimiter(), u'"');
  EXPECT_EQ(Utf8(tokenizer.ReadUntil(u'"', false)), "v");
  EXPECT_EQ(tokenizer.ReadVisibleChar(), u't');
  EXPECT_EQ(Utf8(tokenizer.ReadToken()), "ail");
  EXPECT_EQ(Utf8(tokenizer.ReadToken()), "");
  EXPECT_TRUE(tokenizer.IsEnd());
  EXPECT_EQ(tokenizer.ReadDelimiter(), 0);

  RMLTokenizer sequence(nullptr, RString("a b-->rest"));
  EXPECT_EQ(Utf8(sequence.ReadUntilSequence(RString("-->"))), "a b");
  EXPECT_EQ(Utf8(sequence.ReadText(u'<')), "rest");

  RMLTokenizer classes(nullptr, RString("x;y"));
  classes.SetCharacterClasses(";", "y");
  EXPECT_EQ(Utf8(classes.ReadToken()), "x");
  EXPECT_EQ(classes.ReadDelimiter(), u'y');
}

TEST(RMLParserTest, EntityEncodersAgreeAndDecodeBack)
{
  struct Case
  {
    const char16_t* text;
    const char16_t* encoded;
  };
  const Case cases[] = {
    {u"plain", u"plain"},
    {u"&<>'\"\n", u"&amp;&lt;&gt;&apos;&quot;&#10;"},
    {u"&amp;", u"&amp;amp;"},
    {u"tab\tcr\r\u00e9\u4e2d", u"tab&#9;cr&#13;\u00e9\u4e2d"},
    {u"\x01\x1f\x7f", u"&#1;&#31;\x7f"},
    {u"", u""},
  };
  const RXmlEntityLookup lookup;
  for (const Case& c : cases)
  {
    const RString text(c.text);
    EXPECT_EQ(Units(lookup.Encode(text)), c.encoded);
    EXPECT_EQ(Units(RXmlEntities::Encode(text)), c.encoded);
    EXPECT_EQ(Units(RXmlEntities::Decode(RString(c.encoded))), c.text);
  }
  // Blocks of 1024 characters are joined seamlessly.
  RString longText;
  for (int32_t i = 0; i < 3000; ++i)
    longText.AppendChars(i % 7 == 0 ? u"&" : u"x", 1);
  EXPECT_EQ(Units(lookup.Encode(longText)), Units(RXmlEntities::Encode(longText)));
  EXPECT_EQ(Units(RXmlEntities::Decode(lookup.Encode(longText))), Units(longText));
}

TEST(RMLParserTest, AnAmpersandWithoutAWholeEntityStaysAsWritten)
{
  struct Case
  {
    const char* encoded;
    const char16_t* text;
  };
  const Case cases[] = {
    {"&ampere", u"&ampere"},
    {"a&ltb", u"a&ltb"},
    {"Tom &amp Jerry", u"Tom &amp Jerry"},
    {"&gtx", u"&gtx"},
    {"&gt", u"&gt"},
    {"&lt", u"&lt"},
    {"&", u"&"},
    {"& &; &x; &#; &#10 &#9", u"& &; &x; &#; &#10 &#9"},
    {"&amp;&lt&gt;", u"&&lt>"},
    {"&AMP;&Quot;&apos;", u"&\"'"},
    {"x&#10;y&#9;z", u"x\ny\tz"},
    {"&amp;amp;", u"&amp;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Units(RXmlEntities::Decode(RString(c.encoded))), c.text) << c.encoded;

  // Read as attribute value and as text, the ampersand is kept, and the writer escapes it.
  RXmlItem item;
  ASSERT_TRUE(LoadText(item, "<a v=\"Tom &amp Jerry\">&ampere a&ltb &gtx</a>"));
  EXPECT_EQ(Units(item.GetAttribute(RString("v"), RString())), u"Tom &amp Jerry");
  EXPECT_EQ(Units(item.value), u"&ampere a&ltb &gtx");
  const std::string saved = SaveText(item, true);
  EXPECT_NE(saved.find("v=\"Tom &amp;amp Jerry\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("&amp;ampere a&amp;ltb &amp;gtx"), std::string::npos) << saved;
  RXmlItem again;
  ASSERT_TRUE(LoadText(again, saved));
  EXPECT_EQ(Dump(again), Dump(item));
}
