#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "foundation/RString.h"
#include "values/RContentData.h"

class RAlphaMask;
class RBaseBitmap;
class RFormatter;
class RRichTextDocument;
class RXmlItem;

// Reference-counted handle to display content. Copies share one block; a change through a
// handle first makes its block private (copy-on-write). Measuring and drawing go through the
// handle, which the content's callbacks receive.
// [one thread per handle; blocks may be shared across threads: the count is atomic]
class RSharedContentData
{
public:
  RSharedContentData();  // no content (flags 0)
  // The text (with the text flag) and its text flags.
  RSharedContentData(const RString& text, int32_t textFlags);
  RSharedContentData(const RFormatter& text, int32_t textFlags);
  RSharedContentData(const char* text, int32_t textFlags);
  // A text with a standard icon or bitmap at the placement.
  RSharedContentData(const RString& text, RStdIcon icon, int32_t placement);
  RSharedContentData(const RString& text, RStdBitmap bitmap, int32_t placement);
  // Takes the document over.
  explicit RSharedContentData(RRichTextDocument* document);
  RSharedContentData(RStdIcon icon, int32_t iconFlags);
  // The image is not owned.
  RSharedContentData(RBaseBitmap* image, int32_t iconFlags);
  RSharedContentData(RAlphaMask* mask, int32_t tint, int32_t iconFlags);
  RSharedContentData(RStdBitmap bitmap, int32_t iconFlags);
  RSharedContentData(const RSharedContentData& other);
  RSharedContentData& operator=(const RSharedContentData& other);
  ~RSharedContentData();

  const RContentData& Get() const;
  const RContentData* operator->() const { return &Get(); }
  // The content made private to this handle, to change it.
  RContentData& Edit();

  // The callback's text when one is set, else the stored text.
  RString GetText() const;
  // The icon image of the icon kind (an RBitmap or an RAlphaMask), or null.
  RBaseBitmap* GetIcon(RDrawer& drawer) const;
  int32_t GetTextFlags() const;
  bool HasText() const;
  // Sets the text with the text flag (any text callback is cleared).
  void SetText(const RString& text);
  void SetTextFlags(int32_t textFlags);
  // The content keys of a control element; copy-on-write first.
  void LoadFromXml(RXmlItem& item);
  int32_t GetReferenceCount() const;
  bool SharesBlockWith(const RSharedContentData& other) const { return block == other.block; }

  // The content's measurements and drawing with this handle.
  void GetSize(RDrawer& drawer, int32_t& w, int32_t& h) const { Get().GetSize(*this, drawer, w, h); }
  int32_t GetHeightForWidth(RDrawer& drawer, int32_t w, int32_t* outWidth) const
  {
    return Get().GetHeightForWidth(*this, drawer, w, outWidth);
  }
  int32_t GetWidthForHeight(RDrawer& drawer, int32_t h) const { return Get().GetWidthForHeight(*this, drawer, h); }
  int32_t GetMinimumWidth(RDrawer& drawer) const { return Get().GetMinimumWidth(*this, drawer); }
  int32_t GetHeight(RDrawer& drawer) const { return Get().GetHeight(*this, drawer); }
  bool CanFitHeight() const { return Get().CanFitHeight(*this); }
  bool IsEmpty() const { return Get().IsEmpty(*this); }
  void Draw(RDrawer& drawer, const RRectangle& rectangle) const { Get().Draw(*this, drawer, rectangle); }
  // Draws the content; one wider or taller than the rectangle is drawn in the small
  // standard font, so that a short text in a small box shows whole. A value text still too
  // wide sheds its aside in parentheses ("90° (25.0%)"), then its unit ("-32 samples").
  void DrawFitting(RDrawer& drawer, const RRectangle& rectangle) const;

private:
  struct Block;
  static void Release(Block* block);
  Block* block;
};
