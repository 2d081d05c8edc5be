#pragma once

class RAlphaMask;
class RFont;

// The 11 x 50 pictures of the mode buttons: "Shape" or "Harmonics" written upwards.
// [GUI thread]
void BuildModeMask(RAlphaMask& mask, bool harmonics);
// The same words written upwards in the font, one line height wide. [GUI thread]
void BuildModeMask(RAlphaMask& mask, bool harmonics, RFont& font);
