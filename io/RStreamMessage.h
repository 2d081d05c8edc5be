#pragma once

#include "foundation/RFormatter.h"
#include "foundation/RString.h"
#include "foundation/RTranslate.h"

// Message texts of the stream and encoding classes: translated, then "{0}" filled in.
inline RString StreamMessage(const char* text)
{
  return Translate(RString(text), RString());
}

inline RString StreamMessage(const char* text, const RString& argument)
{
  return RFormatter(Translate(RString(text), RString())).ArgString(argument).GetResult();
}
