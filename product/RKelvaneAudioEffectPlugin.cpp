/*
 * Defines the effect's parameters, bounds its delay, saves and restores its state, and runs the
 * editor's lifetime and log line. The applied delay is the detected request plus the Delay
 * parameter, limited on every read; the tail and the log both use it. Parameter changes and loads
 * may come from other threads, so they only set logDirty, and ProcessUpdate takes that flag and
 * redraws the log. The editor pointer changes under the lock in use, while the view is built and
 * detached outside it.
 */
#include "product/RKelvaneAudioEffectPlugin.h"

#include <cmath>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RXmlItem.h"
#include "plugin/effect/RParameterTextFunctions.h"

// Stays null until the editor layer registers a factory; until then CreateEditor returns without
// building anything.
RKelvaneEditorFactory RKelvaneAudioEffectPlugin::sEditorFactory = nullptr;

namespace {

// The position in this list is the group index, which also selects the entry in the static
// per-group arrays, so the number of letters must agree with GroupCount.
const char* const kGroupNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                   "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kAlgorithmNames[] = {"Standard", "Standard with phase"};

void SetUpList(RParameterDescription& description, const char* displayName, const char* id, const char* help,
               const char* const* items, int32_t count, int32_t defaultValue)
{
  description.kind = RParameterDescription::Enumeration;
  description.name = displayName;
  description.identifier = id;
  description.help = help;
  description.data.enumeration = {items, count, defaultValue, defaultValue, 0, 0};
}

} // namespace

RKelvaneAudioEffectPlugin::RKelvaneAudioEffectPlugin()
{
  analysisWindow.type = RSignalWindow::Hann;
  analysisWindow.kaiserAttenuation = 170.0;
  SetUpParameters();
  // GetGroup reads through this pointer, so it has to be set before Register makes the instance
  // reachable for the other members.
  groupIndexInUse = &parameters[GroupParameter].data.enumeration.current;
  state.descriptions = parameters;
  state.descriptionCount = ParameterCount;
  state.flags0 |= 0x04;
  analysisFrame.AppendFilled(FrameSize, 0.0f);
  analysisWindow.Set(FrameSize, RSignalWindow::Hann, false);
  Register();
}

RKelvaneAudioEffectPlugin::~RKelvaneAudioEffectPlugin()
{
  // Destructors are noexcept by default: an RException that left this one would terminate the
  // process.
  try
  {
    Unregister();
  }
  catch (const RException&)
  {
    // Already out of the list.
  }
}

void RKelvaneAudioEffectPlugin::SetUpParameters()
{
  // These bits are cleared from flags0 below. Group, Algorithm and Noise floor lose both, Maximum
  // delay loses only the host bit, and Delay keeps what its set-up gave it.
  constexpr uint8_t host = RParameterDescription::HostParameter;
  constexpr uint8_t others = RParameterDescription::AffectsOthers;

  RParameterDescription& group = parameters[GroupParameter];
  SetUpList(group, "Group", "Group", "<name>Group</name> sets which tracks are analysed together: "
            "every instance with the same <value>group</value> letter forms one group.", kGroupNames, 26, 0);
  group.flags0 &= uint8_t(~(host | others));

  RParameterDescription& algorithm = parameters[AlgorithmParameter];
  SetUpList(algorithm, "Algorithm", "Algorithm", "<name>Algorithm</name> chooses between the delay only and the "
            "delay plus polarity. It matters only in the instance whose <reference>Analyse</reference> button is "
            "pressed.", kAlgorithmNames, 2, 1);
  algorithm.flags0 &= uint8_t(~(host | others));

  RParameterDescription& maxDelay = parameters[MaxDelayParameter];
  maxDelay.SetupFloat("Maximum delay", "MaxDelay", "<name>Maximum delay</name> limits the searched offset. "
                      "Microphones are usually within <value>10 ms</value>; larger values can lock onto repetitions "
                      "in the music. It matters only in the instance whose <reference>Analyse</reference> button is "
                      "pressed.", MaxDelayMinimum, MaxDelayMaximum, MaxDelayDefault, RString(),
                      ParameterTimeMSText);
  maxDelay.curve = 1;
  maxDelay.columnCounts[2] = 3;
  maxDelay.positionShifts[0] = 3;
  maxDelay.flags0 &= uint8_t(~host);

  RParameterDescription& delay = parameters[DelayParameter];
  delay.SetupInteger("Delay", "Delay", "<name>Delay</name> moves the computed offset by hand and updates the "
                     "<reference>log</reference> at once. The total delay cannot become negative.", -32, 32, 0,
                     "{0.2} samples", nullptr);

  RParameterDescription& noiseFloor = parameters[NoiseFloorParameter];
  noiseFloor.SetupFloat("Noise floor", "NoiseFloor", "<name>Noise floor</name> separates signal from noise during "
                        "the analysis. It has no effect on the audio or the <reference>meters</reference>.",
                        0.0, 1.0, 0.01, RString(), ParameterRootVolumeText);
  noiseFloor.curve = 2;
  noiseFloor.flags0 &= uint8_t(~(host | others));
}

int32_t RKelvaneAudioEffectPlugin::GetDelayParameter() const
{
  return RParameterDescription::ReadShared(parameters[DelayParameter].data.integer.current);
}

double RKelvaneAudioEffectPlugin::GetRealParameter(int32_t index) const
{
  const RParameterDescription& description = parameters[index];
  if (description.flags0 & RParameterDescription::Interpolating)
    return RParameterDescription::ReadShared(description.data.real.interpolation);
  return RParameterDescription::ReadShared(description.data.real.current);
}

void RKelvaneAudioEffectPlugin::OnParametersChanged()
{
  // Only a flag is set, because the calling thread need not be the GUI thread. Without a sample
  // rate there is no time or distance to show yet.
  if (sampleRate > 0.0)
    logDirty.store(true, std::memory_order_release);
}

double RKelvaneAudioEffectPlugin::GetBoundedSampleRate() const
{
  const double rate = sampleRate;
  // A zero, negative, NaN or too high rate gives MaxSampleRate, so the bounds derived from it are
  // never too small for want of a rate.
  return rate > 0.0 && rate < MaxSampleRate ? rate : MaxSampleRate;
}

int32_t RKelvaneAudioEffectPlugin::GetMaxRequestedDelay() const
{
  // Uses the top of the parameter's range, not its current value, so turning the control never
  // moves the bound. At 48000 Hz and 1 s it is 2 * 48000 = 96000 samples; at the highest rate it
  // is 1536000, well within int32_t.
  return 2 * int32_t(GetBoundedSampleRate() * parameters[MaxDelayParameter].data.real.maximum);
}

int32_t RKelvaneAudioEffectPlugin::GetMaxAppliedDelay() const
{
  return GetMaxRequestedDelay() + parameters[DelayParameter].data.integer.maximum;
}

int32_t RKelvaneAudioEffectPlugin::GetAppliedDelay() const
{
  const int64_t limit = GetMaxAppliedDelay();
  // Summed in 64 bits so that the addition cannot overflow before it is limited. A request of 10
  // with Delay at -32 gives -22, which becomes 0.
  const int64_t d = int64_t(requestedDelay.load(std::memory_order_relaxed)) + GetDelayParameter();
  return int32_t(d < 0 ? 0 : (d > limit ? limit : d));
}

int32_t RKelvaneAudioEffectPlugin::GetTail()
{
  return GetAppliedDelay();
}

bool RKelvaneAudioEffectPlugin::Store(RXmlItem* item)
{
  const bool result = RPlugin::Store(item);
  // The request is saved without the Delay parameter, which GetAppliedDelay adds again. With a
  // request of 100 and Delay at 5, saving 105 would play 110 after a load.
  item->SetAttributeInt("RequestedDelay", requestedDelay.load(std::memory_order_relaxed));
  item->SetAttributeInt("MainTrack", mainTrack.load(std::memory_order_relaxed) ? 1 : 0);
  item->SetAttributeInt("InvertPhase", invertPhase.load(std::memory_order_relaxed) ? 1 : 0);
  // The bypass belongs to the whole group, yet each member saves it with its own state.
  item->SetAttributeInt("GroupBypass", sGroupBypass[GetGroup()].load(std::memory_order_relaxed) ? 1 : 0);
  return result;
}

bool RKelvaneAudioEffectPlugin::Load(RXmlItem* item)
{
  RSynchronizerGuard guard(*lockInUse);
  const bool result = RPlugin::Load(item);
  // A missing attribute reads as 0, so state without these keys loads with no delay and the flags
  // off.
  auto read = [item](const char* key) { return RString::ToInteger(item->GetAttribute(key, "0"), 10); };
  // Stored state is outside data: every value is brought into its range.
  for (RParameterDescription& description : parameters)
  {
    RParameterDescription::RealData& real = description.data.real;
    // NaN compares false with both limits, so a clamp by comparison could let it through; it is
    // replaced by the default first. An infinite value also becomes the default, not the nearest
    // limit.
    if (description.kind == RParameterDescription::Real && !std::isfinite(RParameterDescription::ReadShared(real.current)))
      RParameterDescription::WriteShared(real.current, real.defaultValue);
    description.ClampValue();
  }
  // A detection handed over before the load leaves the loaded delay and polarity alone.
  analysisEpoch.fetch_add(1, std::memory_order_acq_rel);
  const int64_t delay = read("RequestedDelay");
  // Depends on the sample rate known now. Before set-up the bound is 1536000 samples, so a long
  // saved delay survives, and GetAppliedDelay limits it again once the real rate is known.
  const int32_t maxDelay = GetMaxRequestedDelay();
  requestedDelay.store(delay < 0 ? 0 : (delay > maxDelay ? maxDelay : int32_t(delay)), std::memory_order_relaxed);
  mainTrack.store(uint8_t(read("MainTrack")) != 0, std::memory_order_relaxed);
  invertPhase.store(uint8_t(read("InvertPhase")) != 0, std::memory_order_relaxed);
  // Has to follow the parameter load and clamp, since GetGroup must name the loaded group. The
  // value replaces the bypass for every member of that group, so the last member loaded decides.
  sGroupBypass[GetGroup()].store(read("GroupBypass") != 0, std::memory_order_relaxed);
  {
    // A load into another group leaves no set-up to size that group's step list.
    RSynchronizerGuard instances(sInstancesLock);
    // sInstancesLock is taken here while the lock in use is already held; code that needs both
    // must keep this order to avoid a deadlock.
    SizeStepMembers(GetGroup());
  }
  // The host may load on any thread: the editor's next refresh shows the loaded state.
  logDirty.store(true, std::memory_order_release);
  return result;
}

void RKelvaneAudioEffectPlugin::ProcessUpdate()
{
  GuardedStep("RKelvaneAudioEffectPlugin::ProcessUpdate", [this] {
    RKelvaneEditorView* view = editorView.load(std::memory_order_acquire);
    if (view == nullptr)
      return;
    view->Refresh();
    // The flag is cleared before the log is read. A change that arrives during the update sets it
    // again and is shown at the next refresh, whereas clearing it afterwards would lose that
    // change.
    if (logDirty.exchange(false, std::memory_order_acq_rel))
      UpdateLog();
  });
}

void RKelvaneAudioEffectPlugin::CreateEditor(intptr_t context)
{
  // The context is the address of a control pointer, not the control itself; zero means there is
  // no parent.
  RControl* parent = context != 0 ? *reinterpret_cast<RControl**>(context) : nullptr;
  if (parent == nullptr || sEditorFactory == nullptr || editorView.load(std::memory_order_acquire) != nullptr)
    return;
  // Built before the lock is taken, so that blocks are not kept from it while the panel is made.
  RKelvaneEditorView* view = sEditorFactory(*this, parent);
  if (view == nullptr)
    return;
  {
    RSynchronizerGuard guard(*lockInUse);
    editorView.store(view, std::memory_order_release);
  }
  // Must come after the view is published, because UpdateLog returns at once while editorView is
  // null.
  UpdateLog();
}

void RKelvaneAudioEffectPlugin::DestroyEditor(intptr_t)
{
  RKelvaneEditorView* view;
  {
    RSynchronizerGuard guard(*lockInUse);
    // The exchange hands the view to one caller only, so a repeated call gets null and detaches
    // nothing. Detaching waits until the lock is released.
    view = editorView.exchange(nullptr, std::memory_order_acq_rel);
    meters.SetReady(false);
  }
  if (view != nullptr)
    view->Detach();
}

RString RKelvaneAudioEffectPlugin::LogMarkup(int32_t d, double rate)
{
  // For 48 samples at 48000 Hz the row shows 1.00 ms, 34.3 cm and 13.5 inch. Without a rate these
  // three are zero, while the sample count is still shown.
  const double ms = rate > 0.0 ? d / (rate * 0.001) : 0.0;
  const double cm = ms * 34.32;
  const double inch = cm * 0.393700787;
  return RFormatter(RString("<tr><td width=25%><center><l3>{0}</l3> samples</td><td width=25%><l3>{1}</l3> ms</td>"
                            "<td width=25%><l3>{2}</l3> cm</td><td width=25%><l3>{3}</l3> inch</td></tr>"))
      .ArgInteger(d)
      .ArgRealPrecision(ms, 2)
      .ArgRealPrecision(cm, 1)
      .ArgRealPrecision(inch, 1)
      .GetResult();
}

void RKelvaneAudioEffectPlugin::UpdateLog()
{
  RKelvaneEditorView* view = editorView.load(std::memory_order_acquire);
  if (view == nullptr)
    return;
  view->ShowLog(LogMarkup(GetAppliedDelay(), sampleRate), sGroupBypass[GetGroup()].load(std::memory_order_relaxed),
                mainTrack.load(std::memory_order_relaxed));
}
