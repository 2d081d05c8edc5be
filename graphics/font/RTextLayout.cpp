#include "graphics/font/RTextLayout.h"

#include "foundation/RRectangle.h"
#include "graphics/font/RFont.h"

namespace
{
constexpr int32_t LineFeed = 10;

inline bool IsBlank(char16_t c)
{
  return c == 32 || c == 9;
}

inline int32_t Advance(RFont* font, char16_t c)
{
  return font->GetSpaceBetweenChars() + font->GetGlyph(uint16_t(c))->advanceX;
}

// Raises the line's height, filled and ascent to the font's where larger.
void RaiseToFont(RTextLayout& line, RFont* font)
{
  if (font->GetLineHeight() > line.height)
    line.height = line.filled = font->GetLineHeight();
  if (font->GetAscent() > line.ascent)
    line.ascent = font->GetAscent();
}
}  // namespace

int32_t GetWidestWordWidth(RTextLayout::Source& source)
{
  const int32_t length = source.font ? source.text.GetLength() : 0;
  int64_t widest = 0;
  int64_t run = 0;
  for (source.position = 0; source.position < length; ++source.position)
  {
    const char16_t c = source.text.At(source.position);
    if (c <= 32)
    {
      run = 0;
      continue;
    }
    run += Advance(source.font, c);
    if (run > widest)
      widest = run;
  }
  return widest > 0x7fffffff ? 0x7fffffff : int32_t(widest);
}

void RTextLayout::MeasureLine()
{
  ascent = width = height = filled = blanks = perCharExtra = 0;
  endedByLineFeed = endsText = 0;
  int32_t candidate = -1;
  int32_t candidateAscent = 0, candidateHeight = 0, candidateFilled = 0, candidateWidth = 0;
  int64_t w = 0;
  int32_t n = 0;
  const int32_t textLength = source->font ? source->text.GetLength() : 0;
  const int64_t limit = rectangleWidth;
  bool finishWithCandidate = false;
  while (source->position < textLength)
  {
    const char16_t c = source->text.At(source->position++);
    RFont* font = source->font;
    RaiseToFont(*this, font);
    if (c <= 32)
    {
      candidateAscent = ascent;
      candidateHeight = height;
      candidateFilled = filled;
      candidateWidth = int32_t(w);
      candidate = n + 1;
      if (c == LineFeed)
      {
        endedByLineFeed = 1;
        finishWithCandidate = true;
        break;
      }
      if (!IsBlank(c))
      {
        ++n;
        continue;
      }
      ++blanks;
    }
    const int32_t advance = Advance(font, c);
    if (w + advance > limit)
    {
      finishWithCandidate = true;
      break;
    }
    w += advance;
    ++n;
  }
  if (!finishWithCandidate)
  {
    endedByLineFeed = endsText = 1;
    length = drawCount = n;
    width = int32_t(w);
  }
  else if (candidate >= 0)
  {
    length = candidate;
    drawCount = candidate - 1;
    --blanks;
    ascent = candidateAscent;
    height = candidateHeight;
    filled = candidateFilled;
    width = candidateWidth;
  }
  else
  {
    length = drawCount = n;
    width = int32_t(w);
  }
  if (filled == 0)
    ascent = height - 1;
}

void RTextLayout::MeasureSingleLine()
{
  ascent = width = height = filled = blanks = perCharExtra = 0;
  const int32_t textLength = source->font ? source->text.GetLength() : 0;
  int64_t w = 0;
  int32_t count = 0;
  bool lineFeed = false;
  char16_t last = 0;
  while (source->position < textLength)
  {
    const char16_t c = source->text.At(source->position++);
    RFont* font = source->font;
    RaiseToFont(*this, font);
    if (c == LineFeed)
    {
      lineFeed = true;
      break;
    }
    last = c;
    ++count;
    if (c >= 32 || c == 9)
    {
      if (IsBlank(c))
        ++blanks;
      w += Advance(font, c);
    }
  }
  if (!lineFeed && count > 0 && last >= 1 && last <= 32)
    --count;
  drawCount = length = count < 0 ? 0 : count;
  width = w > 0x7fffffff ? 0x7fffffff : int32_t(w);
  endedByLineFeed = endsText = 1;
  if (filled == 0)
    ascent = height - 1;
  lineCount = length > 0 ? 1 : 0;
  totalHeight = lineCount ? height : 0;
  maximalWidth = lineCount ? width : 0;
}

void RTextLayout::PlaceLine()
{
  if (length == 0)
    return;
  const int32_t lineStart = nextStart;
  nextStart += length;
  remainder = 0;
  perCharExtra = 0;
  if ((flags & Justify) == Justify)
  {
    x = left;
    if (!endsText && !endedByLineFeed)
    {
      const int32_t extra = rectangleWidth - width;
      if (length > 1)
      {
        perCharExtra = extra / (length - 1);
        remainder = extra - (length - 1) * perCharExtra;
      }
      else
        remainder = extra;
    }
  }
  else if (flags & CenterLines)
    x = RClampToInt32(left + ((int64_t(rectangleWidth) - width + 1) >> 1));
  else if (flags & RightLines)
    x = RClampToInt32(int64_t(left) + rectangleWidth - width);
  else
    x = left;
  y = nextY;
  source->position = lineStart;
  nextY = RClampToInt32(int64_t(nextY) + height);
}

void RTextLayout::Init(int32_t l, int32_t t, int32_t r, int32_t b, Source* s, uint8_t f)
{
  left = l;
  top = t;
  right = r;
  bottom = b;
  rectangleWidth = RClampToInt32(int64_t(r) - l + 1);
  rectangleHeight = RClampToInt32(int64_t(b) - t + 1);
  source = s;
  flags = f;
  blanks = remainder = perCharExtra = 0;
  totalHeight = maximalWidth = lineCount = 0;

  s->position = 0;
  if (flags & SingleLine)
    MeasureSingleLine();
  else
  {
    int32_t start = 0;
    int64_t total = 0;
    for (;;)
    {
      s->position = start;
      MeasureLine();
      if (length <= 0)
        break;
      total += height;
      if (width > maximalWidth)
        maximalWidth = width;
      ++lineCount;
      start += length;
    }
    totalHeight = total > 0x7fffffff ? 0x7fffffff : int32_t(total);
  }

  int64_t offset = 0;
  if (flags & CenterBlock)
    offset = (int64_t(rectangleHeight) - totalHeight) / 2;
  else if (flags & BottomBlock)
    offset = int64_t(rectangleHeight) - totalHeight;
  if (offset < 0)
    offset = 0;
  nextY = RClampToInt32(top + offset);
  nextStart = 0;
  lineIndex = 0;
  s->position = 0;
  if (!(flags & SingleLine))
    MeasureLine();
  PlaceLine();
}

int32_t RTextLayout::MeasureHeight(Source& source, int32_t width, int32_t* maxWidth, uint8_t flags)
{
  RTextLayout layout;
  layout.Init(0, 0, width - 1, 2147483646, &source, flags);
  if (maxWidth)
    *maxWidth = layout.maximalWidth;
  return layout.totalHeight;
}

int32_t RTextLayout::MeasureMinWidth(Source& source, uint8_t flags)
{
  if (!(flags & SingleLine))
    return GetWidestWordWidth(source);
  RTextLayout layout;
  layout.Init(0, 0, 2147483645, 2147483645, &source, flags);
  return layout.maximalWidth;
}

int32_t RTextLayout::MeasureWidthForHeight(Source& source, int32_t height, uint8_t flags)
{
  RTextLayout layout;
  if (flags & SingleLine)
  {
    layout.Init(0, 0, 2147483645, 2147483645, &source, 0);
    return layout.maximalWidth;
  }
  int32_t lo = GetWidestWordWidth(source);
  int32_t hi = 0;
  MeasureHeight(source, 2147483646, &hi, 0);
  while (int64_t(hi) - lo > 1)
  {
    const int32_t mid = int32_t((int64_t(hi) + lo) / 2);
    layout.Init(0, 0, mid - 1, 2147483646, &source, 0);
    if (layout.totalHeight <= height)
      hi = layout.maximalWidth;
    else
      lo = mid;
  }
  return hi;
}
