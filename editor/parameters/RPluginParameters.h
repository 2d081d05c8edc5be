#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "foundation/RList.h"
#include "plugin/effect/RParameterDescription.h"
#include "windowing/control/RPanel.h"
#include "windowing/events/REventParams.h"

class RAudioEffectPluginHost;
class RAudioEffectPluginToAudioPluginAdapter;
class RCaptionButton;
class RContainer;
class RLayoutGrid;
class RLayoutSwitch;
class RScroller;
class RValue;
class RPluginParameters;

// The areas a plug-in fills with controls of its own (command 5).
struct RPluginEditorContext
{
  RControl* user = nullptr;
  RControl* right = nullptr;
};

// A parameter changed in the panel or was announced by the plug-in (index -1: all).
struct ROnPluginParameterChangeParams
{
  REventProcessor* processor;
  RPluginParameters* panel;
  RControl* control;
  int32_t index;
};

// Tags on the controls and hosts the panel works with.
constexpr uint32_t RTagPanelOfHost = 0x45645074;     // 'EdPt': the panel showing a host
constexpr uint32_t RTagParameterIndex = 0x50504954;  // 'PPIT': a control's description index
constexpr uint32_t RTagGroupPanel = 0x50414954;      // 'PAIT': an enable button's group panel

// The generic editor of a plug-in's parameters: one control per description of the plug-in's
// table, an area for the plug-in's own controls, and an "Advanced settings" window for the
// descriptions only the advanced pass shows. Controls and plug-in are kept in step both
// ways through posted events. [GUI thread, under the control-tree lock]
class RPluginParameters : public RPanel
{
public:
  struct Entry
  {
    int32_t index;
    RControl* control;
  };
  struct CaptionEntry
  {
    int32_t index;
    RCaptionButton* button;
  };
  struct GroupEntry
  {
    RControl* panel;
    uint8_t* enable;
  };

  RPluginParameters(RControl* parent, const RString& name, bool scrolling);
  ~RPluginParameters() override;

  // Attaches to a host (null detaches) and builds the controls of the pass; the host already
  // shown changes nothing.
  void SetPlugin(RAudioEffectPluginHost* newHost, bool advancedPass);
  // Removes the built controls and detaches; true when the focus was inside them.
  bool Clear();
  // Refreshes the control of one description from its value.
  void UpdateParameterControl(int32_t index);
  void UpdateLayout() override;
  // After a description was edited here or announced by the plug-in; the advanced window
  // passes it to its main panel.
  virtual void OnParameterEdited(int32_t index);

  // The layout of the controls for a list of descriptions in table order.
  void BuildControls(RList<RParameterDescription*>& list, int32_t editorMode, bool advancedPass);
  // The value object and control of one description, or null for a kind without one.
  static RControl* CreateParameterEditor(RParameterDescription& description, RControl* parent, RValue*& value,
                                         bool& wantsLabel, int32_t editorMode);

  RControl* FindControl(int32_t index) const;
  RCaptionButton* FindCaptionButton(int32_t index) const;
  RAudioEffectPluginHost* GetHost() const { return host; }
  RPluginParameters* GetAdvancedPanel() const { return advancedPanel; }
  RControl* GetContent() const { return content; }
  const RPluginEditorContext& GetEditorContext() const { return editorContext; }

  // A control's description index ('PPIT'), -1 without one.
  static int32_t IndexOf(RControl* control);

  RAudioEffectPluginHost* host = nullptr;
  RScroller* scroller = nullptr;
  RContainer* fillContainer = nullptr;
  RControl* content = nullptr;
  RLayoutSwitch* layoutSwitch = nullptr;
  RPluginParameters* advancedPanel = nullptr;
  RPluginParameters* mainPanel = nullptr;  // of the advanced window
  RPluginEditorContext editorContext;
  uint8_t ownerFlag = 1;
  // Attaching opens the plug-in's own editor in the panel's areas (command 5); off where the
  // editor frame opens it elsewhere.
  uint8_t opensPluginEditor = 1;
  uint8_t scrolling;
  uint8_t advanced = 0;
  RList<Entry> controlMap[32];
  int32_t controlCount = 0;
  RList<CaptionEntry> captionMap[8];
  int32_t captionCount = 0;
  RList<GroupEntry> groups;
  REvent<ROnPluginParameterChangeParams, RHandlerNoAdditionals> changeEvent;
  ROnNotify notifyEvent;

protected:
  // Handlers of the two events: a parameter changed (index -1: all), the parameters' enabled
  // states changed. Each runs on the advanced-settings window's panel as well.
  int32_t OnParameterChanged(ROnPluginParameterChangeParams* parameters);
  int32_t OnParameterStatesChanged(ROnNotifyParams* parameters);
  int32_t OnValueEdited(ROnNotifyParams* parameters);
  int32_t OnCaptionToggle(ROnItemParams<RCaptionButton*>* parameters);
  int32_t OnGroupEnable(ROnItemParams<RCaptionButton*>* parameters);
  int32_t OnPushButton(ROnClickParams* parameters);
  // Shows the advanced-settings window, when there is one.
  int32_t OnAdvancedClick(ROnClickParams* parameters);

private:
  RControl* GetPage() const;
  bool UsesFillPage() const;
  RParameterDescription* DescriptionAt(int32_t index) const;
  void AddToControlMap(int32_t index, RControl* control);
  void AddToCaptionMap(int32_t index, RCaptionButton* button);
  void ClearMaps();
  // The panel's own part of a change: the control, then OnParameterEdited.
  void ApplyChange(int32_t index);
  void AfterEdit(int32_t index, RControl* control);
  void BuildAdvancedWindow();
};

// The effect adapter's panel: every edit also reaches the host as automation.
class RPluginParametersExt : public RPluginParameters
{
public:
  RPluginParametersExt(RControl* parent, const RString& name, bool scrolling,
                       RAudioEffectPluginToAudioPluginAdapter* owner);
  void OnParameterEdited(int32_t index) override;

  RAudioEffectPluginToAudioPluginAdapter* adapter;
};

// Lets the parameter objects refresh and redraw the panel. [GUI thread]
void RInstallParameterPanelHooks();
// The common layer's editor gets the parameter panel (the frame opens the product's own
// editor in its "UserControls"), the panel hooks are set and smart random settings draw from
// the plug-in's preset family. [when the library loads]
void RInstallParameterPanel();
