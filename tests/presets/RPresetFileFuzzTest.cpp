#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "io/RFile.h"
#include "presets/RPresetFile.h"
#include "support/ProcessorTime.h"
#include "support/SeededRandom.h"
#include "tests/presets/PresetTestSupport.h"

// Bounded random preset files: reading, expanding every preset, compressing and merging
// fail only with RException, and a file that reads survives compression unchanged in content.
namespace
{
std::string Mutate(SeededRandom& random, std::string text)
{
  static const char* const pieces[] = {"<preset name=\"x\">", "</preset>", "<Directory Name=\"d\">", "</Directory>",
                                 " compressed=\"1\"", "78DA", "ZZ", "<", ">", "\"", "&", "0", "F"};
  return MutateText(random, std::move(text), pieces);
}

// Well-formed presets and folders to insert between tags.
const char* const wellFormed[] = {"<preset name=\"x\"/>", "<preset name=\"y\" v=\"2\"><c>u</c></preset>",
                                  "<Directory Name=\"d\"><preset name=\"z\"/></Directory>", "<Directory Name=\"e\"/>"};

// The content of one compressed preset replaced by the hexadecimal text of a space, which
// holds no document; the text unchanged when no preset is compressed.
std::string HollowACompressedPreset(SeededRandom& random, std::string text)
{
  std::vector<std::pair<size_t, size_t>> contents;
  for (size_t at = text.find(" compressed=\"1\""); at != std::string::npos; at = text.find(" compressed=\"1\"", at + 1))
  {
    const size_t begin = text.find('>', at), end = text.find('<', begin);
    if (end != std::string::npos && end > begin + 1 && text[begin - 1] != '/')
      contents.emplace_back(begin + 1, end);
  }
  if (contents.empty())
    return text;
  const auto [begin, end] = contents[random.Below(contents.size())];
  return text.replace(begin, end - begin, "20");
}

std::vector<std::string> Seeds()
{
  std::vector<std::string> seeds = {
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Rpresets><preset name=\"A\" v=\"1\"><c>t</c></preset>"
    "<Directory Name=\"F\"><preset name=\"B\"/><Directory Name=\"G\"><preset name=\"C\" w=\"2\"/></Directory>"
    "</Directory></Rpresets>",
  };
  // One with compressed presets, so that the hexadecimal zlib text gets mutated too.
  RXmlItem tree;
  Parse(tree, seeds[0]);
  CompressPresets(tree);
  seeds.push_back(SaveText(tree, false));
  return seeds;
}

struct Tally
{
  int32_t read = 0;
  int32_t unreadable = 0;
  int32_t expandFailures = 0;
  int32_t compressed = 0;
};

void Feed(const RString& path, const std::string& bytes, Tally& tally)
{
  WriteTextFile(Utf8(path), bytes);
  RXmlItem tree;
  const RPresetFileState state = ReadPresetFile(path, tree);
  ASSERT_NE(state, RPresetFileState::Missing);
  if (state != RPresetFileState::Read)
  {
    ++tally.unreadable;
    return;
  }
  ++tally.read;
  RPresetList list;
  CollectPresets(&tree, list);
  for (RXmlItem* preset : list)
    try
    {
      RXmlItem expanded;
      ExpandPreset(*preset, expanded);
      ExpectLinked(expanded);
    }
    catch (const RException&)
    {
      ++tally.expandFailures;
    }
  RXmlItem copy;
  copy = tree;
  try
  {
    MergePresetTrees(copy, tree, 1);
  }
  catch (const RException&)
  {
  }
  RXmlItem compressed;
  compressed = tree;
  if (CompressPresets(compressed) == 0)
    return;
  ExpectLinked(compressed);
  ++tally.compressed;
  RPresetList after;
  CollectPresets(&compressed, after);
  ASSERT_EQ(after.GetCount(), list.GetCount());
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (!list[i]->HasAttribute("compressed"))
    {
      RXmlItem expanded;
      ExpandPreset(*after[i], expanded);
      ASSERT_EQ(Dump(expanded), Dump(*list[i])) << bytes;
    }
}
}  // namespace

class RPresetFileFuzzTest : public TempHomeTest
{
};

TEST_F(RPresetFileFuzzTest, MutatedPresetFilesFailOnlyWithRExceptions)
{
  const auto start = ProcessorTime();
  const RString path = PathText("fuzzpresets.xml");
  const std::vector<std::string> seeds = Seeds();
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  Tally tally;
  for (int32_t round = 0; round < 500; ++round)
    for (size_t s = 0; s < seeds.size(); ++s)
    {
      const std::string& seed = seeds[s];
      SeededRandom random(RoundSeed(fuzzSeed, uint64_t(round) * seeds.size() + s));
      // Half the rounds edit at random; the others edit so that the outcome is known: a well-
      // formed element inserted or a compressed preset hollowed (the file reads), or the file
      // cut inside its root (it does not).
      const Tally before = tally;
      switch (round % 8)
      {
      case 2:
        Feed(path, InsertBetweenTags(random, seed, wellFormed), tally);
        EXPECT_EQ(tally.read, before.read + 1) << round;
        break;
      case 6:
      {
        const std::string hollowed = HollowACompressedPreset(random, seed);
        Feed(path, hollowed, tally);
        EXPECT_EQ(tally.read, before.read + 1) << round;
        EXPECT_TRUE(hollowed == seed || tally.expandFailures > before.expandFailures) << round;
        break;
      }
      case 3:
      case 7:
        Feed(path, CutInsideRoot(random, seed), tally);
        EXPECT_EQ(tally.unreadable, before.unreadable + 1) << round;
        break;
      default:
        Feed(path, Mutate(random, seed), tally);
        break;
      }
      if (HasFatalFailure())
        return;
    }
  // The mutations reach every outcome (the known ones alone see to that, for any seed).
  EXPECT_GT(tally.read, 100);
  EXPECT_GT(tally.unreadable, 100);
  EXPECT_GT(tally.expandFailures, 5);
  EXPECT_GT(tally.compressed, 10);
  EXPECT_LT(ProcessorTime() - start, std::chrono::seconds(30));
}
