// The ".dirsettings" reader on files a browsed folder may hold, and bounded random input.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controls/tree/RFolderSettings.h"
#include "foundation/REnumerations.h"
#include "support/SeededRandom.h"

namespace {

class RFolderSettingsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/kelvane-dirsettings-XXXXXX";
    folder = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  RString Folder() const { return RString::FromText(folder.c_str()); }
  std::string folder;
};

TEST_F(RFolderSettingsTest, OnlyASmallRegularFileNamesTheFont)
{
  enum Kind
  {
    Text,
    Missing,
    Fifo,
    Link,
    Oversize,
  };
  struct Case
  {
    Kind kind;
    std::string text;
    int32_t font;
  };
  const Case cases[] = {
      {Text, "<settings font=\"bold\"/>", StdFontBold},
      {Text, "<any font=\"Italic\"/>", StdFontItalic},
      {Text, "<settings font=\"unknown\"/>", StdFontNormal},
      {Text, "<settings colour=\"red\"/>", -1},
      {Text, "<settings font=\"bold\"", -1},
      {Text, "", -1},
      {Missing, "", -1},
      {Fifo, "", -1},  // a pipe must not stall the reader
      {Link, "<settings font=\"bold\"/>", -1},
      {Oversize, "<settings font=\"bold\"/>", -1},
  };
  for (const Case& c : cases)
  {
    const std::string path = folder + "/.dirsettings";
    std::filesystem::remove(path);
    switch (c.kind)
    {
      case Text: std::ofstream(path) << c.text; break;
      case Missing: break;
      case Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Link:
        std::ofstream(folder + "/target") << c.text;
        std::filesystem::create_symlink(folder + "/target", path);
        break;
      case Oversize:
        std::ofstream(path) << c.text << std::string(size_t(FolderSettingsLimit), ' ');
        break;
    }
    EXPECT_EQ(LoadFolderFont(Folder()), c.font) << c.kind << " " << c.text;
  }
}

TEST_F(RFolderSettingsTest, RandomDocumentsGiveAFontOrNone)
{
  const std::string seeds[] = {"<settings font=\"bold\"/>", "<?xml version=\"1.0\"?><a font=\"large2\"><b/></a>",
                               "<a font=\"small\">text &amp; more</a>"};
  static const char special[] = "<>\"/!=?&;-[]# \n\t\x80\xC3\xA9";
  SeededRandom random(4711);
  for (int i = 0; i < 3000; ++i)
  {
    std::string text = seeds[random.Below(3)];
    const size_t steps = 1 + random.Below(6);
    for (size_t s = 0; s < steps; ++s)
    {
      const size_t at = random.Below(text.size() + 1);
      switch (random.Below(4))
      {
        case 0:
          if (!text.empty())
            text[at % text.size()] = char(random.Next());
          break;
        case 1: text.insert(at, 1, special[random.Below(sizeof special - 1)]); break;
        case 2: text.erase(at, random.Below(8)); break;
        default: text.insert(at, text.substr(0, random.Below(text.size() + 1))); break;
      }
    }
    const int32_t font = ParseFolderFont(text.data(), int32_t(text.size()));
    EXPECT_TRUE(font >= -1 && font <= StdFontLarge4) << text;
  }
}

}  // namespace
