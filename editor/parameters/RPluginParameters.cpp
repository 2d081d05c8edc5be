/*
 * Builds a plug-in's settings panel from its table of parameter descriptions, binding the controls
 * to the plug-in's own fields. SetPlugin clears the old page, lists the descriptions and lets
 * BuildControls create the controls. A description's index is its table position; tags lead from a
 * control to it, and two hashed maps lead back. Edits tell the host at once and post change events
 * that repaint later, while host callbacks post events too instead of touching controls. A main
 * panel may own a second panel as its advanced window, which shares the host and passes edits back
 * to it.
 */
#include "editor/parameters/RPluginParameters.h"

#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RStatic.h"
#include "controls/caption/RActiveMark.h"
#include "controls/edit/REdit.h"
#include "controls/panel/RSelector.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScroller.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/effect/RParameterClasses.h"
#include "plugin/host/RPluginHost.h"
#include "presets/RPluginGroupPresets.h"
#include "presets/RPluginPresetManagers.h"
#include "values/RValueList.h"
#include "values/RValueNumber.h"
#include "values/RValueScaleSqr.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"
#include "windowing/win32/RWindows.h"

namespace
{
constexpr int32_t kCaptionTextStyle = 24;
constexpr int32_t kKnobTextStyle = 25;
constexpr int32_t kEnableTextStyle = 31;
// Product state flags0: the panel does not scroll, the plug-in gets areas of its own, the
// right area at the right, standard and user side by side with the right area.
constexpr uint8_t kStateNoScroll = 0x04;
constexpr uint8_t kStateOwnAreas = 0x08;
constexpr uint8_t kStateRightAtRight = 0x10;
constexpr uint8_t kStateSideBySide = 0x20;

// The description a value object edits, for the description's text callback, and the
// product's lock in use, under which the value is written (the audio thread reads it).
class RDescriptionLink
{
public:
  // The virtual destructor also makes the type polymorphic, which the dynamic_casts from RValue to
  // this unrelated base rely on.
  virtual ~RDescriptionLink() = default;
  RParameterDescription* description = nullptr;
  // Null while the control is being constructed, since BuildControls fills it in after
  // CreateParameterEditor returns. It stays null when the host has no plug-in object.
  RLock* lock = nullptr;
};

// Wraps a value class so that its writing methods run with the lock held. A writing method of Base
// that is not overridden here would change the field without the lock, so a new Base used with
// this template needs its writers checked against this list.
template <class Base>
class RDescribedValue : public Base, public RDescriptionLink
{
public:
  using Base::Base;
  void SetText(const RString& text) override { Locked([&] { Base::SetText(text); }); }
  bool SetDefault() override { return Locked([&] { return Base::SetDefault(); }); }
  void Load(RXmlItem& item) override { Locked([&] { Base::Load(item); }); }
  bool SetValueText(const RString& text) override { return Locked([&] { return Base::SetValueText(text); }); }
  bool ParseText(const RString& text) override { return Locked([&] { return Base::ParseText(text); }); }
  void Clamp() override { Locked([&] { Base::Clamp(); }); }
  bool Step(int32_t count, int32_t exponent) override { return Locked([&] { return Base::Step(count, exponent); }); }
  bool AddSmallSteps(int32_t count) override { return Locked([&] { return Base::AddSmallSteps(count); }); }
  bool Set01(double x) override { return Locked([&] { return Base::Set01(x); }); }
  bool SetStepIndex(int32_t index) override { return Locked([&] { return Base::SetStepIndex(index); }); }

private:
  // The body's result is computed before the guard is destroyed, so the whole Base call lies
  // inside the lock. Returning auto lets the same helper serve void and bool methods.
  template <class Body>
  auto Locked(Body&& body)
  {
    RSynchronizerGuard guard(lock);
    return body();
  }
};

void DescriptionText(RString& result, RValue& value, const RString& text)
{
  // RValue and RDescriptionLink are sibling bases of RDescribedValue, so this is a cross-cast that
  // needs dynamic_cast. Without a link, description or callback, result is left as it came in.
  auto* link = dynamic_cast<RDescriptionLink*>(&value);
  if (link == nullptr || link->description == nullptr || link->description->callback == nullptr)
    return;
  RParameterDescription& description = *link->description;
  description.callback(result, description, text);
}

template <class Value>
Value* Described(Value* value, RParameterDescription& description)
{
  value->description = &description;
  // The text function is installed only when there is a callback, so other values keep the text
  // formatting of their own class.
  if (description.callback != nullptr)
    value->SetTextFunction(&DescriptionText);
  return value;
}

// The 'PPIT' tag's object: a description index.
class RParameterIndexTag : public RObject
{
public:
  explicit RParameterIndexTag(int32_t value) : index(value) {}
  int32_t index;
};

template <class Tagged>
void SetIndexTag(Tagged* tagged, int32_t index)
{
  // The old tag is freed first, so setting an index twice replaces it and IndexTagOf cannot find a
  // stale one. The new tag object is handed over as Owned, so nobody else may delete it.
  tagged->tags.Free(RTagParameterIndex);
  tagged->tags.Add(RTagParameterIndex, ROwnedPointer(new RParameterIndexTag(index), ROwnedPointer::Owned));
}

template <class Tagged>
int32_t IndexTagOf(Tagged* tagged)
{
  // A control without the tag gives -1, which DescriptionAt rejects, so handlers can pass the
  // result on unchecked.
  auto* tag = dynamic_cast<RParameterIndexTag*>(tagged->tags.GetObject(RTagParameterIndex));
  return tag != nullptr ? tag->index : -1;
}

int32_t IndexOfButton(RCaptionButton* button)
{
  return IndexTagOf(button);
}

// Decides which of the two panels gets a description. StandardPanel alone means the main pass
// only, AdvancedPanel alone the advanced pass only; both flags or neither mean both passes. Hidden
// wins over all of these.
bool ShownInPass(const RParameterDescription& description, bool advancedPass)
{
  if ((description.flags0 & RParameterDescription::Hidden) != 0)
    return false;
  const bool standard = (description.flags2 & RParameterDescription::StandardPanel) != 0;
  const bool advanced = (description.flags2 & RParameterDescription::AdvancedPanel) != 0;
  return advancedPass ? !(standard && !advanced) : !(!standard && advanced);
}

// A group panel follows its enable flag: its children with it, its caption's active mark too.
void ShowGroupState(const RPluginParameters::GroupEntry& group)
{
  // The flag is read from the plug-in's own byte at each call, so calling this again is enough to
  // catch up after the byte changed elsewhere.
  const bool on = *group.enable != 0;
  group.panel->childrenEnabled = on;
  // The mark is set only when it differs, so repeated calls, for example from UpdateLayout, do not
  // set it again.
  if (RHasActiveMark(group.panel) != on)
    RSetActiveMark(group.panel, on);
}

bool ShownInBoth(const RParameterDescription& description)
{
  const uint8_t both = RParameterDescription::StandardPanel | RParameterDescription::AdvancedPanel;
  return (description.flags2 & both) == both;
}

bool InMainContainer(const RParameterDescription& description, int32_t mode)
{
  // Each editor mode has its own flag bit, in a different flags byte. Callers pass a mode already
  // limited by ModeSlot, so the default case is mode 2.
  switch (mode)
  {
    case 0:
      return (description.flags0 & 0x80) != 0;
    case 1:
      return (description.flags1 & 0x80) != 0;
    default:
      return (description.flags2 & 0x01) != 0;
  }
}

// An item over both cells of a label-and-editor pair.
void AddSpanning(RLayoutGrid* grid, RControl* item)
{
  grid->AddControl(item);
  RLayoutGrid::SetSpans(item, 2, 1);
  // Grid columns come in pairs, label then editor. After an item placed at column 0 the cursor may
  // stand at column 1, which the item's span covers; skipping it puts the next label back on an
  // even column.
  if (grid->GetCursorColumn() % 2 == 1)
    grid->SkipCell();
}

int32_t ModeSlot(int32_t mode)
{
  // The mode comes from the plug-in and later indexes positionShifts and columnCounts, so anything
  // outside 0 to 2 falls back to 0: both -1 and 5 give 0.
  return mode < 0 || mode > 2 ? 0 : mode;
}

RPluginParameters* PanelOf(RPluginHost* host)
{
  // The casts are unchecked, so nothing but an RPluginParameters may be stored under this tag. A
  // missing tag yields null, which callers test.
  return static_cast<RPluginParameters*>(static_cast<RControl*>(host->tags.GetObject(RTagPanelOfHost)));
}

void ForceExecute()
{
  if (RWindows* windows = RWindows::Get())
    windows->ForceExecuteEvents();
}

// Code 2: a group preset was loaded. [any thread]
void OnHostGroupLoaded(RPluginHost* host, intptr_t)
{
  if (RPluginParameters* panel = PanelOf(host))
  {
    // No control is touched here, because the caller's thread is unknown. The work is done by
    // OnParameterStatesChanged when the global event processor runs the event.
    panel->notifyEvent.PostLatest(&REventProcessor::Global(), ROnNotifyParams{nullptr, panel});
    ForceExecute();
  }
}

// Code 3: settings changed, the value a description index or -1. [any thread]
void OnHostSettingsChanged(RPluginHost* host, intptr_t value)
{
  if (RPluginParameters* panel = PanelOf(host))
  {
    // The value travels as the event's index. ApplyChange treats a negative one as "everything",
    // so -1 repaints all mapped controls, while 7 updates the control of description 7 alone.
    panel->changeEvent.Post(&REventProcessor::Global(),
                            ROnPluginParameterChangeParams{nullptr, panel, nullptr, int32_t(value)});
    ForceExecute();
  }
}

// The value texts of a number at the minimum, maximum and default, with the current value
// kept.
template <class Data, class Number>
RString RangeText(RParameterDescription& description, Data& data)
{
  // GetValueText formats the description's current value, so the three limits are written into
  // that field one after the other, and the kept value must be put back before returning.
  const Number kept = data.current;
  RString texts[3];
  const Number at[3] = {data.minimum, data.maximum, data.defaultValue};
  for (int32_t i = 0; i < 3; ++i)
  {
    data.current = at[i];
    texts[i] = description.GetValueText();
  }
  data.current = kept;
  return RString("<p><range>Range: ") + texts[0] + RString(" to ") + texts[1] + RString(", default ") + texts[2] +
         RString("</range>");
}

RControl* NumberControl(RControl* parent, const RString& name, RValue* value, int32_t mode,
                        const RParameterDescription& description, bool& wantsLabel)
{
  // The editor mode picks the control: 1 a knob, 2 a value button, anything else a tracker.
  // wantsLabel is only ever cleared here, for the knob that carries its own caption, so the caller
  // has to set it to true beforehand.
  switch (mode)
  {
    case 1:
    {
      auto* knob = new RKnob(parent, name, value, true);
      knob->SetCaption(RSharedContentData(description.name, kKnobTextStyle));
      // A knob keeps its own width in its cells.
      knob->layoutRatioX = 0;
      wantsLabel = false;
      return knob;
    }
    case 2:
      return new RValueButton(parent, name, value, true);
    default:
      return new RTracker(parent, name, value, true);
  }
}
}  // namespace

RPluginParameters::RPluginParameters(RControl* parent, const RString& name, bool scrollingPanel)
  : RPanel(parent, name, false), scrolling(scrollingPanel ? 1 : 0)
{
  // The scroller exists only in a scrolling panel, whereas the fill container is made in both
  // cases. SetPlugin later shows one of them through layoutSwitch, so code that uses scroller must
  // first know that UsesFillPage is false.
  if (scrolling)
    scroller = new RScroller(this, RString("container"), 2, ControlTypeControl);
  fillContainer = new RContainer(this, RString("fillcontainer"));
  layoutSwitch = new RLayoutSwitch(this);
  if (scroller != nullptr)
    layoutSwitch->AddControl(scroller);
  layoutSwitch->AddControl(fillContainer);
  changeEvent.AddHandler(this, &RPluginParameters::OnParameterChanged);
  notifyEvent.AddHandler(this, &RPluginParameters::OnParameterStatesChanged);
}

RPluginParameters::~RPluginParameters()
{
  GuardedStep("RPluginParameters::~RPluginParameters", [&] {
    // Clear comes first because it takes this panel's handlers off the host. Cancelling before
    // that would let the host post a new event to a panel about to disappear.
    Clear();
    changeEvent.CancelPending();
    notifyEvent.CancelPending();
  });
}

int32_t RPluginParameters::IndexOf(RControl* control)
{
  return control != nullptr ? IndexTagOf(control) : -1;
}

bool RPluginParameters::UsesFillPage() const
{
  // The answer depends on the host's state as well as on the scroller, so it can change when host
  // is set or cleared. With no scroller it is true whatever the host says.
  return scroller == nullptr || (host != nullptr && host->state != nullptr && (host->state->flags0 & kStateNoScroll) != 0);
}

RControl* RPluginParameters::GetPage() const
{
  return UsesFillPage() ? static_cast<RControl*>(fillContainer) : static_cast<RControl*>(scroller->GetContainer());
}

// Maps an index to its description, first through the fixed table and then through the further
// list when that flag is set. With a descriptionCount of 10, index 12 is furtherDescriptions[2].
// The result points into the host's state and is null for a missing host, a missing state or an
// index out of range.
RParameterDescription* RPluginParameters::DescriptionAt(int32_t index) const
{
  if (host == nullptr || host->state == nullptr || index < 0)
    return nullptr;
  RPluginState& state = *host->state;
  if (index < state.descriptionCount)
    return &state.descriptions[index];
  if ((state.flags0 & RPluginState::FurtherDescriptions) != 0 &&
      index - state.descriptionCount < state.furtherDescriptions.GetCount())
    return state.furtherDescriptions[index - state.descriptionCount];
  return nullptr;
}

void RPluginParameters::AddToControlMap(int32_t index, RControl* control)
{
  // The low five bits choose one of 32 lists, and each list is kept in ascending order of index.
  // Index 37 goes to list 5; if that holds 5 and 69, the loop steps back over 69 and 37 lands
  // between them. FindControl relies on this order.
  RList<Entry>& list = controlMap[index & 31];
  int32_t at = list.GetCount();
  while (at > 0 && list[at - 1].index > index)
    --at;
  list.Insert(at, Entry{index, control});
  ++controlCount;
}

void RPluginParameters::AddToCaptionMap(int32_t index, RCaptionButton* button)
{
  // Eight lists by the low three bits, in order of arrival. They are not sorted, so
  // FindCaptionButton searches its list to the end.
  captionMap[index & 7].Add(CaptionEntry{index, button});
  ++captionCount;
}

RControl* RPluginParameters::FindControl(int32_t index) const
{
  const RList<Entry>& list = controlMap[index & 31];
  // Because the list ascends, the search stops at the first larger index. If an index was entered
  // twice, the earlier entry is found.
  for (int32_t i = 0; i < list.GetCount() && list[i].index <= index; ++i)
    if (list[i].index == index)
      return list[i].control;
  return nullptr;
}

RCaptionButton* RPluginParameters::FindCaptionButton(int32_t index) const
{
  const RList<CaptionEntry>& list = captionMap[index & 7];
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (list[i].index == index)
      return list[i].button;
  return nullptr;
}

// Forgets the entries without deleting any control; the controls go with the page's children. The
// group entries hold bare pointers to panels and enable flags, so they must be dropped along with
// the maps.
void RPluginParameters::ClearMaps()
{
  for (RList<Entry>& list : controlMap)
    list.Clear();
  for (RList<CaptionEntry>& list : captionMap)
    list.Clear();
  controlCount = 0;
  captionCount = 0;
  groups.Clear();
}

// Detaches the panel from its host and empties the page. The order matters: the advanced window,
// the maps, the plug-in's editor, the children, the host's tag and handlers, and host itself last.
// Returns what DeleteChildren reports about the focus, so that SetPlugin can give it to the new
// page; without a host that is false.
bool RPluginParameters::Clear()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (advancedPanel != nullptr)
  {
    RPluginParameters* advancedWindow = advancedPanel;
    // The member is cleared before the delete, so code running during the destruction finds no
    // advanced panel to forward to.
    advancedPanel = nullptr;
    if (ownerFlag)
      delete advancedWindow;
  }
  ClearMaps();
  bool focusInside = false;
  if (host != nullptr)
  {
    // The plug-in's own editor may live in containers that are children of this page, so it is
    // closed before they are deleted. The address of editorContext is the same one OpenEditor
    // received, and the condition mirrors the one in SetPlugin.
    if (!advanced && opensPluginEditor)
      host->CloseEditor(reinterpret_cast<intptr_t>(&editorContext));
    editorContext = RPluginEditorContext();
    // GetPage looks at host->state to choose the page, so this has to run while host is still set;
    // otherwise the wrong page could be emptied.
    focusInside = GetPage()->DeleteChildren(0);
    GetPage()->ClearLayouts();
    // Handlers and tag go together: no notification may reach a panel that is gone.
    if (PanelOf(host) == this)
    {
      host->tags.Free(RTagPanelOfHost);
      host->handlers[1] = nullptr;
      host->handlers[2] = nullptr;
    }
    host = nullptr;
  }
  content = nullptr;
  return focusInside;
}

// Shows another plug-in's parameters, or none when newHost is null. The old content is cleared,
// host and advanced are set because the building steps read them, then controls, host tag, tab
// order, focus and the visible page follow. All of it happens under the tree lock.
void RPluginParameters::SetPlugin(RAudioEffectPluginHost* newHost, bool advancedPass)
{
  GuardedStep("RPluginParameters::SetPlugin", [&] {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Setting the same host again does nothing once its controls are built. A host that had no
    // state the first time left content null, so it is tried again.
    if (newHost == host && (newHost == nullptr || content != nullptr))
      return;
    const bool focusInside = Clear();
    host = newHost;
    advanced = advancedPass ? 1 : 0;
    if (host != nullptr && host->state != nullptr)
    {
      RPluginState& state = *host->state;
      RList<RParameterDescription*> list;
      // The table comes first and the further descriptions after it, the same order DescriptionAt
      // uses. Positions in this list are therefore the indexes stored in tags and maps.
      for (int32_t i = 0; i < state.descriptionCount; ++i)
        list.Add(&state.descriptions[i]);
      if ((state.flags0 & RPluginState::FurtherDescriptions) != 0)
        for (int32_t i = 0; i < state.furtherDescriptions.GetCount(); ++i)
          list.Add(state.furtherDescriptions[i]);
      RPluginChannelState* channelState = state.channelStateInUse;
      const int32_t mode =
          channelState != nullptr && channelState->editorMode != nullptr ? *channelState->editorMode : 0;
      BuildControls(list, mode, advanced != 0);
      // BuildControls may have created the advanced window, whose own SetPlugin has just tagged
      // the host with that panel. The main panel takes the tag back here, since the host callbacks
      // must find it. The tag is Referenced, so the host does not own the panel.
      if (PanelOf(host) != this)
      {
        host->tags.Free(RTagPanelOfHost);
        host->tags.Add(RTagPanelOfHost, ROwnedPointer(this, ROwnedPointer::Referenced));
      }
      // One pair of host handlers is enough, because the main panel forwards events to its
      // advanced window. OpenEditor must wait until after BuildControls, which fills editorContext
      // with the containers.
      if (!advanced)
      {
        host->handlers[1] = &OnHostGroupLoaded;
        host->handlers[2] = &OnHostSettingsChanged;
        if (opensPluginEditor)
          host->OpenEditor(reinterpret_cast<intptr_t>(&editorContext));
      }
    }
    BuildTabOrder();
    // If the focus was inside the deleted page, it moves into the new one, provided there is
    // something to receive it.
    if (focusInside && GetPage()->GetChildCount() > 0)
      GetPage()->FocusNext();
    if (UsesFillPage())
    {
      layoutSwitch->Show(fillContainer, false);
      fillContainer->InvalidateMinimalSize();
    }
    else
    {
      layoutSwitch->Show(scroller, false);
      scroller->Invalidate();
    }
    InvalidateMinimalSize();
    Redraw();
  });
}

// A caption button is not a control of its own in the map, so a change to one invalidates the
// whole panel. An index with neither, such as a hidden description, changes nothing.
void RPluginParameters::UpdateParameterControl(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (RControl* control = FindControl(index))
    control->Invalidate();
  else if (FindCaptionButton(index) != nullptr)
    Invalidate();
}

void RPluginParameters::UpdateLayout()
{
  RControl::UpdateLayout();
  for (int32_t i = 0; i < groups.GetCount(); ++i)
    ShowGroupState(groups[i]);
}

// Does nothing on a main panel of this class, where mainPanel is null. RPluginParametersExt
// overrides it to send automation, so an edit in the advanced window ends up there through
// mainPanel.
void RPluginParameters::OnParameterEdited(int32_t index)
{
  // The advanced window's edits reach the host as the main panel's do.
  if (mainPanel != nullptr)
    mainPanel->OnParameterEdited(index);
}

void RPluginParameters::ApplyChange(int32_t index)
{
  // A negative index repaints all mapped controls and does not report an edit. Any other index
  // updates its one control and is passed to OnParameterEdited, which runs after
  // UpdateParameterControl has released its lock.
  if (index < 0)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (content != nullptr)
    {
      for (int32_t i = 0; i < 32; ++i)
        for (int32_t j = 0; j < controlMap[i].GetCount(); ++j)
          controlMap[i][j].control->Invalidate();
      content->Redraw();
    }
  }
  else
  {
    UpdateParameterControl(index);
    OnParameterEdited(index);
  }
}

int32_t RPluginParameters::OnParameterChanged(ROnPluginParameterChangeParams* parameters)
{
  GuardedStep("RPluginParameters::OnParameterChanged", [&] {
    ApplyChange(parameters->index);
    // The panel's lock is released before the record goes on.
    if (advancedPanel != nullptr)
      advancedPanel->OnParameterChanged(parameters);
  });
  return 0;
}

int32_t RPluginParameters::OnParameterStatesChanged(ROnNotifyParams* parameters)
{
  // The main panel's lock is taken first and held while the advanced-settings window's panel
  // takes its own.
  GuardedStep("RPluginParameters::OnParameterStatesChanged", [&] {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (host == nullptr)
      return;
    if (!UsesFillPage())
      scroller->Invalidate();
    for (int32_t i = 0; i < groups.GetCount(); ++i)
      ShowGroupState(groups[i]);
    RPluginState& state = *host->state;
    const int32_t total = state.descriptionCount + ((state.flags0 & RPluginState::FurtherDescriptions) != 0
                                                         ? state.furtherDescriptions.GetCount()
                                                         : 0);
    // total follows the same two limits as DescriptionAt, so the lookup in this loop does not
    // return null. Descriptions without a control or caption button are passed over.
    for (int32_t index = 0; index < total; ++index)
    {
      const bool enabledFlag = (DescriptionAt(index)->flags1 & RParameterDescription::Enabled) != 0;
      if (RControl* control = FindControl(index))
      {
        control->SetEnabled(enabledFlag);
        // The label is a separate control beside the editor, so it has to be greyed or restored
        // together with it.
        if (control->label != nullptr)
          control->label->SetEnabled(enabledFlag);
      }
      else if (RCaptionButton* button = FindCaptionButton(index))
        button->SetFlags(RCaptionButton::FlagEnabled, enabledFlag);
    }
    Redraw();
    if (advancedPanel != nullptr)
      advancedPanel->OnParameterStatesChanged(parameters);
  });
  return 0;
}

// The host is told directly, while repainting is left to the posted event, which reaches
// ApplyChange later. A panel without a host still posts the event for its other listeners.
void RPluginParameters::AfterEdit(int32_t index, RControl* control)
{
  if (host != nullptr)
    host->NotifyParameterChanged(index);
  changeEvent.Post(&REventProcessor::Global(), ROnPluginParameterChangeParams{nullptr, this, control, index});
  ForceExecute();
}

int32_t RPluginParameters::OnValueEdited(ROnNotifyParams* parameters)
{
  GuardedStep("RPluginParameters::OnValueEdited", [&] {
    RControl* control = dynamic_cast<RControl*>(parameters->sender);
    const int32_t index = IndexOf(control);
    // Without a plug-in the edit still reaches the panel's listeners.
    RParameterDescription* description = DescriptionAt(index);
    if (index < 0 || (description == nullptr && host != nullptr))
      return;
    // The other editors write through a binding to the description's field, but a text edit holds
    // its own text, which must be copied back before AfterEdit tells the host.
    if (description != nullptr && description->kind == RParameterDescription::Text)
      if (auto* edit = dynamic_cast<REdit*>(control))
        description->textValue = edit->GetText();
    AfterEdit(index, control);
    if (description != nullptr && ShownInBoth(*description))
    {
      // The main and the advanced panel each have a control for such a description, bound to the
      // same data. The one not edited is looked up in the description and repainted, so both show
      // the new value.
      auto* twin = static_cast<RControl*>(advanced ? description->standardControl : description->advancedControl);
      if (twin != nullptr && twin != control)
      {
        twin->Invalidate();
        twin->Redraw();
      }
    }
    OnParameterEdited(index);
  });
  return 0;
}

int32_t RPluginParameters::OnCaptionToggle(ROnItemParams<RCaptionButton*>* parameters)
{
  GuardedStep("RPluginParameters::OnCaptionToggle", [&] {
    // The button is bound to the description's flag, so there is no value to copy here; only the
    // index is needed. Caption buttons have no entry in the control map, hence the null control in
    // the event.
    const int32_t index = IndexOfButton(parameters->item);
    if (DescriptionAt(index) == nullptr)
      return;
    if (host != nullptr)
      host->NotifyParameterChanged(index);
    OnParameterEdited(index);
    changeEvent.Post(&REventProcessor::Global(), ROnPluginParameterChangeParams{nullptr, this, nullptr, index});
    ForceExecute();
  });
  return 0;
}

int32_t RPluginParameters::OnGroupEnable(ROnItemParams<RCaptionButton*>* parameters)
{
  GuardedStep("RPluginParameters::OnGroupEnable", [&] {
    {
      // The guard has its own block so that the lock is released before ForceExecute makes the
      // queued events run.
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      // Without a plug-in there is no flag to show and nobody to tell.
      RCaptionButton* button = parameters->item;
      const int32_t index = IndexOfButton(button);
      if (host == nullptr || DescriptionAt(index) == nullptr)
        return;
      // The tag set in BuildControls leads from the button to its panel. The matching group entry
      // then supplies the enable flag that the button has switched.
      auto* groupPanel = static_cast<RControl*>(button->tags.GetObject(RTagGroupPanel));
      for (int32_t i = 0; i < groups.GetCount(); ++i)
        if (groups[i].panel == groupPanel)
        {
          ShowGroupState(groups[i]);
          groupPanel->Redraw();
        }
      host->NotifyParameterChanged(index);
      OnParameterEdited(index);
      // The sender is the group: the control in whose caption the button sits.
      changeEvent.Post(&REventProcessor::Global(), ROnPluginParameterChangeParams{nullptr, this, groupPanel, index});
    }
    ForceExecute();
  });
  return 0;
}

int32_t RPluginParameters::OnPushButton(ROnClickParams* parameters)
{
  GuardedStep("RPluginParameters::OnPushButton", [&] {
    const int32_t index = IndexOf(parameters->sender);
    RParameterDescription* description = DescriptionAt(index);
    // Index -1 and descriptions without a press handler are ignored. A press is an action and not
    // a value, so no change is reported to the host from here.
    if (description != nullptr && description->pressHandler != nullptr)
      description->pressHandler(index);
  });
  return 0;
}

int32_t RPluginParameters::OnAdvancedClick(ROnClickParams*)
{
  if (advancedPanel != nullptr)
    advancedPanel->ShowWindow();
  return 0;
}

// Makes the value object bound to the description's field and the control that edits it. Kinds
// that are not edited, such as Group and Button, return null. value stays null for OnOff and Text,
// and for a curved Real it is the scaling wrapper, not the described value inside it. wantsLabel
// tells the caller whether to add a label in front.
RControl* RPluginParameters::CreateParameterEditor(RParameterDescription& description, RControl* parent,
                                                   RValue*& value, bool& wantsLabel, int32_t editorMode)
{
  wantsLabel = true;
  value = nullptr;
  const RString name = description.identifier;
  RControl* control = nullptr;
  switch (description.kind)
  {
    case RParameterDescription::Real:
    {
      auto& data = description.data.real;
      auto* number =
          Described(new RDescribedValue<RValueDouble>(RBinding<double>::Bind(&data.current), data.minimum, data.maximum),
                    description);
      // Steps are fractions of the range, so any range takes 2000 small or 200 large steps. A
      // range of 0 to 2 gives 0.001 and 0.01.
      number->smallStep = 0.0005 * (data.maximum - data.minimum);
      number->largeStep = 0.005 * (data.maximum - data.minimum);
      number->defaultValue = data.defaultValue;
      if (!description.format.IsEmpty())
        number->format = description.format;
      value = number;
      // The wrapper goes round number, which keeps the binding, limits and default. The control is
      // given the wrapper, so it works on the curved scale.
      if (description.curve == 1)
        value = new RValueScaleSqr(number, true);
      else if (description.curve == 2)
        value = new RValueScalePower<4>(number, true);
      control = NumberControl(parent, name, value, editorMode, description, wantsLabel);
      break;
    }
    case RParameterDescription::Integer:
    {
      auto& data = description.data.integer;
      auto* number = Described(
          new RDescribedValue<RValueInt>(RBinding<int>::Bind(&data.current), data.minimum, data.maximum), description);
      number->defaultValue = data.defaultValue;
      if (!description.format.IsEmpty())
        number->format = description.format;
      value = number;
      // switcherStyle overrides the editor mode, so such an integer looks the same in all modes
      // and keeps its label.
      control = data.switcherStyle ? new RSwitcher(parent, name, value, true)
                                   : NumberControl(parent, name, value, editorMode, description, wantsLabel);
      break;
    }
    case RParameterDescription::Enumeration:
    {
      auto& data = description.data.enumeration;
      auto* list = Described(
          new RDescribedValue<RValueTextList>(RBinding<int>::Bind(&data.current), data.items, data.count), description);
      list->defaultValue = data.defaultValue;
      value = list;
      if (data.selectorStyle)
        control = new RSelector(parent, name, value, true);
      else
        control = new RSwitcher(parent, name, value, true);
      break;
    }
    case RParameterDescription::OnOff:
    {
      auto& data = description.data.onOff;
      const RSharedContentData caption(description.name, kCaptionTextStyle);
      if (data.pushButton)
      {
        auto* button = new RButton(parent, name, caption);
        button->SetSwitchable(true);
        button->SetUnswitchable(true);
        button->SetSwitchedStorage(RBinding<uint8_t>::Bind(&data.current));
        control = button;
      }
      else
        control = new RCheckBox(parent, name, caption, RBinding<int8_t>::Bind(reinterpret_cast<int8_t*>(&data.current)));
      wantsLabel = false;
      break;
    }
    case RParameterDescription::Text:
      control = new REdit(parent, name, description.textValue, false);
      break;
    default:
      return nullptr;
  }
  RString help = description.help;
  // The range is appended only to an existing help text; a description without help does not get
  // one consisting of the range alone.
  if (!help.IsEmpty())
  {
    if (description.kind == RParameterDescription::Real)
      help = help + RangeText<RParameterDescription::RealData, double>(description, description.data.real);
    else if (description.kind == RParameterDescription::Integer)
      help = help + RangeText<RParameterDescription::IntegerData, int32_t>(description, description.data.integer);
  }
  control->SetHelp(help);
  return control;
}

// Fills the page in six steps. It needs host and host->state to be set and list to be in table
// order, because a position in list becomes the control's index. Groups redirect what follows
// them: after a group, later controls go into its panel and grid until the next group arrives.
void RPluginParameters::BuildControls(RList<RParameterDescription*>& list, int32_t editorMode, bool advancedPass)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int32_t mode = ModeSlot(editorMode);
  RControl* page = GetPage();
  RPluginState& state = *host->state;

  // 1. Containers.
  RControl* target = page;
  // By default the plug-in's editor gets the page itself and no right area. The branches below
  // replace this when the plug-in has areas of its own, and the parameters then go into
  // "standard".
  editorContext = RPluginEditorContext{page, nullptr};
  if ((state.flags0 & kStateOwnAreas) != 0)
  {
    // Here "left" holds "standard" above "user", with "right" beside them. In the other branch the
    // three containers are direct children of the page.
    if ((state.flags0 & kStateSideBySide) != 0)
    {
      auto* left = new RContainer(page, RString("left"));
      auto* right = new RContainer(page, RString("right"));
      auto* sides = new RLayoutHorizontal(page);
      sides->AddControl(left);
      sides->AddControl(right);
      auto* standard = new RContainer(left, RString("standard"));
      auto* user = new RContainer(left, RString("user"));
      auto* stack = new RLayoutVertical(left);
      stack->AddControl(standard);
      stack->AddControl(user);
      target = standard;
      editorContext = RPluginEditorContext{user, right};
    }
    else
    {
      auto* standard = new RContainer(page, RString("standard"));
      auto* user = new RContainer(page, RString("user"));
      auto* right = new RContainer(page, RString("right"));
      if ((state.flags0 & kStateRightAtRight) != 0)
      {
        (new RLayoutRight(page))->AddControl(right);
        auto* stack = new RLayoutVertical(page);
        stack->AddControl(standard);
        stack->AddControl(user);
      }
      else
      {
        auto* stack = new RLayoutLeft(page);
        stack->AddControl(standard);
        stack->AddControl(user);
        stack->AddControl(right);
      }
      target = standard;
      editorContext = RPluginEditorContext{user, right};
    }
  }
  content = target;

  // 2. Order: position shifts of the editor mode.
  RList<RParameterDescription*> order;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    order.Add(list[i]);
  RList<uint8_t> moved;
  for (int32_t i = 0; i < order.GetCount(); ++i)
    moved.Add(0);
  // Moves each description once by its shift, clamped to the list's ends; moved travels along to
  // mark it. From A B C D with B shifted by 2, the order becomes A C D B, and j stays at 1 because
  // C, not yet looked at, has slipped into that place.
  for (int32_t j = 0; j < order.GetCount();)
  {
    const int32_t shift = order[j]->positionShifts[mode];
    if (moved[j] || shift == 0)
    {
      ++j;
      continue;
    }
    int32_t to = j + shift;
    to = to < 0 ? 0 : (to >= order.GetCount() ? order.GetCount() - 1 : to);
    RParameterDescription* description = order[j];
    order.RemoveAt(j);
    order.Insert(to, description);
    moved.RemoveAt(j);
    moved.Insert(to, 1);
    // A move towards the front pushes the entries between one place back, so position j now holds
    // one already handled and the loop can go on. In A B C D, moving D by -2 gives A D B C, with C
    // at j.
    if (shift < 0)
      ++j;
  }
  // Indexes stay the table positions.
  auto indexOf = [&](RParameterDescription* description) {
    // Searches the untouched list by address, since order has been rearranged and its positions no
    // longer match DescriptionAt.
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list[i] == description)
        return i;
    return -1;
  };

  // 3. Main container.
  RControl* groupParent = content;
  // The first shown group that asks for it in this mode causes one common container to be made,
  // and all groups are then placed in it. Without such a group they sit directly in content.
  for (int32_t i = 0; i < order.GetCount(); ++i)
  {
    RParameterDescription& d = *order[i];
    if (d.kind == RParameterDescription::Group && ShownInPass(d, advancedPass) && InMainContainer(d, mode))
    {
      auto* main = new RContainer(content, RString("MainContainer"));
      (new RLayoutTop(content))->AddControl(main);
      groupParent = main;
      break;
    }
  }

  // 4. Grids.
  int32_t columns = 1;
  // The first description after reordering sets the column count for the whole page, with 1 as the
  // fallback. The grid gets twice as many cells, one for the label and one for the editor: 3
  // columns make 6.
  if (!order.IsEmpty() && order[0]->columnCounts[mode] > 0)
    columns = order[0]->columnCounts[mode];
  RLayoutGrid* grid = new RLayoutGrid(content, 2 * columns, 0);
  RLayoutTop* groupStack = nullptr;
  ClearMaps();

  // 5. One control per shown description.
  auto* plugin = reinterpret_cast<RPlugin*>(host->GetPluginObject());
  RLock* productLock = plugin != nullptr ? plugin->lockInUse : nullptr;
  bool advancedNeeded = false;
  RControl* captionedGroup = nullptr;
  RControl* currentParent = content;
  for (int32_t position = 0; position < order.GetCount(); ++position)
  {
    RParameterDescription& d = *order[position];
    if (!ShownInPass(d, advancedPass))
      continue;
    const int32_t index = indexOf(&d);
    if ((d.flags2 & RParameterDescription::AdvancedPanel) != 0)
      advancedNeeded = true;
    // A reference to the description's pointer for this pass, so assigning slot below records the
    // control there. OnValueEdited uses the two pointers to find the twin in the other panel.
    void*& slot = advancedPass ? d.advancedControl : d.standardControl;
    const bool enabledFlag = (d.flags1 & RParameterDescription::Enabled) != 0;
    switch (d.kind)
    {
      case RParameterDescription::None:
        break;
      case RParameterDescription::Group:
      {
        const bool captioned = (d.flags1 & RParameterDescription::CaptionedGroup) != 0;
        auto* group = new RPanel(groupParent, RString("Group") + RString::FromInteger(index), true);
        if (groupStack == nullptr)
          groupStack = new RLayoutTop(groupParent);
        groupStack->AddControl(group);
        if (captioned)
        {
          // A captioned group also receives the caption toggles that follow. An uncaptioned group
          // does not end this, so toggles after it still go to the last captioned one.
          group->SetCaption(d.name, CaptionNormal);
          captionedGroup = group;
        }
        if (InMainContainer(d, mode) && !captioned)
          new RLayoutOccupyBorder(group, 8, 8, 8, 8);
        if (d.data.group.icon > 0)
        {
          auto* icon = new RStatic(group, RString("icon"),
                                   RSharedContentData(RString(), RStdIcon(d.data.group.icon), AlignCenterCenter));
          (new RLayoutRight(group))->AddControl(icon);
        }
        // A group without a column count of its own uses that of the page. The new grid replaces
        // the old one for all descriptions after this group.
        const int32_t groupColumns = d.columnCounts[mode] > 0 ? d.columnCounts[mode] : columns;
        grid = new RLayoutGrid(group, 2 * groupColumns, 0);
        if (d.groupPresetRow != nullptr)
          static_cast<RPluginGroupPresetRow*>(d.groupPresetRow)->BuildInto(*group);
        if (d.data.group.enable != nullptr)
        {
          // The button switches the plug-in's enable byte through its binding. The index tag and
          // the panel tag are what OnGroupEnable needs to find the description and the group
          // again.
          auto* enable = new RCaptionButton(RString("enable"), RSharedContentData(RString("On"), kEnableTextStyle),
                                            true, RBinding<uint8_t>::Bind(d.data.group.enable));
          enable->SetFlags(RCaptionButton::FlagSwitchOff, true);
          SetIndexTag(enable, index);
          enable->tags.Add(RTagGroupPanel, ROwnedPointer(group, ROwnedPointer::Referenced));
          enable->OnItem.AddHandler(this, &RPluginParameters::OnGroupEnable);
          group->AddCaptionButton(enable);
          groups.Add(GroupEntry{group, d.data.group.enable});
          // The flag may already be off, so the new panel has to show its state at once and not
          // only after the first click.
          ShowGroupState(groups[groups.GetCount() - 1]);
        }
        if (!d.help.IsEmpty())
          group->SetHelp(d.help);
        else
          group->SetCaptionFlags(7);
        SetIndexTag(group, index);
        group->SetEnabled(enabledFlag);
        AddToControlMap(index, group);
        slot = group;
        currentParent = group;
        break;
      }
      case RParameterDescription::Button:
      {
        auto* button = new RButton(currentParent, RString("Button") + RString::FromInteger(index),
                                   RSharedContentData(d.name, kCaptionTextStyle));
        button->SetHelp(d.help);
        SetIndexTag(button, index);
        button->OnButtonClick.AddHandler(this, &RPluginParameters::OnPushButton);
        AddSpanning(grid, button);
        button->SetEnabled(enabledFlag);
        AddToControlMap(index, button);
        slot = button;
        break;
      }
      default:
      {
        // A toggle needs a caption to sit in. If no captioned group has come before it, it falls
        // through and becomes an ordinary on/off control.
        if (d.kind == RParameterDescription::OnOff && d.data.onOff.captionToggle && captionedGroup != nullptr)
        {
          auto* toggle = new RCaptionButton(d.identifier, RSharedContentData(d.name, kCaptionTextStyle), true,
                                            RBinding<uint8_t>::Bind(&d.data.onOff.current));
          toggle->SetFlags(RCaptionButton::FlagSwitchOff, true);
          toggle->SetHelp(d.help);
          SetIndexTag(toggle, index);
          toggle->OnItem.AddHandler(this, &RPluginParameters::OnCaptionToggle);
          captionedGroup->AddCaptionButton(toggle);
          AddToCaptionMap(index, toggle);
          break;
        }
        RValue* value = nullptr;
        bool wantsLabel = true;
        RControl* editor = CreateParameterEditor(d, currentParent, value, wantsLabel, mode);
        if (editor == nullptr)
          break;
        // The link to the lock sits on the described value, not on the scaling wrapper, so the
        // wrapper is opened before the cast. OnOff and Text have a null value and pass through
        // both casts without effect.
        if (auto* scaled = dynamic_cast<RValueScaleSqr*>(value))
          value = scaled->GetInner();
        if (auto* link = dynamic_cast<RDescriptionLink*>(value))
          link->lock = productLock;
        AddToControlMap(index, editor);
        if (wantsLabel)
        {
          auto* label = new RStatic(currentParent, d.identifier + RString("Label"),
                                    RSharedContentData(d.name, mode == 0 ? kCaptionTextStyle : kKnobTextStyle));
          if ((d.flags0 & RParameterDescription::BoldLabel) != 0)
            label->SetFont(1);
          // This link lets OnParameterStatesChanged enable or disable the label with its editor.
          editor->label = label;
          label->SetEnabled(enabledFlag);
          // The label must be added before the editor, as the two fill neighbouring cells of one
          // pair.
          grid->AddControl(label);
          grid->AddControl(editor);
        }
        else
        {
          AddSpanning(grid, editor);
        }
        // OnValueEdited learns the index from this tag and ignores a control that lacks it.
        SetIndexTag(editor, index);
        editor->OnNotify.AddHandler(this, &RPluginParameters::OnValueEdited);
        editor->SetEnabled(enabledFlag);
        slot = editor;
        break;
      }
    }
  }

  // 6. Advanced window.
  if (!advancedPass && advancedNeeded)
    BuildAdvancedWindow();
}

void RPluginParameters::BuildAdvancedWindow()
{
  if (advancedPanel != nullptr && ownerFlag)
    delete advancedPanel;
  auto* panel = new RPluginParameters(nullptr, host->pluginName + RString("Advanced"), true);
  advancedPanel = panel;
  // mainPanel is set before SetPlugin, so the window already knows where to pass edits when its
  // controls are made.
  panel->mainPanel = this;
  panel->SetControlType(ControlTypeWindow);
  RWindow::InitAsWindow(*panel, GetWindow(), RString("Advanced settings"), false, RPoint2D{0, 0}, RPoint2D{400, 300});
  // The second panel uses the same host and the same descriptions, so its controls edit the same
  // fields. This call also tags the host with the new panel until the outer SetPlugin takes the
  // tag back.
  panel->SetPlugin(host, true);
  auto* button = new RButton(content, RString("AdvancedButton"),
                             RSharedContentData(RString("Advanced settings"), kCaptionTextStyle));
  button->SetFont(6);
  button->OnButtonClick.AddHandler(this, &RPluginParameters::OnAdvancedClick);
  (new RLayoutTop(content))->AddControl(button);
}

RPluginParametersExt::RPluginParametersExt(RControl* parent, const RString& name, bool scrollingPanel,
                                           RAudioEffectPluginToAudioPluginAdapter* owner)
  : RPluginParameters(parent, name, scrollingPanel), adapter(owner)
{
}

// Replaces the base version without calling it, as this is where edits from both windows arrive.
// With no adapter, or no parameter in its map for the index, nothing is sent.
void RPluginParametersExt::OnParameterEdited(int32_t index)
{
  if (adapter == nullptr)
    return;
  if (ParameterMainBase* parameter = adapter->parameterMap.Find(index))
    parameter->SendAllAutomation();
}

void RInstallParameterPanelHooks()
{
  // The hooks receive the panel as an argument and capture nothing, so installing them once serves
  // all panels.
  RParameterPanelHooks::refreshParameter = [](RPluginParameters* panel, int32_t index) {
    panel->UpdateParameterControl(index);
  };
  RParameterPanelHooks::redraw = [](RPluginParameters* panel) { panel->Redraw(); };
}

void RInstallParameterPanel()
{
  RInstallParameterPanelHooks();
  // The factory for the main panel. It makes the panel the container's client control and records
  // it in the plug-in before filling it from the plug-in's host.
  ROstrevoAudioEffectPlugin::editorParts.parameterPanel = [](ROstrevoAudioEffectPlugin& plugin,
                                                             RControl& container) -> RControl* {
    auto* panel = new RPluginParametersExt(&container, RString("MainPluginParameters"), true, &plugin);
    // Must come before SetPlugin, which reads it to decide whether to call OpenEditor; Clear reads
    // it again to decide on CloseEditor.
    panel->opensPluginEditor = 0;
    container.SetClientControl(panel);
    plugin.parameterPanel = panel;
    panel->SetPlugin(plugin.pluginHost, false);
    return panel;
  };
  RAudioEffectPluginToAudioPluginAdapter::loadRandomPreset = [](RAudioEffectPluginToAudioPluginAdapter& adapter) {
    // The preset manager lives only for this call. Owner and name have to be filled in before
    // LoadRandomPreset, whose result is passed straight back.
    RPluginPresetManager family;
    family.owner = &adapter;
    family.name = adapter.name;
    return family.LoadRandomPreset();
  };
}
