#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/REnumerations.h"
#include "foundation/RRectangle.h"
#include "graphics/RColor.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RPreparedBlend.h"

class RDrawer;

// The records of a textured item: an item is seven drawing states, each an ordered list of
// images with corner sizes and fill modes, then a fill and an outline. The records are read
// once from the definition and only read afterwards. [GUI thread]
namespace RTextured
{
// Draw-state bits of a control.
constexpr uint8_t StateEnabled = 1;
constexpr uint8_t StateFocused = 2;
constexpr uint8_t StateHighlighted = 4;
constexpr uint8_t StateClicked = 8;

// Indices of an item's states and alphas.
enum StateIndex : int32_t
{
  Normal = 0,
  Focused,
  Highlighted,
  FocusedHighlighted,
  Clicked,
  ClickedHighlighted,
  Disabled,
  StateCount
};

// The numbers of an image, also the defaults that flow down to a state's images.
struct ImageSettings
{
  int32_t minimalWidth = 0;
  int32_t minimalHeight = 0;
  int32_t horizontalCorner = 0;
  int32_t verticalCorner = 0;
  uint8_t horizontalFill = BitmapFillStretch;
  uint8_t verticalFill = BitmapFillStretch;
  uint8_t fill = BitmapFillStretch;
  uint8_t colorToMain[4] = {};
  uint8_t colorize = 1;
};

// The nine-part picture of an image at one target size, as DrawBitmapSliced lays it out.
struct SlicedPicture
{
  int32_t width = 0;
  int32_t height = 0;
  bool system = false;  // laid out as the window system's blends pick pixels
  RBitmap picture;
  RPreparedBlend prepared;  // the picture ready for "Alphablend" onto plain targets, made on first use
  std::vector<uint32_t> premultiplied;  // the same for system-backed targets, made on first use
};

struct Image : ImageSettings
{
  RBitmap bitmap;
  // Pictures at the sizes drawn lately, most recent first; made on first use and never
  // copied. [GUI thread]
  mutable std::vector<std::unique_ptr<SlicedPicture>> sliced;

  Image() = default;
  Image(const Image& other) : ImageSettings(other), bitmap(other.bitmap) {}
  Image& operator=(const Image&) = delete;
};

using ImageList = std::vector<std::unique_ptr<Image>>;

// The settings of a state, also the defaults that flow down from an item to its states.
struct StateSettings
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t minimalSizeByCorners = 0;
  int32_t cornerRadius = 0;
  int32_t op = ColorOpAlphablend;
  uint8_t alpha = 255;
  RColor fillColor;
  RColor outlineColor;
  int32_t fillBorderX = 0;
  int32_t fillBorderY = 0;
  int32_t gradientStep = 16;
};

// What flows down while an element is read.
struct ItemDefaults
{
  ImageSettings image;
  StateSettings state;
};

struct State : StateSettings
{
  int32_t defined = 0;
  ImageList images;

  State() = default;
  State(const State& other) { Copy(other); }
  State& operator=(const State& other)
  {
    if (this != &other)
      Copy(other);
    return *this;
  }
  // Every setting, then deep copies of the images.
  void Copy(const State& other);

  void GetMinimalSize(int32_t& outWidth, int32_t& outHeight) const;
  void GetImageSize(int32_t& outWidth, int32_t& outHeight) const;
  // The first image whose minimal size fits the rectangle; none when no image fits.
  const Image* ChooseImage(const RRectangle& rectangle) const;

  void Draw(RDrawer& drawer, const RRectangle& rectangle, uint8_t alpha) const;
  void DrawAtNaturalHeight(RDrawer& drawer, const RRectangle& rectangle, uint8_t alpha) const;
  void DrawFitted(RDrawer& drawer, const RRectangle& rectangle, uint8_t placement, uint8_t alpha) const;
  // Every image, its corners and minimal size, and the state's size, at (sx, sy).
  void Scale(double sx, double sy);
  // The pixels that the images hold at (sx, sy).
  int64_t ScaledPixels(double sx, double sy) const;

private:
  void DrawFillAndOutline(RDrawer& drawer, const RRectangle& rectangle, uint8_t alpha, bool gradient) const;
};

struct Item
{
  State states[StateCount];
  uint8_t alphas[StateCount] = {255, 255, 255, 255, 255, 255, 255};
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;

  static StateIndex SelectStateIndex(const Item& item, uint8_t drawState);
  static StateIndex SelectAlphaIndex(uint8_t drawState);
  const State& SelectState(uint8_t drawState) const { return states[SelectStateIndex(*this, drawState)]; }
  uint8_t SelectAlpha(uint8_t drawState) const { return alphas[SelectAlphaIndex(drawState)]; }

  void Draw(RDrawer& drawer, const RRectangle& rectangle, uint8_t drawState) const;
  void DrawFitted(RDrawer& drawer, const RRectangle& rectangle, uint8_t placement, uint8_t drawState) const;
  // Every state at (sx, sy), for pictures whose corners hold what must grow with the style.
  void Scale(double sx, double sy);
  int64_t ScaledPixels(double sx, double sy) const;
};

// trunc(value), held to the int32_t range (NaN gives the minimum).
inline int32_t TruncateToInt32(double value)
{
  const double t = std::trunc(value);
  if (!(t > -2147483648.0))
    return INT32_MIN;
  return t > 2147483647.0 ? INT32_MAX : int32_t(t);
}

// The rectangle moved by (dx, dy), its corners held to the int32_t range.
inline RRectangle MoveClamped(const RRectangle& r, int64_t dx, int64_t dy)
{
  return RClampedRectangle(r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy);
}

// Alpha a scaled by factor f (both 0 to 255): ((f + 1) x a) >> 8.
inline uint8_t ScaleAlpha(uint8_t alpha, uint8_t factor)
{
  return uint8_t(((int32_t(factor) + 1) * int32_t(alpha)) >> 8);
}

// One part of a bitmap into the target with a fill mode; a mode that cannot be drawn throws
// "Invalid bitmap layout flags specified for processing.". Nothing for an empty bitmap.
void DrawBitmapFill(RDrawer& drawer, const RRectangle& target, const RBitmap& bitmap, const RRectangle& source,
                    uint8_t mode, uint8_t alpha, RColorOp op);
// The nine-part cut: corners copied 1:1, edges and centre by their fill modes; a target of
// the source's size is one 1:1 copy.
void DrawBitmapSliced(RDrawer& drawer, const RRectangle& target, const RBitmap& bitmap, const RRectangle& source,
                      int32_t cornerWidth, int32_t cornerHeight, uint8_t centreFill, uint8_t horizontalFill,
                      uint8_t verticalFill, uint8_t alpha, RColorOp op);
// The image's whole bitmap by DrawBitmapSliced, with the same pixels; where the drawer is a
// software drawer over a plain bitmap and the target lies inside its clip, the nine parts
// are laid out once per size and then drawn in one blit. [GUI thread]
void DrawImageSliced(RDrawer& drawer, const RRectangle& target, const Image& image, uint8_t alpha, RColorOp op);
// Scales (width, height) up or down to touch the box, keeping the aspect; unchanged when a
// box side is not positive or a size side is 0.
void FitSizeKeepingAspect(int32_t& width, int32_t& height, int32_t boxWidth, int32_t boxHeight);
}  // namespace RTextured
