#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "tests/io/XmlTestSupport.h"
#include "support/ProcessorTime.h"
#include "support/SeededRandom.h"

// Bounded random input for the markup reader and the zlib-or-plain loader: every
// failure must be an RException, and whatever loads must save and load back unchanged.
namespace
{
class Mutator : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  std::string Mutate(std::string text)
  {
    static const char special[] = "<>\"/!=?&;-[]# \n\t\x80\xC3\xA9\xEF";
    const size_t steps = 1 + Below(4);
    for (size_t s = 0; s < steps; ++s)
    {
      const size_t at = Below(text.size() + 1);
      switch (Below(6))
      {
      case 0:  // flip a byte
        if (!text.empty())
          text[at % text.size()] = static_cast<char>(Next());
        break;
      case 1:  // insert a markup character
        text.insert(at, 1, special[Below(sizeof special - 1)]);
        break;
      case 2:  // delete a range
        text.erase(at, Below(16));
        break;
      case 3:  // duplicate a range
        text.insert(at, text.substr(Below(text.size() + 1), Below(24)));
        break;
      case 4:  // a construct of its own
      {
        static const char* constructs[] = {"<!--", "-->", "<![CDATA[", "]]>", "<?xml encoding=\"koi8-r\"?>",
                                       "&amp", "&#10;", "</", "/>", "<a b=", "\"", "<!DOCTYPE",
                                       " k=\"1\" K=\"2\" k=\"3\"", "&#9;", "&#x0D;", "&#31;"};
        text.insert(at, constructs[Below(sizeof constructs / sizeof constructs[0])]);
        break;
      }
      default:  // cut the end
        text.resize(at);
        break;
      }
    }
    return text;
  }
};

std::string Compress(const RXmlItem& item)
{
  RMemoryStream stream;
  item.SaveCompressed(stream, RString("utf-8"));
  return StreamText(stream);
}

struct Tally
{
  int32_t loaded = 0;
  int32_t failed = 0;
};

// Loads one input both ways; a successful load must be a fixed point of save and load.
void Feed(const std::string& input, Tally& tally, const std::string* whole = nullptr)
{
  for (bool zlibOrPlain : {false, true})
  {
    RXmlItem item;  // an empty name stays when nothing loads
    bool loaded = false;
    try
    {
      RMemoryStream stream;
      FillStream(stream, input);
      if (zlibOrPlain)
      {
        item.LoadFromZlibOrPlainStream(stream);
        loaded = !item.name.IsEmpty();
      }
      else
        loaded = item.LoadFromStream(stream);
    }
    catch (const RException&)
    {
      loaded = false;
    }
    ExpectLinked(item);
    ++(loaded ? tally.loaded : tally.failed);
    if (!loaded)
      continue;
    if (whole)
    {
      ASSERT_EQ(Dump(item), *whole);
    }
    for (bool compact : {true, false})
    {
      const std::string saved = SaveText(item, compact);
      RXmlItem again;
      ASSERT_TRUE(LoadText(again, saved)) << saved;
      ASSERT_EQ(Dump(again), Dump(item)) << saved;
    }
  }
}

std::vector<std::string> Seeds()
{
  std::vector<std::string> seeds = {
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings version=\"7\">\n\t<band gain=\"-3.5\" q='2'>\n"
    "\t\tvalue &amp; more &#10; text\n\t\t<!-- comment -->\n\t\t<![CDATA[ raw <x> ]]>\n\t</band>\n"
    "\t<empty/>\n</settings>\n",
    "<!DOCTYPE a [ <!ENTITY x \"y\"> ]><a b=bare c=\"multi\nline\">\xC3\xA9t\xC3\xA9</a>",
    "<?xml encoding=\"windows-1252\"?>\n<a>\xE9\x80</a>",
    "<a k=\"1\" z=0 K=\"2\" k=\"3\">&#9;x&#13;y&#1;<b b=\"&#13;\" B=\"\t\" b=\"2\"/>&#10;</a>",
  };
  for (uint32_t seed = 1; seed <= 6; ++seed)
  {
    RXmlItem tree;
    TreeMaker(seed).Fill(tree, 0);
    seeds.push_back(SaveText(tree, seed % 2 == 0));
  }
  return seeds;
}
}

TEST(RXmlFuzzTest, MutatedDocumentsFailOnlyWithRExceptions)
{
  const auto start = ProcessorTime();
  const std::vector<std::string> seeds = Seeds();
  const uint32_t fuzzSeed = FuzzSeed(20261226);
  Tally tally;
  for (int32_t round = 0; round < 200; ++round)
    for (size_t s = 0; s < seeds.size(); ++s)
    {
      Mutator mutator(RoundSeed(fuzzSeed, uint64_t(round) * seeds.size() + s));
      Feed(mutator.Mutate(seeds[s]), tally);
      if (HasFatalFailure())
        return;
    }
  // The mutations reach both outcomes.
  EXPECT_GT(tally.loaded, 100);
  EXPECT_GT(tally.failed, 100);
  EXPECT_LT(ProcessorTime() - start, std::chrono::seconds(30));
}

// Documents made of character references (control codes among them, in every spelling)
// and attributes of repeated names: each that loads is a fixed point of save and load.
TEST(RXmlFuzzTest, ReferencesAndRepeatedAttributesSurviveSaveAndLoad)
{
  const uint32_t fuzzSeed = FuzzSeed(4242);
  Mutator random(fuzzSeed);
  static const char* names[] = {"k", "K", "z", "a"};
  static const std::string escapes = "&amp;&lt;&#10;\t \r\n";
  static const std::string word = "word\xC3\xA9";
  auto piece = [&random]() {
    std::string text;
    const size_t count = 1 + random.Below(6);
    for (size_t i = 0; i < count; ++i)
      switch (random.Below(5))
      {
      case 0: text += "&#" + std::to_string(random.Below(40)) + ";"; break;
      case 1: text += "&#x" + std::string(1, "0123456789abcdefABCDEF"[random.Below(22)]) + ";"; break;
      case 2: text.append(escapes, random.Below(14), 1 + random.Below(4)); break;
      case 3: text.append("&#10").push_back("0;x "[random.Below(4)]); break;
      default: text.append(word, 0, 1 + random.Below(6)); break;
      }
    return text;
  };
  Tally tally;
  for (int32_t round = 0; round < 400; ++round)
  {
    random = Mutator(RoundSeed(fuzzSeed, uint32_t(round)));
    std::string document = "<r";
    const size_t attributes = random.Below(6);
    for (size_t i = 0; i < attributes; ++i)
      document.append(" ").append(names[random.Below(4)]).append("=\"").append(piece()).append("\"");
    document.append(">").append(piece());
    const size_t children = random.Below(3);
    for (size_t i = 0; i < children; ++i)
    {
      document.append("<c ").append(names[random.Below(4)]).append("=\"").append(piece());
      document.append("\" k=\"").append(piece()).append("\">").append(piece()).append("</c>").append(piece());
    }
    document.append("</r>");
    Feed(document, tally);
    if (HasFatalFailure())
      return;
  }
  EXPECT_GT(tally.loaded, 700);
}

TEST(RXmlFuzzTest, EveryTruncationOfPlainAndZlibDataFailsCleanly)
{
  RXmlItem tree;
  TreeMaker(FuzzSeed(5)).Fill(tree, 0);
  const std::string plain = SaveText(tree, true);
  const std::string zlib = Compress(tree);
  const std::string whole = Dump(tree);
  Tally tally;
  for (const std::string* text : {&plain, &zlib})
    for (size_t length = 0; length <= text->size(); ++length)
    {
      // A cut either fails or loses nothing but what follows the root (zlib's checksum).
      Feed(text->substr(0, length), tally, &whole);
      if (HasFatalFailure())
        return;
    }
  EXPECT_LT(tally.loaded, 10);
  // Only the whole data loads as the tree; a cut inside the root is an error.
  for (size_t length : {plain.size() / 2, plain.size() - 3})
  {
    RXmlItem cut;
    EXPECT_NE(ThrownMessage([&] { LoadText(cut, plain.substr(0, length)); }), "");
  }
}

TEST(RXmlFuzzTest, CorruptedZlibDataFailsCleanly)
{
  RXmlItem tree;
  TreeMaker(9).Fill(tree, 0);
  const std::string zlib = Compress(tree);
  const uint32_t fuzzSeed = FuzzSeed(77);
  Tally tally;
  for (int32_t round = 0; round < 1000; ++round)
  {
    Mutator mutator(RoundSeed(fuzzSeed, uint32_t(round)));
    std::string corrupt = zlib;
    const size_t flips = 1 + mutator.Below(3);
    for (size_t i = 0; i < flips; ++i)
      corrupt[mutator.Below(corrupt.size())] ^= static_cast<char>(1 + mutator.Below(255));
    Feed(corrupt, tally);
    if (HasFatalFailure())
      return;
  }
}
