#pragma once

#include <cstdint>

#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "graphics/RColor.h"

class RDrawer;

// A parsed rich-text document as content sees it. The document class lives in a higher
// layer and registers a factory here. Measuring lays the document out again. [GUI thread]
class RRichTextDocument
{
public:
  using Factory = RRichTextDocument* (*)();

  virtual ~RRichTextDocument() = default;
  // A deep copy.
  virtual RRichTextDocument* CloneDocument() const = 0;
  // Every paragraph made after this does not wrap.
  virtual void SetSingleLine(bool singleLine) = 0;
  // Parses the markup; syntax errors throw RException.
  virtual void SetText(const RString& markup) = 0;
  virtual int32_t MeasureUnwrappedHeight(RDrawer& drawer, int32_t font) = 0;
  virtual int32_t GetWidthForHeight(RDrawer& drawer, int32_t height, int32_t font) = 0;
  virtual int32_t GetHeightForWidth(RDrawer& drawer, int32_t width, int32_t* usedWidth, int32_t font) = 0;
  virtual int32_t MeasureMinimumWidth(RDrawer& drawer, int32_t font) = 0;
  // A colour of alpha 0 means the style's text colour.
  virtual void Draw(RDrawer& drawer, const RRectangle& rectangle, bool inverted, int32_t font, RColor color) = 0;
  // True when one of its items can trade width for height.
  virtual bool CanWrap() = 0;

  // The registered factory's new empty document; RException when none is registered.
  static RRichTextDocument* Create();
  // [process start, before any content is made]
  static void SetFactory(Factory factory);
};
