#pragma once

#include "foundation/RList.h"
#include "platform/vst3/Vst3Controller.h"

// One controller parameter: its description and normalised value.
struct RVst3Parameter
{
  Steinberg::Vst::ParameterInfo info;
  Steinberg::Vst::ParamValue value = 0.0;
};

// The controller's parameter list, in the order given to the host. [GUI thread]
class RVst3ParameterList
{
public:
  void Add(const Steinberg::Vst::ParameterInfo& info)
  {
    RVst3Parameter parameter;
    parameter.info = info;
    parameter.value = info.defaultNormalizedValue;
    parameters.Add(parameter);
  }
  void Clear() { parameters.Clear(); }
  Steinberg::int32 GetCount() const { return parameters.GetCount(); }
  // Null outside the list.
  RVst3Parameter* GetAt(Steinberg::int32 index)
  {
    return index >= 0 && index < parameters.GetCount() ? &parameters[index] : nullptr;
  }
  // Null for an unknown id.
  RVst3Parameter* Find(Steinberg::Vst::ParamID id)
  {
    for (int32_t i = 0; i < parameters.GetCount(); ++i)
      if (parameters[i].info.id == id)
        return &parameters[i];
    return nullptr;
  }

private:
  RList<RVst3Parameter> parameters;
};
