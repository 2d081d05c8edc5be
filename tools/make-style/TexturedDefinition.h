#pragma once

#include <string>
#include <utility>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "tools/make-style/TexturedArt.h"

class RXmlItem;

// The textured part of a generated style definition: every item group and caption record
// the textured style reads, with its pictures drawn by TexturedArt.
namespace TexturedDefinition
{
struct Theme
{
  const char* name;  // the definition's file name without extension
  const TexturedArt::Palette* palette;
  const char* mainColors[4];
  const char* iconColor;
  // The base part's standard colours.
  const char* text;
  const char* shape;
  const char* highlight;
  const char* light;
  const char* dark;
  const char* captionText;
  const char* treeLine;
  const char* treeFill;
  // The signal colours, chosen so that the style's pull toward the text colour leaves them
  // readable on the theme's bodies, and the alpha factor of disabled controls.
  const char* red;
  const char* green;
  const char* blue;
  const char* disabledAlpha;
};

// The configuration the editor starts with.
const Theme& Silver();
// The neutral style taken when a choice names none.
const Theme& Default();

using Pictures = std::vector<std::pair<std::string, RBitmap>>;

// Adds the theme's colours and the textured elements to a root that holds the base part;
// the pictures the elements name are appended to pictures, each id once.
void Add(RXmlItem& root, const Theme& theme, Pictures& pictures);
}  // namespace TexturedDefinition
