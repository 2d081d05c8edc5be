#pragma once

#include <cstdint>

class RBitmap;

// Keyed pictures of a rich-text document: 64 open-addressed entries; a key may be stored
// more than once. [GUI thread]
class RPictureTable
{
public:
  static constexpr int32_t Size = 64;

  struct Entry
  {
    int32_t key = -1;  // -1: free
    int32_t value = 0;
    RBitmap* bitmap = nullptr;  // not owned
  };

  // Stores at the first free entry from the key's slot on; false, storing nothing, when
  // the table is full.
  bool Insert(int32_t key, int32_t value, RBitmap* bitmap);
  // The entry's slot: the XOR of the key's four bytes, low six bits.
  static int32_t SlotOf(int32_t key);

  const Entry& GetEntry(int32_t index) const { return entries[index]; }

private:
  Entry entries[Size];
};
