#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "io/RFile.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetFolderFile.h"
#include "support/SeededRandom.h"
#include "tests/presets/PresetTestSupport.h"

// Bounded random folder files, as an import reads them from outside: reading fails only with
// RException, and what is taken from them has the shape of presets and folders only, is a
// fixed point of the taking, and goes through compression and the preset file.
namespace
{
std::string Mutate(SeededRandom& random, std::string text)
{
  static const char* const pieces[] = {"<preset name=\"x\">", "</preset>", "<Directory Name=\"d\">", "</Directory>",
                                 "<Directory>", "<other>", "</other>", " compressed=\"1\"", "78DA", "ZZ", "<",
                                 ">", "\"", "&amp;", "0", "F", "<PRESET/>", "<directory Name=\"e\"/>"};
  return MutateText(random, std::move(text), pieces, 5);
}

// Well-formed presets and folders to insert between tags.
const char* const wellFormed[] = {"<preset name=\"x\"/>", "<preset name=\"y\" v=\"2\"><c>u</c></preset>",
                                  "<Directory Name=\"d\"><preset name=\"z\"/></Directory>", "<other/>"};

std::vector<std::string> Seeds()
{
  std::vector<std::string> seeds = {
    "<Directory Name=\"Export\"><preset name=\"A\" v=\"1\"><c>t</c></preset><other a=\"1\"/>"
    "<Directory Name=\"F\"><preset name=\"B\"/><Directory><preset name=\"C\" w=\"2\"/></Directory></Directory>"
    "</Directory>",
  };
  RXmlItem tree;
  Parse(tree, seeds[0]);
  CompressPresets(tree);
  seeds.push_back(SaveText(tree, false));
  // Folders nested past the limit.
  std::string deep;
  for (int32_t i = 0; i < MaximumImportedFolderDepth + 2; ++i)
    deep += "<Directory Name=\"n\"><preset name=\"p\"/>";
  for (int32_t i = 0; i < MaximumImportedFolderDepth + 2; ++i)
    deep += "</Directory>";
  seeds.push_back("<r>" + deep + "</r>");
  return seeds;
}

bool IsHexadecimal(const RString& text)
{
  if (text.IsEmpty() || text.GetLength() % 2 != 0)
    return false;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text.At(i) < 128 ? text.At(i) : 'x')))
      return false;
  return true;
}

// Every element below the folder is a preset of its shape or a named folder, within depth.
void ExpectShapes(RXmlItem& folder, int32_t depth, int32_t& presets)
{
  ASSERT_LE(depth, MaximumImportedFolderDepth);
  for (RXmlItem* child : folder.GetSubItems())
  {
    if (Utf8(child->name) == "preset")
    {
      ++presets;
      if (child->HasAttribute("compressed"))
      {
        EXPECT_EQ(child->GetSubItemCount(), 0);
        EXPECT_TRUE(IsHexadecimal(child->value)) << Utf8(child->value);
      }
      continue;
    }
    ASSERT_EQ(Utf8(child->name), "Directory");
    EXPECT_TRUE(child->HasAttribute("Name"));
    EXPECT_TRUE(child->value.IsEmpty());
    ExpectShapes(*child, depth + 1, presets);
  }
}

struct Tally
{
  int32_t read = 0;
  int32_t unreadable = 0;
  int32_t taken = 0;
};

void Feed(const RString& source, const RString& presetFile, const std::string& bytes, Tally& tally)
{
  WriteTextFile(Utf8(source), bytes);
  RXmlItem document;
  try
  {
    LoadPresetFolderFile(source, document);
  }
  catch (const RException&)
  {
    ++tally.unreadable;
    return;
  }
  ++tally.read;
  RXmlItem tree;
  tree.name = "Fuzzpresets";
  RXmlItem* folder = new RXmlItem;
  tree.AppendChild(folder);
  folder->name = "Directory";
  folder->SetAttribute("Name", "Into");
  const int32_t presets = CopyPresetShapes(document, *folder);
  int32_t counted = 0;
  ExpectShapes(*folder, 0, counted);
  ASSERT_EQ(counted, presets) << bytes;
  tally.taken += presets;

  // What was taken is taken again unchanged.
  RXmlItem again;
  again.name = "Directory";
  again.SetAttribute("Name", "Into");
  CopyPresetShapes(*folder, again);
  ASSERT_EQ(SaveText(again, true), SaveText(*folder, true)) << bytes;

  // It goes through compression and the preset file.
  CompressPresets(tree);
  WritePresetFile(presetFile, tree);
  RXmlItem read;
  ASSERT_EQ(ReadPresetFile(presetFile, read), RPresetFileState::Read) << bytes;
  RPresetList list;
  CollectPresets(&read, list);
  ASSERT_EQ(list.GetCount(), presets);
}
}  // namespace

class RPresetFolderFileFuzzTest : public TempHomeTest
{
};

TEST_F(RPresetFolderFileFuzzTest, MutatedFolderFilesYieldOnlyPresetsAndFolders)
{
  const RString source = PathText("fuzz.rpresets");
  const RString presetFile = PathText("Fuzzpresets.xml");
  const std::vector<std::string> seeds = Seeds();
  // Each seed as it is reads and leaves presets to take.
  std::vector<int32_t> seedPresets;
  for (const std::string& seed : seeds)
  {
    Tally own;
    Feed(source, presetFile, seed, own);
    ASSERT_EQ(own.read, 1) << seed;
    EXPECT_GT(own.taken, 0) << seed;
    seedPresets.push_back(own.taken);
  }
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  Tally tally;
  for (int32_t round = 0; round < 400; ++round)
    for (size_t s = 0; s < seeds.size(); ++s)
    {
      SeededRandom random(RoundSeed(fuzzSeed, uint64_t(round) * seeds.size() + s));
      // Half the rounds edit at random; the others edit so that the outcome is known: a well-
      // formed element inserted (the file reads, its presets and maybe one more are taken),
      // or the file cut inside its root (it does not read).
      const Tally before = tally;
      if (round % 4 == 2)
      {
        Feed(source, presetFile, InsertBetweenTags(random, seeds[s], wellFormed), tally);
        EXPECT_EQ(tally.read, before.read + 1) << round;
        EXPECT_GE(tally.taken - before.taken, seedPresets[s]) << round;
      }
      else if (round % 4 == 3)
      {
        Feed(source, presetFile, CutInsideRoot(random, seeds[s]), tally);
        EXPECT_EQ(tally.unreadable, before.unreadable + 1) << round;
      }
      else
        Feed(source, presetFile, Mutate(random, seeds[s]), tally);
      if (HasFatalFailure())
        return;
    }
  // The mutations reach both outcomes and leave presets to take (the known ones alone see to
  // that, for any seed).
  EXPECT_GT(tally.read, 100);
  EXPECT_GT(tally.unreadable, 100);
  EXPECT_GT(tally.taken, 500);
}

TEST_F(RPresetFolderFileFuzzTest, OversizedFilesAreRefusedBeforeReading)
{
  const RString source = PathText("big.rpresets");
  {
    std::ofstream out(Utf8(source), std::ios::binary);
    out << "<r>";
    out.seekp(MaximumPresetFolderFileSize + 1);
    out << "</r>";
  }
  RXmlItem document;
  ExpectRException([&] { LoadPresetFolderFile(source, document); },
                   RString("File \"") + source + RString("\" is too large to hold presets."));
  EXPECT_EQ(document.GetSubItemCount(), 0);
}
