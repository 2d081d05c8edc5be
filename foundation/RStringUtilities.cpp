// Searching, replacing, splitting, trimming and filtering of RString, and the word match score.

#include <utility>

#include "foundation/RChar.h"
#include "foundation/RCharFilter.h"
#include "foundation/RString.h"
#include "foundation/RStringList.h"

namespace
{

bool IsWhite(char16_t c)
{
  return c <= 32;
}

bool IsWhiteOrDigit(char16_t c)
{
  return IsWhite(c) || RChar::IsDigit(c);
}


// Keeps the characters for which keep holds; leaves the text untouched when all stay.
template <class Keep>
void KeepOnly(RString& text, const Keep& keep)
{
  const int32_t length = text.GetLength();
  int32_t first = 0;
  while (first < length && keep(text.At(first)))
    ++first;
  if (first == length)
    return;
  RString result;
  char16_t* out = result.GetBuffer(length);
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i)
  {
    const char16_t c = text.At(i);
    if (keep(c))
      out[n++] = c;
  }
  if (n == 0)
  {
    text.Clear();
    return;
  }
  result.SetLength(n);
  text = std::move(result);
}

// Removes leading characters for which strip holds.
template <class Strip>
void StripLeft(RString& text, const Strip& strip)
{
  const int32_t length = text.GetLength();
  int32_t k = 0;
  while (k < length && strip(text.At(k)))
    ++k;
  if (k == length && length > 0)
    text.Clear();
  else
    text.Remove(0, k);
}

// Removes trailing characters for which strip holds.
template <class Strip>
void StripRight(RString& text, const Strip& strip)
{
  const int32_t length = text.GetLength();
  int32_t k = length;
  while (k > 0 && strip(text.At(k - 1)))
    --k;
  if (k == 0 && length > 0)
    text.Clear();
  else
    text.Remove(k, length - k);
}

// Cleans each word to letters and digits, drops empty ones and joins a number to the word before it.
void NormalizeWords(RStringList& words)
{
  int32_t i = 0;
  while (i < words.GetCount())
  {
    RString& word = words[i];
    word.RemoveWhitespace();
    word.FilterChars(RCharFilter::AlphaStrictFilter);
    if (word.IsEmpty())
    {
      words.RemoveAt(i);
      continue;
    }
    if (i > 0 && word.IsAllDigits())
    {
      RString& previous = words[i - 1];
      previous.AppendText(" ");
      previous.Append(word);
      words.RemoveAt(i);
      continue;
    }
    ++i;
  }
}

} // namespace

int32_t RString::Find(char16_t character, int32_t start) const
{
  if (start < 0 || start > length)
    return -1;
  for (int32_t i = start; i < length; ++i)
    if (At(i) == character)
      return i;
  return -1;
}

int32_t RString::FindReverse(char16_t character, int32_t start) const
{
  if (start < 0)
    return -1;
  if (start >= length)
    start = length - 1;
  for (int32_t i = start; i >= 0; --i)
    if (At(i) == character)
      return i;
  return -1;
}

int32_t RString::FindNoCase(const RString& text, int32_t start) const
{
  const int32_t n = text.length;
  if (n == 0 || start < 0 || start > length)
    return -1;
  RString lower = text.ToLower();
  for (int32_t i = start; i <= length - n; ++i)
  {
    int32_t k = 0;
    while (k < n && RChar::ToLowerAscii(At(i + k)) == lower.At(k))
      ++k;
    if (k == n)
      return i;
  }
  return -1;
}

bool RString::IsAllDigits() const
{
  for (int32_t i = 0; i < length; ++i)
    if (!RChar::IsDigit(At(i)))
      return false;
  return true;
}

int32_t RString::ReplaceChar(char16_t character, const RString& replacement)
{
  int32_t replaced = 0;
  int32_t pos = 0;
  while ((pos = Find(character, pos)) != -1)
  {
    Remove(pos, 1);
    Insert(pos, replacement);
    pos += replacement.length;
    ++replaced;
  }
  return replaced;
}

int32_t RString::ReplaceNoCase(const RString& text, const RString& replacement)
{
  if (text.length == 0)
    return 0;
  int32_t replaced = 0;
  int32_t pos = 0;
  while ((pos = FindNoCase(text, pos)) != -1)
  {
    const int32_t cut = text.length < length - pos ? text.length : length - pos;
    Remove(pos, cut);
    Insert(pos, replacement);
    pos += replacement.length;
    ++replaced;
  }
  return replaced;
}

void RString::Split(char16_t separator, RStringList& list) const
{
  if (length == 0)
    return;
  int32_t i = 0;
  while (i < length && At(i) == separator)
    ++i;
  while (i < length)
  {
    const int32_t d = Find(separator, i);
    if (d == -1)
    {
      list.Add(Mid(i, length - i));
      return;
    }
    list.Add(d > i ? Mid(i, d - i) : RString());
    i = d + 1;
  }
}

void RString::SplitByText(const RString& separator, RStringList& list) const
{
  if (length == 0)
    return;
  int32_t b = 0;
  do
  {
    const int32_t c = FindNoCase(separator, b);
    if (c == -1)
    {
      list.Add(Mid(b, length - b));
      return;
    }
    list.Add(c > b ? Mid(b, c - b) : RString());
    b = c + separator.length;
  } while (b < length);
}

void RString::TrimLeft()
{
  StripLeft(*this, IsWhite);
}

void RString::TrimRight()
{
  StripRight(*this, IsWhite);
}

void RString::Trim()
{
  TrimRight();
  TrimLeft();
}

RString RString::TrimCopy() const
{
  RString copy(*this);
  copy.Trim();
  return copy;
}

void RString::TrimLeftDigits()
{
  StripLeft(*this, IsWhiteOrDigit);
}

void RString::TrimRightDigits()
{
  StripRight(*this, IsWhiteOrDigit);
}

void RString::RemoveWhitespace()
{
  KeepOnly(*this, [](char16_t c) { return !IsWhite(c); });
}

void RString::RemoveControlChars()
{
  KeepOnly(*this, [](char16_t c) { return c == 9 || c == 10 || c >= 32 || c == 0; });
}

void RString::ReplaceControlChars()
{
  int32_t first = 0;
  while (first < length && (!IsWhite(At(first)) || At(first) == u' '))
    ++first;
  if (first == length)
    return;
  RString result;
  char16_t* out = result.GetBuffer(length);
  for (int32_t i = 0; i < length; ++i)
  {
    const char16_t c = At(i);
    out[i] = IsWhite(c) ? u' ' : c;
  }
  result.SetLength(length);
  *this = std::move(result);
}

void RString::FilterChars(const RCharFilter::Interface& filter)
{
  KeepOnly(*this, [&filter](char16_t c) { return filter.Accepts(c); });
}

int32_t RString::WordMatchScore(const RString& other) const
{
  RStringList a;
  RStringList b;
  Split(u' ', a);
  other.Split(u' ', b);
  NormalizeWords(a);
  NormalizeWords(b);

  const int32_t na = a.GetCount();
  const int32_t nb = b.GetCount();
  int32_t exact = 0;
  for (int32_t i = 0; i < na; ++i)
    for (int32_t j = 0; j < nb; ++j)
      if (Compare(a[i], b[j]) == 0)
      {
        ++exact;
        break;
      }
  if (exact >= na || exact >= nb)
    return WholeText;

  int32_t score = 0;
  for (int32_t i = 0; i < na; ++i)
  {
    int32_t j = 0;
    while (j < nb)
    {
      if (CompareNoCase(a[i], b[j]) == 0)
      {
        int32_t run = 1;
        while (i + run < na && j + run < nb && CompareNoCase(a[i + run], b[j + run]) == 0)
          ++run;
        score += run * run;
        j += run;
      }
      else
        ++j;
    }
  }
  return score;
}

int32_t RString::WordSimilarity(const RString& a, const RString& b)
{
  return a.WordMatchScore(b);
}

RString JoinNames(const RString& first, const RString& second)
{
  if (first.IsEmpty())
    return second;
  if (second.IsEmpty())
    return first;
  return first + RString(" - ") + second;
}
