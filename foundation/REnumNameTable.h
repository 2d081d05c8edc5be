#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RString.h"

// Name-to-value table of an enumeration whose values run 0..N-1: a hash over the first
// prefixLength characters picks a home slot, chains link the names sharing one.
// Built on the first parse with a non-empty text (under a lock), read-only afterwards.
// [any thread]
class REnumNameTable
{
public:
  static constexpr int32_t NotFound = -1;

  // names: count NUL-terminated ASCII texts in value order (a null entry reads as empty);
  // entry and next: count slots each, owned by the caller (static storage).
  REnumNameTable(const char* const* names, int32_t count, int32_t* entry, int32_t* next);
  REnumNameTable(const REnumNameTable&) = delete;
  REnumNameTable& operator=(const REnumNameTable&) = delete;

  int32_t Hash(const RString& text) const;
  void Build();
  // Value of the name equal to text (ASCII case ignored), or NotFound. Builds when needed.
  int32_t Find(const RString& text);
  // Empty text gives emptyValue; an unknown text gives 0, or throws RException with
  // errorFormat ("{0}" = the text) when one is given.
  int32_t Parse(const RString& text, int32_t emptyValue, const char* errorFormat = nullptr);

  // Name of a value, borrowed; no range test.
  RString GetName(int32_t value) const { return RString(names[value]); }
  int32_t GetCount() const { return count; }
  bool IsBuilt() const { return built.load(std::memory_order_acquire); }
  int32_t GetPrefixLength() const { return prefixLength; }
  // Most comparisons a lookup of one of the names walks (its position in its chain).
  int32_t GetLongestChain();

private:
  int32_t HomeSlot(const RString& text) const;
  int32_t Lookup(const RString& text) const;

  const char* const* names;
  int32_t count;
  int32_t* entry;
  int32_t* next;
  int32_t prefixLength = 1;
  std::atomic<bool> built{false};
};

// A table with its own slot storage; the name array must hold exactly N names.
template <int32_t N>
class REnumNameTableOf : public REnumNameTable
{
public:
  explicit REnumNameTableOf(const char* const (&names)[N]) : REnumNameTable(names, N, entries, links) {}

private:
  int32_t entries[N] = {};
  int32_t links[N] = {};
};
