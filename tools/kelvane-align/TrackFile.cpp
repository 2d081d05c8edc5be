#include "tools/kelvane-align/TrackFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/common/ToolAudio.h"
#include "tools/common/ToolFiles.h"

namespace
{
constexpr int64_t ChunkFrames = 4096;

uint32_t LE(const uint8_t* bytes, int32_t size)
{
  uint32_t value = 0;
  for (int32_t i = size - 1; i >= 0; --i)
    value = value << 8 | bytes[i];
  return value;
}

void PutLE(uint8_t* bytes, uint32_t value, int32_t size)
{
  for (int32_t i = 0; i < size; ++i)
    bytes[i] = uint8_t(value >> (8 * i));
}

struct FileCloser
{
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// One chunk of a RIFF file: its identifier, where its body starts and how long it is.
struct Chunk
{
  char id[4];
  uint64_t offset;
  uint32_t size;
  bool Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }
};

// How the samples of a WAV file are stored, when the copy can take them bit for bit.
enum class SampleKind
{
  Unsigned8,  // 8-bit PCM, 128 for silence
  Signed,     // 16- to 32-bit PCM, two's complement
  Float,      // 32- or 64-bit IEEE float
  MuLaw,      // G.711, sign and magnitude
  ALaw,
};

// A RIFF/WAVE file of integer, float or companded samples: its chunks in file order and what
// its "fmt " chunk says.
struct WaveFile
{
  std::vector<Chunk> chunks;
  size_t data = 0;         // index of the "data" chunk
  uint64_t dataBytes = 0;  // whole frames the file holds, in bytes
  int32_t channels = 0;
  int32_t blockAlign = 0;
  int32_t containerBytes = 0;
  int32_t validBits = 0;
  SampleKind kind = SampleKind::Signed;

  int64_t Frames() const { return int64_t(dataBytes / uint64_t(blockAlign)); }
};

// What the "fmt " chunk's body says; false for an encoding the copy cannot take as stored.
bool ReadWaveFormat(const uint8_t* body, uint32_t size, WaveFile& wave)
{
  if (size < 16)
    return false;
  uint32_t tag = LE(body, 2);
  wave.channels = int32_t(LE(body + 2, 2));
  wave.blockAlign = int32_t(LE(body + 12, 2));
  const int32_t bits = int32_t(LE(body + 14, 2));
  wave.validBits = bits;
  if (tag == 0xFFFE)
  {
    if (size < 40)
      return false;
    const int32_t valid = int32_t(LE(body + 18, 2));
    wave.validBits = valid > 0 ? valid : bits;
    tag = LE(body + 24, 2);
  }
  if (wave.channels <= 0 || wave.blockAlign <= 0 || wave.blockAlign % wave.channels != 0)
    return false;
  wave.containerBytes = wave.blockAlign / wave.channels;
  const int32_t container = wave.containerBytes;
  // A sample size the block does not hold is read otherwise by other readers (libsndfile
  // takes the bits): such a file is not copied as stored.
  if ((bits + 7) / 8 != container)
    return false;
  if (wave.validBits <= 0 || wave.validBits > 8 * container)
    wave.validBits = 8 * container;
  if (tag == 1 && container == 1)
    wave.kind = SampleKind::Unsigned8;
  else if (tag == 1 && container >= 2 && container <= 4)
    wave.kind = SampleKind::Signed;
  else if (tag == 3 && (container == 4 || container == 8))
    wave.kind = SampleKind::Float;
  else if (tag == 7 && container == 1)
    wave.kind = SampleKind::MuLaw;
  else if (tag == 6 && container == 1)
    wave.kind = SampleKind::ALaw;
  else
    return false;
  return true;
}

// Reads the chunk list of a RIFF/WAVE file whose samples the copy can take as stored; false
// for any other file, which goes through libsndfile. Chunks that the file holds only in part
// (it was cut short) are left out, but for the data, of which the whole frames count.
bool ReadWaveFile(const std::string& path, WaveFile& wave)
{
  File file(std::fopen(path.c_str(), "rb"));
  uint8_t header[12];
  if (file == nullptr || std::fread(header, 1, 12, file.get()) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0 || std::fseek(file.get(), 0, SEEK_END) != 0)
    return false;
  const long end = std::ftell(file.get());
  if (end < 0)
    return false;
  const uint64_t length = uint64_t(end);
  bool format = false;
  bool data = false;
  for (uint64_t at = 12; at + 8 <= length;)
  {
    uint8_t head[8];
    if (std::fseek(file.get(), long(at), SEEK_SET) != 0 || std::fread(head, 1, 8, file.get()) != 8)
      return false;
    Chunk chunk{};
    std::memcpy(chunk.id, head, 4);
    chunk.offset = at + 8;
    chunk.size = LE(head + 4, 4);
    const uint64_t held = length - chunk.offset;
    if (chunk.Is("data"))
    {
      if (!format || data)
        return false;
      data = true;
      wave.data = wave.chunks.size();
      wave.dataBytes = std::min<uint64_t>(chunk.size, held) / uint64_t(wave.blockAlign) * uint64_t(wave.blockAlign);
    }
    else if (chunk.size > held)
      break;
    else if (chunk.Is("fmt "))
    {
      std::vector<uint8_t> body(chunk.size);
      if (format || std::fread(body.data(), 1, body.size(), file.get()) != body.size() ||
          !ReadWaveFormat(body.data(), chunk.size, wave))
        return false;
      format = true;
    }
    wave.chunks.push_back(chunk);
    at = chunk.offset + uint64_t(chunk.size) + (chunk.size & 1);
  }
  return format && data;
}

// The length of the copy's data chunk: the delay's silence and the input's frames, and a frame
// of silence more where that would take an odd number of bytes.
uint64_t CopyDataBytes(const WaveFile& wave, int64_t delay)
{
  const uint64_t bytes = uint64_t(wave.Frames() + delay) * uint64_t(wave.blockAlign);
  return bytes + ((bytes & 1) != 0 ? uint64_t(wave.blockAlign) : 0);
}

// The RIFF length of the copy: every chunk kept, the data chunk as long as the copy's.
uint64_t CopyRiffBytes(const WaveFile& wave, uint64_t dataBytes)
{
  uint64_t bytes = 4;
  for (size_t i = 0; i < wave.chunks.size(); ++i)
  {
    const uint64_t size = i == wave.data ? dataBytes : wave.chunks[i].size;
    bytes += 8 + size + (size & 1);
  }
  return bytes;
}

// One stored sample of silence.
uint8_t SilentByte(SampleKind kind)
{
  switch (kind)
  {
    case SampleKind::Unsigned8:
      return 0x80;
    case SampleKind::MuLaw:
      return 0xFF;
    case SampleKind::ALaw:
      return 0xD5;
    default:
      return 0;
  }
}

// Negates one stored sample in place.
void NegateSample(uint8_t* sample, const WaveFile& wave)
{
  const int32_t size = wave.containerBytes;
  switch (wave.kind)
  {
    case SampleKind::Unsigned8:
      sample[0] = uint8_t(sample[0] == 0 ? 0xFF : 256 - sample[0]);
      break;
    case SampleKind::MuLaw:
      // Either zero becomes digital silence (0xFF).
      sample[0] = uint8_t(sample[0] == 0xFF || sample[0] == 0x7F ? 0xFF : sample[0] ^ 0x80);
      break;
    case SampleKind::ALaw:
      sample[0] ^= 0x80;
      break;
    case SampleKind::Float:
    {
      bool zero = (sample[size - 1] & 0x7F) == 0;
      for (int32_t i = 0; i < size - 1 && zero; ++i)
        zero = sample[i] == 0;
      // A zero of either sign becomes digital silence.
      sample[size - 1] = uint8_t(zero ? 0 : sample[size - 1] ^ 0x80);
      break;
    }
    case SampleKind::Signed:
    {
      const int32_t shift = 32 - 8 * size;
      const int64_t value = int64_t(int32_t(LE(sample, size) << shift) >> shift);
      // The largest value the valid bits hold: the most negative one has no opposite.
      const int64_t highest = (int64_t(1) << (8 * size - 1)) - (int64_t(1) << (8 * size - wave.validBits));
      PutLE(sample, uint32_t(std::min(-value, highest)), size);
      break;
    }
  }
}

// Copies count bytes of the input from where it stands to the output; false on a failure.
bool CopyBytes(FILE* from, FILE* to, uint64_t count, std::vector<uint8_t>& buffer)
{
  while (count > 0)
  {
    const size_t part = size_t(std::min<uint64_t>(count, buffer.size()));
    if (std::fread(buffer.data(), 1, part, from) != part || std::fwrite(buffer.data(), 1, part, to) != part)
      return false;
    count -= part;
  }
  return true;
}

bool WriteBytes(FILE* to, const void* bytes, size_t count)
{
  return std::fwrite(bytes, 1, count, to) == count;
}

bool WriteSilence(FILE* to, uint64_t bytes, SampleKind kind)
{
  const std::vector<uint8_t> silence(size_t(std::min<uint64_t>(bytes, 65536)), SilentByte(kind));
  for (; bytes > 0; bytes -= std::min<uint64_t>(bytes, silence.size()))
    if (!WriteBytes(to, silence.data(), size_t(std::min<uint64_t>(bytes, silence.size()))))
      return false;
  return true;
}

// The copy's data chunk body: the delay's silence, the input's frames (negated where
// inverted) and the frame of silence that makes the length even.
bool WriteWaveData(FILE* from, FILE* to, const WaveFile& wave, int64_t delay, bool inverted, uint64_t dataBytes)
{
  const uint64_t lead = uint64_t(delay) * uint64_t(wave.blockAlign);
  if (!WriteSilence(to, lead, wave.kind))
    return false;
  std::vector<uint8_t> buffer(size_t(ChunkFrames) * size_t(wave.blockAlign));
  for (uint64_t left = wave.dataBytes; left > 0;)
  {
    const size_t part = size_t(std::min<uint64_t>(left, buffer.size()));
    if (std::fread(buffer.data(), 1, part, from) != part)
      return false;
    if (inverted)
      for (size_t at = 0; at < part; at += size_t(wave.containerBytes))
        NegateSample(buffer.data() + at, wave);
    if (!WriteBytes(to, buffer.data(), part))
      return false;
    left -= part;
  }
  return WriteSilence(to, dataBytes - lead - wave.dataBytes, wave.kind);
}

// A chunk other than the data: as it was, but for the sample count of "fact" and the peak
// positions of "PEAK", which follow the delay.
bool WriteOtherChunk(FILE* from, FILE* to, const Chunk& chunk, const WaveFile& wave, int64_t delay,
                     std::vector<uint8_t>& buffer)
{
  if (!chunk.Is("fact") && !chunk.Is("PEAK"))
    return CopyBytes(from, to, chunk.size, buffer);
  std::vector<uint8_t> body(chunk.size);
  if (std::fread(body.data(), 1, body.size(), from) != body.size())
    return false;
  if (chunk.Is("fact") && body.size() >= 4)
    PutLE(body.data(), uint32_t(CopyDataBytes(wave, delay) / uint64_t(wave.blockAlign)), 4);
  if (chunk.Is("PEAK"))
    for (size_t at = 8 + 4; at + 4 <= body.size(); at += 8)
      PutLE(body.data() + at, uint32_t(LE(body.data() + at, 4) + uint64_t(delay)), 4);
  return WriteBytes(to, body.data(), body.size());
}

bool WriteWaveCopy(const std::string& input, const std::string& output, const WaveFile& wave, int64_t delay,
                   bool inverted, std::string& error)
{
  File from(std::fopen(input.c_str(), "rb"));
  if (from == nullptr)
  {
    error = "cannot read " + input + ": " + std::strerror(errno);
    return false;
  }
  WholeFileWriter whole(output);
  if (!whole.Open(error))
    return false;
  FILE* to = whole.Stream();
  const uint64_t dataBytes = CopyDataBytes(wave, delay);
  uint8_t header[12];
  std::memcpy(header, "RIFF", 4);
  PutLE(header + 4, uint32_t(CopyRiffBytes(wave, dataBytes)), 4);
  std::memcpy(header + 8, "WAVE", 4);
  bool written = to != nullptr && WriteBytes(to, header, 12);
  std::vector<uint8_t> buffer(65536);
  for (size_t i = 0; i < wave.chunks.size() && written; ++i)
  {
    const Chunk& chunk = wave.chunks[i];
    const uint32_t size = i == wave.data ? uint32_t(dataBytes) : chunk.size;
    uint8_t head[8];
    std::memcpy(head, chunk.id, 4);
    PutLE(head + 4, size, 4);
    written = WriteBytes(to, head, 8) && std::fseek(from.get(), long(chunk.offset), SEEK_SET) == 0 &&
              (i == wave.data ? WriteWaveData(from.get(), to, wave, delay, inverted, dataBytes)
                              : WriteOtherChunk(from.get(), to, chunk, wave, delay, buffer)) &&
              ((size & 1) == 0 || std::fputc(0, to) != EOF);
  }
  if (!written)
  {
    error = "cannot write " + output + ": " + std::strerror(errno);
    return false;
  }
  return whole.Commit(error);
}

// Encodings whose samples libsndfile reads and writes as integers without a change.
bool IsIntegerEncoding(int32_t format)
{
  switch (format & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_DPCM_8:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_DWVW_12:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_16:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
      return true;
    default:
      return false;
  }
}

int32_t Negated(int32_t value)
{
  return value == INT32_MIN ? INT32_MAX : -value;
}

double Negated(double value)
{
  return value == 0.0 ? 0.0 : -value;
}

// The input's frames after the delay's silence, read and written as Sample (int or double).
template <class Sample, class Read, class Write>
bool CopyFrames(SNDFILE* in, SNDFILE* out, int32_t channels, int64_t delay, bool inverted, Read read, Write write)
{
  std::vector<Sample> block(size_t(ChunkFrames) * size_t(channels), Sample(0));
  for (int64_t left = delay; left > 0; left -= ChunkFrames)
  {
    const sf_count_t frames = sf_count_t(std::min(left, ChunkFrames));
    if (write(out, block.data(), frames) != frames)
      return false;
  }
  for (sf_count_t got; (got = read(in, block.data(), ChunkFrames)) > 0;)
  {
    if (inverted)
      for (size_t i = 0; i < size_t(got) * size_t(channels); ++i)
        block[i] = Negated(block[i]);
    if (write(out, block.data(), got) != got)
      return false;
  }
  return true;
}

bool WriteWithLibrary(const std::string& input, const std::string& output, const TrackFile& track, int64_t delay,
                      bool inverted, std::string& error)
{
  SF_INFO inInfo{};
  SNDFILE* in = sf_open(input.c_str(), SFM_READ, &inInfo);
  if (in == nullptr)
  {
    error = "cannot read " + input + ": " + sf_strerror(nullptr);
    return false;
  }
  SF_INFO info{};
  info.samplerate = track.rate;
  info.channels = track.channels;
  info.format = track.format;
  WholeFileWriter whole(output);
  SNDFILE* out = whole.Open(error) ? sf_open_fd(whole.Descriptor(), SFM_WRITE, &info, SF_FALSE) : nullptr;
  if (out == nullptr)
  {
    if (error.empty())
      error = "cannot write " + output + ": " + sf_strerror(nullptr);
    sf_close(in);
    return false;
  }
  for (int32_t kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind)
    if (const char* text = sf_get_string(in, kind))
      sf_set_string(out, kind, text);
  sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const bool written =
      IsIntegerEncoding(track.format)
          ? CopyFrames<int32_t>(in, out, track.channels, delay, inverted, sf_readf_int, sf_writef_int)
          : CopyFrames<double>(in, out, track.channels, delay, inverted, sf_readf_double, sf_writef_double);
  if (!written)
    error = "cannot write " + output + ": " + sf_strerror(out);
  const bool closed = sf_close(out) == 0;
  sf_close(in);
  if (!written || !closed)
  {
    if (error.empty())
      error = "cannot write " + output;
    return false;
  }
  return whole.Commit(error);
}
}  // namespace

bool ReadTrackFile(const std::string& path, TrackFile& track, std::string& error, std::string& warning)
{
  SF_INFO info{};
  SNDFILE* file = OpenAudioInput(path, info, error, warning);
  if (file == nullptr)
    return false;
  track.channels = info.channels;
  track.rate = info.samplerate;
  track.format = info.format;
  track.audio.assign(size_t(info.channels), std::vector<float>());
  for (std::vector<float>& channel : track.audio)
    channel.reserve(size_t(info.frames));
  std::vector<float> interleaved(size_t(ChunkFrames) * size_t(info.channels));
  for (sf_count_t got; (got = sf_readf_float(file, interleaved.data(), ChunkFrames)) > 0;)
    for (sf_count_t i = 0; i < got; ++i)
      for (int32_t c = 0; c < info.channels; ++c)
        track.audio[size_t(c)].push_back(interleaved[size_t(i) * size_t(info.channels) + size_t(c)]);
  sf_close(file);
  track.frames = int64_t(track.audio[0].size());
  if (track.frames <= 0)
  {
    error = path + " holds no audio";
    return false;
  }
  return true;
}

bool CanWriteAlignedCopy(const std::string& input, const TrackFile& track, int64_t growth, std::string& error)
{
  WaveFile wave;
  if (ReadWaveFile(input, wave) && wave.channels == track.channels)
  {
    if (CopyRiffBytes(wave, CopyDataBytes(wave, growth)) + 8 > uint64_t(UINT32_MAX))
    {
      error = input + " is too long for a WAV file";
      return false;
    }
    return true;
  }
  SF_INFO info{};
  info.samplerate = track.rate;
  info.channels = track.channels;
  info.format = track.format;
  if (sf_format_check(&info) == 0)
  {
    error = "the format of " + input + " cannot be written; convert it to WAV first";
    return false;
  }
  return true;
}

bool WriteAlignedCopy(const std::string& input, const std::string& output, const TrackFile& track, int64_t delay,
                      bool inverted, std::string& error)
{
  WaveFile wave;
  if (ReadWaveFile(input, wave) && wave.channels == track.channels)
    return WriteWaveCopy(input, output, wave, delay, inverted, error);
  return WriteWithLibrary(input, output, track, delay, inverted, error);
}
