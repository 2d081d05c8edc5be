#include "dsp/RAudioSample.h"
#include "foundation/RString.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<sndfile.h>)
#include <sndfile.h>
#define KELVANE_HAVE_SNDFILE 1
#endif

namespace {

const int32_t kRate = 44100;
const int32_t kFrames = 60 * kRate;

void Put(std::vector<uint8_t>& bytes, uint32_t value, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    bytes.push_back(uint8_t(value >> (8 * i)));
}

// A 60-second stereo 24-bit WAV and the same audio as FLAC, written once into a temporary folder.
struct BenchFiles
{
  BenchFiles()
  {
    char pattern[] = "/tmp/kelvane-bench-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    wav = folder + "/stereo24.wav";
    flac = folder + "/stereo24.flac";

    std::vector<int32_t> samples(size_t(kFrames) * 2);
    uint32_t state = 1;
    for (int32_t f = 0; f < kFrames; ++f)
      for (int32_t c = 0; c < 2; ++c)
      {
        state = state * 1664525u + 1013904223u;
        const double noise = double(int32_t(state >> 8) - (1 << 23)) / double(1 << 23);
        const double v = 0.6 * std::sin(0.031 * f * (c + 1)) + 0.05 * noise;
        samples[size_t(f) * 2 + size_t(c)] = int32_t(std::lround(v * 8388607.0));
      }

    std::vector<uint8_t> bytes;
    const uint32_t dataSize = uint32_t(kFrames) * 6;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    Put(bytes, 36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);
    Put(bytes, 2, 2);
    Put(bytes, kRate, 4);
    Put(bytes, kRate * 6, 4);
    Put(bytes, 6, 2);
    Put(bytes, 24, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put(bytes, dataSize, 4);
    for (int32_t s : samples)
      Put(bytes, uint32_t(s), 3);
    FILE* file = std::fopen(wav.c_str(), "wb");
    if (file)
    {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }

    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 24);
    FLAC__stream_encoder_set_sample_rate(encoder, kRate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    if (FLAC__stream_encoder_init_file(encoder, flac.c_str(), nullptr, nullptr) ==
        FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    {
      FLAC__stream_encoder_process_interleaved(encoder, samples.data(), uint32_t(kFrames));
      FLAC__stream_encoder_finish(encoder);
    }
    FLAC__stream_encoder_delete(encoder);
  }
  ~BenchFiles()
  {
    std::error_code error;
    if (folder != "/tmp")
      std::filesystem::remove_all(folder, error);
  }
  std::string folder, wav, flac;
};

const BenchFiles& Files()
{
  static const BenchFiles files;
  return files;
}

void LoadWithRAudioSample(benchmark::State& state, const std::string& path)
{
  const RString name = RString::FromText(path.c_str());
  for (auto _ : state)
  {
    RAudioSample sample;
    sample.LoadFile(name);
    benchmark::DoNotOptimize(sample.data[1][sample.frames - 1]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_AudioFile_RAudioSample_Wav24(benchmark::State& state)
{
  LoadWithRAudioSample(state, Files().wav);
}
BENCHMARK(BM_AudioFile_RAudioSample_Wav24)->Unit(benchmark::kMillisecond);

void BM_AudioFile_RAudioSample_Flac24(benchmark::State& state)
{
  LoadWithRAudioSample(state, Files().flac);
}
BENCHMARK(BM_AudioFile_RAudioSample_Flac24)->Unit(benchmark::kMillisecond);

// The peer: libFLAC's own file decoder with MD5 checking on, delivering the same float
// channels (allocated from the announced length) and checking the signature at the end.
struct FlacPeer
{
  std::unique_ptr<float[]> channels[2];
  uint64_t capacity = 0;
  uint64_t frames = 0;
  uint32_t shift = 0;
};

FLAC__StreamDecoderWriteStatus FlacPeerWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* client)
{
  FlacPeer& peer = *static_cast<FlacPeer*>(client);
  const uint32_t count = frame->header.blocksize;
  if (peer.frames + count > peer.capacity)
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  for (uint32_t c = 0; c < 2; ++c)
  {
    float* out = peer.channels[c].get() + peer.frames;
    for (uint32_t i = 0; i < count; ++i)
      out[i] = float(int32_t(uint32_t(buffer[c][i]) << peer.shift)) * 4.6566134e-10f;
  }
  peer.frames += count;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacPeerMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
  FlacPeer& peer = *static_cast<FlacPeer*>(client);
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
    return;
  peer.capacity = metadata->data.stream_info.total_samples;
  for (std::unique_ptr<float[]>& channel : peer.channels)
    channel.reset(new float[size_t(peer.capacity)]);
  peer.shift = 32 - metadata->data.stream_info.bits_per_sample;
}

void FlacPeerError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*)
{
}

void BM_AudioFile_LibFlac_Flac24(benchmark::State& state)
{
  for (auto _ : state)
  {
    FlacPeer peer;
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_md5_checking(decoder, true);
    if (FLAC__stream_decoder_init_file(decoder, Files().flac.c_str(), FlacPeerWrite, FlacPeerMetadata,
                                       FlacPeerError, &peer) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
      FLAC__stream_decoder_delete(decoder);
      state.SkipWithError("libFLAC could not open the file");
      return;
    }
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder) != 0;
    const bool matches = FLAC__stream_decoder_finish(decoder) != 0;
    FLAC__stream_decoder_delete(decoder);
    if (!decoded || !matches || peer.frames != uint64_t(kFrames))
    {
      state.SkipWithError("libFLAC did not decode the file");
      return;
    }
    benchmark::DoNotOptimize(peer.channels[1][peer.frames - 1]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_AudioFile_LibFlac_Flac24)->Unit(benchmark::kMillisecond);

#ifdef KELVANE_HAVE_SNDFILE
// The WAV peer: libsndfile reads interleaved floats, split into two channel arrays as ours are.
void LoadWithSndFile(benchmark::State& state, const std::string& path)
{
  for (auto _ : state)
  {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
      state.SkipWithError("libsndfile could not open the file");
      return;
    }
    std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
    const sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    const size_t count = static_cast<size_t>(frames);
    std::vector<float> left(count), right(count);
    for (sf_count_t f = 0; f < frames; ++f)
    {
      left[size_t(f)] = interleaved[size_t(f) * 2];
      right[size_t(f)] = interleaved[size_t(f) * 2 + 1];
    }
    benchmark::DoNotOptimize(right.back());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_AudioFile_SndFile_Wav24(benchmark::State& state)
{
  LoadWithSndFile(state, Files().wav);
}
BENCHMARK(BM_AudioFile_SndFile_Wav24)->Unit(benchmark::kMillisecond);

// An extra line: libsndfile reads FLAC without checking the MD5 signature.
void BM_AudioFile_SndFile_Flac24(benchmark::State& state)
{
  LoadWithSndFile(state, Files().flac);
}
BENCHMARK(BM_AudioFile_SndFile_Flac24)->Unit(benchmark::kMillisecond);
#endif

} // namespace
