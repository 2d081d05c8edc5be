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
  // The code in decimal.
  RString ToNumberText() const;

  char16_t code;
};
