#pragma once

#include <cstdint>

// Digit writers shared by the RString number texts and RFormatter. [any thread]

// Longest integer text: 62 width characters or 64 binary digits, and a sign.
constexpr int32_t IntegerTextCapacity = 66;
// Longest real text (as a printf-style conversion into 8192 bytes writes it).
constexpr int32_t RealTextCapacity = 8192;

// Digits of magnitude in radix 2-16 ("0123456789ABCDEF"), filled on the left with fill up
// to width (at most 62), '-' in front when negative. Returns the character count.
// Throws RException for a radix or width out of range.
int32_t WriteIntegerText(char16_t* out, uint64_t magnitude, bool negative, int32_t radix,
                         int32_t width, char16_t fill);

// Fixed notation with digits decimals below 10, general notation with digits significant
// digits from 10 on; locale-free. Returns the character count.
int32_t WriteRealText(char* out, double value, int32_t digits);

// As WriteRealText, for texts that people read: a value that rounds to zero is written without
// its sign (-0.001 with 2 decimals gives "0.00", not "-0.00"). Returns the character count.
int32_t WriteShownRealText(char* out, double value, int32_t digits);

// Reads an optional '-' and digits of radix from text, at most limit characters; count
// receives the characters read. Values wrap in 64 bits.
template <typename Char>
int64_t ReadIntegerText(const Char* text, int32_t limit, int32_t radix, int32_t& count)
{
  int32_t i = 0;
  bool negative = false;
  if (i < limit && text[i] == '-')
  {
    negative = true;
    ++i;
  }
  uint64_t value = 0;
  for (; i < limit; ++i)
  {
    uint32_t c = static_cast<uint32_t>(text[i]);
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (radix != 10 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (radix != 10 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      break;
    if (static_cast<int32_t>(digit) >= radix)
      break;
    value = value * static_cast<uint64_t>(radix) + digit;
  }
  count = i;
  return static_cast<int64_t>(negative ? 0 - value : value);
}
