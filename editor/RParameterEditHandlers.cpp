/*
 * Passes an edit made in a panel's controls on to the plug-in, the host and the panel's listeners.
 * Both handlers take the parameter's index from the control's tags, look up its description with
 * one range-checked helper and reach the panel only through the Panel interface. They keep no
 * state between calls.
 */
#include "editor/RParameterEditHandlers.h"

#include "controls/edit/REdit.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControl.h"
#include "windowing/win32/RWindows.h"

namespace {

constexpr uint8_t ShownInMainPanel = 0x04;      // flags2
constexpr uint8_t ShownInAdvancedPanel = 0x08;  // flags2

// Null for a null plug-in, a missing table or an index out of range, so the -1 of an untagged
// control is covered. A non-null result also proves that plugin is non-null.
RParameterDescription* Description(RPlugin* plugin, int32_t index)
{
  if (!plugin || !plugin->state.descriptions || index < 0 || index >= plugin->state.descriptionCount)
    return nullptr;
  return &plugin->state.descriptions[index];
}

void DeliverSoon()
{
  // The host may pump no messages: the posted event is delivered all the same.
  if (RWindows* windows = RWindows::Get())
    windows->ForceExecuteEvents();
}

}  // namespace

void RParameterEditHandlers::OnParameterControlChange(Panel& panel, const ROnNotifyParams& params)
{
  auto* sender = dynamic_cast<RControl*>(params.sender);
  const int32_t index = sender ? GetIndex(sender->tags) : -1;
  if (index < 0)
    return;
  RPlugin* plugin = panel.GetShownPlugin();
  RParameterDescription* description = Description(plugin, index);
  // Without a description the host is not told, but the change is still posted and the panel's
  // hook still runs.
  if (description)
  {
    // The text is stored before the host is notified, so the new value is already in place by
    // then.
    if (description->kind == RParameterDescription::Text)
      if (auto* edit = dynamic_cast<REdit*>(sender))
        description->textValue = edit->GetText();
    plugin->NotifyHostParameterEdited(index);
  }
  panel.PostParameterChange(sender, index);
  DeliverSoon();
  if (description && (description->flags2 & ShownInMainPanel) && (description->flags2 & ShownInAdvancedPanel))
  {
    // The sender sits in one panel, so the control to redraw is the other panel's; it may be null.
    void* other = panel.IsAdvancedSettings() ? description->standardControl : description->advancedControl;
    if (other)
      static_cast<RControl*>(other)->Redraw();
  }
  panel.OnParameterEdited(index);
}

void RParameterEditHandlers::OnGroupEnableChange(Panel& panel, const ROnItemParams<RCaptionButton*>& params)
{
  RSynchronizationObjectGuard guard(panel.GetPanelControl().TreeLock(), 0);
  RPlugin* plugin = panel.GetShownPlugin();
  RCaptionButton* button = params.item;
  if (!plugin || !button)
    return;
  const int32_t index = GetIndex(button->tags);
  // The cast is unchecked: whatever is stored under GroupPanelTag has to be an RControl.
  auto* group = static_cast<RControl*>(button->tags.GetObject(GroupPanelTag));
  RParameterDescription* description = Description(plugin, index);
  if (!description || !group)
    return;
  // data.group is read for the Group kind only; with another kind enable stays null and the
  // group's panel turns inactive.
  const uint8_t* enable = description->kind == RParameterDescription::Group ? description->data.group.enable : nullptr;
  group->active = enable && *enable != 0;
  group->Redraw();
  plugin->NotifyHostParameterEdited(index);
  panel.OnParameterEdited(index);
  panel.PostParameterChange(params.sender, index);
  DeliverSoon();
}
