// The align tool's reader and writer of takes over hostile files: WAV files of every stored
// format with extra chunks, their bytes changed, cut short or grown, chunk lengths beyond the
// file. Reading either refuses with a message or gives audio; a copy is either refused or
// written and then read back by libsndfile as long as the take plus its delay. Nothing
// crashes, and no chunk length makes the tool hold more than the file. KELVANE_FUZZ_SEED picks
// other inputs.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/AudioFileTestSupport.h"
#include "support/SeededRandom.h"
#include "support/TempFolder.h"
#include "tools/kelvane-align/TrackFile.h"

namespace
{
// A take of a few frames in one of the stored formats, with "fact", "PEAK", "bext" and "LIST"
// chunks around its samples.
Bytes Take(SeededRandom& random)
{
  static const struct
  {
    uint32_t tag;
    int32_t bits;
  } formats[] = {{1, 8}, {1, 16}, {1, 24}, {1, 32}, {3, 32}, {3, 64}, {7, 8}, {6, 8}, {0xFFFE, 24}, {2, 4}};
  const auto& format = formats[random.Below(std::size(formats))];
  const int32_t channels = 1 + int32_t(random.Below(3));
  const int32_t frames = 1 + int32_t(random.Below(200));
  const int32_t bytesPerSample = format.bits >= 8 ? format.bits / 8 : 1;
  Bytes data(size_t(frames) * size_t(channels) * size_t(bytesPerSample));
  for (uint8_t& byte : data)
    byte = uint8_t(random.Next());
  Bytes chunks;
  AppendText(chunks, "fact");
  AppendLE32(chunks, 4);
  AppendLE32(chunks, uint32_t(frames));
  AppendText(chunks, "PEAK");
  AppendLE32(chunks, 8 + 8 * uint32_t(channels));
  for (int32_t i = 0; i < 2 + 2 * channels; ++i)
    AppendLE32(chunks, random.Next());
  AppendText(chunks, "bext");
  AppendLE32(chunks, 5);
  AppendText(chunks, "take!");
  chunks.push_back(0);
  Bytes file = WavFile(int32_t(format.tag == 0xFFFE ? 1 : format.tag), channels, 48000, format.bits, data, chunks);
  if (format.tag == 0xFFFE)
  {
    // WAVE_FORMAT_EXTENSIBLE with a short extension: the chunk says 16 bytes as plain PCM,
    // the tag says otherwise.
    file[20] = 0xFE;
    file[21] = 0xFF;
  }
  AppendText(file, "LIST");
  AppendLE32(file, 3);
  AppendText(file, "abc");
  file.push_back(0);
  PutLE32(file, 4, uint32_t(file.size() - 8));
  return file;
}

// One to six changes: a byte, a chunk length made huge or small, the end cut, bytes appended.
Bytes Mutated(SeededRandom& random, Bytes bytes)
{
  const size_t steps = 1 + random.Below(6);
  for (size_t s = 0; s < steps && !bytes.empty(); ++s)
  {
    const size_t at = random.Below(bytes.size());
    switch (random.Below(5))
    {
      case 0:
        bytes[at] = uint8_t(random.Next());
        break;
      case 1:
        // A length field: the four bytes after one of the chunk identifiers.
        for (size_t i = 12; i + 8 <= bytes.size(); ++i)
          if (random.Below(8) == 0 && bytes[i] >= 'A' && bytes[i + 1] >= 'A')
          {
            PutLE32(bytes, i + 4, random.Below(2) == 0 ? 0xFFFFFFF0u - uint32_t(random.Below(16)) : uint32_t(random.Below(64)));
            break;
          }
        break;
      case 2:
        bytes.resize(at);
        break;
      case 3:
        for (size_t i = random.Below(40); i > 0; --i)
          bytes.push_back(uint8_t(random.Next()));
        break;
      default:
        bytes.erase(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + random.Below(9))));
        break;
    }
  }
  return bytes;
}

TEST(KelvaneTrackFileFuzz, HostileTakesAreRefusedOrCopiedWhole)
{
  const uint32_t seed = FuzzSeed(0x7ACF11E5u);
  TempFolder folder("kelvane-trackfile-fuzz");
  const std::string input = folder.Path("take.wav"), output = folder.Path("copy.wav");
  int32_t copied = 0;
  for (uint64_t round = 0; round < 400; ++round)
  {
    SeededRandom random(RoundSeed(seed, round));
    const Bytes bytes = round % 8 == 0 ? Take(random) : Mutated(random, Take(random));
    folder.WriteFile("take.wav", bytes);
    std::remove(output.c_str());
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    TrackFile track;
    std::string error, warning;
    if (!ReadTrackFile(input, track, error, warning))
    {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_GT(track.frames, 0);
    const int64_t delay = int64_t(random.Below(50));
    if (!CanWriteAlignedCopy(input, track, delay, error) ||
        !WriteAlignedCopy(input, output, track, delay, random.Below(2) == 0, error))
    {
      EXPECT_FALSE(error.empty());
      continue;
    }
    SF_INFO info{};
    SNDFILE* copy = sf_open(output.c_str(), SFM_READ, &info);
    ASSERT_NE(copy, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, track.channels);
    EXPECT_GE(info.frames, track.frames + delay);
    EXPECT_LE(info.frames, track.frames + delay + 1);
    sf_close(copy);
    ++copied;
  }
  EXPECT_GT(copied, 40) << "most rounds refused: the inputs hardly test the copies";
}
}  // namespace
