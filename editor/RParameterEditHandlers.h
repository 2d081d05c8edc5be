#pragma once

#include <cstdint>

#include "foundation/RObject.h"
#include "foundation/RTagTable.h"
#include "windowing/events/REventParams.h"

class RCaptionButton;
class RControl;
class RPlugin;

// The two handlers that carry an edit made in a parameter panel's controls back to the
// plug-in, its host and the panel's listeners. The panel tags each control that shows a
// parameter (and each group's "enable" caption button) with the parameter's index, registers
// its own handlers on their events and hands them on here with itself as the Panel.
// [GUI thread]
class RParameterEditHandlers
{
public:
  // "PPIT": the parameter's index; "PAIT": on an "enable" button, the group's panel.
  static constexpr uint32_t IndexTag = uint32_t('P') | uint32_t('P') << 8 | uint32_t('I') << 16 | uint32_t('T') << 24;
  static constexpr uint32_t GroupPanelTag =
      uint32_t('P') | uint32_t('A') << 8 | uint32_t('I') << 16 | uint32_t('T') << 24;

  // What the handlers need of the panel.
  class Panel
  {
  public:
    virtual RPlugin* GetShownPlugin() = 0;
    // Set for the advanced-settings panel, clear for the main one.
    virtual bool IsAdvancedSettings() = 0;
    // The control whose window's tree lock guards the group handler.
    virtual RControl& GetPanelControl() = 0;
    // Posts the panel's parameter-change event with (panel, sender, index).
    virtual void PostParameterChange(RControl* sender, int32_t index) = 0;
    virtual void OnParameterEdited(int32_t index) = 0;

  protected:
    ~Panel() = default;
  };

  // The value of a control or a group's edit: a text parameter takes the edit's text, the
  // host hears of the edit, the change is posted, the parameter's control in the other panel
  // is redrawn when it is shown in both, and the panel's hook runs.
  static void OnParameterControlChange(Panel& panel, const ROnNotifyParams& params);
  // A group's "enable" button switched the group's flag: the group's panel shows it, then
  // the host, the panel's hook and the change event hear of it.
  static void OnGroupEnableChange(Panel& panel, const ROnItemParams<RCaptionButton*>& params);

  // Tags kept in the panel's controls and buttons, not owned.
  template <int32_t N>
  static void SetIndex(RTagTable<N>& tags, int32_t index)
  {
    tags.Free(IndexTag);
    tags.Add(IndexTag, ROwnedPointer(reinterpret_cast<RObject*>(intptr_t(index) + 1), ROwnedPointer::Referenced));
  }
  // The index under the tag; -1 without one.
  template <int32_t N>
  static int32_t GetIndex(const RTagTable<N>& tags)
  {
    const int32_t slot = tags.Find(IndexTag);
    return slot < 0 ? -1 : int32_t(reinterpret_cast<intptr_t>(tags.GetSlotValue(slot).GetObject()) - 1);
  }
};
