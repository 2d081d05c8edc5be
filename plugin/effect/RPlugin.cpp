#include "plugin/effect/RPlugin.h"

#include "foundation/RSynchronizerGuard.h"
#include "plugin/effect/RParameterDescription.h"

RPlugin::~RPlugin() = default;

intptr_t RPlugin::Dispatch(int32_t command, RPluginCallArguments* arguments)
{
  switch (command)
  {
    case 0:
      return reinterpret_cast<intptr_t>(
          SetHostCallback(RPluginArgument(arguments, 0), reinterpret_cast<RPluginHostCallback>(RPluginArgument(arguments, 1))));
    case 1:
    {
      // A running block finishes first.
      {
        RSynchronizerGuard guard(lockInUse, -1);
      }
      delete this;
      return 0;
    }
    case 2:
      return reinterpret_cast<intptr_t>(&state);
    case 3:
      OnCreated();
      return 0;
    case 4:
    {
      const int32_t index = static_cast<int32_t>(RPluginArgument(arguments, 0));
      OnParameterChanged(index);
      if (index < 0 || index >= state.descriptionCount ||
          (state.descriptions[index].flags0 & RParameterDescription::AffectsOthers) != 0)
        OnParametersChanged();
      return 0;
    }
    case 5:
      CreateEditor(RPluginArgument(arguments, 0));
      return 0;
    case 6:
      DestroyEditor(RPluginArgument(arguments, 0));
      return 0;
    case 11:
      return Store(RPluginArgumentPointer<RXmlItem>(arguments, 0)) ? 1 : 0;
    case 12:
      return Load(RPluginArgumentPointer<RXmlItem>(arguments, 0)) ? 1 : 0;
    case 13:
      OnCommand13();
      return 0;
    case 14:
      return OnCommand14(static_cast<int32_t>(RPluginArgument(arguments, 0)));
    case 15:
      return Randomize(*RPluginArgumentPointer<double>(arguments, 0));
    case 20:
      return OnCommand20(static_cast<int32_t>(RPluginArgument(arguments, 0)), static_cast<int32_t>(RPluginArgument(arguments, 1)));
    default:
      return -1;
  }
}

RPlugin* RPlugin::SetHostCallback(intptr_t context, RPluginHostCallback callback)
{
  hostContext = context;
  hostCallback = callback;
  return this;
}

void RPlugin::OnCreated() {}

void RPlugin::ResetParameterSmoothing()
{
  for (int32_t i = 0; i < state.descriptionCount; ++i)
  {
    RParameterDescription& description = state.descriptions[i];
    if (description.kind == RParameterDescription::Real)
      description.data.real.previous = RParameterDescription::ReadShared(description.data.real.current);
  }
}

void RPlugin::OnParameterChanged(int32_t) {}
void RPlugin::OnParametersChanged() {}
void RPlugin::CreateEditor(intptr_t) {}
void RPlugin::DestroyEditor(intptr_t) {}
void RPlugin::StoreLoadCustom(RPluginStoreLoad&) {}
void RPlugin::OnLoaded() {}
void RPlugin::OnCommand13() {}
int32_t RPlugin::OnCommand14(int32_t) { return -1; }
int32_t RPlugin::OnCommand20(int32_t, int32_t) { return -1; }

void RPlugin::ApplyParametersChanged()
{
  OnParametersChanged();
  state.flags1 &= ~RPluginState::ParametersChangedPending;
}

void RPlugin::NotifyHostGroupLoaded()
{
  if (hostCallback == nullptr)
    return;
  RPluginCallArguments arguments;
  hostCallback(hostContext, 2, &arguments);
}

void RPlugin::NotifyHostSettingsChanged(intptr_t value)
{
  if (hostCallback == nullptr)
    return;
  RPluginCallArguments arguments;
  RSetPluginArgument(arguments, 0, value);
  hostCallback(hostContext, 3, &arguments);
}

void RAudioEffectPlugin::InitProcessingGUI() {}
void RAudioEffectPlugin::ProcessUpdate() {}
int32_t RAudioEffectPlugin::OnCommand102() { return 1; }
int32_t RAudioEffectPlugin::GetLatency() { return 0; }
int32_t RAudioEffectPlugin::GetTail() { return -1; }
void RAudioEffectPlugin::OnCommand104(int32_t) {}
void RAudioEffectPlugin::OnInstanceAdded(RAudioEffectPlugin*) {}
void RAudioEffectPlugin::OnInstanceRemoved(RAudioEffectPlugin*, int32_t) {}
void RAudioEffectPlugin::AnalyseGroup(RList<RAudioEffectPlugin*>&) {}
