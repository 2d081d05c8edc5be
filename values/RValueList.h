/*
 * Keeps an index into texts supplied by the caller and treats each text as one step. Steps and
 * positions are written and then clamped, while ParseText searches the list and changes nothing
 * unless a text matches. Texts are read through ItemAt, which checks the index first, so an index
 * outside the list shows as empty text instead of reading past the items.
 */
#pragma once

#include <cmath>
#include <type_traits>

#include "foundation/RStringList.h"
#include "values/RValue.h"
#include "io/RXmlItem.h"

// An index into a list of display texts that the creator supplies and keeps alive:
// RValueList<char const*, char const* const*, int> over a constant array of texts, or
// RValueList<RString, RStringList const&, int> over a string list. Shown, stored and
// parsed (ASCII case ignored) as the item text. Not thread-safe (see RValue).
template <class Item, class Items, class Index>
class RValueList : public RValue
{
public:
  RValueList(const RBinding<Index>& holder, Items items, int32_t count) : items(items), count(count)
  {
    binding.TakeOver(holder);
    Index& index = Current();
    // An empty list has no last item, so the index rests at 0.
    const Index last = count > 0 ? Index(count - 1) : Index(0);
    index = index < 0 ? Index(0) : (index > last ? last : index);
    binding.defined = 1;
    defaultValue = index;
  }

  RString GetText() const override { return GetValueText(); }
  void SetText(const RString& text) override { ParseText(text); }
  bool SetDefault() override
  {
    binding.defined = 1;
    const bool changed = defaultValue != Current();
    Current() = defaultValue;
    Clamp();
    return changed;
  }
  void Load(RXmlItem& item) override
  {
    RValue::Load(item);
    Clamp();
  }
  const RCharFilter::Interface* GetCharFilter() const override { return &RCharFilter::AllFilter; }
  RString GetValueText() const override { return ItemAt(GetIndex()); }
  RSharedContentData GetDisplayContentAt(double x) const override
  {
    return RSharedContentData(ItemAt(IndexAt(x)), ContentTextStyle);
  }
  bool ParseText(const RString& text) override
  {
    // The first match wins, so parsing can't reach a later duplicate. With "Off" and "On" the text
    // "on" gives index 1; a text not found leaves the index and the defined flag alone.
    for (int32_t i = 0; i < count; ++i)
    {
      if (RString::CompareNoCase(ItemAt(i), text) == 0)
      {
        binding.defined = 1;
        const bool changed = Current() != i;
        Current() = Index(i);
        return changed;
      }
    }
    return false;
  }
  void Clamp() override
  {
    Index& index = Current();
    if (count <= 0 || index < 0)
    {
      // In an empty list an index already at 0 is not marked as defined; a corrected one is.
      if (index != 0)
        binding.defined = 1;
      index = 0;
    }
    else if (index >= count)
    {
      index = Index(count - 1);
      binding.defined = 1;
    }
  }
  bool Step(int32_t steps, int32_t) override { return AddSmallSteps(steps); }
  bool AddSmallSteps(int32_t steps) override
  {
    const Index old = Current();
    // Added in 64 bits and saturated, so after Clamp a large count stops at the first or last item
    // instead of wrapping to the other end.
    const int64_t sum = int64_t(old) + steps;
    Current() = Index(sum > 2147483647 ? 2147483647 : (sum < -2147483647 - 1 ? -2147483647 - 1 : sum));
    binding.defined = 1;
    Clamp();
    return old != Current();
  }
  // Index 1 of 3 gives 0.5. One item would make the divisor zero, so such a list stays at 0.0.
  double Get01() const override { return count > 1 ? static_cast<double>(GetIndex()) / (count - 1) : 0.0; }
  bool Set01(double x) override
  {
    const Index v = IndexAt(x);
    binding.defined = 1;
    const bool changed = v != Current();
    Current() = v;
    Clamp();
    return changed;
  }
  int32_t GetStepCount() const override { return count; }
  RSharedContentData GetStepContent(int32_t index) const override
  {
    return RSharedContentData(ItemAt(index), ContentTextStyle);
  }
  bool SetStepIndex(int32_t index) override
  {
    // No clamp follows, so the index must already lie in 0..count - 1.
    binding.defined = 1;
    const bool changed = Index(index) != Current();
    Current() = Index(index);
    return changed;
  }

  Index GetIndex() const { return *binding.target; }
  Index GetDefault() const { return defaultValue; }

  RBinding<Index> binding;
  Index defaultValue = 0;

private:
  Index& Current() { return *binding.target; }
  Index IndexAt(double x) const
  {
    // Rounds to the nearest item: 4 items and x 0.5 give 1.5 + 0.5, so index 2. An empty list
    // makes the factor -1; Clamp in Set01 and the check in ItemAt deal with the result.
    const double v = std::trunc((count - 1) * x + 0.5);
    if (!(v > -2147483648.0))
      return v == v ? Index(-2147483647 - 1) : Index(0);
    return v < 2147483647.0 ? Index(v) : Index(2147483647);
  }
  // The item text; an index outside the items gives the empty text.
  RString ItemAt(int32_t index) const
  {
    if (index < 0 || index >= count)
      return RString();
    if constexpr (std::is_same_v<Item, RString>)
      return items[index];
    else
      return RString(items[index]);
  }

  Items items;
  // Fixed at construction. A string list must not shrink below it later, as ItemAt checks against
  // this count and not against the list.
  int32_t count;
};

using RValueTextList = RValueList<const char*, const char* const*, int>;
using RValueStringList = RValueList<RString, const RStringList&, int>;
