/*
 * Connects the plug-in's preset manager to its editor through two editorParts callbacks. Both go
 * through PresetFamily, which refreshes the manager's owner, name and redraw control on each call.
 */
#include "editor/common/ROstrevoPresetParts.h"

#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "presets/RPresetExchange.h"

namespace
{
// The family is the plug-in's: named after the product, redrawing the editor. [GUI thread]
RPluginPresetManager& PresetFamily(ROstrevoAudioEffectPlugin& plugin, RControl* editor)
{
  RPluginPresetManager& manager = plugin.presetManager;
  manager.owner = &plugin;
  manager.name = plugin.name;
  manager.redrawControl = editor;
  return manager;
}

RCaptionButton* CreatePresetRow(ROstrevoAudioEffectPlugin& plugin, RControl& editor)
{
  return PresetFamily(plugin, &editor).CreatePresetButtons(&editor, true, false);
}

void UseOnlineExchange(ROstrevoAudioEffectPlugin& plugin)
{
  // Hands the manager its own redraw control back, because PresetFamily overwrites that field and
  // the editor must stay connected.
  PresetFamily(plugin, plugin.presetManager.redrawControl).OnlineExchangeAddress = GetPresetExchangeAddress();
}
}  // namespace

void RInstallOstrevoPresetParts()
{
  ROstrevoAudioEffectPlugin::editorParts.presetButtons = &CreatePresetRow;
  ROstrevoAudioEffectPlugin::editorParts.onlinePresetExchange = &UseOnlineExchange;
}
