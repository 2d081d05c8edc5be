#pragma once

#include "graphics/bitmap/RPreparedBlend.h"
#include "graphics/drawer/RBlitDCs.h"
#include "graphics/drawer/RDrawer.h"

// The software drawer: draws into a target bitmap (not owned) under a colour operation,
// one kernel instance per operation; "Alphablend" onto a system-backed target and exact
// copies between system bitmaps go through GDI, through DCs kept for the drawer's life.
// [GUI thread]
class RDrawerToRBitmap : public RDrawer
{
public:
  RDrawerToRBitmap() = default;
  explicit RDrawerToRBitmap(RBitmap* target, bool systemDrawingAllowed = false)
    : target(target), systemDrawingAllowed(systemDrawingAllowed)
  {
  }

  RBitmap* GetTarget() const { return target; }
  void SetTarget(RBitmap* bitmap);
  // Where the target's pixel (0, 0) lies in the drawer's coordinates, (0, 0) unless set: a
  // target holding only part of what is drawn starts there.
  RPoint GetOrigin() const { return origin; }
  void SetOrigin(RPoint value) { origin = value; }
  bool IsSystemDrawingAllowed() const { return systemDrawingAllowed; }
  void SetSystemDrawingAllowed(bool allowed) { systemDrawingAllowed = allowed; }

  int32_t GetWidth() override;
  int32_t GetHeight() override;
  RRectangle GetClipRectangle() override;
  void SetClipRectangle(const RRectangle& rectangle) override;
  void PatBlt(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect, uint8_t opacity,
              RColorOp op) override;
  void BitBlt(const RRectangle& rectangle, const RBitmap& source, int32_t sx, int32_t sy, uint8_t opacity,
              RColorOp op) override;
  void StretchBlt(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect, uint8_t opacity,
                  RColorOp op) override;
  void StretchBltH(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                   uint8_t opacity, RColorOp op) override;
  void StretchBltV(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect,
                   uint8_t opacity, RColorOp op) override;
  int32_t DrawAlphaMask(const RRectangle& rectangle, const RAlphaMask& mask, int32_t sx, int32_t sy, RColor color,
                        RColorOp op) override;
  int32_t AlignedTextOut(RFont* font, const RRectangle& rectangle, const RString& text, uint32_t flags, RColor color,
                         RColorOp op) override;
  void MoveTo(RPoint point) override;
  void LineTo(RPoint point, RColor color, RColorOp op) override;
  void MoveToF(RPointF point) override;
  void LineToF(RPointF point, RColor color, RColorOp op) override;
  void Rectangle(const RRectangle& rectangle, RColor color, RColorOp op) override;
  int32_t FillRectangle(const RRectangle& rectangle, RColor color, RColorOp op) override;
  void FillRectangleGradient(const RRectangle& rectangle, RColor color1, RColor color2, int32_t direction,
                             RColorOp op) override;
  void RoundRectangle(const RRectangle& rectangle, int32_t radius, RColor color, RColorOp op) override;
  void FillRoundRectangle(const RRectangle& rectangle, int32_t radius, RColor color, RColorOp op) override;
  void Circle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op) override;
  void FillCircle(int32_t cx, int32_t cy, int32_t radius, RColor color, RColorOp op) override;
  void PolyLine(const RPointList& points, RColor color, RColorOp op) override;
  void FillPolygon(const RPointList& points, RColor color, RColorOp op) override;
  // Blends the prepared picture with its upper left corner at (x, y) onto a plain target, within
  // the clip; false (nothing drawn) for a system-backed target or where RPreparedBlend refuses.
  bool BlendPrepared(int32_t x, int32_t y, const RPreparedBlend& prepared);
  // "Alphablend" of premultiplied pixels (rows of width, as RBitmap::Premultiplied gives them)
  // with their upper left corner at (x, y) onto a system-backed target, straight into its bits
  // with the pixels GDI's blend would give, within the clip; false (nothing drawn) for other
  // targets, or where the bitmap's clip differs from its system bitmap's and does not hold them.
  bool BlendPremultiplied(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                          uint8_t opacity);
  RColor GetPixel(RPoint point) override;
  void SetPixel(RPoint point, RColor color) override;

  // Gives the bitmap a system-backed size; a failure leaves it empty.
  static void CreateBitmap(RBitmap& bitmap, int32_t width, int32_t height);
  // Drops the premultiplied copy so that the next GDI blit rebuilds it.
  static void UpdateBitmap(RBitmap& bitmap);
  // Ensures the premultiplied copy; false for an empty bitmap or when it cannot be made.
  static bool PrepareBitmap(const RBitmap& bitmap);

protected:
  // Drawer coordinates to the target's, held to the int32_t range.
  RRectangle ToTarget(const RRectangle& r) const;
  RPoint ToTarget(RPoint p) const;
  RPointList ToTarget(const RPointList& points) const;
  RRectangle FromTarget(const RRectangle& r) const;

  RBitmap* target = nullptr;
  RPoint origin;
  bool systemDrawingAllowed = false;

private:
  RBlitDCs dcs;
};
