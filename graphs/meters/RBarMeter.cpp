/*
 * Draws a level bar as whole segments along the longer side of the client rectangle and tells
 * whether new values would change the picture. Painting and the change check both turn values into
 * segment numbers through SegmentsBetween, so they agree on what is filled. Paint keeps the list
 * of filled segments, and SegmentsMoved builds a fresh one to compare with it. Building the list
 * also fetches the values of the enabled ranges through their pointers.
 */
#include "graphs/meters/RBarMeter.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RButton.h"
#include "foundation/REventProcessor.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/layout/RLayout.h"

namespace {

// Gives the second colour of a segment's gradient: the strongest channel moves by 64 and the
// others keep their proportion to it. (200, 100, 0) has v = 200 and s = 136 and becomes (136, 68,
// 0). Black has no proportion to keep and would divide by zero, so it becomes grey 64.
RColor Shade(RColor c)
{
  const int32_t v = std::max({c.red, c.green, c.blue});
  const auto s = uint8_t(v >= 128 ? v - 64 : v + 64);
  if (v == 0)
    return RColor(s, s, s, c.alpha);
  auto scale = [&](uint8_t channel) { return uint8_t(int32_t(channel) * s / v); };
  return RColor(scale(c.red), scale(c.green), scale(c.blue), c.alpha);
}

int32_t RoundHalfUp(double v)
{
  return int32_t(std::floor(v + 0.5));
}

}  // namespace

RBarMeter::RBarMeter(RControl* parent, const RString& name, bool withText, bool textAtRight, int32_t textFont,
                     int32_t textWidth, int32_t textHeight)
    : RControl(parent, name)
{
  controlType = ControlTypeNobackground;
  if (!withText)
    return;
  textButton = new RButton(this, "text", RSharedContentData(RString(), 0));
  textButton->controlType = ControlTypeNobackground;
  textButton->SetFont(textFont);
  if (textAtRight)
  {
    textButton->minClientWidth = textWidth;
    (new RLayoutRight(this))->AddControl(textButton);
  }
  else
  {
    textButton->minClientHeight = textHeight;
    (new RLayoutBottom(this))->AddControl(textButton);
  }
  textButton->OnClick.AddHandler(this, &RBarMeter::OnTextClick);
}

RBarMeter::~RBarMeter()
{
  ranges.Clear();
}

int32_t RBarMeter::OnTextClick(ROnClickParams* params)
{
  // Delivered as the click came: posted through its processor, else at once.
  if (params->processor)
    OnMeterNotify.Post(params->processor, ROnNotifyParams{nullptr, this});
  else
    OnMeterNotify.Send(ROnNotifyParams{nullptr, this});
  return 0;
}

void RBarMeter::GetContentSize(int32_t& w, int32_t& h)
{
  w = h = 10;
}

void RBarMeter::Paint(RDrawer& drawer)
{
  RColor background = drawer.GetStdColor(1);
  // A full alpha of 255 becomes 32, which keeps the background faint.
  background.alpha = uint8_t((int32_t(background.alpha) + 1) / 8);
  FillRange(drawer, minimum, maximum, background);
  // Has to come before the ranges paint: it calls their Update, and they paint the start and end
  // fetched there.
  paintedSegments = CurrentSegments();
  for (RangeBase* range : ranges)
    if (range->enabled)
      range->Paint(*this, drawer);
}

std::vector<int32_t> RBarMeter::CurrentSegments()
{
  const RRectangle r = clientRect;
  // The segment count goes first, so a resize that changes it counts as a move even when the
  // ranges fill nothing.
  std::vector<int32_t> segments{(std::max(r.x2 - r.x1, r.y2 - r.y1)) / std::max(1, segmentSize)};
  for (RangeBase* range : ranges)
    if (range->enabled)
    {
      range->Update();
      range->AddSegments(*this, segments);
    }
  return segments;
}

bool RBarMeter::SegmentsMoved()
{
  // Before the first paint the kept list is empty, while a fresh one has at least the count, so
  // this returns true.
  return CurrentSegments() != paintedSegments;
}

// Both ends are inclusive. With limits 0 and 1, a client 100 pixels long and segmentSize 2, n is
// 50, and the stretch 0 to 0.5 gives segments 0 to 25.
bool RBarMeter::SegmentsBetween(double a, double b, int32_t& first, int32_t& last) const
{
  const double span = maximum - minimum;
  // Written so that NaN anywhere fills nothing.
  if (!(a <= b) || !(std::fabs(span) >= 1e-50) || !std::isfinite(span))
    return false;
  double m = (a - minimum) / span;
  if (!(m <= 1.0 + 1e-20))
    return false;
  double t = (b - minimum) / span;
  // An end at or below the minimum fills nothing, so a level of zero leaves the bar dark instead
  // of lighting segment 0.
  if (!(t > 1e-50))
    return false;
  m = std::clamp(m, 0.0, 1.0);
  t = std::clamp(t, 0.0, 1.0);
  const RRectangle r = clientRect;
  const bool horizontal = r.x2 - r.x1 > r.y2 - r.y1;
  const int32_t n = (horizontal ? r.x2 - r.x1 : r.y2 - r.y1) / std::max(1, segmentSize);
  first = RoundHalfUp(m * n);
  last = RoundHalfUp(t * n);
  return true;
}

int32_t RBarMeter::PixelOf(double value) const
{
  const double span = maximum - minimum;
  // A span of nearly zero or one that is not finite puts every value at the minimum's end, as does
  // NaN below.
  const double m = std::fabs(span) >= 1e-50 && std::isfinite(span) ? (value - minimum) / span : 0.0;
  const RRectangle r = clientRect;
  const bool horizontal = r.x2 - r.x1 > r.y2 - r.y1;
  const int32_t C = std::max(1, segmentSize);
  const int32_t n = (horizontal ? r.x2 - r.x1 : r.y2 - r.y1) / C;
  const int32_t k = RoundHalfUp(std::clamp(std::isnan(m) ? 0.0 : m, 0.0, 1.0) * n);
  return horizontal ? r.x1 + k * C : r.y2 - k * C;
}

void RBarMeter::FillRange(RDrawer& drawer, double a, double b, RColor c)
{
  int32_t first = 0, last = -1;
  if (!SegmentsBetween(a, b, first, last))
    return;
  const RColor shade = Shade(c);
  const RRectangle r = clientRect;
  const bool horizontal = r.x2 - r.x1 > r.y2 - r.y1;
  const int32_t C = std::max(1, segmentSize);
  // Only the segments that reach into the clip: segment k covers C - 1 pixels from r.x1 + k * C
  // rightward, or upward from r.y2 - k * C.
  const RRectangle clip = drawer.GetClipRectangle();
  // Distance from a segment's first pixel to its last; the pixel left over is the gap to the next
  // segment.
  const int64_t cover = std::max(0, C - 2);
  // low and high bound the offsets k * C of segments that touch the clip, counted from the left or
  // bottom edge. They are 64 bits wide so that extreme clip coordinates cannot overflow the
  // subtraction.
  const int64_t low = horizontal ? int64_t(clip.x1) - r.x1 - cover : int64_t(r.y2) - clip.y2 - cover;
  const int64_t high = horizontal ? int64_t(clip.x2) - r.x1 : int64_t(r.y2) - clip.y1;
  if (high < low)
    return;
  // Division truncates toward zero, so the sign picks the formula: low rounds up and high rounds
  // down. With C = 4, low = 5 gives segment 2, and high = -1 gives -1, which leaves the loop
  // empty.
  first = int32_t(std::max<int64_t>(first, low <= 0 ? low / C : (low + C - 1) / C));
  last = int32_t(std::min<int64_t>(last, high >= 0 ? high / C : (high - C + 1) / C));
  for (int32_t k = first; k <= last; ++k)
  {
    if (horizontal)
    {
      const int32_t x = r.x1 + k * C;
      if (C == 2)
        drawer.FillRectangle({x, r.y1, x, r.y2}, c, ColorOpAlphablend);
      else
        drawer.FillRectangleGradient({x, r.y1, x + C - 2, r.y2}, c, shade, 1, ColorOpAlphablend);
    }
    else
    {
      const int32_t y = r.y2 - k * C;
      // A segment of size 2 is a single row, too thin for a gradient; size 4 has three rows, drawn
      // as a plain one between two shaded ones.
      if (C == 2)
        drawer.FillRectangle({r.x1, y, r.x2, y}, c, ColorOpAlphablend);
      else if (C == 4)
      {
        drawer.FillRectangle({r.x1, y - 2, r.x2, y - 2}, shade, ColorOpAlphablend);
        drawer.FillRectangle({r.x1, y - 1, r.x2, y - 1}, c, ColorOpAlphablend);
        drawer.FillRectangle({r.x1, y, r.x2, y}, shade, ColorOpAlphablend);
      }
      else
        drawer.FillRectangleGradient({r.x1, y - C + 2, r.x2, y}, c, shade, 2, ColorOpAlphablend);
    }
  }
}

namespace {

// Appends two numbers in either case, so later entries keep their places. The pair -1, -1 for an
// empty stretch cannot be mistaken for a filled segment 0.
void AddStretch(const RBarMeter& meter, double from, double to, std::vector<int32_t>& segments)
{
  int32_t first = -1, last = -1;
  if (!meter.SegmentsBetween(from, to, first, last))
    first = last = -1;
  segments.push_back(first);
  segments.push_back(last);
}

}  // namespace

void RBarMeter::RangeBase::AddSegments(const RBarMeter& meter, std::vector<int32_t>& segments) const
{
  AddStretch(meter, start, end, segments);
}

// Must split at the threshold just as Paint does, or a change of colour could go unnoticed. With
// start 0.7, end 0.9 and threshold 0.5, the first stretch is reversed and empty, and the second
// runs from 0.7 to 0.9.
void RBarMeter::Range2Colors::AddSegments(const RBarMeter& meter, std::vector<int32_t>& segments) const
{
  AddStretch(meter, start, std::min(end, threshold), segments);
  // The reversed stretch 1.0 to 0.0 stands for an absent second colour, so the range adds four
  // numbers either way.
  if (threshold < end)
    AddStretch(meter, std::max(threshold, start), end, segments);
  else
    AddStretch(meter, 1.0, 0.0, segments);
}

void RBarMeter::RangeColor::Paint(RBarMeter& meter, RDrawer& drawer)
{
  // An own colour with alpha 0 counts as unset and gives way to the drawer's standard colour.
  meter.FillRange(drawer, start, end, ownColor.alpha != 0 ? ownColor : drawer.GetStdColor(colorIndex));
}

void RBarMeter::Range2Colors::Paint(RBarMeter& meter, RDrawer& drawer)
{
  meter.FillRange(drawer, start, std::min(end, threshold),
                  ownFirstColor.alpha != 0 ? ownFirstColor : drawer.GetStdColor(colorIndex));
  if (threshold < end)
    meter.FillRange(drawer, std::max(threshold, start), end,
                    ownSecondColor.alpha != 0 ? ownSecondColor : drawer.GetStdColor(secondColorIndex));
}
