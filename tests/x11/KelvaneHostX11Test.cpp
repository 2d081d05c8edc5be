// The command-line host with a display: its --editor switch opens the built plug-in's editor in
// a top-level X11 window of the host's own, through both interfaces, on a private Xvfb.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "X11TestSupport.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace
{
namespace fs = std::filesystem;

const fs::path buildDirectory = fs::path(KELVANE_LIBRARY).parent_path();
const fs::path hostProgram = buildDirectory / "tools" / "kelvane-host" / "kelvane-host";

// A short silent 16-bit stereo WAV file.
void WriteSilence(const fs::path& path, uint32_t frames)
{
  std::ofstream file(path, std::ios::binary);
  auto put = [&](uint32_t value, int bytes) { file.write(reinterpret_cast<const char*>(&value), bytes); };
  file.write("RIFF", 4);
  put(36 + frames * 4, 4);
  file.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(48000, 4);
  put(48000 * 4, 4);
  put(4, 2);
  put(16, 2);
  file.write("data", 4);
  put(frames * 4, 4);
  file.write(std::string(frames * 4, '\0').data(), frames * 4);
}

class KelvaneHostWithADisplay : public ::testing::TestWithParam<const char*>
{
};

TEST_P(KelvaneHostWithADisplay, TheEditorShowsInTheHostsOwnWindow)
{
  if (RXvfb::Display().empty())
    GTEST_SKIP() << "no Xvfb";
  ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
  TempFolder folder("kelvane-host-x11");
  const fs::path directory = folder.GetPath();
  WriteSilence(directory / "in.wav", 4800);
  const fs::path plugin = buildDirectory / GetParam();
  const ProgramResult result =
      RunProgram(hostProgram, "--plugin '" + plugin.string() + "' --quiet --editor 10 --editor-picture '" +
                                  (directory / "editor.ppm").string() + "' --output '" +
                                  (directory / "out").string() + "' '" + (directory / "in.wav").string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  int width = 0, height = 0, rounds = 0;
  const size_t at = result.output.find("in.wav: editor ");
  ASSERT_NE(at, std::string::npos) << result.output;
  ASSERT_EQ(std::sscanf(result.output.c_str() + at, "in.wav: editor %d x %d, %d idle rounds, closed", &width,
                        &height, &rounds),
            3)
      << result.output;
  // The plug-in put one window into the host's, at the editor's size, shown.
  const std::string shown = "editor shown in X11 window 0x";
  const size_t line = result.output.find(shown);
  ASSERT_NE(line, std::string::npos) << result.output;
  const std::string contents = ", 1 child window of " + std::to_string(width) + " x " + std::to_string(height) + ", shown";
  EXPECT_NE(result.output.find(contents, line), std::string::npos) << result.output;
  // The window's picture is the editor's size and shows more than a background.
  const RWin32TestDriver::Image picture = x11test::ReadPpm(directory / "editor.ppm");
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
  std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
  EXPECT_GT(colours.size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(BothInterfaces, KelvaneHostWithADisplay, ::testing::Values("RKelvane.so", "RKelvane.vst3"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Vst2" : "Vst3"); });

}  // namespace
