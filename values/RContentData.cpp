#include "values/RContentData.h"

#include <algorithm>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "io/RXmlItem.h"

// Content measured and drawn for text and icons; the rich-text and content-object kinds come
// with the classes that provide them. [GUI thread] unless noted.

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
  RTextLayout::Source source{text, font, 0};
  RTextLayout layout;
  layout.Init(0, 0, 2147483645, 2147483645, &source, 0);
  w = layout.maximalWidth;
  h = layout.totalHeight;
}
}  // namespace

void RContentData::Reset()
{
  flags = 0;
  text = RString();
  textFlags = 8;
  textAlpha = 255;
  textColor = 0;
  textCallback = nullptr;
  font = -1;
  iconFlags = 0;
  iconAlpha = 255;
  iconColor = 1;
  iconKind = IconImage;
  iconValue = 0;
  iconPlacement = IconLeft;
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

void RContentData::SetIcon(int32_t kind, uintptr_t value)
{
  iconKind = kind;
  iconValue = value;
  flags |= HasIcon;
}

void RContentData::SetAlphaMask(RAlphaMask* mask, int32_t tint)
{
  SetIcon(IconAlphaMask, reinterpret_cast<uintptr_t>(mask));
  iconColor = tint;
}

void RContentData::LoadFromXml(RXmlItem& item)
{
  if (item.HasAttribute("text"))
    SetText(item.GetAttribute("text", RString()));
  if (item.HasAttribute("icon"))
    SetStdIcon(ParseStdIcon(item.GetAttribute("icon", RString())));
  else if (item.HasAttribute("bitmap"))
    SetStdBitmap(ParseStdBitmap(item.GetAttribute("bitmap", RString())));
  if (item.HasAttribute("font"))
    font = ParseStdFont(item.GetAttribute("font", RString()));
  if (item.HasAttribute("alignment"))
    alignment = ParseAlignment(item.GetAttribute("alignment", RString()));
  if (item.HasAttribute("borderx"))
    borderX = int16_t(RString::ToInteger(item.GetAttribute("borderx", RString()), 10));
  if (item.HasAttribute("bordery"))
    borderY = int16_t(RString::ToInteger(item.GetAttribute("bordery", RString()), 10));
  if (item.HasAttribute("spacebetweentextandbitmap"))
    spacing = int32_t(RString::ToInteger(item.GetAttribute("spacebetweentextandbitmap", RString()), 10));
}

// The drawer maps -1 to its control's font (font 0 without a control).
RFont* RContentData::GetFont(RDrawer& drawer) const
{
  return drawer.GetStdFont(font);
}

bool RContentData::GetTextSource(RDrawer& drawer, RTextLayout::Source& source) const
{
  if ((flags & HasText) == 0)
    return false;
  source.text = GetText();
  source.font = GetFont(drawer);
  source.position = 0;
  return !source.text.IsEmpty() && source.font;
}

std::pair<int32_t, int32_t> RContentData::GetBorders(RDrawer& drawer) const
{
  if (flags & OwnBorders)
    return {borderX, borderY};
  return {drawer.GetStdValue(4), drawer.GetStdValue(5)};
}

int32_t RContentData::GetSpacing(RDrawer& drawer) const
{
  return std::max(spacing, drawer.GetStdValue(IsVerticalPlacement() ? 3 : 2));
}

RBaseBitmap* RContentData::GetIcon(RDrawer& drawer) const
{
  switch (iconKind)
  {
    case IconImage:
    case IconAlphaMask:
      return reinterpret_cast<RBaseBitmap*>(iconValue);
    case IconStdIcon:
      return drawer.GetStdIcon(int32_t(iconValue));
    case IconStdBitmap:
      return drawer.GetStdBitmap(int32_t(iconValue));
    case IconCallback:
      return iconValue ? reinterpret_cast<IconFunction>(iconValue)(*this) : nullptr;
    default:
      return nullptr;
  }
}

RContentData::IconSize RContentData::GetIconSize(RDrawer& drawer) const
{
  IconSize size;
  if ((flags & HasIcon) == 0)
    return size;
  if (const RBaseBitmap* icon = GetIcon(drawer))
  {
    size.present = true;
    size.w = icon->GetWidth();
    size.h = icon->GetHeight();
  }
  return size;
}

void RContentData::GetSize(RDrawer& drawer, int32_t& w, int32_t& h) const
{
  const auto [bx, by] = GetBorders(drawer);
  const IconSize icon = GetIconSize(drawer);
  w = h = 0;
  if (flags & HasText)
  {
    UnwrappedSize(GetText(), GetFont(drawer), w, h);
    if (icon.present)
    {
      const int32_t space = GetSpacing(drawer);
      if (IsVerticalPlacement())
      {
        w = std::max(w, icon.w);
        h = icon.h + space + h;
      }
      else
      {
        w = icon.w + space + w;
        h = std::max(h, icon.h);
      }
    }
  }
  else if (icon.present)
  {
    w = icon.w;
    h = icon.h;
  }
  if (w > 0)
    w += 2 * bx;
  h += 2 * by;
}

int32_t RContentData::GetHeightForWidth(RDrawer& drawer, int32_t w,
                                        int32_t* outWidth) const
{
  const auto [bx, by] = GetBorders(drawer);
  const IconSize icon = GetIconSize(drawer);
  const int32_t inner = w - 2 * bx;
  int32_t h = icon.h;
  int32_t laidOut = icon.w;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
  {
    int32_t textWidth = 0;
    if (!icon.present)
    {
      h = RTextLayout::MeasureHeight(source, inner, &textWidth, textFlags);
      laidOut = textWidth;
    }
    else if (IsVerticalPlacement())
    {
      const int32_t space = GetSpacing(drawer);
      h = icon.h + space + RTextLayout::MeasureHeight(source, inner, &textWidth, textFlags);
      laidOut = std::max(icon.w, textWidth);
    }
    else
    {
      const int32_t space = GetSpacing(drawer);
      h = std::max(icon.h, RTextLayout::MeasureHeight(source, inner - icon.w - space, &textWidth, textFlags));
      laidOut += textWidth + space;
    }
  }
  if (outWidth)
    *outWidth = laidOut + 2 * bx;
  return h + 2 * by;
}

int32_t RContentData::GetWidthForHeight(RDrawer& drawer, int32_t h) const
{
  const auto [bx, by] = GetBorders(drawer);
  const IconSize icon = GetIconSize(drawer);
  const int32_t inner = h - 2 * by;
  int32_t w = icon.w;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
  {
    if (!icon.present)
      w = RTextLayout::MeasureWidthForHeight(source, inner, textFlags);
    else if (IsVerticalPlacement())
      w = std::max(w, RTextLayout::MeasureWidthForHeight(source, inner - icon.h - GetSpacing(drawer), textFlags));
    else
      w += GetSpacing(drawer) + RTextLayout::MeasureWidthForHeight(source, inner, textFlags);
  }
  return w + 2 * bx;
}

int32_t RContentData::GetMinimumWidth(RDrawer& drawer) const
{
  const auto [bx, by] = GetBorders(drawer);
  const IconSize icon = GetIconSize(drawer);
  int32_t w = icon.w;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
  {
    const int32_t textWidth = RTextLayout::MeasureMinWidth(source, textFlags);
    if (!icon.present)
      w = textWidth;
    else if (IsVerticalPlacement())
      w = std::max(w, textWidth);
    else
      w += GetSpacing(drawer) + textWidth;
  }
  return w + 2 * bx;
}

int32_t RContentData::GetHeight(RDrawer& drawer) const
{
  const auto [bx, by] = GetBorders(drawer);
  const IconSize icon = GetIconSize(drawer);
  int32_t h = icon.h;
  RTextLayout::Source source;
  if (GetTextSource(drawer, source))
  {
    int32_t unusedWidth = 0;
    int32_t textHeight = 0;
    UnwrappedSize(source.text, source.font, unusedWidth, textHeight);
    if (!icon.present)
      h = textHeight;
    else if (IsVerticalPlacement())
      h += textHeight + GetSpacing(drawer);
    else
      h = std::max(h, textHeight);
  }
  return h + 2 * by;
}

bool RContentData::CanFitHeight() const
{
  return (flags & HasText) != 0 && (textFlags & RTextLayout::SingleLine) == 0;
}

bool RContentData::IsEmpty() const
{
  if (flags & (HasObject | HasRichText | HasIcon))
    return false;
  return (flags & HasText) == 0 || GetText().IsEmpty();
}

void RContentData::Draw(RDrawer& drawer, const RRectangle& rectangle) const
{
  const auto [bx, by] = GetBorders(drawer);
  RColor color = textColor == -1 ? ownTextColor : drawer.GetStdColor(textColor);
  color.alpha = uint8_t(((color.alpha + 1) * textAlpha) >> 8);
  const uint8_t alpha = uint8_t((((drawer.GetStateAlpha() & 0xFF) + 1) * iconAlpha) >> 8);
  RFont* textFont = GetFont(drawer);

  RRectangle r = rectangle;
  if (alignment != AlignLeftTop)
  {
    const int32_t neededHeight = GetHeightForWidth(drawer, r.x2 - r.x1 + 1, nullptr);
    const int32_t neededWidth = GetWidthForHeight(drawer, neededHeight);
    r = AlignRectangle(alignment, r, std::min(neededWidth, r.x2 - r.x1 + 1),
                       std::min(neededHeight, r.y2 - r.y1 + 1));
  }
  r = RRectangle{r.x1 + bx, r.y1 + by, r.x2 - bx, r.y2 - by};
  RClipGuard clip(drawer, rectangle, true);

  const RBaseBitmap* icon = (flags & HasIcon) ? GetIcon(drawer) : nullptr;
  if (flags & HasText)
  {
    const RString shown = GetText();
    if (!icon)
    {
      drawer.AlignedTextOut(textFont, r, shown, textFlags, color, ColorOpAlphablend);
      return;
    }
    const int32_t space = GetSpacing(drawer);
    const int32_t iw = icon->GetWidth();
    const int32_t ih = icon->GetHeight();
    RRectangle textRect = r;
    RRectangle iconRect = r;
    switch (iconPlacement)
    {
      case IconRight:
        textRect.x2 = r.x2 - space - iw;
        iconRect.x1 = r.x2 - iw + 1;
        break;
      case IconBelow:
        textRect.y2 = r.y2 - space - ih;
        iconRect.y1 = r.y2 - ih + 1;
        break;
      case IconAbove:
        textRect.y1 = r.y1 + space + ih;
        iconRect.y2 = r.y1 + ih - 1;
        break;
      default:
        textRect.x1 = r.x1 + space + iw;
        iconRect.x2 = r.x1 + iw - 1;
        break;
    }
    drawer.AlignedTextOut(textFont, textRect, shown, textFlags, color, ColorOpAlphablend);
    DrawIcon(drawer, iconRect, *icon, iconFlags, alpha, ColorOpAlphablend);
  }
  else if (icon)
    DrawIcon(drawer, r, *icon, iconFlags, alpha, ColorOpAlphablend);
}

void RContentData::DrawIcon(RDrawer& drawer, const RRectangle& rectangle, const RBaseBitmap& image, uint8_t flags,
                            uint8_t alpha, RColorOp op) const
{
  if (const auto* mask = dynamic_cast<const RAlphaMask*>(&image))
  {
    RColor tint = drawer.GetStdColor(iconColor);
    tint.alpha = uint8_t(((tint.alpha + 1) * alpha) >> 8);
    RBitmap colored;
    mask->Colorize(colored, tint.GetValue());
    drawer.DrawBitmapFitted(rectangle, colored, RRectangle{0, 0, colored.GetWidth() - 1, colored.GetHeight() - 1},
                            flags, 255, op);
  }
  else if (const auto* bitmap = dynamic_cast<const RBitmap*>(&image))
    drawer.DrawBitmapFitted(rectangle, *bitmap, RRectangle{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1},
                            flags, alpha, op);
}

RRectangle AlignRectangle(uint8_t alignment, const RRectangle& area, int32_t w, int32_t h)
{
  RRectangle r = area;
  if (alignment & 1)
  {
  }
  else if (alignment & 2)
    r.x1 = area.x2 - w + 1;
  else
  {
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
