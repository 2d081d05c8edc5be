#include "dsp/envelope/REnvelope.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "dsp/envelope/REnvelopeComputer.h"
#include "foundation/REnumerations.h"
#include "values/RStoreContext.h"
#include "io/RXmlItem.h"
#include "io/RXmlItemIterator.h"

namespace {

struct RPointTypeInfo
{
  uint8_t flags;
  const char* help;
};

const char* const SmoothHelp =
  "Fast, no curvature, provides smooth connection between neighboring segments.";

const RPointTypeInfo PointTypes[EnvelopePointTypeCount] = {
  {6, "Fastest, minimal curvature freedom."},
  {6, "Fast, average curvature freedom."},
  {6, "Very slow, very high curvature freedom."},
  {3, "Normal speed, curvature adjustable in both axes."},
  {6, "Double curved shape."},
  {4, SmoothHelp},
  {4, SmoothHelp},
  {2, "Stairs-like image, curvature controls number of stairs."},
  {2, "Pulses, curvature controls number of pulses."},
  {2, "Saw, curvature controls number of saw teeth."},
  {2, "Triangles, curvature controls number of triangles."},
  {2, "Sines, curvature controls number of waves."},
};

bool IsZero(double v) { return std::fabs(v) < 1e-50; }

// Writes a double unless it is within 1e-50 of its default; loads it or the default.
void ExchangeDouble(const RStoreContext& context, const char* name, double& value, double defaultValue)
{
  const RString key(name);
  if (context.storing)
  {
    if (std::fabs(value - defaultValue) < 1e-50)
      context.item->RemoveAttribute(key);
    else
      context.item->SetAttributeDouble(key, value);
  }
  else if (context.item->HasAttribute(key))
    value = RString::ToReal(context.item->GetCachedAttribute());
  else
    value = defaultValue;
}

// Integers written only when not 0.
void ExchangeInteger(const RStoreContext& context, const char* name, int32_t& value)
{
  const RString key(name);
  if (context.storing)
  {
    if (value == 0)
      context.item->RemoveAttribute(key);
    else
      context.item->SetAttributeInt(key, value);
  }
  else if (context.item->HasAttribute(key))
    value = static_cast<int32_t>(RString::ToInteger(context.item->GetCachedAttribute()));
  else
    value = 0;
}

void ExchangeFlagByte(const RStoreContext& context, const char* name, uint8_t& value)
{
  int32_t v = value;
  ExchangeInteger(context, name, v);
  value = static_cast<uint8_t>(v & 0xFF);
}

}  // namespace

uint8_t EnvelopePointTypeFlags(int32_t type)
{
  return type >= 0 && type < EnvelopePointTypeCount ? PointTypes[type].flags : 0;
}

RString EnvelopePointTypeHelp(int32_t type)
{
  return type >= 0 && type < EnvelopePointTypeCount ? RString(PointTypes[type].help) : RString();
}

RString EnvelopePointTypeName(int32_t type)
{
  if (type < 0 || type >= EnvelopeCurveTypeCount)
    return RString();
  return EnvelopeCurveTypeName(static_cast<REnvelopeCurveType>(type));
}

RString EnvelopeSmoothingTypeNameOf(int32_t type)
{
  if (type < 0 || type >= EnvelopeSmoothingTypeCount)
    return RString();
  return EnvelopeSmoothingTypeName(static_cast<REnvelopeSmoothingType>(type));
}

void REnvelopePoint::Exchange(const RStoreContext& context)
{
  RXmlItem* item = context.item;
  ExchangeDouble(context, "x", x, 0.0);
  ExchangeDouble(context, "y", y, 0.0);
  ExchangeDouble(context, "c", c, 0.0);
  ExchangeDouble(context, "cx", cx, 0.0);
  if (!context.storing)
  {
    c = std::isfinite(c) ? std::clamp(c, -1.0, 1.0) : 0.0;
    cx = std::isfinite(cx) ? std::clamp(cx, -1.0, 1.0) : 0.0;
  }
  const int32_t defaultType = IsZero(c) ? 1 : 2;
  const RString typeKey("Type");
  const RString flagsKey("Flags");
  const RString smoothingKey("SmoothingType");
  if (context.storing)
  {
    if (type == defaultType)
      item->RemoveAttribute(typeKey);
    else
      item->SetAttribute(typeKey, EnvelopePointTypeName(type));
    item->SetAttributeInt(flagsKey, flags);
    if (smoothingType == 0)
      item->RemoveAttribute(smoothingKey);
    else
      item->SetAttribute(smoothingKey, EnvelopeSmoothingTypeNameOf(smoothingType));
  }
  else
  {
    type = item->HasAttribute(typeKey) ? ParseEnvelopeCurveType(item->GetCachedAttribute()) : defaultType;
    if (item->HasAttribute(flagsKey))
      flags = static_cast<uint8_t>(RString::ToInteger(item->GetCachedAttribute()));
    else
    {
      const RString fixedKey("fixed");
      const int64_t fixed = item->HasAttribute(fixedKey) ? RString::ToInteger(item->GetCachedAttribute()) : 0;
      flags = static_cast<uint8_t>(fixed | FlagSymmetricSmoothing | FlagSymmetricRange);
    }
    smoothingType = item->HasAttribute(smoothingKey) ? ParseEnvelopeSmoothingType(item->GetCachedAttribute()) : 0;
  }
  ExchangeDouble(context, "SmoothX1", SmoothX1, 0.0);
  if (flags & FlagSymmetricSmoothing)
  {
    if (!context.storing)
      SmoothX2 = SmoothX1;
  }
  else
    ExchangeDouble(context, "SmoothX2", SmoothX2, 0.0);
}

void ExchangeEnvelopePoints(const RStoreContext& context, REnvelopePointList& points, bool emptyFirst)
{
  const RString pointName("Point");
  if (context.storing)
  {
    context.item->DeleteSubItemsNamed(pointName);
    for (REnvelopePoint* point : points)
    {
      RXmlItem* child = new RXmlItem();
      child->name = pointName;
      context.item->AppendChild(child);
      point->Exchange(RStoreContext{true, child});
    }
    return;
  }
  if (emptyFirst)
    points.Clear();
  // Stored points are outside data: a point without a finite position is left out, other
  // fields that are not finite load as 0, the list stops growing at the bound, and the
  // loaded points are put in order of position.
  const int32_t first = points.GetCount();
  RXmlItemIterator iterator(context.item, pointName);
  while (RXmlItem* child = iterator.Next())
  {
    if (points.GetCount() >= MaximumStoredEnvelopePoints)
      break;
    REnvelopePoint point;
    point.Exchange(RStoreContext{false, child});
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
      continue;
    // What storing would leave out loads as 0, so that a loaded envelope stores and loads
    // back the same.
    for (double* value : {&point.x, &point.y, &point.c, &point.cx, &point.SmoothX1, &point.SmoothX2})
      if (IsZero(*value))
        *value = 0.0;
    for (double* fraction : {&point.SmoothX1, &point.SmoothX2})
      *fraction = std::isfinite(*fraction) ? std::clamp(*fraction, 0.0, 1.0) : 0.0;
    points.Add(new REnvelopePoint(point));
  }
  std::stable_sort(points.GetData() + first, points.GetData() + points.GetCount(),
                   [](const REnvelopePoint* a, const REnvelopePoint* b) { return a->x < b->x; });
}

REnvelope::REnvelope(const REnvelope& other)
{
  *this = other;
}

REnvelope& REnvelope::operator=(const REnvelope& other)
{
  if (this == &other)
    return *this;
  points.Clear();
  for (const REnvelopePoint* point : other.points)
    points.Add(new REnvelopePoint(*point));
  MinX = other.MinX;
  MaxX = other.MaxX;
  MinY = other.MinY;
  MaxY = other.MaxY;
  DrawingMode = other.DrawingMode;
  SnapToGridX = other.SnapToGridX;
  SnapToGridY = other.SnapToGridY;
  OverrideUnitsX = other.OverrideUnitsX;
  OverrideUnitsY = other.OverrideUnitsY;
  rangesStored = other.rangesStored;
  return *this;
}

int32_t REnvelope::AddPoint(const REnvelopePoint& point)
{
  return points.Add(new REnvelopePoint(point)) - 1;
}

void REnvelope::AddEndPoints(double yAtMin, double yAtMax)
{
  REnvelopePoint first(MinX, yAtMin);
  first.flags |= REnvelopePoint::FlagFixedX;
  REnvelopePoint last(MaxX, yAtMax);
  last.flags |= REnvelopePoint::FlagFixedX;
  AddPoint(first);
  AddPoint(last);
}

void REnvelope::Normalize()
{
  bool decreased = false;
  for (int32_t i = 0; i < points.GetCount(); ++i)
  {
    REnvelopePoint& p = *points[i];
    p.x = std::min(std::max(p.x, MinX), MaxX);
    p.y = std::min(std::max(p.y, MinY), MaxY);
    if (i > 0 && p.x < points[i - 1]->x)
      decreased = true;
  }
  for (int32_t i = 0; i < points.GetCount();)
  {
    REnvelopePoint& p = *points[i];
    if (p.flags & (REnvelopePoint::FlagFixedX | REnvelopePoint::FlagLocked))
    {
      ++i;
      continue;
    }
    if (i > 0 && points[i - 1]->x >= p.x)
    {
      p.x = points[i - 1]->x + 1e-10;
      if (p.x > MaxX)
      {
        points.RemoveAt(i);
        continue;
      }
    }
    if (i + 1 < points.GetCount() && p.x >= points[i + 1]->x)
    {
      p.x = points[i + 1]->x - 1e-10;
      if (p.x < MinX)
      {
        points.RemoveAt(i);
        continue;
      }
    }
    ++i;
  }
  // Moving a point next to a neighbour of the same position can also leave it out of order.
  for (int32_t i = 1; !decreased && i < points.GetCount(); ++i)
    decreased = points[i - 1]->x - points[i]->x > 1e-50;
  if (decreased)
    Sort();
}

void REnvelope::Sort()
{
  const uint8_t fullyFixed = REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY;
  auto after = [fullyFixed](const REnvelopePoint& p, const REnvelopePoint& q) {
    const double d = p.x - q.x;
    if (d > 1e-50)
      return true;
    if (d < -1e-50)
      return false;
    return (q.flags & fullyFixed) == fullyFixed && (p.flags & fullyFixed) != fullyFixed;
  };
  REnvelopePoint** data = points.GetData();
  const int32_t n = points.GetCount();
  bool swapped = true;
  while (swapped)
  {
    swapped = false;
    for (int32_t i = 0; i + 1 < n; ++i)
      if (after(*data[i], *data[i + 1]))
      {
        std::swap(data[i], data[i + 1]);
        swapped = true;
      }
    if (!swapped)
      break;
    swapped = false;
    for (int32_t i = n - 2; i >= 0; --i)
      if (after(*data[i], *data[i + 1]))
      {
        std::swap(data[i], data[i + 1]);
        swapped = true;
      }
  }
}

void REnvelope::GetPointRange(int32_t index, double& lo, double& hi) const
{
  const REnvelopePoint& p = *points[index];
  const bool hasPrevious = index > 0;
  const bool hasNext = index + 1 < points.GetCount();
  if (p.flags & REnvelopePoint::FlagSymmetricRange)
  {
    double a = 1.7e308;
    if (hasPrevious)
      a = std::min(p.x - (p.x + points[index - 1]->x) / 2, 1.7e308);
    if (hasNext)
      a = std::min(a, (p.x + points[index + 1]->x) / 2 - p.x);
    lo = p.x - a;
    hi = p.x + a;
    return;
  }
  if (hasPrevious)
    lo = (p.x + points[index - 1]->x) / 2;
  if (hasNext)
    hi = (p.x + points[index + 1]->x) / 2;
  if (!hasPrevious && hasNext)
    lo = p.x - (hi - p.x);
  if (!hasNext && hasPrevious)
    hi = p.x + (p.x - lo);
}

void REnvelope::GetSmoothingRange(int32_t index, double& start, double& end) const
{
  const REnvelopePoint& p = *points[index];
  double lo = p.x;
  double hi = p.x;
  GetPointRange(index, lo, hi);
  const double a = p.SmoothX1;
  const double b = (p.flags & REnvelopePoint::FlagSymmetricSmoothing) ? p.SmoothX1 : p.SmoothX2;
  start = (1 - a) * p.x + a * lo;
  end = (1 - b) * p.x + b * hi;
}

int32_t REnvelope::FindSegment(double x) const
{
  const int32_t n = points.GetCount();
  for (int32_t i = 0; i < n; ++i)
    if (points[i]->x > x)
      return i - 1;
  return n;
}

double REnvelope::GetValue(double x) const
{
  REnvelopeComputer computer(*this);
  return computer.GetValue(x);
}

void REnvelope::RemoveDuplicates()
{
  for (int32_t i = 1; i < points.GetCount();)
  {
    const REnvelopePoint& p = *points[i];
    const REnvelopePoint& q = *points[i - 1];
    if (std::fabs(p.x - q.x) < 1e-50 && std::fabs(p.y - q.y) < 1e-50)
      points.RemoveAt(i);
    else
      ++i;
  }
}

int32_t REnvelope::CountSelected() const
{
  int32_t n = 0;
  for (const REnvelopePoint* p : points)
    n += (p->flags & REnvelopePoint::FlagSelected) ? 1 : 0;
  return n;
}

void REnvelope::SelectAll()
{
  for (REnvelopePoint* p : points)
    p->flags |= REnvelopePoint::FlagSelected;
}

void REnvelope::DeselectAll()
{
  for (REnvelopePoint* p : points)
    p->flags &= static_cast<uint8_t>(~REnvelopePoint::FlagSelected);
}

void REnvelope::DeleteSelected()
{
  for (int32_t i = points.GetCount() - 1; i >= 0; --i)
  {
    const uint8_t f = points[i]->flags;
    if ((f & REnvelopePoint::FlagSelected) && !(f & (REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY)))
      points.RemoveAt(i);
  }
}

void REnvelope::FitPointsToRangeY()
{
  if (points.IsEmpty())
    return;
  double a = points[0]->y;
  double b = a;
  for (const REnvelopePoint* p : points)
  {
    a = std::min(a, p->y);
    b = std::max(b, p->y);
  }
  if (!(a < b - 1e-20))
    return;
  const double factor = (MaxY - MinY) / (b - a);
  for (int32_t i = 1; i < points.GetCount(); ++i)
    points[i]->y = (points[i]->y + MinY - a) * factor;
}

void REnvelope::Exchange(const RStoreContext& context)
{
  ExchangeFlagByte(context, "DrawingMode", DrawingMode);
  ExchangeFlagByte(context, "SnapToGridX", SnapToGridX);
  ExchangeFlagByte(context, "SnapToGridY", SnapToGridY);
  ExchangeInteger(context, "OverrideUnitsX", OverrideUnitsX);
  ExchangeInteger(context, "OverrideUnitsY", OverrideUnitsY);
  if (rangesStored)
  {
    double minX = MinX, minY = MinY, maxX = MaxX, maxY = MaxY;
    ExchangeDouble(context, "MinX", minX, 0.0);
    ExchangeDouble(context, "MinY", minY, 0.0);
    ExchangeDouble(context, "MaxX", maxX, 1.0);
    ExchangeDouble(context, "MaxY", maxY, 1.0);
    // A stored range keeps the current one unless both ends lie within the limit and the
    // width holds points apart: a wider one overflows what is computed over it, a narrower
    // one has positions that the point storage cannot tell apart.
    auto usable = [](double lo, double hi) {
      return std::fabs(lo) <= EnvelopeRangeLimit && std::fabs(hi) <= EnvelopeRangeLimit &&
             hi - lo >= EnvelopeMinimumWidth;
    };
    if (usable(minX, maxX))
    {
      MinX = minX;
      MaxX = maxX;
    }
    if (usable(minY, maxY))
    {
      MinY = minY;
      MaxY = maxY;
    }
  }
  ExchangeEnvelopePoints(context, points, true);
  if (!context.storing)
    Normalize();
}
