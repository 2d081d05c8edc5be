#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/ShapeScenes.h"

// The shapes of the golden-image scenes, checked against cairo: each family's scene is
// drawn once as coverage (opaque white under "Add", which sums the coverages into each
// channel) and once by cairo from the same geometry (A8 surface, ADD operator), and the
// two coverage maps must agree in total and pixel by pixel within the family's tolerance.
// Pixel (x, y) is the square from (x, y) to (x + 1, y + 1) in cairo's coordinates, so a
// point of the scenes lies at its pixel's centre, (x + 0.5, y + 0.5).
namespace
{
using namespace ShapeScenes;

using Coverage = std::vector<int32_t>;

Coverage Ours(const Scene& scene)
{
  RBitmap bitmap(Tile, Tile);
  bitmap.Fill(RColor(0, 0, 0, 0));
  const RColor white(255, 255, 255, 255);
  scene(bitmap, 0, 0, ColorOpAdd, Paint{white, white, white});
  Coverage out;
  for (int32_t y = 0; y < Tile; ++y)
    for (int32_t x = 0; x < Tile; ++x)
      out.push_back(bitmap.PixelAt(x, y).red);
  return out;
}

// A cairo context on a cleared A8 tile that adds everything it draws.
class CairoTile
{
public:
  CairoTile()
  {
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
  }
  ~CairoTile()
  {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  CairoTile(const CairoTile&) = delete;
  CairoTile& operator=(const CairoTile&) = delete;

  Coverage Result()
  {
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Coverage out;
    for (int32_t y = 0; y < Tile; ++y)
      for (int32_t x = 0; x < Tile; ++x)
        out.push_back(data[y * stride + x]);
    return out;
  }

  // Whole pixels x1..x2, y1..y2 (nothing when inverted).
  void Pixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
  {
    if (x2 < x1 || y2 < y1)
      return;
    cairo_rectangle(cr, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    cairo_fill(cr);
  }

  // A stroke between two pixel centres (or fractional points), square caps.
  void Stroke(double x1, double y1, double x2, double y2, double width)
  {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
  }

  // An integer line puts one pixel's worth of coverage on each step along its major axis:
  // a stroke as wide, across the minor axis, as one pixel.
  void StepLine(RPoint a, RPoint b)
  {
    if (a.x == b.x && a.y == b.y)
      return;
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    Stroke(a.x, a.y, b.x, b.y, std::max(std::fabs(dx), std::fabs(dy)) / length);
  }

  // A rounded rectangle whose corner arcs of radius arc stand around the pixel centres
  // (a, c), (b, c), (b, d), (a, d); with no arc, the rectangle through those centres.
  void RoundedPath(int32_t a, int32_t c, int32_t b, int32_t d, double arc)
  {
    const double l = a + 0.5, t = c + 0.5, r = b + 0.5, bt = d + 0.5;
    cairo_new_sub_path(cr);
    if (arc <= 0)
    {
      cairo_rectangle(cr, l, t, r - l, bt - t);
      return;
    }
    cairo_arc(cr, r, t, arc, -M_PI / 2, 0);
    cairo_arc(cr, r, bt, arc, 0, M_PI / 2);
    cairo_arc(cr, l, bt, arc, M_PI / 2, M_PI);
    cairo_arc(cr, l, t, arc, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, Tile, Tile);
  cairo_t* cr = cairo_create(surface);
};

int32_t LimitRadius(const RRectangle& r, int32_t radius)
{
  return std::max(0, std::min(radius, std::min((r.x2 - r.x1) / 2, (r.y2 - r.y1) / 2)));
}

Coverage CairoLines()
{
  CairoTile t;
  for (RPoint e : LineEnds)
    t.StepLine(LineStart, e);
  t.StepLine(LineTail[0], LineTail[1]);
  return t.Result();
}

// A fractional line spreads one pixel of coverage over each unit of its length.
Coverage CairoLinesF()
{
  CairoTile t;
  for (const std::vector<PointF>& walk : LineWalksF)
    for (size_t i = 1; i < walk.size(); ++i)
      if (walk[i].x != walk[i - 1].x || walk[i].y != walk[i - 1].y)
        t.Stroke(walk[i - 1].x, walk[i - 1].y, walk[i].x, walk[i].y, 1.0);
  return t.Result();
}

// The one-pixel frame through the rectangle's edge pixels; an inverted rectangle (which
// callers do not pass) keeps only its two rows.
Coverage CairoRectangles()
{
  CairoTile t;
  for (const RRectangle& r : OutlineRectangles)
  {
    if (r.x2 < r.x1 || r.y2 < r.y1)
    {
      t.Pixels(std::min(r.x1, r.x2), r.y1, std::max(r.x1, r.x2), r.y1);
      t.Pixels(std::min(r.x1, r.x2), r.y2, std::max(r.x1, r.x2), r.y2);
      continue;
    }
    if (r.x1 == r.x2 || r.y1 == r.y2)
    {
      t.Pixels(r.x1, r.y1, r.x2, r.y2);
      continue;
    }
    cairo_set_line_width(t.cr, 1.0);
    cairo_rectangle(t.cr, r.x1 + 0.5, r.y1 + 0.5, r.x2 - r.x1, r.y2 - r.y1);
    cairo_stroke(t.cr);
  }
  return t.Result();
}

// Outline: a one-pixel stroke along the pixel centres of the sides and around the arc
// centres. Filled: the whole pixels of the rectangle, with corners of radius + 0.5.
template <bool Filled>
Coverage CairoRoundRectangles()
{
  CairoTile t;
  for (const RoundCase& c : RoundRectangles)
  {
    if (c.r.x2 < c.r.x1 || c.r.y2 < c.r.y1)
      continue;
    const int32_t r = LimitRadius(c.r, c.radius);
    if (Filled && r == 0)
      t.Pixels(c.r.x1, c.r.y1, c.r.x2, c.r.y2);
    else if (Filled)
    {
      t.RoundedPath(c.r.x1 + r, c.r.y1 + r, c.r.x2 - r, c.r.y2 - r, r + 0.5);
      cairo_fill(t.cr);
    }
    else
    {
      cairo_set_line_width(t.cr, 1.0);
      t.RoundedPath(c.r.x1 + r, c.r.y1 + r, c.r.x2 - r, c.r.y2 - r, r);
      cairo_stroke(t.cr);
    }
  }
  return t.Result();
}

// Outline: a ring of the radius around the centre pixel's centre (radius 0: the centre
// pixel). The outline puts one pixel's worth of coverage on each step along the major axis
// of its octant, as an integer line does: a ring 2 sqrt(2) / pi (its mean cos) wide.
// Filled: a disc of radius + 0.5 (radius 0: nothing).
template <bool Filled>
Coverage CairoCircles()
{
  CairoTile t;
  for (const CircleCase& c : Circles)
  {
    if (c.radius == 0)
    {
      if (!Filled)
        t.Pixels(c.cx, c.cy, c.cx, c.cy);
      continue;
    }
    cairo_new_sub_path(t.cr);
    cairo_arc(t.cr, c.cx + 0.5, c.cy + 0.5, Filled ? c.radius + 0.5 : c.radius, 0, 2 * M_PI);
    if (Filled)
      cairo_fill(t.cr);
    else
    {
      cairo_set_line_width(t.cr, 2 * std::sqrt(2.0) / M_PI);
      cairo_stroke(t.cr);
    }
  }
  return t.Result();
}

Coverage CairoPolyLines()
{
  CairoTile t;
  for (size_t i = 1; i < PolyLinePoints.size(); ++i)
    t.StepLine(PolyLinePoints[i - 1], PolyLinePoints[i]);
  t.StepLine(PolyLineMove, PolyLineTail);
  return t.Result();
}

// Aliased polygons through the pixel centres. The span rule pairs edges by the direction
// the outline runs, which on the rows near a crossing leaves parts of a self-crossing
// polygon empty: that one is only held to the bounds of CairoPolygonsGrown.
Coverage CairoPolygons()
{
  CairoTile t;
  cairo_set_antialias(t.cr, CAIRO_ANTIALIAS_NONE);
  for (size_t p = 0; p < Polygons.size(); ++p)
  {
    if (p == CrossingPolygon)
      continue;
    const std::vector<RPoint>& polygon = Polygons[p];
    cairo_move_to(t.cr, polygon[0].x + 0.5, polygon[0].y + 0.5);
    for (size_t i = 1; i < polygon.size(); ++i)
      cairo_line_to(t.cr, polygon[i].x + 0.5, polygon[i].y + 0.5);
    cairo_close_path(t.cr);
    cairo_fill(t.cr);
  }
  return t.Result();
}

// The same polygons filled and stroked two pixels wide, anti-aliased: every pixel that
// lies within a pixel of them.
Coverage CairoPolygonsGrown()
{
  CairoTile t;
  cairo_set_line_width(t.cr, 2.0);
  cairo_set_line_join(t.cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(t.cr, CAIRO_LINE_CAP_ROUND);
  for (const std::vector<RPoint>& polygon : Polygons)
  {
    cairo_move_to(t.cr, polygon[0].x + 0.5, polygon[0].y + 0.5);
    for (size_t i = 1; i < polygon.size(); ++i)
      cairo_line_to(t.cr, polygon[i].x + 0.5, polygon[i].y + 0.5);
    cairo_close_path(t.cr);
    cairo_fill_preserve(t.cr);
    cairo_stroke(t.cr);
  }
  return t.Result();
}

Coverage CairoFills()
{
  CairoTile t;
  for (const RRectangle& r : FillRectangles)
    t.Pixels(r.x1, r.y1, r.x2, r.y2);
  t.Pixels(GradientAcross.x1, GradientAcross.y1, GradientAcross.x2, GradientAcross.y2);
  t.Pixels(GradientDown.x1, GradientDown.y1, GradientDown.x2, GradientDown.y2);
  return t.Result();
}

// The mask as an A8 surface, laid with its pixel (mask x, 0) on each rectangle's corner
// and cut to the rectangle.
Coverage CairoMasks()
{
  CairoTile t;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, MaskWidth, MaskHeight);
  uint8_t* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int32_t y = 0; y < MaskHeight; ++y)
    for (int32_t x = 0; x < MaskWidth; ++x)
      data[y * stride + x] = MaskValue(x, y);
  cairo_surface_mark_dirty(mask);
  const struct
  {
    RRectangle r;
    int32_t mx;
  } placements[] = {{MaskRectangle, 0}, {MaskRectangleWithRuns, MaskX}};
  for (const auto& p : placements)
  {
    cairo_save(t.cr);
    cairo_rectangle(t.cr, p.r.x1, p.r.y1, p.r.x2 - p.r.x1 + 1, p.r.y2 - p.r.y1 + 1);
    cairo_clip(t.cr);
    cairo_mask_surface(t.cr, mask, p.r.x1 - p.mx, p.r.y1);
    cairo_restore(t.cr);
  }
  cairo_surface_destroy(mask);
  return t.Result();
}

// The tolerances lie above what the two ways of sharing coverage between pixels give
// (cairo's exact areas against the stepped lines and rings), and well below what a shape
// one pixel off in place or size gives.
struct Check
{
  const char* family;
  Coverage (*cairo)();
  double total;  // largest |ours - cairo| / cairo of the summed coverage (0: equal maps)
  double blurred;  // largest distance of the two maps, each spread over 3 x 3 pixels
  // Aliased shapes, held to bounds instead: the pixels they must hold (cairo's, sampled at
  // the pixel centres) and those they may hold (where this reference has any coverage).
  Coverage (*grown)() = nullptr;
};

const Check Checks[] = {
  {"Lines", CairoLines, 0.03, 0.15},
  {"LinesF", CairoLinesF, 0.08, 0.10},
  {"Rectangle", CairoRectangles, 0, 0},
  {"RoundRectangle", CairoRoundRectangles<false>, 0.10, 0.10},
  {"FillRoundRectangle", CairoRoundRectangles<true>, 0.02, 0.02},
  {"Circle", CairoCircles<false>, 0.05, 0.15},
  {"FillCircle", CairoCircles<true>, 0.01, 0.02},
  {"PolyLine", CairoPolyLines, 0.03, 0.06},
  {"FillPolygon", CairoPolygons, 1, 1, CairoPolygonsGrown},
  {"Fills", CairoFills, 0.01, 0.01},
  {"AlphaMask", CairoMasks, 0, 0},
};

class RShapesCoverageTest : public ::testing::TestWithParam<Check>
{
};

// Each pixel's coverage spread over its 3 x 3 neighbourhood: how a shape is shared
// between neighbouring pixels stops counting, where it lies still counts.
Coverage Blurred(const Coverage& c)
{
  Coverage out(c.size(), 0);
  for (int32_t y = 0; y < Tile; ++y)
    for (int32_t x = 0; x < Tile; ++x)
      for (int32_t v = std::max(0, y - 1); v <= std::min(Tile - 1, y + 1); ++v)
        for (int32_t u = std::max(0, x - 1); u <= std::min(Tile - 1, x + 1); ++u)
          out[size_t(y * Tile + x)] += c[size_t(v * Tile + u)];
  return out;
}

double Distance(const Coverage& a, const Coverage& b)
{
  double sum = 0, difference = 0;
  for (size_t i = 0; i < a.size(); ++i)
  {
    sum += b[i];
    difference += std::abs(a[i] - b[i]);
  }
  return difference / sum;
}

std::string Picture(const Coverage& ours, const Coverage& cairo)
{
  std::string text;
  for (int32_t y = 0; y < Tile; ++y)
  {
    for (int32_t x = 0; x < Tile; ++x)
      text += " .:-=+*#%@"[std::min(9, (ours[size_t(y * Tile + x)] + 27) / 28)];
    text += "   ";
    for (int32_t x = 0; x < Tile; ++x)
      text += " .:-=+*#%@"[std::min(9, (cairo[size_t(y * Tile + x)] + 27) / 28)];
    text += "\n";
  }
  return text;
}
}  // namespace

TEST_P(RShapesCoverageTest, AgreesWithCairo)
{
  const Check& check = GetParam();
  const Family* family = std::find_if(std::begin(Families), std::end(Families),
                                      [&](const Family& f) { return std::string(f.name) == check.family; });
  ASSERT_NE(family, std::end(Families));
  const Coverage ours = Ours(family->scene), cairo = check.cairo();
  double ourTotal = 0, cairoTotal = 0;
  for (size_t i = 0; i < ours.size(); ++i)
  {
    ourTotal += ours[i];
    cairoTotal += cairo[i];
  }
  ASSERT_GT(cairoTotal, 0);
  if (!check.grown)
  {
    EXPECT_LE(std::fabs(ourTotal - cairoTotal) / cairoTotal, check.total) << Picture(ours, cairo);
    EXPECT_LE(Distance(Blurred(ours), Blurred(cairo)), check.blurred) << Picture(ours, cairo);
  }
  if (check.total == 0)
  {
    EXPECT_EQ(ours, cairo) << Picture(ours, cairo);
  }
  if (check.grown)
  {
    const Coverage grown = check.grown();
    for (int32_t i = 0; i < Tile * Tile; ++i)
    {
      if (cairo[size_t(i)] == 255)
      {
        EXPECT_EQ(ours[size_t(i)], 255) << "missing " << i % Tile << "," << i / Tile << "\n" << Picture(ours, cairo);
      }
      if (ours[size_t(i)] != 0)
      {
        EXPECT_GT(grown[size_t(i)], 0) << "stray " << i % Tile << "," << i / Tile << "\n" << Picture(ours, grown);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, RShapesCoverageTest, ::testing::ValuesIn(Checks),
                         [](const ::testing::TestParamInfo<Check>& info) { return std::string(info.param.family); });
