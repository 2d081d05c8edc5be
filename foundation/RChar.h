#pragma once

#include <cstdint>

class RString;

// One 16-bit character (UTF-16 code unit). [any thread]
class RChar
{
public:
  constexpr RChar(char16_t code = 0) : code(code) {}
  constexpr operator char16_t() const { return code; }

  // Base letter of an accented letter, or the character itself.
  RChar WithoutAccent() const;
  static char16_t WithoutAccent(char16_t character);
  // '0'-'9', 'A'-'F', 'a'-'f' give 0-15; anything else throws.
  int32_t HexDigitValue() const;
  // The upper-case digit of the value's low four bits.
  static constexpr char HexDigit(uint32_t value) { return "0123456789ABCDEF"[value & 15]; }
  // The code in decimal.
  RString ToNumberText() const;

  static constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
  // 'A'-'Z' to 'a'-'z'; other characters stay.
  static constexpr char16_t ToLowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

  char16_t code;
};
