#pragma once

// The numbers of the command-line tools' options: the whole text is the number, written as
// decimal digits, or it is refused (no blanks, no "+", no hexadecimal, no "inf" or "nan").

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

// Whether the text is plain decimal digits after an optional "-", with a fraction and an
// exponent where fractional is true ("12", "-0.5", ".5", "2e3").
inline bool IsPlainDecimal(const std::string& text, bool fractional)
{
  size_t at = 0;
  auto digits = [&] {
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
      ++at;
    return at - start;
  };
  if (at < text.size() && text[at] == '-')
    ++at;
  size_t count = digits();
  if (fractional && at < text.size() && text[at] == '.')
  {
    ++at;
    count += digits();
  }
  if (count == 0)
    return false;
  if (fractional && at < text.size() && (text[at] == 'e' || text[at] == 'E'))
  {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
      ++at;
    if (digits() == 0)
      return false;
  }
  return at == text.size();
}

// A whole decimal number from lowest to highest and nothing else, or false.
inline bool ReadWholeNumber(const std::string& text, long lowest, long highest, int32_t& number)
{
  if (!IsPlainDecimal(text, false))
    return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != 0 || errno != 0 || value < lowest || value > highest)
    return false;
  number = static_cast<int32_t>(value);
  return true;
}

// A finite decimal number and nothing else, or false.
inline bool ReadDecimalNumber(const std::string& text, double& number)
{
  if (!IsPlainDecimal(text, true))
    return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != 0 || !std::isfinite(value))
    return false;
  number = value;
  return true;
}
