#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "graphics/drawer/RDrawer.h"

class RAlphaMask;
class RBitmap;

// The software drawer's fills, lines and shapes on a target bitmap: each picks one kernel
// instance per colour operation (0 and values above 16 draw nothing). The shapes take
// GDI on the target's system bitmap for opaque "Copy"/"Alphablend" when allowed.
// RDrawerToRBitmap's operations forward here. [GUI thread]
class RBitmapShapes
{
public:
  static int32_t FillRectangle(RBitmap* target, const RRectangle& rectangle, RColor color, RColorOp op);
  // Direction 1 runs left to right, any other top to bottom.
  static void FillRectangleGradient(RBitmap* target, const RRectangle& rectangle, RColor color1, RColor color2,
                                    int32_t direction, RColorOp op);
  // The mask pixel (mx, my) lands on the rectangle's top-left corner.
  static int32_t DrawAlphaMask(RBitmap* target, const RRectangle& rectangle, const RAlphaMask& mask, int32_t mx,
                               int32_t my, RColor color, RColorOp op);

  static void MoveTo(RBitmap* target, RPoint point);
  static void LineTo(RBitmap* target, RPoint point, RColor color, RColorOp op);
  static void MoveToF(RBitmap* target, RPointF point);
  static void LineToF(RBitmap* target, RPointF point, RColor color, RColorOp op);

  // GDI whenever the target has a system bitmap (no drawer flag is consulted).
  static void Rectangle(RBitmap* target, const RRectangle& rectangle, RColor color, RColorOp op);
  static void RoundRectangle(RBitmap* target, bool systemDrawingAllowed, const RRectangle& rectangle,
                             int32_t radius, RColor color, RColorOp op);
  static void FillRoundRectangle(RBitmap* target, bool systemDrawingAllowed, const RRectangle& rectangle,
                                 int32_t radius, RColor color, RColorOp op);
  static void Circle(RBitmap* target, bool systemDrawingAllowed, int32_t cx, int32_t cy, int32_t radius,
                     RColor color, RColorOp op);
  static void FillCircle(RBitmap* target, bool systemDrawingAllowed, int32_t cx, int32_t cy, int32_t radius,
                         RColor color, RColorOp op);
  // Software path: the pen moves to the first point and ends on the last.
  static void PolyLine(RBitmap* target, bool systemDrawingAllowed, const RPointList& points, RColor color,
                       RColorOp op);
  static void FillPolygon(RBitmap* target, bool systemDrawingAllowed, const RPointList& points, RColor color,
                          RColorOp op);

  // Plain bitmap lines.
  static bool ClipLine(const RRectangle& rectangle, RPoint& p0, RPoint& p1);
  // Overwrites colour and alpha ((alpha + 1) x coverage) >> 8 along the line.
  static void DrawLineAA(RBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RColor color,
                         uint8_t alpha);
  static void LineToAA(RBitmap& target, RPoint point, RColor color, uint8_t alpha);
  // color1 where x + y is even, color2 where odd, each blended by its own alpha.
  static void DrawDottedLine(RBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, RColor color1,
                             RColor color2);
};
