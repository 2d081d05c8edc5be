/*
 * Moves arrays between memory and numbered entries of an XML item, with the storing flag choosing
 * the direction. Both directions build names the same way, so prefix, first index and count must
 * match between a store and the later load.
 */
#include "values/RStoreContext.h"

#include "io/RXmlItem.h"

namespace
{
RString ElementName(const RString& prefix, int32_t first, int32_t k)
{
  // The sum is formed in 64 bits, so it cannot overflow; first 3 and k 2 give the prefix followed
  // by 5.
  return prefix + RString::FromInteger(static_cast<int64_t>(first) + k);
}
}  // namespace

void RStoreContext::ExchangeByteArray(uint8_t* bytes, int32_t count, const RString& prefix, int32_t first,
                                      uint8_t defaultByte) const
{
  for (int32_t k = 0; k < count; ++k)
  {
    const RString name = ElementName(prefix, first, k);
    if (storing)
    {
      // Removing the attribute keeps an older value in a reused item from coming back. Loading
      // must pass the same default byte to restore the element.
      if (bytes[k] == defaultByte)
        item->RemoveAttribute(name);
      else
        item->SetAttributeInt(name, bytes[k]);
      continue;
    }
    // The low byte of the number: older files hold bytes above 127 as negative numbers.
    if (item->HasSubItem(name))
      bytes[k] = static_cast<uint8_t>(RString::ToInteger(item->GetCachedSubItem()->GetRequiredAttribute(RString("value"))));
    else if (item->HasAttribute(name))
      bytes[k] = static_cast<uint8_t>(RString::ToInteger(item->GetCachedAttribute()));
    else
      bytes[k] = defaultByte;
  }
}

void RStoreContext::ExchangeFloatArray(float* values, int32_t count, const RString& prefix, int32_t first) const
{
  for (int32_t k = 0; k < count; ++k)
  {
    const RString name = ElementName(prefix, first, k);
    if (storing)
    {
      item->SetAttributeFloat(name, values[k]);
      continue;
    }
    RString text;
    // A child item wins over an attribute of the same name.
    if (item->HasSubItem(name))
      text = item->GetCachedSubItem()->GetRequiredAttribute(RString("value"));
    else
      text = item->GetAttribute(name, RString());
    values[k] = static_cast<float>(RString::ToReal(text));
  }
}

void RStoreContext::ExchangeFloatArrayFrom(float* values, const RString& prefix, int32_t first) const
{
  // The caller's array must have room for 32 floats.
  ExchangeFloatArray(values, 32, prefix, first);
}
