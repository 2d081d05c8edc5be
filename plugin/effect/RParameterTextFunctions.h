#pragma once

#include "foundation/RString.h"
#include "plugin/effect/RParameterDescription.h"

// Text functions for real parameter descriptions (RParameterDescription::SetupFloat): an
// empty text puts the text of the current value into result; a typed text is stored into
// the current value and result is emptied. Typed text without a number reads as 0.
// [GUI thread]

// Shows a fraction as a percentage; typed percent.
void ParameterPercentText(RString& result, RParameterDescription& description, const RString& text);
// Shows seconds as milliseconds; typed milliseconds.
void ParameterTimeMSText(RString& result, RParameterDescription& description, const RString& text);
// Shows the square of the value in decibels; typed decibels of that square.
void ParameterRootVolumeText(RString& result, RParameterDescription& description, const RString& text);
