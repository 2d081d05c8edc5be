#include <algorithm>
#include <cmath>

#include "foundation/RRectangle.h"
#include "foundation/RSynchronizer.h"
#include "foundation/RSynchronizerGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RFont.h"
#include "graphs/RGraphEditor.h"
#include "graphs/axis/RAxisRenderer.h"
#include "values/RContentData.h"

namespace {

RColor Complement(RColor c)
{
  return RColor(uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue), c.alpha);
}

int32_t RoundHalfUp(double v)
{
  return int32_t(std::floor(v + 0.5));
}

// The text in the font at an alignment byte (text layout flags).
void Text(RDrawer& drawer, RFont* font, const RRectangle& r, const RString& text, uint8_t alignment, RColor color)
{
  drawer.AlignedTextOut(font, r, text, alignment, color, ColorOpAlphablend);
}

// A label content painted in the colour, copied first when shared.
void PaintLabel(RDrawer& drawer, RAxisLabel& label, RColor color, RAlignment alignment)
{
  RContentData& data = label.content.Edit();
  data.ownTextColor = color;
  data.textColor = -1;
  data.font = StdFontSmall;
  if (alignment != AlignLeftTop)
    data.alignment = alignment;
  label.content->Draw(label.content, drawer, label.rectangle);
}

// The text with a long leading number written shorter: its thousands as "k", "M", "G", "T",
// "P" and "E", beyond them as a power of ten ("-100000000%" becomes "-100M%"); the sign and
// what follows the number stay. Texts whose number has fewer than five digits come back as
// they are.
RString CompactNumberText(const RString& text)
{
  const int32_t n = text.GetLength();
  int32_t i = 0;
  if (i < n && (text.At(i) == u'-' || text.At(i) == u'+' || text.At(i) == u'\u2212'))
    ++i;
  const int32_t start = i;
  while (i < n && text.At(i) >= u'0' && text.At(i) <= u'9')
    ++i;
  const int32_t digits = i - start;
  if (digits < 5)
    return text;
  int32_t end = i;
  if (end < n && text.At(end) == u'.')
    for (++end; end < n && text.At(end) >= u'0' && text.At(end) <= u'9';)
      ++end;
  static const char16_t* const suffixes[] = {u"k", u"M", u"G", u"T", u"P", u"E"};
  const int32_t groups = (digits - 1) / 3;
  RString shown = text.Mid(0, start);
  if (groups <= 6)
  {
    const int32_t kept = digits - 3 * groups;
    shown = shown + text.Mid(start, kept);
    if (kept == 1 && text.At(start + 1) != u'0')
      shown = shown + RString(".") + text.Mid(start + 1, 1);
    shown = shown + RString(suffixes[groups - 1]);
  }
  else
    shown = shown + text.Mid(start, 1) + RString("e") + RString::FromInteger(int32_t(digits - 1));
  return shown + text.Mid(end, n - end);
}

// Labels centred on their lines, the end ones too, using the margins beside the graph area;
// with firstInward the first one stands inside, its start on its line.
RAxisOptions LabelOptions(int32_t roomBefore, int32_t roomAfter, bool firstInward = false)
{
  RAxisOptions options;
  options.centredEnds = true;
  options.roomBefore = roomBefore;
  options.roomAfter = roomAfter;
  options.firstInward = firstInward;
  return options;
}

// Whether the bottom label of a vertical axis is written and reaches below the row.
bool ReachesBelow(const RAxisLabels& labels, int32_t row)
{
  return labels.chosen.GetCount() > 0 && RAxisLabels::IsWritten(*labels.chosen[0]) &&
         labels.chosen[0]->rectangle.y2 > row;
}

// The first and last of the steps 0 .. steps whose offset step * length / steps, rounded down,
// lies within low .. high; last < first when none does. 64 bits, as lengths reach 2^24.
void StepsWithin(int64_t length, int64_t steps, int64_t low, int64_t high, int64_t& first, int64_t& last)
{
  low = std::max<int64_t>(low, 0);
  high = std::min<int64_t>(high, length - 1);
  if (length <= 0 || steps <= 0 || high < low)
  {
    first = 0;
    last = -1;
    return;
  }
  first = (low * steps + length - 1) / length;
  last = std::min(steps, ((high + 1) * steps - 1) / length);
}

// How the numeric fallback cuts an axis of the given pixel length: into parts of the spacing
// between labels (at least one), and into grid lines, every subdivisions-th of them major. Both
// come from the same spacings, so every inner label stands on a major line.
struct NumericDivision
{
  NumericDivision(int32_t length, int32_t spacing, int32_t across, int32_t subdivisions)
      : length(length), subdivisions(std::max(1, subdivisions))
  {
    const int32_t whole = spacing > 0 ? length / spacing : 0;
    parts = std::max(1, whole);
    lines = spacing > 0 && across > 0 ? RClampToInt32(int64_t(whole) * std::max(1, spacing / across) * subdivisions) : 0;
  }
  // The offset of the part boundary from the axis' start.
  int32_t PartAt(int32_t i) const { return int32_t(int64_t(i) * length / parts); }

  int32_t length, subdivisions, parts, lines;
};

// The numeric labels of a divided axis: one at each part boundary, with the text of its
// fraction of the axis; the ends at exactly 0 and 1. Only labels near the visible offsets
// low .. high are made: those far beyond are never seen, and within half the label limit of it
// any axis of a window's size is laid out whole.
class RNumericAxis : public RAxisRendererList
{
public:
  template <typename TextOf>
  RNumericAxis(const NumericDivision& division, int64_t low, int64_t high, TextOf textOf)
  {
    const int32_t parts = division.parts;
    const double extent = std::max(1, division.length - 1);
    int64_t first = 0, last = -1;
    StepsWithin(division.length, parts, low, high, first, last);
    if (last < first)
      return;
    constexpr int64_t margin = MaximumLabels / 2;
    first = std::max<int64_t>(0, first - margin);
    last = std::min<int64_t>(parts, last + margin);
    for (int64_t i = first; i <= last; ++i)
      AddTextLabel(i == parts ? 1.0 : division.PartAt(int32_t(i)) / extent, textOf(double(i) / parts));
  }
};

// The grid lines of a divided axis: lines - 1 evenly spaced between the ends of its length,
// every subdivisions-th one major. Only those at offsets low .. high are drawn.
template <typename DrawLine>
void DrawEvenLines(const NumericDivision& division, int64_t low, int64_t high, DrawLine drawLine)
{
  const int64_t length = division.length, lines = division.lines;
  int64_t first = 0, last = -1;
  StepsWithin(length, lines, low, high, first, last);
  first = std::max<int64_t>(first, 1);
  last = std::min<int64_t>(last, lines - 1);
  for (int64_t i = first; i <= last; ++i)
    drawLine(int32_t(i * length / lines), i % division.subdivisions == 0);
}

}  // namespace

void RGraphEditor::Paint(RDrawer& drawer)
{
  if (!HasGraphArea())
    return;
  const RColor c = GetColor(1);
  const RColor label = WithAlpha(c, TranslucentAlpha(c.alpha, 150));
  const RColor major = WithAlpha(Complement(c), TranslucentAlpha(c.alpha, 120));
  const RColor minor = WithAlpha(Complement(c), TranslucentAlpha(c.alpha, 50));
  const RRectangle& g = graphArea;
  if (options & AxisLines)
  {
    if (options & LabelsX)
      drawer.FillRectangle({g.x1, g.y2, g.x2, g.y2}, label, ColorOpAlphablend);
    if ((options & LabelsY) || (options2 & LabelsYRight))
      drawer.FillRectangle({g.x1, g.y1, g.x1, g.y2}, label, ColorOpAlphablend);
  }
  gridX.clear();
  gridY.clear();
  gridXEnds = gridYEnds = false;
  {
    RSynchronizer* lock = paintLock;
    if (lock)
      lock->Acquire(-1);
    // The labels' text takes the colour itself: at the axis lines' translucency it read
    // poorly against the ground.
    const bool cornerTaken = PaintAxisY(drawer, c, major, minor);
    PaintAxisX(drawer, c, major, minor, cornerTaken);
    PaintAxisYRight(drawer, c);
    if (lock)
      lock->Release();
  }
  hintText = RString();
  hintColor = RColor();
  paintedHintBox = REmptyRectangle();
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t i = graphs.GetCount() - 1; i >= 0; --i)
    {
      RGraph* graph = graphs[i];
      if (graph->HasFlags(RGraph::FlagVisible) && !graph->HasFlags(RGraph::FlagOverlay) &&
          graph->HasFlags(RGraph::FlagPaintLast) == (pass == 1))
        graph->Paint(*this, drawer);
    }
  // Overlay graphs paint over the editor, so the topmost of them draws the hint above itself.
  if (!GetTopOverlayGraph())
    PaintHintOrReadout(drawer);
  if (options & DraggingZoom)
  {
    auto toX = [&](double v) {
      return RoundHalfUp(g.x1 + (v - visibleXStart) / (visibleXEnd - visibleXStart) * (g.x2 - g.x1));
    };
    auto toY = [&](double v) {
      return RoundHalfUp(g.y2 - (v - visibleYStart) / (visibleYEnd - visibleYStart) * (g.y2 - g.y1));
    };
    DrawSelectionRectangle(drawer, toX(anchorX0), toY(anchorY0), toX(anchorX1), toY(anchorY1), 7);
  }
}

RRectangle RGraphEditor::VisiblePart(RDrawer& drawer) const
{
  return RIsEmptyRectangle(visibleRect) ? drawer.GetClipRectangle() : visibleRect;
}

RGraph* RGraphEditor::GetTopOverlayGraph() const
{
  for (int32_t i = graphs.GetCount() - 1; i >= 0; --i)
    if (graphs[i]->HasFlags(RGraph::FlagOverlay) && graphs[i]->overlayPainter)
      return graphs[i];
  return nullptr;
}

void RGraphEditor::PaintHintOrReadout(RDrawer& drawer)
{
  const RRectangle& g = graphArea;
  if (!hintText.IsEmpty())
    PaintHint(drawer, hintText, hintColor);
  else if ((options & ShowMouseValue) && mouse.x >= g.x1 && mouse.x <= g.x2 && mouse.y >= g.y1 && mouse.y <= g.y2)
  {
    const double fx = g.x2 > g.x1 ? double(mouse.x - g.x1) / (g.x2 - g.x1) : 0.0;
    const double fy = g.y2 > g.y1 ? double(g.y2 - mouse.y) / (g.y2 - g.y1) : 0.0;
    RGraphPoint point;
    point.x = fullXMin + (visibleXStart + (visibleXEnd - visibleXStart) * fx) * (fullXMax - fullXMin);
    point.y = fullYMin + (visibleYStart + (visibleYEnd - visibleYStart) * fy) * (fullYMax - fullYMin);
    PaintHint(drawer, PointText(point), drawer.GetStdColor(1));
  }
}

void RGraphEditor::PaintAxisX(RDrawer& drawer, RColor label, RColor major, RColor minor, bool cornerTaken)
{
  const RRectangle& g = graphArea;
  const RRectangle& client = clientRect;
  RAxisRendererList* renderer = GetRenderer(AxisX);
  if (renderer && visibleXEnd - visibleXStart > 0.1)
  {
    RAxisLabels labels;
    const RAxisOptions placing = LabelOptions(cornerTaken ? 0 : g.x1 - client.x1, client.x2 - g.x2);
    renderer->ComputeLabels(drawer, {g.x1, g.y2 + 1, g.x2, client.y2}, RAxisRendererList::Horizontal, labels, placing,
                            visibleXStart, visibleXEnd);
    const int32_t n = labels.chosen.GetCount();
    if (options & LabelsX)
    {
      RClipGuard clip(drawer, {client.x1, g.y1, client.x2, client.y2}, true);
      // Labels taller than the strip below the graph area are drawn in a smaller size.
      RFont* small = drawer.GetStdFont(StdFontSmall);
      RFont* fitted = fittedFont.ForHeight(small, client.y2 - g.y2);
      for (RAxisLabel* l : labels.chosen)
      {
        // Centred in the strip, below the left axis' bottom label where they share the corner.
        if (!RAxisLabels::IsWritten(*l))
          continue;
        if (fitted == small)
          PaintLabel(drawer, *l, label, AlignCenterCenter);
        else
          Text(drawer, fitted, l->rectangle, l->content.GetText(), 25, label);
      }
    }
    // Lines of labels beyond the visible part stay out of the margins.
    RClipGuard clip(drawer, g, true);
    for (int32_t i = 1; i < n - 1; ++i)
    {
      const RAxisLabel& l = *labels.chosen[i];
      const int32_t x = int32_t(l.pixel);
      drawer.FillRectangle({x, g.y1, x, g.y2}, major, ColorOpAlphablend);
      gridX.push_back(l.position);
    }
    if (!labels.gridLines.empty())
      for (const RAxisGridLine& line : labels.gridLines)
      {
        const int32_t x = int32_t(line.pixel);
        drawer.FillRectangle({x, g.y1, x, g.y2}, minor, ColorOpAlphablend);
        gridX.push_back(line.position);
      }
    else if (subdivisionsX > 1)
      for (int32_t i = 0; i + 1 < n; ++i)
      {
        const RAxisLabel& a = *labels.chosen[i];
        const RAxisLabel& b = *labels.chosen[i + 1];
        for (int32_t k = 1; k < subdivisionsX; ++k)
        {
          const double t = double(k) / subdivisionsX;
          const int32_t x = int32_t(a.pixel + (b.pixel - a.pixel) * t);
          drawer.FillRectangle({x, g.y1, x, g.y2}, minor, ColorOpAlphablend);
          gridX.push_back(a.position + (b.position - a.position) * t);
        }
      }
    return;
  }
  const int32_t w = g.x2 - g.x1 + 1;
  const double width = fullXMax - fullXMin;
  const NumericDivision division(w, ScaledLabelSpacingX(), ScaledLabelSpacingY(), subdivisionsX);
  if (options & LabelsX)
  {
    RFont* small = fittedFont.ForHeight(drawer.GetStdFont(StdFontSmall), client.y2 - g.y2);
    const RRectangle seen = VisiblePart(drawer);
    RNumericAxis axis(division, int64_t(seen.x1) - g.x1, int64_t(seen.x2) - g.x1, [&](double f) {
      return XValueText(fullXMin + (visibleXStart + (visibleXEnd - visibleXStart) * f) * width);
    });
    RAxisLabels labels;
    axis.ComputeLabels(drawer, {g.x1, g.y2 + 1, g.x2, client.y2}, RAxisRendererList::Horizontal, labels,
                       LabelOptions(cornerTaken ? 0 : g.x1 - client.x1, client.x2 - g.x2), 0.0, 1.0);
    for (const RAxisLabel* l : labels.chosen)
      if (RAxisLabels::IsWritten(*l))
        Text(drawer, small, l->rectangle, l->content.GetText(), 25, label);
  }
  const RRectangle clip = drawer.GetClipRectangle();
  DrawEvenLines(division, int64_t(clip.x1) - g.x1, int64_t(clip.x2) - g.x1, [&](int32_t offset, bool isMajor) {
    const int32_t x = g.x1 + offset;
    drawer.FillRectangle({x, g.y1, x, g.y2}, isMajor ? major : minor, ColorOpAlphablend);
  });
}

bool RGraphEditor::PaintAxisY(RDrawer& drawer, RColor label, RColor major, RColor minor)
{
  const RRectangle& g = graphArea;
  const RRectangle& client = clientRect;
  // The labels keep a step off the frame on their left.
  RStyle* style = GetStyle();
  const int32_t left = RClampToInt32(int64_t(client.x1) + (style ? style->ScaleX(2) : 2));
  RAxisRendererList* renderer = GetRenderer(AxisYLeft);
  if (renderer && visibleYEnd - visibleYStart > 0.1)
  {
    RAxisLabels labels;
    const bool shared = HasEdgeLabelX(false);
    renderer->ComputeLabels(drawer, {left, g.y1, g.x1 - 4, g.y2}, RAxisRendererList::Vertical, labels,
                            LabelOptions(client.y2 - g.y2, g.y1 - client.y1, shared), visibleYStart, visibleYEnd);
    const int32_t n = labels.chosen.GetCount();
    {
      RClipGuard clip(drawer, {client.x1, client.y1, g.x2, client.y2}, true);
      PaintFittedLabels(drawer, labels, label, AlignRightCenter);
    }
    const bool cornerTaken = !shared && ReachesBelow(labels, g.y2);
    // Lines of labels beyond the visible part stay out of the margins.
    RClipGuard clip(drawer, g, true);
    for (int32_t i = 1; i < n - 1; ++i)
    {
      const RAxisLabel& l = *labels.chosen[i];
      const int32_t y = int32_t(l.pixel);
      drawer.FillRectangle({g.x1, y, g.x2, y}, major, ColorOpAlphablend);
      gridY.push_back(l.position);
    }
    if (!labels.gridLines.empty())
      for (const RAxisGridLine& line : labels.gridLines)
      {
        const int32_t y = int32_t(line.pixel);
        drawer.FillRectangle({g.x1, y, g.x2, y}, minor, ColorOpAlphablend);
        gridY.push_back(line.position);
      }
    else if (subdivisionsY > 1)
      for (int32_t i = 0; i + 1 < n; ++i)
      {
        const RAxisLabel& a = *labels.chosen[i];
        const RAxisLabel& b = *labels.chosen[i + 1];
        for (int32_t k = 1; k < subdivisionsY; ++k)
        {
          const double t = double(k) / subdivisionsY;
          const int32_t y = int32_t(a.pixel + (b.pixel - a.pixel) * t);
          drawer.FillRectangle({g.x1, y, g.x2, y}, minor, ColorOpAlphablend);
          gridY.push_back(a.position + (b.position - a.position) * t);
        }
      }
    return cornerTaken;
  }
  const int32_t h = g.y2 - g.y1 + 1;
  const double height = fullYMax - fullYMin;
  const NumericDivision division(h, ScaledLabelSpacingY(), ScaledLabelSpacingX(), subdivisionsY);
  bool cornerTaken = false;
  if (options & LabelsY)
  {
    const RRectangle seen = VisiblePart(drawer);
    RNumericAxis axis(division, int64_t(g.y2) - seen.y2, int64_t(g.y2) - seen.y1, [&](double f) {
      return YValueText(fullYMin + (visibleYStart + (visibleYEnd - visibleYStart) * f) * height);
    });
    cornerTaken =
        PaintNumericY(drawer, axis, {left, g.y1, g.x1 - 4, g.y2}, label, AlignRightCenter, HasEdgeLabelX(false));
  }
  const RRectangle clip = drawer.GetClipRectangle();
  DrawEvenLines(division, int64_t(g.y2) - clip.y2, int64_t(g.y2) - clip.y1, [&](int32_t offset, bool isMajor) {
    const int32_t y = g.y2 - offset;
    drawer.FillRectangle({g.x1, y, g.x2, y}, isMajor ? major : minor, ColorOpAlphablend);
  });
  return cornerTaken;
}

void RGraphEditor::PaintAxisYRight(RDrawer& drawer, RColor label)
{
  const RRectangle& g = graphArea;
  const RRectangle& client = clientRect;
  RAxisRendererList* renderer = GetRenderer(AxisYRight);
  if (renderer && visibleYEnd - visibleYStart > 0.1)
  {
    RAxisLabels labels;
    renderer->ComputeLabels(drawer, {g.x2 + 4, g.y1, client.x2, g.y2}, RAxisRendererList::Vertical, labels,
                            LabelOptions(client.y2 - g.y2, g.y1 - client.y1, HasEdgeLabelX(true)), visibleYStart,
                            visibleYEnd);
    RClipGuard clip(drawer, {g.x2, client.y1, client.x2, client.y2}, true);
    PaintFittedLabels(drawer, labels, label, AlignLeftCenter);
    return;
  }
  if (!(options2 & LabelsYRight))
    return;
  const NumericDivision division(g.y2 - g.y1 + 1, ScaledLabelSpacingY(), ScaledLabelSpacingX(), subdivisionsY);
  const RRectangle seen = VisiblePart(drawer);
  RNumericAxis axis(division, int64_t(g.y2) - seen.y2, int64_t(g.y2) - seen.y1,
                    [&](double f) { return Y2ValueText(rightYMin + (rightYMax - rightYMin) * f); });
  PaintNumericY(drawer, axis, {g.x2 + 4, g.y1, client.x2, g.y2}, label, AlignLeftCenter, HasEdgeLabelX(true));
}

bool RGraphEditor::PaintNumericY(RDrawer& drawer, RAxisRendererList& axis, const RRectangle& strip, RColor color,
                                 RAlignment alignment, bool bottomInward)
{
  const RRectangle& g = graphArea;
  const RRectangle& client = clientRect;
  RAxisLabels labels;
  axis.ComputeLabels(drawer, strip, RAxisRendererList::Vertical, labels,
                     LabelOptions(client.y2 - g.y2, g.y1 - client.y1, bottomInward), 0.0, 1.0);
  PaintFittedLabels(drawer, labels, color, alignment);
  return !bottomInward && ReachesBelow(labels, g.y2);
}

RFont* RGraphEditor::FitLabelText(RDrawer& drawer, RString& text, int32_t width, bool keepUnit)
{
  RFont* natural = drawer.GetStdFont(StdFontSmall);
  if (!natural || natural->GetTextWidth(text) <= width)
    return natural;
  // Too wide: a long number is written shorter before the text is shrunk.
  text = CompactNumberText(text);
  RFont* font = fittedFont.For(natural, text, width);
  if (!font || font->GetTextWidth(text) <= width || keepUnit)
    return font;
  // Still too wide at the smallest size: the unit after the last space goes, as the first
  // label carries it.
  const int32_t space = text.FindReverse(u' ');
  if (space <= 0)
    return font;
  text = text.Mid(0, space);
  return fittedFont.For(natural, text, width);
}

void RGraphEditor::PaintFittedLabels(RDrawer& drawer, RAxisLabels& labels, RColor color, RAlignment alignment)
{
  const int32_t n = labels.chosen.GetCount();
  bool allFit = true;
  std::vector<FittedText> texts;
  int32_t top = n - 1;
  while (top > 0 && !RAxisLabels::IsWritten(*labels.chosen[top]))
    --top;
  for (int32_t i = 0; i < n; ++i)
  {
    RAxisLabel& l = *labels.chosen[i];
    if (!RAxisLabels::IsWritten(l))
      continue;
    int32_t w = 0, h = 0;
    l.content->GetSize(l.content, drawer, w, h);
    allFit = allFit && (w <= l.rectangle.x2 - l.rectangle.x1 + 1 || l.content.GetText().IsEmpty());
    // The top label keeps its unit.
    texts.push_back({l.rectangle, l.content.GetText(), uint8_t(alignment == AlignLeftCenter ? 24 : 26), i == top});
  }
  if (!allFit)
  {
    PaintFittedTexts(drawer, texts, color);
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    if (RAxisLabels::IsWritten(*labels.chosen[i]))
      PaintLabel(drawer, *labels.chosen[i], color, alignment);
}

void RGraphEditor::PaintFittedTexts(RDrawer& drawer, std::vector<FittedText>& texts, RColor color)
{
  // One size for the whole axis: the smallest that any of its texts needs; when one number
  // had to be written shorter, all are.
  bool compact = false;
  for (const FittedText& t : texts)
  {
    RString text = t.text;
    FitLabelText(drawer, text, t.rectangle.x2 - t.rectangle.x1 + 1, t.keepUnit);
    compact = compact || (CompactNumberText(t.text) != t.text && text != t.text);
  }
  if (compact)
    for (FittedText& t : texts)
      t.text = CompactNumberText(t.text);
  RFont* common = nullptr;
  for (FittedText& t : texts)
  {
    RFont* font = FitLabelText(drawer, t.text, t.rectangle.x2 - t.rectangle.x1 + 1, t.keepUnit);
    if (font && (!common || font->GetLineHeight() < common->GetLineHeight()))
      common = font;
  }
  for (const FittedText& t : texts)
    drawer.AlignedTextOut(common, t.rectangle, t.text, t.alignment, color, ColorOpAlphablend);
}

RRectangle RGraphEditor::PlaceHintBox(int32_t px, int32_t py, int32_t w, int32_t h) const
{
  const RRectangle& g = graphArea;
  RRectangle r;
  r.x1 = std::max(px, g.x1) + 20;
  r.x2 = r.x1 + w - 1;
  if (r.x2 >= g.x2)
  {
    r.x2 = std::min(px, g.x2) - 20;
    r.x1 = r.x2 - w - 1;
  }
  r.y1 = std::max(py - h / 2, g.y1 + 1);
  r.y2 = r.y1 + h - 1;
  if (r.y2 >= g.y2)
  {
    r.y2 = g.y2 - 1;
    r.y1 = std::max(g.y2 - h - 2, g.y1 + 1);
  }
  return r;
}

void RGraphEditor::PaintHint(RDrawer& drawer, const RString& text, RColor color)
{
  RSharedContentData measured(text, 0);
  measured.Edit().font = font;
  int32_t w = 0, h = 0;
  measured->GetSize(measured, drawer, w, h);
  // Room around the text that grows with the font.
  const int32_t pad = HintPadding(drawer);
  const RRectangle box = PlaceHintBox(mouse.x, mouse.y, w + 2 * pad, h + 2 * pad);
  RColor textColor = color;
  if (textColor.alpha == 0)
  {
    const RColor std1 = drawer.GetStdColor(1);
    textColor = Complement(std1);
  }
  PaintHintBox(drawer, box, text, textColor);
}

int32_t RGraphEditor::HintPadding(RDrawer& drawer) const
{
  RFont* shown = drawer.GetStdFont(font);
  return std::max(3, shown ? shown->GetLineHeight() / 4 : 3);
}

void RGraphEditor::PaintHintBox(RDrawer& drawer, const RRectangle& box, const RString& text, RColor textColor)
{
  // The box hides what lies under it, in a grey far from the text's brightness; text too close
  // to that grey turns black or white.
  const double level = 0.299 * textColor.red + 0.587 * textColor.green + 0.114 * textColor.blue;
  const uint8_t grey = level < 128.0 ? 244 : 36;
  RColor ink(textColor.red, textColor.green, textColor.blue, 255);
  if (std::abs(level - grey) < 160.0)
    ink = grey > 128 ? RColor(0, 0, 0, 255) : RColor(255, 255, 255, 255);
  drawer.FillRectangle(box, RColor(grey, grey, grey, 255), ColorOpAlphablend);
  drawer.Rectangle(box, WithAlpha(ink, 160), ColorOpAlphablend);
  const int32_t pad = HintPadding(drawer);
  drawer.AlignedTextOut(drawer.GetStdFont(font), {box.x1 + pad, box.y1 + pad, box.x2 - pad, box.y2 - pad}, text, 0, ink,
                        ColorOpAlphablend);
  paintedHintBox = box;
}
