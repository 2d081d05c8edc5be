#include "graphics/bitmap/RPictureTable.h"

int32_t RPictureTable::SlotOf(int32_t key)
{
  const uint32_t k = uint32_t(key);
  return int32_t((k ^ (k >> 8) ^ (k >> 16) ^ (k >> 24)) & (Size - 1));
}

bool RPictureTable::Insert(int32_t key, int32_t value, RBitmap* bitmap)
{
  int32_t index = SlotOf(key);
  for (int32_t tried = 0; tried < Size; ++tried, index = (index + 1) & (Size - 1))
  {
    Entry& e = entries[index];
    if (e.key == -1)
    {
      e.key = key;
      e.value = value;
      e.bitmap = bitmap;
      return true;
    }
  }
  return false;
}
