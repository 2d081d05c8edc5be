#include "graphics/font/RTextOutput.h"

#include <cstdint>

#include "foundation/RExceptionReporter.h"
#include "foundation/RRectangle.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "graphics/raster/RMaskKernels.h"
#include "graphics/raster/RPixelOps.h"

namespace
{
template <RColorOp Op>
void DrawLines(RBitmap& target, RTextLayout& layout, RColor color)
{
  RTextLayout::Source& source = *layout.source;
  const int32_t textLength = source.font ? source.text.GetLength() : 0;
  while (layout.lineIndex < layout.lineCount)
  {
    int32_t remaining = layout.drawCount;
    while (source.position < textLength && remaining > 0)
    {
      const char16_t c = source.text.At(source.position++);
      --remaining;
      if (c < 32 && c != 9)
        continue;
      RFont* font = source.font;
      const RFont::Glyph* glyph = font->GetGlyph(uint16_t(c));
      // Wide: a text rectangle may lie at the int32 limits, where the pen stops.
      const int64_t gx = int64_t(layout.x) + glyph->left;
      const int64_t gy = int64_t(layout.y) + layout.ascent - (int64_t(font->GetAscent()) - glyph->top);
      int32_t advance = font->GetSpaceBetweenChars() + glyph->advanceX;
      if ((c == 32 || c == 9) && layout.blanks > 0)
      {
        const int32_t e = layout.remainder / layout.blanks;
        advance += e;
        layout.remainder -= e;
        --layout.blanks;
      }
      layout.x = RClampToInt32(int64_t(layout.x) + advance + layout.perCharExtra);
      layout.y = RClampToInt32(int64_t(layout.y) + glyph->advanceY);
      if (glyph->mask)
      {
        const RAlphaMask& mask = *glyph->mask;
        // A glyph cut by the int32 limits is far off any bitmap.
        const RRectangle r = RClampedRectangle(gx, gy, gx + mask.GetWidth() - 1, gy + mask.GetHeight() - 1);
        if (RRectangleWidth(r) == mask.GetWidth() && RRectangleHeight(r) == mask.GetHeight())
          RDrawMaskKernel(target, r, mask, 0, 0, RColorPixelOp<Op>{color});
      }
    }
    if (layout.nextY > layout.bottom)
      break;
    source.position = layout.nextStart;
    layout.MeasureLine();
    if (layout.length != 0)
      layout.PlaceLine();
    ++layout.lineIndex;
  }
}
}  // namespace

void RTextOutput::DrawTextLines(RBitmap& target, RTextLayout layout, RColor color, RColorOp op)
{
  if (!target.IsDrawable() || !layout.source || !layout.source->font)
    return;
  RDispatchColorOp(op, [&]<RColorOp Op>() { DrawLines<Op>(target, layout, color); });
}

void RTextOutput::DrawText(RBitmap& target, const RRectangle& rectangle, const RString& text, RFont* font,
                           uint8_t flags, RColor color, RColorOp op)
{
  if (!font || !target.IsDrawable())
    return;
  RTextLayout::Source source{text, font, 0};
  RTextLayout layout;
  layout.Init(rectangle.x1, rectangle.y1, rectangle.x2, rectangle.y2, &source, flags);
  DrawTextLines(target, layout, color, op);
}

void RTextOutput::AlignedTextOut(RBitmap* target, uint8_t shadowAlpha, RFont* font, const RRectangle& r,
                                 const RString& text, uint32_t flags, RColor color, RColorOp op)
{
  GuardedStep("RDrawerToRBitmap::AlignedTextOut", [&] {
    if (!target || !font)
      return;
    const RColor shadow(uint8_t(255 - color.red), uint8_t(255 - color.green), uint8_t(255 - color.blue),
                        uint8_t(((color.alpha + 1) * int32_t(shadowAlpha)) >> 8));
    if (font->GetLineHeight() > 10 && shadow.alpha != 0)
    {
      // One pixel right and down, held at the largest coordinate.
      const auto next = [](int32_t at) { return at < INT32_MAX ? at + 1 : at; };
      DrawText(*target, RRectangle{next(r.x1), next(r.y1), next(r.x2), next(r.y2)}, text, font, uint8_t(flags), shadow,
               op);
    }
    if (color.alpha == 0)
      return;
    DrawText(*target, r, text, font, uint8_t(flags), color, op);
  });
}
