#pragma once

#include "io/REncoding.h"

// Reads lines of text from a stream through a codec, in blocks of the given size.
class RTextReader
{
public:
  // Reads the codec's header at once; an unknown name throws before anything is read.
  RTextReader(RStream* stream, const RString& encoding, int32_t blockSize);
  RTextReader(const RTextReader&) = delete;
  RTextReader& operator=(const RTextReader&) = delete;

  // False once the data is exhausted.
  bool ReadLine(RString& line);

  const REncoding::Codec* GetCodec() const { return m_codec; }
  // A later codec reads no header.
  void SetCodec(const REncoding::Codec* codec) { m_codec = codec; }
  REncoding::ByteSource& GetSource() { return m_source; }

private:
  static const REncoding::Codec* Prepare(RStream* stream, const RString& encoding);

  RStream* m_stream;
  const REncoding::Codec* m_codec;
  REncoding::ByteSource m_source;
};
