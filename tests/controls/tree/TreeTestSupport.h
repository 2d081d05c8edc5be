/*
 * Gives tree tests pixels they can predict and input they can aim. The fixture hands its style to
 * the base fixture through CreateStyle, and the constants the style answers metric queries with
 * are the ones a test can compute row and box positions from. The text helpers turn stored
 * elements and strings into std::string for comparison.
 */
#pragma once
// Trees in a test window: a style that draws rows, lines, boxes and checks in flat colours
// and has tree metrics, input at row positions and XML from text.

#include <cstring>
#include <algorithm>
#include <string>

#include "controls/RControlsTestSupport.h"
#include "io/RXmlItem.h"

class RTreeTestStyle : public RControlTestStyle
{
public:
  static constexpr int32_t RowHeight = 18;
  static constexpr int32_t CheckBox = 11;
  static inline const RColor SelectionColor{40, 90, 220};
  static inline const RColor LineColor{120, 120, 120};
  static inline const RColor BoxColor{200, 120, 0};
  static inline const RColor CheckedColor{200, 0, 0};
  static inline const RColor UncheckedColor{255, 255, 255};

  // Only the two tree metrics are answered here; every other value comes from the base style.
  int32_t GetStdValue(int32_t value) override
  {
    if (value == StdValueDefaulttreeitemheight)
      return RowHeight;
    if (value == StdValueTreeitemcheckboxsize)
      return CheckBox;
    return RControlTestStyle::GetStdValue(value);
  }
  void DrawItemSelection(RControl*, RDrawer& drawer, RRectangle rectangle, uint8_t flags, uint8_t) override
  {
    // Without bit 0x08 nothing is painted, so the row keeps its background.
    if (flags & 0x08)
      drawer.FillRectangle(rectangle, SelectionColor, ColorOpCopy);
  }
  void DrawTreeLines(RControl*, RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override
  {
    // The ends may come in either order, so they are sorted into a rectangle first.
    drawer.FillRectangle(RRectangle{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)},
                         LineColor, ColorOpCopy);
  }
  void DrawTreeExpandBox(RControl*, RDrawer& drawer, RRectangle rectangle, int32_t x, int32_t y,
                         uint8_t open) override
  {
    drawer.FillRectangle(rectangle, BoxColor, ColorOpCopy);
    drawer.FillRectangle(RRectangle{rectangle.x1 + 2, y, rectangle.x2 - 2, y}, UncheckedColor, ColorOpCopy);
    // A closed item gets the upright bar too, making a plus; an open one keeps the minus.
    if (!open)
      drawer.FillRectangle(RRectangle{x, rectangle.y1 + 2, x, rectangle.y2 - 2}, UncheckedColor, ColorOpCopy);
  }
  void DrawItemCheckBox(RControl*, RDrawer& drawer, uint8_t state, RRectangle rectangle) override
  {
    // Either of the low two bits counts as checked: 1, 2 and 3 fill with CheckedColor, 0 and 4 do
    // not.
    drawer.FillRectangle(rectangle, (state & 3) ? CheckedColor : UncheckedColor, ColorOpCopy);
  }
};

class RTreeTest : public RControlsTest
{
protected:
  RTestStyle* CreateStyle() override { return new RTreeTestStyle; }

  static std::string Xml(const RXmlItem& item)
  {
    RMemoryStream stream;
    item.SaveToStream(stream, true, RString("utf-8"));
    std::string text(size_t(stream.GetSize()), '\0');
    stream.Seek(0, 0);
    stream.Read(text.data(), int32_t(text.size()));
    // Only the element, without the declaration.
    const size_t start = text.find("?>");
    std::string element = start == std::string::npos ? text : text.substr(start + 2);
    // Line breaks go everywhere, inside values too, so comparisons ignore them.
    std::erase(element, '\n');
    return element;
  }
  static std::string Text(const RString& text)
  {
    std::string result;
    // Each character is cut to one char, so this suits ASCII text.
    for (int32_t i = 0; i < text.GetLength(); ++i)
      result += char(text.At(i));
    return result;
  }

  void Wheel(RControl* control, int32_t delta, int32_t x = 20, int32_t y = 10)
  {
    Driver::Wheel(delta, ScreenX(control, x), ScreenY(control, y));
    Pump();
  }
  void Tap(int32_t vk)
  {
    Key(vk, true);
    Key(vk, false);
  }
};
