// The command-line host run as a program, over the built plug-in and a third-party one.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/FullFileSystem.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace
{
namespace fs = std::filesystem;

// Runs the host as a separate process and judges it by its exit status, its printed text and the
// files it leaves. The usual path is Chirp to make a signal, WriteWav to store it, RunHost or
// RunProgram to render it, then ReadWav and ExpectDelayed to compare the result with the input.
// Several tests take a snapshot of a folder with FolderContents and require the same contents
// after a run. Editor tests parse the printed size, and some also read the saved picture. The
// fixture gives each test its own temporary folder, so no files pass between tests.
const fs::path buildDirectory = fs::path(KELVANE_LIBRARY).parent_path();
const fs::path hostProgram = buildDirectory / "tools" / "kelvane-host" / "kelvane-host";
const fs::path demoProgram = buildDirectory / "tools" / "make-demo-multitrack" / "make-demo-multitrack";
// A stereo delay line from Debian's lsp-plugins-vst; its "samp" parameter at 0.01 is 100 samples.
const fs::path thirdParty = "/usr/lib/vst/lsp-plugins/comp-delay-stereo.so";

// One WAV file in memory. The sample vector counts every channel, so 7777 stereo frames are 15554
// samples; loops over time must use Frames().
struct Audio
{
  int32_t rate = 0;
  int32_t channels = 0;
  std::vector<float> samples;  // interleaved
  // Zero channels, as in a default-made Audio, gives 0 frames instead of a division by zero.
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// Writes the value's bytes as they lie in memory, so the header fields come out in WAV's
// little-endian order only on a little-endian machine. Callers name T outright because it sets the
// width of the field: Put<uint16_t> writes 2 bytes whatever the argument's own type.
template <class T>
void Put(std::ofstream& file, T value)
{
  file.write(reinterpret_cast<const char*>(&value), sizeof(value));
}

// 32-bit float WAV.
void WriteWav(const fs::path& path, const Audio& audio)
{
  std::ofstream file(path, std::ios::binary);
  // Size of the audio alone, 4 bytes a sample: 7777 stereo frames give 15554 samples and 62216
  // bytes. Both the RIFF size and the data chunk size come from it.
  const auto bytes = static_cast<uint32_t>(audio.samples.size() * 4);
  file.write("RIFF", 4);
  // The RIFF size counts what follows its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk with its
  // header and 8 for the data chunk header make 36, then the audio.
  Put<uint32_t>(file, 36 + bytes);
  file.write("WAVEfmt ", 8);
  // Length of the fmt chunk's body; the six fields after it must add up to these 16 bytes.
  Put<uint32_t>(file, 16);
  // Format tag 3 is IEEE float; tag 1 would make readers take the same bytes as integers.
  Put<uint16_t>(file, 3);
  Put<uint16_t>(file, static_cast<uint16_t>(audio.channels));
  Put<uint32_t>(file, static_cast<uint32_t>(audio.rate));
  // Bytes per second, for example 48000 * 2 * 4 = 384000, followed by bytes per frame, 8 for
  // stereo.
  Put<uint32_t>(file, static_cast<uint32_t>(audio.rate * audio.channels * 4));
  Put<uint16_t>(file, static_cast<uint16_t>(audio.channels * 4));
  Put<uint16_t>(file, 32);
  file.write("data", 4);
  Put<uint32_t>(file, bytes);
  file.write(reinterpret_cast<const char*>(audio.samples.data()), bytes);
}

// Reads 32-bit float or 16/24-bit integer WAV into floats.
bool ReadWav(const fs::path& path, Audio& audio)
{
  std::ifstream file(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Twelve bytes hold "RIFF", the size and the form type. The stored RIFF size is not used; the
  // walk below is bounded by the bytes really read.
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0)
    return false;
  // Both stay 0 until a fmt chunk is met, which is how a data chunk that comes before it is
  // recognised and refused.
  uint16_t format = 0, bits = 0;
  // Walks the chunks one by one, so extra chunks before the audio are stepped over. The condition
  // keeps the 4-byte id and 4-byte size of the next chunk inside the buffer.
  for (size_t at = 12; at + 8 <= data.size();)
  {
    uint32_t size;
    std::memcpy(&size, &data[at + 4], 4);
    if (std::memcmp(&data[at], "fmt ", 4) == 0)
    {
      uint16_t channels;
      // The chunk's body starts at at + 8: format at body offset 0, channels at 2, rate at 4 and
      // bits per sample at 14. memcpy is used because these positions need not be aligned for
      // their types.
      std::memcpy(&format, &data[at + 8], 2);
      std::memcpy(&channels, &data[at + 10], 2);
      std::memcpy(&audio.rate, &data[at + 12], 4);
      std::memcpy(&bits, &data[at + 22], 2);
      // An extensible header carries 0xFFFE as its tag and keeps the real one in the first two
      // bytes of the sub-format GUID, at body offset 24. After this line format is 1 or 3 for such
      // files too, so the sample loop needs no further case.
      if (format == 0xFFFE && size >= 40)
        std::memcpy(&format, &data[at + 8 + 24], 2);
      audio.channels = channels;
    }
    else if (std::memcmp(&data[at], "data", 4) == 0)
    {
      // A data chunk that claims more bytes than the file holds is an error here, so a render that
      // was cut short fails the test rather than comparing as a shorter one.
      if (at + 8 + size > data.size() || bits == 0)
        return false;
      const char* bytes = &data[at + 8];
      // Samples over all channels, not frames: 400 bytes of 16-bit stereo are 200 samples and 100
      // frames.
      const size_t count = size / (bits / 8);
      audio.samples.resize(count);
      for (size_t i = 0; i < count; ++i)
      {
        // The format is tested for each sample, so an unsupported one returns false at the first
        // sample; by then the vector has its size but no values.
        if (format == 3 && bits == 32)
          std::memcpy(&audio.samples[i], bytes + 4 * i, 4);
        else if (format == 1 && (bits == 16 || bits == 24))
        {
          // The 2 or 3 stored bytes go to the top of the 32-bit value, at offset 2 or 1 on a
          // little-endian machine, with zeros below. The sign bit thus lands in bit 31 and one
          // divisor serves both depths: 16-bit 0x4000 becomes 0x40000000, which is 0.5, and 0xC000
          // becomes -0.5.
          int32_t value = 0;
          std::memcpy(reinterpret_cast<char*>(&value) + (32 - bits) / 8, bytes + i * (bits / 8), bits / 8);
          audio.samples[i] = static_cast<float>(value / 2147483648.0);
        }
        else
          return false;
      }
      // The first data chunk ends the reading; whatever follows it is ignored.
      return true;
    }
    // Chunks start at even offsets, so an odd size has a pad byte that the size does not count: a
    // 15-byte body moves on by 8 + 15 + 1 = 24.
    at += 8 + size + (size & 1);
  }
  return false;
}

using Result = ProgramResult;

// Takes the arguments as one string, in which callers put single quotes around paths so that a
// space does not split them. No folder is passed, so tests that name their files relative to the
// temporary folder call RunProgram directly with that folder as the third argument.
Result RunHost(const std::string& arguments)
{
  return RunProgram(hostProgram, arguments);
}

// Makes a sine whose phase grows with the square of the frame number, so its pitch keeps changing
// and a render shifted by a few frames does not match. The second channel starts one radian later
// and is inverted, which makes swapped or merged channels show up. The peak is half of scale.
Audio Chirp(int32_t rate, int32_t channels, size_t frames, double scale)
{
  Audio audio{rate, channels, std::vector<float>(frames * channels)};
  for (size_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < channels; ++c)
      audio.samples[i * channels + c] = static_cast<float>(scale * std::sin(1e-4 * i * i + c) * (c ? -0.5 : 0.5));
  return audio;
}

// Common ground for the tests: a fresh folder and the certainty that the program to run has been
// built.
class KelvaneHostTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so a missing program gives
    // this one message instead of a failed run in every check.
    ASSERT_TRUE(fs::exists(hostProgram)) << "build the kelvane-host target: " << hostProgram;
    // Made beforehand, so tests that render into "out" do not depend on the host creating it; the
    // "new/folder" and "fresh" outputs do.
    fs::create_directories(directory / "out");
  }

  // Must stay declared above directory, whose initialiser calls it: members are initialised in the
  // order of declaration.
  TempFolder folder{"kelvane-host-test"};
  const fs::path directory{folder.GetPath()};
};

// Output frame i against input frame i - delay, for every output channel of a stereo file.
void ExpectDelayed(const Audio& input, const Audio& output, size_t delay, float gain)
{
  // The output has two channels even for a mono input. An ASSERT here leaves only this function;
  // the calling test goes on, marked as failed.
  ASSERT_EQ(output.channels, 2);
  ASSERT_EQ(output.rate, input.rate);
  // The length must not grow with the delay, so the last delay frames of the input are not in the
  // output.
  ASSERT_EQ(output.Frames(), input.Frames());
  for (size_t i = 0; i < output.Frames(); ++i)
    for (int32_t c = 0; c < 2; ++c)
    {
      // A mono input is expected in both output channels.
      const int32_t from = input.channels > 1 ? c : 0;
      // i is compared with delay before the subtraction because both are unsigned and i - delay
      // would wrap. With a delay of 100, frame 99 must be silent and frame 100 must equal gain
      // times input frame 0.
      const float expected = i >= delay ? gain * input.samples[(i - delay) * input.channels + from] : 0.0f;
      ASSERT_NEAR(output.samples[i * 2 + c], expected, 1e-4) << "frame " << i << " channel " << c;
    }
}

TEST_F(KelvaneHostTest, RendersThroughTheBuiltPluginOnOneThreadPerFile)
{
  // Rates, channel counts and lengths differ from file to file, so settings carried over from one
  // file to another would show. With blocks of 333 frames the lengths end in partial blocks: 10000
  // is 30 * 333 + 10, 7777 is 23 * 333 + 118, and 100 does not fill even one.
  const struct
  {
    const char* name;
    int32_t rate, channels;
    size_t frames;
  } files[] = {{"mono.wav", 44100, 1, 10000}, {"stereo.wav", 48000, 2, 7777}, {"short.wav", 96000, 2, 100}};
  // Neither "new" nor "folder" exists yet, so the host has to create both levels.
  std::string arguments = "--plugin '" + std::string(KELVANE_LIBRARY) + "' --block 333 --output '" +
                          (directory / "new" / "folder").string() + "'";
  std::vector<Audio> inputs;
  for (const auto& f : files)
  {
    inputs.push_back(Chirp(f.rate, f.channels, f.frames, 1.0));
    WriteWav(directory / f.name, inputs.back());
    arguments += " '" + (directory / f.name).string() + "'";
  }
  const Result result = RunHost(arguments);
  ASSERT_EQ(result.status, 0) << result.output;
  for (size_t n = 0; n < inputs.size(); ++n)
  {
    // Each file must have its own line naming the plug-in. The search covers the whole output, so
    // the order in which files finish does not matter.
    EXPECT_NE(result.output.find(std::string(files[n].name) + ": RKelvane"), std::string::npos) << result.output;
    Audio output;
    ASSERT_TRUE(ReadWav(directory / "new" / "folder" / files[n].name, output)) << files[n].name;
    ExpectDelayed(inputs[n], output, 0, 1.0f);  // default settings pass the audio unchanged
  }
}

TEST_F(KelvaneHostTest, RendersThroughAThirdPartyPlugin)
{
  if (!fs::exists(thirdParty))
    GTEST_SKIP() << "lsp-plugins-vst is not installed";
  const Audio input = Chirp(48000, 2, 20000, 1.0);
  WriteWav(directory / "in.wav", input);
  // The spaces in ' dry = 0' check that blanks around the name and the value are accepted. With
  // the dry part at 0 only the delayed signal is left, which is what lets ExpectDelayed compare
  // with a single copy of the input.
  const Result result = RunHost("--plugin '" + thirdParty.string() + "' --set samp=0.01 --set ' dry = 0' --output '" +
                            (directory / "out").string() + "' --save-state '" + (directory / "state").string() +
                            "' '" + (directory / "in.wav").string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  // The host reports the value in the plug-in's own display unit, not the 0.01 that was passed.
  EXPECT_NE(result.output.find("samp = 100 samp"), std::string::npos) << result.output;
  Audio output;
  ASSERT_TRUE(ReadWav(directory / "out" / "in.wav", output));
  ExpectDelayed(input, output, 100, 1.0f);

  // The saved state brings the setting back in a new run.
  ASSERT_TRUE(fs::file_size(directory / "state") > 0);
  // No --set is given here, so the value listed can only have come from the state file or a
  // default; the run needs no input files because it only lists.
  const Result listed = RunHost("--plugin '" + thirdParty.string() + "' --list --load-state '" +
                            (directory / "state").string() + "'");
  ASSERT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find("samp = 100 samp"), std::string::npos) << listed.output;
}

TEST_F(KelvaneHostTest, StatesOfTheBuiltPluginRoundTrip)
{
  // Two inputs are needed to see the numbering: with one --save-state name the host writes "s.1"
  // and "s.2", while the single input of the second run writes plain "t".
  const Audio input = Chirp(44100, 2, 2000, 0.5);
  WriteWav(directory / "a.wav", input);
  WriteWav(directory / "b.wav", input);
  const std::string plugin = "--plugin '" + std::string(KELVANE_LIBRARY) + "' --quiet --output '" +
                             (directory / "out").string() + "' ";
  Result result = RunHost(plugin + "--save-state '" + (directory / "s").string() + "' '" + (directory / "a.wav").string() +
                      "' '" + (directory / "b.wav").string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_TRUE(fs::exists(directory / "s.1"));
  ASSERT_TRUE(fs::exists(directory / "s.2"));
  // Loads a state and saves it again without touching a parameter. Equal bytes in "t" and "s.1"
  // mean that nothing is lost or reordered on the way through the plug-in.
  result = RunHost(plugin + "--load-state '" + (directory / "s.1").string() + "' --save-state '" +
               (directory / "t").string() + "' '" + (directory / "a.wav").string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  auto read = [](const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(directory / "t"), read(directory / "s.1"));
}

TEST_F(KelvaneHostTest, ProgressOnLongFiles)
{
  // Twelve seconds, but only 96000 frames thanks to the low rate, so the run stays short. --quiet
  // is left out below because the progress lines are what is being checked.
  WriteWav(directory / "long.wav", Chirp(8000, 1, 8000 * 12, 0.1));
  const Result result = RunHost("--plugin '" + std::string(KELVANE_LIBRARY) + "' --output '" +
                            (directory / "out").string() + "' '" + (directory / "long.wav").string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("long.wav: 50%"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("long.wav: 100%"), std::string::npos) << result.output;
}

TEST_F(KelvaneHostTest, ErrorsAreReported)
{
  WriteWav(directory / "in.wav", Chirp(44100, 1, 100, 1.0));
  // The pieces start with a space so that they can be appended to each other in any order.
  const std::string input = " '" + (directory / "in.wav").string() + "'";
  const std::string out = " --output '" + (directory / "out").string() + "'";
  // Status 1 stands for a run that failed on a file, a plug-in or a parameter name, and 2 for a
  // command line that is wrong in itself. The first case needs no output folder because loading
  // the plug-in fails.
  const struct
  {
    std::string arguments;
    int status;
    const char* message;
  } cases[] = {
      {"--plugin /nonexistent.so" + input, 1, "cannot load"},
      {"--plugin '" + std::string(KELVANE_LIBRARY) + "' --set 'No such parameter=0.5'" + out + input, 1,
       "no parameter named"},
      {"--plugin '" + std::string(KELVANE_LIBRARY) + "'" + out + " '" + (directory / "missing.wav").string() + "'", 1,
       "cannot read"},
      {"--plugin '" + std::string(KELVANE_LIBRARY) + "' --load-state /nonexistent" + out + input, 1,
       "cannot read the state /nonexistent: No such file or directory"},
      {"--plugin '" + std::string(KELVANE_LIBRARY) + "' --block 0" + input, 2, "usage"},
      {input, 2, "usage"},
  };
  for (const auto& c : cases)
  {
    // The checks below do not stop the loop, so one run shows every case that differs; the
    // arguments are printed with each to tell them apart.
    const Result result = RunHost(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
  }
}

TEST_F(KelvaneHostTest, HelpPrintsTheUsageOnStandardOutput)
{
  // Standard error goes to this file, apart from result.output, so the usage must have come from
  // standard output, and the file must stay empty.
  const std::string errors = (directory / "errors.txt").string();
  // Help has to win over the rest of the command line: neither missing.so nor in.wav exists, and
  // -h may come after them, yet the status is 0.
  for (const std::string arguments : {"--help", "-h", "--plugin missing.so -h", "in.wav --help"})
  {
    SCOPED_TRACE(arguments);
    const Result result = RunProgram(hostProgram, arguments, std::string(), errors);
    EXPECT_EQ(result.status, 0);
    // rfind with start 0 can match at position 0 only, so this asks whether the output begins with
    // the usage and not merely contains it.
    EXPECT_EQ(result.output.rfind("usage: kelvane-host ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("--editor N"), std::string::npos) << result.output;
    EXPECT_EQ(fs::file_size(errors), 0u);
  }
}

TEST_F(KelvaneHostTest, DemoMultitrackHasDelayedAndReversedTracks)
{
  ASSERT_TRUE(fs::exists(demoProgram));
  // The command goes through a shell by way of std::system, hence the quotes around both paths.
  const std::string command = "'" + demoProgram.string() + "' --output '" + directory.string() + "' --seconds 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The output names the files and their delays; check them through the host's renders.
  const Result result = RunHost("--plugin '" + std::string(KELVANE_LIBRARY) + "' --quiet --output '" +
                            (directory / "out").string() + "' '" + (directory / "mic-1-close.wav").string() + "' '" +
                            (directory / "mic-3-overhead.wav").string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  Audio close, overhead;
  ASSERT_TRUE(ReadWav(directory / "out" / "mic-1-close.wav", close));
  ASSERT_TRUE(ReadWav(directory / "out" / "mic-3-overhead.wav", overhead));
  // One second was asked for, so 48000 frames also confirm the rate of 48 kHz.
  ASSERT_EQ(close.Frames(), 48000u);
  ASSERT_EQ(overhead.Frames(), 48000u);
  // The overhead is the close track delayed by 154 samples, scaled and negated (plus a little noise).
  double best = 0.0;
  int32_t bestLag = 0;
  // Cross-correlation: for each lag the close track, moved later by lag, is multiplied with the
  // overhead and summed. The sum is largest in size where the two line up; the 400 lags leave room
  // on both sides of the expected 154.
  for (int32_t lag = 0; lag < 400; ++lag)
  {
    double sum = 0.0;
    // Starts at lag so that i - lag does not go below 0. The factor 2 picks the left channel of
    // the stereo renders.
    for (size_t i = static_cast<size_t>(lag); i < close.Frames(); ++i)
      sum += close.samples[(i - lag) * 2] * overhead.samples[i * 2];
    // Magnitudes are compared because an inverted track gives its strongest match as a large
    // negative sum; best keeps the sign, which the last check needs.
    if (std::fabs(sum) > std::fabs(best))
    {
      best = sum;
      bestLag = lag;
    }
  }
  EXPECT_EQ(bestLag, 154);
  EXPECT_LT(best, 0.0);
}
// Renders one input through the library file and through the bundle, and requires the same samples
// from both interfaces.
TEST_F(KelvaneHostTest, Vst3BundleRendersLikeTheVst2Entry)
{
  const fs::path bundle = buildDirectory / "RKelvane.vst3";
  ASSERT_TRUE(fs::exists(bundle / "Contents" / "x86_64-linux" / "RKelvane.so"));
  const Audio input = Chirp(48000, 2, 6000, 0.5);
  WriteWav(directory / "in.wav", input);
  // A lambda that returns a value cannot use ASSERT macros, which return nothing, so failures are
  // recorded with EXPECT and the code goes on. Its parameter folder hides the fixture's member of
  // that name.
  auto render = [&](const fs::path& plugin, const char* folder) {
    // Setting a parameter by name makes the comparison cover the parameter path of each interface
    // as well as plain audio.
    const Result result = RunHost("--plugin '" + plugin.string() + "' --quiet --set Delay=0.6 --output '" +
                                  (directory / folder).string() + "' '" + (directory / "in.wav").string() + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    Audio output;
    EXPECT_TRUE(ReadWav(directory / folder / "in.wav", output));
    return output;
  };
  const Audio vst2 = render(KELVANE_LIBRARY, "vst2");
  const Audio vst3 = render(bundle, "vst3");
  // Checked before the loop, which indexes both vectors by the length of the first.
  ASSERT_EQ(vst2.samples.size(), vst3.samples.size());
  // The tolerance is a hundred times tighter than in ExpectDelayed: here both sides come from the
  // plug-in.
  for (size_t i = 0; i < vst2.samples.size(); ++i)
    ASSERT_NEAR(vst2.samples[i], vst3.samples[i], 1e-6f) << "sample " << i;
}
}  // namespace

namespace
{
TEST_F(KelvaneHostTest, EditorSwitchOpensIdlesAndClosesTheEditorThroughBothEntries)
{
  const Audio input = Chirp(48000, 2, 3000, 0.5);
  WriteWav(directory / "in.wav", input);
  // Both runs write out/in.wav, so the second also shows that an older copy in the output folder
  // is replaced.
  for (const fs::path& plugin : {fs::path(KELVANE_LIBRARY), buildDirectory / "RKelvane.vst3"})
  {
    SCOPED_TRACE(plugin.string());
    const Result result = RunHost("--plugin '" + plugin.string() + "' --quiet --editor 4 --output '" +
                                  (directory / "out").string() + "' '" + (directory / "in.wav").string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    // Parsing starts at this position, so lines printed earlier, such as messages from the
    // plug-in, do not disturb it.
    const size_t at = result.output.find("in.wav: editor ");
    ASSERT_NE(at, std::string::npos) << result.output;
    int width = 0, height = 0, rounds = 0;
    ASSERT_EQ(std::sscanf(result.output.c_str() + at, "in.wav: editor %d x %d, %d idle rounds, closed", &width,
                          &height, &rounds),
              3)
        << result.output;
    EXPECT_GE(width, 450);  // the editor's minimal client width
    EXPECT_GT(height, 40);
    // Must equal the number given to --editor.
    EXPECT_EQ(rounds, 4);
    Audio output;
    ASSERT_TRUE(ReadWav(directory / "out" / "in.wav", output));
    ExpectDelayed(input, output, 0, 1.0f);  // the editor changed nothing
  }
  // Status 2 matters here: an unreadable input gives 1, so 2 shows that the editor count itself
  // was refused.
  for (const char* bad : {"-1", "x", ""})
    EXPECT_EQ(RunHost(std::string("--plugin '") + KELVANE_LIBRARY + "' --editor '" + bad + "' in.wav").status, 2)
        << bad;
}
}  // namespace

namespace
{
// The PPM picture's size and pixels as 0xRRGGBB; empty when it cannot be read.
struct Picture
{
  int32_t width = 0;
  int32_t height = 0;
  // Row by row from the top, width * height entries when the picture was read.
  std::vector<uint32_t> pixels;
};

Picture ReadPpm(const fs::path& path)
{
  Picture picture;
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int32_t maximum = 0;
  // Extraction skips white space between the header fields, so it does not matter whether they are
  // split by spaces or line ends. A file that did not open leaves the stream failed, which is
  // caught below.
  file >> magic >> picture.width >> picture.height >> maximum;
  // Takes the one white-space byte between the maximum and the pixels. Without it each colour
  // would be read one byte too early.
  file.get();
  // The limits are checked before the buffer is made, so a damaged header cannot ask for more than
  // 8192 * 8192 * 3 bytes, about 201 million. A maximum of 255 means one byte per colour, which
  // the code below relies on.
  if (!file || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0 ||
      picture.width > 8192 || picture.height > 8192)
    return Picture{};
  std::vector<unsigned char> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
  // A file with fewer pixels than its header promises counts as unreadable, not as a partial
  // picture.
  if (!file.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())))
    return Picture{};
  // Packs three bytes into one number, so 0x12, 0x34, 0x56 become 0x123456 and a whole pixel can
  // be compared or sorted at once.
  for (size_t i = 0; i < rgb.size(); i += 3)
    picture.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  return picture;
}

// Goes on one character after each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}
}  // namespace

// As a user installs it by hand: the library dropped into a folder of its own, alone, or with
// a chosen style file that was cut short beside a good one. The editor opens at its size in
// the built-in style and says once on stderr why; with good styles it says nothing.
TEST_F(KelvaneHostTest, TheLibraryWithoutUsableStylesShowsItsEditorInTheBuiltInStyle)
{
  const fs::path styles = fs::path(KELVANE_LIBRARY).parent_path() / "RTexturedStyles";
  const std::string chosen = "Silver (standard sliders).rrf";  // the built-in configuration's choice
  // Both style files must be there first, or copying them would fail later with a less clear
  // message.
  ASSERT_TRUE(fs::exists(styles / chosen) && fs::exists(styles / "Default.rrf"));
  const struct
  {
    const char* name;
    bool withStyles;
    bool damageChosen;
    // Whether the message about the built-in style is expected.
    bool builtIn;
  } cases[] = {{"alone", false, false, true}, {"damaged", true, true, true}, {"installed", true, false, false}};
  // Indexed like cases: 0 is the library alone, 1 the damaged style, 2 the intact one. The
  // comparisons after the loop depend on that order.
  Picture pictures[3];
  for (size_t n = 0; n < std::size(cases); ++n)
  {
    const auto& c = cases[n];
    SCOPED_TRACE(c.name);
    const fs::path place = directory / c.name;
    fs::create_directories(place / "home");
    // The library is copied away from the build folder, whose own RTexturedStyles lies beside the
    // original and would otherwise be next to it in every case.
    fs::copy_file(KELVANE_LIBRARY, place / "RKelvane.so");
    if (c.withStyles)
    {
      fs::create_directories(place / "RTexturedStyles");
      fs::copy_file(styles / "Default.rrf", place / "RTexturedStyles" / "Default.rrf");
      fs::copy_file(styles / chosen, place / "RTexturedStyles" / chosen);
      // Half the length keeps the start of the file intact, so the damage shows only when the rest
      // is read.
      if (c.damageChosen)
        fs::resize_file(place / "RTexturedStyles" / chosen, fs::file_size(styles / chosen) / 2);
    }
    const fs::path picture = place / "editor.ppm";
    const std::string home = (place / "home").string();
    // HOME and the XDG data folders point inside this case's own folder, so styles or settings
    // installed on the machine cannot change the result. DISPLAY is removed for the same reason.
    const Result result =
        RunProgram("/usr/bin/env", "-u DISPLAY 'HOME=" + home + "' 'XDG_DATA_HOME=" + home + "/share' 'XDG_DATA_DIRS=" +
                                       home + "/none' '" + hostProgram.string() + "' --plugin '" +
                                       (place / "RKelvane.so").string() + "' --list --editor 4 --editor-picture '" +
                                       picture.string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    // Exactly one message, not one for each attempt or idle round, and none with intact styles.
    EXPECT_EQ(Occurrences(result.output, "the built-in style is shown"), c.builtIn ? 1u : 0u) << result.output;
    const size_t at = result.output.find("RKelvane.so: editor ");
    ASSERT_NE(at, std::string::npos) << result.output;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(result.output.c_str() + at, "RKelvane.so: editor %d x %d", &width, &height), 2);
    EXPECT_GE(width, 450);
    EXPECT_GE(height, 200);  // the settings, commands, graph and meters, not a bare caption
    // Without a display the picture is the plug-in's own drawing of its editor.
    pictures[n] = ReadPpm(picture);
    // ReadPpm gives a size of 0 by 0 on failure, so this also catches a picture that is absent or
    // unreadable.
    ASSERT_EQ(pictures[n].width, width);
    ASSERT_EQ(pictures[n].height, height);
    // A sorted copy, because std::unique drops only neighbouring duplicates; the picture itself
    // keeps its order for the comparisons after the loop. More than 100 distinct colours rule out
    // a blank or flatly filled window.
    std::vector<uint32_t> colours = pictures[n].pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "a drawn editor";
  }
  // Both fall-backs show the same built-in style; the installed choice looks otherwise.
  EXPECT_EQ(pictures[0].pixels, pictures[1].pixels);
  EXPECT_NE(pictures[0].pixels, pictures[2].pixels);
}

namespace
{
// A user renders takes in their own folder: every output that would land on an input (the
// default folder, a link to it, a hard link, a state or picture named as an input), two outputs
// that would be one, a link in the output folder and every bad argument are refused before
// anything is written, each with what is wrong. The takes stay byte for byte; no output folder
// is made, no file appears beyond a link.
TEST_F(KelvaneHostTest, OutputsOverTheInputsAndBadArgumentsAreRefusedBeforeAnythingIsWritten)
{
  WriteWav(directory / "in.wav", Chirp(44100, 2, 4000, 0.5));
  fs::create_directories(directory / "hard");
  // The same file under a second path with no link to resolve, so comparing path names cannot
  // reveal that writing hard/in.wav would change in.wav.
  fs::create_hard_link(directory / "in.wav", directory / "hard" / "in.wav");
  fs::create_directories(directory / "sub");
  // Shares its file name with the first input, so both copies would go to fresh/in.wav.
  WriteWav(directory / "sub" / "in.wav", Chirp(44100, 1, 100, 0.5));
  // Points at the folder itself, which makes shortcut/in.wav another name for the input.
  fs::create_directory_symlink(".", directory / "shortcut");
  fs::create_directories(directory / "links");
  // Dangling on purpose: victim.wav does not exist, and writing through the link would create it
  // in the test's folder, where the loop looks for it.
  fs::create_symlink("../victim.wav", directory / "links" / "in.wav");
  // Opening a FIFO for reading waits for a writer, and there is none, so the host has to look at
  // the file's kind before it opens it.
  ASSERT_EQ(mkfifo((directory / "pipe.wav").c_str(), 0644), 0);
  // Taken after all the preparations and before the first run. Since each run must leave the
  // folder unchanged, one snapshot serves every case.
  const std::map<std::string, Bytes> before = FolderContents(directory.string());
  const std::string vst2 = "--plugin '" + std::string(KELVANE_LIBRARY) + "' ";
  const std::string vst3 = "--plugin '" + (buildDirectory / "RKelvane.vst3").string() + "' ";
  // A folder that does not exist; should it appear, the host has created something before
  // refusing.
  const std::string fresh = "--output fresh ";
  const struct
  {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {vst2 + "in.wav", 1,
       "the processed copy ./in.wav would be written over the input in.wav; choose an --output folder that holds "
       "none of the inputs"},
      {vst3 + "in.wav", 1, "the processed copy ./in.wav would be written over the input in.wav"},
      {vst2 + "--output shortcut in.wav", 1, "the processed copy shortcut/in.wav would be written over the input"},
      {vst2 + "--output hard in.wav", 1, "the processed copy hard/in.wav would be written over the input in.wav"},
      {vst2 + fresh + "--save-state in.wav in.wav", 1, "the state in.wav would be written over the input in.wav"},
      {vst2 + fresh + "--editor 1 --editor-picture sub/in.wav in.wav sub/in.wav", 1,
       "two files to write would be one: the processed copy fresh/in.wav and the processed copy fresh/in.wav"},
      {vst2 + fresh + "--editor 1 --editor-picture in.wav in.wav", 1,
       "the editor picture in.wav would be written over the input in.wav"},
      {vst2 + "--output links in.wav", 1,
       "the output folder holds a link links/in.wav where the processed copy would go; it is not written through"},
      {vst2 + fresh + "pipe.wav", 1, "cannot read pipe.wav: it is a FIFO (named pipe), not a regular file"},
      {vst2 + fresh + "missing.wav", 1, "cannot read missing.wav: No such file or directory"},
      {vst2 + fresh + "--set Nope=0.5 in.wav", 1, "no parameter named \"Nope\""},
      {vst3 + fresh + "--set Nope=0.5 in.wav", 1, "no parameter named \"Nope\""},
      {vst2 + fresh + "--set Delay=2 in.wav", 2, "the value of \"Delay\" must be a number from 0 to 1"},
      {vst2 + fresh + "--set Delay in.wav", 2, "--set takes NAME=VALUE, not \"Delay\""},
      {fresh + "in.wav", 2, "no plug-in named: --plugin PLUGIN.so or BUNDLE.vst3 says which to load"},
      {vst2 + fresh + "--block 12x in.wav", 2, "--block takes 1 to 65536 frames, not \"12x\""},
      {vst2 + fresh + "--editor x in.wav", 2, "--editor takes 0 to 100000 idle rounds, not \"x\""},
      {vst2 + fresh, 2, "no input files"},
      {vst2 + fresh + "in.wav --output", 2, "--output needs a value"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.arguments);
    // Run from inside the folder, so the short relative names in the arguments and in the expected
    // messages are the ones the host sees.
    const Result result = RunProgram(hostProgram, c.arguments, directory.string());
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find("kelvane-host: " + c.says), std::string::npos) << result.output;
    // Compared inside EXPECT_TRUE, so a difference does not print the contents of every file.
    EXPECT_TRUE(FolderContents(directory.string()) == before);
    EXPECT_FALSE(fs::exists(directory / "fresh"));
    EXPECT_FALSE(fs::exists(directory / "victim.wav"));
  }
}

// "--" ends the options: a take whose name starts with a dash is processed.
TEST_F(KelvaneHostTest, DoubleDashEndsTheOptions)
{
  const Audio input = Chirp(48000, 2, 3000, 0.5);
  // The name must reach the host bare to start with a dash; a full path would start with a slash
  // and prove nothing, so the run takes place in the folder.
  WriteWav(directory / "-take.wav", input);
  const Result result =
      RunProgram(hostProgram, "--plugin '" + std::string(KELVANE_LIBRARY) + "' --quiet --output out -- -take.wav",
                 directory.string());
  ASSERT_EQ(result.status, 0) << result.output;
  Audio output;
  ASSERT_TRUE(ReadWav(directory / "out" / "-take.wav", output));
  ExpectDelayed(input, output, 0, 1.0f);
}
}  // namespace

namespace
{
// A 16-bit mono WAV header at the rate for frames, and as many frames as are held (fewer: the
// file is cut short).
Bytes Pcm16Wav(uint32_t rate, uint32_t frames, uint32_t held)
{
  Bytes bytes;
  // Copies exactly four characters, without the terminating zero; every id passed must be at least
  // that long.
  auto text = [&](const char* id) { bytes.insert(bytes.end(), id, id + 4); };
  // Emits the lowest byte first by shifting, so the result does not depend on the machine: 44100
  // is 0xAC44 and comes out as 44 AC 00 00.
  auto le = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes.push_back(uint8_t(value >> (8 * i)));
  };
  text("RIFF");
  // Sizes in the header follow frames, not held; the gap between the two is what makes a file cut
  // short.
  le(36 + 2 * frames, 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);
  le(1, 2);
  le(rate, 4);
  le(rate * 2, 4);
  le(2, 2);
  le(16, 2);
  text("data");
  le(2 * frames, 4);
  // A sine with a peak of 8000 out of 32767. The value passes through int32_t because converting a
  // negative double straight to an unsigned type is undefined; the low 16 bits are then the two's
  // complement sample.
  for (uint32_t i = 0; i < held; ++i)
    le(uint32_t(int32_t(8000 * std::sin(0.01 * i))) & 0xFFFF, 2);
  return bytes;
}

// A user gives kelvane-host files of every kind for its file options, and values it cannot
// take: a folder, a FIFO, an empty or a text file as the state, a FIFO as the plug-in, NaN and
// infinity as a setting, an input without audio or at a rate no file can have, a picture
// without an editor. Each gets its message and status at once (no run hangs: each has a minute),
// nothing is rendered and the folder stays as it was.
TEST_F(KelvaneHostTest, EveryFileOptionIsCheckedAsTheInputsAreAndNothingIsRendered)
{
  WriteWav(directory / "in.wav", Chirp(44100, 1, 500, 0.5));
  fs::create_directories(directory / "states");
  // Two FIFOs, one for the state and one with a library's extension for --plugin.
  ASSERT_EQ(mkfifo((directory / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((directory / "pipe.so").c_str(), 0644), 0);
  folder.WriteFile("empty.state", Bytes());
  folder.WriteFile("notes.state", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  // A well-formed header with no frames, so the file can be read but has nothing to render.
  folder.WriteFile("silent.wav", Pcm16Wav(44100, 0, 0));
  Bytes odd = Pcm16Wav(44100, 100, 100);
  // The rate sits at byte 24: 12 for the RIFF header, 8 for the chunk header, 2 for the format and
  // 2 for the channel count.
  for (int i = 0; i < 4; ++i)
    odd[24 + i] = 0xFF;  // 4,294,967,295 Hz
  folder.WriteFile("odd-rate.wav", odd);
  const std::map<std::string, Bytes> before = FolderContents(directory.string());
  const std::string vst2 = "--plugin '" + std::string(KELVANE_LIBRARY) + "' --output fresh ";
  const std::string vst3 = "--plugin '" + (buildDirectory / "RKelvane.vst3").string() + "' --output fresh ";
  // Many of the values would pass a plain conversion: strtod accepts nan, inf and the hexadecimal
  // 0x0.8, which is 0.5, and strtol skips the blank in ' 64' and the plus in +64. NaN also fails
  // every comparison, so asking only whether a value is below 0 or above 1 would let it through.
  const struct
  {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {vst2 + "--load-state states in.wav", 1, "cannot read the state states: it is a folder, not a state file"},
      {vst3 + "--load-state states in.wav", 1, "cannot read the state states: it is a folder, not a state file"},
      {vst2 + "--load-state pipe in.wav", 1, "cannot read the state pipe: it is a FIFO (named pipe), not a regular file"},
      {vst2 + "--load-state empty.state in.wav", 1, "the state empty.state is empty: it holds no saved state"},
      {vst2 + "--load-state notes.state in.wav", 1, "the plug-in did not take the state notes.state"},
      {vst3 + "--load-state notes.state in.wav", 1, "the plug-in did not take the state notes.state"},
      {"--plugin ./pipe.so --output fresh in.wav", 1, "cannot load ./pipe.so: it is a FIFO (named pipe), not a regular file"},
      {vst2 + "--set Delay=nan in.wav", 2, "the value of \"Delay\" must be a number from 0 to 1"},
      {vst3 + "--set Delay=nan in.wav", 2, "the value of \"Delay\" must be a number from 0 to 1"},
      {vst2 + "--set Delay=-nan in.wav", 2, "the value of \"Delay\" must be a number from 0 to 1"},
      {vst2 + "--set Delay=inf in.wav", 2, "the value of \"Delay\" must be a number from 0 to 1"},
      {vst2 + "--set Delay=0x0.8 in.wav", 2, "the value of \"Delay\" must be a number from 0 to 1"},
      {vst2 + "--block ' 64' in.wav", 2, "--block takes 1 to 65536 frames, not \" 64\""},
      {vst2 + "--block +64 in.wav", 2, "--block takes 1 to 65536 frames, not \"+64\""},
      {vst2 + "silent.wav", 1, "silent.wav holds no audio"},
      {vst3 + "silent.wav", 1, "silent.wav holds no audio"},
      {vst2 + "odd-rate.wav", 1,
       "cannot read odd-rate.wav: its header gives a sample rate or a channel count that cannot be used"},
      {vst2 + "--editor-picture editor.ppm in.wav", 2,
       "--editor-picture needs --editor N: the picture is of the editor while it is open"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.arguments);
    // timeout ends the host after 60 seconds and kills it 5 seconds later if it is still there. It
    // then exits with a status of its own, 124 or 137, so a hang fails the status check; otherwise
    // it passes on the host's status.
    const Result result = RunProgram("timeout", "-k 5 60 '" + hostProgram.string() + "' " + c.arguments, directory.string());
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find("kelvane-host: " + c.says), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(directory / "fresh"));
    EXPECT_TRUE(FolderContents(directory.string()) == before);
  }
  // A file far larger than a state is not read into memory.
  folder.WriteFile("huge.state", Bytes());
  // 65 << 20 is 68157440 bytes, 1 MiB above the limit of 64 << 20 = 67108864 named in the message.
  fs::resize_file(directory / "huge.state", 65u << 20);  // sparse: it takes no room
  const Result huge = RunProgram(hostProgram, vst2 + "--load-state huge.state in.wav", directory.string());
  EXPECT_EQ(huge.status, 1) << huge.output;
  EXPECT_NE(huge.output.find("kelvane-host: the state huge.state is too large for a saved state (68157440 bytes; at "
                             "most 67108864)"),
            std::string::npos)
      << huge.output;
  EXPECT_FALSE(fs::exists(directory / "fresh"));
}

// The plug-in named by its file name alone in its own folder is that file, not a name looked up
// on the library path; a text file named so is said not to be a library.
TEST_F(KelvaneHostTest, APluginNamedWithoutAFolderIsTheFileInTheCurrentFolder)
{
  fs::copy_file(KELVANE_LIBRARY, directory / "RKelvane.so");
  folder.WriteFile("notes.so", Bytes{'t', 'e', 'x', 't', '\n'});
  // The dynamic loader searches its library path for a name without a slash, and the test's folder
  // is not expected there, so success shows that the current folder was used.
  const Result loaded = RunProgram(hostProgram, "--plugin RKelvane.so --list", directory.string());
  EXPECT_EQ(loaded.status, 0) << loaded.output;
  EXPECT_NE(loaded.output.find("RKelvane.so: RKelvane"), std::string::npos) << loaded.output;
  const Result text = RunProgram(hostProgram, "--plugin notes.so --list", directory.string());
  EXPECT_EQ(text.status, 1) << text.output;
  // The "./" in the loader's part of the message shows that the name was given a folder before
  // loading.
  EXPECT_NE(text.output.find("kelvane-host: cannot load notes.so: ./notes.so: "), std::string::npos) << text.output;
  // The file exists, so the reason must not read as if it had not been found.
  EXPECT_EQ(text.output.find("No such file"), std::string::npos) << text.output;
}

// A take cut short is processed as far as it goes, with a warning that says so.
TEST_F(KelvaneHostTest, ATakeCutShortIsReadWithAWarning)
{
  // The header promises 1000 frames, 2000 bytes; 600 frames, 1200 bytes, follow. The warning must
  // give these figures.
  folder.WriteFile("short.wav", Pcm16Wav(44100, 1000, 600));
  const Result result = RunProgram(hostProgram, "--plugin '" + std::string(KELVANE_LIBRARY) + "' --quiet --output out short.wav",
                                   directory.string());
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("kelvane-host: warning: short.wav is shorter than its header says (1200 of 2000 bytes of "
                               "audio): it was cut short; the 600 frames it holds are read"),
            std::string::npos)
      << result.output;
  Audio output;
  ASSERT_TRUE(ReadWav(directory / "out" / "short.wav", output));
  // The copy has the length that was really read, not padded to the 1000 frames of the header.
  EXPECT_EQ(output.Frames(), 600u);
}

// Without a display both interfaces write the plug-in's in-memory drawing of the open editor.
TEST_F(KelvaneHostTest, WithoutADisplayBothInterfacesWriteTheEditorsInMemoryPicture)
{
  for (const fs::path& plugin : {fs::path(KELVANE_LIBRARY), buildDirectory / "RKelvane.vst3"})
  {
    SCOPED_TRACE(plugin.string());
    // Named after the extension, .so.ppm and .vst3.ppm, so the second run cannot pass on the
    // picture left by the first.
    const fs::path picture = directory / (plugin.extension().string() + ".ppm");
    const Result result = RunProgram("/usr/bin/env", "-u DISPLAY '" + hostProgram.string() + "' --plugin '" +
                                                         plugin.string() + "' --list --quiet --editor 2 --editor-picture '" +
                                                         picture.string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    int width = 0, height = 0;
    // Searched without the plug-in's name, which differs between the two runs.
    const size_t at = result.output.find(": editor ");
    ASSERT_NE(at, std::string::npos) << result.output;
    ASSERT_EQ(std::sscanf(result.output.c_str() + at, ": editor %d x %d", &width, &height), 2) << result.output;
    const Picture drawn = ReadPpm(picture);
    EXPECT_EQ(drawn.width, width);
    EXPECT_EQ(drawn.height, height);
    std::vector<uint32_t> colours = drawn.pixels;
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "a drawn editor";
  }
}

// Named outputs are treated as the copies in the output folder: a link there, dangling or
// not, is not written through and stays a link, with a message; nothing is written.
TEST_F(KelvaneHostTest, ALinkWhereANamedOutputWouldGoIsNotWrittenThrough)
{
  WriteWav(directory / "in.wav", Chirp(44100, 1, 500, 0.5));
  folder.WriteFile("kept.ppm", Bytes{'k', 'e', 'p', 't'});
  // The link's target folder does not exist, so following the link would either fail or create
  // "elsewhere"; both are told apart from a refusal below.
  fs::create_symlink("elsewhere/state", directory / "state-link");
  // The other kind of link: its target exists, and the snapshot would show if kept.ppm were
  // overwritten.
  fs::create_symlink("kept.ppm", directory / "picture-link");
  const std::map<std::string, Bytes> before = FolderContents(directory.string());
  const std::string vst2 = "--plugin '" + std::string(KELVANE_LIBRARY) + "' --quiet --output fresh ";
  const struct
  {
    std::string arguments;
    std::string says;
  } cases[] = {
      {vst2 + "--save-state state-link in.wav",
       "cannot write the state state-link: it is a link; it is not written through: remove it or name another file"},
      {vst2 + "--editor 1 --editor-picture picture-link in.wav",
       "cannot write the editor picture picture-link: it is a link; it is not written through"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.arguments);
    const Result result = RunProgram(hostProgram, c.arguments, directory.string());
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("kelvane-host: " + c.says), std::string::npos) << result.output;
    EXPECT_TRUE(FolderContents(directory.string()) == before);
    // is_symlink looks at the link itself, so replacing it by a regular file of the same name
    // would fail here.
    EXPECT_TRUE(fs::is_symlink(directory / "picture-link"));
    EXPECT_FALSE(fs::exists(directory / "elsewhere"));
    EXPECT_FALSE(fs::exists(directory / "fresh"));
  }
}

// On a full disk every file kelvane-host writes fails with a message, and the older copy,
// state and picture of those names stay whole; no part of a new one is left.
TEST_F(KelvaneHostTest, OnAFullDiskTheOlderOutputsStayWholeAndNoPartIsLeft)
{
  FullFileSystem disk(256);
  // Such a file system cannot be had on every machine, so the test is skipped with the reason
  // rather than failed.
  if (!disk.IsMounted())
    GTEST_SKIP() << "no file system of its own: " << disk.Reason();
  // The input lives in the ordinary folder; only the outputs are aimed at the full disk.
  WriteWav(directory / "in.wav", Chirp(44100, 1, 20000, 0.5));
  std::string full = disk.Path("");
  full.pop_back();  // the folder, without its last slash
  const Bytes older{'o', 'l', 'd', 'e', 'r'};
  // The older files have to be written before Fill(), while there is still room.
  for (const char* name : {"in.wav", "state", "editor.ppm"})
  {
    std::ofstream file(full + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(older.data()), std::streamsize(older.size()));
  }
  disk.Fill();
  // Taken once the disk is full, so it shows the state that each failed write has to preserve.
  const std::map<std::string, Bytes> before = FolderContents(full);
  const std::string vst2 = "--plugin '" + std::string(KELVANE_LIBRARY) + "' --quiet --output '" + full + "' ";
  const struct
  {
    std::string arguments;
    std::string says;
  } cases[] = {
      {vst2 + "in.wav", "cannot write " + full + "/in.wav: "},
      {vst2 + "--save-state '" + full + "/state' --list", "no state saved to " + full + "/state: "},
      {"--plugin '" + std::string(KELVANE_LIBRARY) + "' --list --quiet --editor 1 --editor-picture '" + full +
           "/editor.ppm'",
       "no picture of the editor's window saved to " + full + "/editor.ppm"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.arguments);
    // Without DISPLAY the picture comes from the plug-in's own drawing, so the last case does not
    // depend on a screen.
    const Result result = RunProgram("/usr/bin/env", "-u DISPLAY '" + hostProgram.string() + "' " + c.arguments,
                                     directory.string());
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    EXPECT_TRUE(FolderContents(full) == before);
    // Counts what is on the disk besides the file that fills it. The three older files must be the
    // only ones; a temporary file left by a failed write would make it 4.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(full))
      entries += entry.path().filename() != ".filler" ? 1 : 0;
    EXPECT_EQ(entries, 3u);
  }
}
}  // namespace
