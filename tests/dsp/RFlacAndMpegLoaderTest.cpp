/*
 * Checks that RAudioSample decodes FLAC and MPEG audio correctly and refuses data it cannot use.
 * FLAC is lossless, so those samples are compared exactly with the source; the MPEG files are made
 * by running lame or twolame on generated sines and judged by their signal-to-error ratio.
 * LoadBytes hands bytes to one chosen loader, whereas LoadFile takes a path and picks the loader
 * itself. Refusals arrive as RException, whose message MessageOf returns as text, with "(no
 * exception)" for a load that succeeds. The MPEG tests are skipped when the encoder they need is
 * not installed.
 */
#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "support/AudioFileTestSupport.h"

namespace {

RString PathText(const std::string& path)
{
  return RString::FromText(path.c_str());
}

Bytes Concat(const Bytes& a, const Bytes& b)
{
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Encodes a sine (and a second, different one on the right) with lame; empty when lame is missing.
struct Mp3Source
{
  // Interleaved 16-bit values: channel c of frame f is at f * channels + c.
  std::vector<int32_t> pcm;
  Bytes mp3;
};

Mp3Source EncodeMp3(const TempFolder& folder, int32_t frames, int32_t channels, int32_t rate,
                    const std::string& options)
{
  Mp3Source result;
  result.pcm.resize(size_t(frames) * size_t(channels));
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t c = 0; c < channels; ++c)
      result.pcm[size_t(f * channels + c)] =
          int32_t(std::lround(12000.0 * std::sin(2.0 * M_PI * (440.0 + 220.0 * c) * f / rate)));
  // The file names are fixed, so a second call with the same folder overwrites the first call's
  // files. The WAV stays on disk, where another encoder can read it.
  const std::string wav = folder.WriteFile("source.wav", WavFile(1, channels, rate, 16, PcmBytes(result.pcm, 16)));
  const std::string mp3 = folder.Path("source.mp3");
  // When the command fails mp3 stays empty, so tests that decode it check for that first.
  if (RunQuiet("lame --quiet " + options + " " + wav + " " + mp3))
    result.mp3 = ReadFileBytes(mp3);
  return result;
}

// Signal-to-error ratio in dB of the decoded channel against the source, at the best shift.
double BestSnr(const RAudioSample& sample, const std::vector<int32_t>& pcm, int32_t channels, int32_t c)
{
  const int32_t sourceFrames = int32_t(pcm.size()) / channels;
  double best = -1e9;
  // Encoder and decoder delay the audio by an amount not known here, so each shift up to 1200
  // frames either way is tried and the best one counts.
  for (int32_t shift = -1200; shift <= 1200; ++shift)
  {
    double signal = 0.0, error = 0.0;
    // Leaving out 2000 frames at each end keeps the codec's start and end effects out of the
    // ratio, and a step of 3 saves time. The source has to be longer than 4000 frames, or no frame
    // is compared and the result stays at -1e9.
    for (int32_t f = 2000; f < sourceFrames - 2000; f += 3)
    {
      const int32_t g = f + shift;
      // A frame that falls outside the decoded audio is left out of both sums, so signal and error
      // cover the same frames.
      if (g < 0 || g >= sample.frames)
        continue;
      const double s = pcm[size_t(f * channels + c)] / 32767.0;
      const double d = sample.data[c][g] - s;
      signal += s * s;
      error += d * d;
    }
    if (signal > 0.0 && error > 0.0)
      best = std::max(best, 10.0 * std::log10(signal / error));
  }
  return best;
}

// The counts are checked first, so the loops index only frames that both samples have. A failed
// ASSERT leaves this helper only; the calling test carries on.
void ExpectSameAudio(const RAudioSample& a, const RAudioSample& b)
{
  ASSERT_EQ(a.channels, b.channels);
  ASSERT_EQ(a.frames, b.frames);
  for (int32_t c = 0; c < a.channels; ++c)
    for (int32_t f = 0; f < a.frames; ++f)
      ASSERT_EQ(a.data[c][f], b.data[c][f]) << "channel " << c << " frame " << f;
}

} // namespace

TEST(RFlacLoaderTest, DecodesBitExactIntoTheTopOf32Bits)
{
  struct Case
  {
    int32_t bits, channels, rate;
  };
  const Case cases[] = {{16, 2, 44100}, {16, 1, 11000}, {8, 1, 22050}, {24, 2, 48000},
                        {16, 8, 44100}, {12, 1, 44100}, {20, 2, 96000}, {24, 3, 192000}};
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.bits << " bits, " << test.channels << " channels");
    const int32_t frames = 10000;
    const std::vector<int32_t> source = TestSignal(frames, test.channels, test.bits);
    RAudioSample sample;
    LoadBytes(sample, FlacFile(source, test.channels, test.bits, test.rate), &RAudioSample::LoadFlac);
    ASSERT_EQ(sample.channels, test.channels);
    ASSERT_EQ(sample.frames, frames);
    EXPECT_EQ(sample.sampleRate, double(test.rate));
    EXPECT_EQ(sample.bitsPerSample, test.bits);
    // Mismatches are counted and reported once per case; the eight-channel case alone compares
    // 80000 samples.
    int32_t mismatches = 0;
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t c = 0; c < test.channels; ++c)
      {
        // The sample is moved to the top of 32 bits, through uint32_t because it may be negative,
        // and then scaled by about 2^-31. A 16-bit sample of 1 becomes 65536 and then about
        // 0.0000305. The test is for equality, so the conversion to float must come before the
        // multiplication, as here.
        const int32_t top = int32_t(uint32_t(source[size_t(f * test.channels + c)]) << (32 - test.bits));
        if (sample.data[c][f] != float(top) * 4.6566134e-10f)
          ++mismatches;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(RFlacLoaderTest, MostNegative16BitSampleIsMinusOne)
{
  std::vector<int32_t> source(4096, 0);
  // The two ends of the 16-bit range: -32768 reaches -1 but 32767 stops one step short of 1. That
  // step is about 3e-5, so the tolerance of 1e-6 can tell the two apart.
  source[7] = -32768;
  source[8] = 32767;
  RAudioSample sample;
  LoadBytes(sample, FlacFile(source, 1, 16, 44100), &RAudioSample::LoadFlac);
  EXPECT_NEAR(sample.data[0][7], -1.0, 1e-6);
  EXPECT_NEAR(sample.data[0][8], 32767.0 / 32768.0, 1e-6);
}

TEST(RFlacLoaderTest, RefusesLowRatesAndOtherData)
{
  // The stream itself is valid and only its rate is too low: 8000 is refused, while the test above
  // loads 11000.
  const Bytes lowRate = FlacFile(TestSignal(2000, 1, 16), 1, 16, 8000);
  const Bytes wav = WavFile(1, 1, 44100, 16, PcmBytes(TestSignal(100, 1, 16), 16));
  for (const Bytes* bytes : {&lowRate, &wav})
  {
    RAudioSample sample;
    try
    {
      LoadBytes(sample, *bytes, &RAudioSample::LoadFlac);
      // Reached only if the load did not throw. FAIL returns from the test, so the handler below
      // never sees it.
      FAIL() << "loaded";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Could not load flac file.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

namespace {

// A FLAC file written by libFLAC to disk, which stores the MD5 signature of the samples.
Bytes SignedFlacFile(const TempFolder& folder, const std::vector<int32_t>& samples, int32_t channels)
{
  const std::string path = folder.Path("signed.flac");
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  // libFLAC accepts these settings only before the encoder is initialised.
  FLAC__stream_encoder_set_channels(encoder, uint32_t(channels));
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, 44100);
  EXPECT_EQ(FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr),
            FLAC__STREAM_ENCODER_INIT_STATUS_OK);
  // The last argument counts samples per channel, not values: 40000 interleaved stereo values are
  // 20000.
  FLAC__stream_encoder_process_interleaved(encoder, samples.data(), uint32_t(samples.size() / size_t(channels)));
  // Finishing writes out the last frame and puts the MD5 signature into the header at the start of
  // the file, so the bytes can be read back only after this.
  FLAC__stream_encoder_finish(encoder);
  FLAC__stream_encoder_delete(encoder);
  return ReadFileBytes(path);
}

} // namespace

TEST(RFlacLoaderTest, SamplesThatDoNotMatchTheSignatureAreRefused)
{
  TempFolder folder;
  const std::vector<int32_t> source = TestSignal(20000, 2, 16);
  const Bytes signed16 = SignedFlacFile(folder, source, 2);
  // The MD5 signature follows the 18 bytes of STREAMINFO fields from byte 8.
  ASSERT_NE(std::count(signed16.begin() + 26, signed16.begin() + 42, 0), 16);
  Bytes wrongSignature = signed16;
  // Byte 30 lies within the signature, bytes 26 to 41, so the audio frames stay intact and only
  // the check at the end can fail.
  wrongSignature[30] ^= 0x01;
  // A damaged byte in the middle of the audio fails a frame's CRC: the frame is lost.
  Bytes damagedFrame = signed16;
  damagedFrame[damagedFrame.size() / 2] ^= 0x10;
  Bytes unsignedDamaged = damagedFrame;
  // The same damaged audio, but with the signature cleared, which in FLAC means that none was
  // stored.
  std::fill(unsignedDamaged.begin() + 26, unsignedDamaged.begin() + 42, 0);

  RAudioSample sample;
  // The intact file goes first, to show that the refusals below come from the changed bytes. One
  // sample object serves for all the loads, so a loader also has to cope with one that is already
  // filled.
  LoadBytes(sample, signed16, &RAudioSample::LoadFlac);
  EXPECT_EQ(sample.frames, 20000);
  for (const Bytes* bytes : {&wrongSignature, &damagedFrame})
    EXPECT_EQ(MessageOf([&] { LoadBytes(sample, *bytes, &RAudioSample::LoadFlac); }), "Could not load flac file.");
  // Without a signature there is nothing to check against.
  EXPECT_EQ(MessageOf([&] { LoadBytes(sample, unsignedDamaged, &RAudioSample::LoadFlac); }), "(no exception)");
}

TEST(RFlacLoaderTest, LoadFileReadsFlacByExtensionAndByTrying)
{
  TempFolder folder;
  const std::vector<int32_t> source = TestSignal(3000, 2, 16);
  const Bytes flac = FlacFile(source, 2, 16, 44100);
  // Only "c.dat" has an extension that names no format, so it depends on the loaders being tried.
  for (const char* name : {"a.flac", "b.FLAC", "c.dat"})
  {
    RAudioSample sample;
    sample.LoadFile(PathText(folder.WriteFile(name, flac)));
    EXPECT_EQ(sample.frames, 3000) << name;
    EXPECT_EQ(sample.channels, 2) << name;
  }
}

// Each test gets a fixture of its own, so the fixed names source.wav and source.mp3 do not clash
// between tests.
class RMpegLoaderTest : public testing::Test
{
protected:
  TempFolder folder;
};

// GTEST_SKIP returns from the function it stands in, so this works only directly in a test body.
// The name must be a string literal, because it is joined to the message at compile time.
#define REQUIRE_TOOL(name)                   \
  if (!HasTool(name))                        \
  GTEST_SKIP() << name " is not installed"


TEST_F(RMpegLoaderTest, DecodesLayerThreeWithinTheCodecError)
{
  REQUIRE_TOOL("lame");
  struct Case
  {
    int32_t channels, rate;
    const char* options;
  };
  const Case cases[] = {{2, 44100, "-b 192"}, {1, 22050, "-m m -b 64"}, {2, 32000, "-b 128"},
                        {1, 16000, "-m m -b 32"}, {2, 24000, "-b 64"}};
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.channels << " channels at " << test.rate);
    // As many frames as the rate, so one second of audio in each case.
    const Mp3Source source = EncodeMp3(folder, test.rate, test.channels, test.rate, test.options);
    ASSERT_FALSE(source.mp3.empty());
    RAudioSample sample;
    LoadBytes(sample, source.mp3, &RAudioSample::LoadMpeg);
    EXPECT_EQ(sample.channels, test.channels);
    EXPECT_EQ(sample.sampleRate, double(test.rate));
    EXPECT_EQ(sample.bitsPerSample, 16);
    // The codec works in whole frames of at most 1152 samples and adds padding, so the length may
    // differ by a little over two of them.
    EXPECT_NEAR(sample.frames, test.rate, 2500);
    // At 20 dB the error has a hundredth of the signal's energy, or about a tenth of its
    // amplitude.
    for (int32_t c = 0; c < test.channels; ++c)
      EXPECT_GT(BestSnr(sample, source.pcm, test.channels, c), 20.0) << "channel " << c;
  }
}

TEST_F(RMpegLoaderTest, DecodesLayerTwo)
{
  REQUIRE_TOOL("twolame");
  // Only the PCM and the WAV are used here, so the mp3 is not checked and twolame is the one tool
  // required.
  const Mp3Source source = EncodeMp3(folder, 30000, 2, 48000, "-b 64");  // writes source.wav
  const std::string mp2 = folder.Path("source.mp2");
  ASSERT_TRUE(RunQuiet("twolame --quiet -b 224 " + folder.Path("source.wav") + " " + mp2));
  RAudioSample sample;
  sample.LoadFile(PathText(mp2));  // "mp2" is no known extension: found by trying
  EXPECT_EQ(sample.channels, 2);
  EXPECT_EQ(sample.sampleRate, 48000.0);
  EXPECT_EQ(sample.bitsPerSample, 16);
  EXPECT_NEAR(sample.frames, 30000, 2500);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_GT(BestSnr(sample, source.pcm, 2, c), 20.0) << "channel " << c;
}

TEST_F(RMpegLoaderTest, ContainersAroundTheFramesGiveTheSameAudio)
{
  REQUIRE_TOOL("lame");
  const Mp3Source source = EncodeMp3(folder, 20000, 2, 44100, "-b 128");
  ASSERT_FALSE(source.mp3.empty());
  RAudioSample plain;
  LoadBytes(plain, source.mp3, &RAudioSample::LoadMpeg);

  // The ID3v2 size has seven bits to a byte: 0x07 * 128 + 0x5E = 896 + 94 = 990. With the 10-byte
  // header the tag comes to 1000 bytes, the length it is padded to below.
  Bytes id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x07, 0x5E};  // 990 bytes of tag body
  id3.resize(1000, 0);
  Bytes id3v1 = {'T', 'A', 'G'};
  id3v1.resize(128, ' ');
  // At 500 bytes the junk stays within the 1024 that the search for a frame will cross, and 0x11
  // cannot begin a frame, whose first byte is 0xFF.
  const Bytes junk(500, 0x11);
  Bytes info;
  AppendText(info, "INFO");
  AppendBE32(info, 6);
  AppendText(info, "abcdef");

  const Bytes riff = RiffWrapped(source.mp3);
  const Bytes program = ProgramStream(source.mp3);

  struct Case
  {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {{"ID3v2 tag of 1000 bytes", Concat(id3, source.mp3)},
                        {"ID3v1 tag at the end", Concat(source.mp3, id3v1)},
                        {"500 bytes of junk", Concat(junk, source.mp3)},
                        {"junk and a trailing tag", Concat(Concat(junk, source.mp3), id3v1)},
                        {"INFO block", Concat(info, source.mp3)},
                        {"RIFF data chunk", riff},
                        {"program stream", program},
                        {"MPEG-2 program stream", ProgramStream(source.mp3, true)}};
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.label);
    RAudioSample sample;
    ASSERT_EQ(MessageOf([&] { LoadBytes(sample, test.bytes, &RAudioSample::LoadMpeg); }), "(no exception)");
    // Exact equality, in length too: a wrapper that left a stray byte in the stream or cost a
    // frame would show here.
    ExpectSameAudio(sample, plain);
  }

  RAudioSample viaFile;
  viaFile.LoadFile(PathText(folder.WriteFile("wrapped.mp3", riff)));
  ExpectSameAudio(viaFile, plain);
}

TEST_F(RMpegLoaderTest, SyncSearchGivesUpAfter1024Bytes)
{
  REQUIRE_TOOL("lame");
  const Mp3Source source = EncodeMp3(folder, 5000, 1, 44100, "-m m -b 64");
  ASSERT_FALSE(source.mp3.empty());
  RAudioSample sample;
  // 2000 bytes of junk put the first frame beyond the search limit, although the audio after it is
  // valid.
  EXPECT_EQ(MessageOf([&] { LoadBytes(sample, Concat(Bytes(2000, 0x11), source.mp3), &RAudioSample::LoadMpeg); }),
            "Invalid file contents. Error initializing MPEG decoder.");
  try
  {
    LoadBytes(sample, Bytes(100, 0), &RAudioSample::LoadMpeg);
    FAIL() << "silence decoded";
  }
  catch (const RException& e)
  {
    // The code is checked as well as the throw: 256 here, where the FLAC loader's refusals carry
    // 0.
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST_F(RMpegLoaderTest, LongFilesDecodeToTheEnd)
{
  REQUIRE_TOOL("lame");
  // 50 seconds: the decoded length must not stop short of the audio.
  const Mp3Source source = EncodeMp3(folder, 50 * 16000, 1, 16000, "-m m -b 32 --resample 16");
  ASSERT_FALSE(source.mp3.empty());
  RAudioSample sample;
  LoadBytes(sample, source.mp3, &RAudioSample::LoadMpeg);
  EXPECT_EQ(sample.sampleRate, 16000.0);
  // Of 800000 frames at most 1200, or 75 ms, may be missing at the end. There is no upper limit,
  // since padding can make the result longer.
  EXPECT_GE(sample.frames, 50 * 16000 - 1200);
}
