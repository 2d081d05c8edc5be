// The align tool run as a program over the demo multi-track: the delays and polarities its log
// reports, the aligned files it writes in their inputs' formats, and the command lines it refuses
// before any work, the recordings left as they were.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/AudioFileTestSupport.h"
#include "support/FullFileSystem.h"
#include "support/ProgramRun.h"
#include "support/SeededRandom.h"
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

// An audio file as libsndfile reads it, every channel, with the warnings of its header.
struct Sound
{
  int32_t format = 0;
  int32_t channels = 0;
  int32_t rate = 0;
  std::vector<std::vector<double>> audio;  // per channel, as stored: doubles hold every encoding's samples
  std::string log;
};

Sound ReadSound(const std::string& path)
{
  Sound sound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
    return sound;
  sound.format = info.format;
  sound.channels = info.channels;
  sound.rate = info.samplerate;
  std::vector<double> interleaved(size_t(info.frames) * size_t(info.channels));
  const sf_count_t frames = sf_readf_double(file, interleaved.data(), info.frames);
  sound.audio.assign(size_t(info.channels), std::vector<double>(size_t(frames)));
  for (sf_count_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < info.channels; ++c)
      sound.audio[size_t(c)][size_t(i)] = interleaved[size_t(i) * size_t(info.channels) + size_t(c)];
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof(log));
  sound.log = log;
  sf_close(file);
  return sound;
}

uint32_t LE(const Bytes& bytes, size_t at, int32_t size)
{
  uint32_t value = 0;
  for (int32_t i = size - 1; i >= 0; --i)
    value = value << 8 | bytes[at + size_t(i)];
  return value;
}

// What sox says of the file when it reads it through: "" when it has nothing to warn about.
std::string SoxWarnings(const std::string& path)
{
  const ProgramResult info = RunProgram("sox", "--i " + Quoted(path));
  const ProgramResult read = RunProgram("sox", Quoted(path) + " -n stat");
  std::string warnings;
  for (const ProgramResult* result : {&info, &read})
  {
    std::istringstream lines(result->output);
    for (std::string line; std::getline(lines, line);)
      if (line.find("WARN") != std::string::npos || line.find("FAIL") != std::string::npos)
        warnings += line + "\n";
    if (result->status != 0)
      warnings += "exit status " + std::to_string(result->status) + "\n";
  }
  return warnings;
}

// The chunks of a RIFF/WAVE file in file order: identifier and body.
std::vector<std::pair<std::string, Bytes>> WaveChunkList(const Bytes& bytes)
{
  std::vector<std::pair<std::string, Bytes>> chunks;
  for (size_t at = 12; bytes.size() >= 12 && at + 8 <= bytes.size();)
  {
    const uint32_t size = LE(bytes, at + 4, 4);
    const size_t end = std::min(bytes.size(), at + 8 + size);
    chunks.emplace_back(std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4),
                        Bytes(bytes.begin() + long(at) + 8, bytes.begin() + long(end)));
    at += 8 + size + (size & 1);
  }
  return chunks;
}

// Checks an aligned copy's header against its input's: the same chunks in the same order,
// "fmt " and every other chunk but the data, "fact" and "PEAK" byte for byte (so a plain PCM
// header stays plain and an extensible one extensible), "fact" counting the copy's frames, and
// no reader with a word to say about it.
void ExpectFormatKept(const std::string& input, const std::string& output)
{
  const Sound in = ReadSound(input), out = ReadSound(output);
  ASSERT_GT(out.channels, 0) << output;
  EXPECT_EQ(out.format, in.format) << output;
  EXPECT_EQ(out.channels, in.channels) << output;
  const auto before = WaveChunkList(ReadFileBytes(input));
  const auto after = WaveChunkList(ReadFileBytes(output));
  ASSERT_EQ(after.size(), before.size()) << output;
  for (size_t i = 0; i < after.size(); ++i)
  {
    const auto& [id, body] = after[i];
    EXPECT_EQ(id, before[i].first) << output;
    if (id == "fact")
    {
      EXPECT_EQ(LE(body, 0, 4), uint32_t(out.audio[0].size())) << output;
    }
    else if (id != "data" && id != "PEAK")
    {
      EXPECT_TRUE(body == before[i].second) << output << " chunk " << id;
    }
  }
  EXPECT_EQ(out.log.find("***"), std::string::npos) << output << "\n" << out.log;
  EXPECT_EQ(out.log.find("arning"), std::string::npos) << output << "\n" << out.log;
  EXPECT_EQ(SoxWarnings(output), "") << output;
}

struct DemoCase
{
  const char* name;
  int32_t rate;
  double seconds;     // below 2.8 s the files loop for the capture
  const char* group;  // set in every editor
  // Per track in name order, how sox converts the demo's 24-bit mono file ("" keeps it): the
  // channels are copies at other levels, so that every pair of channels carries the signal.
  const char* conversions[4];
};

class KelvaneAlignTest : public ::testing::TestWithParam<DemoCase>
{
};

TEST_P(KelvaneAlignTest, TheDemoMultiTrackIsAlignedWithEveryDelayAndPolarityExact)
{
  const DemoCase& c = GetParam();
  TempFolder folder("kelvane-align");
  const ProgramResult demo = RunProgram(demoProgram, "--output " + Quoted(folder.Path("demo")) + " --rate " +
                                                  std::to_string(c.rate) + " --seconds " + std::to_string(c.seconds));
  ASSERT_EQ(demo.status, 0) << demo.output;
  const std::map<std::string, DemoTrack> truth = ParseDemo(demo.output);
  ASSERT_EQ(truth.size(), 4u) << demo.output;
  ASSERT_TRUE(HasTool("sox")) << "sox is missing (tools/install-deps.sh installs it)";
  size_t k = 0;
  for (const auto& [name, track] : truth)
  {
    std::string conversion = c.conversions[k++];
    const std::string in = Quoted(folder.Path("demo/" + name)), out = Quoted(folder.Path(name));
    if (conversion.empty())
      conversion = "cp " + in + " " + out;
    else
      conversion = "sox " + in + " " + conversion.replace(conversion.find("OUT"), 3, out);
    ASSERT_TRUE(RunQuiet(conversion)) << conversion;
  }
  // The output folder is made by the tool.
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

    // The written file is the input delayed by that much in every channel, inverted when shown
    // so, in the input's format, every sample exactly: every input sample is in it, so it is
    // longer by the delay (and a frame of silence where a WAV file's samples would take an odd
    // number of bytes).
    const Sound in = ReadSound(folder.Path(name));
    const Sound out = ReadSound(folder.Path("aligned/" + name));
    ASSERT_EQ(out.channels, in.channels) << name;
    ASSERT_GE(out.audio[0].size(), in.audio[0].size() + size_t(expected)) << name;
    ASSERT_LE(out.audio[0].size(), in.audio[0].size() + size_t(expected) + 1) << name;
    ASSERT_EQ(out.rate, c.rate) << name;
    const double sign = track.reversed ? -1.0 : 1.0;
    for (int32_t channel = 0; channel < out.channels; ++channel)
    {
      const std::vector<double>& from = in.audio[size_t(channel)];
      const std::vector<double>& to = out.audio[size_t(channel)];
      size_t changed = 0;
      for (size_t t = 0; t < to.size(); ++t)
      {
        const double want =
            t >= size_t(expected) && t - size_t(expected) < from.size() ? sign * from[t - size_t(expected)] : 0.0;
        changed += to[t] != want ? 1 : 0;
      }
      EXPECT_EQ(changed, 0u) << name << " channel " << channel << " of " << to.size() << " samples";
    }
    ExpectFormatKept(folder.Path(name), folder.Path("aligned/" + name));
  }
}

INSTANTIATE_TEST_SUITE_P(Demos, KelvaneAlignTest,
                         ::testing::Values(DemoCase{"four_seconds_at_48k", 48000, 4.0, "A", {"", "", "", ""}},
                                           DemoCase{"looped_one_and_a_half_seconds_at_44k1_in_group_K", 44100, 1.5, "K",
                                                    {"-b 16 OUT", "-b 24 OUT remix 1 1v0.5",
                                                     "-e floating-point -b 32 OUT", "-b 16 OUT remix 1 1v0.5 1v0.25 1v0.75"}},
                                           DemoCase{"formats_of_every_width_at_48k", 48000, 1.5, "C",
                                                    {"-b 16 OUT remix 1 1v0.5", "-e floating-point -b 32 OUT remix 1 1v0.5",
                                                     "-e floating-point -b 64 OUT", "-b 24 OUT remix 1 1v0.5 1v0.25"}},
                                           DemoCase{"eight_and_thirty_two_bits_at_96k", 96000, 1.0, "Z",
                                                    {"-b 8 OUT", "-b 32 OUT", "-b 8 OUT remix 1 1v0.5",
                                                     "-b 32 OUT remix 1 1v0.5 1v0.25 1v0.75 1v0.6"}}),
                         [](const ::testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.name); });

// Short demo tracks in a folder of their own: "mic-1-close.wav" ... at the rate.
void MakeDemo(const std::string& folder, int32_t rate)
{
  const ProgramResult demo =
      RunProgram(demoProgram, "--output " + Quoted(folder) + " --rate " + std::to_string(rate) + " --seconds 0.2");
  ASSERT_EQ(demo.status, 0) << demo.output;
}

// Noise from a fixed seed, the same on every run.
std::vector<float> Noise(size_t frames, uint32_t seed)
{
  SeededRandom random(seed);
  std::vector<float> samples(frames);
  for (float& sample : samples)
    sample = float(double(random.Next()) / 8388608.0 - 1.0) * 0.4f;
  return samples;
}

// A mono 32-bit float WAV file of the samples at the rate.
void WriteFloatTrack(const std::string& path, int32_t rate, const std::vector<float>& samples)
{
  Bytes data(samples.size() * 4);
  if (!samples.empty())
    std::memcpy(data.data(), samples.data(), data.size());
  const Bytes file = WavFile(3, 1, rate, 32, data);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr) << path;
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size()) << path;
  ASSERT_EQ(std::fclose(out), 0) << path;
}

// Each bad argument gets its own message and a non-zero exit before any work: no analysis, no
// output folder made, the recordings as they were.
TEST(KelvaneAlignProgram, BadCommandLinesGetAClearErrorAndNoOutput)
{
  TempFolder folder("kelvane-align-bad");
  MakeDemo(folder.Path("takes"), 48000);
  MakeDemo(folder.Path("other-rate"), 44100);
  ASSERT_TRUE(RunQuiet("mkdir " + Quoted(folder.Path("linked")) + " && ln " + Quoted(folder.Path("takes/mic-2-near.wav")) +
                       " " + Quoted(folder.Path("linked/mic-2-near.wav"))));
  ASSERT_TRUE(RunQuiet("ln -s takes " + Quoted(folder.Path("shortcut"))));
  ASSERT_TRUE(RunQuiet("echo text > " + Quoted(folder.Path("takes/notes.wav"))));
  ASSERT_TRUE(RunQuiet("mkfifo " + Quoted(folder.Path("takes/pipe.wav"))));
  // A link in the output folder where a copy would go, pointing out of it to nothing.
  ASSERT_TRUE(RunQuiet("mkdir " + Quoted(folder.Path("links")) + " && ln -s ../victim.wav " +
                       Quoted(folder.Path("links/mic-2-near.wav"))));
  // A named screenshot's place that is a link to nothing.
  ASSERT_TRUE(RunQuiet("ln -s victim.wav " + Quoted(folder.Path("picture-link"))));
  // A take of no frames, and one whose header gives 4,294,967,295 Hz.
  WriteFloatTrack(folder.Path("silent.wav"), 48000, {});
  Bytes odd = ReadFileBytes(folder.Path("takes/mic-1-close.wav"));
  for (size_t i = 24; i < 28; ++i)
    odd[i] = 0xFF;
  folder.WriteFile("odd-rate.wav", odd);
  const std::map<std::string, Bytes> before = FolderContents(folder.GetPath());
  const std::string a = Quoted(folder.Path("takes/mic-1-close.wav"));
  const std::string b = Quoted(folder.Path("takes/mic-2-near.wav"));
  const std::string ab = a + " " + b;
  const std::string fresh = " --output " + Quoted(folder.Path("out")) + " ";
  const struct
  {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"", 2, "usage: kelvane-align"},
      {fresh + a, 2, "only one input file: at least two tracks are needed"},
      {fresh + "--quiet", 2, "no input files"},
      {fresh + "--group 7 " + ab, 2, "--group takes a letter A to Z, not \"7\""},
      {fresh + "--main 9 " + ab, 2, "--main 9 is out of range: the 2 input files are tracks 1 to 2"},
      {fresh + "--main 0 " + ab, 2, "--main 0 is out of range"},
      {fresh + "--main two " + ab, 2, "--main takes a track number, not \"two\""},
      {fresh + "--block 5 " + ab, 2, "--block takes 16 to 8192 frames, not \"5\""},
      {fresh + "--frobnicate " + ab, 2, "unknown option --frobnicate"},
      {ab + " --output", 2, "--output needs a value"},
      {fresh + Quoted(folder.Path("missing.wav")) + " " + b, 1,
       "cannot read " + folder.Path("missing.wav") + ": No such file or directory"},
      {fresh + Quoted(folder.Path("takes")) + " " + b, 1, "cannot read " + folder.Path("takes") + ": it is a folder"},
      {fresh + Quoted(folder.Path("takes/notes.wav")) + " " + b, 1, "cannot read " + folder.Path("takes/notes.wav") + ": "},
      {fresh + a + " " + Quoted(folder.Path("other-rate/mic-2-near.wav")), 1,
       "is at 44100 Hz but " + folder.Path("takes/mic-1-close.wav") + " at 48000 Hz: all tracks need the same sample rate"},
      {fresh + a + " " + Quoted(folder.Path("other-rate/mic-1-close.wav")), 1, "have the same name"},
      // The copies may not land on the inputs: the same folder, through a link, or a hard link.
      {"--output " + Quoted(folder.Path("takes")) + " " + ab, 1,
       "would be written over the input " + folder.Path("takes/mic-1-close.wav")},
      {"--output " + Quoted(folder.Path("takes/../takes/")) + " " + ab, 1, "would be written over the input"},
      {"--output " + Quoted(folder.Path("shortcut")) + " " + ab, 1, "would be written over the input"},
      {"--output " + Quoted(folder.Path("linked")) + " " + ab, 1,
       "the aligned copy " + folder.Path("linked/mic-2-near.wav") + " would be written over the input"},
      {fresh + "--screenshot " + b + " " + ab, 1, "the screenshot " + folder.Path("takes/mic-2-near.wav") + " would be written over the input"},
      {"--output " + Quoted(folder.Path("takes/mic-1-close.wav/aligned")) + " " + ab, 1,
       "cannot make the output folder " + folder.Path("takes/mic-1-close.wav/aligned") + ": "},
      {fresh + Quoted(folder.Path("takes/pipe.wav")) + " " + b, 1,
       "cannot read " + folder.Path("takes/pipe.wav") + ": it is a FIFO (named pipe), not a regular file"},
      {"--output " + Quoted(folder.Path("links")) + " " + ab, 1,
       "the output folder holds a link " + folder.Path("links/mic-2-near.wav") +
           " where the aligned copy would go; it is not written through"},
      {fresh + "--screenshot " + Quoted(folder.Path("nowhere/editor.png")) + " " + ab, 1,
       "cannot write the screenshot " + folder.Path("nowhere/editor.png") + ": the folder " + folder.Path("nowhere") +
           " does not exist"},
      {fresh + "--screenshot " + Quoted(folder.Path("takes/notes.wav/editor.png")) + " " + ab, 1,
       folder.Path("takes/notes.wav") + " is not a folder"},
      {fresh + "--max-delay 0.05 " + ab, 2,
       "--max-delay takes 0.1 to 1000 milliseconds, the range of the plug-in's Maximum delay, not \"0.05\""},
      {fresh + "--max-delay 1000.5 " + ab, 2, "--max-delay takes 0.1 to 1000 milliseconds"},
      {fresh + "--max-delay 25ms " + ab, 2, "not \"25ms\""},
      {fresh + "--max-delay " + ab, 2, "not \"" + folder.Path("takes/mic-1-close.wav") + "\""},
      {fresh + "--max-delay 0x10 " + ab, 2, "--max-delay takes 0.1 to 1000 milliseconds, the range of the plug-in's "
                                           "Maximum delay, not \"0x10\""},
      {fresh + "--max-delay ' 10' " + ab, 2, "not \" 10\""},
      {fresh + "--main ' 2' " + ab, 2, "--main takes a track number, not \" 2\""},
      {fresh + "--main +2 " + ab, 2, "--main takes a track number, not \"+2\""},
      {fresh + "--screenshot '' " + ab, 2, "--screenshot needs a file"},
      {fresh + Quoted(folder.Path("silent.wav")) + " " + b, 1, folder.Path("silent.wav") + " holds no audio"},
      {fresh + Quoted(folder.Path("odd-rate.wav")) + " " + b, 1,
       "cannot read " + folder.Path("odd-rate.wav") + ": its header gives a sample rate or a channel count that cannot be used"},
      {fresh + "--screenshot " + Quoted(folder.Path("picture-link")) + " " + ab, 1,
       "cannot write the screenshot " + folder.Path("picture-link") + ": it is a link; it is not written through"},
  };
  for (const auto& c : cases)
  {
    const ProgramResult result = RunProgram(alignProgram, c.arguments, folder.GetPath());
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << c.arguments << "\n" << result.output;
    EXPECT_EQ(result.output.find("Analysing"), std::string::npos) << c.arguments << "\n" << result.output;
    EXPECT_FALSE(fs::exists(folder.Path("out"))) << c.arguments;
    EXPECT_FALSE(fs::exists(folder.Path("aligned"))) << c.arguments;
    EXPECT_TRUE(FolderContents(folder.GetPath()) == before) << c.arguments;
    EXPECT_FALSE(fs::exists(folder.Path("victim.wav"))) << c.arguments;
    EXPECT_TRUE(fs::is_symlink(folder.Path("picture-link"))) << c.arguments;
  }
  // A screenshot into a folder that cannot be written: run as a user without the right to (as
  // root every folder can be written).
  const std::string user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  ASSERT_TRUE(RunQuiet("chmod 755 " + Quoted(folder.GetPath()) + " && mkdir -m 555 " + Quoted(folder.Path("read-only")) +
                       " && mkdir -m 777 " + Quoted(folder.Path("open"))));
  const ProgramResult readOnly =
      RunProgram("/bin/sh", "-c \"" + user + "'" + alignProgram.string() + "' --output " + Quoted(folder.Path("open/out")) +
                                " --screenshot " + Quoted(folder.Path("read-only/editor.png")) + " " + ab + "\"");
  EXPECT_EQ(readOnly.status, 1) << readOnly.output;
  EXPECT_NE(readOnly.output.find("cannot write the screenshot " + folder.Path("read-only/editor.png") + ": the folder " +
                                 folder.Path("read-only") + " cannot be written into: Permission denied"),
            std::string::npos)
      << readOnly.output;
  EXPECT_EQ(readOnly.output.find("Analysing"), std::string::npos) << readOnly.output;
  EXPECT_FALSE(fs::exists(folder.Path("open/out")));
  EXPECT_FALSE(fs::exists(folder.Path("read-only/editor.png")));
}

// Tracks whose analysis cannot finish (at sample rates the plug-in does not take, so that it
// waits for audio the tool never plays): the plug-in's wait ends in its message box, which the
// tool answers as a user does. It says why it failed and exits non-zero within that wait and a
// few seconds, and takes back the output folder it made, every level of it; nothing is written.
TEST(KelvaneAlignProgram, AnAnalysisThatCannotFinishEndsWithinThePluginsWaitAndLeavesNoFolder)
{
  const struct
  {
    int32_t rate;
    size_t frames;
  } cases[] = {{100, 3000}, {1, 300}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.rate);
    TempFolder folder("kelvane-align-unfinished");
    WriteFloatTrack(folder.Path("one.wav"), c.rate, Noise(c.frames, 7));
    WriteFloatTrack(folder.Path("two.wav"), c.rate, Noise(c.frames, 7));
    const std::map<std::string, Bytes> before = FolderContents(folder.GetPath());
    const auto started = std::chrono::steady_clock::now();
    // A hang ends at the time-out's limit, with status 124.
    const ProgramResult result =
        RunProgram("timeout", "-k 5 60 '" + alignProgram.string() + "' --output made/deeper one.wav two.wav",
                   folder.GetPath());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_LT(seconds, 8.0 + 10.0) << result.output;
    EXPECT_NE(result.output.find("kelvane-align: the analysis did not finish: after its wait of 8 seconds the plug-in "
                                 "said \"Analysis has not been done. Please ensure you activate playback first.\""),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("The plug-in did not take the tracks' sample rate of " + std::to_string(c.rate) + " Hz"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(folder.Path("made"))) << result.output;
    EXPECT_TRUE(FolderContents(folder.GetPath()) == before);
  }
}

// Offsets beyond the default maximum delay of 10 ms are found once --max-delay allows them: at
// 44.1 kHz 800 samples (18.1 ms) with 25 ms, the early track delayed by exactly that much, the
// late one not at all, neither inverted. Each copy holds every sample of its input after its
// delay. "--" ends the options, so an input may start with a dash.
TEST(KelvaneAlignProgram, AMaximumDelayOf25MsFindsAnOffsetOf800SamplesExactly)
{
  constexpr int32_t Rate = 44100;
  constexpr size_t Offset = 800;
  TempFolder folder("kelvane-align-max-delay");
  const std::vector<float> source = Noise(size_t(Rate * 3.2), 11);
  const std::vector<float> early(source.begin() + Offset, source.end());
  const std::vector<float> late(source.begin(), source.end() - Offset);
  WriteFloatTrack(folder.Path("early.wav"), Rate, early);
  WriteFloatTrack(folder.Path("-late.wav"), Rate, late);
  const ProgramResult result =
      RunProgram(alignProgram, "--max-delay 25 --output aligned -- early.wav -late.wav", folder.GetPath());
  ASSERT_EQ(result.status, 0) << result.output;
  const std::map<std::string, LogLine> log = ParseLog(result.output);
  ASSERT_EQ(log.size(), 2u) << result.output;
  const struct
  {
    const char* name;
    const std::vector<float>* input;
    size_t delay;
  } tracks[] = {{"early.wav", &early, Offset}, {"-late.wav", &late, 0}};
  for (const auto& track : tracks)
  {
    SCOPED_TRACE(track.name);
    EXPECT_EQ(log.at(track.name).samples, int32_t(track.delay)) << result.output;
    EXPECT_FALSE(log.at(track.name).inverted) << result.output;
    const Sound out = ReadSound(folder.Path(std::string("aligned/") + track.name));
    ASSERT_EQ(out.channels, 1);
    ASSERT_EQ(out.audio[0].size(), track.input->size() + track.delay);
    // Every sample as it was, the delay's lead-in digital silence.
    for (size_t t = 0; t < out.audio[0].size(); ++t)
      ASSERT_EQ(out.audio[0][t], t < track.delay ? 0.0 : double((*track.input)[t - track.delay])) << t;
  }
}

// Asking for help is no error: the usage goes to standard output, nothing to standard error, the
// status is 0 and nothing is read or made, wherever the option stands.
TEST(KelvaneAlignProgram, HelpPrintsTheUsageOnStandardOutput)
{
  TempFolder folder("kelvane-align-help");
  const std::string errors = folder.Path("errors.txt");
  for (const std::string arguments : {"--help", "-h", "missing-1.wav missing-2.wav --help", "--group B -h"})
  {
    SCOPED_TRACE(arguments);
    const ProgramResult result = RunProgram(alignProgram, arguments, folder.GetPath(), errors);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.rfind("usage: kelvane-align [options] INPUT...\n", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("--output DIR"), std::string::npos) << result.output;
    EXPECT_TRUE(ReadFileBytes(errors).empty());
    EXPECT_FALSE(fs::exists(folder.Path("aligned")));
  }
}

// A user aligns the takes in their own folder without naming an output folder: the copies go to
// "aligned", made there, and the takes stay byte for byte as they were, also when the same
// command runs again over the copies of the first run.
TEST(KelvaneAlignProgram, AligningInTheRecordingsFolderLeavesThemUnchanged)
{
  TempFolder folder("kelvane-align-here");
  MakeDemo(folder.GetPath(), 48000);
  const std::map<std::string, Bytes> takes = FolderContents(folder.GetPath());
  ASSERT_EQ(takes.size(), 4u);
  for (int32_t run = 0; run < 2; ++run)
  {
    const ProgramResult aligned = RunProgram(alignProgram, "--quiet mic-*.wav", folder.GetPath());
    ASSERT_EQ(aligned.status, 0) << aligned.output;
    std::map<std::string, Bytes> now = FolderContents(folder.GetPath());
    for (const auto& [name, bytes] : takes)
    {
      EXPECT_TRUE(now[name] == bytes) << name;
      EXPECT_TRUE(fs::exists(folder.Path("aligned/" + name))) << name;
    }
    EXPECT_EQ(now.size(), 8u);
  }
  // Naming the copies as inputs of another run into the same folder is refused.
  const ProgramResult again = RunProgram(alignProgram, "aligned/mic-1-close.wav aligned/mic-2-near.wav", folder.GetPath());
  EXPECT_EQ(again.status, 1) << again.output;
  EXPECT_NE(again.output.find("would be written over the input aligned/mic-1-close.wav"), std::string::npos) << again.output;
}

// Tracks a maximum delay apart, from either side of the window the analysis searches: where the
// delay found lies at the window's edge the tool says on stderr that the true delay may be
// larger and which --max-delay to try; inside it, nothing. The window is the maximum delay in
// samples rounded: 1 ms at 48 kHz finds 48 samples.
TEST(KelvaneAlignProgram, ADelayAtTheEdgeOfTheSearchedWindowIsSaidToBePerhapsLarger)
{
  const struct
  {
    int32_t rate;
    size_t offset;
    const char* maxDelay;  // empty: the default of 10 ms
    int32_t found;         // -1: whatever the edge gives
    const char* advice;    // empty: no warning
  } cases[] = {
      {44100, 800, "", -1, "try --max-delay 20"},
      {48000, 481, "", -1, "try --max-delay 20"},
      {48000, 48, "1", 48, "try --max-delay 2"},
      {48000, 30, "1", 30, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.offset) + " samples");
    TempFolder folder("kelvane-align-edge");
    // Low-passed noise, as music is: its correlation falls off slowly around the true offset,
    // so a window that stops short of it peaks at its edge.
    std::vector<float> source = Noise(size_t(c.rate * 3.0), 13);
    float low = 0.0f;
    for (float& sample : source)
      sample = low = 0.998f * low + 0.05f * sample;
    WriteFloatTrack(folder.Path("early.wav"), c.rate, std::vector<float>(source.begin() + long(c.offset), source.end()));
    WriteFloatTrack(folder.Path("late.wav"), c.rate, std::vector<float>(source.begin(), source.end() - long(c.offset)));
    const std::string maxDelay = *c.maxDelay != 0 ? std::string("--max-delay ") + c.maxDelay + " " : std::string();
    const std::string errors = folder.Path("errors.txt");
    const ProgramResult result =
        RunProgram(alignProgram, maxDelay + "--quiet --output aligned late.wav early.wav", folder.GetPath(), errors);
    ASSERT_EQ(result.status, 0) << result.output;
    const Bytes said = ReadFileBytes(errors);
    const std::string error(said.begin(), said.end());
    const std::map<std::string, LogLine> log = ParseLog(result.output);
    ASSERT_EQ(log.count("early.wav"), 1u) << result.output;
    if (c.found >= 0)
    {
      EXPECT_EQ(log.at("early.wav").samples, c.found) << result.output;
    }
    if (*c.advice == 0)
    {
      EXPECT_EQ(error.find("kelvane-align:"), std::string::npos) << error;
    }
    else
    {
      EXPECT_NE(error.find("kelvane-align: warning: the offset of early.wav against late.wav lies at the edge of the "
                           "window searched"),
                std::string::npos)
          << error;
      EXPECT_NE(error.find("the true offset may be larger; " + std::string(c.advice) + "\n"), std::string::npos) << error;
    }
  }
}

// On a full disk the copies and the screenshot fail with a message, and the older ones of those
// names stay whole; no part of a new one is left.
TEST(KelvaneAlignProgram, OnAFullDiskTheOlderCopiesStayWholeAndNoPartIsLeft)
{
  FullFileSystem disk(128);
  if (!disk.IsMounted())
    GTEST_SKIP() << "no file system of its own: " << disk.Reason();
  TempFolder folder("kelvane-align-full");
  MakeDemo(folder.GetPath(), 48000);
  std::string full = disk.Path("");
  full.pop_back();
  const Bytes older{'o', 'l', 'd', 'e', 'r'};
  for (const char* name : {"mic-1-close.wav", "mic-2-near.wav", "editor.png"})
  {
    std::FILE* file = std::fopen((full + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(older.data(), 1, older.size(), file);
    std::fclose(file);
  }
  disk.Fill();
  const std::map<std::string, Bytes> before = FolderContents(full);
  for (const std::string& arguments : {"--output " + Quoted(full) + " mic-1-close.wav mic-2-near.wav",
                                      "--output out --screenshot " + Quoted(full + "/editor.png") +
                                          " mic-1-close.wav mic-2-near.wav"})
  {
    SCOPED_TRACE(arguments);
    const ProgramResult result = RunProgram(alignProgram, "--quiet " + arguments, folder.GetPath());
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("kelvane-align: cannot write "), std::string::npos) << result.output;
    EXPECT_TRUE(FolderContents(full) == before);
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(full))
      entries += entry.path().filename() != ".filler" ? 1 : 0;
    EXPECT_EQ(entries, 3u);
  }
}

// The demo generator makes the folder it is told to write into, however deep.
TEST(KelvaneAlignProgram, TheDemoGeneratorMakesItsOutputFolder)
{
  TempFolder folder("kelvane-demo-folder");
  MakeDemo(folder.Path("new/deeper"), 44100);
  EXPECT_EQ(FolderContents(folder.Path("new/deeper")).size(), 4u);
  ASSERT_TRUE(RunQuiet("echo text > " + Quoted(folder.Path("file"))));
  const ProgramResult refused = RunProgram(demoProgram, "--output " + Quoted(folder.Path("file/below")));
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("cannot make the folder " + folder.Path("file/below")), std::string::npos) << refused.output;
  // A link where a track would go, pointing to nothing, is not written through.
  ASSERT_TRUE(RunQuiet("mkdir " + Quoted(folder.Path("links")) + " && ln -s ../victim.wav " +
                       Quoted(folder.Path("links/mic-3-overhead.wav"))));
  const ProgramResult linked = RunProgram(demoProgram, "--output " + Quoted(folder.Path("links")));
  EXPECT_EQ(linked.status, 1) << linked.output;
  EXPECT_NE(linked.output.find("make-demo-multitrack: the output folder holds a link " + folder.Path("links") +
                               "/mic-3-overhead.wav where the track would go; it is not written through"),
            std::string::npos)
      << linked.output;
  EXPECT_FALSE(fs::exists(folder.Path("victim.wav")));
  EXPECT_TRUE(FolderContents(folder.Path("links")).empty());
}
// Files of other types than WAV keep their type and encoding: AIFF and FLAC copies of the demo
// tracks come out as AIFF and FLAC of the same width, as long as their inputs and their delays,
// which sox reads without a word.
TEST(KelvaneAlignProgram, OtherFileTypesKeepTheirTypeAndEncoding)
{
  TempFolder folder("kelvane-align-types");
  MakeDemo(folder.Path("demo"), 48000);
  ASSERT_TRUE(HasTool("sox")) << "sox is missing (tools/install-deps.sh installs it)";
  const struct
  {
    const char* track;
    const char* name;
    const char* conversion;
    int32_t format;
  } files[] = {{"mic-1-close", "close.aiff", "-b 16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
               {"mic-2-near", "near.flac", "-b 24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
               {"mic-3-overhead", "overhead.aiff", "-b 24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}};
  std::string arguments = "--quiet --output " + Quoted(folder.Path("aligned"));
  for (const auto& file : files)
  {
    ASSERT_TRUE(RunQuiet("sox " + Quoted(folder.Path(std::string("demo/") + file.track + ".wav")) + " " + file.conversion +
                         " " + Quoted(folder.Path(file.name))));
    ASSERT_EQ(ReadSound(folder.Path(file.name)).format, file.format) << file.name;
    arguments += " " + Quoted(folder.Path(file.name));
  }
  const ProgramResult aligned = RunProgram(alignProgram, arguments);
  ASSERT_EQ(aligned.status, 0) << aligned.output;
  for (const auto& file : files)
  {
    const Sound in = ReadSound(folder.Path(file.name));
    const Sound out = ReadSound(folder.Path(std::string("aligned/") + file.name));
    EXPECT_EQ(out.format, file.format) << file.name;
    ASSERT_EQ(out.channels, 1) << file.name;
    const size_t logged = aligned.output.find(std::string(file.name) + ": ");
    ASSERT_NE(logged, std::string::npos) << aligned.output;
    int delay = -1;
    ASSERT_EQ(std::sscanf(aligned.output.c_str() + logged + std::strlen(file.name) + 2, "%d samples", &delay), 1);
    EXPECT_EQ(out.audio[0].size(), in.audio[0].size() + size_t(delay)) << file.name;
    EXPECT_EQ(SoxWarnings(folder.Path(std::string("aligned/") + file.name)), "") << file.name;
    // Every sample exactly, negated where the log shows INV.
    const bool inverted = aligned.output.compare(aligned.output.find('\n', logged) - 5, 5, ", INV") == 0;
    size_t changed = 0;
    for (size_t t = 0; t < out.audio[0].size(); ++t)
    {
      const double input = t >= size_t(delay) ? in.audio[0][t - size_t(delay)] : 0.0;
      changed += out.audio[0][t] != (inverted ? -input : input) ? 1 : 0;
    }
    EXPECT_EQ(changed, 0u) << file.name;
  }
}

// The stored formats of WAV takes that a copy keeps bit for bit, each with its header kind.
struct StoredFormat
{
  const char* name;
  uint32_t tag;  // 1 PCM, 3 float, 7 G.711 mu-law
  int32_t bits;
  bool extensible;
};

// A value from -0.9 to 0.9 as the format stores it.
void AppendSample(Bytes& bytes, const StoredFormat& format, double value)
{
  if (format.tag == 3 && format.bits == 32)
  {
    const float v = float(value);
    uint32_t raw = 0;
    std::memcpy(&raw, &v, 4);
    AppendLE32(bytes, raw);
  }
  else if (format.tag == 3)
  {
    uint64_t raw = 0;
    std::memcpy(&raw, &value, 8);
    AppendLE32(bytes, uint32_t(raw));
    AppendLE32(bytes, uint32_t(raw >> 32));
  }
  else if (format.tag == 7)
  {
    // Sign and magnitude, inverted as G.711 mu-law stores them: 0xFF is zero.
    const uint32_t magnitude = uint32_t(std::min(127.0, std::floor(std::fabs(value) * 127.0)));
    bytes.push_back(uint8_t(~((value < 0.0 && magnitude > 0 ? 0x80u : 0u) | magnitude)));
  }
  else
  {
    const int64_t v = std::llround(value * std::ldexp(1.0, format.bits - 1));
    const uint64_t stored = format.bits == 8 ? uint64_t(v + 128) : uint64_t(v);
    for (int32_t i = 0; i < format.bits / 8; ++i)
      bytes.push_back(uint8_t(stored >> (8 * i)));
  }
}

// A mono take at 48 kHz with a Broadcast WAV "bext" chunk before the samples and a "LIST"
// chunk after them, both of odd lengths, a "fact" chunk for float samples.
Bytes StoredTake(const StoredFormat& format, const std::vector<double>& values)
{
  const bool isFloat = format.tag == 3;
  Bytes bytes;
  AppendText(bytes, "RIFF");
  AppendLE32(bytes, 0);
  AppendText(bytes, "WAVE");
  AppendText(bytes, "fmt ");
  AppendLE32(bytes, format.extensible ? 40 : (isFloat ? 18 : 16));
  AppendLE16(bytes, format.extensible ? 0xFFFE : format.tag);
  AppendLE16(bytes, 1);
  AppendLE32(bytes, 48000);
  AppendLE32(bytes, uint32_t(48000 * format.bits / 8));
  AppendLE16(bytes, uint32_t(format.bits / 8));
  AppendLE16(bytes, uint32_t(format.bits));
  if (format.extensible)
  {
    AppendLE16(bytes, 22);
    AppendLE16(bytes, uint32_t(format.bits));
    AppendLE32(bytes, 0x4);
    AppendLE32(bytes, format.tag);
    for (const uint8_t byte : {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
      bytes.push_back(byte);
  }
  else if (isFloat)
    AppendLE16(bytes, 0);
  if (isFloat || format.extensible)
  {
    AppendText(bytes, "fact");
    AppendLE32(bytes, 4);
    AppendLE32(bytes, uint32_t(values.size()));
  }
  // The time reference says where a DAW places the recording.
  AppendText(bytes, "bext");
  AppendLE32(bytes, 13);
  AppendText(bytes, "take 7 tr=42");
  bytes.push_back('!');
  bytes.push_back(0);
  AppendText(bytes, "data");
  const size_t sizeAt = bytes.size();
  AppendLE32(bytes, 0);
  for (const double value : values)
    AppendSample(bytes, format, value);
  PutLE32(bytes, sizeAt, uint32_t(bytes.size() - sizeAt - 4));
  AppendText(bytes, "LIST");
  AppendLE32(bytes, 9);
  AppendText(bytes, "INFOIART");
  bytes.push_back('x');
  bytes.push_back(0);
  PutLE32(bytes, 4, uint32_t(bytes.size() - 8));
  return bytes;
}

// Takes of every stored format the README lists, each once as recorded and once arriving 20
// samples later in reverse polarity, with digital silence at the start and in a passage: every
// copy is its input's samples moved by the delay and negated where inverted, bit for bit, with
// its header kind and its "bext" and "LIST" chunks. Then the late take's copy is exactly the
// first samples of the other's.
TEST(KelvaneAlignProgram, CopiesAreTheirInputsSamplesMovedAndNegatedBitForBit)
{
  constexpr size_t Frames = 60000;
  constexpr size_t Late = 20;
  const StoredFormat formats[] = {{"pcm8", 1, 8, false},          {"pcm16", 1, 16, false},
                                  {"pcm24", 1, 24, false},        {"pcm24x", 1, 24, true},
                                  {"pcm32", 1, 32, false},        {"float32", 3, 32, false},
                                  {"float64", 3, 64, false},      {"float64x", 3, 64, true},
                                  {"mulaw", 7, 8, false}};
  TempFolder folder("kelvane-align-exact");
  SeededRandom random(5);
  std::vector<double> signal(Frames, 0.0);
  for (size_t t = 0; t < Frames; ++t)
    if (t >= 1000 && (t < 30000 || t >= 31000))
      signal[t] = (double(random.Next()) / 8388608.0 - 1.0) * 0.7;
  std::vector<double> late(Frames, 0.0);
  for (size_t t = Late; t < Frames; ++t)
    late[t] = -signal[t - Late];
  std::vector<double> moved(Frames + Late, 0.0);
  std::copy(signal.begin(), signal.end(), moved.begin() + Late);
  std::string arguments = "--quiet --output aligned";
  for (const StoredFormat& format : formats)
    for (const char* which : {"early", "late"})
    {
      const std::string name = std::string(format.name) + "-" + which + ".wav";
      const Bytes take = StoredTake(format, which[0] == 'e' ? signal : late);
      ASSERT_EQ(ReadFileBytes(folder.WriteFile(name, take)), take);
      arguments += " " + name;
    }
  const ProgramResult result = RunProgram(alignProgram, arguments, folder.GetPath());
  ASSERT_EQ(result.status, 0) << result.output;
  const std::map<std::string, LogLine> log = ParseLog(result.output);
  for (const StoredFormat& format : formats)
  {
    SCOPED_TRACE(format.name);
    const std::string early = std::string(format.name) + "-early.wav", lateName = std::string(format.name) + "-late.wav";
    ASSERT_EQ(log.count(early) + log.count(lateName), 2u) << result.output;
    EXPECT_EQ(log.at(early).samples, int32_t(Late));
    EXPECT_FALSE(log.at(early).inverted);
    EXPECT_EQ(log.at(lateName).samples, 0);
    EXPECT_TRUE(log.at(lateName).inverted);
    const std::vector<double> lateCopy(moved.begin(), moved.begin() + long(Frames));
    EXPECT_TRUE(ReadFileBytes(folder.Path("aligned/" + early)) == StoredTake(format, moved));
    EXPECT_TRUE(ReadFileBytes(folder.Path("aligned/" + lateName)) == StoredTake(format, lateCopy));
  }
}
}  // namespace
