/*
 * Implements numeric values over real and integer types from one template, with the branch for the
 * type picked at compile time. New numbers come from text, a position or a step count and go
 * through the binding into the value. Step and ParseText finish in Settle, SetDefault and Set01 in
 * AssignAndClamp, and both helpers mark the binding as defined and end in Clamp. ValueAt turns a
 * position into a number and Get01 goes the other way.
 */
#include "values/RValueNumber.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "foundation/RException.h"
#include "foundation/RFormatScanner.h"
#include "foundation/RFormatter.h"
#include "io/RXmlItem.h"

namespace
{
using Wide = __int128;

template <class T>
constexpr bool IsReal = std::is_floating_point_v<T>;

// An integer result cut into T's range (the sums of the integer kinds saturate).
template <class T>
T Saturate(Wide n)
{
  // The 128-bit input still holds the true result, so it can be compared before narrowing: 32767 +
  // 100 for a short gives 32767.
  if (n > Wide(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  if (n < Wide(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  return static_cast<T>(n);
}

// A real cut into the integer range of T; NaN gives 0.
template <class T>
Wide RealToWide(long double v)
{
  if (!(v == v))
    return 0;
  // Slightly under 2^63 (about 9.22e18), so the casts to int64_t stay defined. Cutting to T itself
  // is left to Saturate.
  const long double limit = 9.2e18L;
  if (v > limit)
    return Wide(int64_t(9200000000000000000LL));
  if (v < -limit)
    return -Wide(int64_t(9200000000000000000LL));
  return Wide(static_cast<int64_t>(v));
}

// A real result in T; beyond the float range it becomes an infinity instead of undefined.
template <class T>
T Real(double v)
{
  if constexpr (std::is_same_v<T, float>)
  {
    if (v > std::numeric_limits<float>::max())
      return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max())
      return -std::numeric_limits<float>::infinity();
  }
  return static_cast<T>(v);
}

template <class T>
bool Differs(T a, T b)
{
  // NaN differs from everything, itself included, so AssignAndClamp carries a NaN through the
  // assignment and Clamp then replaces it.
  return !(a == b);
}

// Reads the first field of text under format; false when the scan does not give one number.
template <class T>
bool ScanNumber(const RString& format, const RString& text, T& number)
{
  try
  {
    RFormatScanner scanner(format, text);
    if constexpr (IsReal<T>)
    {
      double read = 0.0;
      scanner.ReadReal(read);
      if (scanner.GetCount() != 1 || std::isnan(read))
        return false;
      number = Real<T>(read);
    }
    else if constexpr (std::is_same_v<T, int64_t>)
    {
      int64_t read = 0;
      scanner.ReadInteger64(read);
      if (scanner.GetCount() != 1)
        return false;
      number = read;
    }
    else if constexpr (std::is_same_v<T, short>)
    {
      int16_t read = 0;
      scanner.ReadShort(read);
      if (scanner.GetCount() != 1)
        return false;
      number = read;
    }
    else
    {
      int32_t read = 0;
      scanner.ReadInteger(read);
      if (scanner.GetCount() != 1)
        return false;
      number = read;
    }
    return true;
  }
  catch (const RException&)
  {
    return false;  // a broken format string reads nothing
  }
}

template <class T>
T ReadDefinitionNumber(const RString& text)
{
  // RReadNumber turns NaN into 0, so an attribute can't put NaN into a bound, a default or a step.
  if constexpr (IsReal<T>)
    return Real<T>(RReadNumber(text));
  else
    return static_cast<T>(RString::ToInteger(text, 10));
}
}  // namespace

double RReadNumber(const RString& text)
{
  const double v = RString::ToReal(text);
  return std::isnan(v) ? 0.0 : v;
}

template <class T, class S, int I, int P>
RValueNumber<T, S, I, P>::RValueNumber(const RBinding<T>& holder, T minimum, T maximum)
  : minimum(minimum), maximum(maximum), format("{0}")
{
  binding.TakeOver(holder);
  T& v = Value();
  // The maximum is applied first and the minimum last, so the minimum wins when the two are
  // crossed: minimum 10, maximum 5 and value 7 give 5 and then 10. Clamp keeps the same order.
  if (maximum < v)
  {
    v = maximum;
    binding.defined = 1;
  }
  if (minimum > v)
  {
    v = minimum;
    binding.defined = 1;
  }
  defaultValue = holder.IsOwn() ? holder.value : v;
  // Subtracted as long double, because the full int64_t range would overflow its own type.
  const long double range = static_cast<long double>(maximum) - static_cast<long double>(minimum);
  if constexpr (IsReal<T>)
  {
    smallStep = Real<T>(static_cast<double>(range) * 0.001);
    // An empty or reversed range gives no usable step, so 1 stands in. A range of 0..100 gives 0.1
    // and a large step of 1.
    if (smallStep <= 0 || std::isnan(smallStep))
      smallStep = 1;
    largeStep = Real<T>(10.0 * static_cast<double>(smallStep));
  }
  else
  {
    // A thousandth of the range, at least 1: 0..100 gives steps 1 and 10, 0..20000 gives 20 and
    // 200.
    const Wide small = RealToWide<T>(std::trunc(range * 0.001L));
    smallStep = small <= 0 ? T(1) : Saturate<T>(small);
    largeStep = Saturate<T>(Wide(smallStep) * 10);
  }
}

template <class T, class S, int I, int P>
RValueNumber<T, S, I, P>::RValueNumber() : RValueNumber(RBinding<T>(T(0)), T(0), T(100))
{
}

template <class T, class S, int I, int P>
RValueNumber<T, S, I, P>::~RValueNumber() = default;

template <class T, class S, int I, int P>
RString RValueNumber<T, S, I, P>::GetText() const
{
  if constexpr (IsReal<T>)
    return RString::FromReal(static_cast<double>(GetValue()), 6);
  else
    return RString::FromInteger(static_cast<int64_t>(GetValue()));
}

template <class T, class S, int I, int P>
void RValueNumber<T, S, I, P>::SetText(const RString& text)
{
  if constexpr (IsReal<T>)
    Value() = Real<T>(RString::ToReal(text));
  else
    Value() = static_cast<T>(RString::ToInteger(text, 10));
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::SetDefault()
{
  return AssignAndClamp(defaultValue);
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::Store(RXmlItem& item)
{
  const T v = GetValue();
  if constexpr (std::is_same_v<T, double>)
    item.SetAttributeDouble(name, v);
  else if constexpr (std::is_same_v<T, float>)
    item.SetAttributeFloat(name, v);
  else if constexpr (std::is_same_v<T, int64_t>)
    item.SetAttributeInt64(name, v);
  else
    item.SetAttributeInt(name, static_cast<int32_t>(v));
  return true;
}

template <class T, class S, int I, int P>
void RValueNumber<T, S, I, P>::Load(RXmlItem& item)
{
  if (!item.HasAttribute(name))
  {
    SetDefault();
    return;
  }
  T number{};
  // Store writes the bare number, so it is read back with "{0}" and not with the display format.
  // Text that doesn't scan leaves the value and the flag alone, whereas a missing attribute sets
  // the default.
  if (ScanNumber(RString("{0}"), item.GetCachedAttribute(), number))
  {
    Value() = number;
    binding.defined = 1;
  }
}

template <class T, class S, int I, int P>
void RValueNumber<T, S, I, P>::LoadDefinition(RXmlItem& item)
{
  RValue::LoadDefinition(item);
  if (item.HasAttribute(RString("min")))
    minimum = ReadDefinitionNumber<T>(item.GetCachedAttribute());
  if (item.HasAttribute(RString("max")))
    maximum = ReadDefinitionNumber<T>(item.GetCachedAttribute());
  const bool hasDefault = item.HasAttribute(RString("default"));
  if (hasDefault)
  {
    defaultValue = ReadDefinitionNumber<T>(item.GetCachedAttribute());
    Value() = defaultValue;
    binding.defined = 1;
  }
  // Read after "default" so that it decides the current value when both are there; alone it sets
  // the default as well.
  if (item.HasAttribute(RString("value")))
  {
    Value() = ReadDefinitionNumber<T>(item.GetCachedAttribute());
    binding.defined = 1;
    if (!hasDefault)
      defaultValue = Value();
  }
  if (item.HasAttribute(RString("inc")))
    smallStep = ReadDefinitionNumber<T>(item.GetCachedAttribute());
  // Without "maxinc" the large step is raised to the small one if needed, since Step caps at
  // largeStep: "inc" 50 with a large step of 10 would otherwise move by 10.
  if (item.HasAttribute(RString("maxinc")))
    largeStep = ReadDefinitionNumber<T>(item.GetCachedAttribute());
  else if (smallStep > largeStep)
    largeStep = smallStep;
  if (item.HasAttribute(RString("format")))
    format = item.GetCachedAttribute();
}

template <class T, class S, int I, int P>
const RCharFilter::Interface* RValueNumber<T, S, I, P>::GetCharFilter() const
{
  if constexpr (IsReal<T>)
    return &RCharFilter::FloatFilter;
  else
    return &RCharFilter::IntegerFilter;
}

template <class T, class S, int I, int P>
RString RValueNumber<T, S, I, P>::FormatValue(T number) const
{
  try
  {
    RFormatter formatter(format);
    if constexpr (IsReal<T>)
      formatter.ArgReal(static_cast<double>(number));
    else
      formatter.ArgInteger(static_cast<int64_t>(number));
    return formatter.GetResult();
  }
  catch (const RException&)
  {
    // A broken format string shows the plain number.
    if constexpr (IsReal<T>)
      return RString::FromReal(static_cast<double>(number), 6);
    else
      return RString::FromInteger(static_cast<int64_t>(number));
  }
}

template <class T, class S, int I, int P>
RString RValueNumber<T, S, I, P>::GetValueText() const
{
  return FormatValue(GetValue());
}

template <class T, class S, int I, int P>
int32_t RValueNumber<T, S, I, P>::GetStepDecimals() const
{
  constexpr int32_t Most = 4;
  const double step = std::fabs(static_cast<double>(smallStep));
  if (!(step > 0.0) || std::isinf(step))
    return Most;
  // Multiplies by ten until the step is a whole number of at least 1: 0.25, 2.5, 25 gives 2
  // decimals. The relative tolerance accepts 0.1f, which as a double is about 0.1000000015.
  double scaled = step;
  for (int32_t decimals = 0; decimals < Most; ++decimals, scaled *= 10.0)
    if (std::round(scaled) >= 1.0 && std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled)
      return decimals;
  return Most;
}

template <class T, class S, int I, int P>
RSharedContentData RValueNumber<T, S, I, P>::GetDisplayContent() const
{
  // A plain real shows the decimals its small step needs; a kind with a unit of its own,
  // a text function or a format of its own keeps its text.
  if constexpr (IsReal<T> && P == 0)
    if (!textFunction && format == RString("{0}"))
    {
      const RString text = GetValueText();
      // GetValueText is virtual. If a derived kind overrides it with a text of its own, the two
      // differ and that text is kept; otherwise the number is shown with the step's decimals.
      if (text == FormatValue(GetValue()))
        return RSharedContentData(RString::FromReal(static_cast<double>(GetValue()), GetStepDecimals()),
                                  ContentTextStyle);
      return RSharedContentData(text, ContentTextStyle);
    }
  return RValue::GetDisplayContent();
}

template <class T, class S, int I, int P>
T RValueNumber<T, S, I, P>::ValueAt(double x) const
{
  if constexpr (IsReal<T>)
    return Real<T>((static_cast<S>(maximum) - static_cast<S>(minimum)) * x + static_cast<S>(minimum));
  else
  {
    // Rounds the offset to the nearest integer: 0..100 at 0.256 gives 26.1, cut to 26. The long
    // double range and the 128-bit sum keep wide int64_t bounds from overflowing.
    const long double range = static_cast<long double>(maximum) - static_cast<long double>(minimum);
    return Saturate<T>(Wide(minimum) + RealToWide<T>(std::trunc(range * x + 0.5L)));
  }
}

template <class T, class S, int I, int P>
RSharedContentData RValueNumber<T, S, I, P>::GetDisplayContentAt(double x) const
{
  return RSharedContentData(FormatValue(ValueAt(x)), ContentTextStyle);
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::Settle(T old)
{
  binding.defined = 1;
  Clamp();
  // Compared after the clamp, so a step against the limit is no change: 100 in 0..100 plus 1 falls
  // back to 100 and gives false.
  return Differs(old, GetValue());
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::AssignAndClamp(T number)
{
  binding.defined = 1;
  // The comparison comes before the clamp, unlike in Settle. An equal number is still clamped, as
  // LoadDefinition may have moved the bounds since.
  if (!Differs(number, GetValue()))
  {
    Clamp();
    return false;
  }
  Value() = number;
  Clamp();
  return true;
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::ParseText(const RString& text)
{
  const T old = GetValue();
  T number{};
  // Scanned into a local first, so text that doesn't fit the format leaves the value and the
  // defined flag untouched.
  if (!ScanNumber(format, text, number))
    return false;
  Value() = number;
  return Settle(old);
}

template <class T, class S, int I, int P>
void RValueNumber<T, S, I, P>::Clamp()
{
  T& v = Value();
  if (maximum < v)
  {
    v = maximum;
    binding.defined = 1;
  }
  if (minimum > v)
  {
    v = minimum;
    binding.defined = 1;
  }
  if constexpr (IsReal<T>)
  {
    // NaN compares false with both bounds and would slip past the two tests above.
    if (std::isnan(v))  // not a number: the range's lower end
    {
      v = minimum;
      binding.defined = 1;
    }
  }
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::Step(int32_t count, int32_t exponent)
{
  const T old = GetValue();
  // Each exponent doubles the small step until the large one caps it: small 1 and large 10 give 8
  // at exponent 3 and 10 at exponent 4.
  const double f = std::pow(2.0, static_cast<double>(exponent));
  if constexpr (IsReal<T>)
  {
    S step = static_cast<S>(smallStep) * f;
    if (step > static_cast<S>(largeStep))
      step = static_cast<S>(largeStep);
    Value() = Real<T>(static_cast<S>(old) + count * step);
  }
  else
  {
    // Capped at 4e18 so that the cast stays within int64_t; the product with smallStep then still
    // fits in 128 bits.
    const Wide factor = f >= 4.0e18 ? Wide(int64_t(4000000000000000000LL)) : Wide(static_cast<int64_t>(f));
    Wide step = Wide(smallStep) * factor;
    if (step > Wide(largeStep))
      step = Wide(largeStep);
    Value() = Saturate<T>(Wide(old) + Wide(count) * step);
  }
  return Settle(old);
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::AddSmallSteps(int32_t count)
{
  // Kinds with P == 1 move along the position scale, 0.001 per count whatever smallStep is: 0.5
  // and 10 counts give 0.51. Get01 and Set01 are virtual, so a derived kind's own scale is
  // followed.
  if constexpr (P == 1)
  {
    double p = Get01() + count * 0.001;
    p = p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
    return Set01(p);
  }
  const T old = GetValue();
  if constexpr (IsReal<T>)
    Value() = Real<T>(static_cast<S>(old) + count * static_cast<S>(smallStep));
  else
  {
    // Integers move a quarter of the count, at least one step: 3 counts give 1 step, -8 give -2,
    // and 0 gives none through the sign. Widening first lets the lowest int32_t be negated.
    const int64_t magnitude = count < 0 ? -int64_t(count) : int64_t(count);
    int64_t n = magnitude / 4;
    if (n < 1)
      n = 1;
    const int sign = count > 0 ? 1 : (count < 0 ? -1 : 0);
    Value() = Saturate<T>(Wide(old) + Wide(sign) * Wide(n) * Wide(smallStep));
  }
  return Settle(old);
}

template <class T, class S, int I, int P>
double RValueNumber<T, S, I, P>::Get01() const
{
  // Equal bounds would otherwise divide by zero.
  if (!Differs(minimum, maximum))
    return 0.0;
  const double p = (static_cast<double>(GetValue()) - static_cast<double>(minimum)) /
                   (static_cast<double>(maximum) - static_cast<double>(minimum));
  // The value can lie outside the range, as after SetText, so the position is cut to 0..1.
  return p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
}

template <class T, class S, int I, int P>
bool RValueNumber<T, S, I, P>::Set01(double x)
{
  return AssignAndClamp(ValueAt(x));
}

template <class T, class S, int I, int P>
int32_t RValueNumber<T, S, I, P>::GetStepCount() const
{
  // A count of 0 marks a real as not discrete, which makes CycleValueStep refuse it. Integers
  // count both ends, so 0..100 gives 101; unsigned arithmetic may wrap, so -5..5 still gives 11.
  if constexpr (IsReal<T>)
    return 0;
  else
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(maximum) -
                                                      static_cast<uint64_t>(minimum) + 1u));
}

// The member bodies are defined in this source file, so a new parameter set needs its own
// instantiation here for other sources to link against it.
template class RValueNumber<double, double, 0, 0>;
template class RValueNumber<double, double, 0, 1>;
template class RValueNumber<float, double, 0, 0>;
template class RValueNumber<int, int, 1, 0>;
template class RValueNumber<short, int, 1, 0>;
template class RValueNumber<int64_t, int64_t, 1, 0>;
