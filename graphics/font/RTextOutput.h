#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "graphics/RColor.h"

class RBitmap;
class RFont;
class RTextLayout;

// Text drawn glyph by glyph into a 32-bit bitmap under a colour operation; the operation
// is chosen once per call. [GUI thread]
class RTextOutput
{
public:
  // The software drawer's text operation: a shadow in the inverted colour at (+1, +1)
  // for fonts above 10 pixels when the shadow alpha allows, then the text. Runs under
  // the exception reporter.
  static void AlignedTextOut(RBitmap* target, uint8_t shadowAlpha, RFont* font, const RRectangle& rectangle,
                             const RString& text, uint32_t flags, RColor color, RColorOp op);
  // Lays the text out in the rectangle and draws every line.
  static void DrawText(RBitmap& target, const RRectangle& rectangle, const RString& text, RFont* font,
                       uint8_t flags, RColor color, RColorOp op);
  // Draws the lines of an initialised layout.
  static void DrawTextLines(RBitmap& target, RTextLayout layout, RColor color, RColorOp op);
};
