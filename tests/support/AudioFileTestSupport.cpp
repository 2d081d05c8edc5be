#include "support/AudioFileTestSupport.h"

#include <FLAC/stream_encoder.h>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"
#include "foundation/RString.h"
#include "io/RMemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

void LoadBytes(RAudioSample& sample, const Bytes& bytes, StreamLoader loader)
{
  RMemoryStream stream;
  stream.Write(bytes.data(), int32_t(bytes.size()));
  stream.Seek(0, RStream::kFromStart);
  (sample.*loader)(stream);
}

void AppendLE16(Bytes& bytes, uint32_t value)
{
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

void AppendLE32(Bytes& bytes, uint32_t value)
{
  AppendLE16(bytes, value & 0xFFFF);
  AppendLE16(bytes, value >> 16);
}

void AppendBE16(Bytes& bytes, uint32_t value)
{
  bytes.push_back(uint8_t(value >> 8));
  bytes.push_back(uint8_t(value));
}

void AppendBE32(Bytes& bytes, uint32_t value)
{
  AppendBE16(bytes, value >> 16);
  AppendBE16(bytes, value & 0xFFFF);
}

void AppendText(Bytes& bytes, const char* text)
{
  bytes.insert(bytes.end(), text, text + std::strlen(text));
}

void PutLE32(Bytes& bytes, size_t at, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = uint8_t(value >> (8 * i));
}

void AppendExtended(Bytes& bytes, double value)
{
  int exponent = 0;
  const double mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent
  const uint64_t bits = uint64_t(std::ldexp(mantissa, 64));
  AppendBE16(bytes, uint32_t(16383 + exponent - 1));
  AppendBE32(bytes, uint32_t(bits >> 32));
  AppendBE32(bytes, uint32_t(bits));
}

Bytes PcmBytes(const std::vector<int32_t>& samples, int32_t bits)
{
  Bytes bytes;
  for (int32_t s : samples)
    switch (bits)
    {
    case 8: bytes.push_back(uint8_t(s + 127)); break;
    case 16: AppendLE16(bytes, uint32_t(s)); break;
    case 24:
      bytes.push_back(uint8_t(s));
      bytes.push_back(uint8_t(s >> 8));
      bytes.push_back(uint8_t(s >> 16));
      break;
    default: AppendLE32(bytes, uint32_t(s)); break;
    }
  return bytes;
}

Bytes WavFile(int32_t formatTag, int32_t channels, int32_t rate, int32_t bits, const Bytes& data,
              const Bytes& extraChunks)
{
  Bytes bytes;
  AppendText(bytes, "RIFF");
  AppendLE32(bytes, 0);
  AppendText(bytes, "WAVE");
  AppendText(bytes, "fmt ");
  AppendLE32(bytes, 16);
  AppendLE16(bytes, uint32_t(formatTag));
  AppendLE16(bytes, uint32_t(channels));
  AppendLE32(bytes, uint32_t(rate));
  AppendLE32(bytes, uint32_t(rate * channels * bits / 8));
  AppendLE16(bytes, uint32_t(channels * bits / 8));
  AppendLE16(bytes, uint32_t(bits));
  bytes.insert(bytes.end(), extraChunks.begin(), extraChunks.end());
  AppendText(bytes, "data");
  AppendLE32(bytes, uint32_t(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  PutLE32(bytes, 4, uint32_t(bytes.size() - 8));
  return bytes;
}

Bytes AiffFile(int32_t channels, double rate, int32_t bits, const Bytes& bigEndianData,
               uint32_t ssndOffset, const char* formType)
{
  Bytes bytes;
  AppendText(bytes, "FORM");
  AppendBE32(bytes, 0);
  AppendText(bytes, formType);
  AppendText(bytes, "COMM");
  AppendBE32(bytes, 18);
  AppendBE16(bytes, uint32_t(channels));
  const int32_t width = bits / 8 > 0 ? bits / 8 : 1;
  AppendBE32(bytes, uint32_t(bigEndianData.size() / size_t(channels * width)));
  AppendBE16(bytes, uint32_t(bits));
  AppendExtended(bytes, rate);
  AppendText(bytes, "SSND");
  AppendBE32(bytes, uint32_t(8 + ssndOffset + bigEndianData.size()));
  AppendBE32(bytes, ssndOffset);
  AppendBE32(bytes, 0);
  bytes.insert(bytes.end(), ssndOffset, 0xEE);
  bytes.insert(bytes.end(), bigEndianData.begin(), bigEndianData.end());
  const uint32_t formSize = uint32_t(bytes.size() - 8);
  for (int i = 0; i < 4; ++i)
    bytes[4 + i] = uint8_t(formSize >> (24 - 8 * i));
  return bytes;
}

Bytes RafFile(int32_t rate, int32_t channels, int32_t frames, float scale,
              const std::vector<int32_t>& samples)
{
  Bytes bytes;
  AppendText(bytes, "RAF1");
  bytes.insert(bytes.end(), 32, 0);
  AppendLE32(bytes, uint32_t(rate));
  AppendLE32(bytes, uint32_t(channels));
  AppendLE32(bytes, uint32_t(frames));
  uint32_t scaleBits;
  std::memcpy(&scaleBits, &scale, 4);
  AppendLE32(bytes, scaleBits);
  bytes.insert(bytes.end(), 8, 0);
  for (int32_t s : samples)
    AppendLE32(bytes, uint32_t(s));
  return bytes;
}

namespace {

FLAC__StreamEncoderWriteStatus CollectFlac(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                           size_t bytes, uint32_t, uint32_t, void* client)
{
  Bytes& out = *static_cast<Bytes*>(client);
  out.insert(out.end(), buffer, buffer + bytes);
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

} // namespace

Bytes FlacFile(const std::vector<int32_t>& samples, int32_t channels, int32_t bits, int32_t rate)
{
  Bytes out;
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(encoder, uint32_t(channels));
  FLAC__stream_encoder_set_bits_per_sample(encoder, uint32_t(bits));
  FLAC__stream_encoder_set_sample_rate(encoder, uint32_t(rate));
  FLAC__stream_encoder_set_compression_level(encoder, 5);
  FLAC__stream_encoder_set_total_samples_estimate(encoder, samples.size() / size_t(channels));
  if (FLAC__stream_encoder_init_stream(encoder, CollectFlac, nullptr, nullptr, nullptr, &out) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK)
  {
    FLAC__stream_encoder_delete(encoder);
    throw std::runtime_error("FLAC encoder refused the format");
  }
  FLAC__stream_encoder_process_interleaved(encoder, samples.data(),
                                           uint32_t(samples.size() / size_t(channels)));
  FLAC__stream_encoder_finish(encoder);
  FLAC__stream_encoder_delete(encoder);
  return out;
}

Bytes RiffWrapped(const Bytes& mpeg)
{
  Bytes riff;
  AppendText(riff, "RIFF");
  AppendLE32(riff, uint32_t(mpeg.size() + 22));
  AppendText(riff, "WAVE");
  AppendText(riff, "fmt ");
  AppendLE32(riff, 2);
  AppendLE16(riff, 0x55);
  AppendText(riff, "data");
  AppendLE32(riff, uint32_t(mpeg.size()));
  riff.insert(riff.end(), mpeg.begin(), mpeg.end());
  return riff;
}

Bytes ProgramStream(const Bytes& mpeg, bool mpeg2)
{
  Bytes program;
  for (size_t at = 0; at < mpeg.size(); at += 2000)
  {
    const uint8_t pack1[12] = {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1};
    // MPEG-2 pack header with 2 stuffing bytes.
    const uint8_t pack2[16] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xFA, 0xFF, 0xFF};
    if (mpeg2)
      program.insert(program.end(), pack2, pack2 + 16);
    else
      program.insert(program.end(), pack1, pack1 + 12);
    const uint8_t video[8] = {0, 0, 1, 0xE0, 0, 2, 0x0F, 0x0F};
    program.insert(program.end(), video, video + 8);
    const size_t count = std::min<size_t>(2000, mpeg.size() - at);
    const uint8_t head[4] = {0, 0, 1, 0xC0};
    program.insert(program.end(), head, head + 4);
    // MPEG-2: flags, no time stamps, one stuffing byte; MPEG-1: stuffing, no time stamps.
    const Bytes header = mpeg2 ? Bytes{0x81, 0x00, 0x01, 0xFF} : Bytes{0xFF, 0xFF, 0x0F};
    AppendBE16(program, uint32_t(count + header.size()));
    program.insert(program.end(), header.begin(), header.end());
    program.insert(program.end(), mpeg.begin() + long(at), mpeg.begin() + long(at + count));
  }
  program.insert(program.end(), {0, 0, 1, 0xB9});
  return program;
}

std::vector<int32_t> TestSignal(int32_t frames, int32_t channels, int32_t bits, uint32_t seed)
{
  std::vector<int32_t> samples(size_t(frames) * size_t(channels));
  const double top = bits >= 32 ? 2147483647.0 : double((int64_t(1) << (bits - 1)) - 1);
  uint32_t state = seed;
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t c = 0; c < channels; ++c)
    {
      state = state * 1664525u + 1013904223u;
      const double noise = double(int32_t(state >> 8) - (1 << 23)) / double(1 << 23);
      const double phase = 0.0005 * f * (1.0 + 0.001 * f) * (c + 1);
      double v = 0.7 * std::sin(phase) + 0.3 * noise;
      // Reach both extremes once.
      if (f == 1)
        v = c % 2 ? 1.0 : -1.0;
      int64_t s = int64_t(std::llround(v * top));
      if (f == 1 && c % 2 == 0)
        s = -int64_t(top) - 1;
      if (bits == 8 && s < -127)
        s = -127;
      samples[size_t(f) * size_t(channels) + size_t(c)] = int32_t(s);
    }
  return samples;
}

bool HasTool(const char* program)
{
  return RunQuiet(std::string("command -v ") + program);
}

bool RunQuiet(const std::string& command)
{
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Ascii(const RString& text)
{
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out.push_back(text.At(i) < 128 ? char(text.At(i)) : '?');
  return out;
}

std::string MessageOf(const std::function<void()>& action)
{
  try
  {
    action();
  }
  catch (const RException& e)
  {
    return Ascii(e.GetMessage());
  }
  return "(no exception)";
}
