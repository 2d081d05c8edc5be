#pragma once

// A host of the built plug-in library for tests that drive it through its exported VST 2 and
// VST 3 entries: the transport, instances set up as hosts set them up, and stereo blocks.

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "io/RXmlItem.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "plugin/vst3/Vst3TestHost.h"

namespace kelvanehost
{
using namespace vst3test;

constexpr double Rate = 48000.0;

// The host's transport as the VST 2 time request answers it: 120 bpm in 4/4 at 48 kHz. Each
// thread has its own, as each track of a host has, so instances on their own threads can play.
inline thread_local VstTimeInfo hostTime{};

inline void ResetTransport()
{
  hostTime = VstTimeInfo{};
  hostTime.sampleRate = Rate;
  hostTime.tempo = 120.0;
  hostTime.timeSigNumerator = 4;
  hostTime.timeSigDenominator = 4;
}

// Playing, at the given sample.
inline void PlayAt(int64_t samples)
{
  hostTime.samplePos = static_cast<double>(samples);
  hostTime.ppqPos = static_cast<double>(samples) / Rate * 2.0;
  hostTime.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
}

inline VstIntPtr Vst2Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetTime:
    return reinterpret_cast<VstIntPtr>(&hostTime);
  case audioMasterGetSampleRate:
    return static_cast<VstIntPtr>(Rate);
  default:
    return 0;
  }
}

// The library loaded for its VST 2 entry, with the transport reset; unloaded on destruction.
class Vst2Library
{
public:
  Vst2Library() : library(dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL)) { ResetTransport(); }
  ~Vst2Library()
  {
    if (library != nullptr)
      dlclose(library);
  }
  Vst2Library(const Vst2Library&) = delete;
  Vst2Library& operator=(const Vst2Library&) = delete;

  void* library;
};

// A VST 2 instance opened, set to 48 kHz with the announced block size, and resumed.
inline AEffect* OpenVst2(void* library, int32_t blockSize)
{
  auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
  AEffect* effect = entry != nullptr ? entry(&Vst2Host) : nullptr;
  if (effect == nullptr)
    return nullptr;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
  effect->dispatcher(effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  return effect;
}

// The VST 3 bundle beside the library, loaded and entered; left on destruction.
class Vst3Bundle
{
public:
  Vst3Bundle()
  {
    std::string path = KELVANE_LIBRARY;
    path = path.substr(0, path.find_last_of('/')) + "/RKelvane.vst3/Contents/x86_64-linux/RKelvane.so";
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
      return;
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(library, "ModuleEntry"));
    exitProc = reinterpret_cast<ModuleExitProc>(dlsym(library, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, "GetPluginFactory"));
    if (entry != nullptr && exitProc != nullptr && getFactory != nullptr && entry(library))
      factory = getFactory();
  }
  ~Vst3Bundle()
  {
    if (factory != nullptr)
      factory->release();
    if (exitProc != nullptr && factory != nullptr)
      exitProc();
    if (library != nullptr)
      dlclose(library);
  }
  Vst3Bundle(const Vst3Bundle&) = delete;
  Vst3Bundle& operator=(const Vst3Bundle&) = delete;

  // A stereo instance set up for 48 kHz with the announced block size and active.
  IComponent* Create(int32_t blockSize)
  {
    void* object = nullptr;
    if (factory == nullptr || factory->createInstance("rtsOnevoRKlvRKlv", IComponent::iid, &object) != kResultOk)
      return nullptr;
    auto* component = static_cast<IComponent*>(object);
    component->initialize(&host);
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    processor->setBusArrangements(stereo, 1, stereo, 1);
    ProcessSetup setup{kRealtime, kSample32, blockSize, Rate};
    processor->setupProcessing(setup);
    component->setActive(1);
    processor->release();
    return component;
  }
  // The host's tear-down; the last reference goes.
  static uint32 Destroy(IComponent* component)
  {
    component->setActive(0);
    IEditController* controller = Query<IEditController>(component);
    controller->terminate();
    controller->release();
    component->terminate();
    return component->release();
  }

  void* library = nullptr;
  ModuleExitProc exitProc = nullptr;
  IPluginFactory* factory = nullptr;
  HostApplication host;
};

// One stereo block through VST 3 process, the transport playing at the given sample.
inline tresult ProcessVst3(IAudioProcessor* processor, float** inputs, float** outputs, int32_t count,
                           int64_t samples, IParameterChanges* changes = nullptr)
{
  ProcessContext context{};
  context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                  ProcessContext::kProjectTimeMusicValid;
  context.tempo = 120.0;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  context.sampleRate = Rate;
  context.projectTimeSamples = samples;
  context.projectTimeMusic = static_cast<double>(samples) / Rate * 2.0;
  AudioBusBuffers inBus{};
  inBus.numChannels = 2;
  inBus.channelBuffers32 = inputs;
  AudioBusBuffers outBus{};
  outBus.numChannels = 2;
  outBus.channelBuffers32 = outputs;
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = count;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  data.processContext = &context;
  return processor->process(data);
}

// The parameters a host automates: the product's own, not the MIDI slots or preset triggers,
// which act at once and are left to their own tests.
inline std::vector<int32_t> OwnParameters(AEffect* effect)
{
  std::vector<int32_t> own;
  for (VstInt32 i = 0; i < effect->numParams; ++i)
  {
    char name[256] = {};
    effect->dispatcher(effect, effGetParamName, i, 0, name, 0.0f);
    if (std::strncmp(name, "MIDI", 4) != 0 && std::strncmp(name, "Preset", 6) != 0)
      own.push_back(i);
  }
  return own;
}

// The first item at or below the root with the attribute.
inline RXmlItem* FindWithAttribute(RXmlItem* item, const RString& attribute)
{
  if (item->HasAttribute(attribute))
    return item;
  for (int32_t i = 0; i < item->GetSubItemCount(); ++i)
    if (RXmlItem* found = FindWithAttribute(item->GetSubItem(i), attribute))
      return found;
  return nullptr;
}

}  // namespace kelvanehost
