/*
 * Presents one plug-in model to a VST 3 host as component, audio processor and edit controller in
 * a single object, with a nested view that embeds the model's editor. Parameter ids are mapped to
 * slots, which hold the values the controller was given and the changes that wait because the
 * model was busy. A block applies parameter changes first, then the transport, then queues events,
 * then renders and hands out the notes the model generated. Edits made in the plug-in travel the
 * other way, through the component handler, with flags that stop the host's echo from overwriting
 * them. The lists of buses and parameters exist between initialize and terminate.
 */
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/REventProcessor.h"
#include "foundation/RLibraryStatics.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RFile.h"
#include "io/RMemoryStream.h"
#include "io/RModule.h"
#include "platform/x11/RX11SharedPresenter.h"
#include "plugin/host/RPluginSettingsChunk.h"
#include "plugin/model/RAudioPlugin.h"
#include "plugin/model/RAudioPluginEditor.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Counts initialised adapters, not constructed ones; the destructor that brings it to zero also
// destroys the module instance.
std::atomic<int32_t> liveAdapters{0};

constexpr int32_t OnOffType = 4;

// The note record of a VST 3 note event.
RMIDINoteEvent NoteRecord(int32_t offset, double time, int32_t channel, int32_t pitch, double velocity, bool on)
{
  RMIDINoteEvent note{};
  note.delta = offset;
  note.time = time;
  note.channel = static_cast<int8_t>(channel);
  note.note = static_cast<int8_t>(pitch);
  note.velocity = velocity;
  note.on = on;
  return note;
}

}  // namespace

// Lays the host's buses out as groups of 8 pointers, so channel 1 of the second bus lands at index
// 9. The target must have room for MaxBuses * 8 pointers.
void RAudioPluginVST3Adapter::FillGroups(float** target, const AudioBusBuffers* buses, int32_t busCount,
                                         int32_t groups)
{
  // Clears the whole target first: groups and channels the host does not supply must read as null,
  // since the callers pass uninitialised arrays.
  std::fill(target, target + MaxBuses * 8, nullptr);
  if (buses == nullptr)
    return;
  const int32_t count = std::min({groups, busCount, MaxBuses});
  for (int32_t j = 0; j < count; ++j)
  {
    if (buses[j].channelBuffers32 == nullptr)
      continue;
    // A bus wider than 8 channels would otherwise write into the next group.
    const int32_t channels = std::clamp(buses[j].numChannels, 0, 8);
    for (int32_t c = 0; c < channels; ++c)
      target[j * 8 + c] = buses[j].channelBuffers32[c];
  }
}

RAudioPluginVST3Adapter::RAudioPluginVST3Adapter(RAudioPlugin* model)
{
  plugin = model;
  // Room made in advance, so that adding up to 1024 events between two blocks does not allocate.
  outputEvents.reserve(1024);
}

RAudioPluginVST3Adapter::~RAudioPluginVST3Adapter()
{
  GuardedStep("RAudioPluginVST3Adapter::~RAudioPluginVST3Adapter", [&] {
    // The member is cleared before the delete, so the adapter no longer points at a model that is
    // being destroyed.
    RAudioPlugin* model = plugin;
    plugin = nullptr;
    delete model;
  });
  if (hostContext != nullptr)
    hostContext->release();
  if (componentHandler != nullptr)
    componentHandler->release();
  // An adapter that was never initialised is not in the count and must not lower it: with one
  // other initialised adapter alive it reads 1 and leaves the module instance alone.
  const int32_t remaining = counted ? liveAdapters.fetch_sub(1) - 1 : liveAdapters.load();
  if (remaining <= 0)
    RDestroyModuleInstance();
}

int32_t RAudioPluginVST3Adapter::GetLiveCount()
{
  return liveAdapters.load();
}

// Plug-in base ---------------------------------------------------------------------------------

tresult RAudioPluginVST3Adapter::initialize(FUnknown* context)
{
  // A null context leaves hostContext null, so the parameter list, which always holds at least the
  // bypass after a first run, serves as the second sign.
  if (hostContext != nullptr || parameters.GetCount() > 0)
    return kResultOk;  // initialised already: the second call, as controller
  hostContext = context;
  if (hostContext != nullptr)
    hostContext->addRef();
  GuardedStep("RAudioPluginVST3Adapter::initialize", [&] {
    if (!counted)
    {
      // Stays set through terminate, so initialising the same object again does not count it
      // twice.
      counted = true;
      liveAdapters.fetch_add(1);
    }
    lastPosition = 0.0;
    ownEdit.store(false);
    resizing = false;
    activating = false;
    plugin->hostAdapter = this;

    inputArrangement = SpeakerArr::kStereo;
    outputArrangement = SpeakerArr::kStereo;
    plugin->SetHostChannelCounts(2, 2);
    plugin->hostInterfaceName = RString("VST3");

    BuildAudioBuses();
    eventInputs.Clear();
    eventOutputs.Clear();
    RVst3Bus midi;
    // One event bus carries all 16 MIDI channels.
    midi.channelCount = 16;
    midi.busType = kMain;
    midi.flags = BusInfo::kDefaultActive;
    midi.active = true;
    if (plugin->receivesMIDI)
    {
      midi.name = RString("Midi In");
      eventInputs.Add(midi);
    }
    if (plugin->sendsMIDI)
    {
      midi.name = RString("Midi Out");
      eventOutputs.Add(midi);
    }
    BuildParameters();

    // A rate to start with, in force until setupProcessing brings the host's own.
    plugin->SetSampleRate(44100.0);
    plugin->InitProcessing();
  });
  return kResultOk;
}

// Emptying the parameter list and the context is also what lets a later initialize do its full
// work again instead of returning early.
tresult RAudioPluginVST3Adapter::terminate()
{
  audioInputs.Clear();
  audioOutputs.Clear();
  eventInputs.Clear();
  eventOutputs.Clear();
  parameters.Clear();
  peer = nullptr;
  // Goes through the setter, so the handler's reference is released and gestures still open are
  // dropped along with their flags.
  setComponentHandler(nullptr);
  if (hostContext != nullptr)
  {
    // The member is cleared before the release, so nothing called from within it can find the old
    // context.
    FUnknown* context = hostContext;
    hostContext = nullptr;
    context->release();
  }
  return kResultOk;
}

// Builds both lists anew from the model's pins and the current arrangements. The active states
// return to their defaults, so what the host set with activateBus is lost by a rebuild.
void RAudioPluginVST3Adapter::BuildAudioBuses()
{
  audioInputs.Clear();
  audioOutputs.Clear();
  // A group width of 0 would divide by zero below. With a width of 2, four input pins make two
  // groups: the main input and the sidechain.
  const int32_t g = std::max<int32_t>(plugin->groupWidth, 1);
  const int32_t inputGroups = plugin->inputPins.GetCount() / g;
  const int32_t outputGroups = plugin->outputPins.GetCount() / g;
  RVst3Bus bus;
  // With no input group, or more than two, the plug-in shows no audio input at all.
  if (inputGroups == 1 || inputGroups == 2)
  {
    bus.name = RString("Stereo In");
    bus.arrangement = inputArrangement;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    bus.active = true;
    audioInputs.Add(bus);
    if (inputGroups == 2)
    {
      bus.name = RString("Sidechain");
      bus.busType = kAux;
      // The sidechain starts inactive and takes part only when the host asks for it; the main
      // buses start active.
      bus.flags = 0;
      bus.active = false;
      audioInputs.Add(bus);
    }
  }
  // The same record is used again, so each field the input part may have set, such as the
  // auxiliary type of the sidechain, has to be set back for the outputs.
  bus.arrangement = outputArrangement;
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  bus.active = true;
  if (outputGroups == 1)
  {
    bus.name = RString("Stereo Out");
    audioOutputs.Add(bus);
  }
  else
    for (int32_t n = 1; n <= outputGroups; ++n)
    {
      // Several outputs are numbered from 1, as "Stereo Out 1" and "Stereo Out 2"; with zero
      // groups the loop adds nothing.
      bus.name = RString("Stereo Out ");
      bus.name.Append(RString::FromInteger(n));
      audioOutputs.Add(bus);
    }
}

// The order of the list fixes the slots: model parameters, then the bypass, then the controllers.
// With 10 model parameters these are slots 0 to 9, slot 10 and slots from 11 on. SlotOf and IdOf
// calculate with this order and must change together with it.
void RAudioPluginVST3Adapter::BuildParameters()
{
  parameters.Clear();
  ParameterInfo info{};
  const int32_t count = plugin->GetParameterCount();
  modelParameterCount = count;
  // One flag per model parameter, true while a gesture is open on it. make_unique starts them all
  // as false; the size is at least 1 even when the model has no parameters.
  editing = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(count > 0 ? count : 1));
  for (int32_t i = 0; i < count; ++i)
  {
    // The record is reused in each turn, so the rest of a longer title or an old flag would
    // otherwise carry over.
    std::memset(&info, 0, sizeof(info));
    info.id = static_cast<ParamID>(i);
    RVst3CopyString(plugin->GetParameterID(i), info.title, 128);
    info.stepCount = plugin->GetParameterType(i) == OnOffType ? 1 : 0;
    // The default passes through float, so the host sees it rounded to single precision.
    info.defaultNormalizedValue = static_cast<float>(plugin->GetParameterDefaultValue(i));
    info.unitId = kRootUnitId;
    info.flags = ParameterInfo::kCanAutomate;
    parameters.Add(info);
  }
  std::memset(&info, 0, sizeof(info));
  info.id = BypassId;
  RVst3CopyString(RString("Bypass"), info.title, 128);
  info.stepCount = 1;
  info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
  parameters.Add(info);
  for (int32_t n = 0; n < ControllerCount; ++n)
  {
    std::memset(&info, 0, sizeof(info));
    // Ids count from 0 while titles count from 1: controller number 7 is titled "Controller 8".
    // With no flags set, these are not offered for automation; they exist so that
    // getMidiControllerAssignment has ids to hand out.
    info.id = ControllerIdBase + static_cast<ParamID>(n);
    RString title("Controller ");
    title.Append(RString::FromInteger(n + 1));
    RVst3CopyString(title, info.title, 128);
    parameters.Add(info);
  }
  // Slots and parameters must be equal in number, since an index into one is used for the other.
  slots.Resize(parameters.GetCount());
}

// Returns -1 for an id that names nothing; callers have to test for it before they touch a slot.
int32_t RAudioPluginVST3Adapter::SlotOf(ParamID id) const
{
  int32_t slot = -1;
  if (id < static_cast<ParamID>(modelParameterCount))
    slot = static_cast<int32_t>(id);
  else if (id == BypassId)
    slot = modelParameterCount;
  else if (id >= ControllerIdBase && id < ControllerIdBase + ControllerCount)
    slot = modelParameterCount + 1 + static_cast<int32_t>(id - ControllerIdBase);
  // Checked against the table itself, so an id that arrives before the parameters are built cannot
  // index past its end.
  return slot < slots.GetCount() ? slot : -1;
}

// The inverse of SlotOf for a valid slot. The slot is not checked: one beyond the table would give
// an id past the controllers.
RAudioPluginVST3Adapter::ParamID RAudioPluginVST3Adapter::IdOf(int32_t slot) const
{
  if (slot < modelParameterCount)
    return static_cast<ParamID>(slot);
  if (slot == modelParameterCount)
    return BypassId;
  return ControllerIdBase + static_cast<ParamID>(slot - modelParameterCount - 1);
}

// Component ------------------------------------------------------------------------------------

tresult RAudioPluginVST3Adapter::getControllerClassId(TUID)
{
  return kResultFalse;  // the component is its own controller
}

tresult RAudioPluginVST3Adapter::setIoMode(IoMode)
{
  return kNotImplemented;
}

// Null stands for a media type or direction that has no list; callers report it as no bus or as an
// invalid argument.
RVst3BusList* RAudioPluginVST3Adapter::Buses(MediaType type, BusDirection dir)
{
  if (type == kAudio)
    return dir == kInput ? &audioInputs : dir == kOutput ? &audioOutputs : nullptr;
  if (type == kEvent)
    return dir == kInput ? &eventInputs : dir == kOutput ? &eventOutputs : nullptr;
  return nullptr;
}

int32 RAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir)
{
  RVst3BusList* list = Buses(type, dir);
  return list != nullptr ? list->GetCount() : 0;
}

tresult RAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  RVst3BusList* list = Buses(type, dir);
  return list != nullptr ? list->GetInfo(type, dir, index, bus) : kInvalidArgument;
}

tresult RAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
  return kNotImplemented;
}

tresult RAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  RVst3BusList* list = Buses(type, dir);
  RVst3Bus* bus = list != nullptr ? list->Get(index) : nullptr;
  if (bus == nullptr)
    return kInvalidArgument;
  bus->active = state != 0;
  return kResultTrue;
}

tresult RAudioPluginVST3Adapter::setActive(TBool state)
{
  // Keeps ReportLatency quiet while InitProcessing runs: without it a latency reported from there
  // would ask the host for a restart in the middle of its own activation call.
  activating = true;
  if (state != 0)
    GuardedStep("RAudioPluginVST3Adapter::setActive", [&] { plugin->InitProcessing(); });
  activating = false;
  return kResultOk;
}

// Collects the host's stream in memory before parsing it, because its length is not known
// beforehand; the reading ends at the first error or empty read.
void RAudioPluginVST3Adapter::LoadState(IBStream* state)
{
  RMemoryStream stream;
  uint8_t block[1024];
  for (;;)
  {
    int32 read = 0;
    if (state->read(block, sizeof(block), &read) != kResultOk || read <= 0)
      break;
    // A count larger than the block, should a host report one, must not make the copy run past the
    // array.
    stream.Write(block, std::min<int32>(read, sizeof(block)));
  }
  // An empty state leaves the model and the controller values as they are.
  if (stream.GetSize() == 0)
    return;
  // Writing left the position at the end; the parser has to start from the beginning.
  stream.Seek(0, 0);
  RPluginSettingsChunk::Load(*plugin, stream, "RAudioPluginVST3Adapter::setState");
  // Values the host had set on the controller are outdated by the loaded state, so from here on
  // each slot shows the model's value again.
  slots.FollowAll();
}

tresult RAudioPluginVST3Adapter::setState(IBStream* state)
{
  if (state == nullptr)
    return kInvalidArgument;
  GuardedStep("RAudioPluginVST3Adapter::setState", [&] { LoadState(state); });
  return kResultOk;
}

tresult RAudioPluginVST3Adapter::getState(IBStream* state)
{
  if (state == nullptr)
    return kInvalidArgument;
  // The document is built whole in memory and handed over in a single write, whose result becomes
  // the result of the call.
  return GuardedCall("RAudioPluginVST3Adapter::getState", static_cast<tresult>(kResultOk), [&]() -> tresult {
    RMemoryStream stream;
    RPluginSettingsChunk::Save(*plugin, stream);
    stream.Seek(0, 0);
    const auto size = static_cast<int32>(stream.GetSize());
    stream.Compact();
    RSharedBuffer bytes = stream.GetBuffer();
    return state->write(bytes.GetData(), size, nullptr);
  });
}

// Audio processor ------------------------------------------------------------------------------

tresult RAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts)
{
  return GuardedCall("RAudioPluginVST3Adapter::setBusArrangements", static_cast<tresult>(kResultFalse),
                     [&]() -> tresult {
                       // Only the first bus on each side decides the arrangement; when the host
                       // passes none, the current one stays.
                       SpeakerArrangement in = inputs != nullptr && numIns > 0 ? inputs[0] : inputArrangement;
                       SpeakerArrangement out = outputs != nullptr && numOuts > 0 ? outputs[0] : outputArrangement;
                       // The widest bus on each side is what has to fit into a group, whichever
                       // bus it is.
                       int32_t maxIn = 0;
                       int32_t maxOut = 0;
                       for (int32 i = 0; inputs != nullptr && i < numIns; ++i)
                         maxIn = std::max(maxIn, SpeakerArr::getChannelCount(inputs[i]));
                       for (int32 i = 0; outputs != nullptr && i < numOuts; ++i)
                         maxOut = std::max(maxOut, SpeakerArr::getChannelCount(outputs[i]));
                       const int32_t g = plugin->groupWidth;
                       // What is offered in place of an arrangement that is too wide. With groups
                       // of 2, a 5.1 input has 6 channels: stereo is stored, the call returns
                       // kResultFalse, and the host can read the stereo offer through
                       // getBusArrangement.
                       const SpeakerArrangement fitting = g == 2 ? SpeakerArr::kStereo : SpeakerArr::k80Music;
                       if (g < maxIn)
                         in = fitting;
                       if (g < maxOut)
                         out = fitting;
                       // Wider buses than the groups are refused even when the fitting
                       // arrangement is the current one.
                       const bool fits = g >= maxIn && g >= maxOut;
                       // Nothing changes, so the lists are not rebuilt and the host's bus
                       // activations survive.
                       if (in == inputArrangement && out == outputArrangement)
                         return fits ? kResultOk : kResultFalse;
                       // Stored before the lists are built, which take the arrangements from these
                       // members, and stored even when the request is refused.
                       inputArrangement = in;
                       outputArrangement = out;
                       BuildAudioBuses();
                       if (!fits)
                         return kResultFalse;
                       // The model learns the counts really asked for. A mono input with a stereo
                       // output at group width 2 is accepted and passed on as 1 and 2.
                       plugin->SetHostChannelCounts(maxIn, maxOut);
                       return kResultOk;
                     });
}

tresult RAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  RVst3BusList* list = Buses(kAudio, dir);
  RVst3Bus* bus = list != nullptr ? list->Get(index) : nullptr;
  if (bus == nullptr)
    return kResultFalse;
  arr = bus->arrangement;
  return kResultTrue;
}

tresult RAudioPluginVST3Adapter::canProcessSampleSize(int32 symbolicSampleSize)
{
  // Only 32-bit samples are processed; ProcessAudio turns away blocks of another size as well.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 RAudioPluginVST3Adapter::getLatencySamples()
{
  return GuardedCall("RAudioPluginVST3Adapter::getLatencySamples", 0u, [&] {
    // The model's latency may be negative, but the host's type is unsigned: a negative value is
    // reported as 0, not as a huge number.
    latency = plugin->GetHostLatency();
    return static_cast<uint32>(std::max(latency, 0));
  });
}

tresult RAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup)
{
  GuardedStep("RAudioPluginVST3Adapter::setupProcessing", [&] {
    // Relaxed order is enough for a lone flag that publishes no other data.
    plugin->offlineProcessing.store(setup.processMode == kOffline, std::memory_order_relaxed);
    plugin->SetHostBlockSize(setup.maxSamplesPerBlock);
    // A rate of 100 or less is not taken over: the model keeps its previous rate and is not
    // initialised again.
    if (setup.sampleRate > 100.0)
    {
      // Rounded to a whole number of hertz, so 44099.9996 becomes 44100. The block size and the
      // rate are both set before InitProcessing runs.
      plugin->SetSampleRate(std::floor(setup.sampleRate + 0.5));
      plugin->InitProcessing();
    }
  });
  processSetup = setup;
  return kResultOk;
}

tresult RAudioPluginVST3Adapter::setProcessing(TBool)
{
  return kNotImplemented;
}

uint32 RAudioPluginVST3Adapter::getTailSamples()
{
  return GuardedCall("RAudioPluginVST3Adapter::getTailSamples", kNoTail, [&] {
    tail = plugin->GetHostTail();
    // A negative tail from the model means that the sound does not end by itself.
    return tail < 0 ? kInfiniteTail : static_cast<uint32>(tail);
  });
}

tresult RAudioPluginVST3Adapter::process(ProcessData& data)
{
  GuardedStep("RAudioPluginVST3Adapter::process", [&] {
    // A flush (no samples) carries parameter changes only.
    ProcessParameterChanges(data.inputParameterChanges);
    // Leaves only the guarded step; the host still gets kResultOk.
    if (data.numSamples <= 0)
      return;
    // Comes before the events, because their times are calculated from the position and tempo read
    // here.
    if (data.processContext != nullptr)
      ProcessTransport(*data.processContext);
    if (data.inputEvents != nullptr)
      ProcessEvents(*data.inputEvents);
    if (data.numInputs != 0 || data.numOutputs != 0)
      ProcessAudio(data);
  });
  return kResultOk;
}

// A field the host does not mark as valid keeps its value from an earlier block. A model that does
// not use host time is left untouched.
void RAudioPluginVST3Adapter::ProcessTransport(const ProcessContext& context)
{
  if (!plugin->usesHostTime)
    return;
  plugin->positionJumped = false;
  // Remembered to find out at the end whether this block started or stopped the transport.
  const bool before = plugin->transportPlaying;
  if (context.state & ProcessContext::kProjectTimeMusicValid)
    plugin->position = context.projectTimeMusic;
  if (context.state & ProcessContext::kTempoValid)
    plugin->tempo = context.tempo;
  if (context.state & ProcessContext::kTimeSigValid)
  {
    plugin->timeSignatureNumerator = context.timeSigNumerator;
    plugin->timeSignatureDenominator = context.timeSigDenominator;
  }
  if (context.state & ProcessContext::kBarPositionValid)
  {
    // Snaps the bar start to the beat grid to remove small errors in the host's value. In 6/8, d
    // is 2 and 2.9999 becomes floor(6.4998) / 2 = 3.0. Denominators below 4 would give 0 by
    // integer division, hence the lower bound of 1.
    const double d = std::max<int32_t>(context.timeSigDenominator / 4, 1);
    plugin->barStart = std::floor(context.barPositionMusic * d + 0.5) / d;
  }
  // A cycle that is empty or runs backwards counts as none, and -1 on both ends tells the model
  // so.
  if ((context.state & ProcessContext::kCycleActive) && context.cycleEndMusic - 1e-20 > context.cycleStartMusic)
  {
    plugin->cycleStart = context.cycleStartMusic;
    plugin->cycleEnd = context.cycleEndMusic;
  }
  else
  {
    plugin->cycleStart = -1.0;
    plugin->cycleEnd = -1.0;
  }
  if (context.state & ProcessContext::kPlaying)
  {
    // A move of more than two quarter notes since the last playing block is a jump, and that block
    // leaves transportPlaying as it was. Starting at 16 after 0, the first block only reports the
    // jump; the next, at about 16.02, is close to the stored position and sets playing.
    if (std::fabs(plugin->position - lastPosition) > 2.0)
      plugin->positionJumped = true;
    else
      plugin->transportPlaying = true;
    // Updated only while playing, so a start is compared with the place where playback last ran.
    lastPosition = plugin->position;
  }
  else
    plugin->transportPlaying = false;
  plugin->playingChanged = plugin->transportPlaying != before;
}

void RAudioPluginVST3Adapter::ProcessEvents(IEventList& events)
{
  const int32 count = events.getEventCount();
  for (int32 i = 0; i < count; ++i)
  {
    Event event{};
    if (events.getEvent(i, event) != kResultOk)
      continue;
    // Event times are in quarter notes: an offset of 24000 samples at 48000 Hz and tempo 120 adds
    // 24000 * 120 / (60 * 48000) = 1.0 to the block's position. Without host time or a known rate
    // the time is 0 and only the sample offset places the event.
    const double time = plugin->usesHostTime && plugin->hostSampleRate > 0.0
                            ? plugin->position + event.sampleOffset * plugin->tempo / (60.0 * plugin->hostSampleRate)
                            : 0.0;
    // The events wait in the model's queue for the block, which applies them under its locks.
    switch (event.type)
    {
    case Event::kNoteOnEvent:
      plugin->midiInput.PushNote(NoteRecord(event.sampleOffset, time, event.noteOn.channel, event.noteOn.pitch,
                                            event.noteOn.velocity, true));
      break;
    case Event::kNoteOffEvent:
      plugin->midiInput.PushNote(NoteRecord(event.sampleOffset, time, event.noteOff.channel, event.noteOff.pitch,
                                            event.noteOff.velocity, false));
      break;
    case Event::kDataEvent:
    {
      // The model reads a three-byte message; shorter data is padded with zeros.
      if (event.data.bytes == nullptr || event.data.size == 0)
        break;
      uint8_t message[3] = {};
      std::memcpy(message, event.data.bytes, std::min<uint32>(event.data.size, 3));
      plugin->midiInput.PushMessage(event.sampleOffset, message);
      break;
    }
    default:
      break;
    }
  }
}

void RAudioPluginVST3Adapter::ProcessAudio(ProcessData& data)
{
  // A block with another sample size is left alone, its output buffers included.
  if (data.symbolicSampleSize != kSample32)
    return;
  const int32_t g = std::max<int32_t>(plugin->groupWidth, 1);
  float* inputs[MaxBuses * 8];
  float* outputs[MaxBuses * 8];
  FillGroups(inputs, data.inputs, data.numInputs, plugin->inputPins.GetCount() / g);
  FillGroups(outputs, data.outputs, data.numOutputs, plugin->outputPins.GetCount() / g);
  plugin->ProcessBlock(inputs, outputs, data.numSamples, true);

  // Taken once the block has been rendered, so that notes the model generated during it leave with
  // it. GenerateMIDIEvent adds to the list under the same lock.
  RSynchronizerGuard guard(outputEventLock);
  if (data.outputEvents != nullptr)
    for (Event& event : outputEvents)
      data.outputEvents->addEvent(event);
  outputEvents.clear();  // without a list to take them they are dropped, not kept
}

namespace
{
// Holds the plug-in lock and then the processing lock, both taken by trying (a change that
// finds either held is kept for a later block); releases both in reverse order.
class BlockLocks
{
public:
  explicit BlockLocks(RAudioPlugin& model) : model(model)
  {
    held = model.pluginLock.Acquire(0) == 0;
    // Both locks or none: when the second is busy, the first is given back at once and the caller
    // sees held as false.
    if (held && model.processingLock.Acquire(0) != 0)
    {
      model.pluginLock.Release();
      held = false;
    }
  }
  ~BlockLocks()
  {
    if (!held)
      return;
    model.processingLock.Release();
    model.pluginLock.Release();
  }
  // A copy would release the same locks a second time.
  BlockLocks(const BlockLocks&) = delete;
  BlockLocks& operator=(const BlockLocks&) = delete;

  bool held;

private:
  RAudioPlugin& model;
};
}  // namespace

// Takes the two locks once for the whole set of changes. With both held the changes reach the
// model at once; otherwise the newest value of each queue is kept in its slot.
void RAudioPluginVST3Adapter::ProcessParameterChanges(IParameterChanges* changes)
{
  const int32 queues = changes != nullptr ? changes->getParameterCount() : 0;
  // Nothing new and nothing waiting: the block goes on without touching the locks.
  if (queues <= 0 && !slots.HasKept())
    return;
  BlockLocks locks(*plugin);
  // The kept changes are older than the ones in this block, so they go first and a new value for
  // the same parameter has the last word.
  if (locks.held)
    slots.TakeKept([&](int32_t slot, double value) { ApplyChange(IdOf(slot), value); });
  for (int32 q = 0; q < queues; ++q)
  {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr)
      continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    // Only the last point of a queue counts: a ramp of 0.2, 0.5 and 0.9 within one block sets 0.9
    // for the whole block.
    if (queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
      continue;
    const ParamID id = queue->getParameterId();
    const int32_t slot = SlotOf(id);
    if (slot < 0)
      continue;  // names nothing
    if (locks.held)
      ApplyChange(id, value);
    else
      slots.Keep(slot, value);
  }
}

// The way for a single change that does not come in with a block. It follows the same rules: try
// both locks, keep the value when busy, and apply what was kept before the new value.
void RAudioPluginVST3Adapter::ChangeParameter(ParamID id, ParamValue value)
{
  const int32_t slot = SlotOf(id);
  if (slot < 0)
    return;
  BlockLocks locks(*plugin);
  if (!locks.held)
  {
    slots.Keep(slot, value);  // busy: applied by the next block that gets the lock
    return;
  }
  slots.TakeKept([&](int32_t kept, double keptValue) { ApplyChange(IdOf(kept), keptValue); });
  ApplyChange(id, value);
}

// The callers hold both block locks, and the id has passed SlotOf, so it can index the gesture
// flags.
void RAudioPluginVST3Adapter::ApplyChange(ParamID id, ParamValue value)
{
  // Bypass and pitch bend are singled out before the range test for controllers. Pitch bend is
  // spread from 0..1 to -1..1, so 0.5 is the centre. A model parameter is left alone while the
  // plug-in reports an edit of its own or the user holds that control, since the host's echo would
  // pull it back.
  if (id == BypassId)
    RAudioPlugin::StoreFlag(plugin->bypass, value > 0.5);
  else if (id == PitchBendId)
    plugin->ProcessPitchBend(0, plugin->position, 0, value * 2.0 - 1.0);
  else if (id >= ControllerIdBase)
    plugin->ProcessMIDIController(0, plugin->position, 0, static_cast<int32_t>(id - ControllerIdBase), value);
  else if (!ownEdit.load(std::memory_order_relaxed) && !editing[id].load(std::memory_order_acquire))
    plugin->SetParameterIfChanged(static_cast<int32_t>(id), value, 0);
  // Done even when the change was skipped: the controller then shows the model's value and not one
  // set earlier.
  slots.Follow(SlotOf(id));
}

// Connection point -----------------------------------------------------------------------------

tresult RAudioPluginVST3Adapter::connect(IConnectionPoint* other)
{
  if (other == nullptr)
    return kInvalidArgument;
  // One peer at a time; a second connection is refused until the first is taken down.
  if (peer != nullptr)
    return kResultFalse;
  // Kept without a reference of its own, so it may be used only until disconnect or terminate
  // clears it.
  peer = other;
  return kResultOk;
}

tresult RAudioPluginVST3Adapter::disconnect(IConnectionPoint* other)
{
  if (peer == nullptr || other != peer)
    return kResultFalse;
  peer = nullptr;
  return kResultOk;
}

tresult RAudioPluginVST3Adapter::notify(IMessage* message)
{
  return GuardedCall("RAudioPluginVST3Adapter::notify", tresult{kResultFalse}, [&]() -> tresult {
    const char* id = message != nullptr ? message->getMessageID() : nullptr;
    // The only message understood asks for a picture of the editor, which has to exist already; it
    // is not created for this.
    if (id == nullptr || std::strcmp(id, kOstrevoEditorPictureMessage) != 0 || plugin->editor == nullptr)
      return kResultFalse;
    IAttributeList* attributes = message->getAttributes();
    const void* path = nullptr;
    uint32 size = 0;
    if (attributes == nullptr || attributes->getBinary("path", path, size) != kResultOk || path == nullptr || size == 0)
      return kResultFalse;
    // The attribute is a block of bytes with a length and need not end in a zero, so the string is
    // built from its size.
    const std::string file(static_cast<const char*>(path), size);
    return plugin->editor->SavePicture(RFile::FromSystemPath(file.c_str())) ? kResultOk : kResultFalse;
  });
}

// Edit controller ------------------------------------------------------------------------------

tresult RAudioPluginVST3Adapter::setComponentState(IBStream*)
{
  // The component is this object: its state is the model's already.
  slots.FollowAll();
  return kResultOk;
}

int32 RAudioPluginVST3Adapter::getParameterCount()
{
  return parameters.GetCount();
}

// The index is a position in the list, not an id: the bypass is found right after the model's
// parameters, whatever its id.
tresult RAudioPluginVST3Adapter::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  RVst3Parameter* parameter = parameters.GetAt(paramIndex);
  if (parameter == nullptr)
    return kResultFalse;
  info = parameter->info;
  return kResultTrue;
}

tresult RAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
  if (string == nullptr)
    return kInvalidArgument;
  // Emptied first, so that an unknown id leaves the host with an empty text and not with old
  // characters.
  string[0] = 0;
  if (SlotOf(id) < 0)
    return kResultFalse;
  GuardedStep("RAudioPluginVST3Adapter::getParamStringByValue", [&] {
    RString text;
    // The bypass reads "On" above 0.5. Controllers are shown on the MIDI scale: 0.5 gives
    // floor(63.5 + 0.5), which is "64". Other ids are left to the model, which is asked under its
    // processing lock.
    if (id == BypassId)
      text = RString(valueNormalized > 0.5 ? "On" : "Off");
    else if (id >= ControllerIdBase)
      text = RString::FromInteger(static_cast<int32_t>(std::floor(std::clamp(valueNormalized, 0.0, 1.0) * 127.0 + 0.5)));
    else
    {
      RSynchronizerGuard guard(plugin->processingLock);
      text = plugin->GetParameterValueNameFrom01(static_cast<int32_t>(id), valueNormalized);
    }
    RVst3CopyString(text, string, 128);
  });
  return kResultOk;
}

tresult RAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
  if (string == nullptr)
    return kInvalidArgument;
  if (SlotOf(id) < 0)
    return kResultFalse;
  GuardedStep("RAudioPluginVST3Adapter::getParamValueByString", [&] {
    const RString text(string);
    // Any text other than "On", in upper or lower case, switches the bypass off.
    if (id == BypassId)
      valueNormalized = RString::CompareNoCase(text, RString("On")) == 0 ? 1.0 : 0.0;
    else if (id >= ControllerIdBase)
    {
      // Zeroed and filled with at most 15 characters, so the text always ends in a zero. A
      // character outside ASCII becomes '?', at which atof stops reading.
      char digits[16] = {};
      for (int32_t i = 0; i < text.GetLength() && i < 15; ++i)
        digits[i] = static_cast<char>(text.At(i) < 128 ? text.At(i) : '?');
      // "64" gives about 0.504, "200" is held at 1, and text that is no number gives 0.
      valueNormalized = std::clamp(std::atof(digits) / 127.0, 0.0, 1.0);
    }
    else
    {
      RSynchronizerGuard guard(plugin->processingLock);
      valueNormalized = plugin->ParseParameterValueName(static_cast<int32_t>(id), text);
    }
  });
  return kResultOk;
}

// Plain and normalized values are the same here, for every id, so both conversions return their
// input.
ParamValue RAudioPluginVST3Adapter::normalizedParamToPlain(ParamID, ParamValue valueNormalized)
{
  return valueNormalized;
}

ParamValue RAudioPluginVST3Adapter::plainParamToNormalized(ParamID, ParamValue plainValue)
{
  return plainValue;
}

ParamValue RAudioPluginVST3Adapter::getParamNormalized(ParamID id)
{
  return GuardedCall("RAudioPluginVST3Adapter::getParamNormalized", 0.0, [&] {
    const int32_t slot = SlotOf(id);
    if (slot < 0)
      return 0.0;
    double value = 0.0;
    // A value the host set on the controller comes before the model's until the slot follows the
    // model again.
    if (slots.GetControllerValue(slot, value))
      return value;
    // The model has no readable value for a controller, so one that was never set reads 0. The
    // second test keeps the bypass out of this case wherever its id lies.
    if (id >= ControllerIdBase && id != BypassId)
      return 0.0;
    RSynchronizerGuard guard(plugin->processingLock);
    if (id == BypassId)
      return RAudioPlugin::LoadFlag(plugin->bypass) ? 1.0 : 0.0;
    return plugin->GetParameter(static_cast<int32_t>(id));
  });
}

// Changes only what the controller shows. The model is not touched; its own changes arrive with
// the process call.
tresult RAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value)
{
  const int32_t slot = SlotOf(id);
  if (slot < 0)
    return kResultFalse;
  slots.SetControllerValue(slot, std::clamp(value, 0.0, 1.0));
  return kResultTrue;
}

tresult RAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler)
{
  if (handler == componentHandler)
    return kResultTrue;
  // The new handler is held before the old one is let go, and the old one is released last, when
  // no member refers to it any more.
  if (handler != nullptr)
    handler->addRef();
  IComponentHandler* previous = componentHandler;
  componentHandler = handler;
  // A flag left set would make ApplyChange ignore the host's changes to that parameter from then
  // on, because no EndEdit finds its gesture once the list is cleared.
  for (ParamID id : gestures)
    if (id < static_cast<ParamID>(modelParameterCount))
      editing[id].store(false, std::memory_order_release);
  gestures.clear();  // a new handler hears no gesture it did not see begin
  if (previous != nullptr)
    previous->release();
  return kResultOk;
}

IPlugView* RAudioPluginVST3Adapter::createView(FIDString name)
{
  if (name == nullptr || std::strcmp(name, "editor") != 0)
    return nullptr;
  // One editor window serves one view: a second while the first shows it would take it away.
  if (currentView != nullptr && static_cast<REditor*>(currentView)->IsAttached())
    return nullptr;
  // The adapter keeps a plain pointer to the view; the view's destructor clears it if it is still
  // the current one.
  auto* view = new REditor(this);
  currentView = view;
  return view;
}

tresult RAudioPluginVST3Adapter::getMidiControllerAssignment(int32, int16, CtrlNumber midiControllerNumber,
                                                             ParamID& id)
{
  // The same mapping for each bus and channel: controller 7 has the id ControllerIdBase + 7, which
  // ApplyChange turns back into 7.
  id = ControllerIdBase + static_cast<ParamID>(static_cast<int16_t>(midiControllerNumber));
  return kResultOk;
}

// Host adapter ---------------------------------------------------------------------------------

void RAudioPluginVST3Adapter::SendAutomation(int32_t index, double value)
{
  GuardedStep("RAudioPluginVST3Adapter::SendAutomation", [&] {
    if (index < 0 || index >= plugin->GetParameterCount() || componentHandler == nullptr)
      return;
    Edit(static_cast<ParamID>(index), value);
  });
}

void RAudioPluginVST3Adapter::SendBypassAutomation(bool on)
{
  GuardedStep("RAudioPluginVST3Adapter::SendBypassAutomation", [&] {
    if (componentHandler == nullptr)
      return;
    Edit(BypassId, on ? 1.0 : 0.0);
  });
}

// Opens a gesture once. A repeated begin is ignored, so the host sees beginEdit and endEdit in
// pairs.
void RAudioPluginVST3Adapter::BeginEdit(int32_t index)
{
  GuardedStep("RAudioPluginVST3Adapter::BeginEdit", [&] {
    const auto id = static_cast<ParamID>(index);
    if (index < 0 || index >= plugin->GetParameterCount() || componentHandler == nullptr ||
        std::find(gestures.begin(), gestures.end(), id) != gestures.end())
      return;
    gestures.push_back(id);
    // Set before the host is told, so that changes it sends back from within beginEdit are held
    // off already. The bound is the count the flags were allocated for.
    if (index < modelParameterCount)
      editing[index].store(true, std::memory_order_release);
    componentHandler->beginEdit(id);
  });
}

void RAudioPluginVST3Adapter::EndEdit(int32_t index)
{
  GuardedStep("RAudioPluginVST3Adapter::EndEdit", [&] {
    const auto id = static_cast<ParamID>(index);
    const auto found = std::find(gestures.begin(), gestures.end(), id);
    // An end without a begin, or one whose gesture went away with the previous handler, is not
    // passed on.
    if (found == gestures.end())
      return;
    gestures.erase(found);
    // Cleared before endEdit, so a value the host sends in answer to it is applied again.
    if (index < modelParameterCount)
      editing[index].store(false, std::memory_order_release);
    if (componentHandler != nullptr)
      componentHandler->endEdit(id);
  });
}

// The callers have checked that there is a component handler.
void RAudioPluginVST3Adapter::Edit(ParamID id, ParamValue value)
{
  // The plug-in changed the value itself: the controller follows it again.
  const int32_t slot = SlotOf(id);
  if (slot >= 0)
    slots.Follow(slot);
  // An edit outside a gesture gets a begin and end of its own; inside one, a second pair would end
  // the user's gesture too early.
  const bool inGesture = std::find(gestures.begin(), gestures.end(), id) != gestures.end();
  // While this is set, ApplyChange passes over all model parameters, not just the edited one, so a
  // host that answers from within these calls cannot write the value back.
  ownEdit.store(true, std::memory_order_relaxed);
  if (!inGesture)
    componentHandler->beginEdit(id);
  componentHandler->performEdit(id, value);
  if (!inGesture)
    componentHandler->endEdit(id);
  ownEdit.store(false, std::memory_order_relaxed);
}

void RAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t delta, const uint8_t* bytes)
{
  GuardedStep("RAudioPluginVST3Adapter::GenerateMIDIEvent", [&] {
    if (bytes == nullptr)
      return;
    // The high half of the status byte is the kind and the low half the channel: 0x93 is a note-on
    // for channel 3 counted from 0. Anything but note-on and note-off is dropped.
    const uint8_t kind = bytes[0] & 0xF0;
    if (kind != 0x90 && kind != 0x80)
      return;
    Event event{};
    event.busIndex = 0;
    event.sampleOffset = delta;
    event.ppqPosition = 0.0;
    event.flags = 0;
    const auto channel = static_cast<int16>(bytes[0] & 0x0F);
    const auto pitch = static_cast<int16>(bytes[1]);
    // Brings the velocity from 0..127 to 0..1, so 127 becomes 1.0.
    const float velocity = static_cast<float>(bytes[2]) / 127.0f;
    if (kind == 0x90)
    {
      event.type = Event::kNoteOnEvent;
      event.noteOn = NoteOnEvent{channel, pitch, 0.0f, velocity, 0, -1};
    }
    else
    {
      event.type = Event::kNoteOffEvent;
      // The fields are given by position, and their order differs from the note-on record: here
      // the note id, -1 for none, comes before the tuning.
      event.noteOff = NoteOffEvent{channel, pitch, velocity, -1, 0.0f};
    }
    RSynchronizerGuard guard(outputEventLock);
    outputEvents.push_back(event);
  });
}

void RAudioPluginVST3Adapter::ReportLatency()
{
  GuardedStep("RAudioPluginVST3Adapter::ReportLatency", [&] {
    if (activating || componentHandler == nullptr)
      return;
    // Makes the host ask for the latency again, which it gets through getLatencySamples.
    componentHandler->restartComponent(kLatencyChanged);
  });
}

bool RAudioPluginVST3Adapter::ChangeEditorSize(const RAudioPluginEditorSize* size)
{
  return GuardedCall("RAudioPluginVST3Adapter::ChangeEditorSize", false, [&] {
    // The host may call onSize from within resizeView, and the editor may then ask for a new size
    // once more; answering true here ends that circle.
    if (resizing)
      return true;
    if (size == nullptr || plugin->editor == nullptr || plugFrame == nullptr || currentView == nullptr)
      return false;
    ViewRect rect{0, 0, size->width, size->height};
    resizing = true;
    plugFrame->resizeView(currentView, &rect);
    resizing = false;
    // Says that the host was asked; what resizeView answered does not count.
    return true;
  });
}

// View -----------------------------------------------------------------------------------------

RAudioPluginVST3Adapter::REditor::REditor(RAudioPluginVST3Adapter* owner) : adapter(owner)
{
  // The view keeps the adapter, and with it the model, alive for as long as the view exists.
  adapter->addRef();
}

RAudioPluginVST3Adapter::REditor::~REditor()
{
  // For a host that drops the view without calling removed: the editor has to leave the host's
  // window while the adapter can still be reached.
  if (attachedToHost)
    removed();
  // A newer view may have taken over, and its pointers must not be cleared.
  if (adapter->currentView == this)
  {
    adapter->currentView = nullptr;
    adapter->plugFrame = nullptr;
  }
  // Comes last, since it may be the final reference and destroy the adapter.
  adapter->release();
}

bool RAudioPluginVST3Adapter::REditor::PrepareEditor()
{
  RAudioPlugin* model = adapter->plugin;
  if (model->CreateEditor())
    model->ApplyEditorSize();
  // Judged by the model's state and not by what CreateEditor returned, so an editor that was ready
  // before counts as well.
  return model->editor != nullptr && model->editorPrepared;
}

void RAudioPluginVST3Adapter::REditor::AttachRunLoop()
{
  hostLoop.reset();
  IPlugFrame* frame = adapter->plugFrame;
  void* found = nullptr;
  // The run loop is asked for from the host's frame, so setFrame must come before attached;
  // without one the editor is shown but gets no calls from here.
  if (frame == nullptr || frame->queryInterface(Linux::IRunLoop::iid.bytes, &found) != kResultOk || found == nullptr)
    return;
  auto* runLoop = static_cast<Linux::IRunLoop*>(found);
  RAudioPlugin* model = adapter->plugin;
  // Holds a bare pointer to the model, so the loop must be gone before the model is; removed drops
  // it.
  auto idle = [model] {
    GuardedStep("RAudioPluginVST3Adapter::REditor::onTimer", [model] {
      model->RunEditorCall([model] {
        // The deadline limits how long queued events may hold up the host's loop in one call; the
        // rest wait for the next.
        if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
          processor->DispatchEvents(std::chrono::steady_clock::now() + REventProcessor::Slice);
        if (model->editor != nullptr)
          model->editor->Idle();
      });
    });
  };
  // The display's descriptor wakes the loop when input arrives; a loop that refuses it still
  // services the display from the timer, through the editor's idle.
  hostLoop = std::make_unique<RX11HostLoop>(RX11SharedPresenter::Current(), idle);
  if (!hostLoop->Attach(runLoop, 16))
  {
    hostLoop = std::make_unique<RX11HostLoop>(nullptr, idle);
    if (!hostLoop->Attach(runLoop, 16))
      hostLoop.reset();
  }
  runLoop->release();  // the loop holds its own reference
}

tresult RAudioPluginVST3Adapter::REditor::isPlatformTypeSupported(FIDString type)
{
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult RAudioPluginVST3Adapter::REditor::attached(void* parent, FIDString)
{
  return GuardedCall("RAudioPluginVST3Adapter::REditor::attached", tresult{kResultFalse}, [&]() -> tresult {
    // A view that is attached already refuses a second parent.
    if (attachedToHost || !PrepareEditor())
      return kResultFalse;
    RAudioPlugin* model = adapter->plugin;
    // The host's view before the editor is shown: a size change while it is shown goes to it.
    Steinberg::IPlugView* const previous = adapter->currentView;
    adapter->currentView = this;
    model->SetUpdateInEditorTimer(true);
    // The parent argument carries the X11 window id itself, not a pointer to it. On failure the
    // previous view and the timer setting are put back.
    if (!model->editor->Attach(reinterpret_cast<RHostWindow>(parent)))
    {
      adapter->currentView = previous;
      model->SetUpdateInEditorTimer(false);
      return kResultFalse;
    }
    attachedToHost = true;
    AttachRunLoop();
    return kResultTrue;
  });
}

tresult RAudioPluginVST3Adapter::REditor::removed()
{
  // The host's clean-up after exit: the editor's windows go with the process.
  if (RLibraryStaticsGone.load(std::memory_order_acquire))
    return kResultFalse;
  // Success once the editor is out of the host's window; without an editor nothing was there.
  return GuardedCall("RAudioPluginVST3Adapter::REditor::removed", tresult{kResultFalse}, [&]() -> tresult {
    // Cleared first, so that the destructor does not call this a second time.
    attachedToHost = false;
    // Dropped before the editor is detached, so no timer or display call reaches an editor on its
    // way out.
    hostLoop.reset();
    RAudioPlugin* model = adapter->plugin;
    if (model->editor == nullptr || !model->editorPrepared)
      return kResultFalse;
    model->EndWaitingEditorCalls();
    model->SetUpdateInEditorTimer(false);
    model->editor->Detach();
    return kResultOk;
  });
}

tresult RAudioPluginVST3Adapter::REditor::onWheel(float)
{
  return kResultFalse;
}

tresult RAudioPluginVST3Adapter::REditor::onKeyDown(char16 key, int16 keyCode, int16)
{
  return GuardedCall("RAudioPluginVST3Adapter::REditor::onKeyDown", tresult{kResultFalse}, [&]() -> tresult {
    // The result tells the host whether the editor used the key; one it did not use is answered
    // with kResultFalse. The modifiers are not passed on.
    return adapter->plugin->SendEditorKey(true, keyCode, key) ? kResultTrue : kResultFalse;
  });
}

tresult RAudioPluginVST3Adapter::REditor::onKeyUp(char16 key, int16 keyCode, int16)
{
  return GuardedCall("RAudioPluginVST3Adapter::REditor::onKeyUp", tresult{kResultFalse}, [&]() -> tresult {
    return adapter->plugin->SendEditorKey(false, keyCode, key) ? kResultTrue : kResultFalse;
  });
}

tresult RAudioPluginVST3Adapter::REditor::getSize(ViewRect* size)
{
  return GuardedCall("RAudioPluginVST3Adapter::REditor::getSize", tresult{kResultFalse}, [&]() -> tresult {
    if (size == nullptr)
      return kInvalidArgument;
    // The size can be asked for before the view is attached, so the editor is created here if need
    // be.
    if (!PrepareEditor())
      return kResultFalse;
    const RAudioPluginEditorSize editorSize = adapter->plugin->editor->GetEditorSize();
    *size = ViewRect{0, 0, editorSize.width <= 4 ? 0 : editorSize.width, editorSize.height <= 4 ? 0 : editorSize.height};
    return kResultTrue;
  });
}

tresult RAudioPluginVST3Adapter::REditor::onSize(ViewRect* newSize)
{
  GuardedStep("RAudioPluginVST3Adapter::REditor::onSize", [&] {
    RAudioPlugin* model = adapter->plugin;
    if (newSize == nullptr || model->editor == nullptr || !model->editorPrepared)
      return;
    // Below the minimal size the controls would overlap: the size the constraint gives stands.
    ViewRect size = *newSize;
    // Works on a copy: the host's rectangle stays as it was, and only the editor gets the
    // corrected size.
    ConstrainToMinimalSize(size);
    model->editor->SetEditorSize(size.getWidth(), size.getHeight());
  });
  return kResultFalse;
}

tresult RAudioPluginVST3Adapter::REditor::onFocus(TBool)
{
  return kResultFalse;
}

tresult RAudioPluginVST3Adapter::REditor::setFrame(IPlugFrame* frame)
{
  // Kept in the adapter as a plain pointer, because ChangeEditorSize and AttachRunLoop both need
  // it; the destructor of the current view clears it.
  adapter->plugFrame = frame;
  return kResultFalse;
}

tresult RAudioPluginVST3Adapter::REditor::canResize()
{
  return kResultTrue;
}

// Grows the rectangle to the right and downwards and keeps its top left corner. With a minimum of
// 400 by 300, {10, 10, 200, 400} becomes {10, 10, 410, 400}. The editor must exist.
void RAudioPluginVST3Adapter::REditor::ConstrainToMinimalSize(ViewRect& rect)
{
  const RAudioPluginEditorSize minimal = adapter->plugin->editor->GetEditorMinimalSize();
  rect.right = std::max(rect.right, rect.left + minimal.width);
  rect.bottom = std::max(rect.bottom, rect.top + minimal.height);
}

tresult RAudioPluginVST3Adapter::REditor::checkSizeConstraint(ViewRect* rect)
{
  return GuardedCall("RAudioPluginVST3Adapter::REditor::checkSizeConstraint", tresult{kResultFalse}, [&]() -> tresult {
    RAudioPlugin* model = adapter->plugin;
    if (rect == nullptr || model->editor == nullptr || !model->editorPrepared)
      return kResultFalse;
    // Corrects the host's own rectangle in place, which is how the host learns the size it may
    // use.
    ConstrainToMinimalSize(*rect);
    return kResultTrue;
  });
}
