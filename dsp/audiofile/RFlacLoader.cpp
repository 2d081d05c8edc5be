#include <FLAC/stream_decoder.h>

#include <climits>
#include <vector>

#include "dsp/RAudioSample.h"
#include "dsp/vector/RArrayOperations.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"

namespace {

// Single-precision 2^-31 * (1 + 2^-23).
const float kScale = 4.6566134e-10f;

// One decoding run; handed to every callback. [the loading thread]
struct FlacContext
{
  RStream* source = nullptr;
  int64_t sourceSize = 0;
  RMemoryStream channelStreams[RAudioSample::MaxChannels];
  int32_t totalSamples = 0;
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  uint32_t multiplier = 1;
  std::vector<int32_t> scratch;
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

FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* client)
{
  FlacContext& context = ContextOf(client);
  const uint32_t blockSize = frame->header.blocksize;
  uint32_t channelCount = frame->header.channels;
  if (channelCount > uint32_t(RAudioSample::MaxChannels))
    channelCount = RAudioSample::MaxChannels;
  try
  {
    for (uint32_t c = 0; c < channelCount; ++c)
    {
      const int32_t size = int32_t(blockSize * 4);
      if (context.multiplier == 1)
        context.channelStreams[c].Write(buffer[c], size);
      else
      {
        context.scratch.resize(blockSize);
        for (uint32_t i = 0; i < blockSize; ++i)
          context.scratch[i] = int32_t(uint32_t(buffer[c][i]) * context.multiplier);
        context.channelStreams[c].Write(context.scratch.data(), size);
      }
    }
  }
  catch (...)
  {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
    return;
  FlacContext& context = ContextOf(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  context.totalSamples = int32_t(uint32_t(info.total_samples));
  context.sampleRate = int32_t(info.sample_rate);
  context.channels = int32_t(info.channels);
  context.bitsPerSample = int32_t(info.bits_per_sample);
  // Every width below 32 bits is moved to the top of the 32-bit word.
  context.multiplier =
      context.bitsPerSample >= 8 && context.bitsPerSample < 32 ? 1u << (32 - context.bitsPerSample) : 1u;
  // Room for the announced length saves regrowing; a length far beyond what the file could
  // hold is not trusted.
  const int64_t bytes = int64_t(info.total_samples) * 4;
  if (info.channels <= uint32_t(RAudioSample::MaxChannels) && bytes <= INT32_MAX &&
      bytes * int64_t(info.channels) <= context.sourceSize * 32)
    try
    {
      for (uint32_t c = 0; c < info.channels; ++c)
        context.channelStreams[c].SetCapacity(int32_t(bytes));
    }
    catch (...)
    {
      // Without the room the streams grow as they are written.
    }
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
  context.sourceSize = stream.GetSize();
  if (FLAC__stream_decoder_init_stream(holder.decoder, ReadCallback, SeekCallback, TellCallback,
                                       LengthCallback, EofCallback, WriteCallback, MetadataCallback,
                                       ErrorCallback, &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    ThrowFlac("Error initializing flac decoder.");
  const bool processed = FLAC__stream_decoder_process_until_end_of_stream(holder.decoder);
  FLAC__stream_decoder_delete(holder.decoder);
  holder.decoder = nullptr;

  if (!processed || context.bitsPerSample < 8 || context.bitsPerSample > 64 ||
      context.totalSamples <= 0 || context.sampleRate < 11000 || context.sampleRate > 9999999 ||
      context.channels < 1 || context.channels > MaxChannels)
    ThrowFlac("Could not load flac file.");

  bitsPerSample = context.bitsPerSample;
  const int32_t frameCount = int32_t(context.channelStreams[0].GetSize() / 4);
  SetFormat(context.channels, double(context.sampleRate), frameCount, false);
  for (int32_t c = 0; c < context.channels; ++c)
  {
    // A channel that some frames lacked is padded with silence.
    int32_t available = int32_t(context.channelStreams[c].GetSize() / 4);
    if (available > frameCount)
      available = frameCount;
    if (available > 0)
      Int32ToFloatScaled(data[c], reinterpret_cast<const int32_t*>(context.channelStreams[c].GetData()),
                         available, kScale);
    for (int32_t i = available; i < frameCount; ++i)
      data[c][i] = 0.0f;
  }
}
