#include "foundation/RUtf8.h"

namespace
{
int32_t WriteCodePoint(uint32_t cp, uint8_t* out)
{
  if (cp < 0x80)
  {
    out[0] = static_cast<uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800)
  {
    out[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp <= 0xFFFF)
  {
    out[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
  out[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
  return 4;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

int32_t RUtf8Encoder::Put(char16_t unit, uint8_t* out)
{
  if (pending != 0)
  {
    const char16_t high = pending;
    pending = 0;
    if (IsLowSurrogate(unit))
    {
      const uint32_t cp = (static_cast<uint32_t>(high - 0xD800) << 10) + (unit - 0xDC00u) + 0x10000u;
      return WriteCodePoint(cp, out);
    }
    // The unpaired high surrogate is dropped; this unit goes on by itself.
  }
  if (IsLowSurrogate(unit))
    return 0;
  if (IsHighSurrogate(unit))
  {
    pending = unit;
    return 0;
  }
  return WriteCodePoint(unit, out);
}

int32_t RUtf8Decoder::Put(uint8_t byte, char16_t* out)
{
  const int32_t written = Decode(byte, out);
  if (written > 0 || ended)
    atStart = false;
  return written;
}

int32_t RUtf8Decoder::Decode(uint8_t byte, char16_t* out)
{
  int32_t written = 0;
  if (expected > 0)
  {
    if ((byte & 0xC0) == 0x80)
    {
      value = value * 64 + (byte & 0x3Fu);
      if (--expected > 0)
        return 0;
      if (value == 0xFEFF && atStart)
      {
        atStart = false;
        return 0;
      }
      if (value > 0xFFFF)
      {
        const uint32_t offset = value - 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        return 2;
      }
      out[0] = static_cast<char16_t>(value);
      return 1;
    }
    // Broken sequence: one U+0001 in its place, then this byte on its own.
    expected = 0;
    out[written++] = 1;
  }
  if (byte == 0)
  {
    ended = true;
    return written;
  }
  if (byte < 0x80)
  {
    out[written++] = byte;
    return written;
  }
  if ((byte & 0xE0) == 0xC0)
  {
    value = byte & 0x1Fu;
    expected = 1;
  }
  else if ((byte & 0xF0) == 0xE0)
  {
    value = byte & 0x0Fu;
    expected = 2;
  }
  else if ((byte & 0xF8) == 0xF0)
  {
    value = byte & 0x07u;
    expected = 3;
  }
  return written;  // sequence start, or a stray byte that is ignored
}

int32_t RUtf8Decoder::Finish(char16_t* out)
{
  if (expected == 0)
    return 0;
  expected = 0;
  out[0] = 1;
  return 1;
}

int32_t Utf8Encode(const char16_t* units, int32_t count, uint8_t* out)
{
  RUtf8Encoder encoder;
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i)
    written += encoder.Put(units[i], out + written);
  return written;
}

int32_t Utf8Encode(const char* characters, int32_t count, uint8_t* out)
{
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i)
    written += WriteCodePoint(static_cast<uint8_t>(characters[i]), out + written);
  return written;
}

int32_t Utf8Decode(const uint8_t* bytes, int32_t size, char16_t* out)
{
  RUtf8Decoder decoder;
  int32_t written = 0;
  for (int32_t i = 0; i < size && !decoder.ended; ++i)
    written += decoder.Put(bytes[i], out + written);
  if (!decoder.ended)
    written += decoder.Finish(out + written);
  return written;
}
