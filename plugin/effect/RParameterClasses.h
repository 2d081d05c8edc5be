#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/model/RAudioPlugin.h"

class RPluginParameters;

// What the parameter objects need of the parameter panel, which lies in a higher layer;
// the panel registers both operations. [GUI thread]
struct RParameterPanelHooks
{
  static void (*refreshParameter)(RPluginParameters* panel, int32_t index);
  static void (*redraw)(RPluginParameters* panel);
};

// Names shared by every parameter object.
class ParameterMainBase : public RAudioPlugin::AutomationAdapter
{
public:
  RString GetParameterName(int32_t index) override;
  RString GetParameterID(int32_t index) override;

  RString name;
  RString nameSuffix;
  RString groupText;
};

// Parameters made from the product's description table.
class ParameterBase : public ParameterMainBase
{
public:
  void Setup(RAudioPlugin* owner, RPlugin* plugin, RPluginParameters** link, RParameterDescription* source,
             int32_t descriptionIndex, const RString& group);
  bool CanRandomize() override;
  void Randomize(double amount) override;
  void UpdateEditor() override;

  RPlugin* product = nullptr;
  RParameterDescription* description = nullptr;
  RPluginParameters** panelLink = nullptr;
  int32_t index = 0;

protected:
  // The product, the pending flag and the panel hear of a change that is not silent.
  void Notify(bool silent);
};

// Change callback of a custom parameter.
struct RParameterChangeCallback
{
  void (*function)(void* context, ParameterMainBase* sender) = nullptr;
  void* context = nullptr;
};

// Parameters made by the effect adapter from descriptions of its own.
class ParameterBaseCustom : public ParameterMainBase
{
public:
  void Setup(RAudioPlugin* owner, RParameterDescription* source);
  bool CanRandomize() override;
  void UpdateEditor() override;

  RParameterDescription* description = nullptr;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> notifyEvent;
  bool updateEditor = false;
  RParameterChangeCallback changeCallback;

protected:
  void Notify(bool silent);
};

// The value classes; one value each, so index arguments are ignored.
template <class B>
class ParameterValueT : public B
{
public:
  double GetParameter(int32_t) override { return this->description->GetNormalized(); }
  void SetParameter(int32_t, double value, bool silent) override
  {
    this->description->SetNormalized(value);
    this->Notify(silent);
  }
  double GetParameterDefaultValue(int32_t) override { return this->description->GetDefaultNormalized(); }
  RString GetParameterValueName(int32_t) override { return this->description->GetValueText(); }
  RString GetParameterValueNameFrom01(int32_t, double value) override
  {
    return this->description->GetValueTextFrom01(value);
  }
  double ParseParameterValueName(int32_t, const RString& text) override
  {
    return this->description->ParseValueText(text);
  }
  RString GetParameterUnitsName(int32_t) override { return RString(); }
  int32_t GetParameterType(int32_t) override
  {
    return this->description->kind == RParameterDescription::Group ? 4 : this->description->kind;
  }
};

template <class B>
class ParameterFloatT : public ParameterValueT<B>
{
public:
  bool IsInterpolated(int32_t) override
  {
    return (this->description->flags0 & RParameterDescription::Interpolated) != 0;
  }
  void SetInterpolationActive(int32_t, bool on) override { this->description->SetInterpolating(on); }
};

template <class B>
class ParameterIntT : public ParameterFloatT<B>
{
};

template <class B>
class ParameterEnumT : public ParameterValueT<B>
{
};

template <class B>
class ParameterBoolT : public ParameterValueT<B>
{
};

template <class B>
class ParameterGroupT : public ParameterValueT<B>
{
public:
  void UpdateEditor() override;
};

// The effect adapter's map from description index to parameter object: 8 lists chosen by
// index & 7.
struct RParameterMap
{
  struct Entry
  {
    int32_t index;
    ParameterMainBase* parameter;
  };

  void Clear();
  void Add(int32_t index, ParameterMainBase* parameter);
  ParameterMainBase* Find(int32_t index) const;

  RList<Entry> lists[8];
  int32_t count = 0;
};

// Effect-adapter flags that the creation copies from the product's state.
struct RParameterCreationFlags
{
  bool transportWanted;
  bool rebuildable;
};

// Creates and registers the parameter objects of a product's state, compound parameters
// included. The product's lock in use becomes
// the owner's processing lock and, when given, its channel state in use the adapter's.
// Throws "Invalid plugin parameter type." for an unknown kind. [set-up, no lock]
RParameterCreationFlags RCreateParameterObjects(RAudioPlugin& owner, RPlugin& product, RParameterMap& map,
                                                RPluginParameters** panelLink, const RString& prefix,
                                                RPluginChannelState* channelState = nullptr);

// A kind 1 to 4 object over ParameterBaseCustom, registered with the owner and written
// into the description; null for other kinds.
ParameterMainBase* RCreateCustomParameter(RAudioPlugin& owner, RParameterDescription& description,
                                          const RString& prefix, int32_t orderKey);
