#pragma once

#include "foundation/RList.h"
#include "foundation/RString.h"

// The list of string values; sorted and searched without regard to case.
class RStringList : public RList<RString>
{
public:
  // Appends a copy and returns the new element.
  RString& Add(const RString& text);

  // The strings joined by the separator; empty for an empty list.
  RString Join(const RString& separator) const;
};
