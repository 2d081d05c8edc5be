#pragma once

#include <cstdint>

#include "foundation/RString.h"

// A parameter's name shortened to a host field of `length` characters so that the words that
// tell parameters apart survive. Tried in turn, the first that fits wins: the whole name; the
// name with inner lower-case vowels taken out of its long words from the left; the group
// names (the parts before the last " - ") as their initials before the words of the last part
// that do not repeat a group's word, whole and then with vowels taken out; and last the end
// cut off (of the whole name when it has no groups).
RString RVst2ParameterName(const RString& name, int32_t length);
