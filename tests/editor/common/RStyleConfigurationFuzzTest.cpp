// Bounded random "Style.cfg" files as the first editor reads them: the file fails only with
// RException (the built-in configuration then serves), and whatever loads gives a style
// whose factors stay bounded, whose choice is an installed style and whose configuration
// stores and loads back unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/common/ROstrevoStyleCommand.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"
#include "support/TempFolder.h"
#include "tests/styles/GeneratedStylesSupport.h"

namespace
{
std::string Mutate(SeededRandom& random, std::string text)
{
  static const char* const pieces[] = {"ResizeX=\"", "ResizeY=\"", "Style=\"", "maincolor0=\"", "maincolor3=\"",
                                       "1e308", "-7", "nan", "0.0", "\"", "<", "/>", "../../etc/passwd", "Default",
                                       "FFFFFFFFFF", "zz", "&#0;", "<StyleConfiguration ", "\xC3\xA9"};
  return MutateText(random, std::move(text), pieces);
}

// The configuration with its style switched to one of the installed ones: it loads.
std::string SwitchStyle(SeededRandom& random, std::string text)
{
  const size_t value = text.find(" Style=\"");
  if (value == std::string::npos)
    return text;
  const size_t begin = value + 8, end = text.find('"', begin);
  return text.replace(begin, end - begin, random.Below(2) ? GeneratedStyles::Silver : GeneratedStyles::Default);
}

TEST(RStyleConfigurationFuzz, MutatedStyleFilesFailOnlyWithRExceptionsAndLoadIntoABoundedStyle)
{
  TempFolder folder("kelvane-style-cfg");
  const std::string path = (std::filesystem::path(folder.GetPath()) / StyleConfigurationFileName).string();
  std::string seed;
  {
    GeneratedStyles::ValuedStyle style;
    ASSERT_EQ(GeneratedStyles::Load(style, GeneratedStyles::Silver), "");
    RXmlItem configuration;
    configuration.name = RString("StyleConfiguration");
    style.StoreConfiguration(configuration);
    configuration.SaveToFile(RString::FromText(path.c_str()), true, RString("utf-8"));
    std::ifstream in(path, std::ios::binary);
    seed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(seed.empty());
  const uint32_t fuzzSeed = FuzzSeed(0x5C0F16u);
  int32_t loaded = 0;
  for (int32_t round = 0; round < 60; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    // Every fourth round only switches the style, so that some files load for any seed.
    const bool known = round % 4 == 0;
    const std::string text = known ? SwitchStyle(random, seed) : Mutate(random, seed);
    std::ofstream(path, std::ios::binary) << text;
    GeneratedStyles::ValuedStyle style;
    style.SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
    RXmlItem configuration;
    try
    {
      configuration.LoadFromFile(RString::FromText(path.c_str()));
      style.LoadConfiguration(configuration);
      style.ReadDefinition();
      style.ReadTexturedDefinition();
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(known) << Narrow(e.GetMessage()) << " " << text;
      continue;
    }
    catch (...)
    {
      ADD_FAILURE() << "not an RException: " << text;
      continue;
    }
    ++loaded;
    EXPECT_GE(style.GetResizeX(), 0.1) << text;
    EXPECT_LE(style.GetResizeX(), 10.0) << text;
    EXPECT_GE(style.GetResizeY(), 0.1) << text;
    EXPECT_LE(style.GetResizeY(), 10.0) << text;
    const std::string choice = Narrow(style.GetStyleChoice());
    EXPECT_TRUE(choice == GeneratedStyles::Silver || choice == GeneratedStyles::Default) << choice;
    RXmlItem stored, again;
    style.StoreConfiguration(stored);
    GeneratedStyles::ValuedStyle reloaded;
    reloaded.SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
    reloaded.LoadConfiguration(stored);
    reloaded.ReadDefinition();
    reloaded.StoreConfiguration(again);
    for (const char* key : {"Style", "ResizeX", "ResizeY", "maincolor0", "maincolor1", "maincolor2", "maincolor3"})
      EXPECT_EQ(Narrow(again.GetAttribute(RString(key), RString())), Narrow(stored.GetAttribute(RString(key), RString())))
          << key << " " << text;
  }
  EXPECT_GT(loaded, 5);
}
}  // namespace
