// Bounded random preset files under the manager's reads: listing, counting, loading the next
// and a random blend fail only with RException, and never change the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "io/RFile.h"
#include "presets/RPresetManager.h"
#include "support/SeededRandom.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
// Takes every preset; stores nothing.
struct TakingOwner
{
  bool LoadPreset(RXmlItem&, RControl*)
  {
    // Counts the preset and accepts it whatever it holds, so a failing load comes from reading or
    // expanding the file.
    ++loads;
    return true;
  }
  void StorePreset(RXmlItem&, int32_t, RControl*, bool) {}
  bool CreatePresetIcon(RXmlItem&, RSharedContentData&, RControl*) { return false; }
  int32_t loads = 0;
};

const char* const kPieces[] = {"<preset name=\"x\">", "</preset>", "<Directory Name=\"d\">", "</Directory>",
                               " compressed=\"1\"", "789C", "78DA", "ZZ", "<", ">", "\"", "&", "0", "F",
                               " CurrentPresetIndex=\"9\""};

class RPresetManagerReadsFuzzTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    // The test writes the preset file itself, so its folder must exist first.
    std::filesystem::create_directories(Utf8(RFile::GetSystemPath(RFile::kUserData)));
    manager.owner = &owner;
    manager.name = "RFuzz";
  }
  // Declared before the manager, which points to it, and so destroyed after it.
  TakingOwner owner;
  RPresetManagerT<TakingOwner> manager;
};
}  // namespace

TEST_F(RPresetManagerReadsFuzzTest, MutatedFilesFailOnlyWithRExceptionsAndStayAsTheyWere)
{
  std::vector<std::string> seeds = {
      "<RFuzzpresets><preset name=\"A\" v=\"1\"/><Directory Name=\"F\"><preset name=\"B\"/>"
      "<Directory Name=\"G\"><preset name=\"C\" w=\"2\"/></Directory></Directory></RFuzzpresets>",
  };
  {
    // The second seed holds the same presets in compressed form, so mutations also hit the
    // hexadecimal data.
    RXmlItem tree;
    Parse(tree, seeds[0]);
    CompressPresets(tree);
    seeds.push_back(SaveText(tree, false));
  }
  const std::string path = Utf8(manager.GetPresetFilePath());
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  int32_t listed = 0;
  for (int32_t round = 0; round < 800; ++round)
  {
    // Seeding by round number lets one failing round be repeated without the rounds before it.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    const std::string bytes = MutateText(random, seeds[random.Below(seeds.size())], kPieces, 3);
    WriteTextFile(path, bytes);
    // Gives -2 to 5, while the seeds hold three presets (0 to 2), so the index is often out of
    // range on either side.
    manager.SetCurrentPresetIndex(int32_t(random.Below(8)) - 2);
    // Another type of exception would escape and fail the test. An RException skips the remaining
    // calls of its round, but the file is still compared afterwards.
    try
    {
      RXmlItem tree;
      RPresetList list;
      if (manager.ReadPresets(tree, list))
        ++listed;
      manager.GetPresetCount();
      manager.LoadNextPreset(nullptr, int32_t(random.Below(5)) - 2);
      manager.LoadRandomPreset();
    }
    catch (const RException&)
    {
    }
    EXPECT_EQ(ReadTextFile(path), bytes);
  }
  // Guards against mutations so destructive that hardly any file could be listed.
  EXPECT_GT(listed, 80);
}
