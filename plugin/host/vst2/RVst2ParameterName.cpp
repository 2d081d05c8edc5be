/*
 * Shortens a parameter name in stages, each losing more of the text, and returns the first result
 * that fits. The work is done on lists of words in UTF-16 text, so runs of spaces shrink to one as
 * soon as a name is split and joined again. The helpers hold no state; an empty result from the
 * fitting step means that it failed and the next stage is due.
 */
#include "plugin/host/vst2/RVst2ParameterName.h"

#include <string>
#include <vector>

namespace
{
using Words = std::vector<std::u16string>;

std::u16string ToText(const RString& text)
{
  std::u16string out;
  out.reserve(size_t(text.GetLength()));
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out.push_back(text.At(i));
  return out;
}

RString FromText(const std::u16string& text)
{
  return RString(text.c_str());
}

Words SplitWords(const std::u16string& text)
{
  Words words;
  size_t start = 0;
  while (start <= text.size())
  {
    const size_t end = text.find(u' ', start);
    const size_t stop = end == std::u16string::npos ? text.size() : end;
    if (stop > start)
      words.push_back(text.substr(start, stop - start));
    if (end == std::u16string::npos)
      break;
    start = end + 1;
  }
  return words;
}

std::u16string Join(const Words& words)
{
  std::u16string out;
  for (const std::u16string& word : words)
  {
    if (!out.empty())
      out.push_back(u' ');
    out += word;
  }
  return out;
}

bool IsLower(char16_t c)
{
  return c >= u'a' && c <= u'z';
}

bool IsVowel(char16_t c)
{
  return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

bool IsUpper(char16_t c)
{
  return c >= u'A' && c <= u'Z';
}

char16_t Lower(char16_t c)
{
  return IsUpper(c) ? char16_t(c - u'A' + u'a') : c;
}

char16_t Upper(char16_t c)
{
  return IsLower(c) ? char16_t(c - u'a' + u'A') : c;
}

// A word of letters only, long enough to lose its vowels and stay readable.
bool Abbreviable(const std::u16string& word)
{
  // Words of up to four characters, such as "Gain", stay whole, as does any word with a digit or
  // sign in it.
  if (word.size() < 5)
    return false;
  for (char16_t c : word)
    if (!IsLower(c) && !IsUpper(c))
      return false;
  return true;
}

std::u16string WithoutVowels(const std::u16string& word)
{
  // The first character stays even when it is a vowel, and upper-case vowels are kept everywhere:
  // "Attack" becomes "Attck". The word must not be empty.
  std::u16string out(1, word[0]);
  for (size_t i = 1; i < word.size(); ++i)
    if (!IsVowel(word[i]))
      out.push_back(word[i]);
  return out;
}

// The words with vowels taken out from the left until the text fits; empty when it never does.
std::u16string FitWithoutVowels(Words words, size_t length)
{
  for (std::u16string& word : words)
  {
    // Tested before each word, so no more words are changed than needed: "Filter Cutoff" for 12
    // characters becomes "Fltr Cutoff", 11 long, and the second word is left alone.
    if (Join(words).size() <= length)
      break;
    if (Abbreviable(word))
      word = WithoutVowels(word);
  }
  // The loop tests only before a change, so the effect of the last word's change is measured here.
  std::u16string joined = Join(words);
  return joined.size() <= length ? joined : std::u16string();
}

// Compares without regard to ASCII case and accepts a prefix either way round: "Osc" repeats
// "Oscillator" and the reverse. Both words need at least three characters, so that short ones like
// "A" or "1" are not dropped by chance.
bool RepeatsGroupWord(const std::u16string& word, const Words& groupWords)
{
  std::u16string lower;
  for (char16_t c : word)
    lower.push_back(Lower(c));
  if (lower.size() < 3)
    return false;
  for (const std::u16string& group : groupWords)
  {
    std::u16string g;
    for (char16_t c : group)
      g.push_back(Lower(c));
    if (g.size() >= 3 && (g.compare(0, lower.size(), lower) == 0 || lower.compare(0, g.size(), g) == 0))
      return true;
  }
  return false;
}
}  // namespace

RString RVst2ParameterName(const RString& name, int32_t length)
{
  const std::u16string whole = ToText(name);
  const size_t room = length > 0 ? size_t(length) : 0;
  if (whole.size() <= room)
    return name;
  if (std::u16string fitted = FitWithoutVowels(SplitWords(whole), room); !fitted.empty())
    return FromText(fitted);
  static const std::u16string separator = u" - ";
  const size_t lastSeparator = whole.rfind(separator);
  if (lastSeparator == std::u16string::npos)
    return FromText(whole.substr(0, room));
  const Words groupWords = SplitWords(whole.substr(0, lastSeparator));
  std::u16string initials;
  // Earlier separators leave a "-" among the group words, which gives no initial: "Osc 1 - Filter
  // - Cutoff" yields "O1F".
  for (const std::u16string& word : groupWords)
    if (word != u"-")
      initials.push_back(Upper(word[0]));
  const Words last = SplitWords(whole.substr(lastSeparator + separator.size()));
  // The initials go in as one upper-case word, so taking out lower-case vowels cannot change them.
  Words kept{initials};
  for (const std::u16string& word : last)
    if (!RepeatsGroupWord(word, groupWords))
      kept.push_back(word);
  if (std::u16string fitted = FitWithoutVowels(kept, room); !fitted.empty())
    return FromText(fitted);
  for (std::u16string& word : kept)
    if (Abbreviable(word))
      word = WithoutVowels(word);
  return FromText(Join(kept).substr(0, room));
}
