#include "foundation/RStringList.h"

RString& RStringList::Add(const RString& text)
{
  const int32_t n = RList<RString>::Add(text);
  return GetData()[n - 1];
}

RString RStringList::Join(const RString& separator) const
{
  RString result;
  for (int32_t i = 0; i < GetCount(); ++i)
  {
    if (i > 0)
      result.Append(separator);
    result.Append(GetData()[i]);
  }
  return result;
}
