#include <cmath>

#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RXmlItem.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"

void (*RPlugin::loadRandomGeneratorPreset)(RSpecialParameterDescription&) = nullptr;
void (*RPlugin::loadRandomGroupPreset)(RPlugin&, void*) = nullptr;

namespace
{
constexpr uint8_t kWholeNumbers = 0x40;  // flags1 bit 6

RString AttributeName(const RParameterDescription& description, bool groupMode)
{
  RString id = description.identifier;
  if (groupMode)
  {
    int32_t end = id.GetLength();
    while (end > 0)
    {
      const char16_t c = id.GetChar(end - 1);
      if (!((c >= u'0' && c <= u'9') || c <= 32))
        break;
      --end;
    }
    id = id.Mid(0, end);
  }
  return RString("parameter") + id;
}

int32_t ReadInteger(RXmlItem* item, const RString& name, int32_t defaultValue)
{
  return int32_t(RString::ToInteger(item->GetAttribute(name, RString::FromInteger(defaultValue)), 10));
}

double RoundHalfUp(double value)
{
  const double base = std::floor(value);
  return value - base >= 0.5 ? base + 1.0 : base;
}

double Shaped(double y, int32_t curve)
{
  if (curve == 1)
    return y * y;
  if (curve == 2)
    return y * y * y * y;
  return y;
}

double Unshaped(double x, int32_t curve)
{
  if (x < 0.0)
    x = 0.0;
  if (curve == 1)
    return std::sqrt(x);
  if (curve == 2)
    return std::sqrt(std::sqrt(x));
  return x;
}

// One draw from the shared state: the new state.
uint32_t Draw()
{
  RRandom::Next();
  return RRandom::GetState();
}

double DrawUnit()
{
  return double((Draw() >> 16) & 0x7FFF) / 32767.0;
}

// One past the last description of the group starting at start (start itself when out of range).
int32_t GroupEnd(const RPluginState& state, int32_t start)
{
  if (start < 0 || start >= state.descriptionCount)
    return start;
  int32_t end = start + 1;
  while (end < state.descriptionCount && state.descriptions[end].kind != RParameterDescription::Group)
    ++end;
  return end;
}
}  // namespace

void StoreParameter(RXmlItem* item, RParameterDescription& description, bool groupMode)
{
  const RString name = AttributeName(description, groupMode);
  switch (description.kind)
  {
    case RParameterDescription::Real:
      item->SetAttributeDouble(name, RParameterDescription::ReadShared(description.data.real.current));
      break;
    case RParameterDescription::Integer:
      item->SetAttributeInt(name, RParameterDescription::ReadShared(description.data.integer.current));
      break;
    case RParameterDescription::Enumeration:
    {
      const auto& data = description.data.enumeration;
      const int32_t current = RParameterDescription::ReadShared(data.current);
      RString text;
      if (data.items != nullptr && current >= 0 && current < data.count)
        text = RString(data.items[current]);
      item->SetAttribute(name + RString("Enum"), text);
      break;
    }
    case RParameterDescription::OnOff:
      item->SetAttributeInt(name, RParameterDescription::ReadShared(description.data.onOff.current) != 0 ? 1 : 0);
      break;
    case RParameterDescription::Group:
      if (description.data.group.enable != nullptr)
        item->SetAttributeInt(name, *description.data.group.enable);
      break;
    case RParameterDescription::Text:
      item->SetAttribute(name, description.textValue);
      break;
    default:
      break;
  }
}

void LoadParameter(RXmlItem* item, RParameterDescription& description, bool groupMode)
{
  const RString name = AttributeName(description, groupMode);
  switch (description.kind)
  {
    case RParameterDescription::Real:
    {
      auto& data = description.data.real;
      const double value = RString::ToReal(item->GetAttribute(name, RString::FromReal(data.defaultValue, 6)));
      // NaN loads as the minimum.
      RParameterDescription::WriteShared(data.current, !(value >= data.minimum) ? data.minimum
                                                       : value > data.maximum   ? data.maximum
                                                                                : value);
      break;
    }
    case RParameterDescription::Integer:
    {
      auto& data = description.data.integer;
      const int32_t value = ReadInteger(item, name, data.defaultValue);
      RParameterDescription::WriteShared(data.current, value < data.minimum   ? data.minimum
                                                       : value > data.maximum ? data.maximum
                                                                              : value);
      break;
    }
    case RParameterDescription::Enumeration:
    {
      auto& data = description.data.enumeration;
      const RString enumName = name + RString("Enum");
      if (item->HasAttribute(enumName))
      {
        data.loadedByName = 1;
        const int32_t found = data.FindItem(item->GetAttribute(enumName, RString()));
        description.SetEnumerationCurrent(found >= 0 ? found : data.defaultValue);
      }
      else
      {
        data.loadedByName = 0;
        const int32_t value = ReadInteger(item, name, data.defaultValue);
        const int32_t highest = value > data.count - 1 ? data.count - 1 : value;
        description.SetEnumerationCurrent(highest < 0 ? 0 : highest);
      }
      break;
    }
    case RParameterDescription::OnOff:
      RParameterDescription::WriteShared(
          description.data.onOff.current,
          uint8_t(uint8_t(ReadInteger(item, name, description.data.onOff.defaultValue)) != 0 ? 1 : 0));
      break;
    case RParameterDescription::Group:
      if (description.data.group.enable != nullptr)
        *description.data.group.enable = uint8_t(ReadInteger(item, name, description.data.group.defaultValue));
      break;
    case RParameterDescription::Text:
      description.textValue = item->GetAttribute(name, RString());
      break;
    default:
      break;
  }
}

void RandomizeParameter(RParameterDescription& description, bool force, double amount)
{
  if (!force && (description.flags0 & RParameterDescription::Randomisable) == 0)
    return;
  const bool full = std::fabs(amount - 1.0) < 1e-50;
  switch (description.kind)
  {
    case RParameterDescription::Real:
    {
      auto& data = description.data.real;
      const double r = DrawUnit();
      const double span = data.maximum - data.minimum;
      double y = r;
      if (!full)
      {
        const double x = span != 0.0 ? (data.current - data.minimum) / span : 0.0;
        y = Unshaped(x, description.curve) + amount * (2.0 * r - 1.0);
        y = y < 0.0 ? 0.0 : y > 1.0 ? 1.0 : y;
      }
      data.current = data.minimum + Shaped(y, description.curve) * span;
      if ((description.flags1 & kWholeNumbers) != 0)
        data.current = RoundHalfUp(data.current);
      break;
    }
    case RParameterDescription::Integer:
    {
      auto& data = description.data.integer;
      const double r = DrawUnit();
      const double span = double(data.maximum) - double(data.minimum);
      if (full)
        data.current = int32_t(RoundHalfUp(data.minimum + r * span));
      else
        data.current = int32_t(RoundHalfUp(data.current + amount * span * (2.0 * r - 1.0)));
      break;
    }
    case RParameterDescription::Enumeration:
    {
      auto& data = description.data.enumeration;
      const double r = DrawUnit();
      if (full)
        description.SetEnumerationCurrent(int32_t(r * data.count));
      else
        description.SetEnumerationCurrent(int32_t(RoundHalfUp(data.current + amount * data.count * (2.0 * r - 1.0))));
      break;
    }
    case RParameterDescription::OnOff:
      if (amount + 1e-50 >= 0.5)
        description.data.onOff.current = uint8_t((Draw() >> 16) & 1);
      break;
    case RParameterDescription::Group:
      if (description.data.group.enable != nullptr && amount + 1e-50 >= 0.5)
        *description.data.group.enable = uint8_t((Draw() >> 16) & 1);
      break;
    default:
      return;
  }
  description.ClampValue();
  if (description.kind == RParameterDescription::Real)
    description.data.real.previous = description.data.real.current;
}

bool RPlugin::Store(RXmlItem* item)
{
  if (item == nullptr)
    return false;
  for (int32_t i = 0; i < state.descriptionCount; ++i)
    StoreParameter(item, state.descriptions[i], false);
  RPluginStoreLoad record{true, item};
  StoreLoadCustom(record);
  return false;
}

bool RPlugin::Load(RXmlItem* item)
{
  if (item == nullptr)
    return false;
  for (int32_t i = 0; i < state.descriptionCount; ++i)
    LoadParameter(item, state.descriptions[i], false);
  {
    RSynchronizerGuard guard(lockInUse);
    RPluginStoreLoad record{false, item};
    StoreLoadCustom(record);
  }
  OnLoaded();
  OnParametersChanged();
  ResetParameterSmoothing();
  return false;
}

void RPlugin::StoreParameterGroup(int32_t start, RXmlItem* item)
{
  if (item == nullptr)
    return;
  for (int32_t i = start, end = GroupEnd(state, start); i < end; ++i)
    StoreParameter(item, state.descriptions[i], true);
}

void RPlugin::LoadParameterGroup(int32_t start, RXmlItem* item)
{
  if (item == nullptr)
    return;
  for (int32_t i = start, end = GroupEnd(state, start); i < end; ++i)
    LoadParameter(item, state.descriptions[i], true);
  OnLoaded();
  OnParametersChanged();
  ResetParameterSmoothing();
  NotifyHostGroupLoaded();
}

int32_t RPlugin::Randomize(double amount)
{
  for (int32_t i = 0; i < state.descriptionCount; ++i)
    RandomizeParameter(state.descriptions[i], false, amount);
  if (std::fabs(amount - 1.0) < 1e-50)
    RandomizePresets();
  OnParametersChanged();
  return 0;
}

void RPlugin::RandomizePresets()
{
  for (int32_t i = 0; i < state.specialCount; ++i)
  {
    RSpecialParameterDescription& description = state.specialDescriptions[i];
    const uint32_t q = Draw() >> 16;
    // A divisor below 1 counts as 1.
    const uint32_t divisor = description.chanceDivisor < 1 ? 1u : uint32_t(description.chanceDivisor);
    if (q % divisor == 0 && (description.kind == 0 || description.kind == 1) && loadRandomGeneratorPreset != nullptr)
      loadRandomGeneratorPreset(description);
  }
}

void RPlugin::RandomizeAllPresets()
{
  for (int32_t i = 0; i < state.descriptionCount; ++i)
    if (state.descriptions[i].groupPresetRow != nullptr && loadRandomGroupPreset != nullptr)
      loadRandomGroupPreset(*this, state.descriptions[i].groupPresetRow);
}
