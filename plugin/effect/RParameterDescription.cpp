#include "plugin/effect/RParameterDescription.h"

#include <cmath>

#include "foundation/RFormatter.h"

void RParameterDescription::SetupFloat(const RString& displayName, const RString& id, const RString& helpText,
                                       double minimum, double maximum, double defaultValue, const RString& formatText,
                                       RParameterTextCallback textCallback)
{
  kind = Real;
  name = displayName;
  identifier = id;
  help = helpText;
  data.real = {minimum, maximum, defaultValue, defaultValue, 0.0, defaultValue};
  format = formatText;
  callback = textCallback;
}

void RParameterDescription::SetupInteger(const RString& displayName, const RString& id, const RString& helpText,
                                         int32_t minimum, int32_t maximum, int32_t defaultValue,
                                         const RString& formatText, RParameterTextCallback textCallback)
{
  kind = Integer;
  name = displayName;
  identifier = id;
  help = helpText;
  data.integer = {minimum, maximum, defaultValue, defaultValue, 0, 0};
  format = formatText;
  callback = textCallback;
}

void RParameterDescription::SetupBool(const RString& displayName, const RString& id, const RString& helpText,
                                      bool defaultValue, bool captionToggle)
{
  kind = OnOff;
  name = displayName;
  identifier = id;
  help = helpText;
  const uint8_t state = defaultValue ? 1 : 0;
  data.onOff = {state, state, static_cast<uint8_t>(captionToggle ? 1 : 0), 0};
}

RString RParameterDescription::GetFullName() const
{
  return JoinNames(namePart1, namePart2);
}

void RParameterDescription::ClampValue()
{
  switch (kind)
  {
    case Real:
    {
      const double current = ReadShared(data.real.current);
      WriteShared(data.real.current, current < data.real.minimum   ? data.real.minimum
                                     : current > data.real.maximum ? data.real.maximum
                                                                   : current);
      break;
    }
    case Integer:
    {
      const int32_t current = ReadShared(data.integer.current);
      WriteShared(data.integer.current, current < data.integer.minimum   ? data.integer.minimum
                                        : current > data.integer.maximum ? data.integer.maximum
                                                                         : current);
      break;
    }
    case Enumeration:
    {
      const int32_t current = ReadShared(data.enumeration.current);
      const int32_t clamped = current > data.enumeration.count - 1 ? data.enumeration.count - 1 : current;
      if (clamped != current || clamped < 0)
        SetEnumerationCurrent(clamped < 0 ? 0 : clamped);
    }
      break;
    default:
      break;
  }
}

int32_t RParameterDescription::EnumerationData::FindItem(const RString& text) const
{
  for (int32_t i = 0; items != nullptr && i < count; ++i)
    if (RString::CompareNoCase(RString(items[i]), text) == 0)
      return i;
  return -1;
}

double RParameterDescription::MapToNormalized(double value) const
{
  switch (kind)
  {
    case Real:
    {
      const double u = (value - data.real.minimum) / (data.real.maximum - data.real.minimum);
      // Below the minimum a curve has no root; it maps to 0.
      if (curve == 1)
        return u > 0.0 ? std::sqrt(u) : 0.0;
      if (curve == 2)
        return u > 0.0 ? std::pow(u, 0.25) : 0.0;
      return u;
    }
    case Integer:
      return (value - data.integer.minimum) / static_cast<double>(data.integer.maximum - data.integer.minimum);
    case Enumeration:
      return value / static_cast<double>(data.enumeration.count - 1);
    default:
      return value;
  }
}

double RParameterDescription::GetNormalized() const
{
  switch (kind)
  {
    case Real:
      return MapToNormalized(ReadShared(data.real.current));
    case Integer:
      return MapToNormalized(ReadShared(data.integer.current));
    case Enumeration:
      return MapToNormalized(ReadShared(data.enumeration.current));
    case OnOff:
      return ReadShared(data.onOff.current) ? 1.0 : 0.0;
    case Group:
      return data.group.enable != nullptr && *data.group.enable ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

double RParameterDescription::GetDefaultNormalized() const
{
  switch (kind)
  {
    case Real:
      return MapToNormalized(data.real.defaultValue);
    case Integer:
      return MapToNormalized(data.integer.defaultValue);
    case Enumeration:
      return MapToNormalized(data.enumeration.defaultValue);
    case OnOff:
      return data.onOff.defaultValue ? 1.0 : 0.0;
    case Group:
      return data.group.defaultValue ? 1.0 : 0.0;
    default:
      return 0.5;
  }
}

double RParameterDescription::ValueFromNormalized(double x) const
{
  switch (kind)
  {
    case Real:
    {
      const double f = curve == 1 ? x * x : curve == 2 ? x * x * x * x : x;
      return data.real.minimum + f * (data.real.maximum - data.real.minimum);
    }
    case Integer:
      return std::floor(data.integer.minimum + x * (data.integer.maximum - data.integer.minimum) + 0.5);
    case Enumeration:
    {
      double index = std::floor(data.enumeration.count * x);
      if (index > data.enumeration.count - 1)
        index = data.enumeration.count - 1;
      return index < 0.0 ? 0.0 : index;
    }
    default:
      return x >= 0.5 ? 1.0 : 0.0;
  }
}

void RParameterDescription::SetValue(double value)
{
  switch (kind)
  {
    case Real:
      WriteShared(data.real.current, value);
      break;
    case Integer:
      WriteShared(data.integer.current, static_cast<int32_t>(value));
      break;
    case Enumeration:
      SetEnumerationCurrent(static_cast<int32_t>(value));
      break;
    case OnOff:
      WriteShared(data.onOff.current, uint8_t(value >= 0.5 ? 1 : 0));
      break;
    case Group:
      if (data.group.enable != nullptr)
        *data.group.enable = value >= 0.5 ? 1 : 0;
      break;
    default:
      break;
  }
}

void RParameterDescription::SetNormalized(double x)
{
  const double value = ValueFromNormalized(x);
  if ((flags0 & Interpolating) != 0 && kind == Real)
    WriteShared(data.real.interpolation, value);
  else if ((flags0 & Interpolating) != 0 && kind == Integer)
    WriteShared(data.integer.interpolation, static_cast<int32_t>(value));
  else
    SetValue(value);
}

void RParameterDescription::SetInterpolating(bool on)
{
  if (kind == Real)
    WriteShared(data.real.interpolation, ReadShared(data.real.current));
  else if (kind == Integer)
    WriteShared(data.integer.interpolation, ReadShared(data.integer.current));
  else
    return;
  flags0 = on ? (flags0 | Interpolating) : (flags0 & ~Interpolating);
}

namespace
{
RString OnOffText(bool on)
{
  return on ? RString("On") : RString("Off");
}

// Text of a value by the format rules, callbacks aside.
RString FormatValue(const RParameterDescription& description, double value)
{
  if (description.kind == RParameterDescription::Enumeration)
  {
    const int32_t index = static_cast<int32_t>(value);
    if (description.data.enumeration.items == nullptr || index < 0 || index >= description.data.enumeration.count)
      return RString();
    return RString::FromText(description.data.enumeration.items[index]);
  }
  const bool real = description.kind == RParameterDescription::Real;
  if (!description.format.IsEmpty())
  {
    RFormatter formatter(description.format);
    if (real)
      formatter.ArgReal(value);
    else
      formatter.ArgInteger(static_cast<int64_t>(value));
    return formatter.GetResult();
  }
  return real ? RString::FromReal(value, 6) : RString::FromInteger(static_cast<int64_t>(value));
}

double CurrentValue(const RParameterDescription& description)
{
  switch (description.kind)
  {
    case RParameterDescription::Real:
      return RParameterDescription::ReadShared(description.data.real.current);
    case RParameterDescription::Integer:
      return RParameterDescription::ReadShared(description.data.integer.current);
    case RParameterDescription::Enumeration:
      return RParameterDescription::ReadShared(description.data.enumeration.current);
    default:
      return 0.0;
  }
}
}  // namespace

RString RParameterDescription::GetValueText()
{
  switch (kind)
  {
    case Real:
    case Integer:
    case Enumeration:
      if (callback != nullptr)
      {
        RString text;
        callback(text, *this, RString());
        return text;
      }
      return FormatValue(*this, CurrentValue(*this));
    case OnOff:
    case Group:
      return OnOffText(GetNormalized() >= 0.5);
    default:
      return RString();
  }
}

RString RParameterDescription::GetValueTextFrom01(double x) const
{
  switch (kind)
  {
    case Real:
    case Integer:
    case Enumeration:
    {
      const double value = ValueFromNormalized(x);
      if (callback == nullptr)
        return FormatValue(*this, value);
      // The callback runs on a copy; the live description is not touched.
      RParameterDescription copy(*this);
      copy.flags0 &= ~Interpolating;
      copy.SetValue(value);
      RString text;
      callback(text, copy, RString());
      return text;
    }
    case OnOff:
    case Group:
      return OnOffText(x >= 0.5);
    default:
      return RString();
  }
}

double RParameterDescription::ParseValueText(const RString& text) const
{
  switch (kind)
  {
    case Real:
    case Integer:
    case Enumeration:
      if (callback != nullptr)
      {
        // Parsing never changes the live value: the callback parses into a copy, and what
        // it typed is kept in range.
        RParameterDescription copy(*this);
        RString ignored;
        callback(ignored, copy, text);
        copy.ClampValue();
        return copy.GetNormalized();
      }
      if (kind == Real)
        return MapToNormalized(RString::ToReal(text));
      if (kind == Integer)
        return MapToNormalized(static_cast<double>(RString::ToInteger(text, 10)));
    {
      const int32_t found = data.enumeration.FindItem(text);
      return found >= 0 ? MapToNormalized(found) : 0.0;
    }
    case OnOff:
    case Group:
      return RString::ToReal(text);
    default:
      return 0.0;
  }
}
