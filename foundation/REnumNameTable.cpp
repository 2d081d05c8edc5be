#include "foundation/REnumNameTable.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"

namespace
{
// One lock for every first build.
std::mutex& BuildMutex()
{
  static std::mutex mutex;
  return mutex;
}

int32_t PrefixHash(const RString& text, int32_t prefix)
{
  const int32_t length = text.GetLength() < prefix ? text.GetLength() : prefix;
  if (length <= 0)
    return 1;
  uint32_t h = 1;
  for (int32_t i = 0; i < length; ++i)
  {
    uint16_t c;
    if (text.IsNarrow())
      c = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(text.GetNarrow()[i])));
    else
      c = static_cast<uint16_t>(text.GetWide()[i]);
    c = RChar::ToLowerAscii(c);
    const int32_t d = static_cast<int8_t>(static_cast<uint8_t>(c & 0xFF));
    h ^= static_cast<uint32_t>(d * (i + 5));
  }
  return static_cast<int32_t>(h);
}
}  // namespace

REnumNameTable::REnumNameTable(const char* const* names, int32_t count, int32_t* entry, int32_t* next)
  : names(names), count(count), entry(entry), next(next)
{
}

int32_t REnumNameTable::Hash(const RString& text) const
{
  return PrefixHash(text, prefixLength);
}

int32_t REnumNameTable::HomeSlot(const RString& text) const
{
  return static_cast<int32_t>(static_cast<uint32_t>(Hash(text)) % static_cast<uint32_t>(count));
}

void REnumNameTable::Build()
{
  std::lock_guard<std::mutex> guard(BuildMutex());
  if (built.load(std::memory_order_relaxed) || count <= 0)
    return;

  int32_t maxLength = 0;
  for (int32_t v = 0; v < count; ++v)
  {
    const int32_t length = names[v] ? static_cast<int32_t>(std::strlen(names[v])) : 0;
    if (length > maxLength)
      maxLength = length;
  }

  // The home slots live in next[] during the search; counts in entry[].
  int32_t best = 2147483647;
  int32_t bestN = 1;
  bool stopped = false;
  for (prefixLength = 1; prefixLength <= maxLength; ++prefixLength)
  {
    for (int32_t s = 0; s < count; ++s)
      entry[s] = 0;
    for (int32_t v = 0; v < count; ++v)
      ++entry[HomeSlot(GetName(v))];
    int32_t maxCount = 0;
    int32_t collisions = 0;
    for (int32_t s = 0; s < count; ++s)
    {
      if (entry[s] > maxCount)
        maxCount = entry[s];
      if (entry[s] > 1)
        collisions += entry[s] - 1;
    }
    if (static_cast<int64_t>(prefixLength) + static_cast<int64_t>(maxCount) * collisions < best)
    {
      bestN = prefixLength;
      if (maxCount <= 2)
      {
        stopped = true;
        break;
      }
      best = maxCount * collisions + prefixLength / 4;
    }
  }
  if (!stopped)
    prefixLength = bestN;

  // Placement: home slots first, then the rest into free slots linked behind their home.
  std::vector<bool> taken(count), placed(count);
  std::vector<int32_t> home(count);
  for (int32_t s = 0; s < count; ++s)
  {
    next[s] = count;
    taken[s] = false;
  }
  for (int32_t v = 0; v < count; ++v)
  {
    home[v] = HomeSlot(GetName(v));
    placed[v] = !taken[home[v]];
    if (placed[v])
    {
      entry[home[v]] = v;
      taken[home[v]] = true;
    }
  }
  int32_t cursor = 0;
  for (int32_t v = 0; v < count; ++v)
  {
    if (placed[v])
      continue;
    while (taken[cursor])
      ++cursor;
    const int32_t j = cursor;
    entry[j] = v;
    next[j] = next[home[v]];
    next[home[v]] = j;
    cursor = j + 1;
  }
  built.store(true, std::memory_order_release);
}

int32_t REnumNameTable::Lookup(const RString& text) const
{
  int32_t slot = HomeSlot(text);
  while (slot != count)
  {
    const int32_t v = entry[slot];
    if (RString::CompareNoCase(text, GetName(v)) == 0)
      return v;
    slot = next[slot];
  }
  return NotFound;
}

int32_t REnumNameTable::Find(const RString& text)
{
  if (count <= 0)
    return NotFound;
  if (!IsBuilt())
    Build();
  return Lookup(text);
}

int32_t REnumNameTable::Parse(const RString& text, int32_t emptyValue, const char* errorFormat)
{
  if (text.IsEmpty())
    return emptyValue;
  const int32_t value = Find(text);
  if (value != NotFound)
    return value;
  if (errorFormat)
    throw RException(RFormatter(Translate(RString(errorFormat))).ArgString(text).GetResult());
  return 0;
}

int32_t REnumNameTable::GetLongestChain()
{
  if (count <= 0)
    return 0;
  if (!IsBuilt())
    Build();
  int32_t longest = 0;
  for (int32_t v = 0; v < count; ++v)
  {
    int32_t steps = 0;
    for (int32_t slot = HomeSlot(GetName(v)); slot != count; slot = next[slot])
    {
      ++steps;
      if (entry[slot] == v)
        break;
    }
    if (steps > longest)
      longest = steps;
  }
  return longest;
}
