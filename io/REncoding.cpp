#include "io/REncoding.h"

#include <cstring>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RUtf8.h"
#include "io/REncodingLine.h"
#include "io/RStream.h"
#include "io/RStreamMessage.h"

namespace
{
// Byte made a code unit of the same value (bytes 128-255 are U+0080-U+00FF), as 8-bit
// literals give their characters.
inline char16_t Widen(uint8_t byte)
{
  return static_cast<char16_t>(byte);
}

// A new owned buffer of size bytes.
RSharedBuffer NewBuffer(int32_t size)
{
  RSharedBuffer buffer;
  if (size > 0)
    buffer->Allocate(size);
  return buffer;
}

void Shrink(RSharedBuffer& buffer, int32_t size)
{
  if (buffer.GetSize() != size)
    buffer->Resize(size);
}
}

// ---------------------------------------------------------------- byte source and sink

REncoding::ByteSource::ByteSource(RStream* stream, int32_t capacity)
  : stream(stream), capacity(capacity < 2 ? 2 : capacity)
{
  data = new uint8_t[this->capacity];
}

REncoding::ByteSource::~ByteSource()
{
  delete[] data;
}

[[noreturn]] static void ThrowNoMoreData()
{
  throw RException(RString(), StreamMessage("No more data in source stream."), RException::DataError);
}

void REncoding::ByteSource::Ensure(int32_t n)
{
  if (n > capacity)
    n = capacity;
  if (filled - position >= n)
    return;
  const int32_t remaining = filled - position;
  std::memmove(data, data + position, static_cast<size_t>(remaining));
  filled = remaining;
  position = 0;
  exhausted = false;
  while (filled < n)
  {
    const int32_t got = stream ? stream->Read(data + filled, capacity - filled) : 0;
    if (got < 1)
    {
      exhausted = true;
      ThrowNoMoreData();
    }
    filled += got;
  }
}

REncoding::ByteSink::ByteSink(RStream* target, int32_t capacity)
  : target(target), capacity(capacity < 2 ? 2 : capacity)
{
  data = new uint8_t[this->capacity];
}

REncoding::ByteSink::~ByteSink()
{
  delete[] data;
}

void REncoding::ByteSink::WriteOut()
{
  if (count <= 0)
    return;
  const int32_t n = count;
  count = 0;  // the bytes of a failed write are lost with it
  if (target)
    target->Write(data, n);
}

// ---------------------------------------------------------------- common operations

void REncoding::Codec::ReadHeader(RStream&) const
{
}

void REncoding::Codec::WriteHeader(RStream&) const
{
}

void REncoding::Codec::WriteLine(ByteSink& sink, const RString& text) const
{
  // The line feed goes on its own, so a broken end of the text cannot take it along.
  Write(sink, text);
  static const RString lineFeed("\n");
  Write(sink, lineFeed);
}

// ---------------------------------------------------------------- ASCII

class REncoding::ASCIICodec final : public REncoding::Codec
{
public:
  RString GetName() const override { return RString("ascii"); }

  RString Decode(const RSharedBuffer& bytes) const override { return DecodeBytesToZero(bytes, Widen); }

  RSharedBuffer Encode(const RString& text, bool withZero) const override
  {
    const int32_t length = text.GetLength();
    RSharedBuffer buffer = NewBuffer(length + (withZero ? 1 : 0));
    uint8_t* out = buffer.GetData();
    for (int32_t i = 0; i < length; ++i)
      out[i] = static_cast<uint8_t>(RChar::WithoutAccent(text.At(i)));
    if (withZero)
      out[length] = 0;
    return buffer;
  }

  bool ReadLine(ByteSource& source, RString& line) const override
  {
    return GatherLine(source, line, [](ByteSource& s, char16_t* units) {
      units[0] = Widen(s.Take());
      return 1;
    });
  }

  void Write(ByteSink& sink, const RString& text) const override
  {
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i)
      sink.Put(static_cast<uint8_t>(text.At(i)));
  }
};

// ---------------------------------------------------------------- UTF-8

class REncoding::UTF8Codec final : public REncoding::Codec
{
public:
  RString GetName() const override { return RString("utf8"); }

  RString Decode(const RSharedBuffer& bytes) const override
  {
    const int32_t size = bytes.GetSize();
    RString text;
    if (size <= 0)
      return text;
    // At most one unit per byte, also with the U+0001 of a broken or open sequence.
    const int32_t n = Utf8Decode(bytes.GetData(), size, text.GetBuffer(size));
    text.SetLength(n);
    if (n == 0)
      text.Clear();
    return text;
  }

  RSharedBuffer Encode(const RString& text, bool withZero) const override
  {
    const int32_t length = text.GetLength();
    RSharedBuffer buffer = NewBuffer(Utf8EncodedCapacity(length) + 1);
    uint8_t* out = buffer.GetData();
    int32_t n = 0;
    if (length > 0)
      n = text.IsNarrow() ? Utf8Encode(text.GetNarrow(), length, out) : Utf8Encode(text.GetWide(), length, out);
    if (withZero)
      out[n++] = 0;
    Shrink(buffer, n);
    return buffer;
  }

  bool ReadLine(ByteSource& source, RString& line) const override
  {
    // Only the first line of a source may open with a byte-order mark.
    RUtf8Decoder decoder;
    decoder.atStart = source.atStart;
    source.atStart = false;
    return GatherLine(
      source, line,
      [&decoder](ByteSource& s, char16_t* units) {
        int32_t produced = decoder.Put(s.Take(), units);
        if (decoder.ended)
        {
          decoder.ended = false;
          units[produced++] = 0;  // a 0 byte ends the line
        }
        return produced;
      },
      [&decoder](char16_t* units) { return decoder.Finish(units); });
  }

  void Write(ByteSink& sink, const RString& text) const override
  {
    RUtf8Encoder encoder;
    const int32_t length = text.GetLength();
    uint8_t bytes[RUtf8Encoder::MaxBytesPerUnit];
    for (int32_t i = 0; i < length; ++i)
    {
      const int32_t n = encoder.Put(text.At(i), bytes);
      for (int32_t k = 0; k < n; ++k)
        sink.Put(bytes[k]);
    }
  }
};

// ---------------------------------------------------------------- UTF-16 little-endian

class REncoding::UTF16Codec final : public REncoding::Codec
{
public:
  RString GetName() const override { return RString("utf16"); }

  RString Decode(const RSharedBuffer& bytes) const override
  {
    const uint8_t* data = bytes.GetData();
    const int32_t units = bytes.GetSize() / 2;
    int32_t n = 0;
    while (n < units && (data[2 * n] | data[2 * n + 1]) != 0)
      ++n;
    RString text;
    if (n == 0)
      return text;
    char16_t* out = text.GetBuffer(n);
    for (int32_t i = 0; i < n; ++i)
      out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    text.SetLength(n);
    return text;
  }

  RSharedBuffer Encode(const RString& text, bool withZero) const override
  {
    return StringToUTF16(text, withZero);
  }

  void ReadHeader(RStream& stream) const override
  {
    uint8_t first = 0;
    uint8_t second = 0;
    if (stream.Read(&first, 1) != 1 || stream.Read(&second, 1) != 1)
      RStream::ThrowReadError();
    if (first != 0xFF || second != 0xFE)
      throw RException(RString(), StreamMessage("Invalid UTF8 header."), RException::General);
  }

  void WriteHeader(RStream& stream) const override
  {
    const uint8_t first = 0xFF;
    const uint8_t second = 0xFE;
    stream.Write(&first, 1);
    stream.Write(&second, 1);
  }

  bool ReadLine(ByteSource& source, RString& line) const override
  {
    return GatherLine(source, line, [](ByteSource& s, char16_t* units) {
      s.Ensure(2);
      units[0] = static_cast<char16_t>(s.data[s.position] | (s.data[s.position + 1] << 8));
      s.position += 2;
      return 1;
    });
  }

  void Write(ByteSink& sink, const RString& text) const override
  {
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i)
    {
      const char16_t unit = text.At(i);
      sink.MakeRoom(2);
      sink.data[sink.count++] = static_cast<uint8_t>(unit & 0xFF);
      sink.data[sink.count++] = static_cast<uint8_t>(unit >> 8);
    }
  }
};

// ---------------------------------------------------------------- lookup

namespace
{
const REncoding::ASCIICodec asciiCodec;
const REncoding::UTF8Codec utf8Codec;
const REncoding::UTF16Codec utf16Codec;
}

const REncoding::Codec* REncoding::GetASCIICodec()
{
  return &asciiCodec;
}

const REncoding::Codec* REncoding::GetUTF8Codec()
{
  return &utf8Codec;
}

const REncoding::Codec* REncoding::GetUTF16Codec()
{
  return &utf16Codec;
}

const REncoding::Codec* REncoding::GetCodec(const RString& name)
{
  if (name.IsEmpty())
    return &asciiCodec;
  if (RString::CompareNoCase(name, RString("utf8")) == 0 || RString::CompareNoCase(name, RString("utf-8")) == 0)
    return &utf8Codec;
  if (RString::CompareNoCase(name, RString("utf16")) == 0 || RString::CompareNoCase(name, RString("utf-16")) == 0)
    return &utf16Codec;
  if (const Codec* codec = CodecRegistry::Find(name))
    return codec;
  throw RException(RString(), StreamMessage("No codec found for encoding {0}.", name), RException::General);
}

// ---------------------------------------------------------------- UTF-16 for system calls

RSharedBuffer StringToUTF16(const RString& text, bool withZero)
{
  const int32_t length = text.GetLength();
  const int32_t units = length + (withZero ? 1 : 0);
  RSharedBuffer buffer = NewBuffer(2 * units);
  uint8_t* out = buffer.GetData();
  for (int32_t i = 0; i < length; ++i)
  {
    const char16_t unit = text.At(i);
    out[2 * i] = static_cast<uint8_t>(unit & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
  }
  if (withZero)
    out[2 * length] = out[2 * length + 1] = 0;
  return buffer;
}

RSharedBuffer StringToEncoded(const RString& text, bool withZero)
{
  if (text.IsNarrow())
    return StringToUTF16(text, withZero);
  RSharedBuffer buffer;
  const int32_t units = text.GetLength() + (withZero ? 1 : 0);
  buffer->SetData(const_cast<char16_t*>(text.GetWide()), 2 * units, true);
  return buffer;
}
