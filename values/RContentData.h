#pragma once

#include <cstdint>
#include <utility>

#include "foundation/REnumerations.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "graphics/RColor.h"
#include "graphics/font/RTextLayout.h"

class RBaseBitmap;
class RBitmap;
class RAlphaMask;
class RContentObject;
class RDrawer;
class RFont;
class RObject;
class RRichTextDocument;
class RSharedContentData;
class RXmlItem;

// What a control or an item shows and how: a text with its flags, colour and font, an icon
// with its placement, a rich-text document or a content object, with spacing, borders and
// alignment. It measures and draws itself through the handle that holds it, which callbacks
// receive. No lock: the holder of the content guards it.
class RContentData
{
public:
  enum Flag : uint16_t
  {
    HasText = 1,
    HasIcon = 2,
    HasObject = 4,
    HasRichText = 8,
    OwnsObject = 16,
    OwnBorders = 32
  };
  // What iconValue holds.
  enum IconKind : int32_t
  {
    IconImage = 0,      // an RBaseBitmap*, not owned
    IconAlphaMask = 1,  // an RAlphaMask*, not owned, tinted with iconColor
    IconStdIcon = 2,    // a standard icon index
    IconStdBitmap = 3,  // a standard bitmap index
    IconCallback = 4    // an IconFunction
  };
  // Where the icon stands beside a text.
  enum IconPlace : int32_t
  {
    IconRight = 0,
    IconLeft = 1,
    IconBelow = 2,
    IconAbove = 3
  };
  // Attachment kinds: an owned attachment is deleted with the content.
  enum AttachmentKind : int32_t
  {
    AttachmentShared = 1,
    AttachmentOwned = 2
  };
  using TextCallback = RString (*)(const RSharedContentData& content);
  using IconFunction = RBaseBitmap* (*)(const RSharedContentData& content);
  using DrawCallback = void (*)(const RSharedContentData& content, RDrawer& drawer, const RRectangle& rectangle);

  RContentData() { Reset(); }
  // An owned object is cloned, the rich text copied deeply; an owned attachment stays with
  // the original (the copy has none).
  RContentData(const RContentData& other);
  RContentData& operator=(const RContentData& other);
  virtual ~RContentData();

  // Every field back to its default, deleting what is owned; the alignment, own colour and
  // borders keep theirs.
  void Reset();
  void SetText(const RString& value);
  void SetBorders(int32_t x, int32_t y);
  void SetStdIcon(int32_t index) { SetIcon(IconStdIcon, uintptr_t(index)); }
  void SetStdBitmap(int32_t index) { SetIcon(IconStdBitmap, uintptr_t(index)); }
  void SetImage(RBaseBitmap* image) { SetIcon(IconImage, reinterpret_cast<uintptr_t>(image)); }
  void SetAlphaMask(RAlphaMask* mask, int32_t tint);
  void SetIconFunction(IconFunction function) { SetIcon(IconCallback, reinterpret_cast<uintptr_t>(function)); }
  // The object, owned when owned is true (a former owned object is deleted).
  void SetObject(RContentObject* value, bool owned);
  // Resets, then holds the document (owned).
  void SetSTML(RRichTextDocument* document);
  // Resets, then parses the markup into a new document, single-line when the text flags were.
  void SetRichText(const RString& markup);
  // The attachment; owned ones are deleted by Reset and the destructor.
  void SetAttachment(RObject* value, bool owned);
  // "stml" (then "text", "icon" and "bitmap" are not read), "text", "icon", "bitmap" (only
  // without "icon"), "font", "alignment", "borderx", "bordery" and "spacebetweentextandbitmap";
  // absent keys leave their fields. An unknown alignment throws RException and the keys after
  // it are not read.
  void LoadFromXml(RXmlItem& item);

  // The five measurements, in pixels, with the drawer's style values and fonts; the handle is
  // the one that holds this content.
  void GetSize(const RSharedContentData& handle, RDrawer& drawer, int32_t& w, int32_t& h) const;
  int32_t GetHeightForWidth(const RSharedContentData& handle, RDrawer& drawer, int32_t w, int32_t* outWidth) const;
  int32_t GetWidthForHeight(const RSharedContentData& handle, RDrawer& drawer, int32_t h) const;
  int32_t GetMinimumWidth(const RSharedContentData& handle, RDrawer& drawer) const;
  int32_t GetHeight(const RSharedContentData& handle, RDrawer& drawer) const;
  // Whether the content can trade width for height.
  bool CanFitHeight(const RSharedContentData& handle) const;
  bool IsEmpty(const RSharedContentData& handle) const;

  // The space kept around the content on each side, x and y: its own borders, else the style's.
  std::pair<int32_t, int32_t> GetBorders(RDrawer& drawer) const;
  // Draws the content into the inclusive rectangle, placed by the alignment, clipped to it.
  void Draw(const RSharedContentData& handle, RDrawer& drawer, const RRectangle& rectangle) const;
  // Draws an icon image fitted into the rectangle; an alpha mask is tinted with iconColor.
  void DrawIcon(RDrawer& drawer, const RRectangle& rectangle, const RBaseBitmap& image, uint8_t flags,
                uint8_t alpha, RColorOp op) const;

  uint16_t flags = 0;
  RString text;
  uint8_t textFlags = 8;
  uint8_t textAlpha = 255;
  int32_t textColor = 0;
  RColor ownTextColor;
  TextCallback textCallback = nullptr;
  int32_t font = -1;  // -1: the drawer's control's font
  uint8_t iconFlags = 0;
  uint8_t iconAlpha = 255;
  int32_t iconColor = 1;
  int32_t iconKind = IconImage;
  uintptr_t iconValue = 0;
  int32_t iconPlacement = IconLeft;
  int32_t spacing = 0;
  DrawCallback drawCallback = nullptr;  // with an object: draws instead, and the content has no size
  RContentObject* object = nullptr;
  RRichTextDocument* richText = nullptr;  // owned
  int16_t borderX = 0;
  int16_t borderY = 0;
  RAlignment alignment = AlignLeftTop;
  int32_t attachmentKind = AttachmentShared;
  RObject* attachment = nullptr;

private:
  struct IconSize
  {
    bool present = false;
    int32_t w = 0;
    int32_t h = 0;
  };
  void SetIcon(int32_t kind, uintptr_t value);
  void CopyFrom(const RContentData& other);
  void DeleteOwned();
  RFont* GetFont(RDrawer& drawer) const;
  bool HasOwnObject() const { return (flags & HasObject) != 0 && object; }
  bool HasOwnRichText() const { return (flags & HasRichText) != 0 && richText; }
  bool IsVerticalPlacement() const { return iconPlacement == IconBelow || iconPlacement == IconAbove; }
  // The larger of the own spacing and the style's for the placement.
  int32_t GetSpacing(RDrawer& drawer) const;
  IconSize GetIconSize(const RSharedContentData& handle, RDrawer& drawer) const;
  // The shown text in its font; false when there is no text to measure.
  bool GetTextSource(const RSharedContentData& handle, RDrawer& drawer, RTextLayout::Source& source) const;
};

// The block of size w x h placed in the inclusive rectangle by the alignment flags (1 left,
// 2 right, 4 top, 8 bottom; neither of a pair centres, rounding toward zero).
RRectangle AlignRectangle(uint8_t alignment, const RRectangle& area, int32_t w, int32_t h);

// The text with '<', '>', '&' and quotes written as entities, for user text inside markup.
RString REscapeMarkup(const RString& text);
