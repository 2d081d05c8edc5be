#pragma once

#include <cstdint>

#include "foundation/RString.h"

// Builds a text from a format with numbered placeholders "{n...}" (n 0-31) and options:
// ' ' or '0' with up to two width digits, '.' with up to two precision digits, '+', 'x';
// other characters (':' ';') separate. "{{" gives '{', '}' followed by c gives c.
// Arguments are supplied in number order and inserted where their placeholders stand.
// A handle: copies share one state (interlocked count). [any thread; one state on one thread at a time]
class RFormatter
{
public:
  // Parses the format; throws RException for a format ending inside a placeholder or an
  // argument number or width out of range.
  explicit RFormatter(const RString& format);
  RFormatter(const RFormatter& other);
  RFormatter& operator=(const RFormatter& other);
  ~RFormatter();

  // Each supplies the current argument and moves on to the next number.
  RFormatter& ArgString(const RString& text);
  RFormatter& ArgText(const char* text);  // null counts as empty
  RFormatter& ArgInteger(int64_t value);
  RFormatter& ArgUnsigned(uint64_t value);
  RFormatter& ArgReal(double value);
  RFormatter& ArgRealPrecision(double value, int32_t precision);

  RString GetResult() const;

private:
  struct State;
  void Insert(const char16_t* text, int32_t textLength);
  void InsertNarrow(const char* text, int32_t textLength);
  void NextArgument(int32_t inserted);
  bool SkipArgument();
  RFormatter& ArgMagnitude(uint64_t magnitude, bool negative);
  State* state;
};
