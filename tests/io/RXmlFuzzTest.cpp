#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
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

// Whether a cut loads depends on where it cuts, never on the length of the text: plain text
// loads once its root is whole (both loaders), zlib data only whole (the zlib-or-plain
// loader), also when the text fills its last block of 1024 bytes exactly or but for its line end.
TEST(RXmlFuzzTest, EveryTruncationOfPlainAndZlibDataFailsCleanly)
{
  RXmlItem seeded;
  TreeMaker(FuzzSeed(5)).Fill(seeded, 0);
  const int64_t seededLength = int64_t(SaveText(seeded, true).size());
  for (const int64_t blockRest : {int64_t(-1), int64_t(0), int64_t(1)})
  {
    RXmlItem tree;
    tree = seeded;
    if (blockRest >= 0)
    {
      // The root's attribute pads the text to blockRest bytes past a multiple of 1024.
      const int64_t bare = seededLength + int64_t(std::strlen(" pad=\"\""));
      const int64_t padding = ((blockRest - bare) % 1024 + 1024) % 1024;
      tree.SetAttribute(RString("pad"), RString::FromText(std::string(size_t(padding), 'p').c_str()));
      ASSERT_EQ(int64_t(SaveText(tree, true).size()) % 1024, blockRest);
    }
    SCOPED_TRACE("text of " + std::to_string(SaveText(tree, true).size()) + " bytes");
    const std::string plain = SaveText(tree, true);
    const std::string zlib = Compress(tree);
    const std::string whole = Dump(tree);
    const size_t rootEnd = plain.rfind('>') + 1;
    std::vector<size_t> wrong[2];
    for (const std::string* text : {&plain, &zlib})
      // Padded plain text is cut near its end only: its beginning is the seeded tree's.
      for (size_t length = blockRest < 0 || text == &zlib ? 0 : rootEnd - 64; length <= text->size(); ++length)
      {
        Tally tally;
        Feed(text->substr(0, length), tally, &whole);
        if (HasFatalFailure())
          return;
        const int32_t expected = text == &plain ? (length >= rootEnd ? 2 : 0) : (length == zlib.size() ? 1 : 0);
        if (tally.loaded != expected)
          wrong[text == &zlib].push_back(text == &zlib ? zlib.size() - length : length);
      }
    EXPECT_TRUE(wrong[0].empty()) << "plain cuts of these lengths load: " << ::testing::PrintToString(wrong[0]);
    EXPECT_TRUE(wrong[1].empty()) << "zlib data loads with these many bytes cut: "
                                  << ::testing::PrintToString(wrong[1]);
    // A cut inside the root is an error, not a document.
    for (size_t length : {plain.size() / 2, rootEnd - 1})
    {
      RXmlItem cut;
      EXPECT_NE(ThrownMessage([&] { LoadText(cut, plain.substr(0, length)); }), "");
    }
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
