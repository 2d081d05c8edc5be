#include "io/crypto/RHashStream.h"

#include <cstring>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RStreamMessage.h"

RHashStream::RHashStream() = default;

RHashStream::~RHashStream() = default;

void RHashStream::SetBlockSize(int32_t size)
{
  m_blockSize = size > 0 ? size : 0;
  m_block.reset(m_blockSize > 0 ? new uint8_t[m_blockSize]() : nullptr);
  m_buffered = 0;
}

void RHashStream::Write(const void* data, int32_t size)
{
  if (m_blockSize <= 0 || !m_block)
    throw RException(RString(), StreamMessage("Cryptographic hash stream has not been initialized."),
                     RException::General);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (size > 0 && size >= m_blockSize - m_buffered)
  {
    const int32_t part = m_blockSize - m_buffered;
    std::memcpy(m_block.get() + m_buffered, bytes, size_t(part));
    ProcessBlock(m_block.get());
    m_buffered = 0;
    bytes += part;
    size -= part;
  }
  if (size > 0)
  {
    std::memcpy(m_block.get() + m_buffered, bytes, size_t(size));
    m_buffered += size;
  }
}

bool RHashStream::IsOpen()
{
  return true;
}

void RHashStream::Init()
{
  m_buffered = 0;
}

void RHashStream::Finish()
{
  if (m_buffered > 0 && m_block)
  {
    std::memset(m_block.get() + m_buffered, 0, size_t(m_blockSize - m_buffered));
    ProcessBlock(m_block.get());
  }
  m_buffered = 0;
}

void RHashStream::ProcessBlock(const uint8_t*)
{
}

RString RHashStream::GetDigestHex()
{
  RMemoryStream digest;
  WriteDigest(digest);
  return digest.ReadAsHexText(true);
}
