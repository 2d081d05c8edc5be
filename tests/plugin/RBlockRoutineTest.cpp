/*
 * Drives RAudioPlugin's block routine with small models and compares what reaches the outputs with
 * what went in. A DelayModel stands in for the product and records what it is handed; a Bus
 * supplies the host's buffers and calls ProcessBlock, while some tests build the pointer arrays by
 * hand. Pins, surround switches and oversampling are set first, then SetMode runs the set-up, and
 * blocks follow. Because the routine changes the input buffers in place, tests that need the
 * original samples copy them or refill before each block. The lock tests use further threads to
 * hold a lock while a block runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "plugin/model/RAudioPlugin.h"
#include "plugin/model/RChannelModes.h"
#include "support/AllocationCounter.h"
#include "support/ThreadTestSupport.h"

namespace
{
// A model whose product copies its processed channels, delayed by its latency.
class DelayModel : public RAudioPlugin
{
public:
  // The width must not exceed 8, the number of delay lines and cursors. The host channel count may
  // be smaller than the width, or -1 for a host that has not told it.
  DelayModel(int32_t width, int32_t hostChannels, int32_t latency) : latency(latency)
  {
    groupWidth = width;
    for (int32_t c = 0; c < width; ++c)
    {
      inputPins.Add(RString("In"));
      outputPins.Add(RString("Out"));
    }
    usesHostTime = false;
    SetHostChannelCounts(hostChannels, hostChannels);
    // The lines keep this length even if a test changes latency later. After raising latency no
    // block may run, since the cursor would then count past the end of a line.
    for (auto& line : lines)
      line.assign(size_t(latency), 0.0f);
  }
  // The set-up and UpdateLatency see a changed latency field through this call, so a test changes
  // the field and then calls one of them.
  int32_t GetProcessingLatency() override { return latency; }
  // Runs once per sub-block, so one host block can add several entries to lengths and positions.
  // It handles just the processed channels, which can be fewer than the group's width: 6 of 8 with
  // two surround channels switched off.
  void Process(float** inputs, float** outputs, int32_t count) override
  {
    ++calls;
    settled = blockSettled;
    lengths.push_back(count);
    positions.push_back(position);
    for (int32_t c = 0; c < processedOutputChannels; ++c)
    {
      for (int32_t i = 0; i < count; ++i)
      {
        const float x = inputs[c][i];
        // fmin returns the other operand when one is NaN, so a NaN input would not show up in this
        // minimum.
        minimumMagnitude = std::fmin(minimumMagnitude, std::fabs(x));
        // Without a latency the lines are empty and the modulo below would divide by zero, so the
        // sample goes straight through.
        if (latency == 0)
          outputs[c][i] = x * gain + offset;
        else
        {
          std::vector<float>& line = lines[c];
          // Reading the slot before overwriting it gives a delay of exactly latency samples. With
          // a latency of 3, samples 0 to 2 read the initial zeros, and sample 3 comes back to slot
          // 0 and reads sample 0.
          outputs[c][i] = line[size_t(cursor[c])] * gain + offset;
          line[size_t(cursor[c])] = x;
          cursor[c] = (cursor[c] + 1) % latency;
        }
      }
    }
  }
  int32_t latency;
  float gain = 1.0f;
  float offset = 0.0f;
  int32_t calls = 0;
  bool settled = false;  // whether the last processed block held the processing lock
  // Starts above the test signals' peak of 0.5, and stays at 1 if the product is never run.
  float minimumMagnitude = 1.0f;
  std::vector<int32_t> lengths;
  std::vector<double> positions;
  std::vector<float> lines[8];
  int32_t cursor[8] = {};
};

// Host buffers for one group: input and output channels, filled with distinct signals.
struct Bus
{
  Bus(int32_t channels, int32_t frames) : channels(channels), frames(frames)
  {
    in.assign(size_t(channels), std::vector<float>(size_t(frames)));
    // The signals stay within 0.5, so a 9 left in an output shows that the block did not write
    // that sample.
    out.assign(size_t(channels), std::vector<float>(size_t(frames), 9.0f));
  }
  // Start is the absolute sample index of the block's first frame. Passing block * frames makes
  // successive blocks one continuous signal, which the delay comparisons across block borders rely
  // on.
  void Fill(int64_t start)
  {
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < frames; ++i)
        in[size_t(c)][size_t(i)] = Signal(c, start + i);
  }
  // Both the frequency and the phase depend on the channel, so swapped or mixed channels show. At
  // n = 0 channel 0 gives 0 and channel 1 gives 0.5 * sin(1), about 0.42.
  static float Signal(int32_t c, int64_t n) { return float(0.5 * std::sin(0.01 * double(n) * (c + 1) + c)); }
  void Run(RAudioPlugin& plugin, bool replacing = true)
  {
    // A group takes eight pointer slots, so 16 cover two groups. Slots past the bus's channels
    // stay null.
    float* inputs[16] = {};
    float* outputs[16] = {};
    for (int32_t c = 0; c < channels; ++c)
    {
      inputs[c] = in[size_t(c)].data();
      outputs[c] = out[size_t(c)].data();
    }
    plugin.ProcessBlock(inputs, outputs, frames, replacing);
  }
  int32_t channels;
  int32_t frames;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

// The requested mode takes effect through InitProcessing, so whatever else the set-up reads must
// be in place before this call. Calling it again later repeats the set-up.
void SetMode(RAudioPlugin& plugin, int32_t mode)
{
  plugin.requestedChannelMode = mode;
  plugin.InitProcessing();
}

// What an identity product gives back for a mode on a stereo pair.
void Expected(int32_t mode, float l, float r, float& outL, float& outR)
{
  // Just one mode changes an identity product's result: the right channel comes back negated, so r
  // = 0.3 is expected as -0.3. In the other modes both channels must be restored as they came.
  outL = l;
  outR = mode == RChannelModes::LeftRightNegated ? -r : r;
}
}  // namespace

TEST(BlockRoutine, EveryModeBusAndBlockSize)
{
  // The sizes include a single sample and the lengths just below, at and just above 512, where a
  // block may or may not need splitting.
  const int32_t sizes[] = {1, 511, 512, 513, 8192};
  struct BusCase
  {
    int32_t width;
    int32_t channels;
  } buses[] = {{2, 1}, {2, 2}, {8, 8}};
  for (const BusCase& bus : buses)
    for (int32_t mode = 0; mode < RChannelModes::Count; ++mode)
      for (int32_t frames : sizes)
      {
        DelayModel plugin(bus.width, bus.channels, 0);
        SetMode(plugin, mode);
        Bus host(bus.channels, frames);
        // Three blocks in a row also test the state that one block hands to the next.
        for (int32_t block = 0; block < 3; ++block)
        {
          host.Fill(int64_t(block) * frames);
          const auto copy = host.in;  // the routine works on the inputs in place
          host.Run(plugin);
          for (int32_t i = 0; i < frames; ++i)
          {
            const float l = copy[0][size_t(i)];
            // A one-channel bus feeds both sides of the stereo pair, so the right input equals the
            // left. Its missing right output is not compared.
            const float r = bus.channels > 1 ? copy[1][size_t(i)] : l;
            float wantL, wantR;
            Expected(mode, l, r, wantL, wantR);
            // The tolerance leaves room for float rounding, whose steps just below 0.5 are about
            // 3e-8, and for the 1e-15 that the input guard adds.
            ASSERT_NEAR(host.out[0][size_t(i)], wantL, 2e-7)
                << "width " << bus.width << " mode " << mode << " frames " << frames << " at " << i;
            if (bus.channels > 1)
            {
              ASSERT_NEAR(host.out[1][size_t(i)], wantR, 2e-7) << "mode " << mode << " frames " << frames;
            }
            // Outside surround mode the channels past the first pair must be written with zeros,
            // not left at their initial 9.
            for (int32_t c = 2; c < bus.channels; ++c)
              ASSERT_NEAR(host.out[size_t(c)][size_t(i)], mode == RChannelModes::Surround ? copy[size_t(c)][size_t(i)] : 0.0f,
                          2e-7)
                  << "mode " << mode << " channel " << c;
          }
        }
      }
}

// The channel that the product does not process must be delayed as long as the one it does, or the
// two would drift apart. Joining four blocks of 300 checks the delay across borders: output 300
// must be input 236, from the block before.
TEST(BlockRoutine, SingleChannelModesPassTheOtherChannelWithTheLatency)
{
  const int32_t latency = 64;
  for (int32_t mode : {1, 2, 3, 4})
  {
    DelayModel plugin(2, 2, latency);
    SetMode(plugin, mode);
    Bus host(2, 300);
    std::vector<float> l, r, outL, outR;
    for (int32_t block = 0; block < 4; ++block)
    {
      host.Fill(int64_t(block) * 300);
      l.insert(l.end(), host.in[0].begin(), host.in[0].end());
      r.insert(r.end(), host.in[1].begin(), host.in[1].end());
      host.Run(plugin);
      outL.insert(outL.end(), host.out[0].begin(), host.out[0].end());
      outR.insert(outR.end(), host.out[1].begin(), host.out[1].end());
    }
    for (size_t i = latency; i < outL.size(); ++i)
    {
      ASSERT_NEAR(outL[i], l[i - latency], 1e-6) << "mode " << mode << " at " << i;
      ASSERT_NEAR(outR[i], r[i - latency], 1e-6) << "mode " << mode << " at " << i;
    }
  }
}

// A host that narrows to one input channel, its largest count unchanged so that nothing is set up
// again, has its one channel feed both from the next block on, and its second channel back after.
TEST(BlockRoutine, HostChannelCountsReachTheNextBlock)
{
  // The host's input buffers are filled once and reused for all three steps. Each run adds about
  // 1e-15 to them, far below the tolerance.
  DelayModel plugin(2, 2, 0);
  SetMode(plugin, RChannelModes::LeftRight);
  Bus host(2, 100);
  host.Fill(0);
  const struct
  {
    int32_t inputs;
    int32_t sourceOfRight;
  } steps[] = {{2, 1}, {1, 0}, {2, 1}};
  for (const auto& step : steps)
  {
    // No SetMode follows here on purpose: the new count has to reach the next block by itself. The
    // output count stays 2, so the larger of the two counts does not change.
    plugin.SetHostChannelCounts(step.inputs, 2);
    host.Run(plugin);
    for (int32_t i = 0; i < host.frames; ++i)
    {
      ASSERT_NEAR(host.out[0][size_t(i)], host.in[0][size_t(i)], 1e-6) << "inputs " << step.inputs;
      ASSERT_NEAR(host.out[1][size_t(i)], host.in[size_t(step.sourceOfRight)][size_t(i)], 1e-6)
          << "inputs " << step.inputs << " at " << i;
    }
  }
}

TEST(BlockRoutine, SurroundSwitchedOffChannelsPassByDelayed)
{
  DelayModel plugin(8, 8, 10);
  // The switches are requests that the set-up reads, so they come before SetMode. With two of
  // eight channels off, six are left to the product.
  plugin.requestedSurroundChannels[2] = false;
  plugin.requestedSurroundChannels[5] = false;
  SetMode(plugin, RChannelModes::Surround);
  EXPECT_EQ(plugin.processedOutputChannels, 6);
  Bus host(8, 100);
  std::vector<std::vector<float>> in(8), out(8);
  for (int32_t block = 0; block < 3; ++block)
  {
    host.Fill(block * 100);
    for (int32_t c = 0; c < 8; ++c)
      in[size_t(c)].insert(in[size_t(c)].end(), host.in[size_t(c)].begin(), host.in[size_t(c)].end());
    host.Run(plugin);
    for (int32_t c = 0; c < 8; ++c)
      out[size_t(c)].insert(out[size_t(c)].end(), host.out[size_t(c)].begin(), host.out[size_t(c)].end());
  }
  // One comparison covers both routes: processed channels get their 10 samples of delay from the
  // model's lines, channels 2 and 5 from the routine itself. The first 10 outputs have no input to
  // compare with.
  for (int32_t c = 0; c < 8; ++c)
    for (size_t i = 10; i < 300; ++i)
      ASSERT_NEAR(out[size_t(c)][i], in[size_t(c)][i - 10], 1e-6) << "channel " << c;
}

TEST(BlockRoutine, BypassSwitchesWithoutAClick)
{
  struct Case
  {
    int32_t latency;
    int32_t firstBypassedBlock;  // blocks from here on alternate
  } cases[] = {{0, 0}, {100, 3}};
  // Without a latency the bypass flips at each block. With 100 samples it is switched on at block
  // 3 and stays on.
  for (const Case& c : cases)
  {
    DelayModel plugin(2, 2, c.latency);
    SetMode(plugin, 0);
    EXPECT_EQ(plugin.bypassDelay, c.latency);
    Bus host(2, 256);
    std::vector<float> in, out;
    for (int32_t block = 0; block < 8; ++block)
    {
      // With a latency the product's delay is not fed while bypassed, so only the switch
      // into bypass is compared there.
      plugin.bypass = c.latency == 0 ? (block % 2 == 1) : block >= c.firstBypassedBlock;
      host.Fill(block * 256);
      in.insert(in.end(), host.in[0].begin(), host.in[0].end());
      host.Run(plugin);
      out.insert(out.end(), host.out[0].begin(), host.out[0].end());
    }
    // At the switch, output 768 must be input 668, which arrived in block 2 while the product was
    // still running. So the dry signal has to be queued during normal blocks too, not just once
    // bypass begins.
    for (size_t i = size_t(c.latency); i < out.size(); ++i)
      ASSERT_NEAR(out[i], in[i - size_t(c.latency)], 1e-6) << "latency " << c.latency << " at " << i;
  }
}

TEST(BlockRoutine, BypassDelayFollowsTheLatency)
{
  DelayModel plugin(2, 2, 300);
  SetMode(plugin, 0);
  EXPECT_EQ(plugin.dryQueues[0].GetLength(), 300);
  // Changing the field alone does nothing to the queues; the second InitProcessing has to shorten
  // them from 300 to 100, in both channels.
  plugin.latency = 100;
  plugin.InitProcessing();
  EXPECT_EQ(plugin.dryQueues[0].GetLength(), 100);
  EXPECT_EQ(plugin.dryQueues[1].GetLength(), 100);
}

TEST(BlockRoutine, DenormalAndNonFiniteInputs)
{
  const float bad[] = {1e-40f, -1e-42f, NAN, INFINITY, -INFINITY, 0.0f};
  for (int32_t mode = 0; mode < RChannelModes::Count; ++mode)
    for (bool bypassed : {false, true})
    {
      DelayModel plugin(2, 2, 16);
      SetMode(plugin, mode);
      plugin.bypass = bypassed;
      Bus host(2, 96);
      for (int32_t block = 0; block < 3; ++block)
      {
        // The buffers are refilled for each block, since the previous one replaced the bad values
        // in place. The offset by channel pairs different kinds at one sample: at i = 2 the left
        // has NaN and the right infinity.
        for (int32_t c = 0; c < 2; ++c)
          for (int32_t i = 0; i < 96; ++i)
            host.in[size_t(c)][size_t(i)] = bad[(i + c) % 6];
        host.Run(plugin);
        for (int32_t c = 0; c < 2; ++c)
          for (int32_t i = 0; i < 96; ++i)
          {
            const float y = host.out[size_t(c)][size_t(i)];
            ASSERT_TRUE(std::isfinite(y)) << "mode " << mode << " bypass " << bypassed;
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << "mode " << mode;
          }
      }
      // The magnitude check leaves out bypassed runs, where the product is not fed, and the three
      // modes named here, which are held to finite, non-denormal output alone.
      if (!bypassed && mode != RChannelModes::Mono && mode != RChannelModes::Stereo &&
          mode != RChannelModes::MonoStereo)
      {
        // Adding 1e-15 to a denormal gives 1e-15f exactly, because 1e-40 is far below the float
        // step there. That is why the bound can be the guard value itself.
        EXPECT_GE(plugin.minimumMagnitude, 1e-15f) << "mode " << mode;  // the product never sees a denormal
      }
    }
}

TEST(BlockRoutine, SubBlocksAdvanceTheTransportPosition)
{
  struct Case
  {
    int32_t limit;
    std::vector<int32_t> lengths;
  } cases[] = {{2147483647, {600}}, {200, {200, 200, 200}}, {0, {256, 256, 88}}};
  // 600 frames stay whole under a huge limit and split into three under 200. A limit of 0 does not
  // mean empty pieces: it gives 256, 256 and the remaining 88.
  for (const Case& c : cases)
  {
    DelayModel plugin(2, 2, 0);
    // The constructor turns this off; here it is on so that each sub-block gets its own position.
    plugin.usesHostTime = true;
    plugin.tempo = 120.0;
    plugin.position = 8.0;
    SetMode(plugin, 0);
    plugin.maximalSubBlock = c.limit;
    Bus host(2, 600);
    host.Fill(0);
    host.Run(plugin);
    EXPECT_EQ(plugin.lengths, c.lengths) << c.limit;
    // At 120 beats a minute and 44100 samples a second one sample is about 4.54e-5 beats, so after
    // a piece of 200 samples the position moves from 8 to about 8.00907.
    const double beatsPerSample = 120.0 / (44100.0 * 60.0);
    double expected = 8.0;
    for (size_t k = 0; k < plugin.positions.size(); ++k)
    {
      EXPECT_NEAR(plugin.positions[k], expected, 1e-12);
      expected += c.lengths[k] * beatsPerSample;
    }
  }
}

TEST(BlockRoutine, InPlaceAndAccumulatingBlocks)
{
  DelayModel plugin(2, 2, 0);
  SetMode(plugin, 0);
  // With no gain the product puts out a constant 0.5 whatever the input. Accumulated onto the 0.25
  // already in the buffers, it must give 0.75; replacing would give 0.5.
  plugin.gain = 0.0f;
  plugin.offset = 0.5f;
  Bus host(2, 128);
  for (auto& channel : host.out)
    std::fill(channel.begin(), channel.end(), 0.25f);
  host.Fill(0);
  host.Run(plugin, false);
  for (const auto& channel : host.out)
    for (float y : channel)
      ASSERT_FLOAT_EQ(y, 0.75f);

  // In place: the product reads copies, so writing the outputs does not change what it reads.
  plugin.gain = 2.0f;
  plugin.offset = 0.0f;
  std::vector<float> left(128), right(128);
  for (int32_t i = 0; i < 128; ++i)
    left[size_t(i)] = right[size_t(i)] = 0.25f;
  float* pointers[16] = {left.data(), right.data()};
  float* outputs[16] = {left.data(), right.data()};
  // Replacing in place must give 0.25 * 2 = 0.5; adding to the buffer's old content would give
  // 0.75.
  plugin.ProcessBlock(pointers, outputs, 128, true);
  for (float y : left)
    ASSERT_NEAR(y, 0.5f, 1e-6);
}

// Pins taken away after the set-up leave the block on the groups it was set up for until the next
// one: an in-place block of two groups copies both groups' input aside, though the second's
// scratch buffers were never reserved. The model processes the first group only.
TEST(BlockRoutine, InPlaceBlockKeepsTheGroupsOfItsSetUp)
{
  DelayModel plugin(2, 2, 0);
  // With a width of 2, the two extra pin pairs make a second group, which the set-up below takes
  // in.
  plugin.inputPins.Add(RString("In"));
  plugin.inputPins.Add(RString("In"));
  plugin.outputPins.Add(RString("Out"));
  plugin.outputPins.Add(RString("Out"));
  SetMode(plugin, 0);
  // The pins go back to one group without another InitProcessing, so pin count and set-up disagree
  // while the block runs.
  plugin.inputPins.SetCount(2);
  plugin.outputPins.SetCount(2);
  plugin.gain = 2.0f;
  std::vector<std::vector<float>> channels(4, std::vector<float>(128, 0.25f));
  float* pointers[16] = {channels[0].data(), channels[1].data()};
  // The second group's pointers begin at slot 8, not at slot 2.
  pointers[8] = channels[2].data();
  pointers[9] = channels[3].data();
  float* outputs[16] = {};
  std::copy(pointers, pointers + 16, outputs);
  plugin.ProcessBlock(pointers, outputs, 128, true);
  // The first group is doubled to 0.5. The second has the same buffers for input and output and
  // must keep its 0.25.
  for (size_t c = 0; c < channels.size(); ++c)
    for (float y : channels[c])
      ASSERT_NEAR(y, c < 2 ? 0.5f : 0.25f, 1e-6) << "channel " << c;
}

TEST(BlockRoutine, BusyPluginLockGivesSilence)
{
  DelayModel plugin(2, 2, 0);
  SetMode(plugin, 0);
  Bus host(2, 64);
  host.Fill(100);
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    plugin.pluginLock.Acquire(-1);
    held = true;
    while (!release)
      std::this_thread::yield();
    plugin.pluginLock.Release();
  });
  while (!held)
    std::this_thread::yield();
  // The lock is released only after this call returns, so a block that waited for it would hang
  // the test instead of failing it.
  host.Run(plugin);
  release = true;
  holder.join();
  // The product must not have run, and the zeros must replace the 9s that the Bus started with.
  EXPECT_EQ(plugin.calls, 0);
  for (const auto& channel : host.out)
    for (float y : channel)
      ASSERT_EQ(y, 0.0f);
}

// Offline the host waits for every block: a block that finds either lock held waits for it and
// plays, settled, instead of going silent.
TEST(BlockRoutine, OfflineBlocksWaitForBusyLocks)
{
  for (const bool pluginHeld : {true, false})
  {
    SCOPED_TRACE(pluginHeld ? "plug-in lock held" : "processing lock held");
    DelayModel plugin(2, 2, 0);
    SetMode(plugin, 0);
    plugin.offlineProcessing = true;
    Bus host(2, 64);
    host.Fill(100);
    RLock& busy = pluginHeld ? plugin.pluginLock : plugin.processingLock;
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
      busy.Acquire(-1);
      held = true;
      while (!release)
        std::this_thread::yield();
      busy.Release();
    });
    while (!held)
      std::this_thread::yield();
    // The block needs a thread of its own: it waits for the lock, and this thread is the one that
    // tells the holder to let go.
    std::thread audio([&] { host.Run(plugin); });
    // The pause gives the block time to reach the held lock. If it starts later than that, it
    // finds the lock free and the expectations still hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    holder.join();
    audio.join();
    EXPECT_EQ(plugin.calls, 1);
    EXPECT_TRUE(plugin.settled);
    for (const auto& channel : host.out)
      EXPECT_NE(channel[10], 0.0f);
  }
}

// Whoever holds the plug-in and processing locks, a block takes what it can without waiting and
// leaves each lock as it found it: free, another thread's (a held processing lock makes the block
// run unsettled, a held plug-in lock silent), or entered once more by the block's own thread.
TEST(BlockRoutine, BlocksLeaveTheLocksAsTheyFoundThem)
{
  // The block runs on the test's own thread, so BlockThread means that the test itself has entered
  // the lock beforehand.
  enum Holder
  {
    Nobody,
    OtherThread,
    BlockThread
  };
  // Processed tells whether the product runs at all, settled whether it then runs with the
  // processing lock held. The plug-in lock decides the first, the processing lock the second.
  struct Case
  {
    Holder plugin;
    Holder processing;
    bool processed;
    bool settled;
  } cases[] = {{Nobody, Nobody, true, true},           {Nobody, OtherThread, true, false},
               {OtherThread, Nobody, false, false},    {BlockThread, Nobody, true, true},
               {Nobody, BlockThread, true, true},      {BlockThread, BlockThread, true, true},
               {BlockThread, OtherThread, true, false}};
  for (const Case& c : cases)
  {
    DelayModel plugin(2, 2, 0);
    SetMode(plugin, 0);
    Bus host(2, 64);
    host.Fill(0);
    TestActor other;
    RLock* const locks[2] = {&plugin.pluginLock, &plugin.processingLock};
    const Holder holders[2] = {c.plugin, c.processing};
    for (int32_t k = 0; k < 2; ++k)
    {
      if (holders[k] == OtherThread)
      {
        // The other thread's lock is taken and given back through the same TestActor, because a
        // lock has to be released by the thread that owns it.
        ASSERT_EQ(other.Call([&] { return locks[k]->Acquire(-1); }), 0);
      }
      else if (holders[k] == BlockThread)
      {
        ASSERT_EQ(locks[k]->Acquire(-1), 0);
      }
    }
    for (int32_t block = 0; block < 2; ++block)
      host.Run(plugin);
    const std::string name = "plug-in lock " + std::to_string(c.plugin) + ", processing lock " + std::to_string(c.processing);
    EXPECT_EQ(plugin.calls, c.processed ? 2 : 0) << name;
    // A silent block never reaches the model, so its settled flag would say nothing about the
    // block.
    if (c.processed)
    {
      EXPECT_EQ(plugin.settled, c.settled) << name;
    }
    // The probe comes from another thread because this one could re-enter a lock it already holds.
    // A result of 0 means the lock was free, which is expected just where nobody held it.
    for (int32_t k = 0; k < 2; ++k)
      EXPECT_EQ(TryFromOtherThread(*locks[k]) == 0, holders[k] == Nobody) << name << ", lock " << k;
    // One release each frees them: the blocks left no entry behind.
    for (int32_t k = 1; k >= 0; --k)
    {
      if (holders[k] == OtherThread)
      {
        ASSERT_EQ(other.Call([&] {
                    locks[k]->Release();
                    return 0;
                  }),
                  0);
      }
      else if (holders[k] == BlockThread)
        locks[k]->Release();
    }
    // Had a block left an extra entry, the single release above would not have freed the lock and
    // this probe would fail.
    for (int32_t k = 0; k < 2; ++k)
      EXPECT_EQ(TryFromOtherThread(*locks[k]), 0) << name << ", lock " << k << " after its holder left";
  }
}

TEST(BlockRoutine, LatencyIsReportedOncePerChange)
{
  struct CountingHost : RAudioPluginAdapter
  {
    void SendAutomation(int32_t, double) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override { ++reports; }
    int32_t reports = 0;
  } host;
  DelayModel plugin(2, 2, 32);
  EXPECT_EQ(plugin.UpdateLatency(), 32);  // no host adapter: stored all the same
  plugin.latency = 48;
  // The change to 48 happens before the host is attached. The first update after that reports it,
  // and the second finds the same value and stays quiet, so one report is expected.
  plugin.hostAdapter = &host;
  EXPECT_EQ(plugin.UpdateLatency(), 48);
  EXPECT_EQ(plugin.UpdateLatency(), 48);
  EXPECT_EQ(host.reports, 1);
  EXPECT_EQ(plugin.GetHostLatency(), 48);
}

TEST(BlockRoutine, SteadyBlocksAllocateNothing)
{
  struct Case
  {
    int32_t width, channels, mode, latency;
    bool bypass, replacing, inPlace;
  } cases[] = {{2, 2, 0, 0, false, true, false}, {2, 2, 3, 64, false, true, false}, {2, 2, 4, 64, false, true, true},
               {2, 2, 1, 64, true, true, false}, {2, 2, 6, 0, false, false, false}, {2, 1, 2, 0, false, true, false},
               {8, 8, 7, 16, false, true, false}};
  for (const Case& c : cases)
  {
    DelayModel plugin(c.width, c.channels, c.latency);
    plugin.requestedSurroundChannels[3] = false;
    SetMode(plugin, c.mode);
    plugin.bypass = c.bypass;
    // Splits the 512 frames into several sub-blocks, so that the loop over them is covered by the
    // allocation count.
    plugin.maximalSubBlock = 100;
    Bus host(c.channels, 512);
    host.Fill(0);
    float* inputs[16] = {};
    float* outputs[16] = {};
    int64_t allocations = 0;
    for (int32_t k = 0; k < 3; ++k)
    {
      for (int32_t ch = 0; ch < c.channels; ++ch)
      {
        inputs[ch] = host.in[size_t(ch)].data();
        outputs[ch] = c.inPlace ? inputs[ch] : host.out[size_t(ch)].data();
      }
      // The model's own records must not count as allocations. Clearing a vector keeps its
      // capacity, so the few entries of a block fit without growing.
      plugin.lengths.reserve(64);
      plugin.positions.reserve(64);
      plugin.lengths.clear();
      plugin.positions.clear();
      // The first two blocks may still grow buffers; the third is counted. The result is kept and
      // checked later, outside the counted stretch.
      if (k == 2)
        AllocationCounter::Start();
      plugin.ProcessBlock(inputs, outputs, 512, c.replacing);
      if (k == 2)
        allocations = AllocationCounter::Stop();
    }
    EXPECT_EQ(allocations, 0) << "mode " << c.mode << " width " << c.width;
  }
}

// The vectorised input guard gives, bit for bit, what the plain guard of each sample gives:
// random blocks of ordinary audio with special values (zeros, tiny values, denormals, values about
// 2^-24, huge values on either side of 2^104, NaN and infinities) at random places, random
// lengths and buffers not aligned to a vector.
TEST(BlockRoutine, InputGuardMatchesThePlainGuardBitForBit)
{
  const float specials[] = {0.0f, -0.0f, 1e-40f, -1e-42f, 1e-15f, -1e-15f, 2e-15f, -5e-16f, 1.7e-8f,
                            -1.7e-8f, 3e-9f, -3e-8f, NAN, -NAN, INFINITY, -INFINITY, FLT_MIN, -FLT_MIN,
                            0x1p-24f, -0x1p-24f, 0x1.fffffep-25f, -0x1.fffffep-25f, 0x1p-25f, -0x1p-25f,
                            1e20f, -FLT_MAX, 0x1p104f, -0x1p104f, 0x1.fffffep103f, -0x1.fffffep103f};
  const size_t specialCount = sizeof(specials) / sizeof(specials[0]);
  // A finite sample gets 1e-15 added and anything else becomes 1e-15. Whether the sum differs from
  // x depends on the float step: 1e-15 is lost at 2^-25, where the step upward is about 3.6e-15,
  // but moves -2^-25 one step toward zero, where steps are half as large.
  auto plainGuard = [](float x) { return std::isfinite(x) ? x + 1e-15f : 1e-15f; };
  // The fixed seed makes each run draw the same blocks, so a failing round can be repeated. The
  // unsigned arithmetic wraps, and the shift drops the low bits, which vary least in such a
  // generator.
  uint32_t state = 2024;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  DelayModel plugin(2, 2, 0);
  // With this mode, no latency, a gain of 1 and an offset of 0, the outputs are the guarded inputs
  // themselves, so they can be compared bit for bit.
  SetMode(plugin, RChannelModes::LeftRight);
  std::vector<float> storage[2], output[2];
  for (int32_t c = 0; c < 2; ++c)
  {
    // Room for the longest block at the largest offset, 1000 + 7 samples.
    storage[c].resize(1100);
    output[c].resize(1100);
  }
  for (int32_t round = 0; round < 300; ++round)
  {
    const int32_t count = 1 + int32_t(next() % 1000);
    const int32_t offset = int32_t(next() % 8);
    // Some blocks are clean audio; the others have up to 40 special values.
    const uint32_t specialsInBlock = next() % 3 == 0 ? 0 : 1 + next() % 40;
    float* inputs[16] = {};
    float* outputs[16] = {};
    std::vector<float> expected[2];
    for (int32_t c = 0; c < 2; ++c)
    {
      float* in = storage[c].data() + offset;
      // Draws map to -1 to 1 in steps of 1e-6: 0 gives -1, 1000000 gives 0 and 2000000 gives 1.
      for (int32_t i = 0; i < count; ++i)
        in[i] = float(int32_t(next() % 2000001) - 1000000) * 1e-6f;
      for (uint32_t k = 0; k < specialsInBlock; ++k)
        in[next() % uint32_t(count)] = specials[next() % specialCount];
      // The expected values are computed before the block runs, because the routine guards the
      // input buffers in place.
      expected[c].resize(size_t(count));
      for (int32_t i = 0; i < count; ++i)
        expected[c][size_t(i)] = plainGuard(in[i]);
      inputs[c] = in;
      outputs[c] = output[c].data() + offset;
    }
    plugin.ProcessBlock(inputs, outputs, count, true);
    // Comparing bytes also tells 0 from -0, which compare equal as floats.
    for (int32_t c = 0; c < 2; ++c)
      ASSERT_EQ(std::memcmp(outputs[c], expected[c].data(), sizeof(float) * size_t(count)), 0)
          << "round " << round << " channel " << c << " count " << count << " offset " << offset;
  }
}

// A buffer that the host gives for several channels of a group takes the guard once: a silent
// buffer shared by a group's channels holds 1e-15 afterwards, not a multiple of it. Stereo and
// surround groups, one group and two.
TEST(BlockRoutine, BufferSharedInAGroupIsGuardedOnce)
{
  struct Case
  {
    int32_t width, groups;
  } cases[] = {{2, 1}, {2, 2}, {8, 1}};
  for (const Case& c : cases)
  {
    DelayModel plugin(c.width, c.width, 0);
    // The constructor already added the first group's pins, so the loop starts at the second.
    for (int32_t g = 1; g < c.groups; ++g)
      for (int32_t k = 0; k < c.width; ++k)
      {
        plugin.inputPins.Add(RString("In"));
        plugin.outputPins.Add(RString("Out"));
      }
    SetMode(plugin, 0);
    std::vector<std::vector<float>> shared(size_t(c.groups), std::vector<float>(100, 0.0f));
    std::vector<std::vector<float>> out(size_t(c.width * c.groups), std::vector<float>(100, 9.0f));
    float* inputs[16] = {};
    float* outputs[16] = {};
    for (int32_t g = 0; g < c.groups; ++g)
    {
      shared[size_t(g)][7] = 1e-40f;
      for (int32_t k = 0; k < c.width; ++k)
      {
        // Within a group the input slots point to one buffer, while each output has its own.
        // Different groups do not share.
        inputs[g * 8 + k] = shared[size_t(g)].data();
        outputs[g * 8 + k] = out[size_t(g * c.width + k)].data();
      }
    }
    plugin.ProcessBlock(inputs, outputs, 100, true);
    for (int32_t g = 0; g < c.groups; ++g)
      for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(shared[size_t(g)][size_t(i)], i == 7 ? 1e-40f + 1e-15f : 1e-15f)
            << "width " << c.width << " groups " << c.groups << " group " << g << " sample " << i;
    for (int32_t i = 0; i < 100; ++i)
      ASSERT_EQ(out[0][size_t(i)], shared[0][size_t(i)]) << "width " << c.width << " groups " << c.groups;
  }
}

// A block whose host leaves channels out (null pointers, or fewer host channels than the group
// has) takes the adapting path; one that gives every channel skips it. Both give, bit for bit,
// what a full block with the neighbouring channel's samples gives: random lengths, ordinary audio
// with special values (zeros, denormals, NaN, infinities) at random places.
TEST(BlockRoutine, LeftOutChannelsMatchTheFullBlockBitForBit)
{
  const float specials[] = {0.0f, -0.0f, 1e-40f, -1e-42f, 1e-15f, 3e-9f, NAN, INFINITY, -INFINITY, FLT_MIN, 1e20f};
  uint32_t state = 77;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  struct Case
  {
    int32_t hostChannels;  // -1: not told
    bool nullInput, nullOutput;
  } cases[] = {{-1, true, false}, {-1, false, true}, {2, true, true}, {1, false, false}};
  // The neighbour is left out in four ways: a null input, a null output, both on a host with two
  // channels, and a host that tells one channel though both pointers are given.
  for (const Case& c : cases)
  {
    DelayModel left(2, c.hostChannels, 0);
    DelayModel full(2, 2, 0);
    SetMode(left, RChannelModes::LeftRight);
    SetMode(full, RChannelModes::LeftRight);
    for (int32_t round = 0; round < 60; ++round)
    {
      const int32_t count = 1 + int32_t(next() % 700);
      std::vector<float> in(static_cast<size_t>(count));
      std::vector<float> fullIn[2], out[2], fullOut[2];
      for (float& x : in)
        x = next() % 4 == 0 ? specials[next() % (sizeof(specials) / sizeof(specials[0]))]
                            : float(int32_t(next() % 2000001) - 1000000) * 1e-6f;
      // The full block's inputs are copied before the first model runs, since that run changes the
      // shared buffer. Guarding copies that were already guarded would add 1e-15 twice.
      for (int32_t k = 0; k < 2; ++k)
      {
        fullIn[k] = in;
        out[k].assign(size_t(count), 9.0f);
        fullOut[k].assign(size_t(count), 9.0f);
      }
      float* inputs[16] = {in.data(), c.nullInput ? nullptr : in.data()};
      float* outputs[16] = {out[0].data(), c.nullOutput ? nullptr : out[1].data()};
      left.ProcessBlock(inputs, outputs, count, true);
      float* fullInputs[16] = {fullIn[0].data(), fullIn[1].data()};
      float* fullOutputs[16] = {fullOut[0].data(), fullOut[1].data()};
      full.ProcessBlock(fullInputs, fullOutputs, count, true);
      ASSERT_EQ(std::memcmp(out[0].data(), fullOut[0].data(), sizeof(float) * size_t(count)), 0)
          << "host channels " << c.hostChannels << " round " << round << " count " << count;
      // The second output can be compared only where the host has that channel and gave a buffer
      // for it, which is the null input case.
      if (c.hostChannels != 1 && !c.nullOutput)
      {
        ASSERT_EQ(std::memcmp(out[1].data(), fullOut[1].data(), sizeof(float) * size_t(count)), 0)
            << "host channels " << c.hostChannels << " round " << round;
      }
    }
  }
}

// An oversampled block with more output groups than input groups feeds the extra groups from the
// silent buffer, grown for the block even where no channel pointer needed it.
TEST(BlockRoutine, OversampledExtraOutputGroupsReadSilence)
{
  DelayModel plugin(2, 2, 0);
  // Two more output pins make a second output group, while the inputs stay at one group. Pins and
  // oversampling are set before SetMode so that the set-up takes them in.
  plugin.outputPins.Add(RString("Out 2 L"));
  plugin.outputPins.Add(RString("Out 2 R"));
  plugin.oversampling = 2;
  SetMode(plugin, RChannelModes::LeftRight);
  Bus host(2, 700);
  host.Fill(0);
  std::vector<std::vector<float>> extra(2, std::vector<float>(700, 9.0f));
  float* inputs[16] = {host.in[0].data(), host.in[1].data()};
  float* outputs[16] = {host.out[0].data(), host.out[1].data()};
  // The second output group's buffers go in at slot 8; the input slots there stay null, so the
  // host supplies nothing for that group.
  outputs[8] = extra[0].data();
  outputs[9] = extra[1].data();
  plugin.ProcessBlock(inputs, outputs, 700, true);
  EXPECT_GE(plugin.silentInput.GetCount(), 512);
  for (const auto& channel : extra)
    for (float y : channel)
      ASSERT_TRUE(std::isfinite(y));
}
