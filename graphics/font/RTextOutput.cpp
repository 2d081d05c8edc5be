#include "graphics/font/RTextOutput.h"

#include "foundation/RExceptionReporter.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "graphics/raster/RPixelOps.h"

namespace
{
// The colour form of Op through a mask, clipped to the target's clip rectangle and to the
// mask; with runs only the covered pixels are visited.
template <RColorOp Op>
void DrawMaskKernel(RBitmap& target, RRectangle r, const RAlphaMask& mask, int32_t mx, int32_t my, RColor color)
{
  const RRectangle& clip = target.GetClipRectangle();
  if (r.x2 < r.x1 || r.y2 < r.y1)
    return;
  if (r.x1 < clip.x1)
  {
    mx += clip.x1 - r.x1;
    r.x1 = clip.x1;
  }
  if (r.y1 < clip.y1)
  {
    my += clip.y1 - r.y1;
    r.y1 = clip.y1;
  }
  if (mx < 0)
  {
    r.x1 -= mx;
    mx = 0;
  }
  if (my < 0)
  {
    r.y1 -= my;
    my = 0;
  }
  if (r.x2 > clip.x2)
    r.x2 = clip.x2;
  if (r.y2 > clip.y2)
    r.y2 = clip.y2;
  if (int64_t(r.x2) - r.x1 + mx >= mask.GetWidth())
    r.x2 = mask.GetWidth() + r.x1 - mx - 1;
  if (int64_t(r.y2) - r.y1 + my >= mask.GetHeight())
    r.y2 = mask.GetHeight() + r.y1 - my - 1;
  if (r.x2 < r.x1 || r.y2 < r.y1)
    return;

  const RColorPixelOp<Op> op{color};
  const RList<RAlphaMask::Run>* runs = mask.GetRuns();
  if (!runs)
  {
    for (int32_t y = r.y1; y <= r.y2; ++y)
      for (int32_t x = r.x1; x <= r.x2; ++x)
        op.Mix(target.PixelAt(x, y), mask.GetValue(mx + x - r.x1, my + y - r.y1));
    return;
  }
  const int32_t dx = r.x1 - mx;
  const int32_t dy = r.y1 - my;
  const int32_t lastRow = my + (r.y2 - r.y1);
  const int32_t lastColumn = mx + (r.x2 - r.x1);
  for (const RAlphaMask::Run& run : *runs)
  {
    if (run.y < my)
      continue;
    if (run.y > lastRow)
      break;
    const int32_t from = run.x1 > mx ? run.x1 : mx;
    const int32_t to = run.x2 < lastColumn ? run.x2 : lastColumn;
    RColor* row = &target.PixelAt(0, run.y + dy);
    for (int32_t c = from; c <= to; ++c)
      op.Mix(row[c + dx], mask.GetValue(c, run.y));
  }
}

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
      const int32_t gx = layout.x + glyph->left;
      const int32_t gy = layout.y + layout.ascent - (font->GetAscent() - glyph->top);
      int32_t advance = font->GetSpaceBetweenChars() + glyph->advanceX;
      if ((c == 32 || c == 9) && layout.blanks > 0)
      {
        const int32_t e = layout.remainder / layout.blanks;
        advance += e;
        layout.remainder -= e;
        --layout.blanks;
      }
      layout.x += advance + layout.perCharExtra;
      layout.y += glyph->advanceY;
      if (glyph->mask)
      {
        const RAlphaMask& mask = *glyph->mask;
        DrawMaskKernel<Op>(target, RRectangle{gx, gy, gx + mask.GetWidth() - 1, gy + mask.GetHeight() - 1}, mask, 0,
                           0, color);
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
      DrawText(*target, RRectangle{r.x1 + 1, r.y1 + 1, r.x2 + 1, r.y2 + 1}, text, font, uint8_t(flags), shadow, op);
    if (color.alpha == 0)
      return;
    DrawText(*target, r, text, font, uint8_t(flags), color, op);
  });
}
