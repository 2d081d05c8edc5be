#pragma once

#include <cstdint>
#include <memory>

#include "plugin/effect/RPlugin.h"
#include "presets/RPluginPresetManagers.h"
#include "presets/RPresetManager.h"

// The owner of a parameter group's presets: the plug-in and its group's first parameter.
struct RPresetManagerPluginGroupBase
{
  RPlugin* plugin = nullptr;
  int32_t start = 0;
};

// Named presets of the group's parameters, loaded and stored under the plug-in's processing
// lock; loading then tells the host (code 3, -1). [GUI thread]
template <>
struct RPresetOwnerOperations<RPresetManagerPluginGroupBase>
{
  static bool Load(RPresetManagerPluginGroupBase& owner, RXmlItem& element, RControl*);
  static bool Store(RPresetManagerPluginGroupBase& owner, RXmlItem& element, int32_t count, RControl* parent,
                    bool keepName);
  static bool CreateIcon(RPresetManagerPluginGroupBase&, RXmlItem& element, RSharedContentData& content,
                         RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }
};

class RGroupPanelLink;

// The preset row of one parameter group: its manager, entered as the group description's
// groupPresetRow while it lives (it must go before the plug-in), and built into the group's
// panel by the parameter panel. [GUI thread]
class RPluginGroupPresetRow : public RPresetManagerT<RPresetManagerPluginGroupBase>
{
public:
  // family names the preset file; start is the index of the group's description.
  RPluginGroupPresetRow(RPlugin& plugin, int32_t start, const RString& family);
  ~RPluginGroupPresetRow() override;

  // Puts "Random" and the compact presets button into the panel's caption bar; the panel is
  // redrawn after each applied preset until it is destroyed.
  void BuildInto(RControl& panel);
  // Called by the panel's link as the panel goes.
  void ForgetPanel()
  {
    redrawControl = nullptr;
    link = nullptr;
  }

private:
  RPresetManagerPluginGroupBase group;
  RGroupPanelLink* link = nullptr;
};

// Makes the plug-in's RandomizeAllPresets load a random preset of each group that has a row.
void RInstallGroupPresets();
