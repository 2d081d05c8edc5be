// Bounded random style folders: damaged whole definition files and hostile configurations.
// Choosing and loading one reads a definition or fails with an RException, and a style that
// read its definition has finite, positive resize factors.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/RXmlItem.h"
#include "styles/base/RStyleChoice.h"
#include "support/SeededRandom.h"
#include "tests/styles/StyleTestSupport.h"

namespace
{
namespace fs = std::filesystem;

const char* const Names[] = {"Default", "default", "Other", "", "..", "../Default", "Gone", "A\xC3\xA9"};
const char* const Numbers[] = {"1", "0", "-1", "1.5", "1e308", "-1e308", "nan", "inf", "4e-320", "", "x",
                               "000009FF", "FFFFFFFF", "99999999999999999999"};

// Changes, insertions, removals and cuts anywhere in the bytes.
void Mutate(SeededRandom& random, ContainerBytes& bytes)
{
  const size_t steps = 1 + random.Below(6);
  for (size_t s = 0; s < steps && !bytes.empty(); ++s)
  {
    const size_t at = random.Below(bytes.size());
    switch (random.Below(4))
    {
      case 0: bytes[at] = uint8_t(random.Next()); break;
      case 1: bytes.insert(bytes.begin() + long(at), uint8_t(random.Next())); break;
      case 2: bytes.erase(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + random.Below(16)))); break;
      default:
        if (random.Below(6) == 0)
          bytes.resize(at);
        break;
    }
  }
}

class RStyleChoiceFuzz : public ::testing::Test
{
protected:
  void SetUp() override
  {
    root = fs::temp_directory_path() / ("rstylechoicefuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "styles");
  }
  void TearDown() override { fs::remove_all(root); }
  RString Folder() const { return RString::FromText((root / "styles").string().c_str()); }
  void Put(const std::string& name, const ContainerBytes& bytes)
  {
    std::ofstream(root / "styles" / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  fs::path root;
};

TEST_F(RStyleChoiceFuzz, DamagedFoldersLoadADefinitionOrFailCleanly)
{
  DefinitionBuilder builder = DefinitionBuilder::Minimal();
  builder.rootAttributes += " ResizeX=\"2\" ResizeY=\"0.8\" maincolor1=\"000002FF\"";
  builder.parts.push_back({"iconok", SolidTGA(3, 2, RColor(4, 5, 6, 7)), ""});
  const ContainerBytes original = builder.Build();
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  int32_t loaded = 0;
  for (int32_t round = 0; round < 200; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    fs::remove_all(root / "styles");
    fs::create_directories(root / "styles");
    // Every fourth round keeps the default definition whole and the configuration empty: it
    // loads, for any seed.
    const bool whole = round % 4 == 0;
    const size_t files = random.Below(3);
    for (size_t f = 0; f < files + 1; ++f)
    {
      ContainerBytes bytes = original;
      if (random.Below(4) != 0 && !(whole && f == 0))
        Mutate(random, bytes);
      Put(std::string(f == 0 ? "Default" : f == 1 ? "Other" : "Zed") + ".rrf", bytes);
    }
    RXmlItem configuration;
    for (const char* key : {"Style", "ResizeX", "ResizeY", "maincolor0", "maincolor1"})
      if (random.Below(2) && !whole)
        configuration.SetAttribute(RString(key),
                                   RString::FromText(key[0] == 'S' ? Names[random.Below(std::size(Names))]
                                                                  : Numbers[random.Below(std::size(Numbers))]));
    RString choice = configuration.GetAttribute(RString("Style"), RString());
    RTestBaseStyle style;
    const int32_t loadedBefore = loaded;
    try
    {
      RStyleChoice::LoadChosenDefinition(style, configuration, Folder(), choice);
      style.ReadDefinition();
      ++loaded;
      EXPECT_TRUE(std::isfinite(style.GetResizeX()) && style.GetResizeX() > 0) << round;
      EXPECT_TRUE(std::isfinite(style.GetResizeY()) && style.GetResizeY() > 0) << round;
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
    }
    EXPECT_TRUE(!whole || loaded == loadedBefore + 1) << round;
    // The choice names one of the folder's definitions, never a path out of it.
    EXPECT_EQ(Narrow(choice).find('/'), std::string::npos) << round;
  }
  // Many rounds keep an undamaged or readable definition to choose (the whole ones alone see
  // to that, for any seed).
  EXPECT_GT(loaded, 40);
}
}  // namespace
