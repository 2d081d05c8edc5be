#pragma once

// Host-side VST 3 objects for the adapter tests. Each starts with one reference, the test's
// own; a test checks that the plug-in gave back every reference it took.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "tools/kelvane-host/Vst3MemoryStream.h"

namespace vst3test
{
using namespace Steinberg;
using namespace Steinberg::Vst;

using Stream = Vst3MemoryStream<uint8_t>;

class Queue : public RVst3Object<IParamValueQueue>
{
public:
  Queue(ParamID id, std::vector<ParamValue> values) : id(id), values(std::move(values)) {}
  ParamID getParameterId() override { return id; }
  int32 getPointCount() override { return static_cast<int32>(values.size()); }
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
  {
    if (index < 0 || index >= getPointCount())
      return kResultFalse;
    sampleOffset = index;
    value = values[static_cast<size_t>(index)];
    return kResultOk;
  }
  tresult addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

  ParamID id;
  std::vector<ParamValue> values;
};

class Changes : public RVst3Object<IParameterChanges>
{
public:
  ~Changes() override
  {
    for (Queue* queue : queues)
      queue->release();
  }
  void Add(ParamID id, std::vector<ParamValue> values) { queues.push_back(new Queue(id, std::move(values))); }
  int32 getParameterCount() override
  {
    ++countCalls;
    return static_cast<int32>(queues.size());
  }
  IParamValueQueue* getParameterData(int32 index) override
  {
    return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)] : nullptr;
  }
  IParamValueQueue* addParameterData(const ParamID&, int32&) override { return nullptr; }

  std::vector<Queue*> queues;
  int32_t countCalls = 0;
};

class Events : public RVst3Object<IEventList>
{
public:
  int32 getEventCount() override { return static_cast<int32>(events.size()); }
  tresult getEvent(int32 index, Event& e) override
  {
    if (index < 0 || index >= getEventCount())
      return kResultFalse;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
  }
  tresult addEvent(Event& e) override
  {
    events.push_back(e);
    return kResultOk;
  }

  static Event NoteOn(int32 offset, int16 channel, int16 pitch, float velocity)
  {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOnEvent;
    e.noteOn = NoteOnEvent{channel, pitch, 0.0f, velocity, 0, -1};
    return e;
  }
  static Event NoteOff(int32 offset, int16 channel, int16 pitch, float velocity)
  {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOffEvent;
    e.noteOff = NoteOffEvent{channel, pitch, velocity, -1, 0.0f};
    return e;
  }

  std::vector<Event> events;
};

class Handler : public RVst3Object<IComponentHandler>
{
public:
  tresult beginEdit(ParamID id) override
  {
    calls.emplace_back('b', id);
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue value) override
  {
    calls.emplace_back('p', id);
    edits.emplace_back(id, value);
    return kResultOk;
  }
  tresult endEdit(ParamID id) override
  {
    calls.emplace_back('e', id);
    return kResultOk;
  }
  tresult restartComponent(int32 flags) override
  {
    restarts.push_back(flags);
    return kResultOk;
  }

  std::vector<std::pair<ParamID, ParamValue>> edits;
  std::vector<std::pair<char, ParamID>> calls;  // 'b'egin, 'p'erform and 'e'nd, in order
  std::vector<int32> restarts;
};

class HostApplication : public RVst3Object<IHostApplication>
{
public:
  tresult getName(String128 name) override
  {
    const char16_t text[] = u"Test host";
    std::memcpy(name, text, sizeof(text));
    return kResultOk;
  }
  tresult createInstance(TUID, TUID, void** obj) override
  {
    *obj = nullptr;
    return kResultFalse;
  }
};

// One stereo input bus and one stereo output bus over the host's buffers, and the process
// data of a 32-bit block through them.
struct StereoBlock
{
  StereoBlock(float* inLeft, float* inRight, float* outLeft, float* outRight)
      : inputs{inLeft, inRight}, outputs{outLeft, outRight}
  {
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
  }
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;

  float* inputs[2];
  float* outputs[2];
  AudioBusBuffers in{};
  AudioBusBuffers out{};
  ProcessData data{};
};

// The UTF-16 text as plain ASCII.
inline std::string Narrow(const char16_t* text)
{
  std::string result;
  for (; text != nullptr && *text != 0; ++text)
    result.push_back(static_cast<char>(*text));
  return result;
}

// Asks the object for an interface; null when it has none.
template <class I>
I* Query(FUnknown* object)
{
  void* answer = nullptr;
  if (object->queryInterface(I::iid, &answer) != kResultOk)
    return nullptr;
  return static_cast<I*>(answer);
}

}  // namespace vst3test
