#pragma once

#include <cstdint>

#include "foundation/RSharedBuffer.h"
#include "foundation/RString.h"

class RStream;

// Text encodings: one stateless codec object per encoding, found by name.
class REncoding
{
public:
  // Input side of line reading: a byte block refilled from a stream.
  struct ByteSource
  {
    ByteSource(RStream* stream, int32_t capacity);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Next byte; throws "No more data in source stream." (256) when the stream has none.
    uint8_t Take()
    {
      if (position >= filled)
        Refill();
      return data[position++];
    }
    // Reads more when every byte is taken.
    void Refill() { Ensure(1); }
    // Makes n bytes available from position on (reads until they are there).
    void Ensure(int32_t n);

    RStream* stream;
    uint8_t* data;
    int32_t capacity;
    int32_t filled = 0;
    int32_t position = 0;
    // Set when the last refill found the stream at its end (not failing).
    bool exhausted = false;
    // No line has been read from the source yet: a byte-order mark may stand here.
    bool atStart = true;
  };

  // Output side of text writing: a byte block handed to a stream when full.
  struct ByteSink
  {
    ByteSink(RStream* target, int32_t capacity);
    ~ByteSink();
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Writes the block out when fewer than room bytes are free.
    void MakeRoom(int32_t room)
    {
      if (count > 0 && count > capacity - room)
        WriteOut();
    }
    void Put(uint8_t byte)
    {
      MakeRoom(1);
      data[count++] = byte;
    }
    // Hands the waiting bytes to the target with one Write.
    void WriteOut();

    RStream* target;
    uint8_t* data;
    int32_t capacity;
    int32_t count = 0;
  };

  // Stateless: [any thread], each caller with its own buffers, source or sink.
  class Codec
  {
  public:
    virtual RString GetName() const = 0;
    virtual RString Decode(const RSharedBuffer& bytes) const = 0;
    virtual RSharedBuffer Encode(const RString& text, bool withZero) const = 0;
    virtual void ReadHeader(RStream& stream) const;
    virtual void WriteHeader(RStream& stream) const;
    // True when a line was delivered; false once the data is exhausted.
    virtual bool ReadLine(ByteSource& source, RString& line) const = 0;
    virtual void Write(ByteSink& sink, const RString& text) const = 0;
    // Write, then one line feed.
    virtual void WriteLine(ByteSink& sink, const RString& text) const;

  protected:
    ~Codec() = default;
  };

  struct CodePage;

  class ASCIICodec;
  class UTF8Codec;
  class UTF16Codec;
  class TableCodec;

  // [any thread] Never null; throws "No codec found for encoding {0}." for an unknown name.
  static const Codec* GetCodec(const RString& name);
  static const Codec* GetASCIICodec();
  static const Codec* GetUTF8Codec();
  static const Codec* GetUTF16Codec();

  // Names and table codecs of the code pages; built on first lookup.
  class CodecRegistry
  {
  public:
    // [any thread] Null when no code page has that name.
    static const Codec* Find(const RString& name);
  };
};

// UTF-16 of a text for wide-character system calls: a wide text is lent without copying.
RSharedBuffer StringToEncoded(const RString& text, bool withZero);
// Always a new buffer of little-endian code units.
RSharedBuffer StringToUTF16(const RString& text, bool withZero);
