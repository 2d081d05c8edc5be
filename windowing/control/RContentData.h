#pragma once

#include <cstdint>
#include <utility>

#include "foundation/REnumerations.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "graphics/RColor.h"
#include "graphics/font/RTextLayout.h"

class RDrawer;
class RFont;
class RXmlItem;

// What a control or an item shows and how: the text with its flags, colour, font, borders,
// spacing and alignment. It measures itself for layouts. No lock: the holder of the content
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
  using TextCallback = RString (*)(const RContentData& content);

  RContentData() { Reset(); }
  RContentData(const RContentData& other) = default;
  RContentData& operator=(const RContentData& other) = default;
  virtual ~RContentData() = default;

  // Every field back to its default; the alignment, own colour and borders keep theirs.
  void Reset();
  void SetText(const RString& value);
  void SetBorders(int32_t x, int32_t y);
  // "text", "alignment", "borderx", "bordery" and "spacebetweentextandbitmap"; absent keys
  // leave their fields. An unknown alignment throws RException.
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

  uint16_t flags = 0;
  RString text;
  uint8_t textFlags = 8;
  uint8_t textAlpha = 255;
  int32_t textColor = 0;
  RColor ownTextColor;
  TextCallback textCallback = nullptr;
  int32_t font = -1;
  int32_t spacing = 0;
  int16_t borderX = 0;
  int16_t borderY = 0;
  RAlignment alignment = AlignLeftTop;

private:
  RFont* GetFont(RDrawer& drawer) const;
  // The own borders, else the style's: x and y.
  std::pair<int32_t, int32_t> GetBorders(RDrawer& drawer) const;
  // The shown text in its font; false when there is no text to measure.
  bool GetTextSource(RDrawer& drawer, RTextLayout::Source& source) const;
};

// The block of size w x h placed in the inclusive rectangle by the alignment flags (1 left,
// 2 right, 4 top, 8 bottom; neither of a pair centres, rounding toward zero).
RRectangle AlignRectangle(uint8_t alignment, const RRectangle& area, int32_t w, int32_t h);
