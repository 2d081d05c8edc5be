// Audio files cut at every length, with hostile header fields and over the load limit:
// every load ends in a sound sample or an RException within the limit.

#include "dsp/AudioFileDamage.h"

namespace {

// Some refusals come without this prefix, such as "Invalid source bitrate."; the tables below
// spell those out in full.
std::string Invalid(const char* reason)
{
  return std::string("Invalid file contents. ") + reason;
}

// The AIFF reader gives this when a header read runs off the end, where the WAV and RAF readers
// give reasons of their own.
const std::string kReadError = "Could not read required data from stream.";

// The limit is passed as text because its unit varies: 4 << 20 is reported as "4 MB", but 1000 as
// "1000 bytes".
std::string LimitMessage(const char* limit)
{
  return std::string("The audio file needs more memory than the load limit of ") + limit + ".";
}

// Bytes written over a seed file at an offset, and the message the load must give.
struct Patch
{
  const char* label;
  // Offset from the start of the file. The whole patch must fit inside the seed, as Patched writes
  // without a bounds check.
  size_t at;
  std::vector<uint8_t> bytes;
  std::string message;
};

// Works on a copy and overwrites in place, so the length stays the same and each case starts from
// the undamaged seed.
Bytes Patched(Bytes bytes, const Patch& patch)
{
  for (size_t i = 0; i < patch.bytes.size(); ++i)
    bytes[patch.at + i] = patch.bytes[i];
  return bytes;
}

// Applies one patch at a time, so each message belongs to a single damaged field. A mismatch does
// not stop the remaining cases.
void ExpectPatches(const Bytes& seed, StreamLoader loader, const std::vector<Patch>& patches)
{
  for (const Patch& patch : patches)
    EXPECT_EQ(Load(Patched(seed, patch), loader), patch.message) << patch.label;
}

} // namespace

TEST(AudioFileHostileTest, TruncatedWavAtEveryLength)
{
  const Bytes seed = SmallWav();
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    std::string expected;
    // The steps follow the layout: 12 bytes of RIFF header, a format chunk with its id at 12 and
    // its fields up to 36, then the data id at 36 and the data length at 40. From 44 on only
    // samples are missing: 50 frames x 2 channels x 2 bytes make 200.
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

TEST(AudioFileHostileTest, TruncatedAiffAtEveryLength)
{
  const Bytes seed = SmallAiff();
  // COMM at 12 (18 bytes of fields from 20), SSND at 38, samples from 54.
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    // 54 is the sum of the 12-byte FORM header, the COMM chunk of 8 + 18 bytes and the 16 bytes
    // before the samples in SSND. A cut in any of them is the same failed read.
    const std::string expected = length < 54 ? kReadError : Invalid("Could not load AIFF samples.");
    ASSERT_EQ(Load(cut, &RAudioSample::LoadAiff), expected) << "length " << length;
  }
}

TEST(AudioFileHostileTest, TruncatedRafAtEveryLength)
{
  const Bytes seed = SmallRaf();
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    // The header is 60 bytes and is taken as a whole: a cut anywhere in it gives one message,
    // whichever field it hits.
    const std::string expected = length < 60 ? Invalid("No RAF header found.") : Invalid("Could not load samples.");
    ASSERT_EQ(Load(cut, &RAudioSample::LoadRaf), expected) << "length " << length;
  }
}

TEST(AudioFileHostileTest, TruncatedFlacAtEveryLength)
{
  const Bytes seed = SmallFlac();
  for (size_t length = 0; length < seed.size(); ++length)
  {
    const Bytes cut(seed.begin(), seed.begin() + long(length));
    RAudioSample sample;
    const std::string message = Load(cut, &RAudioSample::LoadFlac, sample);
    // Unlike the other formats, a cut FLAC file may still load, as the frames before the cut can
    // be whole. It must then hold no more than the 1500 frames of the seed.
    if (message == kNoException)
    {
      ExpectSane(sample);
      EXPECT_LE(sample.frames, 1500);
    }
    else
      ASSERT_EQ(message, "Could not load flac file.") << "length " << length;
  }
}

TEST(AudioFileHostileTest, HostileWavFields)
{
  // Format fields from 20, data length at 40, samples from 44.
  const Bytes seed = SmallWav();
  const std::string format = Invalid("Invalid WAVe format chunk contents.");
  // Numbers are little-endian: {0xF0, 0xFF, 0xFF, 0x7F} is 0x7FFFFFF0, and {0, 0, 0, 0x80} is
  // -2^31 when read as signed. Zero and four bits fail the check of the format chunk, while 12 and
  // 64 pass it and are refused later as a bitrate. The last case turns the format chunk into a
  // data chunk, so the data is reached with no format read.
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

TEST(AudioFileHostileTest, HostileAiffFields)
{
  // Common fields from 20 (rate at 28), sound size at 42, offset at 46.
  const Bytes seed = SmallAiff();
  // Covers channels, rate and a chunk too short for its 18 bytes of fields. A wrong bit depth,
  // even zero, is reported as a bitrate instead, unlike in the WAV reader.
  const std::string common = Invalid("Invalid AIFF common chunk contents.");
  const std::string samples = Invalid("Could not load AIFF samples.");
  // Numbers are big-endian, and the rate is an 80-bit extended float with a 15-bit exponent biased
  // by 16383. {0xC0, 0x0E, 0xAC, 0x44} has the sign bit set, the exponent 0x400E - 0x3FFF = 15 and
  // the leading mantissa bits 0xAC44, so it is -44100. Exponent 0x7FFF with a zero mantissa is
  // infinity, and 0x43FE gives 2^1023, which is still a finite double.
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

TEST(AudioFileHostileTest, HostileRafFields)
{
  const Bytes seed = SmallRaf();
  const std::string header = Invalid("Invalid RAF header.");
  const std::string samples = Invalid("Could not load samples.");
  // The last patch spans the channel and frame fields. 8 channels x 2^28 frames x 4 bytes are
  // 2^33, which wraps to 0 in 32 bits, so the size has to be worked out in 64 bits to be refused.
  // The expected message is the one for missing samples, not the one for the load limit.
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

TEST(AudioFileHostileTest, HostileFlacStreamInfo)
{
  const Bytes seed = SmallFlac();
  ASSERT_EQ(std::string(seed.begin(), seed.begin() + 4), "fLaC");
  // STREAMINFO from byte 8: rate in the 20 bits from byte 18, then channels - 1, bits - 1 and
  // the 36-bit total from byte 21 on.
  auto withRate = [&](uint32_t rate) {
    // The 20 bits are split 8, 8 and 4: 8000 is 0x01F40 and gives 0x01, 0xF4 and a high nibble of
    // 0. The low nibble of byte 20 belongs to the channel count and bit depth and must survive.
    Bytes bytes = seed;
    bytes[18] = uint8_t(rate >> 12);
    bytes[19] = uint8_t(rate >> 4);
    bytes[20] = uint8_t((bytes[20] & 0x0F) | ((rate & 0x0F) << 4));
    return bytes;
  };
  // FLAC itself allows 8000 Hz, yet the loader is expected to refuse it just like 0 and 10999.
  for (const Bytes& bytes : {withRate(8000), withRate(0), withRate(10999)})
    EXPECT_EQ(Load(bytes, &RAudioSample::LoadFlac), "Could not load flac file.");

  Bytes eightChannels = seed;
  // 0x0E sets the three channel bits to 7, which means 8 channels, and leaves the rate and bit
  // depth alone. The frames still carry two channels, so the header contradicts them.
  eightChannels[20] = uint8_t(eightChannels[20] | 0x0E);
  RAudioSample sample;
  const std::string message = Load(eightChannels, &RAudioSample::LoadFlac, sample);
  // Either outcome is accepted here; only a sample that loads has to be consistent.
  if (message == kNoException)
    ExpectSane(sample);
}

TEST(AudioFileHostileTest, SilentMpegSeedsDecode)
{
  // Both tables run parallel to the list from SilentMpegSeeds. A seed added there needs an entry
  // in each, or the loop reads past their ends.
  const double rates[] = {44100, 44100, 44100, 44100, 22050};
  const int32_t channels[] = {1, 2, 1, 2, 2};
  const std::vector<Bytes> seeds = SilentMpegSeeds();
  for (size_t i = 0; i < seeds.size(); ++i)
  {
    RAudioSample sample;
    ASSERT_EQ(Load(seeds[i], &RAudioSample::LoadMpeg, sample), kNoException) << i;
    EXPECT_EQ(sample.sampleRate, rates[i]) << i;
    EXPECT_EQ(sample.channels, channels[i]) << i;
    EXPECT_GT(sample.frames, 0) << i;
    for (int32_t c = 0; c < sample.channels; ++c)
      EXPECT_EQ(*std::max_element(sample.data[c], sample.data[c] + sample.frames), 0.0f) << i;
  }
}

// The 7 KB file of 8 channels of 300 s of silence asks for 423 MB of samples.
TEST(AudioFileHostileTest, FiveMinutesOfSilenceInEightChannelsStayWithinTheLimit)
{
  const int64_t frames = 300 * 44100;
  // 13230000 frames in blocks of 65535 make 202 FLAC frames of 34 or 35 bytes each, 6984 bytes
  // with the 42 bytes in front.
  const Bytes announced = SilentFlac(8, frames, uint64_t(frames));
  ASSERT_LT(announced.size(), 8000u);
  struct Case
  {
    const char* label;
    Bytes bytes;
    int64_t limit;
    std::string message;
  };
  // In the last three cases the header gives no usable length: two announce none, and one
  // announces 1000 frames but holds 13230000. Only the count of decoded frames can stop these. The
  // smallest needs 1000 x 1 x 4 = 4000 bytes against a limit of 1000.
  const Case cases[] = {
      // Refused from the announced length, before decoding.
      {"announced, default limit", announced, RAudioSample::DefaultLoadLimit, LimitMessage("256 MB")},
      {"announced, 4 MB", announced, kFuzzLoadLimit, LimitMessage("4 MB")},
      // Refused while decoding.
      {"not announced", SilentFlac(8, frames, 0), kFuzzLoadLimit, LimitMessage("4 MB")},
      {"announced too short", SilentFlac(8, frames, 1000), kFuzzLoadLimit, LimitMessage("4 MB")},
      {"limit of 1000 bytes", SilentFlac(1, 1000, 0), 1000, LimitMessage("1000 bytes")}};
  for (const Case& test : cases)
  {
    RAudioSample sample;
    // Load would overwrite this with the fuzz limit, so the stream is set up by hand here.
    sample.loadLimit = test.limit;
    std::string message;
    RMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(test.bytes.data()), int32_t(test.bytes.size()));
    const int64_t peak = PeakHeapDuring([&] { message = MessageOf([&] { sample.LoadFlac(stream); }); });
    EXPECT_EQ(message, test.message) << test.label;
    // The bound is 8 MB for every case but the last, where it is 2000 bytes. Under the default
    // limit of 256 MB it is still 8 MB, so a loader that allocated the samples before checking the
    // announced length would fail.
    EXPECT_LE(peak, std::min(test.limit, kFuzzLoadLimit) * 2) << test.label;
  }
}

// Each reader loads a file whose samples need exactly the limit and refuses one byte less,
// through its stream form and through the dispatch of an unknown extension.
TEST(AudioFileHostileTest, LoadLimitBoundsEveryReader)
{
  struct Case
  {
    const char* label;
    Bytes bytes;
    StreamLoader loader;
  };
  const Case cases[] = {{"WAV", SmallWav(), &RAudioSample::LoadWav},
                        {"AIFF", SmallAiff(), &RAudioSample::LoadAiff},
                        {"RAF", SmallRaf(), &RAudioSample::LoadRaf},
                        {"FLAC", SmallFlac(), &RAudioSample::LoadFlac},
                        {"FLAC without length", WithoutAnnouncedLength(SmallFlac()), &RAudioSample::LoadFlac},
                        {"MPEG", SilentMpegSeeds()[3], &RAudioSample::LoadMpeg}};
  TempFolder folder;
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.label);
    RAudioSample reference;
    // The reference is itself loaded under the fuzz limit, so each file here must need no more
    // than 4 MB of samples.
    ASSERT_EQ(Load(test.bytes, test.loader, reference), kNoException);
    // Samples are held as 4-byte floats whatever the file stores: the WAV seed has 200 bytes of
    // samples but needs 50 x 2 x 4 = 400, so it is tried with 400 and 399.
    const int64_t needed = int64_t(reference.frames) * reference.channels * 4;
    ASSERT_GT(needed, 0);
    const std::string path = folder.WriteFile("sample.bin", test.bytes);
    for (const int64_t limit : {needed, needed - 1})
    {
      RAudioSample sample, viaFile;
      sample.loadLimit = limit;
      viaFile.loadLimit = limit;
      RMemoryStream stream;
      stream.Attach(const_cast<uint8_t*>(test.bytes.data()), int32_t(test.bytes.size()));
      const std::string message = MessageOf([&] { (sample.*test.loader)(stream); });
      // A refusal by the limit has to come through the search for a reader unchanged and must not
      // end as the unknown format message.
      const std::string fileMessage = MessageOf([&] { viaFile.LoadFile(RString::FromText(path.c_str())); });
      const std::string expected =
          limit == needed ? std::string(kNoException) : LimitMessage((std::to_string(limit) + " bytes").c_str());
      EXPECT_EQ(message, expected) << limit;
      EXPECT_EQ(fileMessage, expected) << limit;
      if (limit == needed)
      {
        EXPECT_EQ(sample.frames, reference.frames);
      }
    }
  }
}

TEST(AudioFileHostileTest, FlacStreamsWithoutAnnouncedLengthLoad)
{
  // Lengths around the first room the loader makes, and a frame that crosses it.
  for (const int64_t frames : {int64_t(1), int64_t(65535), int64_t(65536), int64_t(200001)})
  {
    RAudioSample sample;
    // With blocks of 4000 frames, the 17th covers 64000 to 67999 and so crosses 65536, while
    // 200001 leaves a last block of a single frame. The longest case needs 200001 x 3 x 4 =
    // 2400012 bytes and stays below the fuzz limit.
    ASSERT_EQ(Load(SilentFlac(3, frames, 0, 4000), &RAudioSample::LoadFlac, sample), kNoException) << frames;
    ASSERT_EQ(sample.frames, frames);
    ASSERT_EQ(sample.channels, 3);
    EXPECT_EQ(sample.sampleRate, 44100.0);
    ExpectSane(sample);
  }
  // The same audio as with the announced length.
  RAudioSample announced, unannounced;
  ASSERT_EQ(Load(SmallFlac(), &RAudioSample::LoadFlac, announced), kNoException);
  ASSERT_EQ(Load(WithoutAnnouncedLength(SmallFlac()), &RAudioSample::LoadFlac, unannounced), kNoException);
  ASSERT_EQ(unannounced.frames, announced.frames);
  // Compares the floats bit by bit, without tolerance: the way the buffer is sized must not change
  // the audio.
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_EQ(std::memcmp(announced.data[c], unannounced.data[c], sizeof(float) * size_t(announced.frames)), 0);
}

// A stream without frames: empty channels when it announces a length, refused when it does not.
TEST(AudioFileHostileTest, FlacStreamsWithoutFrames)
{
  RAudioSample sample;
  ASSERT_EQ(Load(SilentFlac(2, 0, 1000), &RAudioSample::LoadFlac, sample), kNoException);
  EXPECT_EQ(sample.frames, 0);
  EXPECT_EQ(sample.channels, 2);
  for (int32_t c = 0; c < 2; ++c)
  {
    // ExpectSane returns early for zero frames, so the channels are checked here. With no frames,
    // index 0 is already the zero sample that follows the audio.
    ASSERT_NE(sample.data[c], nullptr);
    EXPECT_EQ(sample.data[c][-1], 0.0f);
    EXPECT_EQ(sample.data[c][0], 0.0f);
  }
  EXPECT_EQ(Load(SilentFlac(2, 0, 0), &RAudioSample::LoadFlac), "Could not load flac file.");
  TempFolder folder;
  const std::string path = folder.WriteFile("empty.flac", SilentFlac(2, 0, 1000));
  // The same bytes that LoadFlac accepted above are refused by LoadFile, which does not let an
  // empty sample through.
  EXPECT_EQ(MessageOf([&] { sample.LoadFile(RString::FromText(path.c_str())); }), "Empty audio file.");
}

TEST(AudioFileHostileTest, MpegHostileInput)
{
  // Zeros hold no 0xFF byte, so there is no frame sync to find.
  const Bytes silence(3000, 0);
  const std::string message = Load(silence, &RAudioSample::LoadMpeg);
  EXPECT_EQ(message, Invalid("Error initializing MPEG decoder."));

  Bytes riff;
  AppendText(riff, "RIFF");
  AppendLE32(riff, 100);
  AppendText(riff, "WAVE");
  AppendText(riff, "junk");
  // This chunk size is -2^31 as a signed 32-bit number; a reader that skipped by it would move
  // backwards.
  AppendLE32(riff, 0x80000000u);
  // Ends two bytes into the chunk id that follows the 12-byte RIFF header.
  Bytes shortRiff(riff.begin(), riff.begin() + 14);
  // A 12-byte MPEG-1 pack header, then the start code 0x05. Audio streams use the ids 0xC0 to
  // 0xDF, so the stream holds none.
  Bytes pack = {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1, 0, 0, 1, 0x05};
  Bytes info = {'I', 'N', 'F', 'O', 0xFF, 0xFF, 0xFF, 0xFF, 0};
  // Free-format and reserved headers give no bit rate.
  Bytes freeFormat = {0xFF, 0xFB, 0x00, 0x44, 0, 0, 0, 0};
  // In 0x9C the two sampling rate bits are 11, the reserved value, while the bit rate index of 9
  // is valid.
  Bytes reserved = {0xFF, 0xFB, 0x9C, 0x44, 0, 0, 0, 0};
  // ID3 sizes use 7 bits of each byte, so four times 0x7F announces 2^28 - 1 bytes in a file of
  // 12. The last two bytes look like a frame sync but lie inside the announced tag.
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

  // Covers each shorter prefix of the ID3 file, the empty one included. Any message will do, but
  // none of them may load.
  for (size_t length = 0; length < 12; ++length)
  {
    const Bytes cut(id3Huge.begin(), id3Huge.begin() + long(length));
    EXPECT_NE(Load(cut, &RAudioSample::LoadMpeg), kNoException) << length;
  }
}
