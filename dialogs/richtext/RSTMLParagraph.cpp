/*
 * Turns a paragraph's runs into lines of text and inline objects, then measures or paints them.
 * RSTMLLineBreaker flattens the runs into characters with their advances, and its Lines method
 * cuts that sequence for a box width. Layout, Measure and Paint each build a new breaker and keep
 * no lines between calls, so the painted lines match the laid-out height only if Paint gets the
 * same width, fonts and runs as Layout.
 */
#include "dialogs/richtext/RSTMLParagraph.h"

#include <algorithm>

#include "foundation/RRectangle.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"

// Paragraph layout: the runs are walked as one character sequence and broken into lines the
// same way for measuring and painting. [GUI thread]

namespace
{
// A run's loaded style.
struct RunStyle
{
  // Null for an object run, so users test it before reading metrics or glyphs.
  RFont* font = nullptr;
  RColor color;
  bool inverse = false;
  RSTMLObject* object = nullptr;
  int32_t objectWidth = 0;
  int32_t objectHeight = 0;
};

// One character of the paragraph with its run and metrics.
struct Character
{
  char16_t code = 0;
  int32_t run = 0;
  int32_t advance = 0;
};

// One laid-out line.
struct Line
{
  int32_t start = 0;
  int32_t consumed = 0;  // with a breaking space or line break at its end
  // Characters to paint from start on; leaves out the space or line break that ended the line.
  int32_t shown = 0;
  int64_t width = 0;
  int32_t height = 0;
  // Distance from the line's top to the common baseline, the largest ascent of its fonts.
  int32_t baseline = 0;
  // Tallest font on the line, objects not counted; 0 tells Finish that no font took part.
  int32_t textHeight = 0;
  // Spaces and tabs among the shown characters, which justified text can widen.
  int32_t spaces = 0;
  bool byLineBreak = false;
  bool last = false;
};

bool IsSpace(char16_t c)
{
  // A line break is not a space here: Break can end a line at it, but it is not counted for
  // justification.
  return c == 32 || c == 9;
}

// The paragraph's characters and run styles, and its line breaking for one box width.
class RSTMLLineBreaker
{
public:
  RSTMLLineBreaker(RSTMLContext& context, const RSTMLParagraph& paragraph) : context(context)
  {
    RDrawer& drawer = *context.drawer;
    styles.resize(paragraph.runs.size());
    for (size_t r = 0; r < paragraph.runs.size(); ++r)
    {
      const RSTMLRun& run = *paragraph.runs[r];
      RunStyle& style = styles[r];
      style.inverse = run.inverse != 0;
      if (run.object)
      {
        style.object = run.object.get();
        run.object->GetSize(context, style.objectWidth, style.objectHeight);
      }
      else
      {
        style.color = run.color == -1 ? context.color : drawer.GetStdColor(run.color);
        style.color.alpha = uint8_t((run.alpha * (style.color.alpha + 1)) >> 8);
        style.font = drawer.GetStdFont(run.font == -1 ? context.font : run.font);
      }
      const int32_t length = run.text.GetLength();
      // An object run takes its one cell from the first character of its text, so an object run
      // with empty text takes no part in the layout.
      for (int32_t i = 0; i < length; ++i)
      {
        Character character;
        character.code = run.text.At(i);
        character.run = int32_t(r);
        if (style.object)
          character.advance = style.objectWidth;
        else if (style.font)
          character.advance = style.font->GetSpaceBetweenChars() + style.font->GetGlyph(character.code)->advanceX;
        characters.push_back(character);
        if (style.object)
          break;  // an object run is one cell
      }
    }
  }

  int32_t Count() const { return int32_t(characters.size()); }
  const Character& At(int32_t i) const { return characters[size_t(i)]; }
  const RunStyle& StyleOf(const Character& c) const { return styles[size_t(c.run)]; }
  int32_t FirstFontHeight() const
  {
    // Gives an empty paragraph its height: the first run's font, or the default font if there is
    // no run or the first one is an object.
    const RFont* font = styles.empty() || !styles[0].font ? context.drawer->GetStdFont(context.font) : styles[0].font;
    return font ? font->GetLineHeight() : 0;
  }

  Line Break(int32_t start, int64_t boxWidth) const
  {
    // Fills the line greedily and remembers its state at the latest break opportunity. With
    // characters 10 wide and a box of 50, "abc def" overflows at "e" and falls back to the space:
    // consumed is 4, shown 3 and width 30, and the next line starts at "d".
    Line line;
    line.start = start;
    Line atBreak;
    int32_t breakAt = -1;
    bool endedBefore = false;
    int32_t i = start;
    const int32_t count = Count();
    for (;; ++i)
    {
      if (i == count)
      {
        line.last = true;
        break;
      }
      const Character& c = At(i);
      const RunStyle& style = StyleOf(c);
      if (style.object)
      {
        // An object offers no break before or after itself, so one that does not fit moves down
        // together with the text joined to it, if the line has an earlier break.
        if (line.width + c.advance > boxWidth)
        {
          endedBefore = true;
          break;
        }
        line.width += c.advance;
        line.height = std::max(line.height, style.objectHeight);
        continue;
      }
      // Done before the state is saved, so the breaking character's font counts toward the height.
      // A line holding nothing but a line break thus still has the height of its font.
      Grow(line, style);
      if (c.code <= 32)
      {
        // Saved before the character's advance is added, so a space at the end of a line does not
        // count in its width and may hang over the box edge.
        atBreak = line;
        atBreak.spaces += IsSpace(c.code) ? 1 : 0;
        breakAt = i;
      }
      if (c.code == 10)
      {
        endedBefore = true;
        // Set on the saved state, since that replaces the line below.
        atBreak.byLineBreak = true;
        break;
      }
      // Control characters other than the tab have no width, and Paint skips them as well.
      const int32_t advance = c.code < 32 && c.code != 9 ? 0 : c.advance;
      if (IsSpace(c.code))
        ++line.spaces;
      if (line.width + advance > boxWidth)
      {
        endedBefore = true;
        break;
      }
      line.width += advance;
    }
    // Without a break opportunity the line is cut within the word, just before the character that
    // did not fit.
    if (endedBefore && breakAt >= 0)
    {
      const bool breakingSpace = IsSpace(At(breakAt).code);
      line = atBreak;
      line.consumed = breakAt - start + 1;
      line.shown = line.consumed - 1;
      // The space that breaks the line is not shown, so it must not claim a share of the
      // justification either.
      line.spaces = std::max(0, line.spaces - (breakingSpace ? 1 : 0));
      line.last = false;
    }
    else
      line.consumed = line.shown = i - start;
    Finish(line);
    return line;
  }

  Line SingleLine() const
  {
    Line line;
    line.last = true;
    int32_t i = 0;
    // Nothing after the first line break is measured or shown, and no width limits the line.
    for (; i < Count() && At(i).code != 10; ++i)
    {
      const Character& c = At(i);
      const RunStyle& style = StyleOf(c);
      if (style.object)
      {
        line.width += c.advance;
        line.height = std::max(line.height, style.objectHeight);
        continue;
      }
      Grow(line, style);
      if (IsSpace(c.code))
        ++line.spaces;
      if (c.code >= 32 || c.code == 9)
        line.width += c.advance;
    }
    line.consumed = line.shown = i;
    // Covers a paragraph that is empty or begins with a line break, which would otherwise have no
    // height.
    if (line.height == 0)
      line.height = FirstFontHeight();
    Finish(line);
    return line;
  }

  // The lines for the box width, in order.
  std::vector<Line> Lines(int64_t boxWidth, bool singleLine) const
  {
    std::vector<Line> lines;
    if (singleLine)
    {
      lines.push_back(SingleLine());
      return lines;
    }
    for (int32_t start = 0;;)
    {
      Line line = Break(start, boxWidth);
      // Ends the loop after the last character, so a final line break adds no empty line. It also
      // stops it when not even one character fits the width, where start would no longer advance.
      if (line.consumed == 0)
        break;
      lines.push_back(line);
      start += line.consumed;
    }
    return lines;
  }

  RSTMLContext& context;

private:
  static void Grow(Line& line, const RunStyle& style)
  {
    if (!style.font)
      return;
    line.height = std::max(line.height, style.font->GetLineHeight());
    line.textHeight = std::max(line.textHeight, style.font->GetLineHeight());
    // Fonts of different size share one baseline: with ascents of 12 and 20 it is 20, and Paint
    // sets the smaller glyphs 8 lower.
    line.baseline = std::max(line.baseline, style.font->GetAscent());
  }
  static void Finish(Line& line)
  {
    if (line.textHeight == 0)
      line.baseline = line.height - 1;
  }

  std::vector<RunStyle> styles;
  std::vector<Character> characters;
};

int32_t TotalHeight(const std::vector<Line>& lines, const RSTMLLineBreaker& breaker)
{
  if (lines.empty())
    return breaker.FirstFontHeight();
  int64_t total = 0;
  for (const Line& line : lines)
    total += line.height;
  return int32_t(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace

RSTMLRun::RSTMLRun(const RSTMLRun& other)
  : object(other.object ? static_cast<RSTMLObject*>(other.object->Clone()) : nullptr), text(other.text),
    font(other.font), color(other.color), alpha(other.alpha), inverse(other.inverse)
{
}

RSTMLParagraph::RSTMLParagraph(const RSTMLParagraph& other) : RSTMLItem(other), flags(other.flags)
{
  runs.reserve(other.runs.size());
  for (const auto& run : other.runs)
    runs.push_back(std::make_unique<RSTMLRun>(*run));
}

int32_t RSTMLParagraph::Layout(RSTMLContext& context, int32_t width, int32_t)
{
  const RSTMLLineBreaker breaker(context, *this);
  // The offered height is ignored, so a paragraph taller than its box reports its full height.
  laidOutHeight = TotalHeight(breaker.Lines(width, IsSingleLine()), breaker);
  return laidOutHeight;
}

int32_t RSTMLParagraph::Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth)
{
  const RSTMLLineBreaker breaker(context, *this);
  const std::vector<Line> lines = breaker.Lines(width, IsSingleLine());
  int64_t widest = 0;
  for (const Line& line : lines)
    widest = std::max(widest, line.width);
  usedWidth = int32_t(std::min<int64_t>(widest, INT32_MAX));
  return TotalHeight(lines, breaker);
}

int32_t RSTMLParagraph::GetMinimumWidth(RSTMLContext& context)
{
  const RSTMLLineBreaker breaker(context, *this);
  if (IsSingleLine())
    return int32_t(std::min<int64_t>(breaker.SingleLine().width, INT32_MAX));
  int64_t widest = 0;
  int64_t word = 0;
  for (int32_t i = 0; i < breaker.Count(); ++i)
  {
    const Character& c = breaker.At(i);
    // Objects extend the word beside them, matching Break: two characters 10 wide next to an
    // object 30 wide need 50.
    if (breaker.StyleOf(c).object || c.code > 32)
      word += c.advance;
    else
      word = 0;
    widest = std::max(widest, word);
  }
  return int32_t(std::min<int64_t>(widest, INT32_MAX));
}

int32_t RSTMLParagraph::GetLineHeight(RSTMLContext& context)
{
  int32_t h = 0;
  for (const auto& run : runs)
    if (!run->object)
      if (const RFont* font = context.drawer->GetStdFont(run->font))
        h = std::max(h, font->GetLineHeight());
  if (h == 0 && !runs.empty())
    if (const RFont* font = context.drawer->GetStdFont(runs[0]->font))
      h = font->GetLineHeight();
  return h;
}

void RSTMLParagraph::Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted)
{
  RDrawer& drawer = *context.drawer;
  const RSTMLLineBreaker breaker(context, *this);
  RColor fill = drawer.GetStdColor(0);
  if (inverted)
    fill = RSTMLInvertedRGB(fill);
  const bool flag = PaintBackground(context, RRectangle{x1, y1, x2, y2}, inverted, 0, 255);
  const int32_t boxWidth = RClampToInt32(int64_t(x2) - x1 + 1);
  int64_t top = y1;
  for (const Line& line : breaker.Lines(boxWidth, IsSingleLine()))
  {
    if (top > y2)
      break;
    // Negative when a single line is wider than the box. Right alignment then starts it left of
    // the box, at x1 - 20 for a width of 120 in 100, and centring at x1 - 10.
    const int64_t free = boxWidth - line.width;
    int64_t x = x1;
    int64_t per = 0;
    int64_t rest = 0;
    bool spread = false;
    switch (GetAlignment())
    {
      case AlignCenter:
        x += (free + 1) >> 1;
        break;
      case AlignRight:
        x += free;
        break;
      case AlignJustify:
        // The final line, lines ended by a line break and single-line paragraphs stay at the left
        // edge unstretched.
        if (!line.last && !line.byLineBreak && !IsSingleLine())
        {
          spread = true;
          if (line.consumed >= 2)
          {
            // The free width is spread over the characters first and the remainder goes to the
            // spaces. For 13 free pixels and 6 consumed characters, per is 2 for the five shown
            // ones and rest is 3.
            per = free / (line.consumed - 1);
            rest = free - per * (line.consumed - 1);
          }
          else
            rest = free;
        }
        break;
      default:
        break;
    }
    int32_t spacesLeft = line.spaces;
    for (int32_t k = 0; k < line.shown; ++k)
    {
      const Character& c = breaker.At(line.start + k);
      const RunStyle& style = breaker.StyleOf(c);
      int64_t advance = c.advance;
      if (!style.object)
      {
        if (c.code < 32 && c.code != 9)
          continue;
        if (spread && IsSpace(c.code) && spacesLeft > 0)
        {
          // Dividing what is left by the spaces left loses no pixel: 7 over three spaces gives 2,
          // 2 and 3.
          const int64_t extra = rest / spacesLeft;
          advance += extra;
          rest -= extra;
          --spacesLeft;
        }
      }
      // Spans the full line height, so inverse fills are equally tall along a line and an object
      // aligns itself vertically within the line.
      const RRectangle cell = RClampedRectangle(x, top, x + advance - 1, top + line.height - 1);
      if (style.object)
        style.object->Paint(context, cell.x1, cell.y1, cell.x2, cell.y2, flag);
      else
      {
        // The fill has to come before the glyph, which it would otherwise cover.
        if (style.inverse)
          drawer.FillRectangle(cell, fill, ColorOpAlphablend);
        const RFont::Glyph* glyph = style.font ? style.font->GetGlyph(c.code) : nullptr;
        if (glyph && glyph->mask)
        {
          // The two inversions cancel out: an inverse run in an inverted paragraph keeps its own
          // colour.
          const RColor color = flag != style.inverse ? RSTMLInvertedBrightness(style.color) : style.color;
          const int64_t gx = int64_t(cell.x1) + glyph->left;
          const int64_t gy = top + line.baseline - style.font->GetAscent() + glyph->top;
          drawer.DrawAlphaMask(
            RClampedRectangle(gx, gy, gx + glyph->mask->GetWidth() - 1, gy + glyph->mask->GetHeight() - 1),
            *glyph->mask, 0, 0, color, ColorOpAlphablend);
        }
      }
      x += advance + per;
    }
    top += line.height;
  }
}
