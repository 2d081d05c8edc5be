#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/model/RAudioPlugin.h"
#include "plugin/model/RChannelModes.h"

namespace
{
std::vector<std::string> Names(const RList<RString>& list)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetCount(); ++i)
  {
    std::string text;
    for (int32_t k = 0; k < list[i].GetLength(); ++k)
      text += char(list[i].GetChar(k));
    out.push_back(text);
  }
  return out;
}
}  // namespace

TEST(ChannelModes, NamesAndTables)
{
  struct Row
  {
    const char* stored;
    const char* display;
    int32_t processed;
    bool midSide;
  } rows[] = {{"Left + Right", "Left + Right", 2, false}, {"Left", "Left", 1, false},
              {"Right", "Right", 1, false},               {"Mono", "Mid", 1, true},
              {"Stereo", "Side", 1, true},                {"Mono + Stereo", "Mid + Side", 2, true},
              {"Left + Right (neg)", "Left + Right (neg)", 2, false}, {"Surround", "Surround", 8, false}};
  for (int32_t mode = 0; mode < RChannelModes::Count; ++mode)
  {
    EXPECT_TRUE(ChannelModeName(mode) == RString(rows[mode].stored)) << mode;
    EXPECT_TRUE(RChannelModes::DisplayName(mode) == RString(rows[mode].display)) << mode;
    EXPECT_EQ(RChannelModes::ProcessedChannels(mode), rows[mode].processed);
    EXPECT_EQ(RChannelModes::IsMidSide(mode), rows[mode].midSide);
    EXPECT_EQ(ParseChannelMode(rows[mode].stored), mode);
  }
  EXPECT_TRUE(ChannelModeName(8).IsEmpty());
  const std::pair<const char*, int32_t> parses[] = {{"left", 1}, {"Mid", 0}, {"", 0}, {"MONO + STEREO", 5}};
  for (const auto& p : parses)
    EXPECT_EQ(ParseChannelMode(p.first), p.second) << p.first;
}

TEST(ChannelModes, StereoPins)
{
  struct Case
  {
    int32_t count;
    std::vector<std::string> inputs;
  } cases[] = {{1, {"In L", "In R"}},
               {2, {"In L", "In R", "Sidechain L", "Sidechain R"}},
               {3, {"In L", "In R", "Sidechain L 1", "Sidechain R 1", "Sidechain L 2", "Sidechain R 2"}}};
  for (const Case& c : cases)
  {
    RAudioPlugin plugin;
    plugin.CreatePins(c.count);
    if (plugin.groupWidth == 8)
      GTEST_SKIP() << "this machine's configuration offers surround";
    EXPECT_EQ(Names(plugin.inputPins), c.inputs);
    EXPECT_EQ(Names(plugin.outputPins), (std::vector<std::string>{"Out L", "Out R"}));
  }
}
