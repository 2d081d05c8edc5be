#include "io/RZLibStream.h"

#include <zlib.h>

#include "foundation/RException.h"
#include "io/RStreamMessage.h"

namespace
{
[[noreturn]] void ThrowInvalidContent(int32_t code)
{
  throw RException(RString(), StreamMessage("Source compressed stream has invalid content."), code);
}

[[noreturn]] void ThrowNotOpen()
{
  throw RException(RString(), StreamMessage("ZLIB stream is not initialized."), RException::NotInitialized);
}

// Deflates the pending input with flush, writing each filled block of out to target.
void Deflate(z_stream& state, uint8_t* out, int32_t outSize, RStream& target, int flush)
{
  do
  {
    state.next_out = out;
    state.avail_out = static_cast<uInt>(outSize);
    deflate(&state, flush);
    const int32_t produced = outSize - static_cast<int32_t>(state.avail_out);
    if (produced > 0)
      target.Write(out, produced);
  } while (state.avail_out == 0);
}
}

RZLibStream::RZLibStream(RStream* target, int32_t direction, int32_t quality)
{
  Open(target, direction, quality);
}

RZLibStream::~RZLibStream()
{
  // No throw here: an unfinished writer's compressor is released and its data left unterminated.
  Release();
  m_target = nullptr;
}

void RZLibStream::Release()
{
  if (!m_state)
    return;
  if (m_direction == kCompress)
    deflateEnd(m_state);
  else
    inflateEnd(m_state);
  delete m_state;
  m_state = nullptr;
}

int32_t RZLibStream::LevelForQuality(int32_t quality)
{
  int32_t level = (quality - 1) / 10;
  if (level > 9)
    level = 9;
  if (level < 0)
    level = 0;
  return level;
}

void RZLibStream::Open(RStream* target, int32_t direction, int32_t quality)
{
  // A reader opened again is not read to its end first; an unfinished writer still throws.
  if (m_direction == kDecompress)
    Release();
  Close();
  m_direction = direction == kCompress ? kCompress : kDecompress;
  m_target = target;
  m_total = 0;
  m_limit = INT64_MAX;
  m_ended = false;
  if (!target)
    return;
  m_state = new z_stream{};
  if (m_direction == kCompress)
  {
    if (deflateInit(m_state, LevelForQuality(quality)) != Z_OK)
    {
      delete m_state;
      m_state = nullptr;
      m_target = nullptr;
      throw RException(RString(), StreamMessage("Could not initialize deflating."), RException::OpenError);
    }
  }
  else if (inflateInit(m_state) != Z_OK)
  {
    delete m_state;
    m_state = nullptr;
    m_target = nullptr;
    throw RException(RString(), StreamMessage("Could not initialize inflating."), RException::OpenError);
  }
}

void RZLibStream::Close()
{
  if (!m_target)
    return;
  if (m_direction == kCompress && m_state)
    throw RException(RString(), StreamMessage("ZLIB stream has not been terminated."), RException::DataError);
  if (m_state && !m_ended)
  {
    try
    {
      ReadToEnd();
    }
    catch (const RException&)
    {
      Release();
      m_target = nullptr;
      throw;
    }
  }
  Release();
  m_target = nullptr;
}

void RZLibStream::ReadToEnd()
{
  // The writer's half of the buffer is free in a reader.
  while (!m_ended)
    Read(m_buffer + kHalf, kHalf);
}

RStream* RZLibStream::GetSubstream()
{
  return m_target;
}

void RZLibStream::Write(const void* data, int32_t size)
{
  if (size <= 0)
    return;
  if (m_direction != kCompress)
    ThrowNotImplemented("write to stream");
  if (!m_state)
    ThrowNotOpen();
  m_state->next_in = static_cast<Bytef*>(const_cast<void*>(data));
  m_state->avail_in = static_cast<uInt>(size);
  Deflate(*m_state, m_buffer + kHalf, kHalf, *m_target, Z_NO_FLUSH);
  m_total += size;
}

void RZLibStream::Finish()
{
  if (m_direction != kCompress || !m_state)
    return;
  m_state->next_in = nullptr;
  m_state->avail_in = 0;
  Deflate(*m_state, m_buffer + kHalf, kHalf, *m_target, Z_FINISH);
  Release();
}

void RZLibStream::SetOutputLimit(int64_t maxBytes)
{
  m_limit = maxBytes < 0 ? 0 : maxBytes;
}

int32_t RZLibStream::Read(void* buffer, int32_t size)
{
  if (size <= 0)
    return 0;
  if (m_direction != kDecompress)
    ThrowNotImplemented("read from stream");
  if (!m_state)
    ThrowNotOpen();
  // After the end of the compressed data there is nothing more to read.
  if (m_ended)
    return 0;
  // Past the bound one byte is enough to know the data is too large.
  if (m_limit - m_total < size)
    size = int32_t(m_limit - m_total + 1);
  m_state->next_out = static_cast<Bytef*>(buffer);
  m_state->avail_out = static_cast<uInt>(size);
  do
  {
    if (m_state->avail_in == 0)
    {
      const int32_t got = m_target->Read(m_buffer, kHalf);
      if (got <= 0)
        ThrowInvalidContent(RException::General);
      m_state->next_in = m_buffer;
      m_state->avail_in = static_cast<uInt>(got);
    }
    switch (inflate(m_state, Z_SYNC_FLUSH))
    {
    case Z_STREAM_END:
    {
      const int32_t count = size - static_cast<int32_t>(m_state->avail_out);
      m_ended = true;
      m_total += count;
      GiveBackUnusedInput();
      if (m_total > m_limit)
        ThrowInvalidContent(RException::DataError);
      return count;
    }
    case Z_NEED_DICT:
    case Z_DATA_ERROR:
    case Z_MEM_ERROR:
    case Z_STREAM_ERROR:
      ThrowInvalidContent(RException::DataError);
    default:
      break;
    }
  } while (m_state->avail_out > 0);
  m_total += size;
  if (m_total > m_limit)
    ThrowInvalidContent(RException::DataError);
  return size;
}

void RZLibStream::GiveBackUnusedInput()
{
  // What follows the compressed data belongs to the source's next reader. A source that
  // cannot seek back keeps those bytes consumed.
  const int64_t unused = m_state->avail_in;
  m_state->avail_in = 0;
  if (unused <= 0)
    return;
  try
  {
    m_target->Seek(-unused, kFromCurrent);
  }
  catch (const RException&)
  {
  }
}

int64_t RZLibStream::GetPosition()
{
  return m_total;
}

void RZLibStream::Flush()
{
  if (!m_target)
    ThrowNotOpen();
  m_target->Flush();
}

bool RZLibStream::IsEnd()
{
  if (!m_target)
    ThrowNotOpen();
  return m_target->IsEnd();
}

bool RZLibStream::IsOpen()
{
  return true;
}
