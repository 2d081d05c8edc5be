#pragma once

#include "io/REncoding.h"

// Writes text to a stream through a codec, in blocks of 1024 bytes.
class RTextWriter
{
public:
  // Throws "No codec found for encoding {0}." before anything is written.
  RTextWriter(RStream* stream, const RString& encoding);
  ~RTextWriter();
  RTextWriter(const RTextWriter&) = delete;
  RTextWriter& operator=(const RTextWriter&) = delete;

  void Write(const RString& text);
  void WriteLine(const RString& text);
  // Writes the waiting bytes, then forgets the stream; the stream is not flushed.
  void Close();

  const REncoding::Codec* GetCodec() const { return m_codec; }
  REncoding::ByteSink& GetSink() { return m_sink; }

private:
  static const REncoding::Codec* Prepare(RStream* stream, const RString& encoding);

  RStream* m_stream;
  const REncoding::Codec* m_codec;
  REncoding::ByteSink m_sink;
};
