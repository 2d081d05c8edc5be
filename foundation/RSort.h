#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/RString.h"

// Three-way comparisons and the sorting and searching algorithms of the lists.
// Ranges are inclusive [first, last]; comparisons answer <0, 0, >0.

// Key of an element: the string itself, a record's `key`, or the name of a pointed-to object.
template <class E>
decltype(auto) RElementKey(const E& element)
{
  if constexpr (std::is_pointer_v<E>)
  {
    using P = std::remove_cv_t<std::remove_pointer_t<E>>;
    if constexpr (std::is_same_v<P, RString>)
      return static_cast<const RString&>(*element);
    else if constexpr (requires { element->GetName(); })
      return element->GetName();
    else if constexpr (requires { element->name; })
      return static_cast<const decltype(element->name)&>(element->name);
    else
      return static_cast<const E&>(element);
  }
  else if constexpr (requires { element.key; })
    return static_cast<const decltype(element.key)&>(element.key);
  else
    return static_cast<const E&>(element);
}

inline int32_t RCompareKeys(const RString& a, const RString& b)
{
  return RString::CompareNoCase(a, 0, b, 0, INT32_MAX);
}

// Doubles within 1e-50 of each other are equal.
inline int32_t RCompareKeys(double a, double b)
{
  const double d = a - b;
  return d > 1e-50 ? 1 : (d < -1e-50 ? -1 : 0);
}

template <class K>
  requires std::is_integral_v<K> || std::is_enum_v<K>
int32_t RCompareKeys(K a, K b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Pointers to objects with their own three-way Compare (font descriptors).
template <class P>
  requires requires(const P* p) { p->Compare(*p); }
int32_t RCompareKeys(const P* a, const P* b)
{
  return a->Compare(*b);
}

template <class A, class B>
int32_t RCompareElements(const A& a, const B& b)
{
  return RCompareKeys(RElementKey(a), RElementKey(b));
}

// The default order: RCompareElements, which element kinds may overload.
struct RDefaultOrder
{
  template <class A, class B>
  int32_t operator()(const A& a, const B& b) const
  {
    return RCompareElements(a, b);
  }
};

// Order by key only (the first string of a string pair).
struct RKeyOrder
{
  template <class A, class B>
  int32_t operator()(const A& a, const B& b) const
  {
    return RCompareKeys(RElementKey(a), RElementKey(b));
  }
};

// Elements are exchanged byte for byte.
template <class E>
inline void RSwapBytes(E* a, E* b)
{
  alignas(E) unsigned char t[sizeof(E)];
  std::memcpy(t, static_cast<void*>(a), sizeof(E));
  std::memcpy(static_cast<void*>(a), static_cast<void*>(b), sizeof(E));
  std::memcpy(static_cast<void*>(b), t, sizeof(E));
}

// Quicksort with median of three; ranges under 8 elements are finished by selection sort. Not stable.
template <class E, class Compare>
void RQuickSort(E* e, int32_t first, int32_t last, const Compare& compare)
{
  while (last - first + 1 >= 8)
  {
    int32_t mid = first + (last - first) / 2;
    if (compare(e[first], e[last]) > 0)
      RSwapBytes(e + first, e + last);
    if (compare(e[first], e[mid]) > 0)
      RSwapBytes(e + first, e + mid);
    if (compare(e[mid], e[last]) > 0)
      RSwapBytes(e + mid, e + last);

    int32_t i = first;
    int32_t j = last;
    for (;;)
    {
      if (mid > i)
      {
        do
          ++i;
        while (i < mid && compare(e[i], e[mid]) <= 0);
      }
      if (mid <= i)
      {
        do
          ++i;
        while (i <= last && compare(e[i], e[mid]) <= 0);
      }
      do
        --j;
      while (j > mid && compare(e[j], e[mid]) > 0);
      if (j < i)
        break;
      RSwapBytes(e + i, e + j);
      if (mid == j)
        mid = i;
    }

    ++j;
    if (mid < j)
    {
      do
        --j;
      while (j > mid && compare(e[j], e[mid]) == 0);
    }
    if (mid >= j)
    {
      do
        --j;
      while (j > first && compare(e[j], e[mid]) == 0);
    }

    RQuickSort(e, first, j, compare);
    first = i;
  }

  while (last > first)
  {
    int32_t largest = first;
    for (int32_t k = first + 1; k <= last; ++k)
      if (compare(e[k], e[largest]) > 0)
        largest = k;
    if (largest != last)
      RSwapBytes(e + largest, e + last);
    --last;
  }
}

// Two-way bubble sort; stable.
template <class E, class Compare>
void RBubbleSort(E* e, int32_t count, const Compare& compare)
{
  while (count > 1)
  {
    bool swapped = false;
    for (int32_t i = 1; i < count; ++i)
      if (compare(e[i - 1], e[i]) > 0)
      {
        RSwapBytes(e + i - 1, e + i);
        swapped = true;
      }
    if (!swapped)
      return;
    swapped = false;
    for (int32_t j = count - 1; j >= 1; --j)
      if (compare(e[j - 1], e[j]) > 0)
      {
        RSwapBytes(e + j - 1, e + j);
        swapped = true;
      }
    if (!swapped)
      return;
  }
}

// Index of an element equal to the key (compare(element, key)), any of equal ones; -1 when none.
template <class E, class K, class Compare>
int32_t RBinarySearch(const E* e, int32_t first, int32_t last, const K& key, const Compare& compare)
{
  const int64_t span = int64_t(last) - first;
  if (span < 0 || span >= INT32_MAX)
    return -1;
  int32_t n = last - first + 1;
  while (first <= last)
  {
    if (n == 1)
      return compare(e[first], key) == 0 ? first : -1;
    const int32_t mid = first + n / 2 - (n % 2 == 0 ? 1 : 0);
    const int32_t c = compare(e[mid], key);
    if (c == 0)
      return mid;
    if (c < 0)
      first = mid + 1;
    else
      last = mid - 1;
    n = last - first + 1;
  }
  return -1;
}

// Bracketing search over sorted keys: the lower or upper neighbour of the key.
template <class E, class K, class Compare>
int32_t RFindNearest(const E* e, int32_t first, int32_t last, const K& key, bool upper, const Compare& compare)
{
  const int64_t span = int64_t(last) - first;
  if (span < 0 || span >= INT32_MAX)
    return -1;
  if (first == last)
    return 0;
  if (compare(e[first], key) >= 0)
    return first;
  if (compare(e[last], key) <= 0)
    return last;
  int32_t n = last - first + 1;
  for (;;)
  {
    if (last == first + 1)
      return upper ? last : first;
    if (n < 2)
      return first;
    const int32_t mid = first + n / 2 - (n % 2 == 0 ? 1 : 0);
    const int32_t c = compare(e[mid], key);
    if (c == 0)
      return mid;
    if (c < 0)
      first = mid;
    else
      last = mid;
    n = last - first + 1;
  }
}

// Index i of the interval [e[i], e[i + 1]] of sorted values that holds the key.
template <class E, class K, class Compare>
int32_t RFindInterval(const E* e, int32_t first, int32_t last, const K& key, const Compare& compare)
{
  if (int64_t(last) - first < 1)
    return -1;
  if (last == first + 1)
    return 0;
  if (compare(e[first], key) > 0)
    return first;
  if (compare(e[last], key) < 0)
    return last - 1;
  const int32_t lower = RFindNearest(e, first, last, key, false, compare);
  return lower < last - 1 ? lower : last - 1;
}
