#include "foundation/RCharFilter.h"

#include "foundation/RChar.h"

namespace
{
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
}  // namespace

bool RCharFilter::AllFilter::Accepts(char16_t) const { return true; }
uint8_t RCharFilter::AllFilter::GetClasses() const
{
  return ClassLetters | ClassDigits | ClassDecimalPoint | ClassOther;
}

bool RCharFilter::LettersFilter::Accepts(char16_t c) const { return IsLetter(c); }
uint8_t RCharFilter::LettersFilter::GetClasses() const { return ClassLetters; }

bool RCharFilter::AlphaFilter::Accepts(char16_t c) const
{
  return IsLetter(c) || RChar::IsDigit(c) || c == u'-' || c == u'.' || c == u' ';
}
uint8_t RCharFilter::AlphaFilter::GetClasses() const
{
  return ClassLetters | ClassDigits | ClassDecimalPoint;
}

bool RCharFilter::AlphaStrictFilter::Accepts(char16_t c) const { return IsLetter(c) || RChar::IsDigit(c); }
uint8_t RCharFilter::AlphaStrictFilter::GetClasses() const { return ClassLetters | ClassDigits; }

bool RCharFilter::IntegerFilter::Accepts(char16_t c) const { return RChar::IsDigit(c) || c == u'-'; }
uint8_t RCharFilter::IntegerFilter::GetClasses() const { return ClassDigits; }

bool RCharFilter::IntegerHexaFilter::Accepts(char16_t c) const
{
  return RChar::IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
uint8_t RCharFilter::IntegerHexaFilter::GetClasses() const { return ClassDigits | ClassHexLetters; }

bool RCharFilter::FloatFilter::Accepts(char16_t c) const { return RChar::IsDigit(c) || c == u'-' || c == u'.'; }
uint8_t RCharFilter::FloatFilter::GetClasses() const { return ClassDigits | ClassDecimalPoint; }

const class RCharFilter::AllFilter RCharFilter::AllFilter;
const class RCharFilter::LettersFilter RCharFilter::LettersFilter;
const class RCharFilter::AlphaFilter RCharFilter::AlphaFilter;
const class RCharFilter::AlphaStrictFilter RCharFilter::AlphaStrictFilter;
const class RCharFilter::IntegerFilter RCharFilter::IntegerFilter;
const class RCharFilter::IntegerHexaFilter RCharFilter::IntegerHexaFilter;
const class RCharFilter::FloatFilter RCharFilter::FloatFilter;
