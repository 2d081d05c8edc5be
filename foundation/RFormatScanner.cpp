#include "foundation/RFormatScanner.h"

#include <algorithm>
#include <atomic>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RNumberDigits.h"

namespace
{
constexpr int32_t ArgumentSlots = 32;
constexpr uint8_t HexFlag = 1;
constexpr uint8_t PlusFlag = 2;

struct Field
{
  RString text;
  uint8_t flags = 0;
};

}  // namespace

struct RFormatScanner::State
{
  std::atomic<int32_t> references{1};
  Field fields[ArgumentSlots];
  RString input;
  int32_t found = 0;    // placeholders matched
  int32_t highest = 0;  // highest argument number matched + 1
  int32_t next = 0;     // argument number of the next read

  void Match(const RString& format);
  // The field of the next read, or null when none is left.
  const Field* NextField() const { return next < found ? &fields[next] : nullptr; }
  template <typename Value>
  void ReadCut(Value& value);
};

void RFormatScanner::State::Match(const RString& format)
{
  const int32_t formatLength = format.GetLength();
  int32_t j = 0;
  int32_t i = 0;
  for (;;)
  {
    char16_t f = format.At(j);
    if (f == 0)
      return;
    ++j;
    char16_t c = input.At(i);
    if (c == 0)
      return;
    if (f == '{' && format.At(j) == '{')
    {
      if (c != '{')
        return;
      ++j;
      ++i;
      continue;
    }
    if (f == '{')
    {
      int32_t read = 0;
      int64_t n = format.IsNarrow()
                    ? ReadIntegerText(format.GetNarrow() + j, std::min(3, formatLength - j), 10, read)
                    : ReadIntegerText(format.GetWide() + j, std::min(3, formatLength - j), 10, read);
      j += read;
      if (j >= formatLength)
        throw RException(RString(), "Formatting string ends in an argument specification.",
                         RException::General);
      if (n < 0 || n >= ArgumentSlots)
        throw RException(RString(), "Formatting string has an invalid argument specification.",
                         RException::General);
      Field& field = fields[n];
      ++found;
      highest = std::max(highest, static_cast<int32_t>(n) + 1);
      for (;;)
      {
        char16_t option = format.At(j);
        if (option == 0)
          throw RException(RString(), "Formatting string ends in an argument specification.",
                           RException::General);
        ++j;
        if (option == '}')
          break;
        if (option == '+')
          field.flags |= PlusFlag;
        else if (option == 'x')
          field.flags |= HexFlag;
        else if (option == ' ' || option == '0' || option == '.')
          for (int32_t k = 0; k < 2 && RChar::IsDigit(format.At(j)); ++k)
            ++j;
      }
      // The field runs up to the format's next character, or to white space when that is
      // white space or the end.
      char16_t t = format.At(j);
      int32_t start = i;
      if (t > 32)
        while (input.At(i) != 0 && input.At(i) != t)
          ++i;
      else
        while (input.At(i) > 32)
          ++i;
      field.text = input.Mid(start, i - start);
      continue;
    }
    if (f == '}')
    {
      f = format.At(j);
      if (f == 0)
        return;
      ++j;
    }
    if (f > 32)
    {
      if (c != f)
        return;
      ++i;
      continue;
    }
    // One or more white-space characters match one or more.
    if (c > 32)
      return;
    while (format.At(j) != 0 && format.At(j) <= 32)
      ++j;
    while (input.At(i) != 0 && input.At(i) <= 32)
      ++i;
  }
}

// Reads a field into a narrower integer; a field without digits gives 0 and ends the reads.
template <typename Value>
void RFormatScanner::State::ReadCut(Value& value)
{
  const Field* field = NextField();
  if (!field)
    return;
  int32_t read = 0;
  int64_t number = RString::ToInteger(field->text, (field->flags & HexFlag) ? 16 : 10, &read);
  if (read == 0)
  {
    value = 0;
    found = next;
    return;
  }
  value = static_cast<Value>(number);
  ++next;
}

RFormatScanner::RFormatScanner(const RString& format, const RString& text) : state(new State)
{
  state->input = text;
  try
  {
    state->Match(format);
  }
  catch (...)
  {
    delete state;
    throw;
  }
}

RFormatScanner::RFormatScanner(const RFormatScanner& other) : state(other.state)
{
  state->references.fetch_add(1, std::memory_order_relaxed);
}

RFormatScanner& RFormatScanner::operator=(const RFormatScanner& other)
{
  other.state->references.fetch_add(1, std::memory_order_relaxed);
  if (state->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete state;
  state = other.state;
  return *this;
}

RFormatScanner::~RFormatScanner()
{
  if (state->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete state;
}

RFormatScanner& RFormatScanner::ReadInteger64(int64_t& value)
{
  if (const Field* field = state->NextField())
  {
    value = RString::ToInteger(field->text, (field->flags & HexFlag) ? 16 : 10);
    ++state->next;
  }
  return *this;
}

RFormatScanner& RFormatScanner::ReadInteger(int32_t& value)
{
  state->ReadCut(value);
  return *this;
}

RFormatScanner& RFormatScanner::ReadShort(int16_t& value)
{
  state->ReadCut(value);
  return *this;
}

RFormatScanner& RFormatScanner::ReadByte(uint8_t& value)
{
  state->ReadCut(value);
  return *this;
}

RFormatScanner& RFormatScanner::ReadReal(double& value)
{
  if (const Field* field = state->NextField())
  {
    value = RString::ToReal(field->text);
    ++state->next;
  }
  return *this;
}

int32_t RFormatScanner::GetCount() const
{
  return state->found;
}

void ParseIntegerPair(const RString& text, int32_t& first, int32_t& second)
{
  first = 0;
  second = 0;
  if (RFormatScanner(RString("{0},{1}"), text).ReadInteger(first).ReadInteger(second).GetCount() != 2)
    RFormatScanner(RString("{0};{1}"), text).ReadInteger(first).ReadInteger(second);
}

void ParseRealPair(const RString& text, double& first, double& second)
{
  first = 0.0;
  second = 0.0;
  if (RFormatScanner(RString("{0},{1}"), text).ReadReal(first).ReadReal(second).GetCount() != 2)
    RFormatScanner(RString("{0};{1}"), text).ReadReal(first).ReadReal(second);
}
