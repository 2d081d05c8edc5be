#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "foundation/REventProcessor.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RFile.h"
#include "io/RMemoryStream.h"
#include "io/RModule.h"
#include "plugin/host/RPluginSettingsChunk.h"
#include "plugin/host/vst2/RVst2ParameterName.h"
#include "plugin/model/RAudioPlugin.h"
#include "plugin/model/RAudioPluginEditor.h"

namespace
{
std::atomic<int32_t> liveAdapters{0};

// The adapter whose SendAutomation runs on this thread: the SDK's and the host's echo of that
// value comes back on the same thread and is ignored, while other threads' changes go through.
// Read by setParameter on the host's audio thread: in the static thread storage, which every
// thread has from its start, not in storage the loader allocates at a thread's first touch.
// [any thread, its own]
thread_local const RAudioPluginVSTAdapter* echoing __attribute__((tls_model("initial-exec"))) = nullptr;

// Numbers the threads that ask for chunks, from 1; 0 until a thread first asks. Plain data, so
// that no thread's end has to run code of this library. [any thread, its own]
std::atomic<uint64_t> chunkThreadCount{0};
thread_local uint64_t chunkThread = 0;
// The asking thread's system id and start, read at its first ask. [any thread, its own]
thread_local int32_t chunkSystemThread = 0;
thread_local uint64_t chunkThreadStarted = 0;

// When the system's thread started, in clock ticks since boot, from its status line; 0 when
// there is no such thread (or no status to read). The reads allocate nothing.
uint64_t ThreadStart(int32_t systemThread)
{
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", systemThread);
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return 0;
  char text[1024];
  const ssize_t count = ::read(file, text, sizeof text - 1);
  ::close(file);
  if (count <= 0)
    return 0;
  text[count] = 0;
  // The thread's name, in parentheses, may hold anything: the fields follow its last ')'.
  const char* at = std::strrchr(text, ')');
  if (at == nullptr)
    return 0;
  // The start is the 22nd field; the state after the name is the 3rd.
  for (int32_t field = 2; field < 22 && at != nullptr; ++field)
    at = std::strchr(at + 1, ' ');
  return at != nullptr ? std::strtoull(at + 1, nullptr, 10) : 0;
}

// Copies the text as 8-bit characters, cut to fit the buffer with its zero byte.
void CopyText(const RString& text, char* target, int32_t capacity)
{
  if (target == nullptr || capacity <= 0)
    return;
  const RSharedBuffer bytes = text.ToSingleByte(false);
  const int32_t count = std::min(bytes.GetSize(), capacity - 1);
  if (count > 0)
    std::memcpy(target, bytes.GetData(), static_cast<size_t>(count));
  target[count] = 0;
}

// Parameter texts: the name is shortened to 24 characters; display and unit texts are cut to
// the same, since hosts give buffers of unknown size.
constexpr int32_t ParameterTextCapacity = kVstMaxProgNameLen + 1;

void FillPin(RAudioPlugin* model, const RList<RString>& pins, VstInt32 index, VstPinProperties* properties)
{
  std::memset(properties, 0, sizeof(VstPinProperties));
  CopyText(pins[index], properties->label, kVstMaxLabelLen);
  switch (model->groupWidth)
  {
  case 1:
    properties->flags = kVstPinIsActive;
    properties->arrangementType = kSpeakerArrMono;
    break;
  case 2:
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    properties->arrangementType = kSpeakerArrStereo;
    break;
  default:
    properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
    properties->arrangementType = kSpeakerArr80Music;
    break;
  }
}

}  // namespace

void RAudioPluginVSTAdapter::RegroupChannels(float** host, float** target, int32_t groups, int32_t width)
{
  for (int32_t group = 0; group < groups; ++group)
  {
    float** source = host + group * width;
    float** out = target + group * 8;
    if (source[0] == nullptr)
    {
      for (int32_t c = 0; c < 8; ++c)
        out[c] = nullptr;
      continue;
    }
    for (int32_t c = 0; c < 8; ++c)
      out[c] = source[std::min(c, width - 1)];
  }
}

int32_t RAudioPluginVSTAdapter::GetLiveCount()
{
  return liveAdapters.load();
}

RAudioPluginVSTAdapter::RAudioPluginVSTAdapter(audioMasterCallback host, RAudioPlugin* model)
    : AudioEffectX(host, 0, model->GetParameterCount())
{
  plugin = model;
  outgoing.reserve(1024);
  outgoingTaken.reserve(1024);
  outgoingPointers.reserve(1024);
  model->hostInterfaceName = RString("VST");
  liveAdapters.fetch_add(1);
  model->hostAdapter = this;
  setEditor(new REditor(this));

  if (host != nullptr)
  {
    const VstInt32 version = getMasterVersion();
    int32_t inputs = model->inputPins.GetCount();
    int32_t outputs = model->outputPins.GetCount();
    if (version < 2300 && inputs > 0)
    {
      const int32_t width = std::max<int32_t>(model->groupWidth, 1);
      inputs = std::min(inputs, 2 * (inputs / width));
      if (model->inputPins.GetCount() > inputs)
        model->inputPins.SetCount(inputs);
      if (model->outputPins.GetCount() > inputs)
        model->outputPins.SetCount(inputs);
      outputs = std::min<int32_t>(model->outputPins.GetCount(), 2);
      model->groupWidth = 2;
    }
    if (version < 100)
      inputs = std::max(inputs, 2);
    canProcessReplacing(true);
    programsAreChunks(true);
    setNumInputs(inputs);
    setNumOutputs(outputs);
    setUniqueID(UniqueID);
    isSynth(model->receivesMIDI && model->inputPins.GetCount() == 0);
    ReportLatency();
    resume();
  }
  model->InitProcessing();
}

RAudioPluginVSTAdapter::~RAudioPluginVSTAdapter()
{
  GuardedStep("RAudioPluginVSTAdapter::~RAudioPluginVSTAdapter", [&] {
    RAudioPlugin* model = plugin;
    plugin = nullptr;
    delete model;
  });
  if (liveAdapters.fetch_sub(1) - 1 <= 0)
    RDestroyModuleInstance();
}

VstIntPtr RAudioPluginVSTAdapter::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  hostHoldsEffect.store(true, std::memory_order_relaxed);
  return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

void RAudioPluginVSTAdapter::resume()
{
  GuardedStep("RAudioPluginVSTAdapter::resume", [&] {
    char text[] = "receiveVstMidiEvent";
    // The constructor's resume comes before the host holds the effect; its own resume asks.
    const bool wantsMIDI = (cEffect.flags & effFlagsIsSynth) != 0 || canDo(text) == 1;
    if (wantsMIDI && hostHoldsEffect.load(std::memory_order_relaxed))
      wantEvents();
    plugin->InitProcessing();
  });
}

void RAudioPluginVSTAdapter::setSampleRate(float rate)
{
  GuardedStep("RAudioPluginVSTAdapter::setSampleRate", [&] {
    AudioEffectX::setSampleRate(rate);
    if (rate > 100.0f)
    {
      plugin->SetSampleRate(rate);
      plugin->InitProcessing();
    }
  });
}

void RAudioPluginVSTAdapter::setBlockSize(VstInt32 size)
{
  GuardedStep("RAudioPluginVSTAdapter::setBlockSize", [&] {
    AudioEffectX::setBlockSize(size);
    plugin->SetHostBlockSize(size);
  });
}

bool RAudioPluginVSTAdapter::IsParameter(VstInt32 index)
{
  return index >= 0 && index < plugin->GetParameterCount();
}

void RAudioPluginVSTAdapter::setParameter(VstInt32 index, float value)
{
  GuardedStep("RAudioPluginVSTAdapter::setParameter", [&] {
    if (echoing == this || !IsParameter(index))
      return;
    RSynchronizerGuard guard(plugin->processingLock);
    plugin->SetParameter(index, static_cast<double>(value), false);
  });
}

float RAudioPluginVSTAdapter::getParameter(VstInt32 index)
{
  return GuardedCall("RAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
    if (!IsParameter(index))
      return 0.0f;
    RSynchronizerGuard guard(plugin->processingLock);
    return static_cast<float>(plugin->GetParameter(index));
  });
}

void RAudioPluginVSTAdapter::CopyParameterText(const char* traceName, VstInt32 index, char* text,
                                               RString (RAudioPlugin::*query)(int32_t), bool shortened)
{
  CopyText(RString(), text, 1);
  GuardedStep(traceName, [&] {
    if (!IsParameter(index))
      return;
    RSynchronizerGuard guard(plugin->processingLock);
    const RString value = std::invoke(query, plugin, index);
    CopyText(shortened ? RVst2ParameterName(value, ParameterTextCapacity - 1) : value, text, ParameterTextCapacity);
  });
}

void RAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text)
{
  CopyParameterText("RAudioPluginVSTAdapter::getParameterName", index, text, &RAudioPlugin::GetParameterID, true);
}

void RAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text)
{
  CopyParameterText("RAudioPluginVSTAdapter::getParameterDisplay", index, text, &RAudioPlugin::GetParameterValueName);
}

void RAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* label)
{
  CopyParameterText("RAudioPluginVSTAdapter::getParameterLabel", index, label, &RAudioPlugin::GetParameterUnitsName);
}

bool RAudioPluginVSTAdapter::canParameterBeAutomated(VstInt32 index)
{
  return GuardedCall("RAudioPluginVSTAdapter::canParameterBeAutomated", false, [&] { return IsParameter(index); });
}

VstInt32 RAudioPluginVSTAdapter::getChunk(void** data, bool)
{
  return GuardedCall("RAudioPluginVSTAdapter::getChunk", static_cast<VstInt32>(0), [&]() -> VstInt32 {
    RMemoryStream stream;
    RPluginSettingsChunk::Save(*plugin, stream);
    const auto size = static_cast<int32_t>(stream.GetSize());
    stream.Compact();
    RSharedBuffer bytes = stream.GetBuffer();
    *data = bytes.GetData();
    if (chunkThread == 0)
    {
      chunkThread = chunkThreadCount.fetch_add(1, std::memory_order_relaxed) + 1;
      chunkSystemThread = static_cast<int32_t>(::gettid());
      chunkThreadStarted = ThreadStart(chunkSystemThread);
    }
    const auto now = std::chrono::steady_clock::now();
    RLockGuard guard(chunksLock);
    auto own = std::find_if(chunks.begin(), chunks.end(),
                            [](const HandedChunk& handed) { return handed.thread == chunkThread; });
    if (own == chunks.end())
      chunks.push_back({chunkThread, chunkSystemThread, chunkThreadStarted, now + chunkHold, std::move(bytes)});
    else
    {
      own->lookAt = now + chunkHold;
      std::swap(own->bytes, bytes);  // the thread's previous chunk goes with bytes
    }
    GiveBackChunksOfEndedThreads(now);
    return size;
  });
}

void RAudioPluginVSTAdapter::GiveBackChunksOfEndedThreads(std::chrono::steady_clock::time_point now)
{
  std::erase_if(chunks, [&](HandedChunk& handed) {
    if (handed.thread == chunkThread || handed.lookAt > now)
      return false;
    // A thread whose start was not known is never taken for ended; a system id that now names
    // a thread of another start belonged to one that ended.
    if (handed.started == 0 || ThreadStart(handed.systemThread) == handed.started)
    {
      handed.lookAt = now + chunkHold;
      return false;
    }
    return true;
  });
}

void RAudioPluginVSTAdapter::SetEndedThreadChunkHold(std::chrono::milliseconds hold)
{
  RLockGuard guard(chunksLock);
  chunkHold = hold;
}

size_t RAudioPluginVSTAdapter::GetHeldChunkCount()
{
  RLockGuard guard(chunksLock);
  return chunks.size();
}

VstInt32 RAudioPluginVSTAdapter::setChunk(void* data, VstInt32 byteSize, bool)
{
  GuardedStep("RAudioPluginVSTAdapter::setChunk", [&] {
    if (data == nullptr || byteSize <= 0)
      return;
    RMemoryStream stream;
    stream.Attach(data, byteSize);
    RPluginSettingsChunk::Load(*plugin, stream, "RAudioPluginVSTAdapter::setChunk");
  });
  return 1;
}

void RAudioPluginVSTAdapter::CopyPositionAndBar(const VstTimeInfo& info)
{
  plugin->positionJumped = false;
  plugin->position = info.ppqPos;
  plugin->tempo = info.tempo;
  plugin->timeSignatureNumerator = info.timeSigNumerator;
  plugin->timeSignatureDenominator = info.timeSigDenominator;
  const double d = std::max<int32_t>(info.timeSigDenominator / 4, 1);
  plugin->barStart = std::floor(info.barStartPos * d + 0.5) / d;
}

void RAudioPluginVSTAdapter::PrepareProcessing()
{
  if (!plugin->usesHostTime)
    return;
  const VstTimeInfo* info = getTimeInfo(BlockTimeRequest);
  if (info == nullptr)
    return;
  CopyPositionAndBar(*info);
  if (info->cycleEndPos - 1e-20 > info->cycleStartPos)
  {
    plugin->cycleStart = info->cycleStartPos;
    plugin->cycleEnd = info->cycleEndPos;
  }
  else
  {
    plugin->cycleStart = -1.0;
    plugin->cycleEnd = -1.0;
  }
  const bool before = plugin->transportPlaying;
  if ((info->flags & kVstTransportPlaying) != 0)
  {
    if (std::fabs(info->ppqPos - lastPosition) > 2.0)
      plugin->positionJumped = true;
    else
      plugin->transportPlaying = true;
    lastPosition = info->ppqPos;
  }
  else
    plugin->transportPlaying = false;
  plugin->playingChanged = plugin->transportPlaying != before;
}

void RAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, int32_t frames, bool replacing)
{
  if (frames == 0 || outputs == nullptr)
    return;
  // The host tells at each block whether it renders offline.
  plugin->offlineProcessing.store(getCurrentProcessLevel() == kVstProcessLevelOffline, std::memory_order_relaxed);
  PrepareProcessing();

  const int32_t width = std::max<int32_t>(plugin->groupWidth, 1);
  const int32_t inputGroups = plugin->inputPins.GetCount() / width;
  const int32_t outputGroups = plugin->outputPins.GetCount() / width;
  if (width == 8 || (inputGroups == 1 && outputGroups == 1))
    plugin->ProcessBlock(inputs, outputs, frames, replacing);
  else
  {
    float* groupedInputs[128];
    float* groupedOutputs[128];
    std::memset(groupedInputs, 0, sizeof(groupedInputs));
    std::memset(groupedOutputs, 0, sizeof(groupedOutputs));
    const int32_t hostInputs = cEffect.numInputs;
    const int32_t hostOutputs = cEffect.numOutputs;
    if (inputs != nullptr)
      RegroupChannels(inputs, groupedInputs, std::min({inputGroups, hostInputs / width, 16}), width);
    RegroupChannels(outputs, groupedOutputs, std::min({outputGroups, hostOutputs / width, 16}), width);
    plugin->ProcessBlock(groupedInputs, groupedOutputs, frames, replacing);
  }

  {
    // Events generated meanwhile by another thread wait for the next block.
    RLockTryGuard guard(&outgoingLock);
    if (guard.IsHeld())
      outgoingTaken.swap(outgoing);
  }
  if (!outgoingTaken.empty())
  {
    const size_t count = outgoingTaken.size();
    std::vector<uint8_t> block(sizeof(VstEvents) + count * sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(block.data());
    events->numEvents = static_cast<VstInt32>(count);
    events->reserved = 0;
    for (size_t i = 0; i < count; ++i)
      events->events[i] = reinterpret_cast<VstEvent*>(&outgoingTaken[i]);
    CallHost(audioMasterProcessEvents, 0, 0, events);
    outgoingTaken.clear();
  }
}

void RAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
  GuardedStep("RAudioPluginVSTAdapter::processReplacing",
              [&] { PerformProcessing(inputs, outputs, sampleFrames, true); });
}

void RAudioPluginVSTAdapter::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
  GuardedStep("RAudioPluginVSTAdapter::process", [&] { PerformProcessing(inputs, outputs, sampleFrames, false); });
}

VstInt32 RAudioPluginVSTAdapter::processEvents(VstEvents* events)
{
  GuardedStep("RAudioPluginVSTAdapter::processEvents", [&] {
    if (events == nullptr || events->numEvents <= 0)
      return;
    // The events wait for the next block, which applies them under the model's locks with
    // its own transport values.
    for (VstInt32 i = 0; i < events->numEvents; ++i)
    {
      const VstEvent* event = events->events[i];
      if (event == nullptr || event->type != kVstMidiType)
        continue;
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
      plugin->midiInput.PushMessage(midi->deltaFrames, reinterpret_cast<const uint8_t*>(midi->midiData));
    }
    RPluginWindowSystem::ForceExecuteEvents();
  });
  return 1;
}

bool RAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
  return GuardedCall("RAudioPluginVSTAdapter::getInputProperties", false, [&] {
    if (properties == nullptr || index < 0 || index >= plugin->inputPins.GetCount())
      return false;
    FillPin(plugin, plugin->inputPins, index, properties);
    return true;
  });
}

bool RAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
  return GuardedCall("RAudioPluginVSTAdapter::getOutputProperties", false, [&] {
    if (properties == nullptr || index < 0 || index >= plugin->outputPins.GetCount())
      return false;
    FillPin(plugin, plugin->outputPins, index, properties);
    return true;
  });
}

bool RAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
  return GuardedCall("RAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
    const int32_t inputTotal = plugin->inputPins.GetCount();
    const int32_t outputTotal = plugin->outputPins.GetCount();
    if (input != nullptr && input->numChannels > inputTotal)
      return false;
    if (output != nullptr && output->numChannels > outputTotal)
      return false;
    const int32_t width = plugin->groupWidth;
    int32_t inputs;
    if (inputTotal / std::max(width, 1) == 0)
      inputs = 0;
    else
      inputs = input != nullptr ? std::min(input->numChannels, width) : -1;
    const int32_t outputs = output != nullptr ? std::max(std::min(output->numChannels, width), 1) : 1;
    plugin->SetHostChannelCounts(inputs, outputs);
    return true;
  });
}

bool RAudioPluginVSTAdapter::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
  if (input != nullptr)
    *input = nullptr;
  if (output != nullptr)
    *output = nullptr;
  return false;
}

bool RAudioPluginVSTAdapter::getEffectName(char* name)
{
  return GuardedCall("RAudioPluginVSTAdapter::getEffectName", false, [&] {
    CopyText(plugin->name, name, kVstMaxEffectNameLen);
    return true;
  });
}

bool RAudioPluginVSTAdapter::getProductString(char* text)
{
  return GuardedCall("RAudioPluginVSTAdapter::getProductString", false, [&] {
    CopyText(plugin->name, text, kVstMaxProductStrLen);
    return true;
  });
}

bool RAudioPluginVSTAdapter::getVendorString(char* text)
{
  return GuardedCall("RAudioPluginVSTAdapter::getVendorString", false, [&] {
    CopyText(plugin->vendor, text, kVstMaxVendorStrLen);
    return true;
  });
}

VstIntPtr RAudioPluginVSTAdapter::vendorSpecific(VstInt32 index, VstIntPtr, void* ptr, float)
{
  return GuardedCall("RAudioPluginVSTAdapter::vendorSpecific", static_cast<VstIntPtr>(0), [&]() -> VstIntPtr {
    if (index != kOstrevoEditorPicture || ptr == nullptr || plugin->editor == nullptr)
      return 0;
    return plugin->editor->SavePicture(RFile::FromSystemPath(static_cast<const char*>(ptr))) ? 1 : 0;
  });
}

VstInt32 RAudioPluginVSTAdapter::canDo(char* text)
{
  return GuardedCall("RAudioPluginVSTAdapter::canDo", static_cast<VstInt32>(0), [&]() -> VstInt32 {
    if (text == nullptr)
      return 0;
    static const char* const receive[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                          "receiveVstMidiEvent"};
    static const char* const send[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
    static const char* const yes[] = {"plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"};
    for (const char* entry : receive)
      if (std::strcmp(text, entry) == 0)
        return plugin->receivesMIDI ? 1 : -1;
    for (const char* entry : send)
      if (std::strcmp(text, entry) == 0)
        return plugin->sendsMIDI ? 1 : -1;
    for (const char* entry : yes)
      if (std::strcmp(text, entry) == 0)
        return 1;
    if (std::strcmp(text, "bypass") == 0)
      return -1;
    return 0;
  });
}

void RAudioPluginVSTAdapter::SendAutomation(int32_t index, double value)
{
  if (!IsParameter(index))
    return;
  const RAudioPluginVSTAdapter* outer = echoing;
  echoing = this;
  GuardedStep("RAudioPluginVSTAdapter::SendAutomation",
              [&] { setParameterAutomated(index, static_cast<float>(value)); });
  echoing = outer;
}

void RAudioPluginVSTAdapter::BeginEdit(int32_t index)
{
  if (IsParameter(index))
    GuardedStep("RAudioPluginVSTAdapter::BeginEdit", [&] { beginEdit(index); });
}

void RAudioPluginVSTAdapter::EndEdit(int32_t index)
{
  if (IsParameter(index))
    GuardedStep("RAudioPluginVSTAdapter::EndEdit", [&] { endEdit(index); });
}

void RAudioPluginVSTAdapter::SendBypassAutomation(bool) {}

void RAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t delta, const uint8_t* bytes)
{
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
  event.deltaFrames = delta;
  if (bytes != nullptr)
    std::memcpy(event.midiData, bytes, 3);
  RSynchronizerGuard guard(outgoingLock);
  outgoing.push_back(event);
}

void RAudioPluginVSTAdapter::ReportLatency()
{
  GuardedStep("RAudioPluginVSTAdapter::ReportLatency", [&] {
    setInitialDelay(plugin->GetHostLatency());
    if (hostHoldsEffect.load(std::memory_order_relaxed))
      ioChanged();
  });
}

bool RAudioPluginVSTAdapter::ChangeEditorSize(const RAudioPluginEditorSize* size)
{
  return GuardedCall("RAudioPluginVSTAdapter::ChangeEditorSize", false, [&] {
    if (size == nullptr || plugin->editor == nullptr || !plugin->updateInEditorTimer)
      return false;
    return sizeWindow(size->width, size->height);
  });
}

// Editor ---------------------------------------------------------------------------------------

namespace
{
// One rectangle for every editor of the module: getRect hands the host its address.
ERect editorRect{0, 0, 0, 0};

// A side of 4 or less counts as none.
VstInt16 EditorSide(int32_t side)
{
  return static_cast<VstInt16>(side <= 4 ? 0 : std::min<int32_t>(side, 32767));
}
}  // namespace

RAudioPluginVSTAdapter::REditor::REditor(RAudioPluginVSTAdapter* owner) : AEffEditor(owner), adapter(owner) {}

bool RAudioPluginVSTAdapter::REditor::PrepareEditor()
{
  RAudioPlugin* model = adapter->plugin;
  if (model->CreateEditor())
    model->ApplyEditorSize();
  return model->editor != nullptr && model->editorPrepared;
}

bool RAudioPluginVSTAdapter::REditor::getRect(ERect** rect)
{
  return GuardedCall("RAudioPluginVSTAdapter::REditor::getRect", false, [&] {
    if (rect == nullptr || !PrepareEditor())
      return false;
    const RAudioPluginEditorSize size = adapter->plugin->editor->GetEditorSize();
    editorRect = ERect{0, 0, EditorSide(size.height), EditorSide(size.width)};
    *rect = &editorRect;
    return true;
  });
}

bool RAudioPluginVSTAdapter::REditor::open(void* parent)
{
  return GuardedCall("RAudioPluginVSTAdapter::REditor::open", false, [&] {
    systemWindow = parent;
    if (!PrepareEditor())
      return false;
    RAudioPlugin* model = adapter->plugin;
    // Open before it is shown: a size change while it is shown goes to the host.
    model->SetUpdateInEditorTimer(true);
    if (!model->editor->Attach(reinterpret_cast<RHostWindow>(parent)))
    {
      model->SetUpdateInEditorTimer(false);
      return false;
    }
    return true;
  });
}

void RAudioPluginVSTAdapter::REditor::close()
{
  GuardedStep("RAudioPluginVSTAdapter::REditor::close", [&] {
    systemWindow = nullptr;
    RAudioPlugin* model = adapter->plugin;
    if (model->editor == nullptr || !model->editorPrepared)
      return;
    model->EndWaitingEditorCalls();
    model->SetUpdateInEditorTimer(false);
    model->editor->Detach();
  });
}

void RAudioPluginVSTAdapter::REditor::idle()
{
  GuardedStep("RAudioPluginVSTAdapter::REditor::idle", [&] {
    RAudioPlugin* model = adapter->plugin;
    // The call may outlive this idle call, waiting on a modal window: it holds no reference
    // to this frame.
    model->RunEditorCall([this, model] {
      model->ProcessUpdate();
      if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
        processor->DispatchEvents(std::chrono::steady_clock::now() + REventProcessor::Slice);
      if (model->editor != nullptr)
        model->editor->Idle();
      OnIdle();
    });
  });
}

bool RAudioPluginVSTAdapter::REditor::onKeyDown(VstKeyCode& keyCode)
{
  return GuardedCall("RAudioPluginVSTAdapter::REditor::onKeyDown", false, [&] {
    return adapter->plugin->SendEditorKey(true, keyCode.virt, keyCode.character);
  });
}

bool RAudioPluginVSTAdapter::REditor::onKeyUp(VstKeyCode& keyCode)
{
  return GuardedCall("RAudioPluginVSTAdapter::REditor::onKeyUp", false, [&] {
    return adapter->plugin->SendEditorKey(false, keyCode.virt, keyCode.character);
  });
}

void RAudioPluginVSTAdapter::REditor::OnIdle() {}
