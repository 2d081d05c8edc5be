#pragma once

#include "foundation/RString.h"

// Display form of a user-visible text in a context; no translation table exists, so the
// text itself comes back (shared). Format texts are translated before they are filled.
// [any thread]
RString Translate(const RString& text, const RString& context = RString());
