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
class RDrawer;
class RFont;
class RXmlItem;

// What a control or an item shows and how: the text with its flags, colour and font, an icon
// with its placement, spacing, borders and alignment. It measures itself for layouts. No lock: the holder of the content
// guards it.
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
  using TextCallback = RString (*)(const RContentData& content);
  using IconFunction = RBaseBitmap* (*)(const RContentData& content);

  RContentData() { Reset(); }
  RContentData(const RContentData& other) = default;
  RContentData& operator=(const RContentData& other) = default;
  virtual ~RContentData() = default;

  // Every field back to its default; the alignment, own colour and borders keep theirs.
  void Reset();
  void SetText(const RString& value);
  void SetBorders(int32_t x, int32_t y);
  void SetStdIcon(int32_t index) { SetIcon(IconStdIcon, uintptr_t(index)); }
  void SetStdBitmap(int32_t index) { SetIcon(IconStdBitmap, uintptr_t(index)); }
  void SetImage(RBaseBitmap* image) { SetIcon(IconImage, reinterpret_cast<uintptr_t>(image)); }
  void SetAlphaMask(RAlphaMask* mask, int32_t tint);
  void SetIconFunction(IconFunction function) { SetIcon(IconCallback, reinterpret_cast<uintptr_t>(function)); }
  // "text", "icon", "bitmap" (only without "icon"), "font", "alignment", "borderx", "bordery"
  // and "spacebetweentextandbitmap"; absent keys leave their fields. An unknown alignment
  // throws RException and the keys after it are not read.
  void LoadFromXml(RXmlItem& item);

  // The five measurements, in pixels, with the drawer's style values and fonts.
  void GetSize(RDrawer& drawer, int32_t& w, int32_t& h) const;
  int32_t GetHeightForWidth(RDrawer& drawer, int32_t w, int32_t* outWidth) const;
  int32_t GetWidthForHeight(RDrawer& drawer, int32_t h) const;
  int32_t GetMinimumWidth(RDrawer& drawer) const;
  int32_t GetHeight(RDrawer& drawer) const;
  bool CanFitHeight() const;
  // The callback's text when one is set, else the stored text.
  RString GetText() const { return textCallback ? textCallback(*this) : text; }
  bool IsEmpty() const;
  // The icon image of the kind (an RBitmap or an RAlphaMask), or null.
  RBaseBitmap* GetIcon(RDrawer& drawer) const;

  // Draws the content into the inclusive rectangle, placed by the alignment, clipped to it.
  void Draw(RDrawer& drawer, const RRectangle& rectangle) const;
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
  int16_t borderX = 0;
  int16_t borderY = 0;
  RAlignment alignment = AlignLeftTop;

private:
  struct IconSize
  {
    bool present = false;
    int32_t w = 0;
    int32_t h = 0;
  };
  void SetIcon(int32_t kind, uintptr_t value);
  RFont* GetFont(RDrawer& drawer) const;
  bool IsVerticalPlacement() const { return iconPlacement == IconBelow || iconPlacement == IconAbove; }
  // The larger of the own spacing and the style's for the placement.
  int32_t GetSpacing(RDrawer& drawer) const;
  IconSize GetIconSize(RDrawer& drawer) const;
  // The own borders, else the style's: x and y.
  std::pair<int32_t, int32_t> GetBorders(RDrawer& drawer) const;
  // The shown text in its font; false when there is no text to measure.
  bool GetTextSource(RDrawer& drawer, RTextLayout::Source& source) const;
};

// The block of size w x h placed in the inclusive rectangle by the alignment flags (1 left,
// 2 right, 4 top, 8 bottom; neither of a pair centres, rounding toward zero).
RRectangle AlignRectangle(uint8_t alignment, const RRectangle& area, int32_t w, int32_t h);
