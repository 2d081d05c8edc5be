#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "foundation/RList.h"
#include "foundation/RObject.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "foundation/RVector2D.h"
#include "graphics/RColor.h"

class RAlphaMask;
class RBaseBitmap;
class RBitmap;
class RFont;

using RPoint = RVector2DT<int32_t>;
using RPointF = RVector2DT<double>;
using RPointList = RList<RPoint>;

// The drawing surface. The base is a view onto a parent drawer through an offset: its own
// operations shift coordinates and forward (nothing happens without a parent).
// Rectangles are inclusive. Drawing has no result and reports no errors. [GUI thread]
class RDrawer : public RObject
{
public:
  RDrawer() = default;
  RDrawer(RDrawer* parent, int32_t offsetX, int32_t offsetY, int32_t width = 0, int32_t height = 0)
    : parent(parent), offsetX(offsetX), offsetY(offsetY), width(width), height(height)
  {
  }

  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  virtual RBaseBitmap* GetStdIcon(int32_t index);
  virtual RBitmap* GetStdBitmap(int32_t index);
  virtual RFont* GetStdFont(int32_t index);
  virtual RColor GetStdColor(int32_t index);
  virtual int32_t GetStdValue(int32_t index);
  virtual int32_t GetStateAlpha();
  virtual int32_t ScaleX(int32_t value);
  virtual int32_t ScaleY(int32_t value);
  virtual uint8_t GetState();
  virtual void SetState(uint8_t state);
  virtual RRectangle GetClipRectangle();
  virtual void SetClipRectangle(const RRectangle& rectangle);
  virtual void PatBlt(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                      uint8_t opacity, RColorOp op);
  virtual void BitBlt(const RRectangle& rectangle, const RBitmap& source, int32_t sx, int32_t sy, uint8_t opacity,
                      RColorOp op);
  virtual int32_t DrawAlphaMask(const RRectangle& rectangle, const RAlphaMask& mask, int32_t sx, int32_t sy,
                                RColor color, RColorOp op);
  virtual void StretchBlt(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                          uint8_t opacity, RColorOp op);
  virtual void StretchBltH(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                           uint8_t opacity, RColorOp op);
  virtual void StretchBltV(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                           uint8_t opacity, RColorOp op);
  // Flags: 0x01 left, 0x02 right, 0x04 full width, 0x08 top, 0x10 bottom, 0x20 full height.
  virtual void DrawBitmapFitted(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                                uint8_t flags, uint8_t opacity, RColorOp op);
  virtual int32_t AlignedTextOut(RFont* font, const RRectangle& rectangle, const RString& text, uint32_t flags,
                                 RColor color, RColorOp op);
  virtual void MoveTo(RPoint point);
  virtual void LineTo(RPoint point, RColor color, RColorOp op);
  virtual void MoveToF(RPointF point);
  virtual void LineToF(RPointF point, RColor color, RColorOp op);
  virtual void Rectangle(const RRectangle& rectangle, RColor color, RColorOp op);
  virtual int32_t FillRectangle(const RRectangle& rectangle, RColor color, RColorOp op);
  virtual void FillRectangleGradient(const RRectangle& rectangle, RColor color1, RColor color2, int32_t direction,
                                     RColorOp op);
  virtual void RoundRectangle(const RRectangle& rectangle, int32_t radius, RColor color, RColorOp op);
  virtual void FillRoundRectangle(const RRectangle& rectangle, int32_t radius, RColor color, RColorOp op);
  virtual void Circle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op);
  virtual void FillCircle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op);
  virtual void PolyLine(const RPointList& points, RColor color, RColorOp op);
  virtual void FillPolygon(const RPointList& points, RColor color, RColorOp op);
  virtual RColor GetPixel(RPoint point);
  virtual void SetPixel(RPoint point, RColor color);

  // Colour 1 at both edges, colour 2 in the middle; direction 2 runs top to bottom.
  void FillRectangleMirroredGradient(const RRectangle& rectangle, RColor color1, RColor color2, int32_t direction,
                                     RColorOp op);

  uint8_t GetTextShadowAlpha() const { return textShadowAlpha; }
  void SetTextShadowAlpha(uint8_t alpha) { textShadowAlpha = alpha; }

protected:
  RRectangle Shift(const RRectangle& r) const { return {r.x1 + offsetX, r.y1 + offsetY, r.x2 + offsetX, r.y2 + offsetY}; }
  RPoint Shift(RPoint p) const { return {p.x + offsetX, p.y + offsetY}; }

  RDrawer* parent = nullptr;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t textShadowAlpha = 0;
};

// Sets a clip rectangle on a drawer for a scope, optionally intersected with the current one.
class RClipGuard
{
public:
  RClipGuard(RDrawer& drawer, const RRectangle& rectangle, bool intersect);
  ~RClipGuard();
  RClipGuard(const RClipGuard&) = delete;
  RClipGuard& operator=(const RClipGuard&) = delete;

private:
  RDrawer& drawer;
  RRectangle saved;
};
