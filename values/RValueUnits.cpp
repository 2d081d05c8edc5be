#include "values/RValueUnits.h"

#include <cmath>

#include "foundation/RUnitTexts.h"
#include "io/RXmlItem.h"

namespace
{
RSharedContentData Content(const RString& text)
{
  return RSharedContentData(text, RValue::ContentTextStyle);
}

// The position's number with the plain linear mapping.
double Linear(const RValueNumber<double, double, 0, 0>& value, double x)
{
  return value.minimum + (value.maximum - value.minimum) * x;
}

// Common end of the unit parses: defined, clamp, changed.
template <class V>
bool Take(V& value, double& target, double number)
{
  const double old = target;
  target = number;
  value.binding.defined = 1;
  value.Clamp();
  return !(old == target);
}

// Smaller steps on short ranges: a hundredth of the range, and ten of them.
template <class V>
void FitSteps(V& value, double small, double large)
{
  value.smallStep = small;
  value.largeStep = large;
  const double hundredth = (value.maximum - value.minimum) * 0.01;
  if (hundredth < small)
  {
    value.smallStep = hundredth;
    value.largeStep = 10.0 * hundredth;
  }
}
}  // namespace

// Percent

RString RValuePercents::GetValueText() const { return PercentText(GetValue()); }
RSharedContentData RValuePercents::GetDisplayContentAt(double x) const { return Content(PercentText(Linear(*this, x))); }
bool RValuePercents::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.01); }

RString RValueStepPercents::GetValueText() const { return PercentText(GetValue()); }
RSharedContentData RValueStepPercents::GetDisplayContentAt(double x) const
{
  return Content(PercentText(Linear(*this, x)));
}
bool RValueStepPercents::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.01); }

// Degrees

RString RValueDegreesFrom01::GetValueText() const { return DegreesText(GetValue()); }
RSharedContentData RValueDegreesFrom01::GetDisplayContentAt(double x) const
{
  return Content(DegreesText(Linear(*this, x)));
}
bool RValueDegreesFrom01::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) / 360.0); }

// Frequency, logarithmic travel

RValueFrequency::RValueFrequency(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  UpdateLogRange();
  smallStep = 1.0;
  largeStep = 100.0;
  if ((maximum - minimum) * 0.01 < 1.0)
  {
    smallStep = (maximum - minimum) * 0.01;
    largeStep = 10.0 * smallStep;
  }
}

void RValueFrequency::UpdateLogRange()
{
  logMinimum = std::log10(minimum);
  logMaximum = std::log10(maximum);
}

void RValueFrequency::LoadDefinition(RXmlItem& item)
{
  RValueNumber::LoadDefinition(item);
  UpdateLogRange();
}

RString RValueFrequency::GetValueText() const { return FrequencyText(GetValue()); }

RSharedContentData RValueFrequency::GetDisplayContentAt(double x) const
{
  return Content(FrequencyText(std::pow(10.0, logMinimum + (logMaximum - logMinimum) * x)));
}

bool RValueFrequency::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text)); }

double RValueFrequency::Get01() const
{
  if (minimum == maximum)
    return 1.0;
  return (std::log10(GetValue()) - logMinimum) / (logMaximum - logMinimum);
}

bool RValueFrequency::Set01(double x)
{
  return AssignAndClamp(std::pow(10.0, logMinimum + (logMaximum - logMinimum) * x));
}

// Frequency as its logarithm

RString RValueFrequencyLog::GetValueText() const { return FrequencyLogText(GetValue()); }

RSharedContentData RValueFrequencyLog::GetDisplayContentAt(double x) const
{
  return Content(FrequencyText(std::pow(10.0, Linear(*this, x))));
}

bool RValueFrequencyLog::ParseText(const RString& text)
{
  const double f = RReadNumber(text);
  if (!(f > 0.0))
    return false;
  return Take(*this, Value(), std::log10(f));
}

RString RValueFrequencyLinear::GetValueText() const { return FrequencyText(GetValue()); }

// Volume

RValueVolume::RValueVolume(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  FitSteps(*this, double(0.0004f), double(0.1f));
}

RString RValueVolume::GetValueText() const { return VolumeText(GetValue()); }
RSharedContentData RValueVolume::GetDisplayContentAt(double x) const { return Content(VolumeText(Linear(*this, x))); }

bool RValueVolume::ParseText(const RString& text)
{
  return Take(*this, Value(), std::pow(10.0, RReadNumber(text) * 0.05));
}

// Pan

RValuePan::RValuePan(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  FitSteps(*this, double(0.01f), double(0.1f));
}

RString RValuePan::GetValueText() const { return PanText(GetValue()); }

RSharedContentData RValuePan::GetDisplayContentAt(double x) const
{
  return Content(PanText(static_cast<float>(Linear(*this, x))));
}

bool RValuePan::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.01); }

// Pitch

RValuePitch::RValuePitch(const RBinding<double>& holder, double minimum, double maximum)
  : RValueNumber(holder, minimum, maximum)
{
  format = RString("{0;+.02}");
  FitSteps(*this, double(0.1f), 1.0);
}

// Time

RString RValueTimeMS::GetValueText() const { return TimeMSText(GetValue()); }
RSharedContentData RValueTimeMS::GetDisplayContentAt(double x) const { return Content(TimeMSText(Linear(*this, x))); }
bool RValueTimeMS::ParseText(const RString& text) { return Take(*this, Value(), RReadNumber(text) * 0.001); }

// Signal-generator shape

RString RValueSignalGeneratorShape::GetValueText() const { return SignalGeneratorShapeText(GetValue()); }

RSharedContentData RValueSignalGeneratorShape::GetDisplayContentAt(double x) const
{
  return Content(SignalGeneratorShapeText(x * 15.0));
}

// MIDI note

RString RValueMIDINote::GetValueText() const { return MIDINoteText(GetValue()); }

RSharedContentData RValueMIDINote::GetStepContent(int32_t index) const
{
  if (index < 0 || index > 127)
    return Content(RString());
  return Content(MIDINoteText(index));
}
