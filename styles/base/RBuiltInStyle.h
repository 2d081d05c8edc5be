#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RBaseStyle;
class RXmlItem;

// The style definition a library carries inside itself, for when no installed one can be
// read: a whole textured style with its fonts.
namespace RBuiltInStyle
{
// Registers the definition's bytes (a resource container), which stay where they are; null
// for none. [set-up, before the first style loads]
void Register(const uint8_t* data, int32_t size);
bool IsRegistered();
// Loads the registered definition into the style (the new one replaces the old) and applies
// the configuration's main colours and resize factors to it. Throws "No style definition has
// been found." when none is registered. [GUI thread]
void Load(RBaseStyle& style, RXmlItem& configuration);
// The one line that says why the built-in definition is used, reason being the message of
// the failed load.
RString NoticeText(const RString& reason);
}  // namespace RBuiltInStyle
