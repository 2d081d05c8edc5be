/*
 * Holds what a control shows and works out how much room it needs. The measuring methods share one
 * pattern: fetch the borders, take them off any given outer size, measure the text with
 * RTextLayout and add the borders back on both sides. Sizes passed in and out therefore include
 * borders. AlignRectangle then places a measured size inside an area.
 */
#include "windowing/control/RContentData.h"

#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "io/RXmlItem.h"

// Content measured for text; the icon, rich-text and content-object kinds come with the
// classes that provide them. [GUI thread] unless noted.

namespace
{
// The unwrapped size of a text: one layout without wrapping; an empty text is one line high.
void UnwrappedSize(const RString& text, RFont* font, int32_t& w, int32_t& h)
{
  if (!font)
  {
    w = h = 0;
    return;
  }
  if (text.IsEmpty())
  {
    w = 0;
    h = font->GetLineHeight();
    return;
  }
  // The limits are close to the int32 maximum, so only line breaks in the text itself can start a
  // new line.
  RTextLayout::Source source{text, font, 0};
  RTextLayout layout;
  layout.Init(0, 0, 2147483645, 2147483645, &source, 0);
  w = layout.maximalWidth;
  h = layout.totalHeight;
}
}  // namespace

void RContentData::Reset()
{
  // Clearing the flags also drops OwnBorders, so GetBorders returns the drawer's standard values
  // again although borderX and borderY keep their numbers.
  flags = 0;
  text = RString();
  textFlags = 8;
  textAlpha = 255;
  textColor = 0;
  textCallback = nullptr;
  // A negative number selects standard font 0 in GetFont.
  font = -1;
  spacing = 0;
}

void RContentData::SetText(const RString& value)
{
  flags |= HasText;
  text = value;
  textCallback = nullptr;
}

void RContentData::SetBorders(int32_t x, int32_t y)
{
  borderX = int16_t(x);
  borderY = int16_t(y);
  flags |= OwnBorders;
}

void RContentData::LoadFromXml(RXmlItem& item)
{
  // Goes through SetText so that HasText is set as well. An attribute that is absent leaves its
  // field unchanged.
  if (item.HasAttribute("text"))
    SetText(item.GetAttribute("text", RString()));
  if (item.HasAttribute("alignment"))
    alignment = ParseAlignment(item.GetAttribute("alignment", RString()));
  if (item.HasAttribute("borderx"))
    borderX = int16_t(RString::ToInteger(item.GetAttribute("borderx", RString()), 10));
  if (item.HasAttribute("bordery"))
    borderY = int16_t(RString::ToInteger(item.GetAttribute("bordery", RString()), 10));
  if (item.HasAttribute("spacebetweentextandbitmap"))
    spacing = int32_t(RString::ToInteger(item.GetAttribute("spacebetweentextandbitmap", RString()), 10));
}

RFont* RContentData::GetFont(RDrawer& drawer) const
{
  return drawer.GetStdFont(font >= 0 ? font : 0);
}

bool RContentData::GetTextSource(RDrawer& drawer, RTextLayout::Source& source) const
{
  if ((flags & HasText) == 0)
    return false;
  source.text = GetText();
  source.font = GetFont(drawer);
  source.position = 0;
  // False means there is nothing to measure, and callers then report the borders alone. The source
  // may already be partly filled in that case.
  return !source.text.IsEmpty() && source.font;
}

std::pair<int32_t, int32_t> RContentData::GetBorders(RDrawer& drawer) const
{
  if (flags & OwnBorders)
    return {borderX, borderY};
  return {drawer.GetStdValue(4), drawer.GetStdValue(5)};
}

void RContentData::GetSize(RDrawer& drawer, int32_t& w, int32_t& h) const
{
  const auto [bx, by] = GetBorders(drawer);
  w = h = 0;
  if (flags & HasText)
    UnwrappedSize(GetText(), GetFont(drawer), w, h);
  // Text of 50 by 12 with borders 4 and 2 gives 58 by 16. Without any text width the result stays
  // 0 wide, but the height still includes its borders.
  if (w > 0)
    w += 2 * bx;
  h += 2 * by;
}

int32_t RContentData::GetHeightForWidth(RDrawer& drawer, int32_t w,
                                        int32_t* outWidth) const
{
  const auto [bx, by] = GetBorders(drawer);
  int32_t h = 0;
  int32_t laidOut = 0;
  RTextLayout::Source source;
  // An outer width of 100 with a border of 4 leaves 92 for the text; if the lines take up 80 of
  // it, outWidth becomes 88.
  if (GetTextSource(drawer, source))
    h = RTextLayout::MeasureHeight(source, w - 2 * bx, &laidOut, textFlags);
  if (outWidth)
    *outWidth = laidOut + 2 * bx;
  return h + 2 * by;
}

int32_t RContentData::GetWidthForHeight(RDrawer& drawer, int32_t h) const
{
  const auto [bx, by] = GetBorders(drawer);
  int32_t w = 0;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
    w = RTextLayout::MeasureWidthForHeight(source, h - 2 * by, textFlags);
  return w + 2 * bx;
}

int32_t RContentData::GetMinimumWidth(RDrawer& drawer) const
{
  const auto [bx, by] = GetBorders(drawer);
  int32_t w = 0;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
    w = RTextLayout::MeasureMinWidth(source, textFlags);
  return w + 2 * bx;
}

int32_t RContentData::GetHeight(RDrawer& drawer) const
{
  const auto [bx, by] = GetBorders(drawer);
  int32_t h = 0;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
  {
    int32_t unusedWidth = 0;
    // Measures without wrapping, so this is the height the text has when its width is not limited.
    UnwrappedSize(source.text, source.font, unusedWidth, h);
  }
  return h + 2 * by;
}

bool RContentData::CanFitHeight() const
{
  return (flags & HasText) != 0 && (textFlags & RTextLayout::SingleLine) == 0;
}

bool RContentData::IsEmpty() const
{
  // An object, rich text or icon counts as content even when the plain text is empty.
  if (flags & (HasObject | HasRichText | HasIcon))
    return false;
  return (flags & HasText) == 0 || GetText().IsEmpty();
}

RRectangle AlignRectangle(uint8_t alignment, const RRectangle& area, int32_t w, int32_t h)
{
  // Edges are inclusive, hence the ones added and subtracted below. Starting from the whole area
  // means that bits 1 and 4 keep its full extent on their axis and ignore w or h; they also win
  // over bits 2 and 8.
  RRectangle r = area;
  if (alignment & 1)
  {
  }
  else if (alignment & 2)
    r.x1 = area.x2 - w + 1;
  else
  {
    // In an area of 0..99, a width of 20 gives 40..59. With an odd remainder the spare pixel goes
    // to the right: a width of 21 gives 39..59. A width larger than the area sticks out on both
    // sides.
    r.x1 = area.x1 + (area.x2 - w - area.x1 + 1) / 2;
    r.x2 = r.x1 + w - 1;
  }
  if (alignment & 4)
  {
  }
  else if (alignment & 8)
    r.y1 = area.y2 - h + 1;
  else
  {
    r.y1 = area.y1 + (area.y2 - h - area.y1 + 1) / 2;
    r.y2 = r.y1 + h - 1;
  }
  return r;
}
