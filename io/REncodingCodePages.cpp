#include <mutex>

#include "io/REncoding.h"
#include "io/REncodingLine.h"

// A single-byte code page: names (the first is primary) and the code units of bytes 0x80-0xFF.
struct REncoding::CodePage
{
  const char* names[7];
  uint16_t upperHalf[128];

  char16_t Map(uint8_t byte) const
  {
    return byte < 0x80 ? static_cast<char16_t>(byte) : static_cast<char16_t>(upperHalf[byte - 0x80]);
  }
};

namespace
{
const REncoding::CodePage codePages[] = {
#include "io/REncodingCodePages.inc"
};
constexpr int32_t kCodePageCount = sizeof codePages / sizeof codePages[0];
static_assert(kCodePageCount == 28);

// Byte for a code unit of one code page: bucket = unit AND 31, each bucket sorted by
// unit and searched by binary search. Built on the first encoding, read-only afterwards.
class ReverseMap
{
public:
  void Build(const REncoding::CodePage& page)
  {
    std::call_once(m_built, [this, &page] {
      int32_t counts[32] = {};
      for (int32_t b = 0; b < 128; ++b)
        ++counts[page.upperHalf[b] & 31];
      for (int32_t k = 0; k < 32; ++k)
        m_bucketStart[k + 1] = static_cast<uint8_t>(m_bucketStart[k] + counts[k]);
      int32_t filled[32] = {};
      for (int32_t b = 0; b < 128; ++b)
      {
        const uint16_t unit = page.upperHalf[b];
        Entry* first = m_entries + m_bucketStart[unit & 31];
        int32_t n = filled[unit & 31]++;
        // Before the first greater unit: of equal units the lowest byte stays first.
        while (n > 0 && first[n - 1].unit > unit)
        {
          first[n] = first[n - 1];
          --n;
        }
        first[n] = Entry{unit, static_cast<uint8_t>(0x80 + b)};
      }
      m_count = 128;
    });
  }

  // Byte for a code unit from 128 up; -1 when the code page has none.
  int32_t Lookup(char16_t unit) const
  {
    const int32_t end = m_bucketStart[(unit & 31) + 1];
    int32_t low = m_bucketStart[unit & 31];
    int32_t high = end;
    while (low < high)
    {
      const int32_t middle = (low + high) / 2;
      if (m_entries[middle].unit < unit)
        low = middle + 1;
      else
        high = middle;
    }
    return low < end && m_entries[low].unit == unit ? m_entries[low].byte : -1;
  }

private:
  struct Entry
  {
    uint16_t unit;
    uint8_t byte;
  };

  std::once_flag m_built;
  int32_t m_count = 0;
  uint8_t m_bucketStart[33] = {};
  Entry m_entries[128] = {};
};

ReverseMap reverseMaps[kCodePageCount];
}

class REncoding::TableCodec final : public REncoding::Codec
{
public:
  void Attach(const CodePage* page)
  {
    m_page = page;
    m_reverse = &reverseMaps[page - codePages];
  }

  RString GetName() const override { return m_page ? RString(m_page->names[0]) : RString(); }

  RString Decode(const RSharedBuffer& bytes) const override
  {
    if (!m_page)
      return RString();
    return DecodeBytesToZero(bytes, [this](uint8_t byte) { return m_page->Map(byte); });
  }

  RSharedBuffer Encode(const RString& text, bool withZero) const override
  {
    const int32_t length = text.GetLength();
    RSharedBuffer buffer;
    buffer->Allocate(length + 1);
    uint8_t* out = buffer.GetData();
    int32_t n = 0;
    if (m_page)
    {
      m_reverse->Build(*m_page);
      for (int32_t i = 0; i < length; ++i)
      {
        const int32_t byte = ToByte(text.At(i));
        if (byte >= 0)
          out[n++] = static_cast<uint8_t>(byte);
      }
    }
    if (withZero)
      out[n++] = 0;
    buffer->Resize(n);
    return buffer;
  }

  bool ReadLine(ByteSource& source, RString& line) const override
  {
    return GatherLine(source, line, [this](ByteSource& s, char16_t* units) {
      const uint8_t byte = s.Take();
      units[0] = m_page ? m_page->Map(byte) : static_cast<char16_t>(byte);
      return 1;
    });
  }

  void Write(ByteSink& sink, const RString& text) const override
  {
    if (!m_page)
      return;
    m_reverse->Build(*m_page);
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i)
    {
      const int32_t byte = ToByte(text.At(i));
      if (byte >= 0)
        sink.Put(static_cast<uint8_t>(byte));
    }
  }

private:
  int32_t ToByte(char16_t unit) const { return unit < 0x80 ? unit : m_reverse->Lookup(unit); }

  const CodePage* m_page = nullptr;
  ReverseMap* m_reverse = nullptr;
};

namespace
{
REncoding::TableCodec tableCodecs[kCodePageCount];

// Every name of every code page; bucket = RString::Hash AND 31, each bucket sorted
// by RString::CompareNoCase. Built on the first lookup, read-only afterwards.
struct Registry
{
  struct Entry
  {
    RString name;
    const REncoding::Codec* codec;
  };

  static constexpr int32_t kMaxNames = 28 * 6;
  Entry entries[kMaxNames];
  int32_t count = 0;
  int32_t bucketStart[33] = {};

  Registry()
  {
    int32_t counts[32] = {};
    for (int32_t k = 0; k < kCodePageCount; ++k)
    {
      tableCodecs[k].Attach(&codePages[k]);
      for (const char* const* name = codePages[k].names; *name; ++name)
        ++counts[RString(*name).Hash() & 31];
    }
    for (int32_t b = 0; b < 32; ++b)
      bucketStart[b + 1] = bucketStart[b] + counts[b];
    int32_t filled[32] = {};
    for (int32_t k = 0; k < kCodePageCount; ++k)
    {
      for (const char* const* name = codePages[k].names; *name; ++name)
      {
        const RString key(*name);
        const int32_t bucket = key.Hash() & 31;
        Entry* first = entries + bucketStart[bucket];
        int32_t n = filled[bucket]++;
        while (n > 0 && RString::CompareNoCase(first[n - 1].name, key) >= 0)
        {
          first[n] = first[n - 1];
          --n;
        }
        first[n] = Entry{key, &tableCodecs[k]};
        ++count;
      }
    }
  }

  const REncoding::Codec* Find(const RString& name) const
  {
    const int32_t bucket = name.Hash() & 31;
    int32_t low = bucketStart[bucket];
    int32_t high = bucketStart[bucket + 1];
    while (low < high)
    {
      const int32_t middle = (low + high) / 2;
      const int32_t order = RString::CompareNoCase(entries[middle].name, name);
      if (order == 0)
        return entries[middle].codec;
      if (order < 0)
        low = middle + 1;
      else
        high = middle;
    }
    return nullptr;
  }
};
}

const REncoding::Codec* REncoding::CodecRegistry::Find(const RString& name)
{
  static const Registry registry;
  return registry.Find(name);
}
