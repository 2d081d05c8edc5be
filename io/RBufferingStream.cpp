/*
 * Cuts a byte stream into fixed-size blocks, transforms each and passes it to or from a target
 * stream. Write collects plain bytes until a block is full, and WriteLastBlock must follow the
 * final Write to send the rest; Read decodes whole blocks and keeps what the caller did not take.
 * A processor is called around each block operation and decides what happens to a short last
 * block. Reading and writing share the buffers and m_plainCount, so call Restart before changing
 * direction.
 */
#include "io/RBufferingStream.h"

#include <cstring>

#include "foundation/RException.h"
#include "io/RStreamMessage.h"

void RBufferingStream::BlockModificationProcessor::Init(int32_t plainSize, int32_t transformedSize)
{
  m_plainSize = plainSize;
  m_transformedSize = transformedSize;
}

// Returning true asks for the block to be transformed, false for its bytes to be passed on as they
// are. Here a short block is filled up with zeros: 5 bytes in a block of 8 gain 3, and a reader
// gets all 8 back.
bool RBufferingStream::BlockModificationProcessor::BeforeEncode(uint8_t* plain, int32_t& count)
{
  if (count < m_plainSize)
    std::memset(plain + count, 0, static_cast<size_t>(m_plainSize - count));
  return true;
}

int32_t RBufferingStream::BlockModificationProcessor::AfterEncode(uint8_t*)
{
  return m_transformedSize;
}

bool RBufferingStream::BlockModificationProcessor::BeforeDecode(uint8_t*, int32_t&)
{
  return true;
}

int32_t RBufferingStream::BlockModificationProcessor::AfterDecode(uint8_t*)
{
  return m_plainSize;
}

// Also the way to restart the chain: the stored blocks are allocated anew and zeroed. The chain
// length is the smaller block size, so copies between plain and transformed blocks stay inside
// both.
void RBufferingStream::CBCBlockModification::Init(int32_t plainSize, int32_t transformedSize)
{
  BlockModificationProcessor::Init(plainSize, transformedSize);
  m_chainLength = plainSize < transformedSize ? plainSize : transformedSize;
  if (m_chainLength < 0)
    m_chainLength = 0;
  m_previousPlain.reset(new uint8_t[m_chainLength]());
  m_previousTransformed.reset(new uint8_t[m_chainLength]());
  m_padInput.reset(new uint8_t[plainSize > 0 ? plainSize : 0]());
  m_pad.reset(new uint8_t[transformedSize > 0 ? transformedSize : 0]());
  m_lastCount = 0;
}

// Encrypts the previous cipher block and XORs the result over a short block. The same call undoes
// itself (0x41 ^ 0x0F = 0x4E, 0x4E ^ 0x0F = 0x41), so decoding needs EncryptBlock too.
void RBufferingStream::CBCBlockModification::ApplyPad(uint8_t* block, int32_t count)
{
  if (!m_stream)
    throw RException(RString(), StreamMessage("Buffering stream has not been initialized."),
                     RException::NotInitialized);
  std::memcpy(m_padInput.get(), m_previousTransformed.get(), static_cast<size_t>(m_chainLength));
  m_stream->EncryptBlock(m_padInput.get(), m_pad.get());
  const int32_t n = count < m_chainLength ? count : m_chainLength;
  for (int32_t i = 0; i < n; ++i)
    block[i] ^= m_pad[i];
}

bool RBufferingStream::CBCBlockModification::BeforeEncode(uint8_t* plain, int32_t& count)
{
  m_lastCount = count;
  if (count >= m_plainSize)
  {
    std::memcpy(m_previousPlain.get(), plain, static_cast<size_t>(m_chainLength));
    for (int32_t i = 0; i < m_chainLength; ++i)
      plain[i] ^= m_previousTransformed[i];
    return true;
  }
  // A short block keeps its length and leaves the chain as it is, so it can only be the last one.
  ApplyPad(plain, count);
  return false;
}

int32_t RBufferingStream::CBCBlockModification::AfterEncode(uint8_t* transformed)
{
  // The cipher block just made is what the next plain block is XORed with.
  std::memcpy(m_previousTransformed.get(), transformed, static_cast<size_t>(m_chainLength));
  return m_transformedSize;
}

bool RBufferingStream::CBCBlockModification::BeforeDecode(uint8_t* transformed, int32_t& count)
{
  m_lastCount = count;
  if (count >= m_transformedSize)
  {
    // Kept because AfterDecode is given only the decoded bytes but needs this cipher block as the
    // next link.
    std::memcpy(m_previousPlain.get(), transformed, static_cast<size_t>(m_chainLength));
    return true;
  }
  ApplyPad(transformed, count);
  return false;
}

int32_t RBufferingStream::CBCBlockModification::AfterDecode(uint8_t* plain)
{
  // previousPlain holds the cipher block just received until it is used here.
  for (int32_t i = 0; i < m_chainLength; ++i)
  {
    // The order matters: the received byte is saved before its place is reused, and the old link
    // is applied before it is replaced. With link 0x0F, received 0xA0 and decoded 0x4E, the plain
    // byte is 0x41 and the new link 0xA0.
    const uint8_t received = m_previousPlain[i];
    plain[i] ^= m_previousTransformed[i];
    m_previousTransformed[i] = received;
    m_previousPlain[i] = plain[i];
  }
  return m_plainSize;
}

RBufferingStream::RBufferingStream(RStream* target) : m_target(target)
{
}

RBufferingStream::~RBufferingStream() = default;

// Takes ownership of the processor; null installs the zero-filling default. Without block sizes
// its Init waits for SetBlockSizes.
void RBufferingStream::SetProcessor(BlockModificationProcessor* processor)
{
  m_processor.reset(processor ? processor : new BlockModificationProcessor);
  m_processor->m_stream = this;
  if (m_plainSize > 0 && m_transformedSize > 0)
    m_processor->Init(m_plainSize, m_transformedSize);
}

// Drops buffered bytes unwritten, so finish with WriteLastBlock first. Negative sizes become 0,
// which CheckSizes then refuses.
void RBufferingStream::SetBlockSizes(int32_t plainSize, int32_t transformedSize)
{
  m_plainSize = plainSize > 0 ? plainSize : 0;
  m_transformedSize = transformedSize > 0 ? transformedSize : 0;
  m_plain.reset(new uint8_t[m_plainSize]());
  m_transformed.reset(new uint8_t[m_transformedSize]());
  m_plainCount = 0;
  m_transformedCount = 0;
  m_plainAvailable = 0;
  m_transformedAvailable = 0;
  // Read and Write use the processor without a null check, so one must exist once the sizes are
  // set.
  if (!m_processor)
  {
    m_processor.reset(new BlockModificationProcessor);
    m_processor->m_stream = this;
  }
  m_processor->Init(m_plainSize, m_transformedSize);
}

// Forgets buffered data and restarts the processor's chain; the target's position is not changed.
void RBufferingStream::Restart()
{
  m_plainCount = 0;
  m_transformedCount = 0;
  m_plainAvailable = 0;
  m_transformedAvailable = 0;
  if (m_processor)
    m_processor->Init(m_plainSize, m_transformedSize);
}

void RBufferingStream::CheckSizes() const
{
  // Write relies on this check: with a plain size of 0 its loop would never end.
  if (m_plainSize <= 0 || m_transformedSize <= 0 || !m_target)
    throw RException(RString(), StreamMessage("Buffering stream has not been initialized."),
                     RException::NotInitialized);
}

void RBufferingStream::Write(const void* data, int32_t size)
{
  CheckSizes();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // With blocks of 8, 3 bytes waiting and 14 coming in, 5 complete the first block, 8 make the
  // second and 1 stays. A full block is sent at once, so fewer than m_plainSize bytes are left
  // waiting.
  while (size >= m_plainSize - m_plainCount)
  {
    const int32_t part = m_plainSize - m_plainCount;
    std::memcpy(m_plain.get() + m_plainCount, bytes, static_cast<size_t>(part));
    int32_t count = m_plainSize;
    if (m_processor->BeforeEncode(m_plain.get(), count))
    {
      EncryptBlock(m_plain.get(), m_transformed.get());
      m_processor->AfterEncode(m_transformed.get());
      m_target->Write(m_transformed.get(), m_transformedSize);
    }
    m_plainCount = 0;
    bytes += part;
    size -= part;
  }
  if (size > 0)
  {
    std::memcpy(m_plain.get() + m_plainCount, bytes, static_cast<size_t>(size));
    m_plainCount += size;
  }
}

// The destructor does not do this, so bytes still waiting are lost without the call. With 3 bytes
// left the default processor sends one whole transformed block, the chaining one just 3 bytes.
void RBufferingStream::WriteLastBlock()
{
  if (m_plainCount <= 0)
    return;
  CheckSizes();
  int32_t count = m_plainCount;
  if (m_processor->BeforeEncode(m_plain.get(), count))
  {
    EncryptBlock(m_plain.get(), m_transformed.get());
    m_processor->AfterEncode(m_transformed.get());
    m_target->Write(m_transformed.get(), m_transformedSize);
  }
  else if (count > 0)
  {
    m_target->Write(m_plain.get(), count < m_plainSize ? count : m_plainSize);
  }
  m_plainCount = 0;
  m_transformedCount = 0;
}

// Serves leftovers of earlier calls first, then decodes new blocks. A result below size means that
// the target ran out.
int32_t RBufferingStream::Read(void* buffer, int32_t size)
{
  CheckSizes();
  if (size <= 0)
    return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;

  // Only bytes actually decoded are handed out.
  auto handOut = [&](const uint8_t* from, int32_t& count, int32_t available) {
    int32_t n = available - count;
    if (n > size - done)
      n = size - done;
    if (n > 0)
    {
      std::memcpy(out + done, from + count, static_cast<size_t>(n));
      done += n;
      count += n;
    }
  };

  handOut(m_plain.get(), m_plainCount, m_plainAvailable);
  if (done == size)
    return done;
  m_plainCount = m_plainAvailable = 0;
  // Holds the rest of a short last block that was passed through without decoding.
  handOut(m_transformed.get(), m_transformedCount, m_transformedAvailable);
  if (done == size)
    return done;
  m_transformedCount = m_transformedAvailable = 0;

  while (done < size)
  {
    // A whole block unless the data ends.
    int32_t count = 0;
    // The target may deliver less than asked for, and a block cut short in mid-stream would be
    // treated as the last one.
    while (count < m_transformedSize)
    {
      const int32_t got = m_target->Read(m_transformed.get() + count, m_transformedSize - count);
      if (got <= 0)
        break;
      count += got;
    }
    if (count == 0)
      break;
    if (m_processor->BeforeDecode(m_transformed.get(), count))
    {
      if (count < m_transformedSize)
        std::memset(m_transformed.get() + count, 0, static_cast<size_t>(m_transformedSize - count));
      DecryptBlock(m_transformed.get(), m_plain.get());
      m_processor->AfterDecode(m_plain.get());
      // What does not fit stays for the next call: a request for 5 bytes from a block of 8 leaves
      // m_plainCount at 5 and 3 bytes to hand out.
      m_plainCount = 0;
      m_plainAvailable = m_plainSize;
      handOut(m_plain.get(), m_plainCount, m_plainAvailable);
    }
    else
    {
      m_transformedCount = 0;
      m_transformedAvailable = count < m_transformedSize ? count : m_transformedSize;
      handOut(m_transformed.get(), m_transformedCount, m_transformedAvailable);
    }
  }
  return done;
}
