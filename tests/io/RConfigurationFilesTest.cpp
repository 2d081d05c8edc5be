#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "io/FileTestSupport.h"
#include "io/RConfigurationFiles.h"
#include "io/RModule.h"
#include "io/RXmlItem.h"

namespace fs = std::filesystem;

namespace
{
class NamedModule : public RModule
{
public:
  NamedModule() { name = RString("Ostrevo RKelvane"); }
};

class RConfigurationFilesTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    RSetModuleFactory([]() -> RModule* { return new NamedModule; });
    REnsureModuleInstance();
    ASSERT_NE(RGetModule(), nullptr);
  }
  void TearDown() override
  {
    RDestroyModuleInstance();
    RSetModuleFactory(nullptr);
    TempHomeTest::TearDown();
  }

  const fs::path pluginFile = "RPluginConfiguration.xml";
  fs::path Maker() const { return Path(".local/share/Ostrevo"); }

  // Each configuration file with its loader and saver.
  struct File
  {
    void (*load)(RXmlItem&);
    void (*save)(RXmlItem&);
    fs::path path;
  };
  std::vector<File> Files() const
  {
    return {{&RLoadPluginConfiguration, &RSavePluginConfiguration, Maker() / "RPluginConfiguration.xml"},
            {&RLoadGlobalConfiguration, &RSaveGlobalConfiguration,
             Maker() / "Ostrevo RKelvane" / "GlobalConfiguration.xml"}};
  }
};

// The reader's pattern: load, read one entry, discard.
int32_t ReadInt(void (*load)(RXmlItem&), const char* entry)
{
  RXmlItem item;
  load(item);
  EXPECT_EQ(item.name, RString("Configuration"));
  return int32_t(RString::ToInteger(item.GetAttribute(RString(entry), RString("0"))));
}

// The writer's pattern: load, set one entry, save.
void WriteInt(void (*load)(RXmlItem&), void (*save)(RXmlItem&), const char* entry, int32_t value)
{
  RXmlItem item;
  load(item);
  item.SetAttributeInt(RString(entry), value);
  save(item);
}

TEST_F(RConfigurationFilesTest, Paths)
{
  EXPECT_EQ(GetPluginConfigurationPath(), PathText(".local/share/Ostrevo/RPluginConfiguration.xml"));
  EXPECT_FALSE(fs::exists(Maker()));
  EXPECT_EQ(GetGlobalConfigurationPath(), PathText(".local/share/Ostrevo/Ostrevo RKelvane/GlobalConfiguration.xml"));
  EXPECT_TRUE(fs::is_directory(Maker() / "Ostrevo RKelvane"));  // asking made the folder
}

TEST_F(RConfigurationFilesTest, FreshMachineAndRoundTrip)
{
  for (const File& f : Files())
  {
    SCOPED_TRACE(f.path.string());
    // Nothing exists yet: defaults, no error, and the first write creates the file.
    EXPECT_EQ(ReadInt(f.load, "Surround"), 0);
    WriteInt(f.load, f.save, "Surround", 1);
    ASSERT_TRUE(fs::exists(f.path));
    EXPECT_EQ(ReadInt(f.load, "Surround"), 1);
    WriteInt(f.load, f.save, "TabletMode", 2);  // keeps the entry written before
    EXPECT_EQ(ReadInt(f.load, "Surround"), 1);
    EXPECT_EQ(ReadInt(f.load, "TabletMode"), 2);

    RXmlItem item;
    f.load(item);
    item.GetOrAddSubItem(RString("Settings"))->GetOrAddSubItem(RString("DefaultSettings"))->value = RString("v");
    f.save(item);
    const std::string text = ReadTextFile(f.path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<Configuration"), std::string::npos) << text;
    EXPECT_NE(text.find("Surround=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("\n\t<Settings"), std::string::npos) << "tab-indented: " << text;

    RXmlItem again;
    f.load(again);
    RXmlItem* settings = again.FindSubItem(RString("Settings"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->FindSubItem(RString("DefaultSettings")), nullptr);
    EXPECT_EQ(settings->FindSubItem(RString("DefaultSettings"))->value, RString("v"));
  }
}

TEST_F(RConfigurationFilesTest, DamagedFileIsReplacedByTheNextWrite)
{
  fs::create_directories(Maker() / "Ostrevo RKelvane");
  for (const fs::path& path : {Maker() / "RPluginConfiguration.xml", Maker() / "Ostrevo RKelvane/GlobalConfiguration.xml"})
    WriteTextFile(path, "this is not XML at all");
  EXPECT_EQ(ReadInt(&RLoadPluginConfiguration, "Surround"), 0);
  EXPECT_EQ(ReadInt(&RLoadGlobalConfiguration, "EditorMode"), 0);
  WriteInt(&RLoadPluginConfiguration, &RSavePluginConfiguration, "ConfirmationEnabled", 1);
  WriteInt(&RLoadGlobalConfiguration, &RSaveGlobalConfiguration, "EditorMode", 3);
  EXPECT_EQ(ReadInt(&RLoadPluginConfiguration, "ConfirmationEnabled"), 1);
  EXPECT_EQ(ReadInt(&RLoadGlobalConfiguration, "EditorMode"), 3);
}

// Before a write replaces a file it could not read, the damaged file is kept beside it under
// a new name, and one line on stderr says where; a file that reads well is just replaced.
TEST_F(RConfigurationFilesTest, ADamagedFileIsKeptBesideItBeforeTheNextWriteReplacesIt)
{
  fs::create_directories(Maker() / "Ostrevo RKelvane");
  for (const File& f : Files())
  {
    SCOPED_TRACE(f.path.string());
    const std::string damaged[] = {"this is not XML at all",
                                   "<Configuration Surround=\"1\" EditorMode=\"2\"><Settings>"};
    for (size_t round = 0; round < std::size(damaged); ++round)
    {
      WriteTextFile(f.path, damaged[round]);
      ::testing::internal::CaptureStderr();
      WriteInt(f.load, f.save, "TabletMode", int32_t(round));
      const std::string told = ::testing::internal::GetCapturedStderr();
      const fs::path kept = f.path.string() + (round == 0 ? ".damaged" : ".damaged-2");
      EXPECT_EQ(told, "The configuration file \"" + f.path.string() + "\" could not be read; it is kept as \"" +
                          kept.string() + "\" and replaced by a new one.\n");
      EXPECT_EQ(ReadTextFile(kept), damaged[round]);
      EXPECT_EQ(ReadInt(f.load, "TabletMode"), int32_t(round));
    }
    EXPECT_EQ(ReadTextFile(f.path.string() + ".damaged"), damaged[0]);  // the first stays

    // A file that reads well, or none, is replaced without a copy or a word.
    for (const bool exists : {true, false})
    {
      if (!exists)
        fs::remove(f.path);
      ::testing::internal::CaptureStderr();
      WriteInt(f.load, f.save, "Surround", 1);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      EXPECT_FALSE(fs::exists(f.path.string() + ".damaged-3"));
      EXPECT_EQ(ReadInt(f.load, "Surround"), 1);
    }
  }
}

TEST_F(RConfigurationFilesTest, SaveErrorsReachTheCaller)
{
  // A folder where the file should be cannot be replaced, whatever the rights.
  fs::create_directories(Maker() / "RPluginConfiguration.xml" / "inside");
  RXmlItem item;
  item.SetAttributeInt(RString("Surround"), 1);
  EXPECT_THROW(RSavePluginConfiguration(item), RException);
  EXPECT_TRUE(fs::is_directory(Maker() / "RPluginConfiguration.xml" / "inside"));

  ::unsetenv("HOME");
  RDestroyModuleInstance();
  REnsureModuleInstance();
  RXmlItem empty;
  RLoadGlobalConfiguration(empty);  // no per-user folder: an empty configuration
  EXPECT_EQ(empty.name, RString("Configuration"));
  ExpectRException([&] { RSaveGlobalConfiguration(empty); }, RString("Could not retrieve system path."));
  ExpectRException([&] { RSavePluginConfiguration(empty); }, RString("Could not retrieve system path."));
}
}  // namespace
