#pragma once

#include <ostream>
#include <string>

#include "foundation/RSharedBuffer.h"
#include "foundation/RString.h"

// The code units of a text, for comparisons in tests.
inline std::u16string Units(const RString& text)
{
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    units.push_back(text.At(i));
  return units;
}

// The code units of a text cut to 8 bits, for comparisons with ASCII literals.
inline std::string Narrow(const RString& text)
{
  std::string result;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    result.push_back(static_cast<char>(text.At(i)));
  return result;
}

// UTF-8 of a text, for readable comparisons.
inline std::string Utf8(const RString& text)
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

// Shows a text in test failures: ASCII as it is, other units as \uXXXX.
inline void PrintTo(const RString& text, std::ostream* out)
{
  static const char digits[] = "0123456789ABCDEF";
  *out << '"';
  for (int32_t i = 0; i < text.GetLength(); ++i)
  {
    const char16_t c = text.At(i);
    if (c >= 32 && c < 127)
      *out << static_cast<char>(c);
    else
      *out << "\\u" << digits[(c >> 12) & 15] << digits[(c >> 8) & 15] << digits[(c >> 4) & 15] << digits[c & 15];
  }
  *out << '"';
}
