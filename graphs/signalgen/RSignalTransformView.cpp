/*
 * Draws an envelope as a curve inside a framed square, sampling it once per pixel column. The
 * envelope is read afresh on every paint and is neither changed nor freed here, so it must outlive
 * the control or be null.
 */
#include "graphs/signalgen/RSignalTransformView.h"

#include <algorithm>

#include "dsp/envelope/REnvelope.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "graphs/RGraph.h"

RSignalTransformView::RSignalTransformView(RControl* parent, const RString& name, REnvelope* shown)
    : RControl(parent, name), envelope(shown)
{
  tabStop = false;
  minClientWidth = 120;
  minClientHeight = 120;
}

void RSignalTransformView::GetContentSize(int32_t& width, int32_t& height)
{
  width = 120;
  height = 120;
}

void RSignalTransformView::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RRectangle r{clientRect.x1 + 2, clientRect.y1 + 2, clientRect.x2 - 2, clientRect.y2 - 2};
  // Equal edges are refused as well, since w is a divisor below.
  if (r.x2 <= r.x1 || r.y2 <= r.y1)
    return;
  const RColor c = drawer.GetStdColor(1);
  const RColor line = WithAlpha(c, TranslucentAlpha(c.alpha, active ? 200 : 50));
  const RColor frame = WithAlpha(c, TranslucentAlpha(c.alpha, 50));
  drawer.MoveTo(RPoint{r.x1, r.y1});
  drawer.LineTo(RPoint{r.x2, r.y1}, frame, ColorOpAlphablend);
  drawer.LineTo(RPoint{r.x2, r.y2}, frame, ColorOpAlphablend);
  drawer.LineTo(RPoint{r.x1, r.y2}, frame, ColorOpAlphablend);
  drawer.LineTo(RPoint{r.x1, r.y1}, frame, ColorOpAlphablend);
  // The frame is already drawn, so a missing or empty envelope shows an empty square.
  if (!envelope || envelope->GetPointCount() == 0)
    return;
  const double w = r.x2 - r.x1, h = r.y2 - r.y1;
  for (int32_t x = r.x1; x <= r.x2; ++x)
  {
    // With columns 2 to 117, w is 115 and the last column samples exactly 1.0. Clamping keeps the
    // curve inside the frame.
    const double v = std::clamp(envelope->GetValue((x - r.x1) / w), 0.0, 1.0);
    const RPointF p{double(x), r.y2 - v * h};
    if (x == r.x1)
      drawer.MoveToF(p);
    else
      drawer.LineToF(p, line, ColorOpAlphablend);
  }
}
