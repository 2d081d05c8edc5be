#pragma once

// The numbers of the command-line tools' options: the whole text is the number, or it is refused.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

// A whole decimal number from lowest to highest and nothing else, or false.
inline bool ReadWholeNumber(const std::string& text, long lowest, long highest, int32_t& number)
{
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || errno != 0 || value < lowest || value > highest)
    return false;
  number = static_cast<int32_t>(value);
  return true;
}

// A finite decimal number and nothing else, or false.
inline bool ReadDecimalNumber(const std::string& text, double& number)
{
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != 0 || !std::isfinite(value))
    return false;
  number = value;
  return true;
}
