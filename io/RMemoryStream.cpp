#include "io/RMemoryStream.h"

#include <climits>
#include <cstring>
#include <utility>

#include "foundation/RException.h"
#include "io/RStreamMessage.h"

RMemoryStream::RMemoryStream() = default;

RMemoryStream::~RMemoryStream() = default;

void RMemoryStream::CopyOnWrite()
{
  if (m_buffer.GetReferenceCount() <= 1 && (m_attached || !m_buffer->IsBorrowed()))
    return;
  RSharedBuffer own;
  const int32_t capacity = m_buffer.GetSize();
  if (capacity > 0)
  {
    own->Allocate(capacity);
    std::memcpy(own->data, m_buffer.GetData(), static_cast<size_t>(capacity));
  }
  m_buffer = std::move(own);
  m_attached = false;
}

void RMemoryStream::Reallocate(int32_t capacity)
{
  RBuffer* buffer = m_buffer.Get();
  if (!buffer->IsBorrowed())
  {
    buffer->Resize(capacity);
    return;
  }
  // Borrowed memory is never reallocated: the bytes move into a block of our own.
  uint8_t* old = buffer->data;
  const int32_t keep = buffer->size < capacity ? buffer->size : capacity;
  RSharedBuffer own;
  own->Allocate(capacity);
  if (keep > 0)
    std::memcpy(own->data, old, static_cast<size_t>(keep));
  m_buffer = std::move(own);
  m_attached = false;
}

void RMemoryStream::SetCapacity(int32_t capacity)
{
  if (capacity < 0)
    capacity = 0;
  const int32_t current = m_buffer.GetSize();
  if (capacity != current)
  {
    int64_t grown = capacity;
    if (current > 0)
    {
      grown = current;
      while (grown < capacity)
        grown *= 2;
      if (grown > INT32_MAX)
        grown = capacity;
    }
    if (grown != current)
    {
      CopyOnWrite();
      Reallocate(static_cast<int32_t>(grown));
    }
  }
  if (m_size > capacity)
    m_size = capacity;
  if (m_position > capacity)
    m_position = capacity;
}

void RMemoryStream::Write(const void* data, int32_t size)
{
  if (size <= 0)
    return;
  CopyOnWrite();
  const int64_t end = static_cast<int64_t>(m_position) + size;
  if (end > INT32_MAX)
    throw RException(RString(), StreamMessage("Memory stream cannot hold more than 2 GB."), RException::DataError);
  const int32_t needed = static_cast<int32_t>(end) > m_size ? static_cast<int32_t>(end) : m_size;
  if (needed > m_buffer.GetSize())
    SetCapacity(needed);
  std::memcpy(m_buffer.GetData() + m_position, data, static_cast<size_t>(size));
  m_position += size;
  if (m_position > m_size)
    m_size = m_position;
}

int32_t RMemoryStream::Read(void* buffer, int32_t size)
{
  int32_t count = m_size - m_position;
  if (size < count)
    count = size;
  if (count <= 0)
    return 0;
  std::memcpy(buffer, m_buffer.GetData() + m_position, static_cast<size_t>(count));
  m_position += count;
  return count;
}

int32_t RMemoryStream::ReadLine(char* buffer, int32_t capacity)
{
  if (capacity <= 0)
    return kLineBufferFull;
  if (m_position >= m_size)
  {
    buffer[0] = 0;
    return kLineAtEnd;
  }
  const uint8_t* bytes = m_buffer.GetData();
  int32_t stored = 0;
  if (capacity == 1)
  {
    buffer[0] = 0;
    return kLineBufferFull;
  }
  while (m_position < m_size)
  {
    const uint8_t byte = bytes[m_position++];
    if (byte == '\n')
    {
      buffer[stored] = 0;
      return kLineComplete;
    }
    if (byte == '\r')
      continue;
    buffer[stored++] = static_cast<char>(byte);
    if (capacity - stored <= 1)
    {
      buffer[stored] = 0;
      return kLineBufferFull;
    }
  }
  buffer[stored] = 0;
  return kLineComplete;
}

void RMemoryStream::Seek(int64_t offset, int32_t origin)
{
  int64_t base;
  switch (origin)
  {
  case kFromStart: base = 0; break;
  case kFromCurrent: base = m_position; break;
  case kFromEnd: base = m_size; break;
  default: ThrowInvalidOrigin();
  }
  // The whole 64-bit offset counts; the result is kept within the data, without overflow.
  if (offset >= m_size - base)
    m_position = m_size;
  else if (offset <= -base)
    m_position = 0;
  else
    m_position = static_cast<int32_t>(base + offset);
}

int64_t RMemoryStream::GetPosition()
{
  return m_position;
}

void RMemoryStream::Flush()
{
}

bool RMemoryStream::IsEnd()
{
  return m_position >= m_size;
}

int64_t RMemoryStream::GetSize()
{
  return m_size;
}

uint8_t* RMemoryStream::GetCurrentPointer()
{
  return m_buffer.GetData() + m_position;
}

void RMemoryStream::Attach(void* data, int32_t size)
{
  if (size < 0)
    size = 0;
  RSharedBuffer own;
  own->SetData(data, size, true);
  m_buffer = std::move(own);
  m_attached = true;
  m_size = size;
  m_position = 0;
}

void RMemoryStream::SetBuffer(const RSharedBuffer& buffer)
{
  m_buffer = buffer.IsNull() ? RSharedBuffer() : buffer;
  m_attached = false;
  m_size = m_buffer.GetSize();
  m_position = 0;
}

RSharedBuffer RMemoryStream::GetBuffer() const
{
  return m_buffer;
}

void RMemoryStream::Clear()
{
  m_buffer = RSharedBuffer();
  m_attached = false;
  m_size = 0;
  m_position = 0;
}

void RMemoryStream::Compact()
{
  if (m_size == 0)
  {
    Clear();
    return;
  }
  if (m_buffer.GetSize() == m_size)
    return;
  CopyOnWrite();
  Reallocate(m_size);
}

void RMemoryStream::SetSize(int32_t size)
{
  if (size < 0)
    size = 0;
  if (size > m_buffer.GetSize())
    size = m_buffer.GetSize();
  m_size = size;
  if (m_position > m_size)
    m_position = m_size;
}

bool RMemoryStream::AppendFrom(RStream& source, int64_t limit)
{
  uint8_t block[4096];
  int64_t total = 0;
  for (;;)
  {
    const int32_t n = source.Read(block, sizeof block);
    if (n <= 0)
      return true;
    total += n;
    if (total > limit)
      return false;
    Write(block, n);
  }
}
