/*
 * Builds automation objects over a product's parameter descriptions and registers them with the
 * owning plug-in. Creation walks the description tables, picks a class by kind, fills the object
 * and hands it to the owner, while a map keeps the way back from description index to object. The
 * objects point at their description instead of holding a value, so a description must outlive its
 * object. Changes made through an object go out by its Notify, which differs between product
 * parameters and the adapter's custom ones.
 */
#include "plugin/effect/RParameterClasses.h"

#include <atomic>

#include "foundation/RException.h"
#include "plugin/effect/RSpecialParameters.h"

// Both hooks stay null until the panel layer registers them, so each call here tests its hook
// first.
void (*RParameterPanelHooks::refreshParameter)(RPluginParameters* panel, int32_t index) = nullptr;
void (*RParameterPanelHooks::redraw)(RPluginParameters* panel) = nullptr;

namespace
{
// The link is the address of the holder's panel pointer, so objects made before the panel exists
// notice when it appears or goes.
bool PanelExists(RPluginParameters** link)
{
  return link != nullptr && *link != nullptr;
}
}  // namespace

RString ParameterMainBase::GetParameterName(int32_t)
{
  return name;
}

RString ParameterMainBase::GetParameterID(int32_t)
{
  // The group text is part of the ID, so equally named parameters in two differently named groups
  // get different IDs.
  return JoinNames(JoinNames(identifier, nameSuffix), groupText);
}

void ParameterBase::Setup(RAudioPlugin* owner, RPlugin* plugin, RPluginParameters** link,
                          RParameterDescription* source, int32_t descriptionIndex, const RString& group)
{
  product = plugin;
  description = source;
  panelLink = link;
  index = descriptionIndex;
  name = source->name;
  nameSuffix = source->GetFullName();
  groupText = group;
  this->plugin = owner;
  orderKey = source->orderKey;
}

bool ParameterBase::CanRandomize()
{
  return (description->flags0 & RParameterDescription::Randomisable) != 0;
}

void ParameterBase::Randomize(double amount)
{
  // The description's own randomisation: its curve, whole numbers and ranges.
  RandomizeParameter(*description, false, amount);
}

void ParameterBase::UpdateEditor()
{
  if (PanelExists(panelLink) && RParameterPanelHooks::refreshParameter != nullptr)
    RParameterPanelHooks::refreshParameter(*panelLink, index);
}

void ParameterBase::Notify(bool silent)
{
  if (silent)
    return;
  if (product != nullptr)
  {
    // The product hears of the change before the pending flag is set and before the editor is
    // asked to update.
    product->OnParameterChanged(index);
    if ((description->flags0 & RParameterDescription::AffectsOthers) != 0)
      product->state.flags1 |= RPluginState::ParametersChangedPending;
  }
  if (PanelExists(panelLink) && plugin != nullptr)
    plugin->NeedUpdateEditor(this);
}

// A group redraws the whole panel, not one index. This specialization must stay above
// MakeParameter, whose use of the class would otherwise instantiate the general template first.
template <>
void ParameterGroupT<ParameterBase>::UpdateEditor()
{
  if (PanelExists(panelLink) && RParameterPanelHooks::redraw != nullptr)
    RParameterPanelHooks::redraw(*panelLink);
}

void ParameterBaseCustom::Setup(RAudioPlugin* owner, RParameterDescription* source)
{
  description = source;
  name = source->name;
  nameSuffix = source->GetFullName();
  orderKey = source->orderKey;
  plugin = owner;
}

bool ParameterBaseCustom::CanRandomize()
{
  return (description->flags0 & RParameterDescription::Randomisable) != 0;
}

void ParameterBaseCustom::UpdateEditor()
{
  // Without an event processor, that is without a window system, nothing is posted.
  if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
    notifyEvent.PostLatest(processor, ROnNotifyParams{nullptr, this});
}

void ParameterBaseCustom::Notify(bool silent)
{
  if (!silent && updateEditor && plugin != nullptr)
    plugin->NeedUpdateEditor(this);
  // The callback runs for silent changes too; silence only suppresses the editor update.
  if (changeCallback.function != nullptr)
    changeCallback.function(changeCallback.context, this);
}

// Only the entries go; the parameter objects are not deleted here.
void RParameterMap::Clear()
{
  for (RList<Entry>& list : lists)
    list.Clear();
  count = 0;
}

void RParameterMap::Add(int32_t index, ParameterMainBase* parameter)
{
  // The low three bits choose the list: 13 and 21 both land in list 5, where Find tells them apart
  // by the full index. Add does not check for an index already present.
  lists[index & 7].Add(Entry{index, parameter});
  ++count;
}

ParameterMainBase* RParameterMap::Find(int32_t index) const
{
  const RList<Entry>& list = lists[index & 7];
  for (int32_t i = 0; i < list.GetCount(); ++i)
  {
    if (list[i].index == index)
      return list[i].parameter;
  }
  return nullptr;
}

namespace
{
ParameterMainBase* MakeParameter(RParameterDescription& description, const RString& groupText)
{
  switch (description.kind)
  {
    case RParameterDescription::Real:
      return new ParameterFloatT<ParameterBase>();
    case RParameterDescription::Integer:
      return new ParameterIntT<ParameterBase>();
    case RParameterDescription::Enumeration:
      return new ParameterEnumT<ParameterBase>();
    case RParameterDescription::OnOff:
      return new ParameterBoolT<ParameterBase>();
    case RParameterDescription::Group:
      // A group becomes a parameter only when it has an enable value to switch.
      return description.data.group.enable != nullptr ? new ParameterGroupT<ParameterBase>() : nullptr;
    case RParameterDescription::None:
    case RParameterDescription::Text:
      return nullptr;
    default:
      (void)groupText;
      throw RException("Invalid plugin parameter type.");
  }
}
}  // namespace

RParameterCreationFlags RCreateParameterObjects(RAudioPlugin& owner, RPlugin& product, RParameterMap& map,
                                                RPluginParameters** panelLink, const RString& prefix,
                                                RPluginChannelState* channelState)
{
  RPluginState& state = product.state;
  const RParameterCreationFlags flags{(state.flags0 & RPluginState::TransportWanted) != 0,
                                      (state.flags0 & RPluginState::FurtherDescriptions) != 0};
  owner.usesHostTime = flags.transportWanted;
  product.lockInUse = &owner.processingLock;
  if (channelState != nullptr)
    state.channelStateInUse = channelState;
  map.Clear();

  const bool further = flags.rebuildable;
  // Counts every description, skipped ones included, and runs on into the second pass: with 10 in
  // the table, the first further description gets index 10.
  int32_t running = 0;
  RString groupText;
  for (int32_t pass = 0; pass < (further ? 2 : 1); ++pass)
  {
    const int32_t count = pass == 0 ? state.descriptionCount : state.furtherDescriptions.GetCount();
    for (int32_t i = 0; i < count; ++i, ++running)
    {
      RParameterDescription& description =
          pass == 0 ? state.descriptions[i] : *state.furtherDescriptions[i];
      // Tested before the host filter, so a description the host never sees can still end a group.
      if ((description.flags1 & RParameterDescription::EndsGroup) != 0)
        groupText = RString();
      if ((description.flags0 & RParameterDescription::HostParameter) == 0)
        continue;
      // Set before the object is made, so a group without an enable value still names the
      // parameters after it.
      if (description.kind == RParameterDescription::Group)
        groupText = description.name;
      ParameterMainBase* made = MakeParameter(description, groupText);
      if (made == nullptr)
        continue;
      ParameterBase* parameter = static_cast<ParameterBase*>(made);
      parameter->Setup(&owner, &product, panelLink, &description, running, groupText);
      map.Add(running, parameter);
      parameter->prefix = prefix;
      parameter->temporary = pass == 1;
      // Registration comes last, when the object's names, prefix and temporary mark are filled in.
      owner.AddAutomationAdapter(parameter);
    }
  }

  // Compound parameters come after all plain ones and take no running index or map entry here.
  for (int32_t pass = 0; pass < (further ? 2 : 1); ++pass)
  {
    const int32_t count = pass == 0 ? state.specialCount : state.furtherSpecialDescriptions.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
      RSpecialParameterDescription& special =
          pass == 0 ? state.specialDescriptions[i] : *state.furtherSpecialDescriptions[i];
      RCreateSpecialParameters(owner, product, special, prefix, pass == 1);
    }
  }
  return flags;
}

ParameterMainBase* RCreateCustomParameter(RAudioPlugin& owner, RParameterDescription& description,
                                          const RString& prefix, int32_t orderKey)
{
  ParameterBaseCustom* parameter;
  switch (description.kind)
  {
    case RParameterDescription::Real:
      parameter = new ParameterFloatT<ParameterBaseCustom>();
      break;
    case RParameterDescription::Integer:
      parameter = new ParameterIntT<ParameterBaseCustom>();
      break;
    case RParameterDescription::Enumeration:
      parameter = new ParameterEnumT<ParameterBaseCustom>();
      break;
    case RParameterDescription::OnOff:
      parameter = new ParameterBoolT<ParameterBaseCustom>();
      break;
    default:
      return nullptr;
  }
  parameter->Setup(&owner, &description);
  parameter->prefix = prefix;
  // Replaces the order key that Setup copied from the description.
  parameter->orderKey = orderKey;
  owner.AddAutomationAdapter(parameter);
  description.parameterObject = parameter;
  return parameter;
}
