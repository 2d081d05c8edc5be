#pragma once

#include <cstdint>
#include <type_traits>

// A set of Bits flags whose meaning belongs to the deriving class.
template <int Bits>
class RFlagManager
{
public:
  using Word = std::conditional_t<Bits <= 8, uint8_t, std::conditional_t<Bits <= 16, uint16_t, uint32_t>>;

  bool HasFlags(Word mask) const { return (flags & mask) == mask; }
  void SetFlags(Word mask, bool on) { flags = on ? Word(flags | mask) : Word(flags & ~mask); }
  Word GetFlags() const { return flags; }

protected:
  Word flags = 0;
};
