#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "dsp/RAudioSample.h"
#include "dsp/audiofile/RAudioFileSupport.h"
#include "foundation/RException.h"
#include "io/RStream.h"

namespace {

// Single-precision 2^-31 * (1 + 2^-23).
const float kScale = 4.6566134e-10f;

// Frames a sample can hold (its channel blocks keep two guard values).
const int64_t kMaxFrames = INT32_MAX - 2;
// First room for a stream that does not announce its length; it doubles from there.
const int64_t kFirstCapacity = 65536;

// Decoded channels in blocks laid out as RAudioSample keeps them: a zero guard value, the
// frames, room to grow and a zero guard value. Freed unless handed to the sample.
struct DecodedChannels
{
  float* blocks[RAudioSample::MaxChannels] = {};
  int32_t count = 0;
  int64_t capacity = 0;

  DecodedChannels() = default;
  DecodedChannels(const DecodedChannels&) = delete;
  DecodedChannels& operator=(const DecodedChannels&) = delete;
  ~DecodedChannels()
  {
    for (float* block : blocks)
      delete[] block;
  }

  // Room for frames; the first used frames are kept.
  void Reserve(int64_t frames, int64_t used)
  {
    for (int32_t c = 0; c < count; ++c)
    {
      float* block = new float[size_t(frames) + 2];
      block[0] = 0.0f;
      if (blocks[c])
        std::memcpy(block + 1, blocks[c] + 1, sizeof(float) * size_t(used));
      delete[] blocks[c];
      blocks[c] = block;
    }
    capacity = frames;
  }
};

// One decoding run; handed to every callback. [the loading thread]
struct FlacContext
{
  RStream* source = nullptr;
  int64_t loadLimit = 0;
  bool haveInfo = false;
  uint64_t totalSamples = 0;
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  // Every width below 32 bits is moved to the top of the 32-bit word.
  int32_t shift = 0;
  DecodedChannels decoded;
  int64_t frames = 0;
  bool overLimit = false;
  bool tooLong = false;
};

FlacContext& ContextOf(void* client)
{
  return *static_cast<FlacContext*>(client);
}

// No exception may cross the decoder: each callback turns one into its failure status.
FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                           size_t* bytes, void* client)
{
  if (*bytes == 0)
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  try
  {
    const size_t wanted = *bytes < size_t(INT32_MAX) ? *bytes : size_t(INT32_MAX);
    const int32_t count = ContextOf(client).source->Read(buffer, int32_t(wanted));
    *bytes = size_t(count > 0 ? count : 0);
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  }
  catch (...)
  {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
}

FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client)
{
  try
  {
    ContextOf(client).source->Seek(int64_t(offset), RStream::kFromStart);
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
  }
  catch (...)
  {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
}

FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client)
{
  try
  {
    *offset = FLAC__uint64(ContextOf(client).source->GetPosition());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  }
  catch (...)
  {
    return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  }
}

FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                               void* client)
{
  try
  {
    *length = FLAC__uint64(ContextOf(client).source->GetSize());
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  }
  catch (...)
  {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
  }
}

FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* client)
{
  try
  {
    return ContextOf(client).source->IsEnd();
  }
  catch (...)
  {
    return true;
  }
}

// The sample value of a decoded integer, at the top of 32 bits: int32 x 2^-31 (1 + 2^-23).
void ConvertToFloat(float* out, const FLAC__int32* in, uint32_t count, int32_t shift)
{
  for (uint32_t i = 0; i < count; ++i)
    out[i] = float(int32_t(uint32_t(in[i]) << shift)) * kScale;
}

// Grows the channels for frames more, within the load limit; false when it would exceed it.
bool MakeRoom(FlacContext& context, int64_t more)
{
  const int64_t needed = context.frames + more;
  if (needed <= context.decoded.capacity)
    return true;
  if (needed > kMaxFrames)
  {
    context.tooLong = true;
    return false;
  }
  const int64_t bytesPerFrame = int64_t(context.channels) * int64_t(sizeof(float));
  const int64_t limitFrames = context.loadLimit / bytesPerFrame;
  if (needed > limitFrames)
  {
    context.overLimit = true;
    return false;
  }
  int64_t capacity = std::max(needed, std::max(context.decoded.capacity * 2, kFirstCapacity));
  capacity = std::min(capacity, std::min(limitFrames, kMaxFrames));
  context.decoded.Reserve(capacity, context.frames);
  return true;
}

FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* client)
{
  FlacContext& context = ContextOf(client);
  if (!context.haveInfo)
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  const uint32_t blockSize = frame->header.blocksize;
  try
  {
    if (!MakeRoom(context, blockSize))
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  catch (...)
  {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  // A channel that the frame lacks is silent there.
  for (int32_t c = 0; c < context.channels; ++c)
  {
    float* out = context.decoded.blocks[c] + 1 + context.frames;
    if (uint32_t(c) < frame->header.channels)
      ConvertToFloat(out, buffer[c], blockSize, context.shift);
    else
      std::memset(out, 0, sizeof(float) * blockSize);
  }
  context.frames += blockSize;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
    return;
  FlacContext& context = ContextOf(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  context.haveInfo = true;
  context.totalSamples = info.total_samples;
  context.sampleRate = int32_t(info.sample_rate);
  context.channels = int32_t(info.channels);
  context.bitsPerSample = int32_t(info.bits_per_sample);
  context.shift = context.bitsPerSample >= 8 && context.bitsPerSample < 32 ? 32 - context.bitsPerSample : 0;
}

void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*)
{
}

// Deletes the decoder on every path.
struct DecoderHolder
{
  FLAC__StreamDecoder* decoder;
  ~DecoderHolder()
  {
    if (decoder)
      FLAC__stream_decoder_delete(decoder);
  }
};

[[noreturn]] void ThrowFlac(const char* message)
{
  throw RException(RString(), message, RException::General);
}

} // namespace

void RAudioSample::LoadFlac(RStream& stream)
{
  DecoderHolder holder{FLAC__stream_decoder_new()};
  if (!holder.decoder)
    ThrowFlac("Error allocating flac decoder.");
  FLAC__stream_decoder_set_md5_checking(holder.decoder, true);

  FlacContext context;
  context.source = &stream;
  context.loadLimit = loadLimit;
  if (FLAC__stream_decoder_init_stream(holder.decoder, ReadCallback, SeekCallback, TellCallback,
                                       LengthCallback, EofCallback, WriteCallback, MetadataCallback,
                                       ErrorCallback, &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    ThrowFlac("Error initializing flac decoder.");

  // The format and the announced length are checked before any audio is decoded.
  auto acceptable = [&] {
    return context.bitsPerSample >= 8 && context.bitsPerSample <= 64 && context.sampleRate >= 11000 &&
           context.sampleRate <= 9999999 && context.channels >= 1 && context.channels <= MaxChannels;
  };
  if (!FLAC__stream_decoder_process_until_end_of_metadata(holder.decoder) || !context.haveInfo ||
      !acceptable())
    ThrowFlac("Could not load flac file.");
  context.decoded.count = context.channels;
  // A length of 0 is not announced; the channels then grow as frames arrive.
  if (context.totalSamples > 0)
  {
    RCheckLoadLimit(*this, int64_t(std::min<uint64_t>(context.totalSamples, INT64_MAX)), context.channels);
    if (context.totalSamples > uint64_t(kMaxFrames))
      ThrowFlac("Could not load flac file.");
    try
    {
      context.decoded.Reserve(int64_t(context.totalSamples), 0);
    }
    catch (const std::bad_alloc&)
    {
      ThrowFlac("Could not load flac file.");
    }
  }

  // Finishing reports a stream whose samples do not match its MD5 signature.
  bool processed = FLAC__stream_decoder_process_until_end_of_stream(holder.decoder) != 0;
  processed = FLAC__stream_decoder_finish(holder.decoder) != 0 && processed;
  if (context.overLimit)
    throw RAudioLoadLimitError(loadLimit);
  if (!processed || context.tooLong || (context.totalSamples == 0 && context.frames == 0))
    ThrowFlac("Could not load flac file.");

  bitsPerSample = context.bitsPerSample;
  Clear();
  sampleRate = double(context.sampleRate);
  if (context.frames == 0)
  {
    // Channels of no frames, still with their guard values.
    reallocate = true;
    SetFormat(context.channels, sampleRate, 0, false);
    return;
  }
  // The decoded blocks become the channels, with the guard value after the last frame.
  channels = context.channels;
  for (int32_t c = 0; c < channels; ++c)
  {
    float* block = context.decoded.blocks[c];
    context.decoded.blocks[c] = nullptr;
    block[context.frames + 1] = 0.0f;
    blocks[c] = block;
    data[c] = block + 1;
  }
  frames = int32_t(context.frames);
  allocatedFrames = int32_t(context.decoded.capacity);
}
