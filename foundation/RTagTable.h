#pragma once

#include <cstdint>

#include "foundation/ROwnedPointer.h"

// Start slot of a tag: the XOR of its four bytes, masked to the table size.
constexpr int32_t RTagStartSlot(uint32_t tag, int32_t slots)
{
  return int32_t((tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & uint32_t(slots - 1));
}

[[noreturn]] void RThrowTagTableFull();
[[noreturn]] void RThrowIndexOutOfRange();

// Open-addressing table of N slots attaching holders to an object under four-character tags.
template <int32_t N>
class RTagTable
{
  static_assert(N > 0 && (N & (N - 1)) == 0, "slot count must be a power of two");

public:
  static constexpr uint32_t FreeTag = 0xFFFFFFFFu;

  RTagTable() = default;
  RTagTable(const RTagTable&) = delete;
  RTagTable& operator=(const RTagTable&) = delete;
  ~RTagTable()
  {
    for (Slot& slot : slots)
      if (slot.tag != FreeTag)
      {
        slot.tag = FreeTag;
        slot.value.Release();
      }
  }

  // Stores the holder in the first free slot from the tag's start slot; a tag is added once.
  // A full table throws and leaves the holder with the caller.
  void Add(uint32_t tag, ROwnedPointer&& value)
  {
    int32_t i = RTagStartSlot(tag, N);
    for (int32_t probes = 0; probes < N; ++probes, i = (i + 1) & (N - 1))
      if (slots[i].tag == FreeTag)
      {
        slots[i].tag = tag;
        slots[i].value = static_cast<ROwnedPointer&&>(value);
        return;
      }
    RThrowTagTableFull();
  }

  // Frees the tag's slot (deleting an owned object); false when the tag is absent.
  bool Free(uint32_t tag)
  {
    const int32_t i = Find(tag);
    if (i < 0)
      return false;
    slots[i].tag = FreeTag;
    slots[i].value.Release();
    return true;
  }

  // Slot index of the tag, probing past free slots; -1 when absent.
  int32_t Find(uint32_t tag) const
  {
    if (tag == FreeTag)
      return -1;
    const int32_t start = RTagStartSlot(tag, N);
    int32_t i = start;
    do
    {
      if (slots[i].tag == tag)
        return i;
      i = (i + 1) & (N - 1);
    } while (i != start);
    return -1;
  }

  // Object under the tag, null when absent.
  RObject* GetObject(uint32_t tag) const
  {
    const int32_t i = Find(tag);
    return i < 0 ? nullptr : slots[i].value.GetObject();
  }

  // Slot contents by index; outside [0, N) throws "Index out of range.".
  uint32_t GetSlotTag(int32_t index) const { return slots[CheckedSlot(index)].tag; }
  const ROwnedPointer& GetSlotValue(int32_t index) const { return slots[CheckedSlot(index)].value; }

private:
  static int32_t CheckedSlot(int32_t index)
  {
    if (uint32_t(index) >= uint32_t(N))
      RThrowIndexOutOfRange();
    return index;
  }

  struct Slot
  {
    uint32_t tag = FreeTag;
    ROwnedPointer value;
  };
  Slot slots[N];
};
