// Audio files damaged at random from the suite's seed: every load ends in a sound sample or
// an RException within the load limit.

#include "dsp/AudioFileDamage.h"

namespace {

// Random bytes changed, mostly in the first 64; every outcome must be a load or an RException.
// Each file has rounds of its own, numbered from its bytes.
void FuzzRandomly(const Bytes& seed, StreamLoader loader, int32_t rounds)
{
  const uint32_t fuzzSeed = FuzzSeed(12345);
  // A 64-bit FNV-1a hash of the file, which sets the rounds of one seed file apart from those of
  // another.
  uint64_t file = 14695981039346656037ull;
  for (uint8_t byte : seed)
    file = (file ^ byte) * 1099511628211ull;
  uint32_t state = 0;
  // A linear congruential generator modulo 2^32. Its lowest bits repeat after very few steps, so
  // they are shifted out before the small moduli below use the result.
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int32_t round = 0; round < rounds; ++round)
  {
    // The state starts anew in each round, so a round depends on its number and file but not on
    // the rounds before it.
    state = RoundSeed(fuzzSeed, file + uint64_t(round));
    Bytes bytes = seed;
    const uint32_t changes = 1 + next() % 4;
    for (uint32_t i = 0; i < changes; ++i)
    {
      // Three of four changes hit the first 64 bytes, where headers lie. The minimum keeps the
      // offset inside a shorter file; the seed must not be empty, or the modulo would divide by
      // zero.
      const size_t at = next() % 4 ? next() % std::min<size_t>(64, bytes.size()) : next() % bytes.size();
      const uint32_t kind = next() % 3;
      bytes[at] = kind == 0 ? uint8_t(next()) : kind == 1 ? uint8_t(0xFF) : uint8_t(0);
    }
    // One round in eight also cuts the file, to between 0 and size - 1 bytes. This comes after the
    // changes because their offsets need the full, non-empty file.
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

TEST(AudioFileFuzzTest, RandomDamageGivesLoadsOrExceptions)
{
  FuzzRandomly(SmallWav(), &RAudioSample::LoadWav, 400);
  FuzzRandomly(WavFile(1, 3, 48000, 24, PcmBytes(TestSignal(40, 3, 24), 24)), &RAudioSample::LoadWav, 200);
  FuzzRandomly(WavFile(3, 2, 44100, 32, PcmBytes(TestSignal(40, 2, 32), 32)), &RAudioSample::LoadWav, 200);
  FuzzRandomly(SmallAiff(), &RAudioSample::LoadAiff, 400);
  // AIFF holds 8-bit samples signed, so the cast keeps the two's complement byte: -1 becomes 0xFF.
  Bytes signed8;
  for (int32_t s : TestSignal(60, 1, 8))
    signed8.push_back(uint8_t(s));
  FuzzRandomly(AiffFile(1, 22050.0, 8, signed8, 4), &RAudioSample::LoadAiff, 200);
  FuzzRandomly(SmallRaf(), &RAudioSample::LoadRaf, 400);
  FuzzRandomly(SmallFlac(), &RAudioSample::LoadFlac, 400);
  FuzzRandomly(FlacFile(TestSignal(600, 8, 24), 8, 24, 96000), &RAudioSample::LoadFlac, 200);
  FuzzRandomly(WithoutAnnouncedLength(SmallFlac()), &RAudioSample::LoadFlac, 200);
  // 200000 frames x 8 channels x 4 bytes are 6.4 million bytes, above the 4 MB limit, so these
  // rounds also reach the refusal by size.
  FuzzRandomly(SilentFlac(8, 200000, 200000, 4096), &RAudioSample::LoadFlac, 200);
  for (const Bytes& seed : SilentMpegSeeds())
    FuzzRandomly(seed, &RAudioSample::LoadMpeg, 100);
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
  // Tries every length up to 64, then steps of 37: 101, 138 and so on.
  for (size_t length = 0; length < seed.size(); length += length < 64 ? 1 : 37)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    RAudioSample sample;
    const std::string message = Load(cut, &RAudioSample::LoadMpeg, sample);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the reason open.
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
  const uint32_t fuzzSeed = FuzzSeed(99);
  for (int32_t round = 0; round < 20; ++round)
  {
    uint32_t state = RoundSeed(fuzzSeed, uint32_t(round));
    // Sizes run from 1 byte in round 0 to 248 in round 19.
    Bytes bytes(size_t(round * 13 + 1));
    for (uint8_t& b : bytes)
    {
      state = state * 1103515245u + 12345u;
      b = uint8_t(state >> 16);
    }
    const std::string path = folder.WriteFile("noise.bin", bytes);
    RAudioSample sample;
    // Noise that holds an MPEG frame header passes that reader and yields no audio.
    const std::string message = MessageOf([&] { sample.LoadFile(RString::FromText(path.c_str())); });
    EXPECT_TRUE(message == "Unknown audio format " + path + "." || message == "Empty audio file.")
        << round << ": " << message;
  }
}
