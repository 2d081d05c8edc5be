/*
 * Paints the icons, bitmaps and cursors of the style as fixed compositions of discs, lines,
 * polygons and arcs. Each Draw function makes an empty StyleCanvas of its own, picks a composition
 * by index and calls Resolve to write the averaged picture into target. Small helpers hold the
 * shapes that are shared or need some arithmetic. Fills replace what lies under them, so the order
 * of the calls within a case is part of the picture. An index without a case throws before
 * Resolve, which leaves target as it was.
 */
#include "tools/make-style/StyleArt.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/REnumerations.h"
#include "tools/make-style/StyleCanvas.h"

using namespace StylePalette;

namespace
{
// Measured in pixels of the finished icon; cases that need a finer or bolder line pass their own
// number.
constexpr double W = 1.6;  // stroke width of the icons

// dx and dy must form a unit vector, because they scale every distance here. For (1, 0) the middle
// moves to (9.5, 8), the tip lands on (12, 8) and the back corners on (6, 13) and (6, 3).
void Chevron(StyleCanvas& c, double dx, double dy)
{
  // A filled arrow head pointing along (dx, dy), centred on the icon.
  const double px = -dy, py = dx;
  const double cx = 8 + dx * 1.5, cy = 8 + dy * 1.5;
  c.Polygon({{cx + dx * 2.5, cy + dy * 2.5},
             {cx - dx * 3.5 + px * 5, cy - dy * 3.5 + py * 5},
             {cx - dx * 3.5 - px * 5, cy - dy * 3.5 - py * 5}},
            Ink);
}

// r runs from the centre to the end of an arm without its round cap, so the sign reaches r + w /
// 2. With r 3.6 and w 1.9 that is 4.55, well inside the disc of radius 7 behind the add icon.
void Plus(StyleCanvas& c, double cx, double cy, double r, double w, RColor color)
{
  c.Line(cx - r, cy, cx + r, cy, w, color);
  c.Line(cx, cy - r, cx, cy + r, w, color);
}

void Cross(StyleCanvas& c, double cx, double cy, double r, double w, RColor color)
{
  c.Line(cx - r, cy - r, cx + r, cy + r, w, color);
  c.Line(cx - r, cy + r, cx + r, cy - r, w, color);
}

// x and y are the top left of the mark and s is its width; the height is 0.88 of s. For the OK
// icon (1.8, 3.5, 12.4) the stroke runs from (1.8, 9.7) through about (6.5, 14.4) to (14.2, 3.5).
void Check(StyleCanvas& c, double x, double y, double s, double w, RColor color)
{
  c.PolyLine({{x, y + s * 0.5}, {x + s * 0.38, y + s * 0.88}, {x + s, y}}, w, color);
}

// The top right corner is cut by 3 units, so the sheet must be wider and taller than that. The
// outline supplies the slanted edge of the fold, and the second, thinner line adds its two inner
// sides.
void Document(StyleCanvas& c, double x1, double y1, double x2, double y2, RColor color)
{
  c.PolyLine({{x1, y1}, {x2 - 3, y1}, {x2, y1 + 3}, {x2, y2}, {x1, y2}}, 1.3, color, true);
  c.PolyLine({{x2 - 3, y1}, {x2 - 3, y1 + 3}, {x2, y1 + 3}}, 1.0, color);
}

// The tab reaches down to 6 while the body starts at 4.5. The overlap in one colour joins them
// without a seam.
void Folder(StyleCanvas& c, RColor color)
{
  c.RoundRect(1, 4.5, 15, 14, 1.2, color);
  c.RoundRect(1, 3, 7, 6, 1, color);
}

// Works from back to front: the body, the cut corner, the shutter with its slot, then the label.
// Moving the body later would cover the rest.
void Floppy(StyleCanvas& c)
{
  c.RoundRect(1.5, 1.5, 14.5, 14.5, 1.5, Ink);
  // Painting with Clear erases the body here. The triangle reaches past the body's edge at 14.5,
  // so nothing of the rounded corner is left behind.
  c.Polygon({{12, 1}, {15, 4}, {15, 1}}, Clear);
  c.Rect(4.5, 1.5, 11, 6, Box);
  c.Rect(8.5, 2.3, 10, 5.2, Ink);
  c.RoundRect(4, 9, 12, 13.6, 0.8, Box);
}

// The lens is centred on (6.5, 6.5), and the zoom icons place their signs around that point. Its
// clear inside has a radius of 4.6 - 0.8 = 3.8, which limits how large a sign can be.
void Magnifier(StyleCanvas& c)
{
  c.Ring(6.5, 6.5, 4.6, W, Ink);
  // The handle starts about 4.95 from the lens centre, within the ring's band of 3.8 to 5.4, so
  // the two join.
  c.Line(10, 10, 14.3, 14.3, 2.4, Ink);
}

// All parts scale with s around (cx, cy), but the stroke width is passed separately. For the help
// icon (8, 7.6, 6) the hook is centred at y 4.9 with radius 2.52, the stem ends at y 9.4 and the
// dot sits at y 11.92.
void QuestionMark(StyleCanvas& c, double cx, double cy, double s, double w, RColor color)
{
  c.Arc(cx, cy - s * 0.45, s * 0.42, -40, 170, w, color);
  // The first point repeats the arc's start at -40 degrees, so the stem grows out of the hook. The
  // sine is subtracted because y points down, as in StyleCanvas::Arc; changing the arc's angle or
  // radius means changing this too.
  c.PolyLine({{cx + s * 0.42 * std::cos(-40 * 3.14159265 / 180), cy - s * 0.45 - s * 0.42 * std::sin(-40 * 3.14159265 / 180)},
              {cx, cy + s * 0.12},
              {cx, cy + s * 0.3}},
             w, color);
  c.Disc(cx, cy + s * 0.72, w * 0.65, color);
}

// Builds the toothed rim as one polygon and then punches the hub hole, which must come second.
void Gear(StyleCanvas& c)
{
  std::vector<StyleCanvas::Point> points;
  for (int32_t i = 0; i < 32; ++i)
  {
    const double a = i * 3.14159265358979 * 2 / 32 + 0.1;
    // Points go in pairs: i 0 and 1 lie on the outer radius, 2 and 3 on the inner one, and so on.
    // 32 points in groups of four give eight teeth.
    const double r = (i / 2) % 2 == 0 ? 7.2 : 5.4;
    points.push_back({8 + r * std::cos(a), 8 + r * std::sin(a)});
  }
  c.Polygon(points.data(), int32_t(points.size()), Ink);
  c.ClearDisc(8, 8, 2.4);
}

void Pencil(StyleCanvas& c, RColor color)
{
  c.Line(4, 12, 12.5, 3.5, 3.2, color);
  c.Polygon({{1.6, 14.4}, {2.4, 10.6}, {5.4, 13.6}}, color);
  // A dark stroke at right angles to the shaft, through its upper end at (12.5, 3.5), sets off the
  // end of the pencil.
  c.Line(11, 2, 14, 5, 1.0, Box);
}

// The coloured part repaints the lower left of the body. Its corners (5.3, 6.7) and (10.8, 12.2)
// lie exactly on the body's long edges, so the outer shape does not change.
void Eraser(StyleCanvas& c)
{
  c.Polygon({{1.5, 10.5}, {8.5, 3.5}, {14, 9}, {9, 14}, {5, 14}}, Ink);
  c.Polygon({{1.5, 10.5}, {5.3, 6.7}, {10.8, 12.2}, {9, 14}, {5, 14}}, Accent);
  c.Line(5, 14.2, 14.5, 14.2, 1.0, Ink);
}

// s scales the points but not outlineWidth. With hollow set only the outline is drawn and fill is
// ignored. The count 7 passed below must match the array.
void Pointer(StyleCanvas& c, double s, RColor fill, RColor outline, double outlineWidth, bool hollow)
{
  const StyleCanvas::Point p[] = {{1 * s, 1 * s},   {1 * s, 12.5 * s}, {3.8 * s, 10 * s}, {5.8 * s, 14.5 * s},
                                  {7.6 * s, 13.7 * s}, {5.7 * s, 9.4 * s}, {9.2 * s, 9.4 * s}};
  if (!hollow)
    c.Polygon(p, 7, fill);
  c.PolyLine(p, 7, outlineWidth, outline, true);
}

void Globe(StyleCanvas& c)
{
  c.Ring(8, 8, 6.4, 1.3, Ink);
  c.Line(1.8, 8, 14.2, 8, 1.1, Ink);
  // The parallels are arcs of large circles centred above and below the globe. This one has its
  // centre at y -0.5 and bulges down to y 11.1; the next mirrors it and rises to y 4.9. Both end
  // within the stroke of the outer ring.
  c.Arc(8, 8 - 8.5, 11.6, 236, 304, 1.0, Ink);
  c.Arc(8, 8 + 8.5, 11.6, 56, 124, 1.0, Ink);
  // meridian: an ellipse drawn as a polyline
  std::vector<StyleCanvas::Point> e;
  // The loop includes 48, which repeats the starting point and closes the ellipse without the
  // closed flag.
  for (int32_t i = 0; i <= 48; ++i)
  {
    const double a = i * 3.14159265358979 * 2 / 48;
    e.push_back({8 + 2.8 * std::cos(a), 8 + 6.4 * std::sin(a)});
  }
  c.PolyLine(e.data(), int32_t(e.size()), 1.1, Ink, false);
}
}  // namespace

// Coordinates are in pixels of the 16 by 16 icon, with y pointing down. A new icon value needs a
// case of its own here, as the default throws.
void StyleArt::DrawIcon(int32_t index, RBitmap& target)
{
  StyleCanvas c(IconSize, IconSize);
  switch (index)
  {
  case StdIconLeft: Chevron(c, -1, 0); break;
  case StdIconRight: Chevron(c, 1, 0); break;
  case StdIconUp: Chevron(c, 0, -1); break;
  case StdIconDown: Chevron(c, 0, 1); break;
  case StdIconAdd:
    // The disc goes first; drawn after the sign it would hide it.
    c.Disc(8, 8, 7, Green);
    Plus(c, 8, 8, 3.6, 1.9, White);
    break;
  case StdIconDelete:
    c.Line(2, 4, 14, 4, 1.5, Ink);
    c.RoundRect(6, 1.5, 10, 3.5, 0.8, Ink);
    c.PolyLine({{3.6, 5.5}, {4.5, 14.5}, {11.5, 14.5}, {12.4, 5.5}}, 1.4, Ink);
    c.Line(6.6, 7, 6.9, 12.5, 1.1, Ink);
    c.Line(9.4, 7, 9.1, 12.5, 1.1, Ink);
    break;
  // This and the move-down icon are exact mirrors, each y being 16 minus the other, so change them
  // together.
  case StdIconMoveup:
    c.Line(3, 2, 13, 2, W, Ink);
    c.Polygon({{8, 4}, {13, 9.5}, {3, 9.5}}, Ink);
    c.Line(8, 9, 8, 14.5, 2.2, Ink);
    break;
  case StdIconMovedown:
    c.Line(3, 14, 13, 14, W, Ink);
    c.Polygon({{8, 12}, {13, 6.5}, {3, 6.5}}, Ink);
    c.Line(8, 7, 8, 1.5, 2.2, Ink);
    break;
  case StdIconDuplicate:
    c.RoundRectOutline(1.5, 1.5, 10, 10, 1.5, 1.3, Ink);
    c.RoundRect(5, 5, 14.8, 14.8, 1.8, Ink);
    // Clearing the inside leaves a frame 1.4 wide and also erases the part of the back sheet that
    // would show through the front one.
    c.RoundRect(6.4, 6.4, 13.4, 13.4, 1.0, Clear);
    Plus(c, 9.9, 9.9, 2.2, 1.3, Accent);
    break;
  case StdIconReport:
    Document(c, 2.5, 1.5, 13.5, 14.5, Ink);
    c.Line(5, 7, 11, 7, 1.1, Ink);
    c.Line(5, 9.5, 11, 9.5, 1.1, Ink);
    c.Line(5, 12, 9, 12, 1.1, Ink);
    break;
  case StdIconList:
    // The rows are centred at y 3.5, 8 and 12.5.
    for (int32_t i = 0; i < 3; ++i)
    {
      c.Disc(2.6, 3.5 + i * 4.5, 1.3, Accent);
      c.Line(6, 3.5 + i * 4.5, 14.2, 3.5 + i * 4.5, W, Ink);
    }
    break;
  case StdIconEye:
    // The lids are arcs of two circles of radius 9, peaking at y 5 and y 11. The iris of radius 3
    // around y 8 just touches both.
    c.Arc(8, 14, 9, 50, 130, 1.5, Ink);
    c.Arc(8, 2, 9, 230, 310, 1.5, Ink);
    c.Disc(8, 8, 3, Ink);
    c.Disc(8, 8, 1.2, Box);
    break;
  case StdIconPlus: Plus(c, 8, 8, 6, 2.0, Ink); break;
  case StdIconMinus: c.Line(2, 8, 14, 8, 2.0, Ink); break;
  case StdIconMul: Cross(c, 8, 8, 4.6, 2.0, Ink); break;
  case StdIconDiv:
    c.Line(2, 8, 14, 8, 2.0, Ink);
    c.Disc(8, 3.4, 1.5, Ink);
    c.Disc(8, 12.6, 1.5, Ink);
    break;
  case StdIconClose: Cross(c, 8, 8, 4.5, 1.7, Ink); break;
  case StdIconMaximize: c.RoundRectOutline(3, 3, 13, 13, 1.2, 1.5, Ink); break;
  case StdIconUnmaximize:
    // The rear window is an open path along its visible edges only, so nothing has to be erased
    // before the front one is drawn.
    c.PolyLine({{5.5, 3.5}, {5.5, 2.5}, {13.5, 2.5}, {13.5, 10.5}, {12.5, 10.5}}, 1.3, Ink);
    c.RoundRectOutline(2.5, 5.5, 10.5, 13.5, 1.0, 1.4, Ink);
    break;
  case StdIconMinimize: c.Line(3.5, 12, 12.5, 12, 1.7, Ink); break;
  case StdIconHelp:
    c.Ring(8, 8, 6.6, 1.4, Ink);
    QuestionMark(c, 8, 7.6, 6, 1.5, Ink);
    break;
  case StdIconCollapse:
    c.PolyLine({{3.5, 8}, {8, 3.5}, {12.5, 8}}, 1.7, Ink);
    c.PolyLine({{3.5, 13}, {8, 8.5}, {12.5, 13}}, 1.7, Ink);
    break;
  case StdIconLoad:
    Folder(c, Amber);
    c.Polygon({{8, 13}, {11.5, 9.3}, {4.5, 9.3}}, Box);
    c.Line(8, 6.5, 8, 10, 1.8, Box);
    break;
  case StdIconSave: Floppy(c); break;
  case StdIconSaveas:
    Floppy(c);
    // The wide dark stroke under the coloured one leaves a rim about 0.8 wide that separates the
    // pen from the disk.
    c.Line(9.5, 13.5, 14.5, 8.5, 3.4, Box);
    c.Line(9.8, 13.2, 14.2, 8.8, 1.8, Accent);
    break;
  case StdIconDeletefile:
    // The sheet is narrower than in the report icon, so that the badge, which reaches 15.7, fits
    // at the lower right.
    Document(c, 2, 1.5, 12, 14.5, Ink);
    c.Disc(11.5, 11.5, 4.2, Red);
    Cross(c, 11.5, 11.5, 1.9, 1.4, White);
    break;
  case StdIconDirectory: Folder(c, Amber); break;
  case StdIconDirectoryup:
    Folder(c, Amber);
    c.Polygon({{8, 6.2}, {11.8, 10}, {4.2, 10}}, Box);
    c.Line(8, 9.3, 8, 12.6, 1.8, Box);
    break;
  case StdIconCancel:
    c.Disc(8, 8, 7, Red);
    Cross(c, 8, 8, 3.1, 1.8, White);
    break;
  case StdIconOk: Check(c, 1.8, 3.5, 12.4, 2.1, Green); break;
  case StdIconDefault:
    // The arc sweeps 310 degrees from -200, which is the same direction as 160, to 110. The arrow
    // head below covers the start of the stroke at the upper left.
    c.Arc(8, 8.5, 5.4, -200, 110, 1.7, Ink);
    c.Polygon({{0.8, 5.2}, {6.4, 5.2}, {2.6, 9.6}}, Ink);
    break;
  case StdIconEnable:
    c.Arc(8, 8.6, 5.8, -60, 240, 1.8, Ink);
    c.Line(8, 1.5, 8, 8, 1.8, Ink);
    break;
  case StdIconPencil: Pencil(c, Ink); break;
  case StdIconSelector:
    // Each pass adds one dash to all four sides. Dashes are 1.3 long and start every 3.5, at 1.5,
    // 5, 8.5 and 12.
    for (int32_t i = 0; i < 4; ++i)
    {
      c.Line(1.5 + i * 3.5, 1.5, 2.8 + i * 3.5, 1.5, 1.2, Ink);
      c.Line(1.5 + i * 3.5, 14.5, 2.8 + i * 3.5, 14.5, 1.2, Ink);
      c.Line(1.5, 1.5 + i * 3.5, 1.5, 2.8 + i * 3.5, 1.2, Ink);
      c.Line(14.5, 1.5 + i * 3.5, 14.5, 2.8 + i * 3.5, 1.2, Ink);
    }
    c.RoundRect(4.5, 4.5, 11.5, 11.5, 1, Accent);
    break;
  case StdIconEraser: Eraser(c); break;
  case StdIconArrow: Pointer(c, 1.0, Ink, Ink, 1.0, false); break;
  case StdIconClipboardcopy:
    c.RoundRectOutline(1.5, 1.5, 9.5, 11, 1.2, 1.3, Ink);
    c.RoundRect(5.5, 5, 14.8, 14.8, 1.4, Ink);
    // Same cut-out as in the duplicate icon: it hollows the front sheet and hides the rear one
    // behind it.
    c.RoundRect(6.8, 6.3, 13.5, 13.5, 0.8, Clear);
    c.Line(8.2, 8.8, 12, 8.8, 1.0, Ink);
    c.Line(8.2, 11.2, 12, 11.2, 1.0, Ink);
    break;
  case StdIconClipboardpaste:
    c.RoundRectOutline(2, 2.5, 14, 15, 1.4, 1.4, Ink);
    c.RoundRect(5, 1, 11, 4.4, 1, Amber);
    c.Line(5, 8, 11, 8, 1.1, Ink);
    c.Line(5, 11, 9.5, 11, 1.1, Ink);
    break;
  case StdIconProcess: Gear(c); break;
  case StdIconPlay: c.Polygon({{4, 2}, {14, 8}, {4, 14}}, Green); break;
  case StdIconPause:
    c.RoundRect(3.5, 2.5, 6.5, 13.5, 0.8, Ink);
    c.RoundRect(9.5, 2.5, 12.5, 13.5, 0.8, Ink);
    break;
  case StdIconZoomin:
    Magnifier(c);
    Plus(c, 6.5, 6.5, 2.3, 1.4, Ink);
    break;
  case StdIconZoomout:
    Magnifier(c);
    c.Line(4.2, 6.5, 8.8, 6.5, 1.4, Ink);
    break;
  case StdIconZoomdefault:
    Magnifier(c);
    c.Line(4.6, 5.3, 8.4, 5.3, 1.1, Ink);
    c.Line(4.6, 7.7, 8.4, 7.7, 1.1, Ink);
    break;
  case StdIconBullet1: c.Disc(8, 8, 3.2, Ink); break;
  case StdIconBullet2: c.Ring(8, 8, 2.8, 1.3, Ink); break;
  case StdIconBullet3: c.RoundRect(5.2, 5.2, 10.8, 10.8, 0.8, Ink); break;
  case StdIconCheckboxoff: c.RoundRectOutline(1.5, 1.5, 14.5, 14.5, 2.5, 1.3, Ink); break;
  case StdIconCheckboxon:
    // The fill starts at 0.8 and the outline of the unchecked box at 1.5 - 0.65 = 0.85, so the box
    // keeps its size when it is toggled.
    c.RoundRect(0.8, 0.8, 15.2, 15.2, 3, Accent);
    Check(c, 3.8, 4.8, 8.4, 1.9, White);
    break;
  case StdIconCheckboxgrayed:
    c.RoundRectOutline(1.5, 1.5, 14.5, 14.5, 2.5, 1.3, Ink);
    c.RoundRect(4.5, 7, 11.5, 9, 0.8, Accent);
    break;
  case StdIconWww: Globe(c); break;
  case StdIconMail:
    c.RoundRectOutline(1.5, 3.5, 14.5, 12.5, 1.4, 1.3, Ink);
    c.PolyLine({{2.5, 4.8}, {8, 9.2}, {13.5, 4.8}}, 1.3, Ink);
    break;
  case StdIconPhone:
    c.RoundRectOutline(4, 1.2, 12, 14.8, 1.8, 1.3, Ink);
    c.Line(6.8, 3.2, 9.2, 3.2, 1.0, Ink);
    c.Disc(8, 12.6, 0.9, Ink);
    break;
  default: throw std::runtime_error("no picture for an icon");
  }
  // Reached only when a case has drawn something; the canvas itself is dropped afterwards.
  c.Resolve(target);
}

// Works like DrawIcon on a 32 by 32 grid, so the shared helpers get sizes about twice as large.
// Each sign is painted over its coloured background.
void StyleArt::DrawBitmap(int32_t index, RBitmap& target)
{
  StyleCanvas c(BitmapSize, BitmapSize);
  switch (index)
  {
  case StdBitmapYes:
    c.Disc(16, 16, 14.5, Green);
    Check(c, 8.5, 10, 15, 3.2, White);
    break;
  case StdBitmapNo:
    c.Disc(16, 16, 14.5, Red);
    Cross(c, 16, 16, 5.8, 3.2, White);
    break;
  case StdBitmapNotice:
    c.Disc(16, 16, 14.5, Accent);
    c.Disc(16, 9, 2.1, White);
    c.Line(16, 14, 16, 23.5, 3.4, White);
    break;
  case StdBitmapQuestion:
    c.Disc(16, 16, 14.5, Accent);
    QuestionMark(c, 16, 14.5, 11, 3.0, White);
    break;
  case StdBitmapExclamation:
    c.Polygon({{16, 2}, {30.5, 28.5}, {1.5, 28.5}}, Amber);
    c.Line(16, 11, 16, 19.5, 3.2, Box);
    c.Disc(16, 24, 1.9, Box);
    break;
  default: throw std::runtime_error("no picture for a bitmap");
  }
  c.Resolve(target);
}

namespace
{
// A white shape with a dark edge, the common form of pointer cursors.
void Outlined(StyleCanvas& c, std::initializer_list<StyleCanvas::Point> points)
{
  std::vector<StyleCanvas::Point> list(points);
  // The stroke is centred on the edge, so half of its 2.6 falls inside. Filling afterwards covers
  // that half and leaves a dark rim 1.3 wide; the reverse order would eat into the white shape.
  c.PolyLine(list.data(), int32_t(list.size()), 2.6, Outline, true);
  c.Polygon(list.data(), int32_t(list.size()), White);
}

// (dx, dy) must be a unit vector and length is measured from tip to tip. The heads are 5 long and
// the shaft 3 wide, so length has to exceed 10. A vertical arrow of 28 through (16, 16) has its
// tips at y 2 and y 30.
void DoubleArrow(StyleCanvas& c, double cx, double cy, double dx, double dy, double length)
{
  // A two-headed arrow along (dx, dy) through (cx, cy).
  const double px = -dy, py = dx;
  // Turns a position along and across the arrow into canvas coordinates, so one list of corners
  // serves each direction.
  auto at = [&](double along, double across) {
    return StyleCanvas::Point{cx + dx * along + px * across, cy + dy * along + py * across};
  };
  const double h = length / 2;
  Outlined(c, {at(-h, 0), at(-h + 5, 4.5), at(-h + 5, 1.5), at(h - 5, 1.5), at(h - 5, 4.5), at(h, 0),
               at(h - 5, -4.5), at(h - 5, -1.5), at(-h + 5, -1.5), at(-h + 5, -4.5)});
}
}  // namespace

// Coordinates are pixels of the 32 by 32 cursor. When a shape moves, its entry in CursorHotSpot
// has to move with it.
void StyleArt::DrawCursor(int32_t index, RBitmap& target)
{
  StyleCanvas c(CursorSize, CursorSize);
  switch (index)
  {
  case StdCursorArrow:
  case StdCursorSelection:
    Outlined(c, {{2, 2}, {2, 21}, {6.6, 16.8}, {9.8, 24}, {12.8, 22.7}, {9.7, 15.8}, {15.6, 15.8}});
    // The selection cursor adds a dashed square from 17 to 29 at the lower right, three dashes to
    // a side and 4.4 apart.
    if (index == StdCursorSelection)
      for (int32_t i = 0; i < 3; ++i)
      {
        c.Line(17 + i * 4.4, 19, 19 + i * 4.4, 19, 1.4, Outline);
        c.Line(17 + i * 4.4, 29, 19 + i * 4.4, 29, 1.4, Outline);
        c.Line(17, 19 + i * 4.4 + 0.6, 17, 21 + i * 4.4 - 0.4, 1.4, Outline);
        c.Line(29, 19 + i * 4.4 + 0.6, 29, 21 + i * 4.4 - 0.4, 1.4, Outline);
      }
    break;
  case StdCursorHollow:
  {
    const StyleCanvas::Point p[] = {{2, 2}, {2, 21}, {6.6, 16.8}, {9.8, 24}, {12.8, 22.7}, {9.7, 15.8}, {15.6, 15.8}};
    // Only strokes are drawn, so the inside stays transparent. The narrow white line over the wide
    // dark one leaves about 0.85 of dark on either side.
    c.PolyLine(p, 7, 2.8, Outline, true);
    c.PolyLine(p, 7, 1.1, White, true);
    break;
  }
  case StdCursorWait:
    c.Disc(16, 16, 11, Outline);
    c.Disc(16, 16, 9.6, White);
    // Punches the hole through both discs; the ring after it gives the hole a dark edge like the
    // outer one.
    c.ClearDisc(16, 16, 5.4);
    c.Ring(16, 16, 5.4, 1.4, Outline);
    c.Arc(16, 16, 7.5, 40, 200, 3.4, Accent);
    break;
  case StdCursorCross:
    c.Line(16, 3, 16, 29, 3.4, Outline);
    c.Line(3, 16, 29, 16, 3.4, Outline);
    // Both dark bars are painted before the white ones, otherwise the second dark bar would cut
    // through the first white one.
    c.Line(16, 4, 16, 28, 1.2, White);
    c.Line(4, 16, 28, 16, 1.2, White);
    break;
  case StdCursorIbeam:
    c.Line(16, 6, 16, 26, 3.6, White);
    c.Line(11.5, 5, 20.5, 5, 3.6, White);
    c.Line(11.5, 27, 20.5, 27, 3.6, White);
    c.Line(16, 6, 16, 26, 1.5, Outline);
    c.Line(12, 5, 20, 5, 1.5, Outline);
    c.Line(12, 27, 20, 27, 1.5, Outline);
    break;
  case StdCursorLink:
    // A pointing hand: the index finger up, the palm below.
    c.RoundRect(8.2, 1.2, 14.8, 20, 3.3, Outline);
    c.RoundRect(6.2, 12.2, 26.8, 30.8, 5, Outline);
    // Both outlines come before both white fills, so no dark line is left where the finger runs
    // into the palm.
    c.RoundRect(9.4, 2.4, 13.6, 20, 2.1, White);
    c.RoundRect(7.4, 13.4, 25.6, 29.6, 4, White);
    c.Line(16.5, 14.5, 16.5, 18.5, 1.2, Outline);
    c.Line(20.5, 15.5, 20.5, 19.5, 1.2, Outline);
    break;
  case StdCursorNo:
    c.Disc(16, 16, 12.5, Outline);
    c.Disc(16, 16, 11.2, White);
    c.Ring(16, 16, 8.4, 3.0, Red);
    c.Line(10, 10, 22, 22, 3.0, Red);
    break;
  case StdCursorPen:
    c.Line(6, 26, 26, 6, 7.2, Outline);
    c.Line(6.5, 25.5, 25.5, 6.5, 4.8, White);
    c.Polygon({{1.5, 30.5}, {3.4, 22.8}, {9.2, 28.6}}, Outline);
    c.Line(21.5, 4.5, 27.5, 10.5, 1.4, Outline);
    break;
  case StdCursorEraser:
    c.Polygon({{1, 21.5}, {16, 6.5}, {27.5, 18}, {17.5, 28}, {8, 28}}, Outline);
    c.Polygon({{3.5, 21.5}, {16, 9}, {25, 18}, {16.6, 26.4}, {8.6, 26.4}}, White);
    // The coloured part shares the lower left corners of the white shape, and (10, 15) and (19,
    // 24) lie on its long edges, so the dark rim keeps an even width.
    c.Polygon({{3.5, 21.5}, {10, 15}, {19, 24}, {16.6, 26.4}, {8.6, 26.4}}, Accent);
    break;
  case StdCursorMove:
    Outlined(c, {{16, 2},    {21, 7},    {17.5, 7},  {17.5, 14.5}, {25, 14.5}, {25, 11},   {30, 16},
                 {25, 21},   {25, 17.5}, {17.5, 17.5}, {17.5, 25}, {21, 25},   {16, 30},   {11, 25},
                 {14.5, 25}, {14.5, 17.5}, {7, 17.5}, {7, 21},     {2, 16},    {7, 11},    {7, 14.5},
                 {14.5, 14.5}, {14.5, 7}, {11, 7}});
    break;
  // 0.70710678 is one over the square root of two, which gives the diagonal direction unit length.
  case StdCursorSize: DoubleArrow(c, 16, 16, 0.70710678, 0.70710678, 26); break;
  case StdCursorArrowud: DoubleArrow(c, 16, 16, 0, 1, 28); break;
  case StdCursorArrowlr: DoubleArrow(c, 16, 16, 1, 0, 28); break;
  default: throw std::runtime_error("no picture for a cursor");
  }
  c.Resolve(target);
}

// Gives the pixel of the 32 by 32 cursor that does the pointing: (2, 2) is the tip of the arrows
// and (1, 30) holds the pen's point at (1.5, 30.5). Other values, unknown ones included, get the
// centre and do not throw as DrawCursor does.
StyleArt::HotSpot StyleArt::CursorHotSpot(int32_t index)
{
  switch (index)
  {
  case StdCursorArrow:
  case StdCursorSelection:
  case StdCursorHollow: return {2, 2};
  case StdCursorLink: return {11, 1};
  case StdCursorPen: return {1, 30};
  case StdCursorEraser: return {4, 24};
  default: return {16, 16};
  }
}
