#pragma once

#include "foundation/RString.h"
#include "foundation/RStringList.h"

// One entry of a file filter list: a description and the extensions it accepts,
// without dot and sorted by RString::CompareNoCase. An empty list accepts every file.
struct RFileFilter
{
  RString description;
  RStringList extensions;
};
