// The built plug-in driven through its VST 2 and VST 3 entries from the threads a host uses:
// two instances each on an audio thread of its own, MIDI from another thread, automation
// from another, and the state saved and loaded on the GUI thread. Run under ThreadSanitizer
// it shows whether any of them reads what another is writing.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "support/KelvaneLibraryHost.h"

using namespace vst3test;

namespace
{
constexpr int32_t BlockSize = 256;
constexpr double Rate = 48000.0;
constexpr auto RunTime = std::chrono::milliseconds(1500);  // per interface
// The GUI threads save from instance n and load into n + 1, modulo this count, so it takes at
// least two for a state to cross over.
constexpr int32_t Instances = 2;

// A repeatable noise signal for channel c.
float Signal(int32_t c, int32_t n)
{
  // The unsigned product wraps around, which is well defined. Dropping the low 8 bits and reducing
  // modulo 2001 gives steps of 0.001 from -1 to 1. For c = 1 and n = 0, x is 40503, shifted 158,
  // and the result is -0.842.
  const uint32_t x = static_cast<uint32_t>(n * 2654435761u + c * 40503u);
  return static_cast<float>((x >> 8) % 2001) / 1000.0f - 1.0f;
}

// The test signal of one instance's block into in; out cleared.
void FillBlock(std::vector<float> (&in)[2], std::vector<float> (&out)[2], int32_t instance, int32_t block)
{
  // Instance 0 uses signal channels 0 and 1, instance 1 uses 2 and 3, so the two get different
  // input. The sample number runs on across blocks: block 3 starts at 768. The output is cleared
  // for each block because an accumulating call adds to what is there, and a skipped one leaves it
  // untouched.
  for (int32_t c = 0; c < 2; ++c)
  {
    in[c].resize(BlockSize);
    out[c].assign(BlockSize, 0.0f);
    for (int32_t n = 0; n < BlockSize; ++n)
      in[c][static_cast<size_t>(n)] = Signal(c + 2 * instance, block * BlockSize + n);
  }
}

bool AllFinite(const std::vector<float> (&out)[2])
{
  for (const std::vector<float>& channel : out)
    for (float y : channel)
      if (!std::isfinite(y))
        return false;
  return true;
}

// The playing transport of one instance, advanced by its own audio thread.
struct Transport
{
  VstTimeInfo time{};
  int64_t samples = 0;

  void Start()
  {
    time = VstTimeInfo{};
    time.sampleRate = Rate;
    time.tempo = 120.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstBarsValid;
    samples = 0;
  }
  void Advance(int32_t count)
  {
    samples += count;
    time.samplePos = static_cast<double>(samples);
    // Worked out from the total sample count, so rounding does not build up from block to block.
    // At 120 BPM and 48 kHz one quarter note is 24000 samples: 24000 * 120 / (60 * 48000) = 1.
    time.ppqPos = static_cast<double>(samples) * time.tempo / (60.0 * Rate);
    // The start of the current 4/4 bar in quarter notes: position 5.5 lies in the bar that starts
    // at 4.
    time.barStartPos = std::floor(time.ppqPos / 4.0) * 4.0;
  }
};

// Global because the VST 2 host callback is a plain function without a context pointer. It finds
// an instance's transport by comparing the effect with these slots.
AEffect* vst2Effects[Instances] = {};
// Once the threads run, an entry is written by its instance's audio thread alone. The callback
// hands out a pointer into it, not a copy.
Transport vst2Transport[Instances];

VstIntPtr Vst2Host(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetTime:
    for (int32_t i = 0; i < Instances; ++i)
      if (effect != nullptr && effect == vst2Effects[i])
        return reinterpret_cast<VstIntPtr>(&vst2Transport[i].time);
    // An effect that is not in its slot yet, as during the plug-in's entry call, gets no time
    // info.
    return 0;
  case audioMasterGetSampleRate:
    return static_cast<VstIntPtr>(Rate);
  default:
    return 0;
  }
}

// A component handler that several threads may call.
class LockedHandler : public RVst3Object<IComponentHandler>
{
public:
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override
  {
    // Relaxed order is enough for a plain counter that publishes no other data.
    edits.fetch_add(1, std::memory_order_relaxed);
    return kResultOk;
  }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }

  std::atomic<int32_t> edits{0};
};

// The threads of one run and what the audio threads saw.
struct HostRun
{
  // Lets the threads run for the run time, stops and joins them.
  void Finish()
  {
    std::this_thread::sleep_for(RunTime);
    stop = true;
    // The threads hold references to locals of the test, so they have to be joined before the test
    // goes on to close the instances.
    for (std::thread& thread : threads)
      thread.join();
    EXPECT_TRUE(finite);
    // Without at least one block per instance the finite flag would prove nothing, since it starts
    // out true.
    for (const std::atomic<int32_t>& count : blocks)
      EXPECT_GT(count.load(), 0);
  }

  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks[Instances] = {};
  // Starts true and is only cleared by the audio threads, so one bad block is remembered to the
  // end of the run.
  std::atomic<bool> finite{true};
  std::vector<std::thread> threads;
};

// What the MIDI and automation threads hand to a VST 3 audio thread: the host's own queue,
// drained into the next block's event and parameter lists.
struct HostQueue
{
  // Guards both lists. The threads hold it just to add or take entries, and it is released before
  // the plug-in's process call.
  std::mutex lock;
  std::vector<Event> events;
  std::vector<std::pair<ParamID, ParamValue>> changes;
};

class HostThreadsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // RTLD_NOW resolves the symbols at once, so a missing one fails here and not in the middle of
    // a threaded run. RTLD_LOCAL keeps the plug-in's symbols out of the lookup of other libraries.
    library = dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  void TearDown() override
  {
    // TearDown also runs after a failed SetUp, when there is no handle to close.
    if (library != nullptr)
      dlclose(library);
  }

  void* library = nullptr;
};

TEST_F(HostThreadsTest, Vst2InstancesOnTheirOwnThreads)
{
  auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  for (int32_t i = 0; i < Instances; ++i)
  {
    vst2Transport[i].Start();
    AEffect* effect = entry(&Vst2Host);
    ASSERT_NE(effect, nullptr);
    // Stored before the effect is opened, so a time request made from the calls below already
    // finds its transport.
    vst2Effects[i] = effect;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
    // Sample rate and block size are set while the effect is still suspended; effMainsChanged with
    // 1 then switches it on.
    effect->dispatcher(effect, effSetBlockSize, 0, BlockSize, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  const std::vector<int32_t> own = kelvanehost::OwnParameters(vst2Effects[0]);
  // The automation thread takes its index modulo this size, so an empty list would divide by zero.
  ASSERT_FALSE(own.empty());

  HostRun run;
  std::atomic<bool>& stop = run.stop;
  std::vector<std::thread>& threads = run.threads;
  // The loop counter is captured by value because it moves on while the thread starts. What is
  // captured by reference outlives the threads, since Finish joins them.
  for (int32_t i = 0; i < Instances; ++i)
    threads.emplace_back([&, i] {  // audio
      AEffect* effect = vst2Effects[i];
      std::vector<float> in[2], out[2];
      for (int32_t block = 0; !stop; ++block)
      {
        FillBlock(in, out, i, block);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        // Blocks 3, 10, 17 and so on take the accumulating call, which adds to the output; the
        // others use the replacing one. Both paths thus run against the other threads.
        if (block % 7 == 3)
          effect->process(effect, inputs, outputs, BlockSize);
        else
          effect->processReplacing(effect, inputs, outputs, BlockSize);
        if (!AllFinite(out))
          run.finite = false;
        // Advanced after the block, so a time request during processing sees the position of the
        // block's first sample.
        vst2Transport[i].Advance(BlockSize);
        run.blocks[i].fetch_add(1);
      }
    });
  threads.emplace_back([&] {  // MIDI: notes, controllers, pitch bend and seeded random messages to both
    uint32_t seed = 7;
    for (int32_t n = 0; !stop; ++n)
    {
      seed = seed * 1664525u + 1013904223u;
      // Notes run from 48 to 71 and controllers from 1 to 8. The fourth message is random, with
      // the top bit forced on so that it starts with a status byte: the first seed has 0x3D on top
      // and gives 0xBD. Its data bytes may exceed 127.
      const uint8_t messages[4][3] = {{0x90, static_cast<uint8_t>(48 + n % 24), 100},
                                      {0xB0, static_cast<uint8_t>(1 + n % 8), static_cast<uint8_t>(n % 128)},
                                      {0xE0, 0, static_cast<uint8_t>(n % 128)},
                                      {static_cast<uint8_t>(0x80 | (seed >> 24)), static_cast<uint8_t>(seed >> 8),
                                       static_cast<uint8_t>(seed >> 16)}};
      for (int32_t k = 0; k < 4; ++k)
      {
        VstMidiEvent midi{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof(VstMidiEvent);
        // Takes byte k of the seed as the offset, which is 0 to 255 and so inside the block.
        midi.deltaFrames = static_cast<VstInt32>((seed >> (k * 8)) % BlockSize);
        std::memcpy(midi.midiData, messages[k], 3);
        VstEvents events{};
        events.numEvents = 1;
        // A MIDI event is passed through the generic event type. Both structures are on this
        // thread's stack and last only for the dispatcher calls.
        events.events[0] = reinterpret_cast<VstEvent*>(&midi);
        for (AEffect* effect : vst2Effects)
          effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  threads.emplace_back([&] {  // automation: set, read back and show
    for (int32_t n = 0; !stop; ++n)
    {
      AEffect* effect = vst2Effects[n % Instances];
      const int32_t index = own[static_cast<size_t>(n) % own.size()];
      // Steps through the hundredths from 0 to 0.99 in a scattered order: n = 1 gives 0.37, n = 3
      // gives 0.11.
      effect->setParameter(effect, index, static_cast<float>((n * 37 % 100) / 100.0));
      (void)effect->getParameter(effect, index);
      char text[256] = {};
      effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  threads.emplace_back([&] {  // GUI: save one instance, load it into the other
    for (int32_t n = 0; !stop; ++n)
    {
      AEffect* from = vst2Effects[n % Instances];
      AEffect* to = vst2Effects[(n + 1) % Instances];
      void* data = nullptr;
      const VstIntPtr size = from->dispatcher(from, effGetChunk, 0, 0, &data, 0.0f);
      // A fatal failure inside the lambda returns from this thread alone; the others run on until
      // stop is set.
      ASSERT_GT(size, 0);
      // The chunk's memory belongs to the saving instance, so the bytes are copied before the
      // other instance loads them.
      std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      to->dispatcher(to, effSetChunk, 0, size, chunk.data(), 0.0f);
      char text[256] = {};
      to->dispatcher(to, effGetParamName, own[0], 0, text, 0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  run.Finish();
  // Quiet again, one instance's state restores into the other exactly.
  void* data = nullptr;
  const VstIntPtr size = vst2Effects[0]->dispatcher(vst2Effects[0], effGetChunk, 0, 0, &data, 0.0f);
  std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  vst2Effects[1]->dispatcher(vst2Effects[1], effSetChunk, 0, size, chunk.data(), 0.0f);
  // Overwrites data and reads back what the second instance now holds; the comparison is against
  // the copy made before.
  const VstIntPtr again = vst2Effects[1]->dispatcher(vst2Effects[1], effGetChunk, 0, 0, &data, 0.0f);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + again), chunk);
  for (AEffect*& effect : vst2Effects)
  {
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    // The slot is emptied after the close, so callbacks made while closing still match their
    // effect. The reference in the loop makes this reach the array.
    effect = nullptr;
  }
}

TEST_F(HostThreadsTest, Vst3InstancesOnTheirOwnThreads)
{
  auto moduleEntry = reinterpret_cast<ModuleEntryProc>(dlsym(library, "ModuleEntry"));
  auto moduleExit = reinterpret_cast<ModuleExitProc>(dlsym(library, "ModuleExit"));
  auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, "GetPluginFactory"));
  ASSERT_TRUE(moduleEntry && moduleExit && getFactory);
  // The module entry gets the library handle and has to run before the factory is asked for; the
  // module exit at the end is its counterpart.
  ASSERT_TRUE(moduleEntry(library));
  IPluginFactory* factory = getFactory();
  ASSERT_NE(factory, nullptr);
  HostApplication application;
  LockedHandler handler;

  IComponent* components[Instances] = {};
  IEditController* controllers[Instances] = {};
  IAudioProcessor* processors[Instances] = {};
  for (int32_t i = 0; i < Instances; ++i)
  {
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance("rtsOnevoRKlvRKlv", IComponent::iid, &object), kResultOk);
    components[i] = static_cast<IComponent*>(object);
    ASSERT_EQ(components[i]->initialize(&application), kResultOk);
    // The controller is queried from the component, so one object serves both roles. This query
    // and the one for the processor each add a reference that the teardown has to give back.
    controllers[i] = Query<IEditController>(components[i]);
    ASSERT_EQ(controllers[i]->initialize(&application), kResultOk);
    controllers[i]->setComponentHandler(&handler);
    processors[i] = Query<IAudioProcessor>(components[i]);
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    // Buses and processing setup come first, then activation, and processing is switched on last.
    // The teardown undoes these last two steps in reverse.
    processors[i]->setBusArrangements(stereo, 1, stereo, 1);
    ProcessSetup setup{kRealtime, kSample32, BlockSize, Rate};
    processors[i]->setupProcessing(setup);
    components[i]->setActive(1);
    processors[i]->setProcessing(1);
  }
  // The last 131 parameters of the list are left out of the walk, and the check makes sure
  // something remains.
  const int32 modelCount = controllers[0]->getParameterCount() - 131;
  ASSERT_GT(modelCount, 0);
  std::vector<ParamID> own;
  for (int32 i = 0; i < modelCount; ++i)
  {
    ParameterInfo info{};
    controllers[0]->getParameterInfo(i, info);
    const std::string title = Narrow(info.title);
    // With position 0, rfind compares only the beginning of the title, so this drops titles that
    // start with either word and keeps those that contain it later.
    if (title.rfind("MIDI", 0) != 0 && title.rfind("Preset", 0) != 0)
      own.push_back(info.id);
  }
  ASSERT_FALSE(own.empty());

  HostQueue queues[Instances];
  HostRun run;
  std::atomic<bool>& stop = run.stop;
  std::vector<std::thread>& threads = run.threads;
  for (int32_t i = 0; i < Instances; ++i)
    threads.emplace_back([&, i] {  // audio
      std::vector<float> in[2], out[2];
      ProcessContext context{};
      context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                      ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
      context.tempo = 120.0;
      context.timeSigNumerator = 4;
      context.timeSigDenominator = 4;
      context.sampleRate = Rate;
      for (int32_t block = 0; !stop; ++block)
      {
        Changes changes;
        Events events;
        {
          // The lock covers just the handover. The swap leaves the queue's event list empty,
          // because this block's list is new, and the changes are copied and then cleared. The
          // block is then processed without holding it.
          std::lock_guard<std::mutex> guard(queues[i].lock);
          events.events.swap(queues[i].events);
          for (const auto& change : queues[i].changes)
            changes.Add(change.first, {change.second});
          queues[i].changes.clear();
        }
        FillBlock(in, out, i, block);
        StereoBlock buses(in[0].data(), in[1].data(), out[0].data(), out[1].data());
        // Derived from the block number, so flush blocks count as time too. Block 100 gives 25600
        // * 120 / 2880000, about 1.07 quarter notes.
        context.projectTimeMusic = block * BlockSize * context.tempo / (60.0 * Rate);
        context.barPositionMusic = std::floor(context.projectTimeMusic / 4.0) * 4.0;
        ProcessData& data = buses.data;
        data.numSamples = BlockSize;
        // Blocks 5, 16, 27 and so on. Parameter changes and events are still attached below, so
        // what was taken from the queue goes to the plug-in in a flush as well.
        if (block % 11 == 5)
        {
          // Now and then a flush: no samples, no buffers.
          data.numSamples = 0;
          data.numInputs = 0;
          data.numOutputs = 0;
          data.inputs = nullptr;
          data.outputs = nullptr;
        }
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        data.processContext = &context;
        processors[i]->process(data);
        if (!AllFinite(out))
          run.finite = false;
        run.blocks[i].fetch_add(1);
      }
    });
  threads.emplace_back([&] {  // MIDI, through the host's queues
    for (int32_t n = 0; !stop; ++n)
    {
      for (HostQueue& queue : queues)
      {
        // One queue is locked at a time, so filling one does not hold up the other instance's
        // audio thread.
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.events.push_back(Events::NoteOn(n % BlockSize, 0, static_cast<int16>(48 + n % 24), 0.8f));
        // The note-off is placed nine samples on, wrapped into the block: n = 0 gives 9, n = 250
        // gives 3.
        queue.events.push_back(Events::NoteOff((n + 9) % BlockSize, 0, static_cast<int16>(48 + n % 24), 0.0f));
        queue.changes.emplace_back(10001, (n % 128) / 127.0);  // a controller as a parameter
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  threads.emplace_back([&] {  // automation: through the processor, the controller follows
    for (int32_t n = 0; !stop; ++n)
    {
      const int32_t i = n % Instances;
      // Every 13th round writes to 0x7fff instead of a parameter from the list, with a value of 0
      // or 1: n = 0 gives 0, n = 13 gives 1. The other rounds use hundredths from 0 to 0.99.
      const ParamID id = n % 13 == 0 ? 0x7fff : own[static_cast<size_t>(n) % own.size()];
      const double value = n % 13 == 0 ? (n / 13) % 2 : (n * 37 % 100) / 100.0;
      {
        std::lock_guard<std::mutex> guard(queues[i].lock);
        queues[i].changes.emplace_back(id, value);
      }
      // The processor gets the value through the queue and the controller gets it here, so both
      // sides change at about the same time. The queue's lock is already released.
      controllers[i]->setParamNormalized(id, value);
      (void)controllers[i]->getParamNormalized(id);
      String128 text{};
      controllers[i]->getParamStringByValue(id, value, text);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  threads.emplace_back([&] {  // GUI: save one instance, load it into the other
    for (int32_t n = 0; !stop; ++n)
    {
      Stream saved;
      components[n % Instances]->getState(&saved);
      IComponent* to = components[(n + 1) % Instances];
      // Each reader gets a stream of its own over the saved bytes, so one reading does not affect
      // where the next one starts.
      Stream load(saved.data);
      to->setState(&load);
      Stream sync(saved.data);
      controllers[(n + 1) % Instances]->setComponentState(&sync);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  run.Finish();
  Stream saved;
  components[0]->getState(&saved);
  Stream load(saved.data);
  components[1]->setState(&load);
  Stream again;
  components[1]->getState(&again);
  // The threads are joined by now, so nothing changes the state between saving and loading, and
  // the bytes must match exactly.
  EXPECT_EQ(again.data, saved.data);

  for (int32_t i = 0; i < Instances; ++i)
  {
    processors[i]->setProcessing(0);
    components[i]->setActive(0);
    // The handler is taken away before the controller terminates. The controller and processor
    // references are released first, so the component's release below is the last and has to
    // return 0.
    controllers[i]->setComponentHandler(nullptr);
    controllers[i]->terminate();
    controllers[i]->release();
    processors[i]->release();
    components[i]->terminate();
    EXPECT_EQ(components[i]->release(), 0u);
  }
  // The one reference left is the test's own, so the controllers have given back theirs before the
  // handler goes out of scope.
  EXPECT_EQ(handler.ReferenceCount(), 1u);
  EXPECT_EQ(factory->release(), 0u);
  EXPECT_TRUE(moduleExit());
}

}  // namespace
