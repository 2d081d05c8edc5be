#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "support/AudioFileTestSupport.h"

namespace {

// The float a PCM sample of the given width becomes.
float Expected(int32_t s, int32_t bits, int32_t channels)
{
  switch (bits)
  {
  case 8: return float(s * 0.007874015718698502);
  case 16: return float(s * 3.0518509447574615e-05);
  case 24: return float(s * 1.1920930376163597e-07);
  default: return channels == 1 ? float(s) * 4.6566134e-10f : float(s * 4.656613150633165e-10);
  }
}

void ExpectSamples(const RAudioSample& sample, const std::vector<int32_t>& source, int32_t channels,
                   int32_t bits)
{
  ASSERT_EQ(sample.channels, channels);
  ASSERT_EQ(size_t(sample.frames) * size_t(channels), source.size());
  int32_t mismatches = 0;
  for (int32_t f = 0; f < sample.frames; ++f)
    for (int32_t c = 0; c < channels; ++c)
      if (sample.data[c][f] != Expected(source[size_t(f) * size_t(channels) + size_t(c)], bits, channels))
        ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

Bytes BigEndian(const std::vector<int32_t>& samples, int32_t bits)
{
  Bytes bytes;
  for (int32_t s : samples)
    for (int32_t i = bits / 8 - 1; i >= 0; --i)
      bytes.push_back(uint8_t(uint32_t(s) >> (8 * i)));
  return bytes;
}

} // namespace

TEST(RAudioFileLoaderTest, WavLoadsEveryIntegerFormatExactly)
{
  struct Case
  {
    int32_t bits, channels, rate;
  };
  const Case cases[] = {{8, 1, 8000}, {8, 2, 11025}, {16, 1, 44100}, {16, 2, 48000}, {16, 6, 44100},
                        {24, 1, 96000}, {24, 2, 44100}, {32, 1, 44100}, {32, 2, 192000}, {32, 8, 44100}};
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.bits << " bits, " << test.channels << " channels");
    const std::vector<int32_t> source = TestSignal(700, test.channels, test.bits);
    RAudioSample sample;
    LoadBytes(sample, WavFile(1, test.channels, test.rate, test.bits, PcmBytes(source, test.bits)),
              &RAudioSample::LoadWav);
    EXPECT_EQ(sample.sampleRate, double(test.rate));
    EXPECT_EQ(sample.bitsPerSample, test.bits);
    EXPECT_FALSE(sample.floatData);
    ExpectSamples(sample, source, test.channels, test.bits);
    EXPECT_EQ(sample.data[0][sample.frames], 0.0f);
  }
}

TEST(RAudioFileLoaderTest, WavFloatSamplesAreCopiedAsTheyStand)
{
  for (int32_t channels : {1, 2, 3})
  {
    std::vector<float> values(size_t(1500 * channels));
    for (size_t i = 0; i < values.size(); ++i)
      values[i] = float(i) * 0.001f - 1.25f;
    Bytes data(values.size() * 4);
    std::memcpy(data.data(), values.data(), data.size());
    RAudioSample sample;
    LoadBytes(sample, WavFile(3, channels, 44100, 32, data), &RAudioSample::LoadWav);
    ASSERT_EQ(sample.channels, channels);
    ASSERT_EQ(sample.frames, 1500);
    EXPECT_TRUE(sample.floatData);
    EXPECT_EQ(sample.bitsPerSample, 32);
    for (int32_t f = 0; f < 1500; ++f)
      for (int32_t c = 0; c < channels; ++c)
        ASSERT_EQ(sample.data[c][f], values[size_t(f * channels + c)]) << channels << " channels, frame " << f;
  }
}

TEST(RAudioFileLoaderTest, WavSkipsOtherChunksWithPadAndIgnoresPartialFrames)
{
  Bytes list;
  AppendText(list, "LIST");
  AppendLE32(list, 5);
  AppendText(list, "INFOx");
  list.push_back(0);  // pad byte of the odd chunk
  const std::vector<int32_t> source = {1000, -1000, 2000, -2000};
  RAudioSample sample;
  LoadBytes(sample, WavFile(1, 2, 44100, 16, PcmBytes(source, 16), list), &RAudioSample::LoadWav);
  ExpectSamples(sample, source, 2, 16);

  // 6 bytes of 24-bit stereo are one frame; a trailing partial frame is ignored.
  LoadBytes(sample, WavFile(1, 2, 44100, 24, PcmBytes({5, -5, 7}, 24)), &RAudioSample::LoadWav);
  EXPECT_EQ(sample.frames, 1);
  EXPECT_EQ(sample.data[1][0], Expected(-5, 24, 2));
}

TEST(RAudioFileLoaderTest, AiffLoadsBigEndianSamples)
{
  struct Case
  {
    int32_t bits, channels;
    double rate;
    uint32_t offset;
    double expectedRate;
  };
  const Case cases[] = {{16, 1, 44100.0, 0, 44100.0}, {16, 2, 48000.0, 4, 48000.0},
                        {24, 2, 96000.0, 0, 96000.0}, {32, 1, 22050.5, 0, 22051.0},
                        {32, 2, 8000.25, 12, 8000.0}};
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.bits << " bits, offset " << test.offset);
    const std::vector<int32_t> source = TestSignal(333, test.channels, test.bits);
    RAudioSample sample;
    LoadBytes(sample, AiffFile(test.channels, test.rate, test.bits, BigEndian(source, test.bits), test.offset),
              &RAudioSample::LoadAiff);
    EXPECT_EQ(sample.sampleRate, test.expectedRate);
    EXPECT_EQ(sample.bitsPerSample, test.bits);
    EXPECT_FALSE(sample.floatData);
    ExpectSamples(sample, source, test.channels, test.bits);
  }
}

TEST(RAudioFileLoaderTest, AiffEightBitSamplesAreSigned)
{
  RAudioSample sample;
  LoadBytes(sample, AiffFile(1, 8000.0, 8, {0x00, 0x7F, 0x81, 0x80}), &RAudioSample::LoadAiff);
  ASSERT_EQ(sample.frames, 4);
  EXPECT_EQ(sample.data[0][0], 0.0f);
  EXPECT_EQ(sample.data[0][1], 1.0f);
  EXPECT_EQ(sample.data[0][2], -1.0f);
  EXPECT_LT(sample.data[0][3], -1.0f);
}

TEST(RAudioFileLoaderTest, RafLoadsScaledChannels)
{
  const std::vector<int32_t> stored = {2147483647, -2147483647, 0, 1000, 5, -6, 7, -8};
  const float scale = 0.5f;
  RAudioSample sample;
  LoadBytes(sample, RafFile(32000, 2, 4, scale, stored), &RAudioSample::LoadRaf);
  ASSERT_EQ(sample.channels, 2);
  ASSERT_EQ(sample.frames, 4);
  EXPECT_EQ(sample.sampleRate, 32000.0);
  EXPECT_EQ(sample.bitsPerSample, 32);
  EXPECT_EQ(sample.sourceScale, scale);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t f = 0; f < 4; ++f)
      EXPECT_EQ(sample.data[c][f], float(stored[size_t(c * 4 + f)] * (double(scale) / 2147483647.0)));
  EXPECT_EQ(sample.data[0][0], 0.5f);
}

TEST(RAudioFileLoaderTest, LoadFileDispatchesByExtension)
{
  TempFolder folder;
  const std::vector<int32_t> source = TestSignal(100, 2, 16);
  const Bytes wav = WavFile(1, 2, 44100, 16, PcmBytes(source, 16));
  const Bytes aiff = AiffFile(2, 44100.0, 16, BigEndian(source, 16));
  const Bytes raf = RafFile(44100, 1, 3, 1.0f, {1, 2, 3});

  struct Case
  {
    const char* name;
    const Bytes* bytes;
    int32_t frames;
  };
  const Case loads[] = {{"Song.WAV", &wav, 100}, {"take.aiff", &aiff, 100}, {"take.Aif", &aiff, 100},
                        {"own.RAF", &raf, 3},     {"x.bin", &wav, 100},     {"noextension", &aiff, 100},
                        {"wav.as.raf.data", &raf, 3}};
  for (const Case& test : loads)
  {
    RAudioSample sample;
    sample.LoadFile(RString::FromText(folder.WriteFile(test.name, *test.bytes).c_str()));
    EXPECT_EQ(sample.frames, test.frames) << test.name;
  }

  // The chosen reader's own error reaches the caller.
  const RString aifc = RString::FromText(folder.WriteFile("take.AIFC", AiffFile(2, 44100.0, 16, {0, 1, 0, 1}, 0, "AIFC")).c_str());
  RAudioSample sample;
  EXPECT_EQ(MessageOf([&] { sample.LoadFile(aifc); }),
            "Invalid file contents. The stream is not an AIFF standard file.");
  const RString notWav = RString::FromText(folder.WriteFile("fake.wav", aiff).c_str());
  EXPECT_EQ(MessageOf([&] { sample.LoadFile(notWav); }),
            "Invalid file contents. The stream is not a RIFF standard file.");

  const std::string text = folder.WriteFile("x.bin", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  try
  {
    sample.LoadFile(RString::FromText(text.c_str()));
    FAIL() << "text loaded";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), RString::FromText(("Unknown audio format " + text + ".").c_str()));
    EXPECT_EQ(e.GetCode(), 0);
  }

  // Fewer data bytes than one frame.
  const RString empty = RString::FromText(folder.WriteFile("empty.wav", WavFile(1, 2, 44100, 16, {1, 2})).c_str());
  try
  {
    sample.LoadFile(empty);
    FAIL() << "empty file loaded";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Empty audio file.");
    EXPECT_EQ(e.GetCode(), 0);
  }

  const std::string missing = folder.Path("missing.wav");
  EXPECT_EQ(MessageOf([&] { sample.LoadFile(RString::FromText(missing.c_str())); }),
            "File \"" + missing + "\" could not be open. Make sure it exists.");
}
