/*
 * Gives tests of rich text a drawer whose output can be recognised by exact colour. The overrides
 * answer each request for a font, colour, icon or value by its index and fall back to a default
 * for the other indices. PixelBox then finds where one colour landed in the bitmap that the drawer
 * was given.
 */
#pragma once

#include <algorithm>
#include <climits>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/font/RFont.h"

// A bitmap drawer with a small style for rich text: monospaced fonts (font 4 "large1" is
// twice as high), distinct colours, 16 x 16 icons and a few standard values.
class RichTextDrawer : public RDrawerToRBitmap
{
public:
  static constexpr RColor Text{200, 0, 0};
  static constexpr RColor Shape{0, 0, 200};
  static constexpr RColor Green{0, 110, 0};

  explicit RichTextDrawer(RBitmap* target) : RDrawerToRBitmap(target)
  {
    RFontDescriptor file;
    file.SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    normal.LoadFromFile(file);
    normal.SetSize(-16, -16);
    large.LoadFromFile(file);
    large.SetSize(-32, -32);
    icon.Create(16, 16);
    icon.Fill(RColor(0, 200, 200));
    tall.Create(12, 60);
    tall.Fill(RColor(90, 60, 30));
  }
  RFont* GetStdFont(int32_t index) override
  {
    // Every request counts, also a repeated one, so a test can compare the count before and after
    // an action.
    ++fontsAsked;
    return index == 4 ? &large : &normal;
  }
  RColor GetStdColor(int32_t index) override
  {
    switch (index)
    {
      case 0:
        return Text;
      case 1:
        return Shape;
      case 6:
        return Green;
      default:
        return RColor(100, 100, 100);
    }
  }
  // The pointer is to a member, so it is valid only while this drawer lives.
  RBaseBitmap* GetStdIcon(int32_t index) override { return index == 30 ? &tall : &icon; }
  int32_t GetStdValue(int32_t index) override { return index == 19 ? 20 : 0; }  // maxstdiconsizex
  int32_t ScaleX(int32_t value) override { return value; }
  int32_t ScaleY(int32_t value) override { return value; }
  int32_t GetStateAlpha() override { return 255; }

  RFont normal;
  RFont large;
  RBitmap icon;
  RBitmap tall;
  int32_t fontsAsked = 0;
};

// The inclusive box of the pixels matching the test, empty (x1 > x2) when none does.
template <class Test>
RRectangle PixelBox(const RBitmap& bitmap, const RRectangle& area, Test test)
{
  // Starts inverted so that the first match sets all four edges: a hit at (5, 7) gives {5, 7, 5,
  // 7}.
  RRectangle box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The area is clipped to the bitmap with both edges inclusive; an area wholly outside gives no
  // iterations.
  for (int32_t y = std::max(0, area.y1); y <= std::min(bitmap.GetHeight() - 1, area.y2); ++y)
    for (int32_t x = std::max(0, area.x1); x <= std::min(bitmap.GetWidth() - 1, area.x2); ++x)
      if (test(bitmap.GetPixels()[y * bitmap.GetWidth() + x]))
        box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
  return box;
}

inline bool IsWhite(RColor p)
{
  return p.red == 255 && p.green == 255 && p.blue == 255;
}
