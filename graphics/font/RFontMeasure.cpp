#include <algorithm>

#include "graphics/font/RFont.h"

int32_t RFont::GetCharWidth(char16_t character)
{
  return GetGlyph(uint16_t(character))->advanceX + spaceBetweenChars;
}

int32_t RFont::GetTextWidth(const RString& text, int32_t start, int32_t count)
{
  const int32_t length = text.GetLength();
  start = std::clamp(start, 0, length);
  const int32_t end = count >= length - start ? length : start + std::max(count, 0);
  int32_t width = 0;
  for (int32_t i = start; i < end; ++i)
    width += GetCharWidth(text.At(i));
  return width;
}

int32_t RFont::GetFitLength(const RString& text, int32_t start, int32_t width, int32_t& usedWidth)
{
  const int32_t length = text.GetLength();
  start = std::clamp(start, 0, length);
  int32_t w = 0;
  int32_t i = start;
  for (; i < length; ++i)
  {
    const char16_t c = text.At(i);
    if (c == 10)
      break;
    if (c < 32 && c != 9)
      continue;
    const int32_t cw = GetCharWidth(c);
    if (w + cw > width)
      break;
    w += cw;
  }
  usedWidth = w;
  return i - start;
}

int32_t RFont::GetWrapLength(const RString& text, int32_t start, int32_t width, int32_t& usedWidth)
{
  const int32_t length = text.GetLength();
  start = std::clamp(start, 0, length);
  int32_t w = 0, breakAt = 0, breakWidth = 0;
  int32_t i = start;
  for (; i < length; ++i)
  {
    const char16_t c = text.At(i);
    if (c <= 32)
    {
      breakAt = i - start + 1;
      breakWidth = w;
      if (c == 10)
      {
        usedWidth = w;
        return breakAt;
      }
      if (c < 32 && c != 9)
        continue;
    }
    const int32_t cw = GetCharWidth(c);
    if (w + cw > width)
      break;
    w += cw;
  }
  if (i == length || breakAt == 0)
  {
    const int32_t passed = i - start;
    if (passed == 0 && length > start)
    {
      // A character wider than the whole width takes a line of its own.
      usedWidth = GetCharWidth(text.At(start));
      return 1;
    }
    usedWidth = w;
    return passed;
  }
  usedWidth = breakWidth;
  return breakAt;
}
