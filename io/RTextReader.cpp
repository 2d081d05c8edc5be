#include "io/RTextReader.h"

#include "io/RStream.h"

const REncoding::Codec* RTextReader::Prepare(RStream* stream, const RString& encoding)
{
  const REncoding::Codec* codec = REncoding::GetCodec(encoding);
  if (stream)
    codec->ReadHeader(*stream);
  return codec;
}

RTextReader::RTextReader(RStream* stream, const RString& encoding, int32_t blockSize)
  : m_stream(stream), m_codec(Prepare(stream, encoding)), m_source(stream, blockSize)
{
}

bool RTextReader::ReadLine(RString& line)
{
  return m_codec->ReadLine(m_source, line);
}
