/*
 * Lays out and draws axis labels, and fills label lists for decibel, logarithmic frequency and
 * integer scales. The constructors and Build store each label at a fraction of the axis, 0 to 1,
 * in ascending order. ComputeLabels turns the fractions into pixels, picks the labels that fit and
 * reports grid lines; Draw calls it for the full range and paints ticks and texts, and RStaticAxis
 * is a control that calls Draw. Along a vertical axis pixels count upward from the bottom until
 * the last pass of ComputeLabels flips them into rows.
 */
#include "graphs/axis/RAxisRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "values/RContentData.h"

// ComputeLabels collects from the high end to the low one; this restores ascending order.
void RAxisLabels::ReverseLabels()
{
  const int32_t n = chosen.GetCount();
  for (int32_t i = 0; i < n / 2; ++i)
    std::swap(chosen[i], chosen[n - 1 - i]);
}

RAxisRendererList::~RAxisRendererList()
{
  Clear();
}

// The list owns its labels, so pointers kept in an RAxisLabels from ComputeLabels dangle after
// this.
void RAxisRendererList::Clear()
{
  for (RAxisLabel* label : labels)
    delete label;
  labels.Clear();
}

// Nothing sorts the labels: ComputeLabels looks for position 0 only in the first and position 1
// only in the last, so add them in ascending order.
void RAxisRendererList::AddLabel(double position, const RSharedContentData& content)
{
  auto* label = new RAxisLabel;
  label->position = position;
  label->content = content;
  labels.Add(label);
}

void RAxisRendererList::AddTextLabel(double position, const RString& text)
{
  RSharedContentData content(text, 16);
  content.Edit().font = StdFontSmall;
  AddLabel(position, content);
}

namespace
{
// Whether the text is the number zero with what follows it ("0", "-0.0 %", "0 dB").
bool IsZeroText(const RString& text)
{
  const int32_t n = text.GetLength();
  int32_t i = 0;
  if (i < n && (text.At(i) == u'-' || text.At(i) == u'+'))
    ++i;
  if (i >= n || text.At(i) != u'0')
    return false;
  ++i;
  if (i < n && text.At(i) == u'.')
    for (++i; i < n && text.At(i) == u'0';)
      ++i;
  // A digit at the stopping place means another number: "0.05" stops at the 5 and "05" at the 5,
  // while "0 dB" stops at the space.
  return i >= n || text.At(i) < u'0' || text.At(i) > u'9';
}

// The border on either side of a horizontal label's text in its box.
int32_t TextBorder(RDrawer& drawer, const RAxisLabel& label)
{
  RFont* font = drawer.GetStdFont(label.content->font);
  return font ? std::max(0, (label.size - font->GetTextWidth(label.content.GetText())) / 2) : 0;
}

// The first and last rows of the label's box that its text's ink reaches; unchanged when the
// label has no plain text in a known font.
void TextInkRows(RDrawer& drawer, const RAxisLabel& label, int32_t& top, int32_t& bottom)
{
  RFont* font = drawer.GetStdFont(label.content->font);
  const RString text = label.content.GetText();
  if (!font || text.IsEmpty())
    return;
  int32_t first = INT_MAX, lastRow = INT_MIN;
  for (int32_t i = 0; i < text.GetLength(); ++i)
  {
    const RFont::Glyph* glyph = font->GetGlyph(uint16_t(text.At(i)));
    // Glyphs without a mask leave no ink. If no glyph has any, first stays above lastRow and the
    // box rows are kept.
    if (!glyph->mask || glyph->mask->GetHeight() <= 0)
      continue;
    first = std::min(first, glyph->top);
    lastRow = std::max(lastRow, glyph->top + glyph->mask->GetHeight() - 1);
  }
  if (first > lastRow)
    return;
  // The box holds the text line between equal borders.
  const int32_t border = std::max(0, (label.size - font->GetLineHeight()) / 2);
  // With size 16 and line height 12 the border is 2, so a glyph of top 3 and height 7 inks rows 5
  // to 11 of the box.
  top = std::max(top, border + first);
  bottom = std::min(bottom, border + lastRow);
}
}  // namespace

// Places the two end labels first, then the inner ones from high to low, each against the room
// left by the one before. It writes size, pixel and rectangle into the list's own labels, so a
// later call overwrites an earlier result. The results are appended to out, which should come in
// empty.
void RAxisRendererList::ComputeLabels(RDrawer& drawer, const RRectangle& r, int32_t orientation, RAxisLabels& out,
                                      const RAxisOptions& options, double visibleStart, double visibleEnd)
{
  const int32_t n = labels.GetCount();
  if (n == 0)
    return;
  const bool zoomed = !(std::fabs(visibleStart) < 1e-50 && std::fabs(visibleEnd - 1.0) < 1e-50);
  const double span = visibleEnd - visibleStart;
  const double offset = zoomed ? -visibleStart : 0.0;
  // Visible 0.25 to 0.75 gives offset -0.25 and scale 2, so position 0.5 stays at 0.5 and 0.25
  // moves to 0. An empty span gives scale 0 instead of a division by zero.
  const double scale = zoomed ? (std::fabs(span) < 1e-50 ? 0.0 : 1.0 / span) : 1.0;
  const bool horizontal = orientation == Horizontal;
  const double origin = horizontal ? r.x1 : 0.0;
  // One less than the pixel count, so that position 1 falls on the last pixel inside the
  // rectangle.
  const double pixels = horizontal ? r.x2 - r.x1 : r.y2 - r.y1;
  const int32_t gap = options.minimumGap;
  for (RAxisLabel* label : labels)
  {
    int32_t w = 0, h = 0;
    label->content->GetSize(label->content, drawer, w, h);
    label->size = horizontal ? w : h;
    label->zoomedPosition = (label->position + offset) * scale;
    label->pixel = label->zoomedPosition * pixels + origin;
  }
  out.gridFlag = gridFromSkipped;
  // The first and last pixels still free between the end labels; 64 bits let the gap be subtracted
  // without overflow.
  int64_t lowest = INT_MIN, highest = INT_MAX;
  // Where the labels' ink may go along the axis.
  int64_t roomLow = INT_MIN, roomHigh = INT_MAX;
  const bool centred = options.centredEnds;
  if (centred)
  {
    roomLow = int64_t(horizontal ? r.x1 : 0) - options.roomBefore;
    roomHigh = int64_t(horizontal ? r.x2 : r.y2 - r.y1) + options.roomAfter;
  }
  // The label centred on its place: its text box from start to end and its ink from inkStart
  // to inkEnd. Vertical labels count upward from the bottom; in the centred layout their ink,
  // not their line box, is centred on the row their line is drawn in, and horizontal ones keep
  // their gaps between texts, not between their bordered boxes (lowest and highest then bound
  // the ink).
  struct Placed
  {
    int32_t start, end, inkStart, inkEnd;
    int32_t Low(bool ink) const { return ink ? inkStart : start; }
    int32_t High(bool ink) const { return ink ? inkEnd : end; }
  };
  // Inward, the label stands beside its place instead: its ink starts there (horizontal) or
  // ends in its row (vertical).
  auto place = [&](const RAxisLabel* label, bool inward = false) {
    Placed p;
    if (horizontal || !centred)
    {
      const int32_t border = centred ? TextBorder(drawer, *label) : 0;
      p.start = inward ? int32_t(label->pixel) - border : int32_t(label->pixel) - label->size / 2;
      p.end = p.start + label->size - 1;
      p.inkStart = p.start + border;
      p.inkEnd = p.end - border;
      return p;
    }
    int32_t inkTop = 0, inkBottom = label->size - 1;
    TextInkRows(drawer, *label, inkTop, inkBottom);
    // With r.y2 = 100, pixel 40, size 12 and ink in box rows 3 to 9, row is 60 and top 54. The box
    // then spans 35 to 46 counted upward and the ink 37 to 43, centred on 40.
    const int32_t row = int32_t(r.y2 - label->pixel);
    const int32_t top = inward ? row - inkBottom : row - (inkTop + inkBottom) / 2;
    p.end = r.y2 - top;
    p.start = p.end - label->size + 1;
    p.inkEnd = r.y2 - (top + inkTop);
    p.inkStart = r.y2 - (top + inkBottom);
    return p;
  };
  const bool inkGaps = centred && horizontal;
  auto inRoom = [&](const Placed& p) { return p.inkStart >= roomLow && p.inkEnd <= roomHigh; };
  std::vector<double> gridPositions;
  int32_t last = n - 1, first = 0;
  RAxisLabel* lastLabel = labels[n - 1];
  if (std::fabs(lastLabel->position - 1.0) < 1e-50)
  {
    if (!centred)
    {
      const int32_t end = int32_t(lastLabel->pixel);
      const int32_t start = end - lastLabel->size + 1;
      lastLabel->rectangle = {start, 0, end, 0};
      // The same as start - gap - 1: end 200, size 20 and gap 4 give a box from 181 and 176 as the
      // last free pixel.
      highest = int64_t(end) - gap - lastLabel->size;
    }
    else if (const Placed p = place(lastLabel); inRoom(p))
    {
      lastLabel->rectangle = {p.start, 0, p.end, 0};
      highest = int64_t(p.Low(inkGaps)) - gap - 1;
    }
    else
      lastLabel->rectangle = {0, 0, -1, -1};
    out.chosen.Add(lastLabel);
    --last;
  }
  // A single label is never treated as the first; the loop below places it.
  RAxisLabel* firstLabel = n >= 2 && std::fabs(labels[0]->position) < 1e-50 ? labels[0] : nullptr;
  if (firstLabel)
  {
    Placed p{int32_t(firstLabel->pixel), int32_t(firstLabel->pixel) + firstLabel->size - 1, 0, 0};
    if (centred)
      p = place(firstLabel, options.firstInward);
    // In the centred layout the last label has priority: a first label that would run into it
    // loses its text.
    if (!centred || (inRoom(p) && p.High(inkGaps) <= highest))
    {
      firstLabel->rectangle = {p.start, 0, p.end, 0};
      lowest = int64_t(p.High(inkGaps)) + 1 + gap;
    }
    else
      firstLabel->rectangle = {0, 0, -1, -1};
    // Keeps the first label out of the loop; it is added after it, as the lowest, so that the
    // order holds for ReverseLabels.
    first = 1;
  }
  // Evenly spaced labels (those whose skipped ones make no grid) are thinned evenly: every
  // stride-th label counted from the first, with the smallest stride that lands on the last
  // label, and on the zero label when there is one, and at which all of them fit.
  const int32_t ends = out.chosen.GetCount();
  int32_t zero = -1;
  for (int32_t i = 0; i < n && zero < 0; ++i)
    if (IsZeroText(labels[i]->content.GetText()))
      zero = i;
  for (int32_t stride = 1; stride <= n; ++stride)
  {
    // With 13 labels and zero at index 6, strides 1, 2, 3 and 6 are tried; 4 divides 12 but would
    // skip the zero. Strides 12 and 13 are exempt from the test, as last resorts.
    if (!gridFromSkipped && stride < n - 1 && ((n - 1) % stride != 0 || (zero >= 0 && zero % stride != 0)))
      continue;
    bool allFit = true;
    // Each stride starts again from the room below the last label.
    int64_t top = highest;
    for (int32_t i = last; i >= first; --i)
    {
      RAxisLabel* label = labels[i];
      if (i % stride != 0)
        continue;
      const Placed p = place(label);
      if (centred && !inRoom(p))
      {
        // Beyond the room (off the visible part when zoomed): its line without its text.
        label->rectangle = {0, 0, -1, -1};
        out.chosen.Add(label);
      }
      else if (p.Low(inkGaps) >= lowest && p.High(inkGaps) <= top)
      {
        label->rectangle = {p.start, 0, p.end, 0};
        out.chosen.Add(label);
        top = int64_t(p.Low(inkGaps)) - gap - 1;
      }
      else
      {
        allFit = false;
        // Here a label that does not fit still gives a grid line, provided it lies in the visible
        // part.
        if (gridFromSkipped && (!zoomed || (label->zoomedPosition >= 0.0 && label->zoomedPosition < 1.0)))
          gridPositions.push_back(label->position);
      }
    }
    // With gridFromSkipped one pass at stride 1 is enough, because labels that fail there become
    // lines. Stride n keeps whatever fits.
    if (allFit || gridFromSkipped || stride == n)
      break;
    // Drops the inner labels of the failed stride and keeps the last label, added before the loop.
    while (out.chosen.GetCount() > ends)
      out.chosen.RemoveAt(out.chosen.GetCount() - 1);
  }
  if (firstLabel)
    out.chosen.Add(firstLabel);
  out.ReverseLabels();
  // Until here rectangle.x1 and x2 hold the start and end along the axis. For vertical axes they
  // are flipped into rows: 35 to 46 with r.y2 = 100 becomes 54 to 65. Labels without text have
  // only their line position flipped.
  for (RAxisLabel* label : out.chosen)
  {
    const int32_t start = label->rectangle.x1, end = label->rectangle.x2;
    if (!RAxisLabels::IsWritten(*label))
    {
      if (!horizontal)
        label->pixel = r.y2 - label->pixel;
      continue;
    }
    if (horizontal)
      label->rectangle = {start, r.y1, end, r.y2};
    else
    {
      label->pixel = r.y2 - label->pixel;
      label->rectangle = {r.x1, r.y2 - end, r.x2, r.y2 - start};
    }
  }
  if (!gridFromSkipped)
    return;
  auto addLine = [&](double position) {
    const double z = (position + offset) * scale;
    out.gridLines.push_back({horizontal ? z * pixels + origin : r.y2 - z * pixels, position});
  };
  // Skipped labels supply the grid lines when there are some; the finer minor positions are used
  // only when every label found its place.
  if (!gridPositions.empty())
    for (double position : gridPositions)
      addLine(position);
  else
    for (RAxisLabel* label : out.chosen)
      for (double position : label->minorPositions)
        addLine(position);
}

void RAxisRendererList::Draw(RDrawer& drawer, const RRectangle& r, int32_t orientation, const RAxisOptions& options)
{
  RAxisLabels out;
  ComputeLabels(drawer, r, orientation, out, options, 0.0, 1.0);
  RColor tick = drawer.GetStdColor(1);
  tick.alpha = uint8_t((int32_t(tick.alpha) + 1) / 2);
  const int32_t length = options.tickLength;
  for (RAxisLabel* label : out.chosen)
  {
    const int32_t p = int32_t(label->pixel);
    if (options.ticks)
    {
      if (orientation == Horizontal)
      {
        if (options.oppositeSide)
          drawer.FillRectangle({p, r.y1, p, r.y1 + length - 1}, tick, ColorOpAlphablend);
        else
          drawer.FillRectangle({p, r.y2 - length + 1, p, r.y2}, tick, ColorOpAlphablend);
      }
      else if (options.oppositeSide)
        drawer.FillRectangle({r.x1, p, r.x1 + length - 1, p}, tick, ColorOpAlphablend);
      else
      {
        drawer.FillRectangle({r.x2 - length + 1, p, r.x2, p}, tick, ColorOpAlphablend);
        // Moves the text against the ticks at the right edge. It has to happen before the content
        // is drawn below, and it stays set on the label.
        label->content.Edit().alignment = AlignRightCenter;
      }
    }
    if (RAxisLabels::IsWritten(*label))
      label->content->Draw(label->content, drawer, label->rectangle);
  }
}

namespace {
int32_t RoundHalfUp(double v)
{
  // Halves go toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
  return int32_t(std::floor(v + 0.5));
}

// The step, or the first of its multiples by 2, 5, 10, 20, 50 ... that makes at most the
// maximum number of labels from low to high (one label is kept free for another).
int64_t BoundedStep(int64_t low, int64_t high, int64_t step, int32_t reserved = 0)
{
  // The step must be positive. If 100 labels were allowed, 0 to 1000 by 1 would try 1, 2, 5 and
  // 10, which still makes 101, and settle on 20 with 51. A range that is empty or reversed returns
  // the step as it is.
  const int64_t allowed = RAxisRendererList::MaximumLabels - reserved;
  if (high <= low)
    return step;
  const int64_t base = step;
  for (int64_t decade = 1;; decade *= 10)
    for (const int64_t factor : {1, 2, 5})
    {
      step = base * decade * factor;
      if ((high - low) / step + 1 <= allowed)
        return step;
    }
}
}  // namespace

RAxisRendererVolumedB::RAxisRendererVolumedB(int32_t maximum)
{
  gridFromSkipped = true;
  AddTextLabel(0.0, Translate(RString("silence")));
  // The reserved label is the one for silence, already added at position 0.
  const int64_t step = BoundedStep(-120, maximum, 6, 1);
  // The root of the amplitude relative to the maximum's, from the difference so that no
  // power overflows.
  for (int64_t d = -120; d <= maximum; d += step)
    AddTextLabel(std::pow(10.0, double(d - maximum) / 40.0),
                 RFormatter(Translate(RString("{0} dB"))).ArgInteger(int32_t(d)).GetResult());
}

// Adds no labels when the width is zero, infinite or NaN. The limits are rounded to whole decibels
// for the texts, while positions are still measured from the exact minimum.
RAxisRendererVolumedBValues::RAxisRendererVolumedBValues(double minimum, double maximum, int32_t given,
                                                         bool withUnit)
{
  const double width = maximum - minimum;
  if (!std::isfinite(width) || std::fabs(width) < 1e-50)
    return;
  // Whole decibels fit in 32 bits.
  constexpr double limit = 1e9;
  int64_t low = RoundHalfUp(std::clamp(minimum, -limit, limit));
  const int64_t high = RoundHalfUp(std::clamp(maximum, -limit, limit));
  int64_t step = std::max(given, 1);
  // Division truncates toward zero, so low moves inward to a multiple of the step: -50 with step
  // 12 becomes -48, and counting up by 12 then meets 0.
  if (low < 0 && high >= 0)
    low = step * (low / step);
  step = BoundedStep(low, high, step);
  for (int64_t v = low; v <= high; v += step)
  {
    const double position = v + step > high ? 1.0 : (double(v) - minimum) / width;
    AddTextLabel(position, withUnit ? RFormatter(Translate(RString("{0} dB"))).ArgInteger(int32_t(v)).GetResult()
                                    : RString::FromInteger(int32_t(v)));
  }
}

// minimum and maximum are base-10 logarithms of the frequency: from 1 to 5, the 100 Hz label
// stands at (2 - 1) / 4 = 0.25. Table entries outside the range are left out.
RAxisRendererFrequencyLog::RAxisRendererFrequencyLog(double minimum, double maximum)
{
  gridFromSkipped = true;
  struct Entry
  {
    double hz;
    const char* text;
    int32_t parts;
  };
  static const Entry table[] = {{20, "20", 3},    {50, "50", 5},    {100, "100", 1}, {200, "200", 3},
                                {500, "500", 5},  {1000, "1k", 1},  {2000, "2k", 3}, {5000, "5k", 5},
                                {10000, "10k", 1}, {20000, "20k", 0}};
  const double width = maximum - minimum;
  if (!std::isfinite(width) || std::fabs(width) < 1e-50)
    return;
  constexpr int32_t count = int32_t(sizeof(table) / sizeof(table[0]));
  for (int32_t i = 0; i < count; ++i)
  {
    const double l = std::log10(table[i].hz);
    if (l < minimum - 1e-20 || l > maximum + 1e-20)
      continue;
    AddTextLabel((l - minimum) / width, RString(table[i].text));
    RAxisLabel* label = labels[labels.GetCount() - 1];
    // Splits the way to the next entry into equal parts in Hz, not in the logarithm: 20 to 50 in 3
    // parts gives lines at 30 and 40. One part gives none, and the last entry has no next one to
    // count toward.
    for (int32_t k = 1; i + 1 < count && k < table[i].parts; ++k)
    {
      const double t = double(k) / table[i].parts;
      const double f = (1.0 - t) * table[i].hz + t * table[i + 1].hz;
      label->minorPositions.push_back((std::log10(f) - minimum) / width);
    }
  }
}

// Position is the share of the range, so 0 to 100 by 25 puts the second label at 0.25. The maximum
// gets a label only if a step lands on it: 0 to 10 by 3 ends with 9 at 0.9. A reversed range adds
// nothing.
void RAxisRendererIntegers::Build(int32_t minimum, int32_t maximum, int32_t step, bool percent)
{
  if (maximum == minimum || step < 1)
    return;
  const int64_t bounded = BoundedStep(minimum, maximum, step);
  // 64 bits, so that stepping past a maximum near the 32-bit limit cannot overflow and the loop
  // ends.
  for (int64_t v = minimum; v <= maximum; v += bounded)
  {
    RString text = RString::FromInteger(int32_t(v));
    if (percent)
      text = text + RString("%");
    AddTextLabel(double(v - minimum) / (double(maximum) - minimum), text);
  }
}

RStaticAxis::RStaticAxis(RControl* parent, const RString& name, RAxisRendererList* renderer)
    : RControl(parent, name), renderer(renderer)
{
  controlType = ControlTypeStatic;
  SetFont(StdFontSmall);
  minClientWidth = minClientHeight = 12;
}

void RStaticAxis::Paint(RDrawer& drawer)
{
  if (!renderer)
    return;
  const RRectangle r = clientRect;
  // The longer side decides the orientation; a square counts as vertical.
  const bool horizontal = r.x2 - r.x1 > r.y2 - r.y1;
  renderer->Draw(drawer, r, horizontal ? RAxisRendererList::Horizontal : RAxisRendererList::Vertical, options);
}
