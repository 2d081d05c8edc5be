#pragma once

#include <cstdint>

#include "values/RValue.h"

class RXmlItem;

// The parts of a value control's work that need no window: its text, its value bar, its
// state and the cycling of a discrete value. The control calls them under its
// control-tree lock. [GUI thread]

// Text style of a value control's content.
constexpr int32_t ValueControlTextStyle = 25;

// Rebuilds the control's content from its values: none gives the empty text (style 24);
// a value and a maximum value (swapped first when the maximum sits below) give
// "low .. high"; a value alone gives its display content. With a value the style is 25.
void UpdateValueControlContent(RSharedContentData& content, RValue* value, RValue* maximum);

// Right end of the value bar over the client span left..right, for the value's position or a
// position (0..1) taken earlier.
int32_t ValueBarEnd(const RValue& value, int32_t left, int32_t right);
int32_t ValueBarEnd(double position, int32_t left, int32_t right);
// Alpha of the bar colour from the style colour's alpha and the control's bar alpha.
uint8_t ValueBarAlpha(uint8_t colourAlpha, uint8_t barAlpha);

// The value into the state item and the maximum value into its child "MaxValue". True when
// anything was stored.
bool StoreValueState(RValue* value, RValue* maximum, RXmlItem& item);
// Reads back what StoreValueState wrote and adds nothing to the item; without "MaxValue"
// the maximum value loads as from an empty item (most kinds take their default).
void LoadValueState(RValue* value, RValue* maximum, RXmlItem& item);

// Moves a discrete value (a value without maximum, with steps) by delta steps, wrapping
// around in both directions. False, with nothing done, for any other value.
bool CycleValueStep(RValue* value, RValue* maximum, int32_t delta);
