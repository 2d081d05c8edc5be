#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RXmlItem;

// One code path for storing and loading settings: storing writes into the item, loading
// reads from it. Arrays are rows of attributes named prefix + (first index + k); when loading,
// an element may also be a child item of that name with an attribute "value".
// Not thread-safe: one thread uses a context and its item.
struct RStoreContext
{
  bool storing;
  RXmlItem* item;

  // Bytes as unsigned decimals; elements equal to the default take no attribute.
  void ExchangeByteArray(uint8_t* bytes, int32_t count, const RString& prefix, int32_t first,
                         uint8_t defaultByte) const;
  // Floats with six decimals; a missing element loads as 0.
  void ExchangeFloatArray(float* values, int32_t count, const RString& prefix, int32_t first) const;
  // The same for 32 elements.
  void ExchangeFloatArrayFrom(float* values, const RString& prefix, int32_t first) const;
};
