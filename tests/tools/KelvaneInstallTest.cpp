// "cmake --install" of the build into a temporary DESTDIR and HOME: the plug-in for VST 2
// and VST 3, the built-in style beside each library and the textured styles in the data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct InstallCase
{
  const char* name;
  const char* command;  // after the environment; {bin} is the build folder
  bool dataHome;        // XDG_DATA_HOME set to <root>/data
  std::vector<std::string> files;  // under DESTDIR; {home} and {data} stand for those folders
};

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

int RunShell(const std::string& command) { return std::system(command.c_str()); }

class KelvaneInstall : public ::testing::TestWithParam<InstallCase>
{
};

TEST_P(KelvaneInstall, PlacesEveryFileUnderDestdir)
{
  const InstallCase& c = GetParam();
  TempFolder root("kelvane-install");
  const std::string home = root.Path("home"), data = root.Path("data"), dest = root.Path("dest");
  fs::create_directories(home);
  std::string environment = "env -u XDG_DATA_HOME HOME='" + home + "' DESTDIR='" + dest + "'";
  if (c.dataHome)
    environment += " XDG_DATA_HOME='" + data + "'";
  const std::string command = Replace(c.command, "{bin}", KELVANE_BINARY_DIR);
  ASSERT_EQ(RunShell(environment + " " + command + " > /dev/null"), 0);
  const auto library = fs::file_size(KELVANE_LIBRARY);
  const auto style = fs::file_size(std::string(KELVANE_BINARY_DIR) + "/rstyle.rrf");
  for (const std::string& pattern : c.files)
  {
    const std::string file = dest + Replace(Replace(pattern, "{home}", home), "{data}", data);
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    if (file.ends_with(".so"))
    {
      EXPECT_EQ(fs::file_size(file), library) << file;
    }
    if (file.ends_with("rstyle.rrf"))
    {
      EXPECT_EQ(fs::file_size(file), style) << file;
    }
  }
  // Nothing lands outside DESTDIR: the real home stays untouched.
  EXPECT_FALSE(fs::exists(home + "/.vst"));
}

const std::vector<std::string> kUserFiles = {
    "{home}/.vst/RKelvane.so",
    "{home}/.vst/rstyle.rrf",
    "{home}/.vst3/RKelvane.vst3/Contents/x86_64-linux/RKelvane.so",
    "{home}/.vst3/RKelvane.vst3/Contents/x86_64-linux/rstyle.rrf",
};

std::vector<std::string> With(std::vector<std::string> files, const std::string& styles)
{
  files.push_back(styles + "/Default.rrf");
  files.push_back(styles + "/Silver (standard sliders).rrf");
  return files;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KelvaneInstall,
    ::testing::Values(
        InstallCase{"CurrentUser", "cmake --install {bin}", false,
                    With(kUserFiles, "{home}/.local/share/Ostrevo/RTexturedStyles")},
        InstallCase{"CurrentUserWithDataHome", "cmake --install {bin}", true,
                    With(kUserFiles, "{data}/Ostrevo/RTexturedStyles")},
        InstallCase{"SystemWide",
                    "cmake -DKELVANE_INSTALL_SYSTEM=ON -DCMAKE_INSTALL_PREFIX=/opt/kelvane -P {bin}/cmake_install.cmake",
                    false,
                    {"/opt/kelvane/lib/vst/RKelvane.so", "/opt/kelvane/lib/vst/rstyle.rrf",
                     "/opt/kelvane/lib/vst3/RKelvane.vst3/Contents/x86_64-linux/RKelvane.so",
                     "/opt/kelvane/lib/vst3/RKelvane.vst3/Contents/x86_64-linux/rstyle.rrf",
                     "/opt/kelvane/share/Ostrevo/RTexturedStyles/Default.rrf",
                     "/opt/kelvane/share/Ostrevo/RTexturedStyles/Silver (standard sliders).rrf"}}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST(KelvaneInstallUser, RefusesWithoutAHomeFolder)
{
  TempFolder root("kelvane-install");
  const std::string command = "env -u HOME -u XDG_DATA_HOME DESTDIR='" + root.Path("dest") + "' cmake --install " +
                              KELVANE_BINARY_DIR + " > /dev/null 2>&1";
  EXPECT_NE(RunShell(command), 0);
  EXPECT_FALSE(fs::exists(root.Path("dest")));
}

// A system install into a private prefix, as a packager makes it: the plug-in, loaded from
// there through either interface by a host in a fresh home, finds the textured styles in the
// prefix's data folder whatever $XDG_DATA_DIRS says; a copy of the library elsewhere finds them
// through any entry of $XDG_DATA_DIRS, not only the first. Without them it would say that it
// shows the built-in style.
TEST(KelvaneInstallSystem, ThePluginFindsTheStylesOfItsPrefix)
{
  TempFolder root("kelvane-install-prefix");
  const std::string prefix = root.Path("prefix"), home = root.Path("home");
  fs::create_directories(home);
  ASSERT_EQ(RunShell("cmake -DKELVANE_INSTALL_SYSTEM=ON -DCMAKE_INSTALL_PREFIX='" + prefix + "' -P '" +
                     std::string(KELVANE_BINARY_DIR) + "/cmake_install.cmake' > /dev/null"),
            0);
  ASSERT_TRUE(fs::exists(prefix + "/share/Ostrevo/RTexturedStyles/Default.rrf"));
  fs::create_directories(root.Path("elsewhere"));
  fs::copy_file(prefix + "/lib/vst/RKelvane.so", root.Path("elsewhere/RKelvane.so"));
  const fs::path host = fs::path(KELVANE_LIBRARY).parent_path() / "tools" / "kelvane-host" / "kelvane-host";
  const struct
  {
    std::string plugin;
    std::string dataFolders;  // $XDG_DATA_DIRS; empty: unset
  } cases[] = {
      {prefix + "/lib/vst/RKelvane.so", ""},
      {prefix + "/lib/vst/RKelvane.so", "/usr/share/gnome:" + root.Path("none")},
      {prefix + "/lib/vst3/RKelvane.vst3", "/usr/share/gnome:" + root.Path("none")},
      {root.Path("elsewhere/RKelvane.so"), "/usr/share/gnome:" + prefix + "/share"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.plugin + " with XDG_DATA_DIRS " + c.dataFolders);
    const std::string environment = "-u DISPLAY -u XDG_DATA_HOME " +
                                    (c.dataFolders.empty() ? "-u XDG_DATA_DIRS" : "'XDG_DATA_DIRS=" + c.dataFolders + "'") +
                                    " 'HOME=" + home + "'";
    const ProgramResult result = RunProgram("/usr/bin/env", environment + " '" + host.string() + "' --plugin '" + c.plugin +
                                                                "' --list --quiet --editor 1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find(": editor "), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("the built-in style is shown"), std::string::npos) << result.output;
  }
}

} // namespace
