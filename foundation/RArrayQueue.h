#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/RList.h"
#include "foundation/RObject.h"

[[noreturn]] void RThrowQueueUnderflow();

// First-in-first-out queue in one block: values are appended at the back, read from the
// front, and the rest moves to the front after each read. The block never shrinks.
// Used by one thread at a time (the owner's audio processing). [audio thread]
template <class T>
class RArrayQueue : public RObject
{
public:
  RArrayQueue() = default;
  ~RArrayQueue() override = default;

  int32_t GetLength() const { return length; }
  // Number of values the block has room for.
  int32_t GetRoom() const { return storage.GetCount(); }
  const T* GetData() const { return storage.GetData(); }

  // Drops every value; the block stays.
  void Empty() { length = 0; }

  void WriteRepeated(T value, int32_t n)
  {
    if (n <= 0)
      return;
    MakeRoom(n);
    T* p = storage.GetData() + length;
    for (int32_t i = 0; i < n; ++i)
      p[i] = value;
    length += n;
  }

  void Write(const T* values, int32_t n)
  {
    if (n <= 0)
      return;
    MakeRoom(n);
    std::memcpy(storage.GetData() + length, values, size_t(n) * sizeof(T));
    length += n;
  }

  // Throws "Not enough data in the queue." when fewer than n values are queued.
  void Read(T* destination, int32_t n)
  {
    if (n > length)
      RThrowQueueUnderflow();
    if (n <= 0)
      return;
    std::memcpy(destination, storage.GetData(), size_t(n) * sizeof(T));
    Skip(n);
  }

  // Drops the first n values (clamped to the length).
  void Skip(int32_t n)
  {
    if (n <= 0)
      return;
    if (n > length)
      n = length;
    T* p = storage.GetData();
    std::memmove(p, p + n, size_t(length - n) * sizeof(T));
    length -= n;
  }

private:
  void MakeRoom(int32_t n)
  {
    const int32_t needed = length + n;
    if (storage.GetCount() < needed)
      storage.AppendFilled(needed - storage.GetCount(), T());
  }

  RList<T> storage;
  int32_t length = 0;
};
