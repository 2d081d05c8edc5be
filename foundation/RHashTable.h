#pragma once

#include <cstdint>

#include "foundation/ROwnedPointer.h"
#include "foundation/RSortedMap.h"
#include "foundation/RString.h"

// N buckets, each a sorted map; the bucket of a key is RString::Hash AND (N - 1).
// Mode 2 holds owned pointers to Entry, as RList does.
template <int32_t N, class Entry = RStringIntEntry, int32_t Mode = 0>
class RHashTable
{
  static_assert(N > 0 && (N & (N - 1)) == 0, "bucket count must be a power of two");

public:
  using Bucket = RSortedMap<Entry, Mode>;
  using Element = typename Bucket::Element;

  RHashTable() = default;
  RHashTable(const RHashTable&) = delete;
  RHashTable& operator=(const RHashTable&) = delete;
  ~RHashTable() { Clear(); }

  static int32_t BucketOf(const RString& key) { return int32_t(uint32_t(key.Hash()) & uint32_t(N - 1)); }

  void Add(const Element& entry)
  {
    buckets[BucketOf(RElementKey(entry))].Add(entry);
    ++count;
  }

  // The entry with the key, or null.
  Entry* Find(const RString& key)
  {
    Bucket& bucket = buckets[BucketOf(key)];
    const int32_t i = bucket.Find(key);
    if (i < 0)
      return nullptr;
    if constexpr (Mode == 2)
      return bucket.GetData()[i];
    else
      return bucket.GetData() + i;
  }
  const Entry* Find(const RString& key) const { return const_cast<RHashTable*>(this)->Find(key); }

  // Empties every bucket and releases the attached object.
  void Clear()
  {
    for (Bucket& bucket : buckets)
      bucket.Clear();
    count = 0;
    attached.Release();
  }

  int32_t GetCount() const { return count; }
  // Outside [0, N) throws "Index out of range.".
  const Bucket& GetBucket(int32_t index) const
  {
    if (uint32_t(index) >= uint32_t(N))
      RThrowIndexOutOfRange();
    return buckets[index];
  }

  void Attach(ROwnedPointer&& object) { attached = static_cast<ROwnedPointer&&>(object); }
  RObject* GetAttached() const { return attached.GetObject(); }

private:
  Bucket buckets[N];
  int32_t count = 0;
  ROwnedPointer attached;
};
