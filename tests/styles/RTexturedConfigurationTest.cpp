// The textured style's choice of definition through its configuration item.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "io/RXmlItem.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// Loads a textured style through its configuration item and checks which definition file was read
// and what is stored back. Put writes complete definitions that differ in the arrow size of their
// horizontal scroll bar, and LoadAndRead returns that size, so the number identifies the file. The
// style is a member of the fixture and keeps its state between loads within one test.
class RTexturedConfigurationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    root = fs::temp_directory_path() / ("rtexturedconfig-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // Must come before the first load, so that names are looked up among the files of this test.
    style.SetStylesFolder(RString::FromText(root.string().c_str()));
  }
  void TearDown() override { fs::remove_all(root); }

  // A complete definition whose scroll bars' arrow size tells which file was read.
  void Put(const std::string& name, int32_t arrowSize)
  {
    TexturedDefinition d = TexturedDefinition::Complete();
    d.Element("hscrollbar") = "<hscrollbar arrowsize=\"" + std::to_string(arrowSize) + "\">" +
                              TexturedDefinition::Item("image") + TexturedDefinition::Item("locator") +
                              "</hscrollbar>";
    const ContainerBytes bytes = d.Build();
    std::ofstream(root / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  int32_t LoadAndRead(RXmlItem& configuration)
  {
    // The order matters: the configuration picks and loads the file, then the common part is read,
    // then the textured part that holds the arrow size.
    const std::string outcome = Outcome([&] {
      style.LoadConfiguration(configuration);
      style.ReadDefinition();
      style.ReadTexturedDefinition();
    });
    // A failure is recorded without ending the test, and the size returned is then whatever the
    // style held before.
    EXPECT_EQ(outcome, "");
    return style.horizontalScrollBar.arrowSize;
  }

  fs::path root;
  RTestTexturedStyle style;
};

TEST_F(RTexturedConfigurationTest, StyleNamesTheFileAndIsStoredBack)
{
  Put("Default.rrf", 11);
  Put("Silver (standard sliders).rrf", 17);
  RXmlItem configuration;
  configuration.SetAttribute(RString("Style"), RString("Silver (standard sliders)"));
  // Red, green, blue and alpha in hex. Two alphas differ from FF, so losing alpha on the way back
  // would show.
  const char* const colors[4] = {"5072877C", "407392FF", "81B7E7DC", "12A3F1FF"};
  for (int32_t i = 0; i < 4; ++i)
    configuration.SetAttribute(RString("maincolor") + RString::FromInteger(i), RString(colors[i]));
  EXPECT_EQ(LoadAndRead(configuration), 17);
  EXPECT_EQ(Narrow(style.GetStyleChoice()), "Silver (standard sliders)");
  EXPECT_EQ(style.GetMainColor(1), RColor(0x40, 0x73, 0x92));
  // A fresh item, so what it holds can come only from the style.
  RXmlItem stored;
  style.StoreConfiguration(stored);
  EXPECT_EQ(Narrow(stored.GetAttribute(RString("Style"), RString())), "Silver (standard sliders)");
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(Narrow(stored.GetAttribute(RString("maincolor") + RString::FromInteger(i), RString())), colors[i]);
}

TEST_F(RTexturedConfigurationTest, MissingOrEmptyChoiceTakesDefault)
{
  Put("Default.rrf", 11);
  Put("Aqua.rrf", 13);
  for (const char* choice : {"", "Gone"})
  {
    RXmlItem configuration;
    // For the empty string the attribute is left out altogether. Aqua sorts before Default, so 11
    // shows that Default is preferred to the first name.
    if (*choice)
      configuration.SetAttribute(RString("Style"), RString(choice));
    EXPECT_EQ(LoadAndRead(configuration), 11) << choice;
    EXPECT_EQ(Narrow(style.GetStyleChoice()), "Default");
  }
}
}  // namespace
