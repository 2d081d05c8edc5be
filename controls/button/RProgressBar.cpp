/*
 * Turns a position into a fraction of its range, and the fraction into the percentage text and a
 * fill edge in pixels. SetPosition works out both for the old and the new position and picks the
 * smaller repaint that still shows the change. Fractions are not held to 0..1, so the two
 * conversions to integer clamp their results themselves.
 */
#include "controls/button/RProgressBar.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RXmlNumbers.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "values/RSharedContentData.h"

namespace
{
constexpr int32_t PercentageTextStyle = 25;

// The pixel of the fill edge for a fraction over a width, held inside -1..width so that
// positions far outside the range stay defined.
int32_t FillEdge(int32_t w, double fraction)
{
  // Width 101 and fraction 0.25 give pixel 25; the last pixel, 100, stands for fraction 1.
  const double edge = double(w - 1) * fraction;
  // A NaN would pass through clamp, and converting it to an integer is undefined, so it is caught
  // first.
  if (std::isnan(edge))
    return 0;
  return int32_t(std::clamp(edge, -1.0, double(w)));
}
}  // namespace

RProgressBar::RProgressBar(RControl* parent, const RString& name, double low, double high)
    : RControl(parent, name), minimum(low), maximum(high), position(low)
{
  controlType = ControlTypeProgressbar;
  tabStop = false;
  noFeedback = true;
  layoutRatioY = 0;
  ApplyDefaultSize();
}

int32_t RProgressBar::RoundedPercentage(double fraction)
{
  const double v = 100.0 * fraction;
  if (std::isnan(v))
    return 0;
  // Halves go up, also below zero: 12.5 becomes 13, and -12.5 has floor -13 and becomes -12.
  double whole = std::floor(v);
  if (v - whole >= 0.5)
    whole += 1.0;
  return int32_t(std::clamp(whole, -2147483648.0, 2147483647.0));
}

double RProgressBar::GetRelativeValue(double value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // Avoids dividing by zero; a bar with equal bounds shows 100%.
  if (minimum == maximum)
    return 1.0;
  return (value - minimum) / (maximum - minimum);
}

double RProgressBar::GetRelativePosition()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return GetRelativeValue(position);
}

double RProgressBar::GetPosition()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return position;
}

void RProgressBar::SetPosition(double value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (value == position)
    return;
  // Both fractions are taken under one guard. GetRelativeValue takes the tree lock again, so the
  // lock has to allow nesting.
  const double before = GetRelativeValue(position);
  const double after = GetRelativeValue(value);
  position = value;
  // The text lies over the bar, so a new number needs a full repaint. In a range of 0..256 a step
  // from 64 to 65 stays at 25%, and at width 257 only pixels 64 to 65 are repainted.
  if (RoundedPercentage(before) != RoundedPercentage(after))
  {
    Invalidate();
    return;
  }
  const int32_t a = FillEdge(GetDisplayWidth(), before);
  const int32_t b = FillEdge(GetDisplayWidth(), after);
  // The edges are sorted because the position may also move backwards.
  InvalidateRect(RRectangle{std::min(a, b), 0, std::max(a, b), GetDisplayHeight() - 1});
}

void RProgressBar::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RString text = RString::FromInteger(RoundedPercentage(GetRelativePosition())) + RString("%");
  const RSharedContentData shown(text, PercentageTextStyle);
  // The text stands over the bar's whole height, in the small font when the bar is lower.
  shown.DrawFitting(drawer, RRectangle{0, 0, GetDisplayWidth() - 1, GetDisplayHeight() - 1});
}

void RProgressBar::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // An absent attribute leaves the constructor's value. The fields are written directly, without
  // the repaint SetPosition would ask for.
  ReadXmlReal(item, "mmin", minimum);
  ReadXmlReal(item, "mmax", maximum);
  ReadXmlReal(item, "value", position);
}

void RProgressBar::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  item.SetAttribute(RString("controlname"), Translate(RString("Progress-bar")));
  item.SetAttribute(RString("control"),
                    Translate(RString("Progressbar shows state during a time consuming operation. The operation shall "
                                      "finish when the percentage reaches 100%.")));
}
