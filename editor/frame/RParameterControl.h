#pragma once

#include <cmath>
#include <cstdint>

#include "plugin/model/RAudioPlugin.h"
#include "values/RValueNumber.h"
#include "windowing/events/RSystemEvent.h"

// The 0..1 value of one plug-in parameter as a value control shows it, with the plug-in's
// own text for it. [GUI thread]
class RPluginParameterValue : public RValueDouble
{
public:
  RPluginParameterValue(RAudioPlugin& owner, int32_t parameterIndex)
      : RValueDouble(RBinding<double>::Bind(&position), 0.0, 1.0), plugin(owner), index(parameterIndex)
  {
    position = plugin.GetParameter(index);
    defaultValue = plugin.GetParameterDefaultValue(index);
    smallStep = 0.01;
    largeStep = 0.1;
  }
  RString GetValueText() const override { return plugin.GetParameterValueNameFrom01(index, position); }

  double position = 0.0;
  RAudioPlugin& plugin;
  const int32_t index;
};

// A value control (a knob, a tracker, a value button) that edits one parameter of the plug-in
// the way a host wants to hear it: a press starts the parameter's gesture and the release
// ends it, every value the control takes goes to the plug-in and the host at once, and a
// change that comes from the plug-in (Refresh) is shown without being sent back. [GUI thread]
template <class Control>
class RParameterControl : public Control
{
public:
  RParameterControl(RControl* parent, const RString& name, RAudioPlugin& owner, int32_t parameterIndex)
      : Control(parent, name, new RPluginParameterValue(owner, parameterIndex), true), plugin(owner),
        index(parameterIndex)
  {
    sent = Value().position;
  }
  ~RParameterControl() override
  {
    if (gesture)
      plugin.EndParameterEdit(index);
  }

  int32_t ProcessEvent(RSystemEvent* event) override
  {
    const bool press = event->type == RSystemEvent::LeftButtonDown || event->type == RSystemEvent::LeftDoubleClick;
    if (press && !gesture)
    {
      gesture = true;
      plugin.BeginParameterEdit(index);
    }
    const int32_t result = Control::ProcessEvent(event);
    if (event->type == RSystemEvent::LeftButtonUp && gesture)
    {
      gesture = false;
      plugin.EndParameterEdit(index);
    }
    return result;
  }
  // Every value operation ends here right after it changed the value.
  void Invalidate() override
  {
    SendIfChanged();
    Control::Invalidate();
  }
  void CancelMouseCapture() override
  {
    Control::CancelMouseCapture();
    if (gesture)
    {
      gesture = false;
      plugin.EndParameterEdit(index);
    }
  }
  // Shows the plug-in's current value of the parameter.
  void Refresh()
  {
    Value().position = plugin.GetParameter(index);
    sent = Value().position;
    Control::Invalidate();
  }
  bool InGesture() const { return gesture; }

private:
  RPluginParameterValue& Value() const { return *static_cast<RPluginParameterValue*>(this->value); }
  void SendIfChanged()
  {
    const double position = Value().position;
    if (std::fabs(position - sent) < 1e-12)
      return;
    plugin.EditParameter(index, position);
    // The control shows what the plug-in made of the value.
    Value().position = plugin.GetParameter(index);
    sent = Value().position;
  }

  RAudioPlugin& plugin;
  const int32_t index;
  double sent = 0.0;
  bool gesture = false;
};
