#include "presets/RPluginGroupPresets.h"

#include "foundation/RLock.h"
#include "windowing/control/RControl.h"

template class RPresetManagerT<RPresetManagerPluginGroupBase>;

bool RPresetOwnerOperations<RPresetManagerPluginGroupBase>::Load(RPresetManagerPluginGroupBase& owner,
                                                                RXmlItem& element, RControl*)
{
  {
    // The audio thread reads the descriptions under the plug-in's processing lock.
    RLockGuard guard(*owner.plugin->lockInUse);
    owner.plugin->LoadParameterGroup(owner.start, &element);
    owner.plugin->OnParametersChanged();
  }
  owner.plugin->NotifyHostSettingsChanged(-1);
  return true;
}

bool RPresetOwnerOperations<RPresetManagerPluginGroupBase>::Store(RPresetManagerPluginGroupBase& owner,
                                                                 RXmlItem& element, int32_t count, RControl* parent,
                                                                 bool keepName)
{
  if (!RAskPresetName(element, count, parent, keepName))
    return false;
  RLockGuard guard(*owner.plugin->lockInUse);
  owner.plugin->StoreParameterGroup(owner.start, &element);
  return true;
}

// Owned by the panel: tells the row when the panel goes, so it redraws no dead control.
class RGroupPanelLink : public RObject
{
public:
  explicit RGroupPanelLink(RPluginGroupPresetRow* row) : row(row) {}
  ~RGroupPanelLink() override
  {
    if (row != nullptr)
      row->ForgetPanel();
  }
  RPluginGroupPresetRow* row;
};

namespace
{
constexpr uint32_t RTagGroupPresetRow = 0x52575047;  // "GPWR": the group panel's link to its row
}

RPluginGroupPresetRow::RPluginGroupPresetRow(RPlugin& plugin, int32_t start, const RString& family)
    : group{&plugin, start}
{
  owner = &group;
  name = family;
  plugin.state.descriptions[start].groupPresetRow = this;
}

RPluginGroupPresetRow::~RPluginGroupPresetRow()
{
  if (link != nullptr)
    link->row = nullptr;
  void*& slot = group.plugin->state.descriptions[group.start].groupPresetRow;
  if (slot == this)
    slot = nullptr;
}

void RPluginGroupPresetRow::BuildInto(RControl& panel)
{
  if (link != nullptr)
    link->row = nullptr;
  link = new RGroupPanelLink(this);
  panel.tags.Add(RTagGroupPresetRow, ROwnedPointer(link, ROwnedPointer::Owned));
  redrawControl = &panel;
  CreateRandomButton(&panel);
  CreatePresetButtons(&panel, false, false);
}

void RInstallGroupPresets()
{
  // Reached from the plug-in's smart random settings on the GUI thread.
  RPlugin::loadRandomGroupPreset = [](RPlugin&, void* row) {
    static_cast<RPluginGroupPresetRow*>(row)->LoadRandomPreset();
  };
}
