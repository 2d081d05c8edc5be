#include "io/RResourceContainer.h"

#include <algorithm>
#include <cstring>

#include "foundation/RByteOrder.h"
#include "foundation/RException.h"
#include "foundation/RMemory.h"
#include "foundation/RTranslate.h"
#include "io/RStdFileStream.h"
#include "io/RStreamMessage.h"
#include "io/RXmlItemIterator.h"

namespace
{
constexpr int32_t kChunk = 1 << 20;
// An index lists each resource in one short element beside a style's settings: some ten kB
// in the shipped styles.
constexpr int64_t kMaxIndexBytes = 4 << 20;
// What the index's tree may take, by RXmlItem's costs: the shipped styles' largest index,
// 606 elements with their settings and 200 resources, takes 0.3 MB.
constexpr int64_t kMaxIndexTreeBytes = 4 << 20;
// Twice the largest image the loaders take (2048 x 2048 pixels of 32 bits); the shipped
// styles' largest resource is a font of under 1 MB, the library's own style 2.3 MB.
constexpr int64_t kMaxContentBytes = 32 << 20;

uint32_t ReadWord(RStream& source)
{
  uint8_t b[4];
  if (source.Read(b, 4) < 4)
    RStream::ThrowReadError();
  return RGetLE32(b);
}

void WriteWord(RStream& target, uint32_t value)
{
  uint8_t b[4];
  RPutLE32(b, value);
  target.Write(b, 4);
}

// A length from the header; a word beyond the int32 range cannot be real data.
int32_t Length(uint32_t word)
{
  if (word > uint32_t(INT32_MAX))
    RStream::ThrowReadError();
  return int32_t(word);
}

// Decimal attribute value: all of it must be digits (an optional sign allowed).
int64_t ReadNumber(const RString& text)
{
  int32_t count = 0;
  const int64_t value = RString::ToInteger(text, 10, &count);
  if (text.IsEmpty() || count != text.GetLength())
    throw RException(StreamMessage("Invalid number in resource index ({0}).", text), RException::DataError);
  return value;
}

[[noreturn]] void ThrowOutOfMemory()
{
  throw RException(RString(), Translate(RString("Out of memory.")), 0);
}

// Reads exactly size bytes into a block that grows as data really arrives, so a header
// that claims more than the stream holds costs no more than what is there. The block is
// made, grown and freed by one allocator only (the table in use when reading began), even
// when the process's table is replaced while the block lives.
RResourceBlock ReadBlock(RStream& source, int32_t size)
{
  const RAllocatorTable allocator = GetAllocatorTable();
  RResourceBlock block{nullptr, allocator.Free};
  int32_t capacity = 0;
  int32_t done = 0;
  try
  {
    while (done < size)
    {
      if (done == capacity)
      {
        // Doubling, from one chunk up to the size: growing costs copies of linear total length.
        const int32_t wanted = capacity >= size / 2 ? size : std::max(std::min(kChunk, size), 2 * capacity);
        auto* grown = static_cast<uint8_t*>(allocator.Allocate(size_t(wanted)));
        if (!grown)
          ThrowOutOfMemory();
        if (done > 0)
          std::memcpy(grown, block.data, size_t(done));
        if (block.data)
          allocator.Free(block.data);
        block.data = grown;
        capacity = wanted;
      }
      const int32_t got = source.Read(block.data + done, std::min(kChunk, capacity - done));
      if (got <= 0)
        RStream::ThrowReadError();
      done += got;
    }
  }
  catch (...)
  {
    block.Release();
    throw;
  }
  return block;
}
}

void RResourceBlock::Release()
{
  if (data && release)
    release(data);
  data = nullptr;
}

RResource::RResource() = default;

RResource::~RResource()
{
  zlib.reset();
  stream.Attach(nullptr, 0);
}

RMemoryStream& RResource::GetMemoryStream()
{
  if (compressed)
    throw RException(StreamMessage("Attempt to attach compressed resource using memory-stream."));
  stream.Seek(0, RStream::kFromStart);
  return stream;
}

RStream& RResource::OpenContent()
{
  stream.Seek(0, RStream::kFromStart);
  if (!compressed)
    return stream;
  if (!zlib)
    zlib = std::make_unique<RZLibStream>(nullptr, RZLibStream::kDecompress, 100);
  zlib->Open(&stream, RZLibStream::kDecompress, 100);
  zlib->SetOutputLimit(kMaxContentBytes);
  return *zlib;
}

RResourceContainer::RResourceContainer() = default;

RResourceContainer::~RResourceContainer()
{
  Clear();
}

void RResourceContainer::Clear()
{
  m_resources.Clear();
  m_index.ClearContent();
  if (!m_borrowed)
    m_block.Release();
  m_block = RResourceBlock{};
  m_data = nullptr;
  m_length = 0;
  m_borrowed = false;
}

void RResourceContainer::LoadFromMemory(RMemoryStream& source)
{
  Clear();
  ReadWord(source);
  const int32_t indexLength = Length(ReadWord(source));
  const int32_t dataLength = Length(ReadWord(source));
  const int64_t available = source.GetSize() - source.GetPosition();
  if (indexLength > available)
    RStream::ThrowReadError();
  {
    RMemoryStream index;
    index.Attach(source.GetCurrentPointer(), indexLength);
    m_index.LoadFromZlibOrPlainStream(index, kMaxIndexBytes, kMaxIndexTreeBytes);
    index.Attach(nullptr, 0);
  }
  source.Seek(indexLength, RStream::kFromCurrent);
  if (dataLength > available - indexLength)
    RStream::ThrowReadError();
  m_data = source.GetCurrentPointer();
  m_length = dataLength;
  m_borrowed = true;
  BuildIndex();
}

void RResourceContainer::LoadFromStream(RStream& source)
{
  Clear();
  ReadWord(source);
  const int32_t indexLength = Length(ReadWord(source));
  const int32_t dataLength = Length(ReadWord(source));
  {
    RResourceBlock bytes = ReadBlock(source, indexLength);
    try
    {
      RMemoryStream index;
      index.Attach(bytes.data, indexLength);
      m_index.LoadFromZlibOrPlainStream(index, kMaxIndexBytes, kMaxIndexTreeBytes);
      index.Attach(nullptr, 0);
    }
    catch (...)
    {
      bytes.Release();
      throw;
    }
    bytes.Release();
  }
  m_block = ReadBlock(source, dataLength);
  m_data = m_block.data;
  m_length = dataLength;
  m_borrowed = false;
  BuildIndex();
}

void RResourceContainer::LoadFromFile(const RString& path)
{
  Clear();
  RStdFileStream file(path, RStdFileStream::kRead);
  LoadFromStream(file);
  file.Close();
}

void RResourceContainer::BuildIndex()
{
  RXmlItem* resources = m_index.GetOrAddSubItem(RString("resources"));
  RXmlItemIterator iterator(resources, RString("resource"));
  while (RXmlItem* child = iterator.NextWithPrefix())
  {
    auto* record = new RResource;
    try
    {
      record->id = child->GetRequiredAttribute(RString("id"));
      // A flag: any other value would hand out packed bytes as if they were the resource.
      const RString compressed = child->GetAttribute(RString("compressed"), RString("0"));
      const int64_t flag = ReadNumber(compressed);
      if (flag != 0 && flag != 1)
        throw RException(StreamMessage("Invalid number in resource index ({0}).", compressed),
                         RException::DataError);
      record->compressed = flag == 1;
      record->element = child;
      const int64_t size = ReadNumber(child->GetRequiredAttribute(RString("size")));
      const int64_t offset = ReadNumber(child->GetRequiredAttribute(RString("offset")));
      if (size < 0 || offset < 0 || offset > m_length || size > m_length - offset)
        throw RException(StreamMessage("Resource ({0}) lies outside the data area.", record->id),
                         RException::DataError);
      record->size = int32_t(size);
      record->stream.Attach(m_data ? m_data + offset : nullptr, int32_t(size));
    }
    catch (...)
    {
      delete record;
      throw;
    }
    m_resources.Add(record);
  }
}

bool RResourceContainer::HasResource(const RString& id) const
{
  for (const RResource* r : m_resources)
    if (RString::CompareNoCase(r->id, id) == 0)
      return true;
  return false;
}

RResource& RResourceContainer::GetResource(const RString& id)
{
  for (RResource* r : m_resources)
    if (RString::CompareNoCase(r->id, id) == 0)
    {
      r->stream.Seek(0, RStream::kFromStart);
      return *r;
    }
  throw RException(StreamMessage("Cannot find requested resource ({0}).", id));
}

void RResourceContainer::Save(RStream& target) const
{
  RMemoryStream index;
  m_index.SaveCompressed(index, RString("utf-8"));
  const int32_t indexLength = int32_t(index.GetSize());
  WriteWord(target, 0);
  WriteWord(target, uint32_t(indexLength));
  WriteWord(target, uint32_t(m_length));
  target.Write(index.GetData(), indexLength);
  if (m_length > 0)
    target.Write(m_data, m_length);
}
