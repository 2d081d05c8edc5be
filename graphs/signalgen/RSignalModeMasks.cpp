/*
 * Paints the word "Shape" or "Harmonics" into an alpha mask, turned so that it reads from the
 * bottom up. One version uses the small letter table below and a fixed mask size, the other takes
 * its glyphs and the mask's size from a font. Both clear the mask, place the letters along a
 * running position and build the mask's runs last, when the pixels are complete.
 */
#include "graphs/signalgen/RSignalModeMasks.h"

#include <cstring>

#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"

namespace
{
constexpr int32_t MaskWidth = 11;
constexpr int32_t MaskHeight = 50;
constexpr int32_t GlyphRows = 7;

// Seven rows of a letter, '#' set; all rows of a letter have the same width.
struct Glyph
{
  char letter;
  const char* rows[GlyphRows];
};

// Must hold each letter of both words, because BuildModeMask uses the result of Find without a
// null check. Widths vary from 1 for 'i' to 5 for 'm'.
const Glyph Glyphs[] = {
    {'S', {" ###", "#   ", "#   ", " ## ", "   #", "   #", "### "}},
    {'H', {"#  #", "#  #", "#  #", "####", "#  #", "#  #", "#  #"}},
    {'h', {"#   ", "#   ", "### ", "#  #", "#  #", "#  #", "#  #"}},
    {'a', {"    ", "    ", " ## ", "   #", " ###", "#  #", " ###"}},
    {'p', {"    ", "    ", "### ", "#  #", "### ", "#   ", "#   "}},
    {'e', {"    ", "    ", " ## ", "#  #", "####", "#   ", " ###"}},
    {'r', {"   ", "   ", "# #", "## ", "#  ", "#  ", "#  "}},
    {'m', {"     ", "     ", "## # ", "# # #", "# # #", "# # #", "# # #"}},
    {'o', {"    ", "    ", " ## ", "#  #", "#  #", "#  #", " ## "}},
    {'n', {"    ", "    ", "### ", "#  #", "#  #", "#  #", "#  #"}},
    {'i', {"#", " ", "#", "#", "#", "#", "#"}},
    {'c', {"   ", "   ", " ##", "#  ", "#  ", "#  ", " ##"}},
    {'s', {"   ", "   ", " ##", "#  ", " # ", "  #", "## "}},
};

const char* Word(bool harmonics)
{
  return harmonics ? "Harmonics" : "Shape";
}

const Glyph* Find(char letter)
{
  for (const Glyph& g : Glyphs)
    if (g.letter == letter)
      return &g;
  return nullptr;
}
}  // namespace

void BuildModeMask(RAlphaMask& mask, bool harmonics)
{
  const char* word = Word(harmonics);
  mask.Create(MaskWidth, MaskHeight);
  for (int32_t y = 0; y < MaskHeight; ++y)
    for (int32_t x = 0; x < MaskWidth; ++x)
      mask.SetValue(x, y, 0);
  // Starts at -1 because the last letter has no gap after it. "Shape" is 5 x 4 + 5 - 1 = 24 long
  // and "Harmonics" 31 + 9 - 1 = 39; both must stay within MaskHeight.
  int32_t length = -1;
  for (const char* c = word; *c; ++c)
    length += int32_t(std::strlen(Find(*c)->rows[0])) + 1;
  // Read from the bottom up: the text's first column is the mask's lowest row.
  int32_t along = (MaskHeight - length) / 2;
  const int32_t left = (MaskWidth - GlyphRows) / 2;
  for (const char* c = word; *c; ++c)
  {
    const Glyph* g = Find(*c);
    const int32_t width = int32_t(std::strlen(g->rows[0]));
    for (int32_t row = 0; row < GlyphRows; ++row)
      for (int32_t column = 0; column < width; ++column)
        if (g->rows[row][column] == '#')
          mask.SetValue(left + row, MaskHeight - 1 - (along + column), 255);
    along += width + 1;
  }
  mask.BuildRuns();
}

void BuildModeMask(RAlphaMask& mask, bool harmonics, RFont& font)
{
  const RString word(Word(harmonics));
  const int32_t across = font.GetLineHeight();
  // The 2 extra pixels leave one free at either end of the word, which is why the pen starts at 1.
  const int32_t length = font.GetTextWidth(word) + 2;
  mask.Create(across, length);
  for (int32_t y = 0; y < length; ++y)
    for (int32_t x = 0; x < across; ++x)
      mask.SetValue(x, y, 0);
  // The line runs upwards from the bottom: its pen column becomes the mask's row from below,
  // its row from the line top the mask's column.
  int32_t pen = 1;
  for (int32_t i = 0; i < word.GetLength(); ++i)
  {
    RFont::Glyph* glyph = font.GetGlyph(word.At(i));
    // A glyph without a mask draws nothing but still advances the pen.
    if (RAlphaMask* image = glyph->mask)
      for (int32_t gy = 0; gy < image->GetHeight(); ++gy)
        for (int32_t gx = 0; gx < image->GetWidth(); ++gx)
        {
          const int32_t column = glyph->top + gy;
          const int32_t row = length - 1 - (pen + glyph->left + gx);
          // A glyph may reach beyond its advance or the line height, so pixels that fall outside
          // the mask are dropped.
          if (column >= 0 && column < across && row >= 0 && row < length)
            mask.SetValue(column, row, image->GetValue(gx, gy));
        }
    pen += glyph->advanceX + font.GetSpaceBetweenChars();
  }
  mask.BuildRuns();
}
