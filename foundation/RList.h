#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/RSort.h"

[[noreturn]] void RThrowIndexOutOfRange();
[[noreturn]] void RThrowOutOfMemory();

// The largest count a list can hold: the largest power of two an int32 holds.
constexpr int32_t RListMaxCount = int32_t(1) << 30;

// Storage size for a count: the count itself up to 2, else the next power of two. Defined for
// counts up to RListMaxCount; a list never asks for more.
constexpr int32_t RListRoundedSize(int32_t n)
{
  if (n <= 2)
    return n < 0 ? 0 : n;
  uint32_t v = uint32_t(n) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return int32_t(v + 1);
}

// Element types that survive being moved byte for byte: trivially copyable ones, and classes
// that say so with a public member type `RRelocatable` (a handle such as RString, a record of
// such handles). A type with a pointer into itself must not declare it.
template <class T>
struct RIsRelocatable : std::bool_constant<std::is_trivially_copyable_v<T>>
{
};
template <class T>
  requires requires { typename T::RRelocatable; }
struct RIsRelocatable<T> : std::true_type
{
};

// The growable array. Mode 2 holds owned pointers to T (deleted on removal unless kept);
// any other mode holds T in place. Elements are relocated byte for byte, never copy-constructed.
// No lock of its own: one thread at a time, its owner guards it.
template <class T, int32_t Mode = 0>
class RList
{
public:
  using Element = std::conditional_t<Mode == 2, T*, T>;
  static constexpr bool Owned = Mode == 2;

  RList() = default;
  RList(const RList& other) { CopyFrom(other); }
  RList& operator=(const RList& other)
  {
    if (this != &other)
    {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  // Takes the other's block; the other is left empty.
  RList(RList&& other) noexcept : capacity(other.capacity), elements(other.elements), count(other.count)
  {
    other.capacity = 0;
    other.elements = nullptr;
    other.count = 0;
  }
  RList& operator=(RList&& other) noexcept
  {
    if (this != &other)
    {
      Clear();
      other.TransferTo(*this);
    }
    return *this;
  }
  ~RList()
  {
    static_assert(RIsRelocatable<Element>::value,
                  "RList moves its elements byte for byte; this element type cannot be moved so");
    Clear();
  }

  int32_t GetCount() const { return count; }
  int32_t GetCapacity() const { return capacity; }
  bool IsEmpty() const { return count == 0; }

  // Unchecked access to the block, for bulk work.
  Element* GetData() { return elements; }
  const Element* GetData() const { return elements; }
  Element* begin() { return elements; }
  Element* end() { return elements + count; }
  const Element* begin() const { return elements; }
  const Element* end() const { return elements + count; }

  Element& operator[](int32_t index)
  {
    if (uint32_t(index) >= uint32_t(count))
      RThrowIndexOutOfRange();
    return elements[index];
  }
  const Element& operator[](int32_t index) const
  {
    if (uint32_t(index) >= uint32_t(count))
      RThrowIndexOutOfRange();
    return elements[index];
  }

  // Appends a copy; returns the new count.
  int32_t Add(const Element& element)
  {
    const int32_t n = count;
    if (n < capacity) [[likely]]
    {
      Element* slot = elements + n;
      if constexpr (std::is_nothrow_copy_constructible_v<Element>)
      {
        count = n + 1;
        ::new (static_cast<void*>(slot)) Element(element);
      }
      else
      {
        ::new (static_cast<void*>(slot)) Element(element);
        count = n + 1;
      }
    }
    else
    {
      AddGrowing(element);
      ++count;
    }
    return n + 1;
  }

  // Appends n copies of a value; returns the new count.
  int32_t AppendFilled(int32_t n, const Element& value)
  {
    if (n <= 0)
      return count;
    CheckGrowth(int64_t(count) + n);
    const Element copy(value);
    GrowFor(count + n);
    for (int32_t i = count, end = count + n; i < end; ++i)
    {
      ::new (static_cast<void*>(elements + i)) Element(copy);
      count = i + 1;
    }
    return count;
  }

  // Index clamped to [0, count]; returns the index used.
  int32_t Insert(int32_t index, const Element& element)
  {
    if (index < 0)
      index = 0;
    if (index > count)
      index = count;
    CheckGrowth(int64_t(count) + 1);
    alignas(Element) unsigned char copy[sizeof(Element)];
    ::new (static_cast<void*>(copy)) Element(element);
    ++count;
    try
    {
      Grow();
    }
    catch (...)
    {
      --count;
      reinterpret_cast<Element*>(copy)->~Element();
      throw;
    }
    std::memmove(static_cast<void*>(elements + index + 1), static_cast<void*>(elements + index),
                 size_t(count - 1 - index) * sizeof(Element));
    std::memcpy(static_cast<void*>(elements + index), copy, sizeof(Element));
    return index;
  }

  // Throws "Index out of range." outside [0, count), leaving the list unchanged.
  void RemoveAt(int32_t index, bool keep = false)
  {
    if (uint32_t(index) >= uint32_t(count))
      RThrowIndexOutOfRange();
    if (!keep)
      Dispose(elements[index]);
    std::memmove(static_cast<void*>(elements + index), static_cast<void*>(elements + index + 1),
                 size_t(count - index - 1) * sizeof(Element));
    --count;
    AdjustCapacity();
  }

  // The first n elements go (all when n exceeds the count); linear in what stays.
  void RemoveFirst(int32_t n, bool keep = false)
  {
    if (n <= 0)
      return;
    if (n >= count)
    {
      Clear(keep);
      return;
    }
    if (!keep)
      for (int32_t i = 0; i < n; ++i)
        Dispose(elements[i]);
    std::memmove(static_cast<void*>(elements), static_cast<void*>(elements + n), size_t(count - n) * sizeof(Element));
    count -= n;
    AdjustCapacity();
  }

  void Clear(bool keep = false)
  {
    if (!keep)
      for (int32_t i = 0; i < count; ++i)
        Dispose(elements[i]);
    std::free(elements);
    elements = nullptr;
    capacity = 0;
    count = 0;
  }

  // Truncation only: a larger n is ignored, a negative one counts as 0.
  void SetCount(int32_t n, bool keep = false)
  {
    if (n < 0)
      n = 0;
    if (n > count)
      return;
    if (!keep)
      for (int32_t i = n; i < count; ++i)
        Dispose(elements[i]);
    count = n;
    AdjustCapacity();
  }

  // Raises the capacity to the rounded count; never shrinks.
  void Grow() { GrowFor(count); }

  // Sets the capacity to the rounded count, shrinking or growing.
  void AdjustCapacity()
  {
    const int32_t rounded = RListRoundedSize(count);
    if (capacity != rounded)
      Reallocate(rounded);
  }

  // Appends a new copy of each of another list's owned objects.
  void AppendCopies(const RList& other)
    requires Owned
  {
    const int32_t n = other.count;
    CheckGrowth(int64_t(count) + n);
    GrowFor(count + n);
    for (int32_t i = 0; i < n; ++i)
    {
      elements[count] = other.elements[i] ? new T(*other.elements[i]) : nullptr;
      ++count;
    }
  }

  // Moves every element to the end of another list; this list is left empty without a block.
  void TransferTo(RList& other)
  {
    if (&other == this)
      return;
    if (other.count == 0)
    {
      std::free(other.elements);
      other.elements = elements;
      other.capacity = capacity;
      other.count = count;
    }
    else
    {
      CheckGrowth(int64_t(other.count) + count);
      other.GrowFor(other.count + count);
      std::memcpy(static_cast<void*>(other.elements + other.count), static_cast<void*>(elements),
                  size_t(count) * sizeof(Element));
      other.count += count;
      std::free(elements);
    }
    elements = nullptr;
    capacity = 0;
    count = 0;
  }

  // Both indices clamped to [0, count - 1]; the elements between shift towards from.
  void Move(int32_t from, int32_t to)
  {
    if (count == 0)
      return;
    from = from < 0 ? 0 : (from >= count ? count - 1 : from);
    to = to < 0 ? 0 : (to >= count ? count - 1 : to);
    if (from == to)
      return;
    alignas(Element) unsigned char held[sizeof(Element)];
    std::memcpy(held, static_cast<void*>(elements + from), sizeof(Element));
    if (from < to)
      std::memmove(static_cast<void*>(elements + from), static_cast<void*>(elements + from + 1),
                   size_t(to - from) * sizeof(Element));
    else
      std::memmove(static_cast<void*>(elements + to + 1), static_cast<void*>(elements + to),
                   size_t(from - to) * sizeof(Element));
    std::memcpy(static_cast<void*>(elements + to), held, sizeof(Element));
  }

  // First element whose name equals the name without regard to case; -1 when none.
  int32_t IndexOfName(const RString& name) const
  {
    for (int32_t i = 0; i < count; ++i)
    {
      if constexpr (std::is_pointer_v<Element>)
        if (elements[i] == nullptr)
          continue;
      if (RCompareKeys(RElementKey(elements[i]), name) == 0)
        return i;
    }
    return -1;
  }

  // Inserts before the first element whose key is greater than or equal; returns the index.
  template <class Compare = RKeyOrder>
  int32_t AddSorted(const Element& element, const Compare& compare = Compare())
  {
    int32_t i = 0;
    while (i < count && compare(elements[i], element) < 0)
      ++i;
    return Insert(i, element);
  }

  template <class Compare = RDefaultOrder>
  void Sort(int32_t first, int32_t last, const Compare& compare = Compare())
  {
    if (first >= last)
      return;
    if (first < 0 || last >= count)
      RThrowIndexOutOfRange();
    RQuickSort(elements, first, last, compare);
  }
  template <class Compare = RDefaultOrder>
  void Sort(const Compare& compare = Compare())
  {
    RQuickSort(elements, 0, count - 1, compare);
  }

  template <class Compare = RDefaultOrder>
  void BubbleSort(const Compare& compare = Compare())
  {
    RBubbleSort(elements, count, compare);
  }

  template <class K, class Compare = RDefaultOrder>
  int32_t BinarySearch(int32_t first, int32_t last, const K& key, const Compare& compare = Compare()) const
  {
    if (first < 0 || last >= count)
      return first > last ? -1 : RangeError();
    return RBinarySearch(elements, first, last, key, compare);
  }

  template <class K, class Compare = RDefaultOrder>
  int32_t FindNearest(int32_t first, int32_t last, const K& key, bool upper, const Compare& compare = Compare()) const
  {
    if (first < 0 || last >= count)
      return first > last ? -1 : RangeError();
    return RFindNearest(elements, first, last, key, upper, compare);
  }

  template <class K, class Compare = RDefaultOrder>
  int32_t FindInterval(int32_t first, int32_t last, const K& key, const Compare& compare = Compare()) const
  {
    if (first < 0 || last >= count)
      return first >= last ? -1 : RangeError();
    return RFindInterval(elements, first, last, key, compare);
  }

protected:
  static void Dispose(Element& element)
  {
    if constexpr (Owned)
      delete element;
    else
      element.~Element();
  }

private:
  [[noreturn]] static int32_t RangeError() { RThrowIndexOutOfRange(); }

  // Raises the capacity to the rounded size of a count; never shrinks.
  void GrowFor(int32_t n)
  {
    const int32_t rounded = RListRoundedSize(n);
    if (capacity < rounded)
      Reallocate(rounded);
  }

  // Growth past the largest count throws "Out of memory." before anything changes.
  static void CheckGrowth(int64_t newCount)
  {
    if (newCount > RListMaxCount)
      RThrowOutOfMemory();
  }

  void Reallocate(int32_t size)
  {
    if (size == 0)
    {
      std::free(elements);
      elements = nullptr;
    }
    else
    {
      void* block = std::realloc(static_cast<void*>(elements), size_t(size) * sizeof(Element));
      if (block == nullptr)
        RThrowOutOfMemory();
      elements = static_cast<Element*>(block);
    }
    capacity = size;
  }

  // Slow path of Add: the element may live in the block that moves.
  __attribute__((noinline)) void AddGrowing(const Element& element)
  {
    CheckGrowth(int64_t(count) + 1);
    alignas(Element) unsigned char copy[sizeof(Element)];
    ::new (static_cast<void*>(copy)) Element(element);
    const int32_t rounded = RListRoundedSize(count + 1);
    if (capacity < rounded)
    {
      void* block = std::realloc(static_cast<void*>(elements), size_t(rounded) * sizeof(Element));
      if (block == nullptr)
      {
        reinterpret_cast<Element*>(copy)->~Element();
        RThrowOutOfMemory();
      }
      elements = static_cast<Element*>(block);
      capacity = rounded;
    }
    std::memcpy(static_cast<void*>(elements + count), copy, sizeof(Element));
  }

  void CopyFrom(const RList& other)
  {
    count = other.count;
    AdjustCapacity();
    for (int32_t i = 0; i < count; ++i)
    {
      if constexpr (Owned)
        elements[i] = other.elements[i] ? new T(*other.elements[i]) : nullptr;
      else
        ::new (static_cast<void*>(elements + i)) Element(other.elements[i]);
    }
  }

  int32_t capacity = 0;
  Element* elements = nullptr;
  int32_t count = 0;
};
