#pragma once

#include <cstdint>

#include "presets/RPresetFile.h"

class RXmlItem;

// Reserved top-level folder names that choose the presets a random blend draws from.
inline const char* const RandomizerFolderName = "Randomizer";
inline const char* const RandomizerMultiFolderName = "Randomizer Multi";

// Makes blend a random mix of presets of the tree: one drawn preset in plain form with
// further, different ones mixed into it. The pool is the "Randomizer" folder (a few mixed),
// "Randomizer Multi" (many mixed; chosen on heads when both exist) or the whole tree.
// Answers the pool's size, its square in multi mode (held at 2147483647), or 0 with fewer
// than two presets in the pool. Every draw advances the shared random generator.
// [caller's thread; the tree is the caller's]
int32_t BlendRandomPresets(RXmlItem& tree, RXmlItem& blend);

// How many presets are mixed into the first one for a pool of count presets.
int32_t RandomBlendMixCount(int32_t count, bool multi);

// The position step places on from current in a list of count (at least 1) presets:
// wrapping at both ends, and the first one for steps below -(current + 100 * count).
int32_t StepPresetPosition(int32_t current, int32_t step, int32_t count);

// A position below count (which is at least 1) from one draw of the shared generator.
int32_t DrawPresetPosition(int32_t count);
