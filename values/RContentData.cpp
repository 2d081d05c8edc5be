/*
 * Stores what a control shows and answers two questions about it: how much room it needs and how
 * it is drawn into a rectangle. The flags word decides which kind of content applies, and the
 * measuring methods and Draw branch on it in the same order, so a new kind must be added to each
 * of them. Text and icon are fetched through the RSharedContentData handle, while fonts, colours
 * and default distances come from the drawer. Sizes passed in and out include the borders; each
 * method takes them off before it measures the content and adds them again. Draw relies on these
 * same measurements to align the content and to shrink its borders.
 */
#include "values/RContentData.h"

#include <algorithm>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "io/RMLParser.h"
#include "io/RXmlItem.h"
#include "values/RContentObject.h"
#include "values/RRichTextDocument.h"
#include "values/RSharedContentData.h"

// Content measured and drawn: a content object first, then rich text, then a text with or
// without icon, then an icon alone. [GUI thread] unless noted.

namespace
{
// The unwrapped size of a text: one layout without wrapping; an empty text is one line high.
void UnwrappedSize(const RString& text, RFont* font, int32_t& w, int32_t& h)
{
  // Without a font there is nothing to measure, and both sizes become 0.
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
  // The huge limits for width and height keep the layout from wrapping.
  layout.Init(0, 0, 2147483645, 2147483645, &source, 0);
  w = layout.maximalWidth;
  h = layout.totalHeight;
}
}  // namespace

RContentData::RContentData(const RContentData& other)
{
  CopyFrom(other);
}

RContentData& RContentData::operator=(const RContentData& other)
{
  // Assigning an object to itself would otherwise delete the owned parts before they are copied.
  if (this != &other)
  {
    DeleteOwned();
    CopyFrom(other);
  }
  return *this;
}

RContentData::~RContentData()
{
  DeleteOwned();
}

// Overwrites the pointers without releasing them, so the target must be new or have gone through
// DeleteOwned first.
void RContentData::CopyFrom(const RContentData& other)
{
  flags = other.flags;
  text = other.text;
  textFlags = other.textFlags;
  textAlpha = other.textAlpha;
  textColor = other.textColor;
  ownTextColor = other.ownTextColor;
  textCallback = other.textCallback;
  font = other.font;
  iconFlags = other.iconFlags;
  iconAlpha = other.iconAlpha;
  iconColor = other.iconColor;
  iconKind = other.iconKind;
  iconValue = other.iconValue;
  iconPlacement = other.iconPlacement;
  spacing = other.spacing;
  drawCallback = other.drawCallback;
  // An owned object is cloned, so that each side deletes its own; one that is not owned is shared
  // by pointer.
  object = other.object && (other.flags & OwnsObject) ? other.object->Clone() : other.object;
  richText = other.richText ? other.richText->CloneDocument() : nullptr;
  borderX = other.borderX;
  borderY = other.borderY;
  alignment = other.alignment;
  // An owned attachment stays with its owner. The copy gets a null pointer marked as shared, which
  // keeps two destructors from deleting the same attachment.
  attachmentKind = other.attachmentKind == AttachmentOwned ? int32_t(AttachmentShared) : other.attachmentKind;
  attachment = other.attachmentKind == AttachmentOwned ? nullptr : other.attachment;
}

// Frees the object and the attachment only when they are owned, the rich text in every case. The
// pointers are cleared but flags and attachmentKind stay, so the caller sets them anew; a second
// call is harmless because deleting null does nothing.
void RContentData::DeleteOwned()
{
  if (flags & OwnsObject)
    delete object;
  object = nullptr;
  delete richText;
  richText = nullptr;
  if (attachmentKind == AttachmentOwned)
    delete attachment;
  attachment = nullptr;
}

// Owned parts must go first, because clearing the flags loses the note that the object is owned.
// Clearing them also ends the use of own borders. Alignment, the border values and ownTextColor
// keep what they had.
void RContentData::Reset()
{
  DeleteOwned();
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
  drawCallback = nullptr;
  attachmentKind = AttachmentShared;
}

// Replaces the previous object, deleting it if it was owned. Text, icon and rich text stay stored,
// and HasObject is set even when the value is null.
void RContentData::SetObject(RContentObject* value, bool owned)
{
  if (flags & OwnsObject)
    delete object;
  object = value;
  flags = uint16_t((flags & ~OwnsObject) | HasObject | (owned ? OwnsObject : 0));
}

// Takes over the document, which is deleted with this content or at the next Reset. Everything set
// before, including font and text flags, returns to its default.
void RContentData::SetSTML(RRichTextDocument* document)
{
  Reset();
  flags |= HasRichText;
  richText = document;
}

void RContentData::SetRichText(const RString& markup)
{
  // The flag must be read before Reset puts textFlags back to its default.
  const bool singleLine = (textFlags & RTextLayout::SingleLine) != 0;
  Reset();
  RRichTextDocument* document = RRichTextDocument::Create();
  flags |= HasRichText;
  richText = document;
  // Single-line mode is set before the markup, so it is already in force when the text is taken
  // in.
  document->SetSingleLine(singleLine);
  document->SetText(markup);
}

// With owned set, this content deletes the attachment later; otherwise the caller must keep it
// alive. An owned predecessor is deleted here.
void RContentData::SetAttachment(RObject* value, bool owned)
{
  if (attachmentKind == AttachmentOwned)
    delete attachment;
  attachment = value;
  attachmentKind = owned ? AttachmentOwned : AttachmentShared;
}

// A fixed text replaces an earlier callback. An icon stays, so text and icon can be set in either
// order.
void RContentData::SetText(const RString& value)
{
  flags |= HasText;
  text = value;
  textCallback = nullptr;
}

// From here on these values replace the style's borders, even when they are 0. They are kept in 16
// bits, which limits them to -32768 to 32767.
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

// The mask is kept as a bare number and not freed by this class. The tint is an index into the
// drawer's standard colours, looked up when the icon is drawn.
void RContentData::SetAlphaMask(RAlphaMask* mask, int32_t tint)
{
  SetIcon(IconAlphaMask, reinterpret_cast<uintptr_t>(mask));
  iconColor = tint;
}

// Markup in "stml" rules out text, icon and bitmap, and "icon" wins over "bitmap". Attributes that
// are absent leave their fields alone.
void RContentData::LoadFromXml(RXmlItem& item)
{
  if (item.HasAttribute("stml"))
    SetRichText(item.GetAttribute("stml", RString()));
  else
  {
    if (item.HasAttribute("text"))
      SetText(item.GetAttribute("text", RString()));
    if (item.HasAttribute("icon"))
      SetStdIcon(ParseStdIcon(item.GetAttribute("icon", RString())));
    else if (item.HasAttribute("bitmap"))
      SetStdBitmap(ParseStdBitmap(item.GetAttribute("bitmap", RString())));
  }
  // The font has to be read after the markup, because SetRichText resets it to -1.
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

// Returns false for empty text or a missing font, and the callers then measure the icon alone,
// without the spacing.
bool RContentData::GetTextSource(const RSharedContentData& handle, RDrawer& drawer,
                                 RTextLayout::Source& source) const
{
  if ((flags & HasText) == 0)
    return false;
  source.text = handle.GetText();
  source.font = GetFont(drawer);
  source.position = 0;
  return !source.text.IsEmpty() && source.font;
}

// The style's values 4 and 5 serve as horizontal and vertical border until SetBorders has been
// called.
std::pair<int32_t, int32_t> RContentData::GetBorders(RDrawer& drawer) const
{
  if (flags & OwnBorders)
    return {borderX, borderY};
  return {drawer.GetStdValue(4), drawer.GetStdValue(5)};
}

// The own spacing can only widen the style's distance. If the style says 4, an own value of 2
// still gives 4 and one of 10 gives 10.
int32_t RContentData::GetSpacing(RDrawer& drawer) const
{
  return std::max(spacing, drawer.GetStdValue(IsVerticalPlacement() ? 3 : 2));
}

RContentData::IconSize RContentData::GetIconSize(const RSharedContentData& handle, RDrawer& drawer) const
{
  IconSize size;
  if ((flags & HasIcon) == 0)
    return size;
  if (const RBaseBitmap* icon = handle.GetIcon(drawer))
  {
    size.present = true;
    size.w = icon->GetWidth();
    size.h = icon->GetHeight();
  }
  return size;
}

// Natural size without wrapping. A 16 x 16 icon beside a text of 50 x 13, with spacing 4 and
// borders of 2, gives a width of 16 + 4 + 50 + 4 = 74 and a height of 16 + 4 = 20.
void RContentData::GetSize(const RSharedContentData& handle, RDrawer& drawer, int32_t& w, int32_t& h) const
{
  const auto [bx, by] = GetBorders(drawer);
  w = h = 0;
  if (HasOwnObject())
  {
    if (drawCallback)
    {
      // Content drawn by a callback has no size of its own, so the width stays 0 and only the
      // vertical borders count.
      h = 2 * by;
      return;
    }
    object->GetSize(handle, drawer, w, h);
  }
  else if (HasOwnRichText())
  {
    // The height comes first, because the width is then asked for exactly that height.
    h = richText->MeasureUnwrappedHeight(drawer, font);
    w = richText->GetWidthForHeight(drawer, h, font);
  }
  else if (flags & HasText)
  {
    const IconSize icon = GetIconSize(handle, drawer);
    UnwrappedSize(handle.GetText(), GetFont(drawer), w, h);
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
  else
  {
    const IconSize icon = GetIconSize(handle, drawer);
    w = icon.w;
    h = icon.h;
  }
  // Content without width gets no side borders and stays 0 wide, while the vertical borders are
  // added in any case.
  if (w > 0)
    w += 2 * bx;
  h += 2 * by;
}

// Wraps the content to the given width and reports in outWidth, if it is not null, the width
// really used. Draw passes null because it needs the height alone.
int32_t RContentData::GetHeightForWidth(const RSharedContentData& handle, RDrawer& drawer, int32_t w,
                                        int32_t* outWidth) const
{
  const auto [bx, by] = GetBorders(drawer);
  const int32_t inner = w - 2 * bx;
  int32_t h = 0;
  int32_t laidOut = 0;
  if (HasOwnObject())
  {
    if (drawCallback)
      return 0;
    h = object->GetHeightForWidth(handle, drawer, inner, outWidth ? &laidOut : nullptr);
  }
  else if (HasOwnRichText())
    h = richText->GetHeightForWidth(drawer, inner, outWidth ? &laidOut : nullptr, font);
  else
  {
    const IconSize icon = GetIconSize(handle, drawer);
    h = icon.h;
    laidOut = icon.w;
    RTextLayout::Source source;
    if (GetTextSource(handle, drawer, source))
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
        // Above or below the text the icon costs height only, so the text may use the full inner
        // width.
        h = icon.h + space + RTextLayout::MeasureHeight(source, inner, &textWidth, textFlags);
        laidOut = std::max(icon.w, textWidth);
      }
      else
      {
        const int32_t space = GetSpacing(drawer);
        // Beside the text the icon and the spacing reduce the wrapping width. For w = 100, borders
        // of 2, an icon 16 wide and spacing 4, the text wraps at 96 - 16 - 4 = 76.
        h = std::max(icon.h, RTextLayout::MeasureHeight(source, inner - icon.w - space, &textWidth, textFlags));
        laidOut += textWidth + space;
      }
    }
  }
  if (outWidth)
    *outWidth = laidOut + 2 * bx;
  return h + 2 * by;
}

// The counterpart of GetHeightForWidth: finds the width the content needs to fit the given height.
int32_t RContentData::GetWidthForHeight(const RSharedContentData& handle, RDrawer& drawer, int32_t h) const
{
  const auto [bx, by] = GetBorders(drawer);
  const int32_t inner = h - 2 * by;
  if (HasOwnObject())
    return drawCallback ? 0 : object->GetWidthForHeight(handle, drawer, inner) + 2 * bx;
  if (HasOwnRichText())
    return 2 * bx + richText->GetWidthForHeight(drawer, inner, font);
  const IconSize icon = GetIconSize(handle, drawer);
  int32_t w = icon.w;
  RTextLayout::Source source;
  if (GetTextSource(handle, drawer, source))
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

// The text contributes the layout's minimum width. An icon beside it adds its full width and the
// spacing, whereas one above or below only sets a lower limit.
int32_t RContentData::GetMinimumWidth(const RSharedContentData& handle, RDrawer& drawer) const
{
  const auto [bx, by] = GetBorders(drawer);
  if (HasOwnObject())
    return drawCallback ? 0 : object->GetMinimumWidth(handle, drawer) + 2 * bx;
  if (HasOwnRichText())
    return 2 * bx + richText->MeasureMinimumWidth(drawer, font);
  const IconSize icon = GetIconSize(handle, drawer);
  int32_t w = icon.w;
  RTextLayout::Source source;
  if (GetTextSource(handle, drawer, source))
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

// Height with the text left unwrapped. A placement above or below adds the heights up; beside each
// other, the taller part decides.
int32_t RContentData::GetHeight(const RSharedContentData& handle, RDrawer& drawer) const
{
  const auto [bx, by] = GetBorders(drawer);
  if (HasOwnObject())
    return drawCallback ? 0 : object->GetHeight(handle, drawer) + 2 * by;
  if (HasOwnRichText())
    return 2 * by + richText->MeasureUnwrappedHeight(drawer, font);
  const IconSize icon = GetIconSize(handle, drawer);
  int32_t h = icon.h;
  RTextLayout::Source source;
  if (GetTextSource(handle, drawer, source))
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

// Tells whether the content can trade width for height. Text can unless it is single-line; an icon
// alone and content drawn by a callback cannot.
bool RContentData::CanFitHeight(const RSharedContentData& handle) const
{
  if (HasOwnObject())
    return !drawCallback && object->CanFitHeight(handle);
  if (HasOwnRichText())
    return richText->CanWrap();
  return (flags & HasText) != 0 && (textFlags & RTextLayout::SingleLine) == 0;
}

// An object, rich text or icon counts as content by its flag alone. Text is judged by what the
// handle returns, so an empty result counts as empty although HasText is set.
bool RContentData::IsEmpty(const RSharedContentData& handle) const
{
  if (flags & (HasObject | HasRichText | HasIcon))
    return false;
  return (flags & HasText) == 0 || handle.GetText().IsEmpty();
}

void RContentData::Draw(const RSharedContentData& handle, RDrawer& drawer, const RRectangle& rectangle) const
{
  auto [bx, by] = GetBorders(drawer);
  RColor color = textColor == -1 ? ownTextColor : drawer.GetStdColor(textColor);
  // Multiplies two alphas in the range 0 to 255 without a division. Adding 1 keeps full opacity
  // exact: 256 * 255 >> 8 is 255, and a text alpha of 128 gives 128.
  color.alpha = uint8_t(((color.alpha + 1) * textAlpha) >> 8);
  const uint8_t alpha = uint8_t((((drawer.GetStateAlpha() & 0xFF) + 1) * iconAlpha) >> 8);
  RFont* textFont = GetFont(drawer);

  RRectangle r = rectangle;
  // Plain text and icons placed left-top let their borders give way too.
  const bool plain = !HasOwnObject() && !HasOwnRichText();
  // Measuring twice costs time, so it is left out where neither alignment nor a shrinking border
  // needs the result.
  if ((plain && (bx > 0 || by > 0)) || alignment != AlignLeftTop)
  {
    const int32_t availableWidth = RClampToInt32(RRectangleWidth(r));
    const int32_t availableHeight = RClampToInt32(RRectangleHeight(r));
    // The height follows from wrapping at the available width, and the width is then the one
    // needed at that height. Both include the borders.
    const int32_t neededHeight = GetHeightForWidth(handle, drawer, availableWidth, nullptr);
    const int32_t neededWidth = GetWidthForHeight(handle, drawer, neededHeight);
    // The limit to the available size keeps the aligned rectangle inside the area.
    if (alignment != AlignLeftTop)
      r = AlignRectangle(alignment, r, std::min(neededWidth, availableWidth), std::min(neededHeight, availableHeight));
    // In a box too small for the content the borders give way first, so the content stays where it is aligned.
    bx = std::clamp((availableWidth - (neededWidth - 2 * bx)) / 2, 0, bx);
    by = std::clamp((availableHeight - (neededHeight - 2 * by)) / 2, 0, by);
  }
  r = RRectangle{r.x1 + bx, r.y1 + by, r.x2 - bx, r.y2 - by};
  // The clip is the whole rectangle passed in, not the inset one, so content that is too large may
  // run over the borders but not beyond the control's area.
  RClipGuard clip(drawer, rectangle, true);

  if (HasOwnObject())
  {
    if (drawCallback)
      drawCallback(handle, drawer, r);
    else
      object->Draw(handle, drawer, r);
    return;
  }
  if (HasOwnRichText())
  {
    // Only an own colour is handed to the document. With a standard colour index it gets the
    // all-zero colour instead.
    richText->Draw(drawer, r, false, font, textColor == -1 ? color : RColor(0, 0, 0, 0));
    return;
  }
  const RBaseBitmap* icon = (flags & HasIcon) ? handle.GetIcon(drawer) : nullptr;
  if (flags & HasText)
  {
    const RString shown = handle.GetText();
    // An icon that is flagged but not delivered by the handle takes no room, and the text gets the
    // whole rectangle.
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
      // Rectangles include their last pixel, hence the + 1 and - 1. In 0 to 99 with an icon 16
      // wide and spacing 4, the text ends at 79 and the icon starts at 84, which leaves exactly
      // the 4 pixels 80 to 83.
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
      // Any other placement value is treated as icon on the left.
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

// A mask is coloured first, a bitmap is drawn as it is, and any other kind of image draws nothing.
void RContentData::DrawIcon(RDrawer& drawer, const RRectangle& rectangle, const RBaseBitmap& image, uint8_t flags,
                            uint8_t alpha, RColorOp op) const
{
  if (const auto* mask = dynamic_cast<const RAlphaMask*>(&image))
  {
    RColor tint = drawer.GetStdColor(iconColor);
    tint.alpha = uint8_t(((tint.alpha + 1) * alpha) >> 8);
    RBitmap colored;
    mask->Colorize(colored, tint.GetValue());
    // The alpha is already part of the tint, so the bitmap is drawn at 255; passing alpha again
    // would apply it twice.
    drawer.DrawBitmapFitted(rectangle, colored, RRectangle{0, 0, colored.GetWidth() - 1, colored.GetHeight() - 1},
                            flags, 255, op);
  }
  else if (const auto* bitmap = dynamic_cast<const RBitmap*>(&image))
    drawer.DrawBitmapFitted(rectangle, *bitmap, RRectangle{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1},
                            flags, alpha, op);
}

// Bits 1 and 2 choose the left or right edge, 4 and 8 the top or bottom, and neither bit of a pair
// centres. Left and top win if both bits are set, and they keep the area's full extent, ignoring w
// or h. The 64-bit sums are clamped at the end, so extreme coordinates do not overflow.
RRectangle AlignRectangle(uint8_t alignment, const RRectangle& area, int32_t w, int32_t h)
{
  RRectangle r = area;
  if (alignment & 1)
  {
  }
  else if (alignment & 2)
    r.x1 = RClampToInt32(int64_t(area.x2) - w + 1);
  else
  {
    // For an area from 0 to 99 and w = 20 this gives (99 - 20 + 1) / 2 = 40, and the right edge
    // becomes 59.
    r.x1 = RClampToInt32(area.x1 + (int64_t(area.x2) - w - area.x1 + 1) / 2);
    r.x2 = RClampToInt32(int64_t(r.x1) + w - 1);
  }
  if (alignment & 4)
  {
  }
  else if (alignment & 8)
    r.y1 = RClampToInt32(int64_t(area.y2) - h + 1);
  else
  {
    r.y1 = RClampToInt32(area.y1 + (int64_t(area.y2) - h - area.y1 + 1) / 2);
    r.y2 = RClampToInt32(int64_t(r.y1) + h - 1);
  }
  return r;
}

// Plain text that is put into a markup string goes through here first, so that characters with a
// meaning in markup are shown as themselves.
RString REscapeMarkup(const RString& text) { return RXmlEntities::Encode(text); }
