/*
 * Keeps an enumeration value as an int index behind a binding and translates it to and from names
 * with REnumTraits. Steps, positions, loading and the definition end in Clamp, which holds the
 * index in 0..Last, while ParseText and SetStepIndex write the index as given. These writes also
 * set the binding's defined flag.
 */
#pragma once

#include <cmath>

#include "foundation/REnumerations.h"
#include "values/RValue.h"
#include "io/RXmlItem.h"

// An index into the names of enumeration E, shown, stored and parsed as its identifier.
// Discrete: one step per name. Not thread-safe (see RValue).
template <class E>
class RValueEnum : public RValue
{
public:
  static constexpr int32_t Last = REnumTraits<E>::Count - 1;

  explicit RValueEnum(const RBinding<int>& holder)
  {
    binding.TakeOver(holder);
    int& index = Index();
    // The index is pulled into range before it becomes the default: -3 gives 0, a number past the
    // last name gives Last.
    index = index < 0 ? 0 : (index > Last ? Last : index);
    binding.defined = 1;
    defaultValue = index;
  }

  RString GetText() const override { return GetDisplayText(); }
  void SetText(const RString& text) override { SetValueText(text); }
  bool SetDefault() override
  {
    binding.defined = 1;
    const bool changed = defaultValue != Index();
    Index() = defaultValue;
    // LoadDefinition can take defaultValue straight from Parse, so the copy is clamped here.
    Clamp();
    return changed;
  }
  void Load(RXmlItem& item) override
  {
    RValue::Load(item);
    Clamp();
  }
  void LoadDefinition(RXmlItem& item) override
  {
    RValue::LoadDefinition(item);
    // Remembered for the "value" attribute below: with both present the index follows "value" and
    // the default stays, with "value" alone both take it.
    const bool hasDefault = item.HasAttribute(RString("default"));
    if (hasDefault)
    {
      defaultValue = static_cast<int>(REnumTraits<E>::Parse(item.GetCachedAttribute()));
      Index() = defaultValue;
      binding.defined = 1;
    }
    if (item.HasAttribute(RString("value")))
    {
      Index() = static_cast<int>(REnumTraits<E>::Parse(item.GetCachedAttribute()));
      binding.defined = 1;
      if (!hasDefault)
        defaultValue = Index();
    }
    Clamp();
  }
  const RCharFilter::Interface* GetCharFilter() const override { return &RCharFilter::AllFilter; }
  RString GetValueText() const override { return NameOf(GetIndex()); }
  RSharedContentData GetDisplayContentAt(double x) const override
  {
    return RSharedContentData(NameOf(IndexAt(x)), ContentTextStyle);
  }
  bool ParseText(const RString& text) override
  {
    const int v = static_cast<int>(REnumTraits<E>::Parse(text));
    binding.defined = 1;
    const bool changed = v != Index();
    Index() = v;
    return changed;
  }
  void Clamp() override
  {
    int& index = Index();
    if (index < 0)
    {
      index = 0;
      binding.defined = 1;
    }
    else if (index > Last)
    {
      index = Last;
      binding.defined = 1;
    }
  }
  bool Step(int32_t count, int32_t) override { return AddSmallSteps(count); }
  bool AddSmallSteps(int32_t count) override
  {
    const int old = Index();
    // The saturated sum keeps a huge count on its own side of the range, so Clamp ends at Last or
    // 0; a wrapped sum would land at the opposite end.
    Index() = static_cast<int>(Sum(old, count));
    binding.defined = 1;
    Clamp();
    return old != Index();
  }
  // With 5 names index 1 gives 0.25. A single name would divide by zero, hence the fixed 0.0.
  double Get01() const override { return Last > 0 ? static_cast<double>(GetIndex()) / Last : 0.0; }
  bool Set01(double x) override
  {
    const int v = IndexAt(x);
    binding.defined = 1;
    const bool changed = v != Index();
    Index() = v;
    Clamp();
    return changed;
  }
  int32_t GetStepCount() const override { return REnumTraits<E>::Count; }
  RSharedContentData GetStepContent(int32_t index) const override
  {
    return RSharedContentData(NameOf(index), ContentTextStyle);
  }
  bool SetStepIndex(int32_t index) override
  {
    // No clamp follows, so the caller keeps the index in 0..Last, as CycleValueStep does by its
    // modulo.
    binding.defined = 1;
    const bool changed = index != Index();
    Index() = index;
    return changed;
  }

  int GetIndex() const { return *binding.target; }
  int GetDefault() const { return defaultValue; }

  RBinding<int> binding;
  int defaultValue = 0;

private:
  int& Index() { return *binding.target; }
  // Index sums saturate instead of wrapping.
  static int64_t Sum(int64_t a, int64_t b)
  {
    const int64_t s = a + b;
    return s > 2147483647 ? 2147483647 : (s < -2147483647 - 1 ? -2147483647 - 1 : s);
  }
  static int IndexAt(double x)
  {
    // Adding 0.5 and truncating picks the nearest name: with Last 4, 0.3 gives 1.7 and so 1, 0.4
    // gives 2.1 and so 2.
    const double v = std::trunc(x * Last + 0.5);
    // The negated test catches NaN too, which v == v then sends to 0. Casting a double outside the
    // int range would be undefined.
    if (!(v > -2147483648.0))
      return v == v ? -2147483647 - 1 : 0;
    return v < 2147483647.0 ? static_cast<int>(v) : 2147483647;
  }
  // The identifier of an index; an index outside the names gives the empty text.
  static RString NameOf(int32_t index)
  {
    if (index < 0 || index > Last)
      return RString();
    return REnumTraits<E>::Name(static_cast<E>(index));
  }
};
