#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RVector2D.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RSpanKernels.h"

// Polygon fill by scan conversion with an active edge list; no anti-aliasing. One
// instance per colour operation; Op is a colour-form operator. [GUI thread]

// One non-horizontal edge; active on the rows y1..y2 (both included).
struct RPolygonEdge
{
  int32_t x;          // column on the current row
  int32_t row;        // current row
  int32_t x1, y1;     // upper end
  int32_t x2, y2;     // lower end
  int32_t direction;  // +1 when the outline runs downward along the edge
};

// Paints the rows of the edge list with the direction-based span rule.
template <class Op>
void ScanFillEdges(RBitmap& target, RList<RPolygonEdge>& edges, const Op& op)
{
  if (edges.IsEmpty() || !target.IsDrawable())
    return;
  edges.Sort([](const RPolygonEdge& a, const RPolygonEdge& b) -> int32_t {
    if (a.y1 != b.y1)
      return a.y1 < b.y1 ? -1 : 1;
    return a.x1 < b.x1 ? -1 : (a.x1 > b.x1 ? 1 : 0);
  });
  const RRectangle c = target.GetClipRectangle();
  RList<RPolygonEdge> active;
  int32_t next = 0;
  const int32_t count = edges.GetCount();
  int32_t row = edges[0].y1;
  while (next < count && edges[next].y1 == row)
    active.Add(edges[next++]);
  while (!active.IsEmpty())
  {
    if (row > c.y2)
      break;
    if (row >= c.y1)
    {
      const RPolygonEdge* e = active.GetData();
      const int32_t n = active.GetCount();
      int32_t s = c.x1, j = 0;
      while (j < n)
      {
        const int32_t d = e[j].direction;
        s = std::max(s, e[j].x);
        ++j;
        while (j < n - 1)
        {
          if (j < n - 2 && e[j].x == e[j + 1].x && e[j].direction != e[j + 1].direction)
            j += 2;
          else if (e[j].direction != d)
            break;
          else
            ++j;
        }
        // Takes a coincident edge of the other direction (an outline passing a vertex);
        // edges that only cross there start spans of their own.
        if (j < n && e[j].x != e[j - 1].x && j < n - 2)
          while (j < n - 2 && e[j + 1].direction != d && e[j + 1].x == e[j].x)
            ++j;
        int32_t t = e[std::min(j, n - 1)].x;
        ++j;
        if (s <= c.x2 && t >= c.x1)
        {
          t = std::min(t, c.x2);
          if (s <= t)
          {
            RMixRun(&target.PixelAt(s, row), t - s + 1, op);
            s = t + 1;
          }
        }
      }
    }
    for (int32_t i = 0; i < active.GetCount();)
    {
      RPolygonEdge& e = active[i];
      e.row = e.row + 1;
      if (e.row > e.y2)
      {
        active.RemoveAt(i);
        continue;
      }
      e.x = int32_t(e.x1 + int64_t(e.x2 - e.x1) * (e.row - e.y1) / (e.y2 - e.y1));
      ++i;
    }
    ++row;
    while (next < count && edges[next].y1 == row)
      active.Add(edges[next++]);
    active.BubbleSort([](const RPolygonEdge& a, const RPolygonEdge& b) -> int32_t {
      return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);
    });
  }
}

// Builds the edges from each point's predecessor (the last point for the first) to it,
// dropping horizontal ones, and fills them.
template <class Op>
void FillPolygonKernel(RBitmap& target, const RList<RVector2DT<int32_t>>& points, const Op& op)
{
  RList<RPolygonEdge> edges;
  const int32_t n = points.GetCount();
  for (int32_t i = 0; i < n; ++i)
  {
    const RVector2DT<int32_t>& p = points[i == 0 ? n - 1 : i - 1];
    const RVector2DT<int32_t>& q = points[i];
    if (p.y == q.y)
      continue;
    RPolygonEdge e;
    if (p.y < q.y)
      e = {p.x, p.y, p.x, p.y, q.x, q.y, 1};
    else
      e = {q.x, q.y, q.x, q.y, p.x, p.y, -1};
    edges.Add(e);
  }
  ScanFillEdges(target, edges, op);
}
