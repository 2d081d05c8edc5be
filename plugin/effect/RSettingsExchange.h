#pragma once

#include <atomic>
#include <cstdint>

#include "values/RStoreContext.h"
#include "io/RXmlItem.h"

// Stores or loads an integer attribute of item: the key is removed when the value equals
// omitted, and a missing key loads as missing.
inline void ExchangeInt(RStoreContext& context, RXmlItem* item, const char* key, int32_t& value, int32_t omitted,
                        int32_t missing)
{
  const RString name(key);
  if (context.storing)
  {
    if (value == omitted)
      item->RemoveAttribute(name);
    else
      item->SetAttributeInt(name, value);
  }
  else
    value = item->HasAttribute(name) ? int32_t(RString::ToInteger(item->GetAttribute(name, RString()), 10)) : missing;
}

// A flag as ExchangeInt with 0: stored only when set, missing loads clear.
inline void ExchangeBool(RStoreContext& context, RXmlItem* item, const char* key, bool& value)
{
  int32_t number = std::atomic_ref<bool>(value).load(std::memory_order_relaxed) ? 1 : 0;
  ExchangeInt(context, item, key, number, 0, 0);
  // The flag may be an editor's switch as well: read and loaded whole, not written by storing.
  if (!context.storing)
    std::atomic_ref<bool>(value).store(number != 0, std::memory_order_relaxed);
}
