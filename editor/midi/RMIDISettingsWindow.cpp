/*
 * Builds and runs the window that edits the adapter's MIDI controller slots, note slots and preset
 * switch trigger. One set of controls serves all slots of a kind: selecting a slot makes
 * Invalidate point them at that slot's fields in the adapter, so edits land there directly, under
 * the processing lock. The Enable switches and the slots' Learn switches work on byte copies,
 * which the click handlers write back. Learn events put an incoming channel and number into every
 * armed slot.
 */
#include "editor/midi/RMIDISettingsWindow.h"

#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RStatic.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "dialogs/files/RStringListBoxWithTree.h"
#include "editor/midi/RLockedValue.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "presets/RPluginPresetManagers.h"
#include "presets/RPresetFile.h"
#include "values/RValueEnum.h"
#include "values/RValueList.h"
#include "values/RValueNumber.h"
#include "values/RValueUnits.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

using Editor = RAudioEffectPluginToAudioPluginAdapter::ControllerEditor;
using Adapter = RAudioEffectPluginToAudioPluginAdapter;

namespace
{
RString T(const char* text)
{
  return Translate(RString(text), RString());
}

RSharedContentData Text(const RString& text)
{
  return RSharedContentData(text, 24);
}

// Indexed by controller number. A null entry has no name, and SourceText then shows the bare
// number. Each entry has to keep its position: "Damper pedal" is 64, and one null too many before
// it would shift every later name.
const char* const kControllerNames[128] = {
    "Bank select", "Modulation wheel", "Breath controller", nullptr, "Foot controller", "Portamento time",
    "Data entry MSB", "Main volume", "Balance", nullptr, "Pan", nullptr, "Effect control 1", "Effect control 2",
    nullptr, nullptr, "General purpose 1", "General purpose 2", "General purpose 3", "General purpose 4",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Damper pedal", "Portamento", "Sostenuto", "Soft pedal", "Legato footswitch", "Hold 2", "Sound variation",
    "Timbre/harmonic content", "Release time", "Attack time", "Brightness", nullptr, nullptr, nullptr, nullptr,
    nullptr, "General purpose 5", "General purpose 6", "General purpose 7", "General purpose 8",
    "Portamento control", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Effects 1 depth",
    "Effects 2 depth", "Effects 3 depth", "Effects 4 depth", "Effects 5 depth", "Data increment", "Data decrement",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Reset controllers", "Local control", "All notes off", "Omni off", "Omni on", "Mono on", "Poly on"};

const char* const kLearnHelp = "<name>Learn</name> enables or disables MIDI learn.";
const char* const kChannelHelp = "<name>Channel</name> defines controller MIDI channel.";
const char* const kControllerHelp = "<name>Controller</name> defines source controller.";
const char* const kParameterHelp =
    "<name>Parameter button</name> lets you choose the parameter being controlled. The set contains all automatable "
    "parameters.";

using RLockedList = RLockedValue<RValueList<RString, const RStringList&, int>>;

// An assignment list that ends on a whole row: the height its layout gives it drops by the
// part of a row that would show cut at the bottom. The layout gives it the whole cell again
// each time, so the trim never feeds back into the panel's size.
class RWholeRowsListBox : public RAssignmentListBox
{
public:
  using RAssignmentListBox::RAssignmentListBox;
  void UpdateLayout() override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // The first pass gives the list its whole cell and sets the client area that is measured
    // below.
    RAssignmentListBox::UpdateLayout();
    const int32_t row = GetFixedItemHeight();
    // Both edges belong to the client area, hence the + 1.
    const int32_t client = clientRect.y2 - clientRect.y1 + 1;
    // In an area shorter than one row the remainder is the area itself, so trimming it would leave
    // nothing to show.
    if (client <= row || client % row == 0)
      return;
    // With rows of 18 and a client height of 100 the remainder is 10: the list loses 10 and shows
    // 5 whole rows. The second pass below lays it out at the new height.
    height -= client % row;
    RAssignmentListBox::UpdateLayout();
  }
};
using RLockedReal = RLockedValue<RValueNumber<double, double, 0, 0>>;

// A fraction of an assignment shown and typed in the controlled parameter's own form.
class RTargetValue : public RLockedReal
{
public:
  // The range 0 ... 1 is a fraction of the controlled parameter's travel. The notes flag decides
  // which list's current slot names that parameter; the field itself is set later, when Invalidate
  // rebinds the value.
  RTargetValue(Editor& editor, bool notes)
      : RLockedReal(editor.adapter.processingLock, RBinding<double>(0.0), 0.0, 1.0), editor(editor), notes(notes)
  {
  }

  RString GetDisplayText() const override
  {
    // The lock spans the slot's parameter index and its fraction, so a load cannot slip in between
    // and pair one state's parameter with another state's value.
    RLockGuard guard(lock);
    return editor.adapter.GetParameterValueNameFrom01(Target(), *binding.target);
  }
  RSharedContentData GetDisplayContent() const override { return Text(GetDisplayText()); }
  RSharedContentData GetDisplayContentAt(double x) const override
  {
    // The position comes from the caller, yet the slot's parameter index still has to be read
    // under the lock.
    RLockGuard guard(lock);
    return Text(editor.adapter.GetParameterValueNameFrom01(Target(), x));
  }
  // Whatever the parser answers, the field stays within 0..1.
  bool SetValueText(const RString& text) override
  {
    if (text.IsEmpty())
      return false;
    const double parsed = editor.adapter.ParseParameterValueName(Target(), text);
    // A number differs from itself just when it is NaN, which is stored as 0. Otherwise the result
    // is clamped: 1.7 becomes 1 and -0.2 becomes 0. Parsing is finished by now, so the lock covers
    // the store alone.
    RLockGuard guard(lock);
    *binding.target = parsed != parsed ? 0.0 : (parsed < 0.0 ? 0.0 : (parsed > 1.0 ? 1.0 : parsed));
    binding.defined = 1;
    return true;
  }

private:
  // Looked up at every call, so the text follows the list's selection and a newly chosen parameter
  // without any change to this object.
  int32_t Target() const
  {
    return notes ? editor.adapter.noteControllers[editor.CurrentNoteController()].parameterIndex
                 : editor.adapter.controllers[editor.CurrentController()].parameterIndex;
  }

  Editor& editor;
  bool notes;
};

// A check box whose clicks and keys run under the lock that guards its bound byte.
class RLockedCheckBox : public RCheckBox
{
public:
  RLockedCheckBox(RControl* parent, const RString& name, const RSharedContentData& content, RLock& lock)
      : RCheckBox(parent, name, content), lock(lock)
  {
  }
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    // Held for the whole event, so whatever the box calls while it handles a click or key also
    // runs with the lock taken.
    RLockGuard guard(lock);
    return RCheckBox::ProcessEvent(event);
  }
  void Bind(uint8_t* byte)
  {
    RLockGuard guard(lock);
    // Both byte types have the same size, so the box works on the adapter's byte itself. That byte
    // has to stay valid until the next Bind or the end of the box.
    SetState(RBinding<int8_t>::Bind(reinterpret_cast<int8_t*>(byte)));
  }
  // The paint reads the byte that a host's automation writes. [GUI thread]
  void GetCheckLook(bool& radio, int8_t& state) override
  {
    RLockGuard guard(lock);
    RCheckBox::GetCheckLook(radio, state);
  }

private:
  RLock& lock;
};

// V has to be the very type the control was built with, because the cast is not checked: a value
// made as RLockedValue<RValuePercents> must be rebound as that. The decltype takes the field's
// type from V's binding, so a pointer to a different type does not compile.
template <class V>
void RebindValue(RControlValue* control, typename std::remove_pointer_t<decltype(V::binding.target)>* field)
{
  static_cast<V*>(control->GetValue())->Rebind(field);
}

RPanel* MakePanel(RControl* parent, const char* name, const char* caption, RCaptionType type, const char* help)
{
  auto* panel = new RPanel(parent, RString(name), true);
  panel->SetCaption(T(caption), type);
  if (help != nullptr)
    panel->SetHelp(T(help));
  return panel;
}

// A switch in the panel's caption bar over an outside byte.
RCaptionButton* AddSwitch(RControl* panel, const char* identifier, uint8_t* state, bool groupEnd, const char* help,
                          int32_t font = StdFontNormal)
{
  RSharedContentData content = Text(T(identifier));
  content.Edit().font = font;
  // The button is bound to the caller's byte, not to a copy of its value, so the byte has to live
  // as long as the button. The callers pass members of the window for this reason.
  auto* button = new RCaptionButton(RString(identifier), content, true, RBinding<uint8_t>::Bind(state));
  button->SetFlags(RCaptionButton::FlagSwitchOff, true);
  if (groupEnd)
    button->SetFlags(RCaptionButton::FlagGap, true);
  if (help != nullptr)
    button->SetHelp(T(help));
  panel->AddCaptionButton(button);
  return button;
}

// Returns the control so that callers can create, label and store it in one expression. Its
// concrete type is lost on the way, which is why RebindValue casts the value back.
RControlValue* AddRow(RControl* panel, RControlValue* control, const char* label, const char* help)
{
  if (help != nullptr)
    control->SetHelp(T(help));
  AddLabelledRow(panel, Text(T(label)), control);
  return control;
}

bool SetEnabledByte(bool& field, uint8_t shown)
{
  // Every nonzero byte counts as on, so the adapter's flag is a clean true or false whatever the
  // button stores.
  const bool on = shown != 0;
  const bool changed = field != on;
  field = on;
  return changed;
}
}  // namespace

// The check boxes of one list: the slots' "Enabled" switches, under the processing lock.
class Editor::Switches : public RAssignmentSwitches
{
public:
  Switches(Adapter& adapter, bool notes) : adapter(adapter), notes(notes) {}
  RString GetAssignmentText(int32_t index) override
  {
    RLockGuard guard(adapter.processingLock);  // a loaded state writes the names
    return notes ? adapter.noteControllers[index].parameterName : adapter.controllers[index].parameterName;
  }
  bool IsAssignmentEnabled(int32_t index) override
  {
    RLockGuard guard(adapter.processingLock);
    // The switch lives in the slot's parameter description, so the list shows and changes the same
    // state that the adapter holds, without a copy to keep in step.
    return Enabled(index).data.onOff.current != 0;
  }
  void SetAssignmentEnabled(int32_t index, bool enabled) override
  {
    RLockGuard guard(adapter.processingLock);
    Enabled(index).data.onOff.current = enabled ? 1 : 0;
  }

private:
  // Hands out a reference into the adapter, so the caller has to hold the processing lock for as
  // long as it uses the result; both callers take it first.
  RParameterDescription& Enabled(int32_t index)
  {
    return notes ? adapter.noteControllers[index].enabled : adapter.controllers[index].enabled;
  }
  Adapter& adapter;
  bool notes;
};

// Gives the list text of a source number. 64 becomes "64 - Damper pedal", 3 has no name and stays
// "3", and 130 takes extra[2], "Velocity (on & off)". Just the four extra names go through
// translation.
RString Editor::SourceText(int32_t source)
{
  static const char* const extra[4] = {"Aftertouch", "Pitch-bend", "Velocity (on & off)", "Velocity (on)"};
  // The table has four entries for 128 ... 131, so SourceCount must not exceed 132 unless names
  // are added.
  if (source >= 128 && source < SourceCount)
    return T(extra[source - 128]);
  RString text = RString::FromInteger(source);
  if (source >= 0 && source < 128 && kControllerNames[source] != nullptr)
    text = text + RString(" - ") + RString(kControllerNames[source]);
  return text;
}

// Sets up the window in an order that matters: event handlers first, then the text lists, switch
// objects and enable copies, then the panels that use them, and at last the first binding of the
// controls. The window is neither shown nor made the adapter's current editor here;
// RShowControllerEditor does both afterwards.
Editor::ControllerEditor(Adapter& owner, int32_t firstSlot, bool learn) : RWindow(RString("MIDISettings")), adapter(owner)
{
  InitWindow(nullptr, T("MIDI settings"), true, RPoint2D{0, 0}, RPoint2D{1, 1});
  SetHelp(T("<name>MIDI settings</name> window lets you configure, how the plugin reacts to various MIDI messages. "
            "You can use MIDI controllers, MIDI notes and you can also configure a controller to switch between "
            "presets, which is especially useful for realtime performances."));
  saveSubControlState = false;
  minClientWidth = 600;
  adapter.controllerLearnEvent.AddHandler(this, &ControllerEditor::LearnController);
  adapter.noteLearnEvent.AddHandler(this, &ControllerEditor::LearnNote);
  adapter.settingsLoadedEvent.AddHandler(this, &ControllerEditor::OnSettingsLoaded);
  // Subscribes to the parameters of every slot, not just the selected one, so the handlers need no
  // change when the selection moves. Descriptions without a parameter object have no event to
  // subscribe to. Channel, source, range mode, note and mode are not in this list, so a change to
  // them does not arrive this way.
  for (int32_t slot = 0; slot < SlotCount; ++slot)
  {
    RController& c = adapter.controllers[slot];
    RNoteController& n = adapter.noteControllers[slot];
    for (RParameterDescription* d : {&c.enabled, &c.value, &c.maxValue, &c.range, &c.invert, &n.enabled, &n.value, &n.maxValue})
      if (d->parameterObject != nullptr)
        static_cast<ParameterBaseCustom*>(d->parameterObject)
            ->notifyEvent.AddHandler(this, &ControllerEditor::RefreshControllerEditor);
  }
  OnClose.AddHandler(this, &ControllerEditor::OnClosed);

  presets.name = adapter.name + RString("Controllers");
  presets.owner = this;
  presets.redrawControl = this;
  presets.CreatePresetButtons(this, true, false);

  // The position in each list is the number that a slot stores, so the order is fixed: channel
  // entry 0 is "All" and entry 5 is channel 5, 17 entries in total. Both lists have to be filled
  // before the panels hand them to their values.
  for (int32_t source = 0; source < SourceCount; ++source)
    sources.Add(SourceText(source));
  channels.Add(RString("All"));
  for (int32_t channel = 1; channel <= 16; ++channel)
    channels.Add(RString::FromInteger(channel));
  // Needed before the panels, because BuildSlotPanel passes these pointers to the list items. The
  // window owns both objects.
  controllerSwitches = new Switches(adapter, false);
  noteSwitches = new Switches(adapter, true);

  // The button row first, so that it lies at the very bottom.
  buttons.CreateOkCancel(this, false);
  // The panels take their childrenEnabled state from these copies, so they have to be read first.
  ReadEnableSwitches();
  // The sections keep off the window's edges.
  new RLayoutOccupyBorder(this, 6, 6, 6, 6);
  BuildControllersPanel();
  BuildNotesPanel();
  BuildTriggerPanel();

  // Any other number, such as the -1 from RShowMIDISettings, leaves the list's own selection alone
  // and arms nothing, even when learn is set.
  if (firstSlot >= 0 && firstSlot < SlotCount)
  {
    controllersList->SetSelected(firstSlot, false);
    if (learn)
      controllerLearn[firstSlot] = 1;
  }
  // Binds the controls to the current slots for the first time. It comes after the learn flag is
  // set, so the Learn button shows the slot as armed from the start.
  Invalidate();
}

Editor::~ControllerEditor()
{
  // The lists' items point at the switches: the controls go first.
  DeleteChildren(0);
  delete controllerSwitches;
  delete noteSwitches;
}

void Editor::ReadEnableSwitches()
{
  // The bytes are copies for the caption buttons to work on, since the adapter's flags are bool
  // and are guarded by this lock. UpdatePanels carries them back after a click.
  RLockGuard guard(adapter.processingLock);
  enableShown[0] = adapter.controllersEnabled ? 1 : 0;
  enableShown[1] = adapter.noteControllersEnabled ? 1 : 0;
  enableShown[2] = adapter.presetSwitchEnabled ? 1 : 0;
}

// Builds what the controller and note sections have in common: the panel with its Enable switch,
// the slot list, the parameter button and the MIDI sub-panel with its Learn switch. It returns the
// sub-panel, to which the caller adds the rows that differ.
RPanel* Editor::BuildSlotPanel(bool notes)
{
  const int32_t kind = notes ? 1 : 0;
  // A reference to the member pointer, so the assignment below fills notesPanel or
  // controllersPanel itself. The list, the parameter button and the Learn button are stored in the
  // same way.
  RPanel*& panel = notes ? notesPanel : controllersPanel;
  panel = notes ? MakePanel(this, "Notes", "Notes", CaptionNormal,
                            "<name>Notes panel</name> contains settings of MIDI note controllers, thus if you want to "
                            "control parameters using MIDI keys.")
                : MakePanel(this, "Controllers", "Controllers", CaptionNormal,
                            "<name>Controllers panel</name> contains settings of MIDI controllers.");
  AddSwitch(panel, "Enable", &enableShown[kind], true, nullptr)->OnItem.AddHandler(this, &ControllerEditor::UpdatePanels);
  (new RLayoutTop(this))->AddControl(panel);
  panel->childrenEnabled = enableShown[kind] != 0;

  RAssignmentListBox*& list = notes ? notesList : controllersList;
  list = new RWholeRowsListBox(panel, RString(notes ? "NoteControllers" : "Controllers"));
  list->minClientWidth = 150;
  list->SetFlag(RAssignmentListBox::ItemChecks, true);
  // Items go in by slot number, so a row's index is its slot. CurrentController and
  // CurrentNoteController rely on that.
  for (int32_t slot = 0; slot < SlotCount; ++slot)
    list->AddItem(new RAssignmentListBoxItem(notes ? noteSwitches : controllerSwitches, slot));
  (new RLayoutLeft(panel))->AddControl(list);
  list->OnSelectionChanged.AddHandler(this, &ControllerEditor::OnCurrentItem);
  // The names are saved with the host's state meanwhile.
  RLockGuard guard(adapter.processingLock);
  // Only an empty name is filled in, with the identifier of the slot's parameter; a name that is
  // already there stays as it is.
  for (int32_t slot = 0; slot < SlotCount; ++slot)
  {
    RString& name = notes ? adapter.noteControllers[slot].parameterName : adapter.controllers[slot].parameterName;
    if (name.IsEmpty())
      name = adapter.GetParameterID(notes ? adapter.noteControllers[slot].parameterIndex
                                          : adapter.controllers[slot].parameterIndex);
  }

  RButton*& parameter = notes ? noteParameter : controllerParameter;
  parameter = new RButton(panel, RString("Parameter"), Text(RString()));
  parameter->SetHelp(T(kParameterHelp));
  parameter->OnClick.AddHandler(this, notes ? &ControllerEditor::SelectNoteControllerParameter
                                            : &ControllerEditor::SelectControllerParameter);
  (new RLayoutTop(panel))->AddControl(parameter);

  RPanel* midi = MakePanel(panel, "MIDI", "MIDI", CaptionSmall, nullptr);
  RCaptionButton*& learn = notes ? noteLearnButton : controllerLearnButton;
  // The small caption's bar is as high as its small font: the button's text uses it too.
  learn = AddSwitch(midi, "Learn", &learnShown[kind], false, kLearnHelp, StdFontSmall);
  // The button changes learnShown, which belongs to whichever slot is selected; the handler passes
  // the change on to that slot's own flag.
  learn->OnItem.AddHandler(this, &ControllerEditor::OnLearnClick);
  midi->sizeIsMinimum = true;
  (new RLayoutTop(panel))->AddControl(midi);
  new RLayoutGrid(midi, 4, 0);
  return midi;
}

// Adds the controller section's own rows. The bindings given to the values here are just starting
// points: Invalidate points each of them at the selected slot. The types named here have to match
// those that Invalidate passes to RebindValue.
void Editor::BuildControllersPanel()
{
  RLock& lock = adapter.processingLock;
  RPanel* midi = BuildSlotPanel(false);
  // The 17 is the size of the channel list, "All" and 16 channels, and has to change together with
  // it.
  controllerChannel = AddRow(midi, new RSwitcher(midi, RString("Channel"), new RLockedList(lock, RBinding<int>(0), channels, 17), true),
                             "Channel", kChannelHelp);
  controllerSource = AddRow(
      midi, new RSwitcher(midi, RString("Controller"), new RLockedList(lock, RBinding<int>(1), sources, SourceCount), true),
      "Controller", kControllerHelp);

  RPanel* values = MakePanel(controllersPanel, "Values", "Values", CaptionSmall, nullptr);
  (new RLayoutTop(controllersPanel))->AddControl(values);
  controllerValue = AddRow(values, new RTracker(values, RString("Value"), new RTargetValue(*this, false), true), "Value",
                           "<name>Value</name> defines center value (or minimum in case <reference>interval "
                           "mode</reference> is used).");
  controllerMaxValue = AddRow(values, new RTracker(values, RString("MaxValue"), new RTargetValue(*this, false), true),
                              "Max value",
                              "<name>Max value</name> defines maximum value in case <reference>interval "
                              "mode</reference> is used.");
  controllerDepth = AddRow(
      values,
      new RTracker(values, RString("Depth"), new RLockedValue<RValuePercents>(lock, RBinding<double>(1.0), 0.0, 1.0), true),
      "Depth", "<name>Depth</name> defines the value range, size of the interval from which the values are used.");
  controllerRangeMode = AddRow(
      values, new RSwitcher(values, RString("Range mode"), new RLockedValue<RValueEnum<RRangeMode>>(lock, RBinding<int>(4)), true),
      "Range mode",
      "<name>Range mode</name> defines how the parameter range is deduced. <p><value>Up and down</value> mode makes the "
      "values go above and below selected <reference>Value</reference>, which is considered the center. The interval "
      "is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are going from 0% "
      "to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except the interval is "
      "never compressed, so the selected value may not be the center anymore. For example, when value is 10% and "
      "range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval is from 25% to "
      "75%.<p><value>Up/down only modes</value> goes from the selected value up/down only. For example, when value "
      "is 10% and range 50%, possible outputs are going from 10% to 60% in up only mode.<p><value>Interval "
      "mode</value> is the most simple and goes between specified value and maximal value.");
  controllerInvert = new RLockedCheckBox(values, RString("Invert"), Text(T("Invert")), lock);
  controllerInvert->SetHelp(T("<name>Invert</name> checkbox inverts the controller shape, so minimum becomes "
                              "maximum etc."));
  (new RLayoutTop(values))->AddControl(controllerInvert);
  // Entries 0 ... 3 are set here and 4 and 5 in BuildNotesPanel. Invalidate and
  // RefreshControllerEditor call every entry without a null check, so the array has to be complete
  // before either gets that far.
  valueControls[0] = controllerValue;
  valueControls[1] = controllerMaxValue;
  valueControls[2] = controllerDepth;
  valueControls[3] = controllerInvert;
}

// The note counterpart of BuildControllersPanel. It has a note number and a mode in place of the
// source and range mode, and its two limits are shown as values of the note slot's parameter,
// which is what the true passed to RTargetValue selects.
void Editor::BuildNotesPanel()
{
  RLock& lock = adapter.processingLock;
  RPanel* midi = BuildSlotPanel(true);
  noteChannel = AddRow(midi, new RSwitcher(midi, RString("Channel"), new RLockedList(lock, RBinding<int>(0), channels, 17), true),
                       "Channel", kChannelHelp);
  noteNumber = AddRow(midi,
                      new RSwitcher(midi, RString("Note"), new RLockedValue<RValueMIDINote>(lock, RBinding<int>(48), 0, 127), true),
                      "Note", "<name>Note</name> defines controller's target MIDI note. It is used only in On/off mode.");

  RPanel* values = MakePanel(notesPanel, "Values", "Values", CaptionSmall, nullptr);
  (new RLayoutTop(notesPanel))->AddControl(values);
  noteMode = AddRow(
      values, new RSwitcher(values, RString("Mode"), new RLockedValue<RValueEnum<RNoteControllerMode>>(lock, RBinding<int>(1)), true),
      "Mode",
      "<name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful for oscillator "
      "frequencies, however may not be useful for general parameters. <value>On/off</value> modes react only to "
      "single notes and can be used for triggers. <value>Switch</value> modes are similar, but only recognize when a "
      "note is pressed. In all octaves mode it doesn't matter which octave is used. So this is useful, when you for "
      "example want use any note C to switch something on and off.");
  noteMinValue = AddRow(values, new RTracker(values, RString("MinValue"), new RTargetValue(*this, true), true), "Min value",
                        "<name>Min value</name> defines minimum value for the target parameter.");
  noteMaxValue = AddRow(values, new RTracker(values, RString("MaxValue"), new RTargetValue(*this, true), true), "Max value",
                        "<name>Max value</name> defines maximum value for the target parameter.");
  valueControls[4] = noteMinValue;
  valueControls[5] = noteMaxValue;
}

void Editor::BuildTriggerPanel()
{
  RLock& lock = adapter.processingLock;
  triggerPanel = MakePanel(this, "PresetSwitchTrigger", "Preset switch trigger", CaptionNormal,
                           "<name>Preset switch trigger panel</name> lets you select a MIDI controller, which will "
                           "switch presets. It provides the same action as clicking the arrows next to the main preset "
                           "button. When the controller value gets below 33%, previous preset is loaded. When the "
                           "controller value gets above 66%, next preset is loaded.");
  AddSwitch(triggerPanel, "Enable", &enableShown[2], true, nullptr)->OnItem.AddHandler(this, &ControllerEditor::UpdatePanels);
  // Bound directly, without a copy: there is a single trigger, so no selection can change what the
  // byte refers to. LearnController reads it as it stands.
  triggerLearn = 0;
  AddSwitch(triggerPanel, "Learn", &triggerLearn, false, kLearnHelp);
  (new RLayoutTop(this))->AddControl(triggerPanel);
  triggerPanel->childrenEnabled = enableShown[2] != 0;
  auto* channel = new RLockedList(lock, RBinding<int>(0), channels, 17);
  // Bound once for the life of the window, unlike the slot controls. Invalidate does not touch the
  // trigger's two values, and a learned channel or controller shows up with a redraw alone.
  channel->Rebind(&adapter.presetSwitchChannel);
  AddRow(triggerPanel, new RSwitcher(triggerPanel, RString("Channel"), channel, true), "Channel", kChannelHelp);
  auto* source = new RLockedList(lock, RBinding<int>(0), sources, SourceCount);
  source->Rebind(&adapter.presetSwitchController);
  AddRow(triggerPanel, new RSwitcher(triggerPanel, RString("Controller"), source, true), "Controller", kControllerHelp);
}

int32_t Editor::CurrentController()
{
  // The result is a usable slot index in every case: 0 before the list exists or when the list
  // reports a negative index, and at most SlotCount - 1.
  const int32_t c = controllersList != nullptr ? controllersList->GetCurrent() : 0;
  return c < 0 ? 0 : (c >= SlotCount ? SlotCount - 1 : c);
}

int32_t Editor::CurrentNoteController()
{
  // Same rule as in CurrentController, for the note list.
  const int32_t n = notesList != nullptr ? notesList->GetCurrent() : 0;
  return n < 0 ? 0 : (n >= SlotCount ? SlotCount - 1 : n);
}

// A slot's name as a loaded state leaves it: read under the lock that the load holds.
RString Editor::LockedName(const RString& name)
{
  // The argument is a reference into the adapter, so the string is not read until the lock is
  // held. The copy that is returned is complete before the guard lets go.
  RLockGuard guard(adapter.processingLock);
  return name;
}

// Besides marking the window for a new layout, this is the step that moves the controls to the
// selected slots. Code that changes the selection, a learned assignment or a slot's parameter
// calls it, followed by Redraw. It takes the processing lock in short stretches, once for each
// field, rather than around the whole update.
void Editor::Invalidate()
{
  if (notesList == nullptr)
  {
    RWindow::Invalidate();  // still being built
    return;
  }
  const int32_t c = CurrentController();
  RController& controller = adapter.controllers[c];
  controllerParameter->SetContent(Text(LockedName(controller.parameterName)));
  RebindValue<RLockedList>(controllerChannel, &controller.channel);
  RebindValue<RLockedList>(controllerSource, &controller.controller);
  // The Learn button shows learnShown, so the selected slot's own flag is copied in here;
  // OnLearnClick copies the other way. Without this the button would keep showing the state of the
  // slot selected before.
  learnShown[0] = controllerLearn[c];
  RebindValue<RTargetValue>(controllerValue, &controller.value.data.real.current);
  RebindValue<RTargetValue>(controllerMaxValue, &controller.maxValue.data.real.current);
  RebindValue<RLockedValue<RValuePercents>>(controllerDepth, &controller.range.data.real.current);
  RebindValue<RLockedValue<RValueEnum<RRangeMode>>>(controllerRangeMode, &controller.rangeMode);
  // The check box is not a value control, so it is moved with its own Bind instead of RebindValue.
  static_cast<RLockedCheckBox*>(controllerInvert)->Bind(&controller.invert.data.onOff.current);

  const int32_t n = CurrentNoteController();
  RNoteController& note = adapter.noteControllers[n];
  noteParameter->SetContent(Text(LockedName(note.parameterName)));
  RebindValue<RLockedList>(noteChannel, &note.channel);
  RebindValue<RLockedValue<RValueMIDINote>>(noteNumber, &note.note);
  learnShown[1] = noteLearn[n];
  RebindValue<RLockedValue<RValueEnum<RNoteControllerMode>>>(noteMode, &note.mode);
  RebindValue<RTargetValue>(noteMinValue, &note.value.data.real.current);
  RebindValue<RTargetValue>(noteMaxValue, &note.maxValue.data.real.current);

  // The adapter's enable flags may have changed since the copies were taken, for example when
  // settings were loaded.
  ReadEnableSwitches();
  // These controls are not in valueControls and need their own call after rebinding. The casts
  // give the braced list a single element type, which the loop requires.
  for (RControl* control : {static_cast<RControl*>(controllerChannel), static_cast<RControl*>(controllerSource),
                            static_cast<RControl*>(controllerRangeMode), static_cast<RControl*>(noteChannel),
                            static_cast<RControl*>(noteNumber), static_cast<RControl*>(noteMode)})
    control->Invalidate();
  for (RControl* control : valueControls)
    control->Invalidate();
  RWindow::Invalidate();
}

int32_t Editor::OnCurrentItem(ROnNotifyParams*)
{
  // The new selection has its own fields and learn flag, so a redraw alone would still show the
  // previous slot's values.
  Invalidate();
  Redraw();
  return 0;
}

int32_t Editor::OnSettingsLoaded(ROnNotifyParams*)
{
  Invalidate();
  Redraw();
  return 0;
}

int32_t Editor::RefreshControllerEditor(ROnNotifyParams*)
{
  // While the window is being built it is not yet the current one, so a notification that arrives
  // then does not reach lists and controls that are still null. A closed window no longer passes
  // either.
  if (adapter.currentControllerEditor != this)
    return 0;
  // The bindings stay as they are, since the selection has not changed; only the drawn state is
  // renewed. The qualified call runs RControl's version and skips any override in the list class.
  controllersList->RControl::Invalidate();
  notesList->RControl::Invalidate();
  for (RControl* control : valueControls)
    control->Invalidate();
  return 0;
}

int32_t Editor::OnLearnClick(ROnItemParams<RCaptionButton*>* parameters)
{
  // The byte has already changed when this runs, so it is stored for the slot that is selected
  // now. The flags of other slots stay as they were, which means several slots can be armed at
  // once and take the same message.
  if (parameters->item == controllerLearnButton)
    controllerLearn[CurrentController()] = learnShown[0];
  else if (parameters->item == noteLearnButton)
    noteLearn[CurrentNoteController()] = learnShown[1];
  return 0;
}

int32_t Editor::UpdatePanels(ROnItemParams<RCaptionButton*>*)
{
  {
    // All three flags are written in one go, whichever switch was clicked; those that were not
    // clicked are written with the value shown. The lock ends before the panels are touched and
    // redrawn.
    RLockGuard guard(adapter.processingLock);
    SetEnabledByte(adapter.controllersEnabled, enableShown[0]);
    SetEnabledByte(adapter.noteControllersEnabled, enableShown[1]);
    SetEnabledByte(adapter.presetSwitchEnabled, enableShown[2]);
  }
  controllersPanel->childrenEnabled = enableShown[0] != 0;
  notesPanel->childrenEnabled = enableShown[1] != 0;
  triggerPanel->childrenEnabled = enableShown[2] != 0;
  Redraw();
  return 0;
}

int32_t Editor::LearnController(RLearnParams* parameters)
{
  if (!IsWindowVisible())
    return 0;  // only a window on display learns
  bool took = false;
  bool triggerTook = false;
  {
    // Covers the whole pass, so the audio side does not see a slot with the new channel and the
    // old controller number.
    RLockGuard guard(adapter.processingLock);
    for (int32_t slot = 0; slot < SlotCount; ++slot)
    {
      // A controller that moves on sends the same learn with every message: only a change
      // repaints, or a stream of them would keep the GUI thread laying out the window.
      RController& c = adapter.controllers[slot];
      // An armed slot at channel 1, controller 7 takes a message from channel 1, controller 74;
      // the next message from 74 finds both fields equal and is skipped. The learn flag is not
      // cleared, so the slot keeps following the latest controller until learning is switched off.
      if (controllerLearn[slot] == 0 || (c.channel == parameters->channel && c.controller == parameters->number))
        continue;
      c.channel = parameters->channel;
      c.controller = parameters->number;
      took = true;
    }
    if (triggerLearn != 0 &&
        (adapter.presetSwitchChannel != parameters->channel || adapter.presetSwitchController != parameters->number))
    {
      // The trigger learns independently of the slots: one message can set armed slots and the
      // trigger together.
      adapter.presetSwitchChannel = parameters->channel;
      adapter.presetSwitchController = parameters->number;
      triggerTook = true;
    }
  }
  // Done after the lock is released, so laying out and drawing the window does not hold up other
  // users of the adapter.
  if (took)
  {
    Invalidate();
    Redraw();
  }
  // The trigger's values stay bound to the adapter's fields, so its panel needs no rebinding, just
  // a redraw.
  if (triggerTook)
    triggerPanel->Redraw();
  return 0;
}

// Works like LearnController, with the message's number taken as a note. The trigger takes no
// part, since it is switched by a controller.
int32_t Editor::LearnNote(RLearnParams* parameters)
{
  if (!IsWindowVisible())
    return 0;
  bool took = false;
  {
    RLockGuard guard(adapter.processingLock);
    for (int32_t slot = 0; slot < SlotCount; ++slot)
    {
      RNoteController& n = adapter.noteControllers[slot];
      // A repeated note from the same channel changes nothing and so causes no repaint; a
      // different one replaces it while the slot stays armed.
      if (noteLearn[slot] == 0 || (n.channel == parameters->channel && n.note == parameters->number))
        continue;
      n.channel = parameters->channel;
      n.note = parameters->number;
      took = true;
    }
  }
  if (took)
  {
    Invalidate();
    Redraw();
  }
  return 0;
}

int32_t Editor::OnClosed(ROnNotifyParams*)
{
  // The comparison keeps a window that has been replaced from clearing the pointer to its
  // successor.
  if (adapter.currentControllerEditor == this)
    adapter.currentControllerEditor = nullptr;
  // Learning ends with the window: every slot, the trigger and the two displayed copies are
  // cleared, so no armed flag is left if the window is shown again.
  for (uint8_t& on : controllerLearn)
    on = 0;
  for (uint8_t& on : noteLearn)
    on = 0;
  triggerLearn = 0;
  learnShown[0] = learnShown[1] = 0;
  return 0;
}

void Editor::ChooseParameter(bool notes)
{
  // The slot is fixed before the dialog opens, so the choice goes to the slot whose button was
  // pressed. The references below point into the adapter, not into the window.
  const int32_t slot = notes ? CurrentNoteController() : CurrentController();
  int32_t& index = notes ? adapter.noteControllers[slot].parameterIndex : adapter.controllers[slot].parameterIndex;
  RString& name = notes ? adapter.noteControllers[slot].parameterName : adapter.controllers[slot].parameterName;
  // The window may be deleted while the selection runs (another one opened, the editor closed).
  const RControlWatch alive(this);
  const int32_t chosen = RSelectPluginParameter(adapter, this, index);
  // The test has to come before any member is used, adapter included, because the window may no
  // longer exist. A cancelled dialog returns -1 and leaves the slot unchanged.
  if (chosen < 0 || alive.IsGone())
    return;
  const RString identifier = adapter.GetParameterID(chosen);
  {
    // Index and name change together under the lock, so a reader that holds it does not find the
    // new parameter with the old name. The identifier was fetched beforehand to keep this stretch
    // short.
    RLockGuard guard(adapter.processingLock);
    index = chosen;
    name = identifier;
  }
  (notes ? noteParameter : controllerParameter)->SetContent(Text(identifier));
  Invalidate();
  Redraw();
}

int32_t Editor::SelectControllerParameter(ROnClickParams*)
{
  ChooseParameter(false);
  return 0;
}

int32_t Editor::SelectNoteControllerParameter(ROnClickParams*)
{
  ChooseParameter(true);
  return 0;
}

bool Editor::CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control)
{
  return GetPresetDisplayName(element, content, control);
}

bool Editor::StorePreset(RXmlItem& element, int32_t count, RControl* parent, bool keepName)
{
  // The name is asked for before the lock is taken; a dialog waiting for the user with the
  // processing lock held would stall the audio side. False means that nothing was stored.
  if (!RAskPresetName(element, count, parent, keepName))
    return false;
  // StoreControllers serves both directions, and the first member selects which: true writes the
  // slots into the element, false in LoadPreset reads them from it.
  RStoreContext context{true, &element};
  RLockGuard guard(adapter.processingLock);
  adapter.StoreControllers(&context);
  return true;
}

bool Editor::LoadPreset(RXmlItem& element, RControl*)
{
  {
    // The plug-in lock is taken before the processing lock. Code that needs both has to keep this
    // order, or two threads could each hold one and wait for the other. Both are released before
    // the window is redrawn.
    RSynchronizerGuard pluginGuard(adapter.pluginLock);
    RLockGuard guard(adapter.processingLock);
    RStoreContext context{false, &element};
    adapter.StoreControllers(&context);
  }
  Redraw();
  Invalidate();
  return true;
}

// Instantiates the preset manager for this window type here, where the window's preset methods are
// defined.
template class RPresetManagerT<RAudioEffectPluginToAudioPluginAdapter::ControllerEditor>;

// Replaces any open settings window with a new one. The new window is built first, so if its
// constructor throws, the steps below do not run and the old window stays in place.
void RShowControllerEditor(RAudioEffectPluginToAudioPluginAdapter& adapter, int32_t firstSlot, bool learn)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::ShowControllerEditor", [&] {
    auto* window = new Editor(adapter, firstSlot, learn);
    adapter.DestroyControllerEditor();
    adapter.heldControllerEditor = window;
    // Set before the window is shown, since RefreshControllerEditor ignores notifications for a
    // window that is not the current one.
    adapter.currentControllerEditor = window;
    window->ShowWindow();
  });
}

void RShowMIDISettings(RAudioEffectPluginToAudioPluginAdapter& adapter)
{
  // Slot -1 means that no particular slot is asked for.
  RShowControllerEditor(adapter, -1, false);
}

// Shows the plug-in's parameters in a modal tree and returns the chosen index, or -1 when the
// dialog is not confirmed. It changes nothing itself; the caller stores the result.
int32_t RSelectPluginParameter(RAudioPlugin& plugin, RControl* owner, int32_t current)
{
  RStringListBoxWithTreeWindow window(RString("SelectParameter"), T("Select parameter"), T("Global"));
  // Room for the groups' and the parameters' names.
  window.minClientWidth = 520;
  window.minClientHeight = 360;
  const int32_t count = plugin.GetParameterCount();
  for (int32_t index = 0; index < count; ++index)
  {
    // Grouped under the prefix of the parameter object, where it has one.
    RStringList path;
    // This owner is the index of a parameter object and hides the function's argument of the same
    // name inside the loop; ShowModal below gets the control again.
    const int32_t owner = plugin.FindAdapter(index);
    if (owner >= 0 && !plugin.adapters[owner]->prefix.IsEmpty())
      path.Add(plugin.adapters[owner]->prefix);
    // A parameter without a prefix has a path of just its name and so stands outside the prefix
    // groups.
    path.Add(plugin.GetParameterName(index));
    window.AddItem(path, index + 1);  // identifier 0 is none
  }
  // An index outside the current parameter list preselects nothing, which also covers a negative
  // one.
  if (current >= 0 && current < count)
    window.SelectItem(current + 1);
  if (window.ShowModal(owner) != ModalOk)
    return -1;
  // Undoes the shift made when the items were added: parameter 0 was added as 1 and comes back as
  // 0. An identifier of 0 gives -1, the same answer as a cancelled dialog.
  return window.GetSelectedId() - 1;
}
