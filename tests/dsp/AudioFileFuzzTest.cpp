#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "support/AudioFileTestSupport.h"

namespace {

const char* const kNoException = "(no exception)";

// Loads from a block of exactly the file's size, so that any read past it is a fault the
// sanitizer sees. Returns the message of the RException, or kNoException. Other exceptions
// escape and fail the test.
std::string Load(const Bytes& bytes, StreamLoader loader, RAudioSample& sample)
{
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  if (!bytes.empty())
    std::memcpy(exact.get(), bytes.data(), bytes.size());
  RMemoryStream stream;
  stream.Attach(exact.get(), int32_t(bytes.size()));
  return MessageOf([&] { (sample.*loader)(stream); });
}

std::string Load(const Bytes& bytes, StreamLoader loader)
{
  RAudioSample sample;
  return Load(bytes, loader, sample);
}

void ExpectSane(const RAudioSample& sample)
{
  ASSERT_GE(sample.channels, 1);
  ASSERT_LE(sample.channels, 8);
  ASSERT_GE(sample.frames, 0);
  // An empty result (which LoadFile refuses) may hold no channel arrays.
  if (sample.frames == 0)
    return;
  for (int32_t c = 0; c < sample.channels; ++c)
  {
    ASSERT_NE(sample.data[c], nullptr);
    EXPECT_EQ(sample.data[c][-1], 0.0f);
    EXPECT_EQ(sample.data[c][sample.frames], 0.0f);
  }
}

std::string Invalid(const char* reason)
{
  return std::string("Invalid file contents. ") + reason;
}

const std::string kReadError = "Could not read required data from stream.";

Bytes SmallWav()
{
  return WavFile(1, 2, 44100, 16, PcmBytes(TestSignal(50, 2, 16), 16));
}

Bytes SmallAiff()
{
  Bytes data;
  for (int32_t s : TestSignal(50, 2, 16))
    AppendBE16(data, uint32_t(s));
  return AiffFile(2, 44100.0, 16, data);
}

Bytes SmallRaf()
{
  return RafFile(44100, 2, 50, 1.0f, TestSignal(50, 2, 32));
}

Bytes SmallFlac()
{
  return FlacFile(TestSignal(1500, 2, 16), 2, 16, 44100);
}

// Bytes written over a seed file at an offset, and the message the load must give.
struct Patch
{
  const char* label;
  size_t at;
  std::vector<uint8_t> bytes;
  std::string message;
};

Bytes Patched(Bytes bytes, const Patch& patch)
{
  for (size_t i = 0; i < patch.bytes.size(); ++i)
    bytes[patch.at + i] = patch.bytes[i];
  return bytes;
}

void ExpectPatches(const Bytes& seed, StreamLoader loader, const std::vector<Patch>& patches)
{
  for (const Patch& patch : patches)
    EXPECT_EQ(Load(Patched(seed, patch), loader), patch.message) << patch.label;
}

// Random bytes changed, mostly in the first 64; every outcome must be a load or an RException.
void FuzzRandomly(const Bytes& seed, StreamLoader loader, int32_t rounds)
{
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int32_t round = 0; round < rounds; ++round)
  {
    Bytes bytes = seed;
    const uint32_t changes = 1 + next() % 4;
    for (uint32_t i = 0; i < changes; ++i)
    {
      const size_t at = next() % 4 ? next() % std::min<size_t>(64, bytes.size()) : next() % bytes.size();
      const uint32_t kind = next() % 3;
      bytes[at] = kind == 0 ? uint8_t(next()) : kind == 1 ? uint8_t(0xFF) : uint8_t(0);
    }
    if (next() % 8 == 0)
      bytes.resize(next() % bytes.size());
    RAudioSample sample;
    const std::string message = Load(bytes, loader, sample);
    if (message == kNoException)
      ExpectSane(sample);
    else
      EXPECT_FALSE(message.empty()) << "round " << round;
  }
}

} // namespace

TEST(AudioFileFuzzTest, TruncatedWavAtEveryLength)
{
  const Bytes seed = SmallWav();
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    std::string expected;
    if (length < 12)
      expected = Invalid("No WAVe header found.");
    else if (length < 16)
      expected = Invalid("No chunk identifier found.");
    else if (length < 36)
      expected = Invalid("No format chunk found.");
    else if (length < 40)
      expected = Invalid("No chunk identifier found.");
    else if (length < 44)
      expected = Invalid("No data chunk length found.");
    else
      expected = Invalid("Could not load WAV samples.");
    ASSERT_EQ(Load(cut, &RAudioSample::LoadWav), expected) << "length " << length;
  }
}

TEST(AudioFileFuzzTest, TruncatedAiffAtEveryLength)
{
  const Bytes seed = SmallAiff();
  // COMM at 12 (18 bytes of fields from 20), SSND at 38, samples from 54.
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    const std::string expected = length < 54 ? kReadError : Invalid("Could not load AIFF samples.");
    ASSERT_EQ(Load(cut, &RAudioSample::LoadAiff), expected) << "length " << length;
  }
}

TEST(AudioFileFuzzTest, TruncatedRafAtEveryLength)
{
  const Bytes seed = SmallRaf();
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    const std::string expected = length < 60 ? Invalid("No RAF header found.") : Invalid("Could not load samples.");
    ASSERT_EQ(Load(cut, &RAudioSample::LoadRaf), expected) << "length " << length;
  }
}

TEST(AudioFileFuzzTest, TruncatedFlacAtEveryLength)
{
  const Bytes seed = SmallFlac();
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    RAudioSample sample;
    const std::string message = Load(cut, &RAudioSample::LoadFlac, sample);
    if (message == kNoException)
    {
      ExpectSane(sample);
      EXPECT_LE(sample.frames, 1500);
    }
    else
      ASSERT_EQ(message, "Could not load flac file.") << "length " << length;
  }
}

TEST(AudioFileFuzzTest, HostileWavFields)
{
  // Format fields from 20, data length at 40, samples from 44.
  const Bytes seed = SmallWav();
  const std::string format = Invalid("Invalid WAVe format chunk contents.");
  ExpectPatches(seed, &RAudioSample::LoadWav,
                {{"RIFX", 0, {'R', 'I', 'F', 'X'}, Invalid("The stream is not a RIFF standard file.")},
                 {"not WAVE", 8, {'A', 'V', 'I', ' '}, Invalid("Note a WAVe file.")},
                 {"extensible tag", 20, {0xFE, 0xFF}, Invalid("Invalid WAVe file format tag contents.")},
                 {"format chunk of 8 bytes", 16, {8, 0, 0, 0}, Invalid("No format chunk found.")},
                 {"format chunk past the end", 16, {0xF0, 0xFF, 0xFF, 0x7F}, Invalid("No chunk identifier found.")},
                 {"zero channels", 22, {0, 0}, format},
                 {"nine channels", 22, {9, 0}, format},
                 {"65535 channels", 22, {0xFF, 0xFF}, format},
                 {"zero rate", 24, {0, 0, 0, 0}, format},
                 {"huge rate", 24, {0, 0, 0, 0x80}, format},
                 {"zero bits", 34, {0, 0}, format},
                 {"four bits", 34, {4, 0}, format},
                 {"12 bits", 34, {12, 0}, "Invalid source bitrate."},
                 {"64 bits", 34, {64, 0}, "Invalid source bitrate."},
                 {"zero data length", 40, {0, 0, 0, 0}, Invalid("Invalid data chunk length.")},
                 {"negative data length", 40, {0, 0, 0, 0x80}, Invalid("Invalid data chunk length.")},
                 {"data past the end", 40, {0xFF, 0xFF, 0xFF, 0x7F}, Invalid("Could not load WAV samples.")},
                 {"unknown chunk past the end", 36, {'j', 'u', 'n', 'k', 0xF0, 0xFF, 0xFF, 0xFF},
                  Invalid("No chunk identifier found.")},
                 {"data before format", 12, {'d', 'a', 't', 'a', 4, 0, 0, 0}, format}});
}

TEST(AudioFileFuzzTest, HostileAiffFields)
{
  // Common fields from 20 (rate at 28), sound size at 42, offset at 46.
  const Bytes seed = SmallAiff();
  const std::string common = Invalid("Invalid AIFF common chunk contents.");
  const std::string samples = Invalid("Could not load AIFF samples.");
  ExpectPatches(seed, &RAudioSample::LoadAiff,
                {{"not FORM", 0, {'R', 'I', 'F', 'F'}, Invalid("The stream is not an AIFF standard file.")},
                 {"AIFC", 8, {'A', 'I', 'F', 'C'}, Invalid("The stream is not an AIFF standard file.")},
                 {"zero channels", 20, {0, 0}, common},
                 {"nine channels", 20, {0, 9}, common},
                 {"65535 channels", 20, {0xFF, 0xFF}, common},
                 {"zero bits", 26, {0, 0}, "Invalid source bitrate."},
                 {"12 bits", 26, {0, 12}, "Invalid source bitrate."},
                 {"zero rate", 28, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, common},
                 {"infinite rate", 28, {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, common},
                 {"huge rate", 28, {0x43, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}, common},
                 {"negative rate", 28, {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, common},
                 {"short common chunk", 16, {0, 0, 0, 4}, common},
                 {"common chunk past the end", 16, {0xFF, 0xFF, 0xFF, 0xFF}, kReadError},
                 {"sound data past the end", 42, {0x7F, 0xFF, 0xFF, 0xFF}, samples},
                 {"sound chunk shorter than its header", 42, {0, 0, 0, 4}, samples},
                 {"offset past the end", 46, {0x7F, 0, 0, 0}, samples},
                 {"sound before common", 12, {'S', 'S', 'N', 'D', 0, 0, 0, 8}, "Invalid source bitrate."}});
}

TEST(AudioFileFuzzTest, HostileRafFields)
{
  const Bytes seed = SmallRaf();
  const std::string header = Invalid("Invalid RAF header.");
  const std::string samples = Invalid("Could not load samples.");
  ExpectPatches(seed, &RAudioSample::LoadRaf,
                {{"magic", 0, {'R', 'A', 'F', '2'}, header},
                 {"zero rate", 36, {0, 0, 0, 0}, header},
                 {"negative rate", 36, {0, 0, 0, 0x80}, header},
                 {"zero channels", 40, {0, 0, 0, 0}, header},
                 {"nine channels", 40, {9, 0, 0, 0}, header},
                 {"huge channels", 40, {0xFF, 0xFF, 0xFF, 0x7F}, header},
                 {"zero frames", 44, {0, 0, 0, 0}, header},
                 {"negative frames", 44, {0, 0, 0, 0x80}, header},
                 {"frames past the end", 44, {0xFF, 0xFF, 0xFF, 0x7F}, samples},
                 {"eight channels of 2^28 frames", 40, {8, 0, 0, 0, 0, 0, 0, 0x10}, samples}});
}

TEST(AudioFileFuzzTest, HostileFlacStreamInfo)
{
  const Bytes seed = SmallFlac();
  ASSERT_EQ(std::string(seed.begin(), seed.begin() + 4), "fLaC");
  // STREAMINFO from byte 8: rate in the 20 bits from byte 18, then channels - 1, bits - 1 and
  // the 36-bit total from byte 21 on.
  auto withRate = [&](uint32_t rate) {
    Bytes bytes = seed;
    bytes[18] = uint8_t(rate >> 12);
    bytes[19] = uint8_t(rate >> 4);
    bytes[20] = uint8_t((bytes[20] & 0x0F) | ((rate & 0x0F) << 4));
    return bytes;
  };
  Bytes noTotal = seed;
  noTotal[21] &= 0xF0;
  std::fill(noTotal.begin() + 22, noTotal.begin() + 26, 0);
  for (const Bytes& bytes : {withRate(8000), withRate(0), withRate(10999), noTotal})
    EXPECT_EQ(Load(bytes, &RAudioSample::LoadFlac), "Could not load flac file.");

  Bytes eightChannels = seed;
  eightChannels[20] = uint8_t(eightChannels[20] | 0x0E);
  RAudioSample sample;
  const std::string message = Load(eightChannels, &RAudioSample::LoadFlac, sample);
  if (message == kNoException)
    ExpectSane(sample);
}

TEST(AudioFileFuzzTest, RandomDamageGivesLoadsOrExceptions)
{
  FuzzRandomly(SmallWav(), &RAudioSample::LoadWav, 400);
  FuzzRandomly(SmallAiff(), &RAudioSample::LoadAiff, 400);
  FuzzRandomly(SmallRaf(), &RAudioSample::LoadRaf, 400);
  FuzzRandomly(SmallFlac(), &RAudioSample::LoadFlac, 400);
}

TEST(AudioFileFuzzTest, MpegHostileInput)
{
  const Bytes silence(3000, 0);
  const std::string message = Load(silence, &RAudioSample::LoadMpeg);
  EXPECT_EQ(message, Invalid("Error initializing MPEG decoder."));

  Bytes riff;
  AppendText(riff, "RIFF");
  AppendLE32(riff, 100);
  AppendText(riff, "WAVE");
  AppendText(riff, "junk");
  AppendLE32(riff, 0x80000000u);
  Bytes shortRiff(riff.begin(), riff.begin() + 14);
  Bytes pack = {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1, 0, 0, 1, 0x05};
  Bytes info = {'I', 'N', 'F', 'O', 0xFF, 0xFF, 0xFF, 0xFF, 0};
  // Free-format and reserved headers give no bit rate.
  Bytes freeFormat = {0xFF, 0xFB, 0x00, 0x44, 0, 0, 0, 0};
  Bytes reserved = {0xFF, 0xFB, 0x9C, 0x44, 0, 0, 0, 0};
  Bytes id3Huge = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFB};
  struct Case
  {
    const char* label;
    const Bytes* bytes;
    std::string message;
  };
  const Case cases[] = {{"RIFF with a negative chunk", &riff, Invalid("Invalid MPEG header in WAVe file.")},
                        {"RIFF cut in a chunk header", &shortRiff, Invalid("Invalid MPEG header in WAVe file.")},
                        {"program stream without audio", &pack, Invalid("MPEG stream header error.")},
                        {"INFO with a negative size", &info, Invalid("Invalid MPEG header in WAVe file.")},
                        {"free format", &freeFormat, Invalid("Error initializing MPEG decoder.")},
                        {"reserved sampling rate", &reserved, Invalid("Error initializing MPEG decoder.")},
                        {"ID3 tag past the end", &id3Huge, Invalid("Error initializing MPEG decoder.")}};
  for (const Case& test : cases)
    EXPECT_EQ(Load(*test.bytes, &RAudioSample::LoadMpeg), test.message) << test.label;

  for (size_t length = 0; length < 12; ++length)
  {
    const Bytes cut(id3Huge.begin(), id3Huge.begin() + long(length));
    EXPECT_NE(Load(cut, &RAudioSample::LoadMpeg), kNoException) << length;
  }
}

TEST(AudioFileFuzzTest, MpegTruncatedAndDamagedFrames)
{
  if (!HasTool("lame"))
    GTEST_SKIP() << "lame is not installed";
  TempFolder folder;
  const std::vector<int32_t> pcm = TestSignal(4000, 2, 16);
  const std::string wav = folder.WriteFile("in.wav", WavFile(1, 2, 44100, 16, PcmBytes(pcm, 16)));
  ASSERT_TRUE(RunQuiet("lame --quiet -b 96 " + wav + " " + folder.Path("out.mp3")));
  const Bytes seed = ReadFileBytes(folder.Path("out.mp3"));
  ASSERT_GT(seed.size(), 1000u);
  for (size_t length = 0; length < seed.size(); length += length < 64 ? 1 : 37)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    RAudioSample sample;
    const std::string message = Load(cut, &RAudioSample::LoadMpeg, sample);
    if (message == kNoException)
      ExpectSane(sample);
    else
      EXPECT_EQ(message.rfind("Invalid file contents. ", 0), 0u) << length << ": " << message;
  }
  FuzzRandomly(seed, &RAudioSample::LoadMpeg, 300);
  FuzzRandomly(RiffWrapped(seed), &RAudioSample::LoadMpeg, 200);
  FuzzRandomly(ProgramStream(seed), &RAudioSample::LoadMpeg, 200);
}

TEST(AudioFileFuzzTest, UnknownExtensionTriesEveryReader)
{
  TempFolder folder;
  uint32_t state = 99;
  for (int32_t round = 0; round < 20; ++round)
  {
    Bytes bytes(size_t(round * 13 + 1));
    for (uint8_t& b : bytes)
    {
      state = state * 1103515245u + 12345u;
      b = uint8_t(state >> 16);
    }
    const std::string path = folder.WriteFile("noise.bin", bytes);
    RAudioSample sample;
    EXPECT_EQ(MessageOf([&] { sample.LoadFile(RString::FromText(path.c_str())); }),
              "Unknown audio format " + path + ".");
  }
}
