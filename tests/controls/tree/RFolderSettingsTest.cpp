// The ".dirsettings" reader on files a browsed folder may hold, and bounded random input.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controls/tree/FolderTestSupport.h"
#include "controls/tree/RFolderSettings.h"
#include "foundation/REnumerations.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RMemoryStream.h"

namespace {

using RFolderSettingsTest = RFolderTest;

// Each case puts one kind of entry at the settings path and compares the font read from it, where
// -1 means that the folder names none.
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
  // The element's name does not matter, nor does the case of the font's name. An unknown name
  // still gives the normal font, while a missing attribute or an unclosed element gives -1.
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
    // The last case's entry must go first: mkfifo and create_symlink fail on an existing path, and
    // writing to a leftover pipe would block. For a link this removes the link, not its target.
    std::filesystem::remove(path);
    switch (c.kind)
    {
      case Text: std::ofstream(path) << c.text; break;
      case Missing: break;
      // A plain open for reading waits until some process opens the pipe for writing, and here
      // none does.
      case Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Link:
        // The target holds the text that gives bold in the first case, so the link alone is the
        // reason for -1.
        std::ofstream(folder + "/target") << c.text;
        std::filesystem::create_symlink(folder + "/target", path);
        break;
      case Oversize:
        // Spaces after the root element are allowed in XML, so only the length, 23 bytes over the
        // limit, can rule this file out.
        std::ofstream(path) << c.text << std::string(size_t(FolderSettingsLimit), ' ');
        break;
    }
    EXPECT_EQ(LoadFolderFont(Folder()), c.font) << c.kind << " " << c.text;
  }
}

TEST_F(RFolderSettingsTest, OnlyASmallReadablePictureBecomesTheFoldersIcon)
{
  enum Kind
  {
    Bytes,
    Fifo,
    Link,
  };
  const std::string red = PngBytes(32, 24, RColor(220, 0, 0));
  // In a PNG the width is at bytes 16 to 19, highest byte first, after the 8-byte signature and
  // the first chunk's length and type. The bytes 0, 1, 0x86, 0xA0 give 65536 + 34304 + 160 =
  // 100000.
  std::string wide = PngBytes(4, 4, RColor(0, 0, 220));
  // The header claims 100000 pixels a side; nothing of that size may be made.
  wide[16] = 0, wide[17] = 1, wide[18] = char(0x86), wide[19] = char(0xA0);
  struct Case
  {
    Kind kind;
    std::string bytes;
    bool loads;
  };
  // The cut, enlarged and linked cases all start from the picture that loads in the first one, so
  // the change made to it is what must stop them.
  const Case cases[] = {
      {Bytes, red, true},
      {Bytes, red.substr(0, red.size() / 2), false},
      {Bytes, wide, false},
      {Bytes, std::string(400, 'x'), false},
      {Bytes, red + std::string(size_t(FolderPictureLimit), '\0'), false},
      {Bytes, "", false},
      {Fifo, "", false},
      {Link, red, false},
  };
  for (const Case& c : cases)
  {
    const std::string path = folder + "/.directoryicon";
    std::filesystem::remove(path);
    switch (c.kind)
    {
      case Bytes: std::ofstream(path, std::ios::binary) << c.bytes; break;
      case Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Link:
        std::ofstream(folder + "/target.png", std::ios::binary) << c.bytes;
        std::filesystem::create_symlink(folder + "/target.png", path);
        break;
    }
    RBitmap picture;
    // The raw bytes would be unreadable in a message, so a failure prints the case's index. This
    // needs c to be a reference into the array.
    EXPECT_EQ(LoadFolderPicture(Folder(), picture), c.loads) << &c - cases;
    if (c.loads)
    {
      // The size is asserted first because the pixel reads below rely on it.
      ASSERT_EQ(picture.GetWidth(), FolderPictureSize);
      ASSERT_EQ(picture.GetHeight(), FolderPictureSize);
      // The 32 by 24 picture is scaled to a square, and the tolerance leaves room for rounding.
      EXPECT_NEAR(picture.GetColorAt(8, 8).red, 220, 4);
      EXPECT_LT(picture.GetColorAt(8, 8).green, 8);
    }
  }
}

}  // namespace
