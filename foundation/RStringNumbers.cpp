#include <charconv>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RNumberDigits.h"
#include "foundation/RString.h"

namespace
{
RString FromChars(const char16_t* text, int32_t length)
{
  RString result;
  if (length > 0)
  {
    char16_t* buffer = result.GetBuffer(length);
    std::memcpy(buffer, text, sizeof(char16_t) * length);
    result.SetLength(length);
  }
  return result;
}

RString FromBytes(const char* text, int32_t length)
{
  RString result;
  if (length > 0)
  {
    char16_t* buffer = result.GetBuffer(length);
    for (int32_t i = 0; i < length; ++i)
      buffer[i] = static_cast<uint8_t>(text[i]);
    result.SetLength(length);
  }
  return result;
}

// The classic locale, for text-to-double conversion that ignores the process locale.
locale_t ClassicLocale()
{
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}
}  // namespace

int32_t WriteIntegerText(char16_t* out, uint64_t magnitude, bool negative, int32_t radix,
                         int32_t width, char16_t fill)
{
  if (radix < 2 || radix > 16)
    throw RException(RString(), "Invalid number radix.", RException::General);
  if (width > 62)
    throw RException(RString(), "Invalid number width.", RException::General);
  char16_t digits[64];
  int32_t count = 0;
  do
  {
    digits[count++] = static_cast<char16_t>(RChar::HexDigit(static_cast<uint32_t>(magnitude % static_cast<uint32_t>(radix))));
    magnitude /= static_cast<uint32_t>(radix);
  } while (magnitude != 0);
  int32_t length = 0;
  if (negative)
    out[length++] = u'-';
  for (int32_t i = count; i < width; ++i)
    out[length++] = fill;
  while (count > 0)
    out[length++] = digits[--count];
  return length;
}

int32_t WriteRealText(char* out, double value, int32_t digits)
{
  std::to_chars_result written;
  if (digits < 10)
  {
    // A negative precision means the default of six, as in printf.
    written = std::to_chars(out, out + RealTextCapacity, value, std::chars_format::fixed,
                            digits < 0 ? 6 : digits);
  }
  else
  {
    written = std::to_chars(out, out + RealTextCapacity, value, std::chars_format::general, digits);
  }
  if (written.ec != std::errc())
    return 0;
  return static_cast<int32_t>(written.ptr - out);
}

int32_t WriteShownRealText(char* out, double value, int32_t digits)
{
  const int32_t length = WriteRealText(out, value, digits);
  if (length < 2 || out[0] != '-')
    return length;
  // Only digits count: "-inf" and "-nan" keep their sign; so does anything past an exponent.
  bool zero = false;
  for (int32_t i = 1; i < length && out[i] != 'e'; ++i)
  {
    if (out[i] >= '1' && out[i] <= '9')
      return length;
    zero = zero || out[i] == '0';
  }
  if (!zero)
    return length;
  std::memmove(out, out + 1, size_t(length - 1));
  return length - 1;
}

RString RString::FromInteger(int64_t value, int32_t radix, int32_t width, char16_t fill)
{
  char16_t text[IntegerTextCapacity];
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return FromChars(text, WriteIntegerText(text, magnitude, value < 0, radix, width, fill));
}

RString RString::FromInteger(int32_t value, int32_t radix, int32_t width, char16_t fill)
{
  return FromInteger(static_cast<int64_t>(value), radix, width, fill);
}

RString RString::FromUnsigned(uint64_t value, int32_t radix, int32_t width, char16_t fill)
{
  char16_t text[IntegerTextCapacity];
  return FromChars(text, WriteIntegerText(text, value, false, radix, width, fill));
}

RString RString::FromPointer(uintptr_t value)
{
  return FromUnsigned(value, 16, 8, u'0');
}

RString RString::FromReal(double value, int32_t digits)
{
  char text[RealTextCapacity];
  return FromBytes(text, WriteRealText(text, value, digits));
}

int64_t RString::ToInteger(const RString& text, int32_t radix, int32_t* count)
{
  int32_t read = 0;
  int64_t value = text.IsNarrow()
                    ? ReadIntegerText(text.GetNarrow(), text.GetLength(), radix, read)
                    : ReadIntegerText(text.GetWide(), text.GetLength(), radix, read);
  if (count)
    *count = read;
  return value;
}

double RString::ToReal(const RString& text)
{
  RSharedBuffer bytes = text.ToSingleByte(true);
  const char* chars = reinterpret_cast<const char*>(bytes.GetData());
  if (!chars || bytes.GetSize() == 0)
    return 0.0;
  locale_t classic = ClassicLocale();
  return classic ? strtod_l(chars, nullptr, classic) : std::strtod(chars, nullptr);
}
