#include "tools/kelvane-align/TrackFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/common/ToolFiles.h"

namespace
{
constexpr int64_t ChunkFrames = 4096;

bool IsWave(int32_t format)
{
  const int32_t major = format & SF_FORMAT_TYPEMASK;
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
}

// How the samples of a WAV copy are stored.
struct WaveLayout
{
  int32_t bits = 32;
  bool isFloat = true;
  bool extensible = false;
  int32_t BlockAlign(int32_t channels) const { return channels * bits / 8; }
  // Every format but plain integer PCM has a "fact" chunk.
  bool HasFact() const { return isFloat || extensible; }
};

WaveLayout LayoutOf(const TrackFile& track)
{
  WaveLayout layout;
  switch (track.format & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_PCM_U8:
      layout = {8, false};
      break;
    case SF_FORMAT_PCM_16:
      layout = {16, false};
      break;
    case SF_FORMAT_PCM_24:
      layout = {24, false};
      break;
    case SF_FORMAT_PCM_32:
      layout = {32, false};
      break;
    case SF_FORMAT_DOUBLE:
      layout = {64, true};
      break;
    default:  // float, and the encodings of fewer bits per value
      layout = {32, true};
      break;
  }
  layout.extensible = track.channels > 2 || (!layout.isFloat && layout.bits > 16);
  return layout;
}

// The header's fixed part before the samples: "fmt ", "fact" and the "data" header.
int64_t HeaderSize(const WaveLayout& layout)
{
  const int64_t format = layout.extensible ? 40 : (layout.isFloat ? 18 : 16);
  return 12 + 8 + format + (layout.HasFact() ? 12 : 0) + 8;
}

void PutLE(std::vector<uint8_t>& bytes, uint64_t value, int32_t size)
{
  for (int32_t i = 0; i < size; ++i)
    bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutId(std::vector<uint8_t>& bytes, const char* id)
{
  for (int32_t i = 0; i < 4; ++i)
    bytes.push_back(uint8_t(id[i]));
}

// The speaker positions of the usual layouts of up to eight channels; none beyond.
uint32_t ChannelMask(int32_t channels)
{
  static const uint32_t masks[] = {0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
  return channels >= 1 && channels <= 8 ? masks[channels - 1] : 0;
}

std::vector<uint8_t> WaveHeader(const TrackFile& track, const WaveLayout& layout, int64_t frames, uint32_t dataSize)
{
  const uint32_t pad = dataSize & 1;
  const int64_t header = HeaderSize(layout);
  std::vector<uint8_t> bytes;
  PutId(bytes, "RIFF");
  PutLE(bytes, uint64_t(header - 8 + dataSize + pad), 4);
  PutId(bytes, "WAVE");
  PutId(bytes, "fmt ");
  PutLE(bytes, layout.extensible ? 40 : (layout.isFloat ? 18 : 16), 4);
  PutLE(bytes, layout.extensible ? 0xFFFE : (layout.isFloat ? 3 : 1), 2);
  PutLE(bytes, uint64_t(track.channels), 2);
  PutLE(bytes, uint64_t(track.rate), 4);
  PutLE(bytes, uint64_t(track.rate) * uint64_t(layout.BlockAlign(track.channels)), 4);
  PutLE(bytes, uint64_t(layout.BlockAlign(track.channels)), 2);
  PutLE(bytes, uint64_t(layout.bits), 2);
  if (layout.extensible)
  {
    PutLE(bytes, 22, 2);
    PutLE(bytes, uint64_t(layout.bits), 2);  // valid bits
    PutLE(bytes, ChannelMask(track.channels), 4);
    // The sub-format: the format tag in the base GUID 0000xxxx-0000-0010-8000-00AA00389B71.
    PutLE(bytes, layout.isFloat ? 3 : 1, 4);
    static const uint8_t tail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    for (const uint8_t byte : tail)
      bytes.push_back(byte);
  }
  else if (layout.isFloat)
    PutLE(bytes, 0, 2);  // no extension
  if (layout.HasFact())
  {
    PutId(bytes, "fact");
    PutLE(bytes, 4, 4);
    PutLE(bytes, uint64_t(frames), 4);
  }
  PutId(bytes, "data");
  PutLE(bytes, dataSize, 4);
  return bytes;
}

// A sample as a two's complement integer of the bits, rounded and clipped; the scale is the
// one libsndfile reads such files with, so that unchanged samples come back exactly.
int64_t ToInteger(float value, int32_t bits)
{
  const double scale = std::ldexp(1.0, bits - 1);
  const double v = std::nearbyint(double(value) * scale);
  if (!(v > -scale))
    return v == v ? int64_t(-scale) : 0;
  return v < scale - 1.0 ? int64_t(v) : int64_t(scale - 1.0);
}

void PutSample(std::vector<uint8_t>& bytes, float value, const WaveLayout& layout)
{
  if (layout.isFloat && layout.bits == 64)
  {
    uint64_t raw = 0;
    const double v = value;
    std::memcpy(&raw, &v, 8);
    PutLE(bytes, raw, 8);
  }
  else if (layout.isFloat)
  {
    uint32_t raw = 0;
    std::memcpy(&raw, &value, 4);
    PutLE(bytes, raw, 4);
  }
  else if (layout.bits == 8)
    bytes.push_back(uint8_t(ToInteger(value, 8) + 128));
  else
    PutLE(bytes, uint64_t(ToInteger(value, layout.bits)), layout.bits / 8);
}

struct FileCloser
{
  void operator()(FILE* file) const { std::fclose(file); }
};

bool WriteWave(const std::string& path, const TrackFile& track, const std::vector<std::vector<float>>& audio,
               std::string& error)
{
  const WaveLayout layout = LayoutOf(track);
  // Readers want a data chunk of an even length: an odd one gets a frame of silence more.
  const int64_t given = int64_t(audio[0].size());
  const int64_t frames = given + ((given * layout.BlockAlign(track.channels)) & 1);
  const uint32_t dataSize = uint32_t(frames * layout.BlockAlign(track.channels));
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr)
  {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = true;
  std::vector<uint8_t> bytes = WaveHeader(track, layout, frames, dataSize);
  for (int64_t start = 0; start < frames && written; start += ChunkFrames)
  {
    const int64_t end = std::min(frames, start + ChunkFrames);
    for (int64_t i = start; i < end; ++i)
      for (int32_t c = 0; c < track.channels; ++c)
        PutSample(bytes, i < given ? audio[size_t(c)][size_t(i)] : 0.0f, layout);
    written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    bytes.clear();
  }
  if (written && (dataSize & 1) != 0)
    written = std::fputc(0, file.get()) != EOF;
  if (!written || std::fclose(file.release()) != 0)
  {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteWithLibrary(const std::string& path, const TrackFile& track, const std::vector<std::vector<float>>& audio,
                      std::string& error)
{
  SF_INFO info{};
  info.samplerate = track.rate;
  info.channels = track.channels;
  info.format = track.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr)
  {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::vector<float> interleaved;
  bool written = true;
  const int64_t frames = int64_t(audio[0].size());
  for (int64_t start = 0; start < frames && written; start += ChunkFrames)
  {
    const int64_t end = std::min(frames, start + ChunkFrames);
    interleaved.clear();
    for (int64_t i = start; i < end; ++i)
      for (int32_t c = 0; c < track.channels; ++c)
        interleaved.push_back(audio[size_t(c)][size_t(i)]);
    written = sf_writef_float(file, interleaved.data(), end - start) == end - start;
  }
  if (!written)
    error = "cannot write " + path + ": " + sf_strerror(file);
  sf_close(file);
  return written;
}
}  // namespace

bool ReadTrackFile(const std::string& path, TrackFile& track, std::string& error)
{
  const std::string prefix = "cannot read " + path + ": ";
  if (!CheckInputFile(path, error))
    return false;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    error = prefix + sf_strerror(nullptr);
    return false;
  }
  if (info.frames <= 0 || info.channels <= 0)
  {
    sf_close(file);
    error = path + " holds no audio";
    return false;
  }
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

bool CanWriteTrackFormat(const TrackFile& track, const std::string& path, int64_t growth, std::string& error)
{
  if (IsWave(track.format))
  {
    const WaveLayout layout = LayoutOf(track);
    if (track.channels > 0xFFFF ||
        HeaderSize(layout) + (track.frames + growth) * layout.BlockAlign(track.channels) + 1 > int64_t(UINT32_MAX))
    {
      error = path + " is too long for a WAV file";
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
    error = "the format of " + path + " cannot be written; convert it to WAV first";
    return false;
  }
  return true;
}

bool WriteTrackFile(const std::string& path, const TrackFile& track, const std::vector<std::vector<float>>& audio,
                    std::string& error)
{
  return IsWave(track.format) ? WriteWave(path, track, audio, error) : WriteWithLibrary(path, track, audio, error);
}
