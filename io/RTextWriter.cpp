#include "io/RTextWriter.h"

#include "foundation/RException.h"
#include "io/RStream.h"

const REncoding::Codec* RTextWriter::Prepare(RStream* stream, const RString& encoding)
{
  const REncoding::Codec* codec = REncoding::GetCodec(encoding);
  if (stream)
    codec->WriteHeader(*stream);
  return codec;
}

RTextWriter::RTextWriter(RStream* stream, const RString& encoding)
  : m_stream(stream), m_codec(Prepare(stream, encoding)), m_sink(stream, 1024)
{
}

RTextWriter::~RTextWriter()
{
  // No throw here: a failing write at destruction loses the waiting bytes.
  try
  {
    Close();
  }
  catch (const RException&)
  {
  }
}

void RTextWriter::Write(const RString& text)
{
  if (m_codec)
    m_codec->Write(m_sink, text);
}

void RTextWriter::WriteLine(const RString& text)
{
  if (m_codec)
    m_codec->WriteLine(m_sink, text);
}

void RTextWriter::Close()
{
  if (m_sink.target)
    m_sink.WriteOut();
  m_sink.target = nullptr;
  m_stream = nullptr;
  m_codec = nullptr;
}
