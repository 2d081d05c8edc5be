#pragma once

#include <cstdint>

#include "foundation/RList.h"

class REnvelope;

// An envelope turned into a piecewise function of x: an ordered list of segment items, each
// covering the positions up to its end. Evaluated forwards incrementally; Seek goes back.
// Not locked: the envelope's owner guards both.
class REnvelopeComputer
{
public:
  // One segment. Render operations write count values at start, start + step, ... (a running
  // sum). [audio thread for rendering and evaluation]
  class Item
  {
  public:
    explicit Item(double endPosition = 0.0) : end(endPosition) {}
    virtual ~Item() = default;

    virtual Item* Clone() const { return nullptr; }
    virtual void RenderFloat(float* out, double start, double step, int32_t count) const;
    virtual void RenderDouble(double* out, double start, double step, int32_t count) const;
    virtual double GetValue(double x) const;
    virtual double GetSlopeBefore(double x) const;
    virtual double GetSlopeAfter(double x) const;

    double end;
  };

  class ItemConstant;
  class ItemLinear;
  class ItemQuadratic;
  class ItemQuadraticSSE;
  class ItemFourthOrder;
  class ItemFourthOrderSSE;
  class ItemExponencial;
  class ItemBezier;
  class ItemBezierSSE;
  class ItemDouble;
  class ItemCubic;
  class ItemCubicSSE;
  class ItemStairs;
  class ItemPulses;
  class ItemSaw;
  class ItemTriangles;
  class ItemSines;

  // Evaluates to 0 everywhere until built.
  REnvelopeComputer();
  // Throws "Invalid control point type." for an unknown curve type.
  explicit REnvelopeComputer(const REnvelope& envelope);
  REnvelopeComputer(const REnvelopeComputer& other);
  REnvelopeComputer& operator=(const REnvelopeComputer& other);
  ~REnvelopeComputer() = default;

  // Rebuilds the items from the envelope; SSE variants when the processor has SSE2.
  void EnvelopeBuildItems(const REnvelope& envelope);

  // [audio thread] Evaluation moving forwards only.
  double GetValue(double x);
  // [audio thread] Prepares an evaluation that goes backwards.
  void Seek(double x);
  // [audio thread] count samples from start by step; no allocation.
  void Render(double* out, double start, double step, int32_t count);
  void RenderFloat(float* out, double start, double step, int32_t count);

  double GetSilenceStart() const { return silenceStart; }
  double GetMinX() const { return minX; }
  double GetMaxX() const { return maxX; }
  int32_t GetItemCount() const { return items.GetCount(); }
  const Item& GetItem(int32_t index) const { return *items[index]; }
  int32_t GetCurrentItem() const { return currentItem; }

private:
  RList<Item, 2> items;
  double lastPosition = 0.0;
  int32_t currentItem = 0;
  double minX = 0.0;
  double maxX = 1.0;
  double silenceStart = 1.7e308;
};
