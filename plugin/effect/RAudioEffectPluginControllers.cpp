/*
 * Turns MIDI input into parameter changes and keeps the assignments that say how. Notes,
 * controllers, aftertouch and pitch bend arrive in the Process methods, which call the base class
 * first, then run the matching assignments through SetParameter, feed the preset switch and report
 * the message to the learn events. Channels are compared as the MIDI channel plus one, and
 * aftertouch, pitch bend and notes share the controller numbers 128 to 131. Assignments save and
 * load through their Store methods, which bound what they have read and turn a stored parameter
 * name back into an index.
 */
#include <cmath>
#include <utility>

#include "foundation/REnumerations.h"
#include "foundation/RExceptionReporter.h"
#include "io/RXmlItem.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/effect/RParameterTextFunctions.h"
#include "plugin/effect/RSettingsExchange.h"

using Adapter = RAudioEffectPluginToAudioPluginAdapter;

namespace
{
// The pitch of key 60: three semitones above 440 Hz.
const double kReferenceFrequency = 440.0 * std::pow(2.0, 0.25);

void SetUpReal(RParameterDescription& description, const char* name, double defaultValue,
               RParameterTextCallback text = nullptr)
{
  description.SetupFloat(RString(name), RString(), RString(), 0.0, 1.0, defaultValue, RString(), text);
}

void SetUpBool(RParameterDescription& description, const char* name)
{
  description.SetupBool(RString(name), RString(), RString(), false, false);
}

// The assignments' values are read by the MIDI and GUI threads while a load writes them.
// [any thread]
double Real(const RParameterDescription& description)
{
  return RParameterDescription::ReadShared(description.data.real.current);
}

void SetReal(RParameterDescription& description, double value)
{
  RParameterDescription::WriteShared(description.data.real.current, value);
}

bool On(const RParameterDescription& description)
{
  return RParameterDescription::ReadShared(description.data.onOff.current) != 0;
}

void SetOn(RParameterDescription& description, bool on)
{
  RParameterDescription::WriteShared(description.data.onOff.current, decltype(description.data.onOff.current)(on ? 1 : 0));
}

// An assigned channel of 0 listens to all channels. The key is the MIDI channel plus one, so
// channel 0 arrives as 1 and is not mistaken for that wildcard.
bool ChannelMatches(int32_t assigned, int32_t key)
{
  return assigned == 0 || assigned == key;
}

void ExchangeBool(RStoreContext& context, const char* key, RParameterDescription& description)
{
  bool on = On(description);
  ExchangeBool(context, context.item, key, on);
  if (!context.storing)
    SetOn(description, on);
}

// A save leaves the attribute out when the value equals omitted, and a load takes missing when the
// attribute is absent. The two must agree, or a setting left out on save would come back as
// something else.
void ExchangeReal(RStoreContext& context, const char* key, RParameterDescription& description, double omitted,
                  double missing)
{
  RXmlItem* item = context.item;
  const RString name(key);
  if (context.storing)
  {
    // The tolerance is so small that in practice only the omitted value itself matches. The
    // attribute is removed rather than skipped, so a number from an earlier save into the same
    // item does not survive.
    if (std::fabs(Real(description) - omitted) < 1e-50)
      item->RemoveAttribute(name);
    else
      item->SetAttributeDouble(name, Real(description));
  }
  else
    SetReal(description, item->HasAttribute(name) ? RString::ToReal(item->GetAttribute(name, RString())) : missing);
}

// A loaded number kept within the range the assignments know; stored files are outside data.
int32_t Within(int32_t value, int32_t low, int32_t high)
{
  return value < low ? low : (value > high ? high : value);
}

// A loaded fraction within 0..1; what is no number takes the fallback.
void KeepFraction(RParameterDescription& description, double fallback)
{
  const double v = Real(description);
  // Only NaN differs from itself; it would slip through both range comparisons, so it is caught
  // first.
  SetReal(description, v != v ? fallback : (v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v)));
}

// A host's change of an assignment's parameter reaches the MIDI settings window through the
// parameter's editor refresh.
void RefreshEditorOnChange(ParameterMainBase* parameter)
{
  // The cast is unchecked, so pass only what RCreateCustomParameter returned.
  if (parameter != nullptr)
    static_cast<ParameterBaseCustom*>(parameter)->updateEditor = true;
}

// Only the name is saved. The index is looked up again on load, because indices can shift when the
// parameters are rebuilt. Without an owner the index becomes 0.
void ExchangeName(RStoreContext& context, RString& parameterName, int32_t& parameterIndex, Adapter* owner)
{
  if (context.storing)
  {
    context.item->SetAttribute(RString("ParameterName"), parameterName);
    return;
  }
  parameterName = context.item->GetAttribute(RString("ParameterName"), RString());
  parameterIndex = owner != nullptr ? owner->FindParameterByName(parameterName, &parameterName) : 0;
}
}  // namespace

// --- assignments ---

Adapter::RController::RController()
{
  SetUpBool(enabled, "Enabled");
  SetUpReal(value, "Value", 0.0, ParameterPercentText);
  SetUpReal(maxValue, "MaxValue", 1.0, ParameterPercentText);
  SetUpReal(range, "Range", 1.0, ParameterPercentText);
  SetUpBool(invert, "Invert");
}

// Spreads a source of 0..1 over the part of the parameter's range that rangeMode picks. After the
// optional inversion x runs -1..1 and b runs 0..1; the modes around a centre use x, the one-sided
// ones and Interval use b.
double Adapter::RController::Map(double source) const
{
  double x = source * 2.0 - 1.0;
  if (On(invert))
    x = -x;
  const double b = (x + 1.0) / 2.0;
  const double v = Real(value);
  const double m = Real(maxValue);
  const double r = Real(range);
  switch (rangeMode)
  {
    case UpAndDown:
      // The swing shrinks to reach the nearer end, so it stays symmetric about v: v = 0.3 and r =
      // 1 give min(0.5, 0.3, 0.7) = 0.3, hence 0..0.6.
      return v + x * std::fmin(std::fmin(r / 2.0, v), 1.0 - v);
    case FullRange:
    {
      // Here the width is kept and the centre moves instead: v = 0.9 and r = 0.4 put it at 0.8, so
      // the result spans 0.6..1.
      const double upper = std::fmin(v, 1.0 - r / 2.0);
      const double centre = upper < r / 2.0 ? r / 2.0 : upper;
      return centre + x * r / 2.0;
    }
    case UpOnly:
      // The reach is cut off at the top: v = 0.7 and r = 0.5 leave 0.3, so the result runs 0.7..1.
      return v + b * std::fmin(r, 1.0 - v);
    case DownOnly:
      return v - b * std::fmin(v, r);
    case Interval:
      // m may lie below v, and the result then falls as b rises: v = 0.8, m = 0.2 and b = 0.25
      // give 0.65.
      return v + b * (m - v);
    default:
      return v;
  }
}

void Adapter::RController::Store(RStoreContext& context)
{
  ExchangeBool(context, "Enabled", enabled);
  ExchangeName(context, parameterName, parameterIndex, owner);
  ExchangeReal(context, "Value", value, 0.0, 0.0);
  ExchangeReal(context, "MaxValue", maxValue, 0.0, 0.0);
  ExchangeReal(context, "Range", range, 1.0, 1.0);
  ExchangeInt(context, context.item, "Channel", channel, 0, 0);
  ExchangeInt(context, context.item, "Controller", controller, 1, 1);
  // The attribute called FullRange holds the whole mode number, not a yes or no.
  ExchangeInt(context, context.item, "FullRange", rangeMode, -2147483647 - 1, UpOnly);
  ExchangeBool(context, "Invert", invert);
  if (context.storing)
    return;
  // Bounding is needed only after a load. Numbers past the MIDI controllers are fed by this
  // adapter: 128 is aftertouch, 129 pitch bend, 130 the velocity of presses and releases, 131 that
  // of presses only.
  channel = Within(channel, 0, 16);
  controller = Within(controller, 0, 131);
  rangeMode = Within(rangeMode, UpAndDown, Interval);
  KeepFraction(value, 0.0);
  KeepFraction(maxValue, 1.0);
  KeepFraction(range, 1.0);
}

Adapter::RNoteController::RNoteController()
{
  SetUpBool(enabled, "Enabled");
  SetUpReal(value, "Value", 0.0, ParameterPercentText);
  SetUpReal(maxValue, "MaxValue", 1.0, ParameterPercentText);
}

// The bend is in semitones, may be fractional and is added to the key before the frequency is
// worked out. A maxValue below value makes the parameter fall as the key rises.
double Adapter::RNoteController::NoteValue(int32_t key, double bend) const
{
  const double f = kReferenceFrequency * std::pow(2.0, (key + bend - 60.0) / 12.0);
  // 19980 is 20000 - 20 and 3 is log10(20000 / 20), so both scales map 20 Hz to 0 and 20 kHz to 1.
  // Key 60 without bend, about 523 Hz, gives 0.025 linear and 0.47 logarithmic.
  double d = mode == Linear ? (f - 20.0) / 19980.0 : (std::log10(f) - std::log10(20.0)) / 3.0;
  // Keys beyond 20 Hz ... 20 kHz give the ends of the range, not values outside it.
  d = d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
  return Real(value) + d * (Real(maxValue) - Real(value));
}

void Adapter::RNoteController::Store(RStoreContext& context)
{
  RXmlItem* item = context.item;
  ExchangeBool(context, "Enabled", enabled);
  ExchangeName(context, parameterName, parameterIndex, owner);
  // The mode is saved by name; a number outside 0..5 is written as mode 1.
  if (context.storing)
    item->SetAttribute(RString("Mode"), NoteControllerModeName(RNoteControllerMode(mode >= 0 && mode < 6 ? mode : 1)));
  else
  {
    mode = item->HasAttribute(RString("Mode")) ? int32_t(ParseNoteControllerMode(item->GetAttribute(RString("Mode"), RString())))
                                               : int32_t(Logarithmic);
    // A Logarithmic attribute overrides Mode when both are present: 0 picks the linear scale,
    // another number the logarithmic one.
    if (item->HasAttribute(RString("Logarithmic")))
      mode = RString::ToInteger(item->GetAttribute(RString("Logarithmic"), RString()), 10) != 0 ? Logarithmic : Linear;
  }
  ExchangeInt(context, context.item, "Channel", channel, 0, 0);
  ExchangeInt(context, context.item, "Note", note, 48, 48);
  ExchangeReal(context, "Value", value, 0.0, 0.0);
  ExchangeReal(context, "MaxValue", maxValue, 1.0, 1.0);
  if (context.storing)
    return;
  mode = Within(mode, Linear, SwitchAllOctaves);
  channel = Within(channel, 0, 16);
  note = Within(note, 0, 127);
  KeepFraction(value, 0.0);
  KeepFraction(maxValue, 1.0);
}

// --- parameters of the assignments ---

void Adapter::CreateControllerParameters()
{
  // Host names count from 1 while the array counts from 0, so controllers[0] yields "Controller 1
  // Enabled".
  for (int32_t n = 1; n <= ControllerCount; ++n)
  {
    RController& controller = controllers[n - 1];
    RParameterDescription* descriptions[5] = {&controller.enabled, &controller.value, &controller.maxValue,
                                              &controller.range, &controller.invert};
    const RString prefix = RString("Controller ") + RString::FromInteger(n) + RString(" ");
    for (RParameterDescription* description : descriptions)
    {
      // The prefix is written into the description itself, so this method may run only once per
      // adapter; a second run would yield "Controller 1 Controller 1 Enabled".
      description->name = prefix + description->name;
      RefreshEditorOnChange(RCreateCustomParameter(*this, *description, RString("MIDI controllers"), 73));
    }
  }
  for (int32_t n = 1; n <= ControllerCount; ++n)
  {
    RNoteController& controller = noteControllers[n - 1];
    RParameterDescription* descriptions[3] = {&controller.enabled, &controller.value, &controller.maxValue};
    const RString prefix = RString("Note controller ") + RString::FromInteger(n) + RString(" ");
    for (RParameterDescription* description : descriptions)
    {
      description->name = prefix + description->name;
      RefreshEditorOnChange(RCreateCustomParameter(*this, *description, RString("MIDI note controllers"), 73));
    }
  }
}

// --- MIDI ---

void Adapter::PostLearn(REvent<RLearnParams, RHandlerNoAdditionals>& event, int32_t channel, int32_t number)
{
  // The event is recognised by its address, which picks the slot that belongs to it.
  std::atomic<int64_t>& pending = &event == &noteLearnEvent ? pendingNoteLearn : pendingControllerLearn;
  // Both numbers share one 64-bit atomic, so a reader never pairs the channel of one message with
  // the number of another. Channel 2 with number 64 is stored as 2 * 2^32 + 64. The uint32_t casts
  // keep a negative number from spreading its sign bits into the channel's half. A learn still
  // waiting is replaced.
  pending.store(int64_t(uint32_t(channel)) << 32 | int64_t(uint32_t(number)), std::memory_order_relaxed);
  PostPendingLearns();
}

// Hands waiting learns to the event processor. Without a processor they stay in their slots, and
// BeginBlock tries again with a later block.
void Adapter::PostPendingLearns()
{
  REventProcessor* processor = RPluginWindowSystem::GetEventProcessor();
  if (processor == nullptr)
    return;
  const std::pair<REvent<RLearnParams, RHandlerNoAdditionals>*, std::atomic<int64_t>*> learns[] = {
      {&controllerLearnEvent, &pendingControllerLearn}, {&noteLearnEvent, &pendingNoteLearn}};
  for (const auto& [event, pending] : learns)
  {
    // Reading and emptying the slot is one step, so two threads in here cannot both post the same
    // learn.
    const int64_t packed = pending->exchange(NoLearn, std::memory_order_relaxed);
    if (packed == NoLearn)
      continue;
    const RLearnParams record{nullptr, this, int32_t(uint32_t(packed >> 32)), int32_t(uint32_t(packed))};
    // Put back unless a newer learn came meanwhile.
    int64_t none = NoLearn;
    if (event->TryPostLatest(processor, record) < 0)
      pending->compare_exchange_strong(none, packed, std::memory_order_relaxed);
  }
}

// The loop does not stop at the first match, so one controller can drive several parameters, each
// through its own Map.
void Adapter::ApplyMIDIController(int32_t channelKey, int32_t controller, double value)
{
  if (!controllersEnabled)
    return;
  for (RController& assignment : controllers)
  {
    if (!On(assignment.enabled) || !ChannelMatches(assignment.channel, channelKey) ||
        assignment.controller != controller)
      continue;
    SetParameter(assignment.parameterIndex, assignment.Map(value), 0);
  }
}

// Splits the controller's travel into thirds: entering the lowest steps back, entering the highest
// steps on. Going from 0.5 to 0.7 steps once, from 0.7 to 0.9 does nothing more, and the value
// must drop below 2/3 before it can step on again.
void Adapter::PresetSwitch(int32_t channelKey, int32_t controller, double value)
{
  if (!presetSwitchEnabled || !ChannelMatches(presetSwitchChannel, channelKey) || presetSwitchController != controller)
    return;
  if (presetSwitchLastValue >= 1.0 / 3.0 && value < 1.0 / 3.0)
    StepPreset(-1);
  else if (presetSwitchLastValue < 2.0 / 3.0 && value >= 2.0 / 3.0)
    StepPreset(1);
  // Reached only by messages that passed the first test, so other controllers do not disturb the
  // comparison.
  presetSwitchLastValue = value;
}

void Adapter::ProcessNote(RMIDINoteEvent* event)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::ProcessNote", [&] {
    RMIDIProcessor::ProcessNote(event);
    // This is the channel as ChannelMatches wants it; the note number is event->note.
    const int32_t key = event->channel + 1;
    if (controllersEnabled)
    {
      for (RController& assignment : controllers)
      {
        if (!On(assignment.enabled) || !ChannelMatches(assignment.channel, key))
          continue;
        if (assignment.controller == 130 || (assignment.controller == 131 && event->on))
          SetParameter(assignment.parameterIndex, assignment.Map(event->velocity), 0);
      }
    }
    if (presetSwitchEnabled && ChannelMatches(presetSwitchChannel, key) &&
        (presetSwitchController == 130 || (presetSwitchController == 131 && event->on)))
      StepPreset(1);
    // Notes are reported as 131, so an assignment given this number answers to presses and not to
    // releases.
    PostLearn(controllerLearnEvent, key, 131);
    if (noteControllersEnabled)
    {
      // ProcessPitchBend reads this count, to leave the parameters alone while no key is down.
      heldNotes += event->on ? 1 : -1;
      for (RNoteController& assignment : noteControllers)
      {
        if (!On(assignment.enabled) || !ChannelMatches(assignment.channel, key))
          continue;
        const int32_t note = event->note;
        const bool same = note == assignment.note;
        // The remainder names the key within its octave: notes 48 and 60 both give 0 and match, 61
        // gives 1 and does not.
        const bool sameClass = note % 12 == assignment.note % 12;
        switch (assignment.mode)
        {
          case RNoteController::Linear:
          case RNoteController::Logarithmic:
            if (event->on)
            {
              SetParameter(assignment.parameterIndex, assignment.NoteValue(note, pitchBend), 0);
              // Kept so that ProcessPitchBend can work out this key's value again with a new bend.
              lastNote = event->note;
            }
            break;
          case RNoteController::OnOff:
          case RNoteController::OnOffAllOctaves:
            // A press sets maxValue and the release sets value, so the parameter follows the key
            // for as long as it is held.
            if (assignment.mode == RNoteController::OnOff ? same : sameClass)
              SetParameter(assignment.parameterIndex, event->on ? Real(assignment.maxValue) : Real(assignment.value), 0);
            break;
          case RNoteController::Switch:
          case RNoteController::SwitchAllOctaves:
            // Each press flips the parameter and releases are ignored. The choice rests on the
            // parameter's present value, not on a remembered state, so a change made elsewhere
            // counts: with value 0.2 and maxValue 0.8, a parameter found at 0.3 goes to 0.8.
            if (event->on && (assignment.mode == RNoteController::Switch ? same : sameClass))
              SetParameter(assignment.parameterIndex,
                           GetParameter(assignment.parameterIndex) < 0.5 ? Real(assignment.maxValue)
                                                                         : Real(assignment.value),
                           0);
            break;
          default:
            break;
        }
      }
    }
    PostLearn(noteLearnEvent, key, event->note);
  });
}

bool Adapter::ProcessMIDIController(int32_t delta, double time, int32_t channel, int32_t controller, double value)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController", [&] {
    RMIDIProcessor::ProcessMIDIController(delta, time, channel, controller, value);
    ApplyMIDIController(channel + 1, controller, value);
    PresetSwitch(channel + 1, controller, value);
    PostLearn(controllerLearnEvent, channel + 1, controller);
  });
  // The result is the same whether or not an assignment took the message.
  return true;
}

// Aftertouch acts as controller 128. The note goes to the base class alone, so pressure on any key
// drives the same assignments.
void Adapter::ProcessAftertouch(int32_t delta, double time, int32_t channel, int32_t note, double value)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch", [&] {
    RMIDIProcessor::ProcessAftertouch(delta, time, channel, note, value);
    ApplyMIDIController(channel + 1, 128, value);
    PresetSwitch(channel + 1, 128, value);
    PostLearn(controllerLearnEvent, channel + 1, 128);
  });
}

void Adapter::ProcessPitchBend(int32_t delta, double time, int32_t channel, double bend)
{
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend", [&] {
    RMIDIProcessor::ProcessPitchBend(delta, time, channel, bend);
    // Moves the bend from -1..1 to the 0..1 that Map expects; a wheel at rest gives 0.5.
    const double value = (bend + 1.0) / 2.0;
    ApplyMIDIController(channel + 1, 129, value);
    PresetSwitch(channel + 1, 129, value);
    // A held key must follow the wheel, so its value is worked out again from lastNote. NoteValue
    // gets the member pitchBend, in semitones, and not the -1..1 argument.
    if (noteControllersEnabled && heldNotes > 0)
      for (RNoteController& assignment : noteControllers)
        if (On(assignment.enabled) && ChannelMatches(assignment.channel, channel + 1) &&
            (assignment.mode == RNoteController::Linear || assignment.mode == RNoteController::Logarithmic))
          SetParameter(assignment.parameterIndex, assignment.NoteValue(lastNote, pitchBend), 0);
    PostLearn(controllerLearnEvent, channel + 1, 129);
  });
}
