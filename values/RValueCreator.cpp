/*
 * Builds values from XML through a table that pairs each type name with a function making a fresh
 * object in a starting state. The lookup walks the table, creates the first match and lets the
 * object read its settings from the same element, so the table's numbers hold until the definition
 * replaces them.
 */
#include "values/RValueCreator.h"

#include <cmath>

#include "values/RValueEnum.h"
#include "values/RValueNumber.h"
#include "values/RValueStepDouble.h"
#include "values/RValueUnits.h"
#include "io/RXmlItem.h"

namespace
{
template <class V, class T>
RValue* Number(T value, T minimum, T maximum)
{
  return new V(RBinding<T>(value), minimum, maximum);
}

template <class E>
RValue* Enumeration()
{
  return new RValueEnum<E>(RBinding<int>(0));
}

RValue* TimeMS()
{
  auto* value = new RValueTimeMS(RBinding<double>(1.0), 0.0, 1.0);
  // Widened from float, so the step is about 0.00100000005 rather than the double 0.001.
  value->smallStep = double(0.001f);
  value->largeStep = double(0.01f);
  return value;
}

// The lambdas in the table capture nothing, which lets them convert to this plain function
// pointer.
struct Creator
{
  const char* type;
  RValue* (*create)();
};

// Number takes start, minimum and maximum. For frequencylog the bounds are decimal logarithms,
// about 1.301 to 4.301, and on that scale the start 2.0 means 100.
const Creator Creators[] = {
  {"int", [] { return Number<RValueInt>(0, 0, 100); }},
  {"int32", [] { return Number<RValueInt>(0, 0, 100); }},
  {"int64", [] { return Number<RValueInt64>(int64_t(0), int64_t(0), int64_t(100)); }},
  {"int16", [] { return Number<RValueShort>(short(0), short(0), short(100)); }},
  {"float", [] { return Number<RValueFloat>(0.0f, 0.0f, 100.0f); }},
  {"double", [] { return Number<RValueDouble>(0.0, 0.0, 100.0); }},
  {"stepdouble", []() -> RValue* { return new RValueStepDouble(); }},
  {"percents", [] { return Number<RValuePercents>(0.0, 0.0, 1.0); }},
  {"signalgeneratorshape", [] { return Number<RValueSignalGeneratorShape>(5.0, 0.0, 15.0); }},
  {"frequency", [] { return Number<RValueFrequency>(1000.0, 20.0, 20000.0); }},
  {"frequencylog", [] { return Number<RValueFrequencyLog>(2.0, std::log10(20.0), std::log10(20000.0)); }},
  {"frequencylinear", [] { return Number<RValueFrequencyLinear>(1000.0, 20.0, 20000.0); }},
  {"volume", [] { return Number<RValueVolume>(1.0, 0.0, 1.0); }},
  {"panorama", [] { return Number<RValuePan>(0.0, -1.0, 1.0); }},
  {"pitch", [] { return Number<RValuePitch>(1.0, 0.25, 4.0); }},
  {"timems", TimeMS},
  {"stdicon", Enumeration<RStdIcon>},
  {"stdbitmap", Enumeration<RStdBitmap>},
  {"stdcursor", Enumeration<RStdCursor>},
  {"stdfont", Enumeration<RStdFont>},
  {"stdcolor", Enumeration<RStdColor>},
  {"horizontalobjectlayout", Enumeration<RHorizontalObjectLayout>},
  {"verticalobjectlayout", Enumeration<RVerticalObjectLayout>},
  {"language", Enumeration<RLocale::Language>},
  {"country", Enumeration<RLocale::Country>},
  {"threadpriority", Enumeration<RThread::Priority>},
  {"controltype", Enumeration<RControlType>},
  {"captiontype", Enumeration<RCaptionType>},
  {"modalvalue", Enumeration<RModalValue>},
  {"checkboxstate", Enumeration<RCheckBoxState>},
};
}  // namespace

RValue* CreateValueFromDefinition(RXmlItem& element)
{
  if (!element.HasAttribute(RString("type")))
    return nullptr;
  // Read before LoadDefinition, which asks the element for further attributes.
  const RString type = element.GetCachedAttribute();
  for (const Creator& creator : Creators)
  {
    if (RString::CompareNoCase(type, RString(creator.type)) != 0)
      continue;
    RValue* value = creator.create();
    try
    {
      value->LoadDefinition(element);
    }
    catch (...)
    {
      // The pointer has no other owner yet, so a throwing definition would leak the object without
      // this delete.
      delete value;
      throw;
    }
    return value;
  }
  return nullptr;
}
