#include "plugin/model/RAudioPlugin.h"

namespace
{
RString Normalised(const RString& key)
{
  RString text = key;
  text.ReplaceNoCase(RString("- Shape - Shape"), RString("Shape"));
  text.ReplaceNoCase(RString(" - "), RString(" "));
  return text;
}

bool IsUpperLetter(char16_t c)
{
  return c >= u'A' && c <= u'Z';
}

// "Gain (Band 1)" becomes "Band 1 Gain": the parenthesis moves in front of its word.
RString RewriteParentheses(const RString& original)
{
  RString text = original;
  for (;;)
  {
    const int32_t open = text.Find(u'(');
    if (open < 0)
      break;
    const int32_t close = text.Find(u')', open + 1);
    if (close < 0)
      break;
    int32_t start = 0;
    for (int32_t w = open - 1; w > 0; --w)
      if (text.GetChar(w - 1) <= 32 && IsUpperLetter(text.GetChar(w)))
      {
        start = w;
        break;
      }
    const RString inner = text.Mid(open + 1, close - open - 1);
    // At position 0 nothing is deleted; the next round removes the parenthesis.
    if (open > 0)
      text.Remove(open - 1, close - open + 2);
    if (start > text.GetLength())
      start = text.GetLength();
    text.Insert(start, inner + RString(" "));
  }
  return text;
}
}  // namespace

void RAudioPlugin::BuildNameTable(int32_t which)
{
  NameTable& table = nameTables[which];
  for (RList<NameEntry>& bucket : table.buckets)
    bucket.Clear();
  table.count = 0;
  const int32_t count = totalParameterCount;
  for (int32_t i = 0; i < count; ++i)
  {
    const RString id = GetParameterID(i);
    const RString key = which == 0 ? id : Normalised(id);
    RList<NameEntry>& bucket = table.buckets[key.Hash() & 31];
    int32_t at = 0;
    while (at < bucket.GetCount() && RString::CompareNoCase(bucket[at].key, key) < 0)
      ++at;
    bucket.Insert(at, NameEntry{key, i});
    ++table.count;
  }
  nameTablesBuilt[which] = true;
}

int32_t RAudioPlugin::LookUpName(int32_t which, const RString& name) const
{
  const RList<NameEntry>& bucket = nameTables[which].buckets[name.Hash() & 31];
  int32_t low = 0;
  int32_t high = bucket.GetCount() - 1;
  while (low <= high)
  {
    const int32_t middle = (low + high) / 2;
    const int32_t order = RString::CompareNoCase(bucket[middle].key, name);
    if (order == 0)
      return bucket[middle].index;
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

int32_t RAudioPlugin::FindParameterIndex(const RString& name)
{
  if (name.IsEmpty())
    return 0;
  if (!nameTablesBuilt[0])
    BuildNameTable(0);
  const int32_t found = LookUpName(0, name);
  if (found >= 0)
    return found;
  return LookUpName(0, RString("Band 1 ") + name);
}

int32_t RAudioPlugin::FindParameterByName(const RString& name, RString* current)
{
  const int32_t exact = FindParameterIndex(name);
  if (exact >= 0)
    return exact;
  if (!nameTablesBuilt[1])
    BuildNameTable(1);
  const RString rewritten = RewriteParentheses(name);
  int32_t found = LookUpName(1, rewritten);
  if (found < 0)
    found = LookUpName(1, RString("Band 1 ") + rewritten);
  if (found < 0)
  {
    int32_t best = 0;
    found = 0;
    for (int32_t i = 1; i < totalParameterCount; ++i)
    {
      const int32_t score = RString::WordSimilarity(rewritten, GetParameterID(i));
      if (score > best)
      {
        best = score;
        found = i;
      }
    }
  }
  if (current != nullptr)
    *current = GetParameterID(found);
  return found;
}
