/*
 * Supplies the shared behaviour of editable values: text goes through the text function when one
 * is set, else through the derived class, and step indices are mapped onto the 0..1 travel of
 * Get01 and Set01.
 */
#include "values/RValue.h"

#include <cmath>

#include "io/RXmlItem.h"

double RRoundHalfUp(double v)
{
  const double f = std::floor(v);
  // For -2.5 the floor is -3 and the fraction 0.5, giving -2: halves go up, not away from zero.
  return v - f >= 0.5 ? f + 1.0 : f;
}

void RValue::LoadDefinition(RXmlItem& item)
{
  if (item.HasAttribute(RString("id")))
    name = item.GetCachedAttribute();
}

RString RValue::GetDisplayText() const
{
  RString result;
  if (textFunction)
  {
    textFunction(result, const_cast<RValue&>(*this), RString());
    return result;
  }
  return GetValueText();
}

RSharedContentData RValue::GetDisplayContent() const
{
  return RSharedContentData(GetDisplayText(), ContentTextStyle);
}

bool RValue::SetValueText(const RString& text)
{
  if (textFunction)
  {
    RString scratch;
    textFunction(scratch, *this, text);
    Clamp();
    return true;
  }
  // The result is taken before Clamp, so it reports what parsing changed, not what clamping did.
  const bool changed = ParseText(text);
  Clamp();
  return changed;
}

int32_t RValue::GetStepCount() const
{
  return 0;
}

RSharedContentData RValue::GetStepContent(int32_t index) const
{
  const int32_t n = GetStepCount();
  // With 5 steps, index 2 stands at 2 / 4 = 0.5; one step or none would make the divisor zero or
  // negative.
  if (n > 1)
    return GetDisplayContentAt(static_cast<double>(index) / static_cast<double>(n - 1));
  return GetDisplayContentAt(0.0);
}

void* RValue::QueryExtra() const
{
  return nullptr;
}

bool RValue::SetStepIndex(int32_t index)
{
  const int32_t n = GetStepCount();
  return Set01(n > 1 ? static_cast<double>(index) / static_cast<double>(n - 1) : 0.0);
}

int32_t RValue::GetStepIndex() const
{
  const int32_t n = GetStepCount();
  if (n <= 1)
    return 0;
  // With 5 steps, a position of 0.6 gives 2.4 and so index 2. NaN and values beyond int32_t are
  // caught before the cast, which would be undefined for them.
  const double p = RRoundHalfUp(Get01() * static_cast<double>(n - 1));
  if (std::isnan(p))
    return 0;
  if (p <= -2147483648.0)
    return -2147483647 - 1;
  return p < 2147483647.0 ? static_cast<int32_t>(p) : 2147483647;
}
