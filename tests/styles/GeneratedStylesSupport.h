#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "io/RXmlItem.h"
#include "tests/styles/TexturedTestSupport.h"
#include "windowing/control/RScrollBarInterface.h"
#include "windowing/control/RValueControlInterface.h"

// The textured styles that the build generates beside the library, loaded through the
// style choice as the editor loads them, and drawn control by control.
namespace GeneratedStyles
{
inline const char* const Folder = KELVANE_TEXTURED_STYLES;
inline const char* const Silver = "Silver (standard sliders)";
inline const char* const Default = "Default";
// The main colours the editor starts with.
inline const char* const SilverColors[4] = {"5072877C", "407392FF", "81B7E7DC", "12A3F1FF"};

// One of the shipped styles at one scale, for pictures of each.
struct Look
{
  const char* style;
  double scale;
  // "silver-100", "default-150": for picture names.
  std::string Name() const
  {
    std::string n = style == Silver ? "silver" : "default";
    return n + "-" + std::to_string(int(scale * 100 + 0.5));
  }
};
inline const Look Looks[] = {{Silver, 1.0}, {Silver, 1.5}, {Default, 1.0}, {Default, 1.5}};

// Draw states: enabled, focused, highlighted, clicked, disabled.
inline const uint8_t States[] = {1, 1 | 2, 1 | 4, 1 | 8, 0};
inline const char* const StateNames[] = {"enabled", "focused", "highlighted", "clicked", "disabled"};

// A control that reports the draw state it is given.
class StatedControl : public RControl
{
public:
  StatedControl() : RControl(nullptr, RString("c")) {}
  uint8_t GetDrawState() override { return drawState; }
  uint8_t drawState = 1;
};

// The generated style with the values that the controls above it would give; a real value
// control shows its own value and a real scroll bar its own thumb.
class ValuedStyle : public RTestTexturedStyle
{
public:
  double low = 0.0, high = 0.6, progress = 0.45;
  int32_t thumbFirst = 30, thumbLast = 70;

protected:
  void GetTrackerRange(RControl* control, double& l, double& h) override
  {
    if (dynamic_cast<RValueControlInterface*>(control))
      return RTestTexturedStyle::GetTrackerRange(control, l, h);
    l = low;
    h = high;
  }
  double GetProgressPosition(RControl*) override { return progress; }
  // The fixed thumb, moved back onto the track and cut at the first arrow in a bar too short for it.
  void UpdateScrollBarThumb(RControl* bar, int32_t arrowSize, int32_t locatorHeight, int32_t& first,
                            int32_t& last) override
  {
    if (dynamic_cast<RScrollBarInterface*>(bar))
      return RTestTexturedStyle::UpdateScrollBarThumb(bar, arrowSize, locatorHeight, first, last);
    const int32_t length =
        bar->controlType == ControlTypeHscrollbar ? bar->GetDisplayWidth() : bar->GetDisplayHeight();
    const int32_t end = length - arrowSize - 1, shift = std::max(0, thumbLast - end);
    first = std::max(thumbFirst - shift, arrowSize);
    last = thumbLast - shift;
  }
};

// Loads the named style from the build's styles folder with the main colours given (empty
// ones keep the definition's) at the scale and reads both parts; the first message of a
// failure, else "".
inline std::string Load(ValuedStyle& style, const std::string& name, const std::vector<std::string>& colors = {},
                        double scale = 1.0)
{
  return Outcome([&] {
    style.SetStylesFolder(RString::FromText(Folder));
    RXmlItem configuration;
    configuration.SetAttribute(RString("Style"), RString::FromText(name.c_str()));
    for (size_t i = 0; i < colors.size() && i < 4; ++i)
      if (!colors[i].empty())
        configuration.SetAttribute(RString("maincolor") + RString::FromInteger(int32_t(i)),
                                   RString::FromText(colors[i].c_str()));
    if (scale != 1.0)
    {
      configuration.SetAttributeDouble(RString("ResizeX"), scale);
      configuration.SetAttributeDouble(RString("ResizeY"), scale);
    }
    style.LoadConfiguration(configuration);
    style.ReadDefinition();
    style.ReadTexturedDefinition();
  });
}

// A drawer with a draw state of its own, as the control tree's drawers have.
class StatedDrawer : public RDrawerToRBitmap
{
public:
  using RDrawerToRBitmap::RDrawerToRBitmap;
  uint8_t GetState() override { return state; }
  void SetState(uint8_t value) override { state = value; }
  uint8_t state = 1;
};

// Draws one control of the kind and size in the draw state with its top-left corner at
// (x, y) of the target.
inline void DrawKind(ValuedStyle& style, RBitmap& target, RControlType kind, int32_t width, int32_t height,
                     uint8_t drawState, int32_t x, int32_t y, RCaptionType caption = CaptionNone)
{
  StatedControl control;
  RTexturedStyle::SetValueButtonFlag(control);
  control.SetControlType(kind);
  control.captionType = caption;
  control.width = width;
  control.height = height;
  control.drawState = drawState;
  StatedDrawer drawer(&target);
  drawer.SetClipRectangle({0, 0, target.GetWidth() - 1, target.GetHeight() - 1});
  RDrawer cell(&drawer, x, y, width, height);
  style.DrawControl(&control, cell);
}

inline RColor Pixel(const RBitmap& b, int32_t x, int32_t y)
{
  return b.GetPixels()[size_t(y) * size_t(b.GetWidth()) + size_t(x)];
}

// Hue on the 0..255 circle.
inline int32_t Hue(RColor c)
{
  int32_t h = 0, s = 0, v = 0;
  c.GetHSV(h, s, v);
  return h;
}
inline int32_t Saturation(RColor c)
{
  int32_t h = 0, s = 0, v = 0;
  c.GetHSV(h, s, v);
  return s;
}
inline int32_t HueDistance(int32_t a, int32_t b)
{
  const int32_t d = (a - b + 256) % 256;
  return d > 128 ? 256 - d : d;
}
// The first column of a caption strip's title, as a picture of the window shows it (BGRA
// pixels with At(x, y)): the leftmost pixel in the left quarter of the strip, clear of its
// outline, that stands off the strip's middle in its row by more than 200 over the three
// channels; -1 without one.
template <class Image>
int32_t FirstTitleInk(const Image& image, const RControl* panel)
{
  int32_t first = -1;
  for (int32_t y = panel->windowY + 2; y < panel->windowY + panel->styleClientRect.y1 - 2; ++y)
  {
    const uint32_t strip = image.At(panel->windowX + panel->width / 2, y);
    for (int32_t x = panel->windowX + 1; x < panel->windowX + panel->width / 4; ++x)
    {
      const uint32_t p = image.At(x, y);
      int32_t distance = 0;
      for (int32_t shift : {0, 8, 16})
        distance += std::abs(int32_t((p >> shift) & 255) - int32_t((strip >> shift) & 255));
      if (distance > 200 && (first < 0 || x < first))
        first = x;
    }
  }
  return first;
}

// Where a slider's fill ends along its track, 0..1, in a picture of its window (BGRA pixels
// with At(x, y)): the last blue column of the track's middle row, left of the value button,
// measured as the style places the fill's end (inside the track's borders); -1 when no
// column is blue.
template <class Image>
double SliderFill(const Image& image, RTexturedStyle& style, RControl* tracker)
{
  const RRectangle button = style.GetTrackerValueButtonRectangle(tracker);
  const int32_t room = button.x2 >= button.x1 ? button.x1 : tracker->width;
  const int32_t y = tracker->windowY + tracker->height / 2;
  int32_t last = -1;
  for (int32_t x = 0; x < room; ++x)
  {
    const uint32_t p = image.At(tracker->windowX + x, y);
    const int32_t blue = int32_t(p & 255), red = int32_t((p >> 16) & 255);
    if (blue > 100 && blue - red > 60)
      last = x;
  }
  const int32_t border = style.tracker.borderSize, length = room - 1 - 2 * border;
  return last < 0 || length <= 0 ? -1.0 : double(last - border) / length;
}

// How close ink comes to a window's left, right and bottom edges in a picture of it (BGRA
// pixels with At(x, y)), within the given rectangles of the window: ink is a pixel that stands
// off what the bare window draws there by more than 40 in a channel, so the window's own frame
// and body are none. The distance counts the pixels between the ink and the edge; a large
// number when there is no ink.
template <class Image>
int32_t InkDistanceFromEdges(const Image& image, ValuedStyle& style, RControl* window,
                             const std::vector<RRectangle>& areas)
{
  RBitmap bare(image.width, image.height);
  bare.Fill(RColor(255, 255, 255));
  DrawKind(style, bare, ControlTypeWindow, image.width, image.height, window->GetDrawState(), 0, 0,
           RCaptionType(window->captionType));
  int32_t nearest = 1 << 20;
  for (const RRectangle& area : areas)
    for (int32_t y = std::max(area.y1, 0); y <= std::min(area.y2, image.height - 1); ++y)
      for (int32_t x = std::max(area.x1, 0); x <= std::min(area.x2, image.width - 1); ++x)
      {
        const uint32_t p = image.At(x, y);
        const RColor q = Pixel(bare, x, y);
        if (std::abs(int32_t((p >> 16) & 255) - q.red) > 40 || std::abs(int32_t((p >> 8) & 255) - q.green) > 40 ||
            std::abs(int32_t(p & 255) - q.blue) > 40)
          nearest = std::min({nearest, x, image.width - 1 - x, image.height - 1 - y});
      }
  return nearest;
}

// A control's rectangle in its window.
inline RRectangle WindowRectangle(const RControl* control)
{
  return {control->windowX, control->windowY, control->windowX + control->width - 1,
          control->windowY + control->height - 1};
}

// The largest channel, the value of hue, saturation and value.
inline int32_t Value(RColor c)
{
  return std::max({c.red, c.green, c.blue});
}
}  // namespace GeneratedStyles
