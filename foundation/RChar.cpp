#include "foundation/RChar.h"

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "foundation/RTranslate.h"

namespace
{
struct AccentEntry
{
  uint16_t code;
  uint16_t base;
};

#include "foundation/RCharAccentTable.inc"
}  // namespace

char16_t RChar::WithoutAccent(char16_t character)
{
  if (character < 192)
    return character;
  int32_t low = 0;
  int32_t high = AccentTableSize - 1;
  while (low <= high)
  {
    const int32_t middle = (low + high) / 2;
    const uint16_t code = AccentTable[middle].code;
    if (code == character)
      return AccentTable[middle].base;
    if (code < character)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return character;
}

RChar RChar::WithoutAccent() const
{
  return RChar(WithoutAccent(code));
}

int32_t RChar::HexDigitValue() const
{
  if (code >= u'0' && code <= u'9')
    return code - u'0';
  if (code >= u'A' && code <= u'F')
    return code - u'A' + 10;
  if (code >= u'a' && code <= u'f')
    return code - u'a' + 10;
  throw RException(RString(), Translate("Invalid character to be converted to a number.", RString()), 0);
}

RString RChar::ToNumberText() const
{
  return RString::FromInteger(static_cast<int32_t>(code), 10, 0, u' ');
}
