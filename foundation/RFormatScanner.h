#pragma once

#include <cstdint>

#include "foundation/RString.h"

// Matches a text against a format string and reads the placeholders' texts back in
// argument-number order. GetCount tells how many fields matched (reads may lower it).
// A handle: copies share one state (interlocked count). [any thread; one state on one thread at a time]
class RFormatScanner
{
public:
  // Throws RException for a format ending inside a placeholder or a bad argument number.
  RFormatScanner(const RString& format, const RString& text);
  RFormatScanner(const RFormatScanner& other);
  RFormatScanner& operator=(const RFormatScanner& other);
  ~RFormatScanner();

  // Each fills the variable from the next field, or leaves it alone when none is left.
  RFormatScanner& ReadInteger64(int64_t& value);
  RFormatScanner& ReadInteger(int32_t& value);
  RFormatScanner& ReadShort(int16_t& value);
  RFormatScanner& ReadByte(uint8_t& value);
  RFormatScanner& ReadReal(double& value);

  int32_t GetCount() const;

private:
  struct State;
  State* state;
};

// Two values written "a,b" or, failing that, "a;b"; both start at 0. [any thread]
void ParseIntegerPair(const RString& text, int32_t& first, int32_t& second);
void ParseRealPair(const RString& text, double& first, double& second);
