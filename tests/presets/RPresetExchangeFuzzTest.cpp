#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "presets/RPresetExchange.h"
#include "presets/RPresetFile.h"
#include "support/ProcessorTime.h"
#include "support/SeededRandom.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/presets/PresetExchangeTestSupport.h"

// Bounded random replies for the exchange's reply reader, its shape check and the merge:
// every failure must be an RException, and what is kept has only the merged shapes.
namespace
{
using namespace ExchangeTest;

class Mutator : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  std::string Mutate(std::string text, const char* alphabet)
  {
    const size_t alphabetSize = std::strlen(alphabet);
    const size_t steps = 1 + Below(4);
    for (size_t s = 0; s < steps; ++s)
    {
      const size_t at = Below(text.size() + 1);
      switch (Below(5))
      {
      case 0:
        if (!text.empty())
          text[at % text.size()] = alphabet[Below(alphabetSize)];
        break;
      case 1:
        text.insert(at, 1, alphabet[Below(alphabetSize)]);
        break;
      case 2:
        text.erase(at, Below(16));
        break;
      case 3:
        text.insert(at, text.substr(Below(text.size() + 1), Below(48)));
        break;
      default:
        text.resize(at);
        break;
      }
    }
    return text;
  }
};

// Only presets and folders below the root and in folders, none still compressed.
void ExpectShapes(RXmlItem& folder)
{
  for (RXmlItem* child : folder.GetSubItems())
  {
    const bool isFolder = RString::CompareNoCase(child->name, RString("Directory")) == 0;
    const bool isPreset = RString::CompareNoCase(child->name, RString("preset")) == 0;
    ASSERT_TRUE(isFolder || isPreset) << Utf8(child->name);
    if (isFolder)
      ExpectShapes(*child);
    else
      ASSERT_FALSE(child->HasAttribute("compressed"));
  }
}

const char* const kDocuments[] = {
    "<presets ExchangeIndex=\"4\"><preset name=\"A\" ExchangeIndex=\"5\"><band g=\"1\"/></preset>"
    "<Directory Name=\"F\"><preset name=\"B\" ExchangeIndex=\"7\"/><Directory Name=\"G\"/></Directory></presets>",
    "<p><x/><preset name=\"C\" compressed=\"1\">789C0300000000</preset><script>1</script></p>",
};

// Well-formed presets, folders and others to insert between tags.
const char* const kWellFormed[] = {"<preset name=\"x\"/>", "<preset name=\"A\"><v b=\"2\"/></preset>",
                                   "<Directory Name=\"d\"><preset name=\"z\"/></Directory>", "<x/>"};
}  // namespace

TEST(RPresetExchangeFuzzTest, MutatedRepliesFailOnlyWithRExceptionsAndKeepOnlyMergedShapes)
{
  const auto start = ProcessorTime();
  RPresetExchangeLimits limits;
  limits.maxReplyCharacters = 1 << 16;
  limits.maxDocumentBytes = 1 << 15;
  limits.maxDepth = 16;

  // Seeds: each document plain and deflated, and one preset compressed by the writer.
  std::vector<std::string> documents(std::begin(kDocuments), std::end(kDocuments));
  {
    RXmlItem tree;
    Parse(tree, "<p><preset name=\"Z\"><v a=\"1\"/></preset></p>");
    CompressPresets(tree);
    documents.push_back(SaveText(tree, true));
  }
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  int32_t kept = 0, failed = 0;
  for (int32_t round = 0; round < 600; ++round)
  {
    Mutator mutator(RoundSeed(fuzzSeed, uint32_t(round)));
    const std::string& document = documents[mutator.Below(documents.size())];
    std::string reply;
    // Half the rounds edit at random; the others edit so that the outcome is known: a well-
    // formed element inserted (the reply is kept) or the document cut inside its root (it
    // fails), then sent plain or deflated.
    const int32_t known = round % 4 == 2 ? 1 : round % 4 == 3 ? -1 : 0;
    if (known != 0)
    {
      const std::string edited =
        known > 0 ? InsertBetweenTags(mutator, document, kWellFormed) : CutInsideRoot(mutator, document);
      reply = mutator.Below(2) ? Hex(Deflate(edited)) : Hex(edited, mutator.Below(2) == 0);
    }
    else
    {
      switch (mutator.Below(3))
      {
      case 0:  // the document mutated, then sent plain
        reply = Hex(mutator.Mutate(document, "<>\"/= aP-9\xC3\xA9"), mutator.Below(2) == 0);
        break;
      case 1:  // the document mutated, then deflated
        reply = Hex(Deflate(mutator.Mutate(document, "<>\"/= aP-9")));
        break;
      default:  // the hexadecimal text of the deflated document mutated
        reply = mutator.Mutate(Hex(Deflate(document)), "0123456789ABCDEFafxZ\n\r");
        break;
      }
    }
    RXmlItem user;
    Parse(user, "<presets><preset name=\"A\"/><Directory Name=\"F\"><preset name=\"Q\"/></Directory></presets>");
    const int32_t keptBefore = kept;
    try
    {
      RMemoryStream body;
      FillStream(body, reply);
      body.Seek(0, RStream::kFromStart);
      RXmlItem received;
      ReadPresetExchangeReply(body, received, limits);
      KeepExchangeShapes(received, limits);
      ExpectShapes(received);
      MergePresetTrees(user, received, 3);
      ++kept;
    }
    catch (const RException&)
    {
      ++failed;
    }
    ExpectShapes(user);
    EXPECT_TRUE(known == 0 || kept - keptBefore == (known > 0 ? 1 : 0)) << round << " " << reply;
  }
  // Both outcomes are reached (the known edits alone see to that, for any seed).
  EXPECT_GT(kept, 50);
  EXPECT_GT(failed, 50);
  EXPECT_LT(ProcessorTime() - start, std::chrono::seconds(20));
}
