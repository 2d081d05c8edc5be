#include "dsp/envelope/REnvelopeComputer.h"

#include <cmath>
#include <type_traits>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputerItems.h"
#include "dsp/vector/RCpuFeatures.h"
#include "foundation/RException.h"

namespace {

constexpr double EndOfAll = 1.7e308;

[[noreturn]] void ThrowInvalidType()
{
  throw RException("Invalid control point type.");
}

// A segment whose item needs its neighbours' slopes, filled after all others.
struct RDeferredSlot
{
  int32_t index;
  int32_t type;
  const REnvelopePoint* before;
  const REnvelopePoint* a;
  const REnvelopePoint* b;
  const REnvelopePoint* after;
};

using Item = REnvelopeComputer::Item;

// Renders run by run, one item at a time; returns the position after the last sample. The float
// form moves a position that rounding left at or below an ended item's end onto that end.
template <class T>
double RenderItems(Item* const* data, int32_t last, int32_t& currentItem, T* out, double start, double step,
                   int32_t count)
{
  while (currentItem < last && start >= data[currentItem]->end)
    ++currentItem;
  const double invStep = 1.0 / step;
  double position = start;
  while (count > 0)
  {
    int32_t f = count;
    bool ended = false;
    const double itemEnd = data[currentItem]->end;
    if (currentItem < last)
    {
      const double runs = std::trunc(std::ceil((itemEnd - position) * invStep));
      if (runs < count)
      {
        f = runs > 0 ? static_cast<int32_t>(runs) : 0;
        ended = true;
      }
    }
    if constexpr (std::is_same_v<T, float>)
      data[currentItem]->RenderFloat(out, position, step, f);
    else
      data[currentItem]->RenderDouble(out, position, step, f);
    position += f * step;
    if (ended)
    {
      ++currentItem;
      if (std::is_same_v<T, float> && position <= itemEnd)
        position = itemEnd;
    }
    out += f;
    count -= f;
  }
  return position;
}

Item* MakeCubic(bool sse, double xa, double ya, double sa, double xb, double yb, double sb)
{
  if (sse)
    return new REnvelopeComputer::ItemCubicSSE(xa, ya, sa, xb, yb, sb);
  return new REnvelopeComputer::ItemCubic(xa, ya, sa, xb, yb, sb);
}

Item* MakeSegment(bool sse, const REnvelopePoint& A, const REnvelopePoint& B)
{
  const double x0 = A.x, y0 = A.y, x1 = B.x, y1 = B.y;
  if (std::fabs(x1 - x0) <= 1e-8)
    return new REnvelopeComputer::ItemConstant(x1, y0);
  const int32_t n = EnvelopeRepeatCount(A.c);
  switch (A.type)
  {
    case 7:
      if (n <= 1)
        return new REnvelopeComputer::ItemConstant(x1, y0);
      return new REnvelopeComputer::ItemStairs(x0, y0, x1, y1, n);
    case 8:
      return new REnvelopeComputer::ItemPulses(x0, y0, x1, y1, A.c, n);
    case 9:
      return new REnvelopeComputer::ItemSaw(x0, y0, x1, y1, A.c, n);
    case 10:
      return new REnvelopeComputer::ItemTriangles(x0, y0, x1, y1, A.c, n);
    case 11:
      return new REnvelopeComputer::ItemSines(x0, y0, x1, y1, A.c, n);
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    {
      if (std::fabs(y0 - y1) < 1e-20)
        return new REnvelopeComputer::ItemConstant(x1, y0);
      const bool flat = A.type == 3 ? (std::fabs(A.cx) < 1e-20 && std::fabs(A.c) < 1e-20) : std::fabs(A.c) < 1e-20;
      if (flat)
        return new REnvelopeComputer::ItemLinear(x0, y0, x1, y1);
      switch (A.type)
      {
        case 0:
          return sse ? new REnvelopeComputer::ItemQuadraticSSE(x0, y0, x1, y1, A.c)
                     : new REnvelopeComputer::ItemQuadratic(x0, y0, x1, y1, A.c);
        case 1:
          return sse ? new REnvelopeComputer::ItemFourthOrderSSE(x0, y0, x1, y1, A.c)
                     : new REnvelopeComputer::ItemFourthOrder(x0, y0, x1, y1, A.c);
        case 2:
          return new REnvelopeComputer::ItemExponencial(x0, y0, x1, y1, A.c);
        case 3:
          return sse ? new REnvelopeComputer::ItemBezierSSE(x0, y0, x1, y1, A.cx, A.c)
                     : new REnvelopeComputer::ItemBezier(x0, y0, x1, y1, A.cx, A.c);
        default:
          return new REnvelopeComputer::ItemDouble(x0, y0, x1, y1, A.c);
      }
    }
    default:
      ThrowInvalidType();
  }
}

// Averaged secant slope at a point between its neighbours; 0 at extremes or coincident x.
double AveragedSlope(double px, double py, double x, double y, double nx, double ny)
{
  if (std::fabs(px - x) < 1e-50 || std::fabs(x - nx) < 1e-50)
    return 0.0;
  if (y - 1e-20 <= std::min(ny, py))
    return 0.0;
  return ((ny - y) / (nx - x) + (y - py) / (x - px)) * 0.5;
}

}  // namespace

REnvelopeComputer::REnvelopeComputer()
{
  items.Add(new ItemConstant(EndOfAll, 0.0));
}

REnvelopeComputer::REnvelopeComputer(const REnvelope& envelope)
{
  // A throw leaves the items built so far to the list's destructor.
  EnvelopeBuildItems(envelope);
}

REnvelopeComputer::REnvelopeComputer(const REnvelopeComputer& other)
{
  *this = other;
}

REnvelopeComputer& REnvelopeComputer::operator=(const REnvelopeComputer& other)
{
  if (this == &other)
    return *this;
  items.Clear();
  for (const Item* item : other.items)
    items.Add(item ? item->Clone() : nullptr);
  lastPosition = other.lastPosition;
  currentItem = other.currentItem;
  minX = other.minX;
  maxX = other.maxX;
  silenceStart = other.silenceStart;
  return *this;
}

void REnvelopeComputer::EnvelopeBuildItems(const REnvelope& envelope)
{
  currentItem = 0;
  items.Clear();
  minX = envelope.MinX;
  maxX = envelope.MaxX;
  lastPosition = minX;
  silenceStart = EndOfAll;
  const bool sse = CpuFeatures.hasSSE2 != 0;
  const int32_t count = envelope.GetPointCount();
  if (count == 0)
  {
    items.Add(new ItemConstant(EndOfAll, (envelope.MinY + envelope.MaxY) / 2));
    return;
  }
  if (count == 1)
  {
    items.Add(new ItemConstant(EndOfAll, envelope.GetPoint(0).y));
    return;
  }

  RDeferredSlot slots[64];
  RList<RDeferredSlot> moreSlots;
  int32_t slotCount = 0;
  auto slotAt = [&](int32_t k) -> RDeferredSlot& { return k < 64 ? slots[k] : moreSlots[k - 64]; };

  items.Add(new ItemConstant(envelope.GetPoint(0).x, envelope.GetPoint(0).y));
  for (int32_t i = 1; i < count; ++i)
  {
    const REnvelopePoint& A = envelope.GetPoint(i - 1);
    const REnvelopePoint& B = envelope.GetPoint(i);
    if (std::fabs(B.x - A.x) > 1e-8 && (A.type == 5 || A.type == 6))
    {
      RDeferredSlot slot{items.GetCount(), A.type, &envelope.GetPoint(i < 2 ? 0 : i - 2), &A, &B,
                         &envelope.GetPoint(i + 1 < count ? i + 1 : count - 1)};
      if (slotCount < 64)
        slots[slotCount] = slot;
      else
        moreSlots.Add(slot);
      ++slotCount;
      items.Add(nullptr);
      continue;
    }
    items.Add(MakeSegment(sse, A, B));
  }
  items.Add(new ItemConstant(EndOfAll, envelope.GetPoint(count - 1).y));

  for (int32_t k = 0; k < slotCount; ++k)
  {
    const RDeferredSlot& slot = slotAt(k);
    const REnvelopePoint& A = *slot.a;
    const REnvelopePoint& B = *slot.b;
    double sa = 0.0;
    double sb = 0.0;
    if (slot.type == 5)
    {
      sa = items[slot.index - 1]->GetSlopeBefore(A.x);
      const Item* next = items[slot.index + 1];
      sb = next ? next->GetSlopeAfter(B.x) : 0.0;
    }
    else if (slot.type == 6)
    {
      const REnvelopePoint& P = *slot.before;
      const REnvelopePoint& N = *slot.after;
      sa = std::fabs(A.x - B.x) < 1e-50 ? 0.0 : AveragedSlope(P.x, P.y, A.x, A.y, B.x, B.y);
      sb = std::fabs(A.x - B.x) < 1e-50 ? 0.0 : AveragedSlope(A.x, A.y, B.x, B.y, N.x, N.y);
    }
    else
      ThrowInvalidType();
    items.GetData()[slot.index] = MakeCubic(sse, A.x, A.y, sa, B.x, B.y, sb);
  }

  // Corner smoothing and silence start, from the last point down.
  bool soundSeen = false;
  for (int32_t m = count - 1; m >= 0; --m)
  {
    const REnvelopePoint& p = envelope.GetPoint(m);
    if ((m > 0 && std::fabs(p.x - envelope.GetPoint(m - 1).x) <= 1e-8) ||
        (m + 1 < count && std::fabs(p.x - envelope.GetPoint(m + 1).x) <= 1e-8))
      continue;
    if (std::fabs(p.y) < 1e-50)
    {
      if (!soundSeen)
        silenceStart = p.x;
    }
    else
      soundSeen = true;
    if (!(std::fabs(p.SmoothX2) >= 1e-5 || std::fabs(p.SmoothX1) >= 1e-5))
      continue;
    double lo = p.x;
    double hi = p.x;
    envelope.GetPointRange(m, lo, hi);
    const double a = p.SmoothX1;
    const double b = (p.flags & REnvelopePoint::FlagSymmetricSmoothing) ? p.SmoothX1 : p.SmoothX2;
    const double xs = (1 - a) * p.x + a * lo;
    const double xe = (1 - b) * p.x + b * hi;
    Item* left = items[m];
    Item* right = items[m + 1];
    const double ys = left->GetValue(xs);
    const double ye = right->GetValue(xe);
    if (std::fabs(ys - p.y) < 1e-50 && std::fabs(ye - p.y) < 1e-50)
      continue;
    if (p.smoothingType == 0 || p.smoothingType == 1)
    {
      // A corner of no width would give no finite curve.
      if (!(xe - xs > 1e-50))
        continue;
      const double s0 = left->GetSlopeBefore(xs);
      const double s1 = right->GetSlopeAfter(xe);
      Item* corner = nullptr;
      if (p.smoothingType == 0)
      {
        const double t = std::fabs(s0 - s1) < 1e-50 ? EndOfAll : (ys - ye - s1 * (xs - xe)) / (s1 - s0);
        if (!(t < 1e-10 || t > xe - xs - 1e-10))
        {
          if (sse)
            corner = new ItemBezierSSE(xs, ys, xs + t, ys + s0 * t, xe, ye, 0);
          else
            corner = new ItemBezier(xs, ys, xs + t, ys + s0 * t, xe, ye, 0);
        }
      }
      if (!corner)
        corner = MakeCubic(sse, xs, ys, s0, xe, ye, s1);
      corner->end = xe;
      items.Insert(m + 1, corner);
    }
    if (std::fabs(ye) < 1e-50)
    {
      if (!soundSeen)
        silenceStart = xe;
    }
    else
      soundSeen = true;
    left->end = xs;
  }
  lastPosition = minX;
}

double REnvelopeComputer::GetValue(double x)
{
  Item* const* data = items.GetData();
  while (data[currentItem]->end <= x)
    ++currentItem;
  lastPosition = x;
  return data[currentItem]->GetValue(x);
}

void REnvelopeComputer::Seek(double x)
{
  if (lastPosition > x)
  {
    Item* const* data = items.GetData();
    while (currentItem > 0 && data[currentItem - 1]->end > x)
      --currentItem;
    lastPosition = x;
  }
}

void REnvelopeComputer::Render(double* out, double start, double step, int32_t count)
{
  lastPosition = RenderItems(items.GetData(), items.GetCount() - 1, currentItem, out, start, step, count);
}

void REnvelopeComputer::RenderFloat(float* out, double start, double step, int32_t count)
{
  lastPosition = RenderItems(items.GetData(), items.GetCount() - 1, currentItem, out, start, step, count);
}
