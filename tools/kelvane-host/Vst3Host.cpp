#include "tools/kelvane-host/Vst3Host.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Module.h"
#include "platform/vst3/Vst3View.h"
#include "tools/kelvane-host/HostWindow.h"
#include "tools/kelvane-host/Vst3MemoryStream.h"
#include "tools/kelvane-host/Vst3PlugFrame.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
std::string Narrow(const char16_t* text, size_t capacity)
{
  std::string result;
  for (size_t i = 0; i < capacity && text[i] != 0; ++i)
    result.push_back(text[i] < 128 ? static_cast<char>(text[i]) : '?');
  return result;
}

template <class I>
I* Query(FUnknown* object)
{
  void* answer = nullptr;
  if (object == nullptr || object->queryInterface(I::iid, &answer) != kResultOk)
    return nullptr;
  return static_cast<I*>(answer);
}

class HostApplication : public RVst3Object<IHostApplication>
{
public:
  tresult getName(String128 name) override
  {
    const char16_t text[] = u"kelvane-host";
    std::memcpy(name, text, sizeof(text));
    return kResultOk;
  }
  tresult createInstance(TUID, TUID, void** obj) override
  {
    *obj = nullptr;
    return kResultFalse;
  }
};

using MemoryStream = Vst3MemoryStream<char>;

// One value per parameter at the block start.
class ValueQueue : public RVst3Object<IParamValueQueue>
{
public:
  ValueQueue(ParamID id, ParamValue value) : id(id), value(value) {}
  ParamID getParameterId() override { return id; }
  int32 getPointCount() override { return 1; }
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& v) override
  {
    if (index != 0)
      return kResultFalse;
    sampleOffset = 0;
    v = value;
    return kResultOk;
  }
  tresult addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

  ParamID id;
  ParamValue value;
};

class ParameterChanges : public RVst3Object<IParameterChanges>
{
public:
  ~ParameterChanges() override { Clear(); }
  void Add(ParamID id, ParamValue value) { queues.push_back(new ValueQueue(id, value)); }
  void Clear()
  {
    for (ValueQueue* queue : queues)
      queue->release();
    queues.clear();
  }
  int32 getParameterCount() override { return static_cast<int32>(queues.size()); }
  IParamValueQueue* getParameterData(int32 index) override
  {
    return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)] : nullptr;
  }
  IParamValueQueue* addParameterData(const ParamID&, int32&) override { return nullptr; }

  std::vector<ValueQueue*> queues;
};

// The attributes of a message the host sends: binary values only.
class AttributeList : public RVst3Object<IAttributeList>
{
public:
  tresult setInt(AttrID, int64) override { return kResultFalse; }
  tresult getInt(AttrID, int64&) override { return kResultFalse; }
  tresult setFloat(AttrID, double) override { return kResultFalse; }
  tresult getFloat(AttrID, double&) override { return kResultFalse; }
  tresult setString(AttrID, const TChar*) override { return kResultFalse; }
  tresult getString(AttrID, TChar*, uint32) override { return kResultFalse; }
  tresult setBinary(AttrID id, const void* data, uint32 size) override
  {
    if (id == nullptr || (data == nullptr && size > 0))
      return kInvalidArgument;
    values[id].assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    return kResultOk;
  }
  tresult getBinary(AttrID id, const void*& data, uint32& size) override
  {
    const auto found = id != nullptr ? values.find(id) : values.end();
    if (found == values.end())
      return kResultFalse;
    data = found->second.data();
    size = static_cast<uint32>(found->second.size());
    return kResultOk;
  }

private:
  std::map<std::string, std::vector<char>> values;
};

// A message the host sends to the plug-in's connection point; it lives on the host's stack.
class Message : public RVst3Object<IMessage>
{
public:
  explicit Message(const char* id) : id(id) {}
  FIDString getMessageID() override { return id.c_str(); }
  void setMessageID(FIDString text) override { id = text != nullptr ? text : ""; }
  IAttributeList* getAttributes() override { return &attributes; }

private:
  std::string id;
  AttributeList attributes;
};

// Events from the plug-in are taken and dropped.
class EventList : public RVst3Object<IEventList>
{
public:
  int32 getEventCount() override { return 0; }
  tresult getEvent(int32, Event&) override { return kResultFalse; }
  tresult addEvent(Event&) override { return kResultOk; }
};

// A loaded module and its factory.
struct Module
{
  ~Module()
  {
    if (factory != nullptr)
      factory->release();
    if (library != nullptr)
    {
      if (auto exit = reinterpret_cast<ModuleExitProc>(dlsym(library, "ModuleExit")))
        exit();
      dlclose(library);
    }
  }

  bool Load(const std::string& path, std::string& error)
  {
    std::string file = path;
    while (file.size() > 1 && file.back() == '/')
      file.pop_back();
    if (std::filesystem::is_directory(file))
    {
      std::string stem = BaseName(file);
      stem = stem.substr(0, stem.size() - 5);
      file += "/Contents/x86_64-linux/" + stem + ".so";
    }
    std::string libraryPath;
    if (!LibraryPath(file, libraryPath, error))
      return false;
    library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
      error = std::string("cannot load ") + file + ": " + dlerror();
      return false;
    }
    if (auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(library, "ModuleEntry")); entry && !entry(library))
    {
      error = "the module refused to start";
      return false;
    }
    auto get = reinterpret_cast<GetFactoryProc>(dlsym(library, "GetPluginFactory"));
    factory = get != nullptr ? get() : nullptr;
    if (factory == nullptr)
    {
      error = path + " has no VST 3 factory";
      return false;
    }
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
      PClassInfo info{};
      if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
      {
        std::memcpy(classId, info.cid, 16);
        return true;
      }
    }
    error = path + " offers no audio effect class";
    return false;
  }

  void* library = nullptr;
  IPluginFactory* factory = nullptr;
  char classId[16] = {};
};

struct Parameter
{
  ParamID id;
  std::string title;
  std::string units;
};

// One plug-in instance, its transport and its file.
struct Instance
{
  ~Instance() { Close(); }

  // Opens the controller's view as a Linux host does: embeds it into an X11 window (a window of
  // its own on the display when there is one, else a made-up id), idles it for the rounds
  // through the frame's run loop, then removes and releases it.
  bool RunEditor(int32_t rounds, uintptr_t parent, const std::string& picture, std::string& report)
  {
    IPlugView* view = controller != nullptr ? controller->createView("editor") : nullptr;
    if (view == nullptr)
    {
      error = "the controller made no editor view";
      return false;
    }
    Vst3PlugFrame frame;
    HostWindow window;
    frame.resized = [&window](int32_t width, int32_t height) { window.Resize(width, height); };
    ViewRect size{};
    bool opened = view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultTrue &&
                  view->setFrame(&frame) >= 0 && view->getSize(&size) == kResultTrue;
    if (opened && window.Open("kelvane-host: " + label, size.getWidth(), size.getHeight()))
      parent = window.Id();
    opened = opened && view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) == kResultTrue;
    std::string shown;
    bool pictured = true;
    if (opened)
    {
      ViewRect same = size;
      if (view->canResize() == kResultTrue && view->checkSizeConstraint(&same) == kResultTrue)
        view->onSize(&same);
      for (int32_t round = 0; round < rounds; ++round)
      {
        window.Service();
        frame.FireTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(EditorRoundMilliseconds));
      }
      if (window.IsOpen())
        shown = EditorWindowReport(label, window);
      // Without a display the plug-in drew its editor in memory: it writes that picture itself.
      pictured = picture.empty() || SavePictureWhole(
                                        picture,
                                        [&](const std::string& path) {
                                          return window.IsOpen() ? window.SavePicture(path) : SavePluginPicture(path);
                                        },
                                        error);
      view->removed();
    }
    view->setFrame(nullptr);
    view->release();
    if (!frame.timers.empty())
    {
      error = "the editor left a timer in the host's run loop";
      return false;
    }
    if (!opened)
    {
      error = "the editor did not open";
      return false;
    }
    if (!pictured)
      return false;
    report = label + ": editor " + std::to_string(size.getWidth()) + " x " + std::to_string(size.getHeight()) + ", " +
             std::to_string(rounds) + " idle rounds, closed\n" + shown;
    return true;
  }

  // Asks the plug-in to write its in-memory drawing of the open editor to the path.
  bool SavePluginPicture(const std::string& path)
  {
    IConnectionPoint* point = Query<IConnectionPoint>(controller);
    if (point == nullptr)
      return false;
    Message message(kOstrevoEditorPictureMessage);
    message.getAttributes()->setBinary("path", path.data(), static_cast<uint32>(path.size()));
    const bool saved = point->notify(&message) == kResultOk;
    point->release();
    return saved;
  }

  bool Open(Module& module, double rate, int32 block, std::string& error)
  {
    sampleRate = rate;
    blockSize = block;
    void* object = nullptr;
    if (module.factory->createInstance(module.classId, IComponent::iid, &object) != kResultOk || object == nullptr)
    {
      error = "the factory created no component";
      return false;
    }
    component = static_cast<IComponent*>(object);
    if (component->initialize(&host) != kResultOk)
    {
      error = "the component did not initialise";
      return false;
    }
    processor = Query<IAudioProcessor>(component);
    if (processor == nullptr)
    {
      error = "the component has no audio processor";
      return false;
    }
    controller = Query<IEditController>(component);
    if (controller == nullptr)
    {
      TUID id{};
      void* made = nullptr;
      if (component->getControllerClassId(id) == kResultTrue &&
          module.factory->createInstance(id, IEditController::iid, &made) == kResultOk && made != nullptr)
      {
        controller = static_cast<IEditController*>(made);
        separateController = true;
        controller->initialize(&host);
        componentPoint = Query<IConnectionPoint>(component);
        controllerPoint = Query<IConnectionPoint>(controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
          componentPoint->connect(controllerPoint);
          controllerPoint->connect(componentPoint);
        }
      }
    }
    else
      controller->initialize(&host);
    if (controller != nullptr)
      for (int32 i = 0; i < controller->getParameterCount(); ++i)
      {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk)
          parameters.push_back({info.id, Trim(Narrow(info.title, 128)), Trim(Narrow(info.units, 128))});
      }
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    const int32 ins = component->getBusCount(kAudio, kInput);
    const int32 outs = component->getBusCount(kAudio, kOutput);
    processor->setBusArrangements(stereo, ins > 0 ? 1 : 0, stereo, outs > 0 ? 1 : 0);
    for (int32 i = 0; i < ins; ++i)
      component->activateBus(kAudio, kInput, i, i == 0);
    for (int32 i = 0; i < outs; ++i)
      component->activateBus(kAudio, kOutput, i, i == 0);
    inputBuses = ins;
    outputBuses = outs;
    ProcessSetup setup{kRealtime, kSample32, blockSize, sampleRate};
    if (processor->canProcessSampleSize(kSample32) != kResultTrue || processor->setupProcessing(setup) != kResultOk)
    {
      error = "the processor refused 32-bit processing at this rate";
      return false;
    }
    return true;
  }

  void Close()
  {
    if (component == nullptr)
      return;
    if (active)
    {
      processor->setProcessing(0);
      component->setActive(0);
      active = false;
    }
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
      componentPoint->disconnect(controllerPoint);
      controllerPoint->disconnect(componentPoint);
    }
    if (componentPoint != nullptr)
      componentPoint->release();
    if (controllerPoint != nullptr)
      controllerPoint->release();
    if (controller != nullptr)
    {
      controller->terminate();
      controller->release();
    }
    if (processor != nullptr)
      processor->release();
    component->terminate();
    component->release();
    component = nullptr;
  }

  bool Activate()
  {
    active = component->setActive(1) == kResultOk;
    processor->setProcessing(1);
    return active;
  }

  // The parameter with the title, or null.
  const Parameter* Find(const std::string& name) const
  {
    for (const Parameter& parameter : parameters)
      if (SameParameterName(parameter.title, name))
        return &parameter;
    return nullptr;
  }

  void SetParameter(const Parameter& parameter, double value)
  {
    if (controller != nullptr)
      controller->setParamNormalized(parameter.id, value);
    pending.Add(parameter.id, value);
  }

  bool SetState(const std::vector<char>& bytes)
  {
    MemoryStream stream(bytes);
    if (component->setState(&stream) != kResultOk)
      return false;
    if (controller != nullptr)
    {
      MemoryStream again(bytes);
      if (separateController)
        controller->setComponentState(&again);
      else
        controller->setState(&again);
    }
    return true;
  }

  bool GetState(std::vector<char>& bytes)
  {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk)
      return false;
    bytes = stream.data;
    return !bytes.empty();
  }

  // [instance thread]
  void Process(float** inputs, float** outputs, int32 frames)
  {
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                    ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid |
                    ProcessContext::kContTimeValid;
    context.sampleRate = sampleRate;
    context.projectTimeSamples = static_cast<TSamples>(samplePosition);
    context.continousTimeSamples = context.projectTimeSamples;
    context.projectTimeMusic = samplePosition / sampleRate * tempo / 60.0;
    context.barPositionMusic = std::floor(context.projectTimeMusic / 4.0) * 4.0;
    context.tempo = tempo;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = inputBuses > 0 ? 1 : 0;
    data.numOutputs = outputBuses > 0 ? 1 : 0;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &pending;
    data.inputEvents = &inputEvents;
    data.outputEvents = &outputEvents;
    data.processContext = &context;
    processor->process(data);
    pending.Clear();
    samplePosition += frames;
  }

  std::string Report() const
  {
    std::string text = label + "\n";
    for (const Parameter& parameter : parameters)
    {
      String128 value{};
      const ParamValue normalized = controller->getParamNormalized(parameter.id);
      controller->getParamStringByValue(parameter.id, normalized, value);
      char number[32];
      std::snprintf(number, sizeof(number), "%.6f", normalized);
      const std::string shown = Trim(Narrow(value, 128));
      text += "  " + std::to_string(parameter.id) + " " + parameter.title + " = " + shown +
              (parameter.units.empty() ? "" : " " + parameter.units) + " (" + number + ")\n";
    }
    return text;
  }

  HostApplication host;
  ParameterChanges pending;
  EventList inputEvents;
  EventList outputEvents;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  IConnectionPoint* componentPoint = nullptr;
  IConnectionPoint* controllerPoint = nullptr;
  bool separateController = false;
  bool active = false;
  int32 inputBuses = 0;
  int32 outputBuses = 0;
  std::vector<Parameter> parameters;
  std::string input, output, label, error;
  double sampleRate = 44100.0;
  int32 blockSize = 512;
  double tempo = 120.0;
  double samplePosition = 0.0;
};

// Reads, processes and writes one file. [instance thread]
void Run(Instance& instance, const HostOptions& options)
{
  const int32 block = instance.blockSize;
  std::vector<float> buffers[4];
  for (std::vector<float>& buffer : buffers)
    buffer.assign(static_cast<size_t>(block), 0.0f);
  float* inputs[2] = {buffers[0].data(), buffers[1].data()};
  float* outputs[2] = {buffers[2].data(), buffers[3].data()};
  ProcessFile(
      instance.input, instance.output, instance.label, block, options, instance.error, [] {},
      [&](const float* interleaved, int32 channels, int32 frames, float* stereo) {
        for (int32 i = 0; i < frames; ++i)
        {
          inputs[0][i] = interleaved[i * channels];
          inputs[1][i] = channels > 1 ? interleaved[i * channels + 1] : inputs[0][i];
        }
        std::fill(buffers[2].begin(), buffers[2].end(), 0.0f);
        std::fill(buffers[3].begin(), buffers[3].end(), 0.0f);
        instance.Process(inputs, outputs, frames);
        for (int32 i = 0; i < frames; ++i)
        {
          stereo[2 * i] = outputs[0][i];
          stereo[2 * i + 1] = outputs[1][i];
        }
      },
      [] {});
}

int Fail(const std::string& text)
{
  std::fprintf(stderr, "kelvane-host: %s\n", text.c_str());
  return 1;
}
}  // namespace

bool IsVst3Plugin(const std::string& path)
{
  std::string name = path;
  while (name.size() > 1 && name.back() == '/')
    name.pop_back();
  return name.size() > 5 && Lower(name.substr(name.size() - 5)) == ".vst3";
}

int RunVst3Host(const HostOptions& options)
{
  Module module;
  std::string error;
  if (!module.Load(options.plugin, error))
    return Fail(error);
  std::vector<char> state;
  std::vector<double> rates;
  if (!PrepareJob(options, state, rates, error))
    return Fail(error);

  // Taken back on a failure while nothing has been written into it.
  OutputFolder folder;
  const size_t count = InstanceCount(options);
  std::vector<std::unique_ptr<Instance>> instances;
  for (size_t n = 0; n < count; ++n)
  {
    auto instance = std::make_unique<Instance>();
    instance->tempo = options.tempo;
    double rate = 44100.0;
    if (!options.listOnly)
    {
      instance->input = options.inputs[n];
      instance->label = BaseName(instance->input);
      instance->output = OutputPath(options, instance->input);
      rate = rates[n];
    }
    else
    {
      std::string name = options.plugin;
      while (name.size() > 1 && name.back() == '/')
        name.pop_back();
      instance->label = BaseName(name);
    }
    if (!instance->Open(module, rate, options.blockSize, error))
      return Fail(error);
    if (!state.empty())
    {
      std::vector<char> before, after;
      instance->GetState(before);
      if (!instance->SetState(state) || !instance->GetState(after) || !StateTaken(before, state, after))
        return Fail("the plug-in did not take the state " + options.loadState);
    }
    for (const auto& [name, value] : options.parameters)
    {
      const Parameter* parameter = instance->Find(name);
      if (parameter == nullptr)
        return Fail("no parameter named \"" + name + "\"");
      instance->SetParameter(*parameter, value);
    }
    if (!instance->Activate())
      return Fail("the component did not activate");
    instances.push_back(std::move(instance));
  }
  // Only once the inputs, the parameters' names and their values have been taken.
  if (!MakeOutputFolder(options, folder, error))
    return Fail(error);

  if (options.editorRounds >= 0)
  {
    for (size_t n = 0; n < instances.size(); ++n)
    {
      std::string report;
      const std::string picture =
          options.editorPicture.empty() ? std::string() : StatePath(options.editorPicture, n, instances.size());
      if (!instances[n]->RunEditor(options.editorRounds, EditorParentWindow(n), picture, report))
        return Fail(instances[n]->label + ": " + instances[n]->error);
      std::printf("%s", report.c_str());
    }
  }

  if (!options.listOnly)
  {
    RunOnThreads(instances, options, Run);
  }
  else
  {
    // One empty block hands the pending parameter changes over before the report.
    float silence[2][1] = {};
    float* channels[2] = {silence[0], silence[1]};
    float sink[2][1] = {};
    float* outs[2] = {sink[0], sink[1]};
    instances[0]->Process(channels, outs, 1);
  }

  int result = 0;
  for (size_t n = 0; n < instances.size(); ++n)
  {
    Instance& instance = *instances[n];
    if (!instance.error.empty())
    {
      std::fprintf(stderr, "kelvane-host: %s: %s\n", instance.label.c_str(), instance.error.c_str());
      result = 1;
    }
    if ((!options.quiet || options.listOnly) && instance.controller != nullptr)
      std::printf("%s", instance.Report().c_str());
    if (!options.saveState.empty())
    {
      const std::string path = StatePath(options.saveState, n, instances.size());
      std::vector<char> bytes;
      const bool got = instance.GetState(bytes);
      if (!got || !SaveStateFile(path, bytes, error))
      {
        std::fprintf(stderr, "kelvane-host: %s: no state saved to %s%s\n", instance.label.c_str(), path.c_str(),
                     got ? (": " + error).c_str() : "");
        result = 1;
      }
    }
    instance.Close();
  }
  instances.clear();
  std::fflush(stdout);
  return result;
}
