// Adding a preset without the preset window (the preset menu's "Add"): the owner stores into
// a new preset at the end of the default folder, asked through the name question.

#include "tests/presets/PresetWindowTestSupport.h"

namespace
{
using RPresetMenuAdd = RPresetWindowTest;

TEST_F(RPresetMenuAdd, AddAppendsToTheDefaultFolderAndCreatesAMissingFile)
{
  struct Case
  {
    const char* before;  // null: no file
    bool names;
    std::vector<RDialogScript::Step> answers;
    const char* after;
  };
  std::string proposed;
  const Case cases[] = {
    {nullptr, true, {Typing("First", &proposed)}, "First=now"},
    {"<RTestpresets><preset name=\"A\" v=\"1\"/><Directory Name=\"F\"/></RTestpresets>", true,
     {Typing("Second", &proposed)}, "A=1 [F:] Second=now"},
    {"<RTestpresets><preset v=\"1\"/></RTestpresets>", false, {}, "-=1 -=now"},
    {nullptr, false, {}, "-=now"},
  };
  for (const Case& c : cases)
  {
    std::filesystem::remove(File());
    if (c.before)
      WriteFile(c.before);
    owner.names = c.names;
    owner.storedCounts.clear();
    proposed = "none";
    manager.SetCurrentPresetIndex(7);
    if (!c.answers.empty())
      script.Start(window.get(), c.answers);
    manager.AddPreset();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(FileContent(), c.after);
    EXPECT_EQ(owner.storedCounts, std::vector<int32_t>{0});
    // "Preset 1" every time, however many presets there are.
    EXPECT_EQ(proposed, c.names ? "Preset 1" : "none");
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 7);
    if (!c.before)
    {
      RXmlItem tree;
      tree.LoadFromFile(Text(File().string()));
      EXPECT_EQ(Utf8(tree.name), "RTestpresets");
    }
  }
}

TEST_F(RPresetMenuAdd, CancelledOrUnreadableFilesAreLeftExactlyAsTheyWere)
{
  struct Case
  {
    const char* before;  // null: no file
    std::vector<RDialogScript::Step> answers;
    bool throws;
    bool asked;
  };
  const Case cases[] = {
    {"<RTestpresets><preset name=\"A\" v=\"1\"/></RTestpresets>", {Cancelling()}, false, true},
    {nullptr, {Cancelling()}, false, true},
    // Damaged: reported before the name is asked, and never written over.
    {"<RTestpresets><preset name=\"A\" v=\"1\"/>", {}, true, false},
    {"\x01\x02 binary", {}, true, false},
  };
  for (const Case& c : cases)
  {
    std::filesystem::remove(File());
    if (c.before)
      WriteFile(c.before);
    owner.storedCounts.clear();
    if (!c.answers.empty())
      script.Start(window.get(), c.answers);
    std::string message;
    try
    {
      manager.AddPreset();
    }
    catch (const RException& error)
    {
      message = Utf8(error.GetMessage());
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(!message.empty(), c.throws) << message;
    if (c.throws)
    {
      EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
    }
    EXPECT_EQ(owner.storedCounts.size(), c.asked ? 1u : 0u);
    if (c.before)
    {
      EXPECT_EQ(ReadTextFile(File()), c.before);
    }
    else
    {
      EXPECT_FALSE(std::filesystem::exists(File()));
    }
  }
}

}  // namespace
