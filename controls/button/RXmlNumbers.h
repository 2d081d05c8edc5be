#pragma once
// Reading the numbers and switches of a control element.

#include <algorithm>
#include <cstdint>

#include "foundation/RString.h"
#include "io/RXmlItem.h"

// The attribute as a decimal integer (text without leading digits gives 0), held within
// [minimum, maximum], by default the int32 bounds; false, with the output unchanged, when the
// item lacks it.
inline bool ReadXmlInteger(RXmlItem& item, const char* name, int32_t& result, int32_t minimum = INT32_MIN,
                           int32_t maximum = INT32_MAX)
{
  const RString key = RString::FromText(name);
  if (!item.HasAttribute(key))
    return false;
  result = int32_t(std::clamp<int64_t>(RString::ToInteger(item.GetAttribute(key, RString()), 10), minimum, maximum));
  return true;
}

// A switch: the lowest bit of the integer.
inline bool ReadXmlSwitch(RXmlItem& item, const char* name, bool& result)
{
  const RString key = RString::FromText(name);
  if (!item.HasAttribute(key))
    return false;
  result = (RString::ToInteger(item.GetAttribute(key, RString()), 10) & 1) != 0;
  return true;
}

// The attribute as a real number; false, with the output unchanged, when the item lacks it.
inline bool ReadXmlReal(RXmlItem& item, const char* name, double& result)
{
  const RString key = RString::FromText(name);
  if (!item.HasAttribute(key))
    return false;
  result = RString::ToReal(item.GetAttribute(key, RString()));
  return true;
}
