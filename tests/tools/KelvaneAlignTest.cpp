// The align tool run as a program over the demo multi-track: the delays and polarities its log
// reports and the aligned files it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/RAudioSample.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace
{
namespace fs = std::filesystem;

const fs::path buildDirectory = fs::path(KELVANE_LIBRARY).parent_path();
const fs::path alignProgram = buildDirectory / "tools" / "kelvane-align" / "kelvane-align";
const fs::path demoProgram = buildDirectory / "tools" / "make-demo-multitrack" / "make-demo-multitrack";

// A path as one shell word.
std::string Quoted(const std::string& path)
{
  std::string word(1, '\'');
  word += path;
  word += '\'';
  return word;
}

// What the demo generator says of each track: its delay and whether it is reversed.
struct DemoTrack
{
  int32_t delay = 0;
  bool reversed = false;
};

// The lines of the output as {file name, what follows ": "}.
std::vector<std::pair<std::string, std::string>> NamedLines(const std::string& output)
{
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);)
  {
    const size_t colon = line.find(".wav: ");
    if (colon == std::string::npos)
      continue;
    const size_t slash = line.find_last_of('/', colon);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    lines.emplace_back(line.substr(start, colon + 4 - start), line.substr(colon + 6));
  }
  return lines;
}

std::map<std::string, DemoTrack> ParseDemo(const std::string& output)
{
  std::map<std::string, DemoTrack> tracks;
  for (const auto& [name, rest] : NamedLines(output))
  {
    int delay = -1;
    if (std::sscanf(rest.c_str(), "delay %d samples", &delay) == 1)
      tracks[name] = DemoTrack{delay, rest.find(", reversed polarity") != std::string::npos};
  }
  return tracks;
}

// The log line of each track: its applied delay, milliseconds and whether INV is shown.
struct LogLine
{
  int32_t samples = -1;
  double ms = -1.0;
  bool inverted = false;
};

std::map<std::string, LogLine> ParseLog(const std::string& output)
{
  std::map<std::string, LogLine> lines;
  for (const auto& [name, rest] : NamedLines(output))
  {
    int samples = -1;
    double ms = -1.0, cm = -1.0, inch = -1.0;
    if (std::sscanf(rest.c_str(), "%d samples, %lf ms, %lf cm, %lf inch", &samples, &ms, &cm, &inch) == 4)
      lines[name] = LogLine{samples, ms, rest.size() > 5 && rest.compare(rest.size() - 5, 5, ", INV") == 0};
  }
  return lines;
}

struct DemoCase
{
  const char* name;
  int32_t rate;
  double seconds;     // below 2.8 s the files loop for the capture
  const char* group;  // set in every editor
};

class KelvaneAlignTest : public ::testing::TestWithParam<DemoCase>
{
};

TEST_P(KelvaneAlignTest, TheDemoMultiTrackIsAlignedWithEveryDelayAndPolarityExact)
{
  const DemoCase& c = GetParam();
  TempFolder folder("kelvane-align");
  const ProgramResult demo = RunProgram(demoProgram, "--output " + Quoted(folder.GetPath()) + " --rate " +
                                                  std::to_string(c.rate) + " --seconds " + std::to_string(c.seconds));
  ASSERT_EQ(demo.status, 0) << demo.output;
  const std::map<std::string, DemoTrack> truth = ParseDemo(demo.output);
  ASSERT_EQ(truth.size(), 4u) << demo.output;
  fs::create_directory(folder.Path("aligned"));
  std::string arguments = "--output " + Quoted(folder.Path("aligned")) + " --group " + c.group + " --screenshot " +
                          Quoted(folder.Path("editor.png"));
  for (const auto& [name, track] : truth)
  {
    arguments += ' ';
    arguments += Quoted(folder.Path(name));
  }
  const ProgramResult aligned = RunProgram(alignProgram, arguments);
  ASSERT_EQ(aligned.status, 0) << aligned.output;

  // The main track's editor as a picture: a PNG at least as wide as the editor's minimum.
  const Bytes picture = ReadFileBytes(folder.Path("editor.png"));
  ASSERT_GT(picture.size(), 24u);
  EXPECT_EQ(std::string(picture.begin() + 1, picture.begin() + 4), "PNG");
  const uint32_t width = uint32_t(picture[16]) << 24 | uint32_t(picture[17]) << 16 | uint32_t(picture[18]) << 8 | picture[19];
  EXPECT_GE(width, 450u);

  // Every track is delayed to the one that arrives last; the reversed one is inverted.
  int32_t latest = 0;
  for (const auto& entry : truth)
    latest = std::max(latest, entry.second.delay);
  const std::map<std::string, LogLine> log = ParseLog(aligned.output);
  ASSERT_EQ(log.size(), truth.size()) << aligned.output;
  for (const auto& [name, track] : truth)
  {
    const LogLine& line = log.at(name);
    const int32_t expected = latest - track.delay;
    EXPECT_EQ(line.samples, expected) << name;
    EXPECT_NEAR(line.ms, expected * 1000.0 / c.rate, 0.006) << name;
    EXPECT_EQ(line.inverted, track.reversed) << name;

    // The written file is the input delayed by that much, inverted when shown so.
    RAudioSample in, out;
    in.LoadFile(RString::FromText(folder.Path(name).c_str()));
    out.LoadFile(RString::FromText(folder.Path("aligned/" + name).c_str()));
    ASSERT_EQ(out.frames, in.frames) << name;
    ASSERT_EQ(out.sampleRate, double(c.rate)) << name;
    const float sign = track.reversed ? -1.0f : 1.0f;
    double worst = 0.0;
    for (int32_t t = 0; t < out.frames; ++t)
    {
      const float want = t >= expected ? sign * in.data[0][t - expected] : 0.0f;
      worst = std::max(worst, double(std::fabs(out.data[0][t] - want)));
    }
    EXPECT_LT(worst, 1e-6) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Demos, KelvaneAlignTest,
                         ::testing::Values(DemoCase{"four_seconds_at_48k", 48000, 4.0, "A"},
                                           DemoCase{"looped_one_and_a_half_seconds_at_44k1_in_group_K", 44100, 1.5, "K"}),
                         [](const ::testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.name); });

TEST(KelvaneAlignProgram, BadCommandLinesGetAClearErrorAndNoOutput)
{
  TempFolder folder("kelvane-align-bad");
  const struct
  {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {"", 2, "usage: kelvane-align"},
      {Quoted(folder.Path("one.wav")), 2, "usage: kelvane-align"},
      {"--group 7 a.wav b.wav", 2, "usage: kelvane-align"},
      {Quoted(folder.Path("missing.wav")) + " " + Quoted(folder.Path("gone.wav")), 1, "cannot read"},
  };
  for (const auto& c : cases)
  {
    const ProgramResult result = RunProgram(alignProgram, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << c.arguments << "\n" << result.output;
  }
}
}  // namespace
