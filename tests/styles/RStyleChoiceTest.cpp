// Which installed style definition a user's choice picks, and where installed styles lie.
// Every test points the folders at a temporary folder of its own.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "io/RXmlItem.h"
#include "styles/base/RStyleChoice.h"
#include "tests/styles/StyleTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// Writes small files into a temporary styles folder, asks RStyleChoice to pick one by name, and
// compares the picked name and file. SetUp creates the folder that Put writes into and Folder
// passes on, so a test's files must be put there before it chooses. Choose reports both results of
// a pick: the name as rewritten by the call and the file behind the returned path. The last test
// goes further and loads the picked file into a style, where configuration values compete with
// those of the definition.
class RStyleChoiceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("rstylechoice-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left, since a leftover definition
    // would change the pick.
    fs::remove_all(root);
    fs::create_directories(root / "styles");
  }
  void TearDown() override { fs::remove_all(root); }

  RString Folder() const { return RString::FromText((root / "styles").string().c_str()); }
  // The three default bytes are no real definition. They do for tests that compare names; a test
  // that loads the file passes built bytes.
  void Put(const std::string& name, const ContainerBytes& bytes = {1, 2, 3})
  {
    std::ofstream(root / "styles" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The name taken and the file's name for a choice.
  std::pair<std::string, std::string> Choose(const std::string& choice)
  {
    // The choice goes in as the user wrote it and is read back after the call, which replaces it
    // with the name taken.
    RString chosen = RString::FromText(choice.c_str());
    const RString path = RStyleChoice::ChooseDefinition(Folder(), chosen);
    return {Narrow(chosen), fs::path(Narrow(path)).filename().string()};
  }

  fs::path root;
};

using Choice = std::pair<std::string, std::string>;

TEST_F(RStyleChoiceTest, TheConfiguredNameWinsWithoutRegardToCase)
{
  Put("Default.rrf");
  Put("Silver (standard sliders).rrf");
  Put("Aqua.rrf");
  EXPECT_EQ(Choose("Silver (standard sliders)"), Choice("Silver (standard sliders)", "Silver (standard sliders).rrf"));
  // The name comes back in the file's spelling, not in that of the request.
  EXPECT_EQ(Choose("silver (STANDARD sliders)"), Choice("Silver (standard sliders)", "Silver (standard sliders).rrf"));
  EXPECT_EQ(Choose("aqua"), Choice("Aqua", "Aqua.rrf"));
}

TEST_F(RStyleChoiceTest, AMissingOrEmptyChoiceTakesDefault)
{
  // Aqua sorts before default, so a plain pick of the first name would fail here.
  Put("Aqua.rrf");
  Put("default.rrf");
  EXPECT_EQ(Choose("Gone"), Choice("default", "default.rrf"));
  EXPECT_EQ(Choose(""), Choice("default", "default.rrf"));
}

TEST_F(RStyleChoiceTest, WithoutDefaultTheFirstDefinitionByNameIsTaken)
{
  Put("Zinc.rrf");
  Put("Brass.rrf");
  Put("Aqua.txt");  // not a definition
  // Both Aqua.txt and this folder sort before Brass.rrf, so taking either for a definition would
  // change the result.
  fs::create_directories(root / "styles" / "Alpha.rrf.d");
  EXPECT_EQ(Choose("Gone"), Choice("Brass", "Brass.rrf"));
}

TEST_F(RStyleChoiceTest, AnEmptyOrMissingFolderHasNoStyles)
{
  const std::string message = "No styles are available. Please reinstall the software.";
  Put("readme.txt");
  EXPECT_EQ(Outcome([&] { Choose("Default"); }), message);
  // A folder that does not exist must give the same message as one without definitions.
  fs::remove_all(root / "styles");
  EXPECT_EQ(Outcome([&] { Choose("Default"); }), message);
}

TEST_F(RStyleChoiceTest, AnEmptyPerUserFolderDoesNotHideTheCommonOne)
{
  const RString user = RString::FromText((root / "user").string().c_str());
  const RString common = RString::FromText((root / "common").string().c_str());
  const std::string commonFolder = (root / "common" / "RTexturedStyles").string();
  const std::string userFolder = (root / "user" / "RTexturedStyles").string();
  EXPECT_EQ(Narrow(RStyleChoice::TexturedStylesFolder(user, common)), commonFolder);  // neither exists
  fs::create_directories(userFolder);
  EXPECT_EQ(Narrow(RStyleChoice::TexturedStylesFolder(user, common)), commonFolder);  // empty
  std::ofstream(fs::path(userFolder) / "notes.txt") << "x";
  EXPECT_EQ(Narrow(RStyleChoice::TexturedStylesFolder(user, common)), commonFolder);
  // One file with the definition extension is enough to make the user's folder win, whatever it
  // contains.
  std::ofstream(fs::path(userFolder) / "Mine.rrf") << "x";
  EXPECT_EQ(Narrow(RStyleChoice::TexturedStylesFolder(user, common)), userFolder);
  EXPECT_EQ(Narrow(RStyleChoice::TexturedStylesFolder(RString(), common)), commonFolder);
}

TEST_F(RStyleChoiceTest, TheChosenFileIsLoadedAndTheConfigurationApplied)
{
  DefinitionBuilder b = DefinitionBuilder::Minimal();
  // The configuration sets both values again: 1.5 replaces the factor 3, and blue 09 replaces 02.
  // ResizeY is in neither place and reads as 1.0.
  b.rootAttributes += " ResizeX=\"3\" maincolor1=\"000002FF\"";
  Put("Default.rrf", b.Build());
  RTestBaseStyle style;
  RXmlItem configuration;
  configuration.SetAttribute(RString("Style"), RString("Gone"));
  configuration.SetAttributeDouble(RString("ResizeX"), 1.5);
  configuration.SetAttribute(RString("maincolor1"), RString("000009FF"));
  RString choice = configuration.GetAttribute(RString("Style"), RString());
  RStyleChoice::LoadChosenDefinition(style, configuration, Folder(), choice);
  EXPECT_EQ(Narrow(choice), "Default");
  style.ReadDefinition();
  EXPECT_EQ(style.GetResizeX(), 1.5);
  EXPECT_EQ(style.GetResizeY(), 1.0);
  EXPECT_EQ(style.GetMainColor(1).blue, 9);

  Put("Broken.rrf", ContainerBytes{0, 0, 0, 0, 200});
  // Asked for in lower case and returned as "Broken", which shows that the choice is rewritten
  // even though the load throws.
  choice = RString("broken");
  EXPECT_EQ(Outcome([&] { RStyleChoice::LoadChosenDefinition(style, configuration, Folder(), choice); }),
            "Could not read required data from stream.");
  EXPECT_EQ(Narrow(choice), "Broken");  // the choice stays even when loading fails
  EXPECT_EQ(style.GetResources().GetResourceCount(), StdCursorCount + 1);  // the previous definition stays
}
}  // namespace
