#pragma once

class RAlphaMask;

// The 11 x 50 pictures of the mode buttons: "Shape" or "Harmonics" written upwards.
// [GUI thread]
void BuildModeMask(RAlphaMask& mask, bool harmonics);
