// Four instances of one group, each on an audio thread of its own with its own advancing
// transport, while MIDI arrives on another thread: run under ThreadSanitizer in the suite.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "support/KelvaneLibraryHost.h"

namespace
{
// Opens four effects from one library, then runs an audio thread for each and one more thread that
// keeps sending MIDI to all of them. Each audio thread processes 300 blocks of a sine in place and
// clears a shared flag when a left output sample is not finite. The MIDI thread runs until a
// shared counter shows the audio threads are done, and the effects are closed only after every
// thread is joined.
constexpr int32_t Instances = 4;
constexpr int32_t BlockSize = 512;
constexpr int32_t Blocks = 300;

// One block of MIDI: controllers, pitch bend, a note on and its note off.
struct MidiBlock
{
  explicit MidiBlock(int32_t step)
  {
    // The remainders keep data bytes within 7 bits and controller numbers below 120, where the
    // channel mode messages begin: step 130 gives controller 10 with value 2.
    const unsigned char messages[][3] = {
        {0xB0, static_cast<unsigned char>(step % 120), static_cast<unsigned char>(step % 128)},
        {0xE0, static_cast<unsigned char>(step % 128), 64},
        {0x90, 60, 100},
        {0x80, 60, 0},
    };
    list.numEvents = Count;
    for (int32_t i = 0; i < Count; ++i)
    {
      midi[i] = VstMidiEvent{};
      midi[i].type = kVstMidiType;
      midi[i].byteSize = sizeof(VstMidiEvent);
      midi[i].deltaFrames = i * 16;
      std::memcpy(midi[i].midiData, messages[i], 3);
      // The list points into this object's own midi array, so a copied MidiBlock would still refer
      // to the original's events.
      list.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
  }
  VstEvents* Get() { return reinterpret_cast<VstEvents*>(&list); }

  static constexpr int32_t Count = 4;
  // A VstEvents record with room for every pointer.
  struct
  {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[Count];
  } list{};
  VstMidiEvent midi[Count];
};
// Get() casts the local record to VstEvents, which works only while the pointer array starts at
// the same offset in both.
static_assert(offsetof(decltype(MidiBlock::list), events) == offsetof(VstEvents, events));
}  // namespace

TEST(KelvaneMidiThreadTest, FourMembersProcessWhileMidiArrivesOnItsOwnThread)
{
  kelvanehost::Vst2Library vst2;
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  std::vector<AEffect*> effects;
  for (int32_t i = 0; i < Instances; ++i)
  {
    AEffect* effect = kelvanehost::OpenVst2(vst2.library, BlockSize);
    ASSERT_NE(effect, nullptr);
    effects.push_back(effect);
  }

  std::atomic<int32_t> running{Instances};
  std::atomic<bool> finite{true};
  std::vector<std::thread> threads;
  for (int32_t i = 0; i < Instances; ++i)
    threads.emplace_back([&, i] {
      AEffect* effect = effects[static_cast<size_t>(i)];
      std::vector<float> left(BlockSize), right(BlockSize);
      kelvanehost::ResetTransport();
      for (int32_t b = 0; b < Blocks; ++b)
      {
        const int64_t start = int64_t(b) * BlockSize;
        kelvanehost::PlayAt(start);
        for (int32_t t = 0; t < BlockSize; ++t)
        {
          // The phase runs on across blocks, and each instance is 7 samples ahead of the one
          // before.
          left[size_t(t)] = static_cast<float>(std::sin(0.01 * double(start + t + 7 * i)));
          right[size_t(t)] = 0.5f * left[size_t(t)];
        }
        float* channels[2] = {left.data(), right.data()};
        effect->processReplacing(effect, channels, channels, BlockSize);
        for (float value : left)
          if (!std::isfinite(value))
            finite = false;
      }
      // Counted down after the last block, so MIDI keeps arriving until the slowest instance
      // finishes.
      running.fetch_sub(1);
    });
  threads.emplace_back([&] {
    for (int32_t step = 0; running.load() > 0; ++step)
    {
      MidiBlock block(step);
      for (AEffect* effect : effects)
        effect->dispatcher(effect, effProcessEvents, 0, 0, block.Get(), 0.0f);
      std::this_thread::yield();
    }
  });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_TRUE(finite);
  for (AEffect* effect : effects)
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
