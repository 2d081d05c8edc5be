// Bounded random folder settings and folder pictures, in memory and as the files a browsed
// folder holds: each gives a font or a picture, or none, and nothing else happens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "controls/tree/FolderTestSupport.h"
#include "controls/tree/RFolderSettings.h"
#include "foundation/REnumerations.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RMemoryStream.h"
#include "support/SeededRandom.h"

namespace {

// Valid documents and pictures are damaged at random and given to the readers, either from memory
// or through files written into the test's folder. Any refusal is a good result; what is checked
// is that an accepted input gives a value within its range.
class RFolderSettingsFuzz : public RFolderTest
{
protected:
  void Write(const char* name, const std::string& bytes) const
  {
    // The same names are written again in each round, so the old content is cut off first;
    // otherwise the tail of a longer file could remain. Binary mode keeps the random bytes as they
    // are.
    std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST_F(RFolderSettingsFuzz, RandomDocumentsGiveAFontOrNone)
{
  const std::string seeds[] = {"<settings font=\"bold\"/>", "<?xml version=\"1.0\"?><a font=\"large2\"><b/></a>",
                               "<a font=\"small\">text &amp; more</a>"};
  static const char special[] = "<>\"/!=?&;-[]# \n\t\x80\xC3\xA9";
  const uint32_t fuzzSeed = FuzzSeed(4711);
  for (int i = 0; i < 3000; ++i)
  {
    // Each round has a generator of its own, made from the seed and the round number, so a failing
    // round does not depend on the draws of those before it.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(i)));
    std::string text = seeds[random.Below(3)];
    const size_t steps = 1 + random.Below(6);
    for (size_t s = 0; s < steps; ++s)
    {
      // The position may equal the length, which lets an insertion append. Overwriting wraps it
      // instead: in a text of 23 bytes, 23 % 23 gives position 0.
      const size_t at = random.Below(text.size() + 1);
      switch (random.Below(4))
      {
        case 0:
          // Erasing can empty the text, and the remainder by a length of zero is undefined.
          if (!text.empty())
            text[at % text.size()] = char(random.Next());
          break;
        // The array ends in a zero byte that is not one of the special characters, hence the size
        // less one.
        case 1: text.insert(at, 1, special[random.Below(sizeof special - 1)]); break;
        case 2: text.erase(at, random.Below(8)); break;
        // Repeating a prefix at most doubles the text, so six steps keep it within 64 times the
        // seed's length.
        default: text.insert(at, text.substr(0, random.Below(text.size() + 1))); break;
      }
    }
    // The text may hold zero bytes, so its end is given by the length and not by a terminator.
    const int32_t font = ParseFolderFont(text.data(), int32_t(text.size()));
    EXPECT_TRUE(font >= -1 && font <= StdFontLarge4) << text;
  }
}

// Changes, cuts and repeats of a few bytes.
std::string MutateBytes(SeededRandom& random, std::string bytes)
{
  const size_t steps = 1 + random.Below(4);
  // An emptied string ends the changes early, because there is no position left to draw.
  for (size_t s = 0; s < steps && !bytes.empty(); ++s)
  {
    const size_t at = random.Below(bytes.size());
    switch (random.Below(3))
    {
      case 0: bytes[at] = char(random.Next()); break;
      case 1: bytes.erase(at, random.Below(16)); break;
      // The copied piece is at most 31 bytes and stops at the end of the data, so growth stays
      // small.
      default: bytes.insert(at, bytes.substr(random.Below(bytes.size()), random.Below(32))); break;
    }
  }
  return bytes;
}

TEST_F(RFolderSettingsFuzz, RandomPicturesGiveAnIconOrNone)
{
  const std::string seed = PngBytes(20, 20, RColor(10, 200, 30));
  const uint32_t fuzzSeed = FuzzSeed(815);
  for (int i = 0; i < 600; ++i)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(i)));
    const std::string bytes = MutateBytes(random, seed);
    RBitmap picture;
    // A refused picture is fine and is not looked at. One that loads must have the fixed size,
    // whatever size its damaged header claims.
    if (ParseFolderPicture(bytes.data(), int32_t(bytes.size()), picture))
    {
      EXPECT_EQ(picture.GetWidth(), FolderPictureSize);
      EXPECT_EQ(picture.GetHeight(), FolderPictureSize);
    }
  }
}

TEST_F(RFolderSettingsFuzz, RandomFolderFilesGiveAnIconAndAFontOrNone)
{
  // The seeds differ in shape as well as colour: 1 by 600 pixels tries scaling with very uneven
  // sides.
  const std::string pictures[] = {PngBytes(20, 20, RColor(10, 200, 30)), PngBytes(1, 600, RColor(1, 2, 3)),
                                  PngBytes(16, 16, RColor(255, 255, 255))};
  const std::string settings[] = {"<settings font=\"bold\"/>", "<a font=\"large2\"><b/></a>"};
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  for (int i = 0; i < 300; ++i)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(i)));
    // Both files are replaced in every round, so each result comes from this round's bytes alone.
    Write(".directoryicon", MutateBytes(random, pictures[random.Below(3)]));
    Write(".dirsettings", MutateBytes(random, settings[random.Below(2)]));
    RBitmap picture;
    if (LoadFolderPicture(Folder(), picture))
    {
      EXPECT_EQ(picture.GetWidth(), FolderPictureSize);
      EXPECT_EQ(picture.GetHeight(), FolderPictureSize);
    }
    // The font is read whether or not the picture loaded; a damaged picture must not affect the
    // settings.
    const int32_t font = LoadFolderFont(Folder());
    EXPECT_TRUE(font >= -1 && font <= StdFontLarge4);
  }
}

}  // namespace
