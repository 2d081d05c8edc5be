/*
 * Adapts one parameter description to the interface that value controls work with. Typed text,
 * steps and the default all end in Set01, which clamps the position and reports whether the
 * description moved. No value is cached here, so a read shows what the description holds at that
 * moment.
 */
#include "editor/kelvane/RKelvaneParameterValue.h"

#include <cmath>

#include "plugin/effect/RParameterDescription.h"

namespace
{
// Fine and coarse steps of a continuous value, as fractions of its travel.
constexpr double SmallStep = 0.0005;
// Ten fine steps: 200 of these cross the whole travel, against 2000 fine ones.
constexpr double LargeStep = 0.005;
}  // namespace

RKelvaneParameterValue::RKelvaneParameterValue(RParameterDescription& parameter) : description(parameter)
{
  SetName(parameter.identifier);
}

const RCharFilter::Interface* RKelvaneParameterValue::GetCharFilter() const
{
  return &RCharFilter::AllFilter;
}

RString RKelvaneParameterValue::GetValueText() const
{
  return description.GetValueText();
}

RSharedContentData RKelvaneParameterValue::GetDisplayContentAt(double x) const
{
  return RSharedContentData(description.GetValueTextFrom01(x), ContentTextStyle);
}

bool RKelvaneParameterValue::ParseText(const RString& text)
{
  const double x = description.ParseValueText(text);
  // A text that parses to NaN has to stop here, since NaN passes both comparisons of the clamp in
  // Set01.
  return std::isfinite(x) && Set01(x);
}

void RKelvaneParameterValue::Clamp()
{
  description.ClampValue();
}

int32_t RKelvaneParameterValue::GetStepCount() const
{
  switch (description.kind)
  {
    case RParameterDescription::Enumeration:
      return description.data.enumeration.count;
    case RParameterDescription::Integer:
      // Both ends count: -12 ... 12 gives 25 values.
      return description.data.integer.maximum - description.data.integer.minimum + 1;
    default:
      return 0;
  }
}

bool RKelvaneParameterValue::Step(int32_t count, int32_t exponent)
{
  const int32_t steps = GetStepCount();
  // Discrete values move by whole entries and ignore the exponent.
  if (steps > 1)
    return SetStepIndex(GetStepIndex() + count);
  return Set01(Get01() + count * (exponent > 0 ? LargeStep : SmallStep));
}

bool RKelvaneParameterValue::AddSmallSteps(int32_t count)
{
  return Step(count, 0);
}

double RKelvaneParameterValue::Get01() const
{
  return description.GetNormalized();
}

bool RKelvaneParameterValue::Set01(double x)
{
  const double before = description.GetNormalized();
  description.SetNormalized(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x));
  return description.GetNormalized() != before;
}

RSharedContentData RKelvaneParameterValue::GetStepContent(int32_t index) const
{
  const int32_t steps = GetStepCount();
  return GetDisplayContentAt(steps > 1 ? double(index) / (steps - 1) : 0.0);
}

bool RKelvaneParameterValue::SetStepIndex(int32_t index)
{
  const int32_t steps = GetStepCount();
  if (steps <= 1)
    return false;
  index = index < 0 ? 0 : (index >= steps ? steps - 1 : index);
  // With 5 entries, index 3 lands on 0.75; the return above for a single entry keeps the divisor
  // from being zero.
  return Set01(double(index) / (steps - 1));
}

bool RKelvaneParameterValue::SetDefault()
{
  return Set01(description.GetDefaultNormalized());
}
