#include "foundation/RTranslate.h"

RString Translate(const RString& text, const RString&)
{
  return text;
}
