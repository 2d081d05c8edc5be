#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RString.h"

// Entry kinds of the sorted maps, keyed by their first string.
struct RStringIntEntry
{
  using RRelocatable = void;
  RString key;
  int32_t value = 0;
};

struct RStringPairEntry
{
  using RRelocatable = void;
  RString key;
  RString value;
};

// Two whole entries compare by both strings.
inline int32_t RCompareElements(const RStringPairEntry& a, const RStringPairEntry& b)
{
  const int32_t c = RString::CompareNoCase(a.key, b.key);
  return c != 0 ? c : RString::CompareNoCase(a.value, b.value);
}

// A list kept in case-insensitive key order; equal keys go before older ones.
template <class Entry, int32_t Mode = 0>
class RSortedMap : public RList<Entry, Mode>
{
public:
  using Element = typename RList<Entry, Mode>::Element;

  // Returns the index of the new entry.
  int32_t Add(const Element& entry)
  {
    return this->AddSorted(entry);
  }

  // Index of an entry with the key (any of equal ones); -1 when none.
  int32_t Find(RString key) const
  {
    return this->BinarySearch(0, this->GetCount() - 1, key, RKeyOrder());
  }
};
