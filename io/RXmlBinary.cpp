#include "foundation/RException.h"
#include "io/REncoding.h"
#include "io/RHexaStream.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "io/RZLibStream.h"

namespace
{
// The value: the hexadecimal text gathered in the stream, up to its closing zero byte.
RString TextOf(RMemoryStream& text)
{
  const uint8_t zero = 0;
  text.Write(&zero, 1);
  return RString::FromText(reinterpret_cast<const char*>(text.GetData()));
}

// Writes bytes as hexadecimal text into the stream, through zlib when compressed.
template <class Fill>
RString EncodeValue(bool compressed, Fill fill)
{
  RMemoryStream text;
  {
    RHexaStream hexadecimal(&text);
    if (compressed)
    {
      RZLibStream zlib(&hexadecimal, RZLibStream::kCompress, 100);
      fill(static_cast<RStream&>(zlib));
      zlib.Finish();
    }
    else
      fill(static_cast<RStream&>(hexadecimal));
  }
  return TextOf(text);
}
}

void RXmlItem::SetBinaryValue(RStream& source, bool compressed)
{
  if (!compressed)
  {
    value = source.ReadAsHexText(true);
    return;
  }
  value = EncodeValue(true, [&source](RStream& target) {
    source.Seek(0, RStream::kFromStart);
    source.CopyTo(target);
  });
}

void RXmlItem::SetBinaryValueFromBuffer(const void* bytes, int32_t length, bool compressed)
{
  value = EncodeValue(compressed, [bytes, length](RStream& target) {
    if (length > 0)
      target.Write(bytes, length);
  });
}

void RXmlItem::GetBinaryValue(RMemoryStream& target, bool compressed, int64_t maxInflatedBytes) const
{
  const int64_t position = target.GetPosition();
  if (compressed)
  {
    RMemoryStream text;
    text.SetBuffer(REncoding::GetASCIICodec()->Encode(value, true));
    RHexaStream hexadecimal(&text);
    RZLibStream zlib(&hexadecimal, RZLibStream::kDecompress, 100);
    zlib.SetOutputLimit(maxInflatedBytes);
    zlib.CopyTo(target);
  }
  else
    target.WriteHexText(value);
  target.Seek(position, RStream::kFromStart);
}

void RXmlItem::GetBinaryValueIntoBuffer(void* bytes, int32_t length, bool compressed) const
{
  if (length <= 0)
    return;
  if (compressed)
  {
    RMemoryStream text;
    text.SetBuffer(REncoding::GetASCIICodec()->Encode(value, true));
    RHexaStream hexadecimal(&text);
    RZLibStream zlib(&hexadecimal, RZLibStream::kDecompress, 100);
    if (zlib.Read(bytes, length) < length)
      throw RException(RString("Value doesn't have correct format."));
    return;
  }
  // A value shorter than the buffer is refused, as the compressed form is: no byte of the
  // buffer is left as it was while the call reports success.
  if (value.GetLength() / 2 < length)
    throw RException(RString("Value doesn't have correct format."));
  // Attached memory is written in place and never freed.
  RMemoryStream block;
  block.Attach(bytes, length);
  block.WriteHexText(length < value.GetLength() / 2 ? value.Mid(0, 2 * length) : value);
}

void RXmlItem::SetBinaryValueFromItem(const RXmlItem& other, bool compressed)
{
  RMemoryStream document;
  other.SaveToStream(document, false, RString("utf-8"));
  SetBinaryValue(document, compressed);
}

void RXmlItem::GetBinaryValueAsItem(RXmlItem& other, bool compressed) const
{
  RMemoryStream document;
  GetBinaryValue(document, compressed);
  other.LoadFromStream(document);
}
