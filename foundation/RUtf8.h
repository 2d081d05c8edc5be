#pragma once

#include <cstdint>

// UTF-8 conversion of 16-bit text, unit by unit, with the framework's rules:
// unpaired surrogates are dropped when encoding; a broken or unfinished sequence decodes to
// U+0001 and the byte that broke it is decoded afresh, so no data byte is lost; the
// byte-order character U+FEFF is dropped when it opens the decoded text. [any thread]

// Encoder state: at most one pending high surrogate.
struct RUtf8Encoder
{
  static constexpr int32_t MaxBytesPerUnit = 4;

  char16_t pending = 0;

  // Writes the bytes that the unit completes to out (room for 4 bytes); returns their count.
  int32_t Put(char16_t unit, uint8_t* out);
};

// Decoder state: continuation bytes still expected, the value gathered so far, and whether
// a 0 byte outside a sequence has ended the text.
struct RUtf8Decoder
{
  static constexpr int32_t MaxUnitsPerByte = 3;

  int32_t expected = 0;
  uint32_t value = 0;
  bool ended = false;
  bool atStart = true;  // nothing decoded yet: a U+FEFF here is a byte-order mark

  // Takes one byte; writes the completed code units to out (room for MaxUnitsPerByte) and
  // returns their count. A 0 byte outside a sequence sets ended and writes nothing more.
  int32_t Put(uint8_t byte, char16_t* out);

  // At the end of the data: U+0001 for a sequence still open; returns the count (0 or 1).
  int32_t Finish(char16_t* out);

private:
  int32_t Decode(uint8_t byte, char16_t* out);
};

// Worst-case output of Utf8Encode: 3 bytes per unit.
constexpr int32_t Utf8EncodedCapacity(int32_t units) { return units * 3; }

// Encodes count units (or 8-bit characters, widened); out needs Utf8EncodedCapacity(count) bytes.
// Returns the number of bytes written.
int32_t Utf8Encode(const char16_t* units, int32_t count, uint8_t* out);
int32_t Utf8Encode(const char* characters, int32_t count, uint8_t* out);

// Decodes up to size bytes, stopping at a 0 byte outside a sequence; a sequence still open
// at the end gives U+0001. out needs room for size units. Returns the number of units written.
int32_t Utf8Decode(const uint8_t* bytes, int32_t size, char16_t* out);
