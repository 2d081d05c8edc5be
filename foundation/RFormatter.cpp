#include "foundation/RFormatter.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/RException.h"
#include "foundation/RNumberDigits.h"

namespace
{
constexpr int32_t ArgumentSlots = 32;
constexpr int32_t MaximumWidth = 62;
constexpr uint8_t HexFlag = 1;
constexpr uint8_t PlusFlag = 2;

struct Entry
{
  int32_t position = -1;  // index in the result; -1 while no placeholder has this number
  uint8_t flags = 0;
  uint8_t width = 0;
  uint8_t fill = ' ';
  uint8_t precision = 4;
  int8_t tie = 0;  // placeholders read earlier at the same position
};

char16_t Unit(char c)
{
  return static_cast<uint8_t>(c);
}

char16_t Unit(char16_t c)
{
  return c;
}

[[noreturn]] void ThrowUnterminated()
{
  throw RException(RString(), "Formatting string ends in an argument specification.",
                   RException::General);
}

[[noreturn]] void ThrowInvalid()
{
  throw RException(RString(), "Formatting string has an invalid argument specification.",
                   RException::General);
}
}  // namespace

struct RFormatter::State
{
  std::atomic<int32_t> references{1};
  Entry entries[ArgumentSlots];
  RString result;
  int32_t count = 0;    // highest argument number used + 1
  int32_t current = 0;  // number of the next argument

  template <typename Char>
  void Parse(const Char* format, int32_t length);
};

// The literal text goes straight into the result, which can never be longer than the format.
template <typename Char>
void RFormatter::State::Parse(const Char* format, int32_t length)
{
  char16_t* out = length > 0 ? result.GetBuffer(length) : nullptr;
  int32_t written = 0;
  int32_t pos = 0;
  // Reads an optional '-' and up to limit characters of digits at pos.
  auto number = [&](int32_t limit) {
    int32_t read = 0;
    int64_t value = ReadIntegerText(format + pos, std::min(limit, length - pos), 10, read);
    pos += read;
    return value;
  };
  while (pos < length && format[pos] != 0)
  {
    char16_t c = Unit(format[pos]);
    if (c != '{')
    {
      if (c == '}')
      {
        ++pos;
        if (pos >= length || format[pos] == 0)
          break;
        c = Unit(format[pos]);
      }
      out[written++] = c;
      ++pos;
      continue;
    }
    ++pos;
    if (pos < length && format[pos] == '{')
    {
      out[written++] = u'{';
      ++pos;
      continue;
    }
    int64_t n = number(3);
    if (n < 0 || n >= ArgumentSlots)
    {
      // Digits read up to the end still count as an unterminated placeholder.
      if (pos >= length)
        ThrowUnterminated();
      ThrowInvalid();
    }
    Entry& entry = entries[n];
    count = std::max(count, static_cast<int32_t>(n) + 1);
    entry.position = written;
    entry.tie = 0;  // a number used again counts its neighbours afresh
    for (int32_t i = 0; i < count; ++i)
      if (i != n && entries[i].position == written)
        ++entry.tie;
    for (;;)
    {
      if (pos >= length || format[pos] == 0)
        ThrowUnterminated();
      char16_t option = Unit(format[pos++]);
      if (option == '}')
        break;
      if (option == ' ' || option == '0')
      {
        int64_t width = number(2);
        if (width < 0 || width > MaximumWidth)
          ThrowInvalid();
        entry.fill = static_cast<uint8_t>(option);
        entry.width = static_cast<uint8_t>(width);
      }
      else if (option == '.')
      {
        int64_t precision = number(2);
        if (precision < 0)
          ThrowInvalid();
        entry.precision = static_cast<uint8_t>(precision);
      }
      else if (option == '+')
        entry.flags |= PlusFlag;
      else if (option == 'x')
        entry.flags |= HexFlag;
    }
  }
  if (out)
    result.SetLength(written);
}

RFormatter::RFormatter(const RString& format) : state(new State)
{
  try
  {
    if (format.IsNarrow())
      state->Parse(format.GetNarrow(), format.GetLength());
    else
      state->Parse(format.GetWide(), format.GetLength());
  }
  catch (...)
  {
    delete state;
    throw;
  }
}

RFormatter::RFormatter(const RFormatter& other) : state(other.state)
{
  state->references.fetch_add(1, std::memory_order_relaxed);
}

RFormatter& RFormatter::operator=(const RFormatter& other)
{
  other.state->references.fetch_add(1, std::memory_order_relaxed);
  if (state->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete state;
  state = other.state;
  return *this;
}

RFormatter::~RFormatter()
{
  if (state->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete state;
}

// Inserts at the current argument's position and moves the later placeholders.
void RFormatter::Insert(const char16_t* text, int32_t textLength)
{
  Entry& e = state->entries[state->current];
  RString& result = state->result;
  int32_t length = result.GetLength();
  int32_t p = std::min(e.position, length);
  char16_t* chars = result.GetBuffer(length + textLength);
  std::memmove(chars + p + textLength, chars + p, sizeof(char16_t) * (length - p));
  std::memcpy(chars + p, text, sizeof(char16_t) * textLength);
  result.SetLength(length + textLength);
  NextArgument(textLength);
}

void RFormatter::InsertNarrow(const char* text, int32_t textLength)
{
  Entry& e = state->entries[state->current];
  RString& result = state->result;
  int32_t length = result.GetLength();
  int32_t p = std::min(e.position, length);
  char16_t* chars = result.GetBuffer(length + textLength);
  std::memmove(chars + p + textLength, chars + p, sizeof(char16_t) * (length - p));
  for (int32_t i = 0; i < textLength; ++i)
    chars[p + i] = static_cast<uint8_t>(text[i]);
  result.SetLength(length + textLength);
  NextArgument(textLength);
}

void RFormatter::NextArgument(int32_t inserted)
{
  const Entry& e = state->entries[state->current];
  for (int32_t i = state->current + 1; i < state->count; ++i)
  {
    Entry& later = state->entries[i];
    if (later.position > e.position || (later.position == e.position && later.tie > e.tie))
      later.position += inserted;
  }
}

// An argument without a placeholder is dropped; the next number follows.
bool RFormatter::SkipArgument()
{
  if (state->current < state->count && state->entries[state->current].position >= 0)
    return false;
  ++state->current;
  return true;
}

RFormatter& RFormatter::ArgString(const RString& text)
{
  if (SkipArgument())
    return *this;
  if (text.IsNarrow())
    InsertNarrow(text.GetNarrow(), text.GetLength());
  else
    Insert(text.GetWide(), text.GetLength());
  ++state->current;
  return *this;
}

RFormatter& RFormatter::ArgText(const char* text)
{
  if (SkipArgument())
    return *this;
  if (text)
    InsertNarrow(text, static_cast<int32_t>(std::strlen(text)));
  ++state->current;
  return *this;
}

RFormatter& RFormatter::ArgInteger(int64_t value)
{
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return ArgMagnitude(magnitude, value < 0);
}

RFormatter& RFormatter::ArgUnsigned(uint64_t value)
{
  return ArgMagnitude(value, false);
}

RFormatter& RFormatter::ArgMagnitude(uint64_t magnitude, bool negative)
{
  if (SkipArgument())
    return *this;
  const Entry& e = state->entries[state->current];
  char16_t text[IntegerTextCapacity + 1];
  int32_t length = 0;
  if ((e.flags & PlusFlag) && !negative && magnitude != 0)
    text[length++] = u'+';
  length += WriteIntegerText(text + length, magnitude, negative, (e.flags & HexFlag) ? 16 : 10, e.width,
                             e.fill);
  Insert(text, length);
  ++state->current;
  return *this;
}

RFormatter& RFormatter::ArgReal(double value)
{
  int32_t current = state->current;
  return ArgRealPrecision(value, current < ArgumentSlots ? state->entries[current].precision : 4);
}

RFormatter& RFormatter::ArgRealPrecision(double value, int32_t precision)
{
  if (SkipArgument())
    return *this;
  const Entry& e = state->entries[state->current];
  char text[RealTextCapacity + 1];
  int32_t length = 0;
  if ((e.flags & PlusFlag) && value > 1e-20)
    text[length++] = '+';
  length += WriteShownRealText(text + length, value, precision);
  InsertNarrow(text, length);
  ++state->current;
  return *this;
}

RString RFormatter::GetResult() const
{
  return state->result;
}
