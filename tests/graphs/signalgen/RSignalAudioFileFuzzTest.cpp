// Untrusted audio files on their way into a signal generator: bounded loads that replace the
// sample only when whole, and seeded random damage to good files that only ever ends in an
// RException or in a sample the generator takes and analyses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dsp/RAudioSample.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RException.h"
#include "graphs/signalgen/RSignalAudioFiles.h"
#include "support/AudioFileTestSupport.h"
#include "support/SeededRandom.h"

namespace
{
RString Text(const std::string& path)
{
  return RString::FromText(path.c_str());
}

// Loads a small file, fails on a big one, then loads the big one with one byte more allowance,
// using the same sample object throughout.
TEST(RSignalAudioFiles, ALoadOverTheLimitFailsAndKeepsTheSample)
{
  TempFolder files("kelvane-signal-limit");
  const std::string small = files.WriteFile("small.wav", WavFile(1, 1, 44100, 16, PcmBytes(TestSignal(100, 1, 16), 16)));
  const std::string big = files.WriteFile("big.wav", WavFile(1, 2, 44100, 16, PcmBytes(TestSignal(50000, 2, 16), 16)));
  RAudioSample sample;
  // The limit is 1048576 bytes, while 100 mono frames need only 400 bytes as floats.
  LoadBoundedAudioFile(sample, Text(small), 1 << 20);
  ASSERT_EQ(sample.frames, 100);
  // Remembered because the bounded load must leave the object's own limit as it found it, after a
  // throw as well as after a success.
  const int64_t limit = sample.loadLimit;
  // 50000 stereo frames need 400000 bytes of floats.
  EXPECT_THROW(LoadBoundedAudioFile(sample, Text(big), 399999), RException);
  EXPECT_EQ(sample.frames, 100);
  EXPECT_EQ(sample.channels, 1);
  EXPECT_EQ(sample.loadLimit, limit);
  // 50000 frames times 2 channels times 4 bytes is exactly 400000, so the limit itself is still
  // allowed and 399999 is one byte short.
  LoadBoundedAudioFile(sample, Text(big), 400000);
  EXPECT_EQ(sample.frames, 50000);
  EXPECT_EQ(sample.loadLimit, limit);
}

TEST(RSignalAudioFiles, DamagedFilesEndInAnExceptionOrAUsableSample)
{
  TempFolder files("kelvane-signal-fuzz");
  const std::vector<Bytes> seeds = {
      WavFile(1, 1, 44100, 16, PcmBytes(TestSignal(9000, 1, 16), 16)),
      WavFile(1, 2, 22050, 24, PcmBytes(TestSignal(4000, 2, 24), 24)),
      WavFile(3, 1, 48000, 32, PcmBytes(TestSignal(2000, 1, 32), 32)),
      AiffFile(1, 44100, 16, PcmBytes(TestSignal(3000, 1, 16), 16)),
  };
  // Runs parallel to the seeds: the same index picks the bytes and the file name, so the ending
  // matches the format. A new seed needs a name here.
  const char* const names[] = {"a.wav", "b.wav", "c.wav", "d.aif"};
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  // One generator lives through all rounds, so each file meets the state that the earlier ones
  // left.
  RSignalGenerator generator;
  int32_t taken = 0, refused = 0;
  for (int32_t round = 0; round < 160; ++round)
  {
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    // Taking turns gives each of the four seeds 40 of the 160 rounds.
    const size_t which = size_t(round) % seeds.size();
    Bytes bytes = seeds[which];
    // Overwritten bytes, a cut, or a grown tail.
    const int32_t edits = 1 + int32_t(random() % 8);
    // The check for empty bytes guards the remainder below against a division by zero.
    for (int32_t e = 0; e < edits && !bytes.empty(); ++e)
      bytes[random() % bytes.size()] = uint8_t(random());
    // The + 1 lets the new length be anything from 0 to the full size. Files that are not cut may
    // grow by up to 63 bytes of one repeated value.
    if (random() % 3 == 0)
      bytes.resize(random() % (bytes.size() + 1));
    else if (random() % 5 == 0)
      bytes.resize(bytes.size() + random() % 64, uint8_t(random()));
    const std::string path = files.WriteFile(names[which], bytes);
    try
    {
      // The limit is 4194304 bytes of sample data, whatever length a damaged header claims.
      LoadBoundedAudioFile(generator.loadedSample, Text(path), int64_t(4) << 20);
      generator.SetCustomSample(generator.loadedSample);
      generator.AnalyseCustomSample();
      generator.SignalGeneratorCompute();
      // Reached only when all four calls above succeed; an RException from any of them counts as a
      // refusal. Other exception types are not caught and fail the test.
      ++taken;
    }
    catch (const RException& error)
    {
      EXPECT_FALSE(error.GetMessage().IsEmpty()) << round;
      ++refused;
    }
    // Looks at every 512th entry, after a refusal as well, when the table must still be usable.
    for (int32_t i = 0; i < SignalTableSize; i += 512)
      ASSERT_TRUE(std::isfinite(generator.table[i])) << round;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

}  // namespace
