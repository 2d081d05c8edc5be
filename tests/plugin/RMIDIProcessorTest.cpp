#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/RMIDIProcessor.h"

namespace
{
// Records every typed call as a line of text.
class Recorder : public RMIDIProcessor
{
public:
  std::vector<std::string> calls;
  std::vector<RMIDINoteEvent> notes;
  std::vector<std::vector<uint8_t>> generated;
  bool recordAllNotesOff = true;

  static std::string Number(double value)
  {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
  }

  void ProcessNote(RMIDINoteEvent* event) override
  {
    notes.push_back(*event);
    calls.push_back("note " + std::to_string(event->delta) + " ch" + std::to_string(event->channel) + " k" +
                    std::to_string(event->note) + " v" + Number(event->velocity) + (event->on ? " on" : " off") +
                    " h" + std::to_string(event->held) + " c" + std::to_string(event->channelHeld) +
                    (event->sustain ? " sus" : ""));
    RMIDIProcessor::ProcessNote(event);
  }
  void ProcessAllNotesOff(int32_t delta, double time) override
  {
    calls.push_back("allnotesoff " + std::to_string(delta));
    RMIDIProcessor::ProcessAllNotesOff(delta, time);
  }
  void ProcessMonoMode(int32_t delta, double time, int32_t channel) override
  {
    calls.push_back("mono ch" + std::to_string(channel));
    RMIDIProcessor::ProcessMonoMode(delta, time, channel);
  }
  void ProcessAftertouch(int32_t delta, double time, int32_t channel, int32_t note, double value) override
  {
    calls.push_back("aftertouch ch" + std::to_string(channel) + " k" + std::to_string(note) + " " + Number(value));
    RMIDIProcessor::ProcessAftertouch(delta, time, channel, note, value);
  }
  void ProcessProgramChange(int32_t delta, double time, int32_t channel, int32_t program) override
  {
    calls.push_back("program ch" + std::to_string(channel) + " " + std::to_string(program));
    RMIDIProcessor::ProcessProgramChange(delta, time, channel, program);
  }
  void ProcessVolume(int32_t delta, double time, int32_t channel, double value) override
  {
    calls.push_back("volume ch" + std::to_string(channel) + " " + Number(value));
    RMIDIProcessor::ProcessVolume(delta, time, channel, value);
  }
  void ProcessPan(int32_t delta, double time, int32_t channel, double value) override
  {
    calls.push_back("pan ch" + std::to_string(channel) + " " + Number(value));
    RMIDIProcessor::ProcessPan(delta, time, channel, value);
  }
  void ProcessPitchBend(int32_t delta, double time, int32_t channel, double bend) override
  {
    calls.push_back("bend ch" + std::to_string(channel) + " " + Number(bend));
    RMIDIProcessor::ProcessPitchBend(delta, time, channel, bend);
  }
  bool ProcessMIDIController(int32_t delta, double time, int32_t channel, int32_t controller, double value) override
  {
    calls.push_back("cc ch" + std::to_string(channel) + " " + std::to_string(controller) + " " + Number(value));
    return RMIDIProcessor::ProcessMIDIController(delta, time, channel, controller, value);
  }
  void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes) override
  {
    generated.push_back({static_cast<uint8_t>(delta), bytes[0], bytes[1], bytes[2], bytes[3]});
  }

  bool Send(uint8_t status, uint8_t data1, uint8_t data2, int32_t delta = 0)
  {
    const uint8_t bytes[4] = {status, data1, data2, 0};
    return ProcessMIDIEvent(delta, bytes);
  }
};

struct MessageCase
{
  uint8_t bytes[3];
  bool result;
  std::vector<std::string> calls;
};

class MIDIMessageTest : public testing::TestWithParam<MessageCase>
{
};

TEST_P(MIDIMessageTest, ParsesIntoTypedCalls)
{
  const MessageCase& c = GetParam();
  Recorder recorder;
  // A held key first, so that note-offs are not dropped.
  recorder.Send(0x93, 60, 100);
  recorder.calls.clear();
  EXPECT_EQ(recorder.Send(c.bytes[0], c.bytes[1], c.bytes[2]), c.result);
  EXPECT_EQ(recorder.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, MIDIMessageTest,
    testing::Values(
        MessageCase{{0x90, 64, 127}, true, {"note 0 ch0 k64 v0.992126 on h1 c1"}},
        MessageCase{{0x91, 64, 1}, true, {"note 0 ch1 k64 v0.000000 on h1 c1"}},
        MessageCase{{0x93, 60, 0}, true, {"note 0 ch3 k60 v0.000000 off h0 c0"}},  // velocity 0 is a note-off
        MessageCase{{0x83, 60, 64}, true, {"note 0 ch3 k60 v0.496063 off h0 c0"}},
        MessageCase{{0x80, 61, 64}, true, {}},  // key not held: dropped
        MessageCase{{0xA2, 10, 127}, true, {"aftertouch ch2 k10 1.000000"}},
        MessageCase{{0xD5, 64, 0}, true, {"aftertouch ch5 k-1 0.503937"}},
        MessageCase{{0xC4, 17, 0}, false, {"program ch4 17"}},
        MessageCase{{0xB0, 7, 127}, true, {"cc ch0 7 1.000000", "volume ch0 1.000000"}},
        MessageCase{{0xB1, 10, 0}, true, {"cc ch1 10 0.000000", "pan ch1 -1.000000"}},
        MessageCase{{0xB0, 1, 64}, false, {"cc ch0 1 0.503937"}},
        MessageCase{{0xB0, 123, 0}, true, {"cc ch0 123 0.000000", "allnotesoff 0", "note 0 ch3 k60 v0.000000 off h0 c0"}},
        MessageCase{{0xB6, 126, 0}, true,
                    {"cc ch6 126 0.000000", "mono ch6", "allnotesoff 0", "note 0 ch3 k60 v0.000000 off h0 c0"}},
        MessageCase{{0xE0, 0x00, 0x40}, true, {"bend ch0 0.000061"}},
        MessageCase{{0xE1, 0x7F, 0x7F}, true, {"bend ch1 1.000000"}},
        MessageCase{{0xEF, 0x00, 0x00}, true, {"bend ch15 -1.000000"}},
        MessageCase{{0xF8, 0, 0}, false, {}},   // system message
        MessageCase{{0x40, 64, 0}, false, {}}   // running status is not resolved
        ));

TEST(RMIDIProcessorTest, StoresVolumePanAndBend)
{
  Recorder recorder;
  recorder.Send(0xB0, 7, 127);
  recorder.Send(0xB0, 10, 127);
  recorder.Send(0xE0, 0x7F, 0x7F);
  EXPECT_DOUBLE_EQ(recorder.volume, 1.0);
  EXPECT_DOUBLE_EQ(recorder.pan, 1.0);
  EXPECT_DOUBLE_EQ(recorder.pitchBend, 1.0);
}

TEST(RMIDIProcessorTest, DeltaAndTime)
{
  const struct
  {
    int32_t delta;
    int32_t handled;
  } cases[] = {{0, 0}, {5, 4}, {1, 0}, {-3, -3}};
  for (const auto& c : cases)
  {
    Recorder recorder;
    recorder.tempo = 120.0;
    recorder.sampleRate = 48000.0;
    recorder.position = 8.0;
    recorder.Send(0x90, 60, 100, c.delta);
    ASSERT_EQ(recorder.notes.size(), 1u);
    EXPECT_EQ(recorder.notes[0].delta, c.handled);
    EXPECT_DOUBLE_EQ(recorder.notes[0].time, 8.0 + c.handled * 120.0 / (48000.0 * 60.0));
  }
}

TEST(RMIDIProcessorTest, HeldCountsNestAndSustainDefersReleases)
{
  Recorder recorder;
  recorder.Send(0x90, 60, 100);
  recorder.Send(0x90, 60, 100);
  recorder.Send(0x80, 60, 0);
  EXPECT_EQ(recorder.held[0][60], 1);
  EXPECT_EQ(recorder.channelHeld[0], 1);
  recorder.Send(0x80, 60, 0);
  EXPECT_EQ(recorder.held[0][60], 0);

  recorder.calls.clear();
  recorder.Send(0xB2, 64, 64);  // 64/127 >= 0.5: pedal down
  EXPECT_TRUE(recorder.sustain);
  recorder.Send(0x92, 40, 100);
  recorder.Send(0x82, 40, 0);
  EXPECT_EQ(recorder.held[2][40], 1);
  EXPECT_EQ(recorder.pendingReleases[2][40], 1);
  recorder.Send(0xB2, 64, 0);
  EXPECT_EQ(recorder.held[2][40], 0);
  EXPECT_EQ(recorder.channelHeld[2], 0);
  const std::vector<std::string> expected = {
      "cc ch2 64 0.503937", "note 0 ch2 k40 v0.779528 on h1 c1 sus", "note 0 ch2 k40 v0.000000 off h1 c1 sus",
      "cc ch2 64 0.000000", "note 0 ch2 k40 v0.000000 off h0 c0"};
  EXPECT_EQ(recorder.calls, expected);
}

TEST(RMIDIProcessorTest, SustainThresholdIsHalf)
{
  Recorder recorder;
  recorder.ProcessMIDIController(0, 0.0, 0, 64, 0.5);
  EXPECT_TRUE(recorder.sustain);
  recorder.ProcessMIDIController(0, 0.0, 0, 64, 0.49);
  EXPECT_FALSE(recorder.sustain);
}

TEST(RMIDIProcessorTest, AllNotesOffReleasesEveryRow)
{
  Recorder recorder;
  RMIDINoteEvent direct{0, 0.0, 16, 5, 1.0, true, 0, 0, false};
  recorder.ProcessNotePerform(&direct);  // row 16, as a direct note delivery
  recorder.Send(0x90, 1, 100);
  recorder.Send(0x90, 1, 100);
  recorder.Send(0xB0, 64, 127);
  recorder.Send(0x90, 2, 100);
  recorder.Send(0x80, 2, 0);  // pending under sustain
  recorder.notes.clear();
  recorder.ProcessAllNotesOff(7, 1.5);
  for (int32_t row = 0; row < RMIDIState::RowCount; ++row)
  {
    EXPECT_EQ(recorder.channelHeld[row], 0);
    for (int32_t key = 0; key < 128; ++key)
    {
      EXPECT_EQ(recorder.held[row][key], 0);
      EXPECT_EQ(recorder.pendingReleases[row][key], 0);
    }
  }
  ASSERT_EQ(recorder.notes.size(), 4u);
  EXPECT_EQ(recorder.notes[0].note, 1);
  EXPECT_EQ(recorder.notes[0].held, 1);
  EXPECT_EQ(recorder.notes[1].held, 0);
  EXPECT_EQ(recorder.notes[2].note, 2);
  EXPECT_EQ(recorder.notes[3].channel, 16);
  for (const RMIDINoteEvent& note : recorder.notes)
  {
    EXPECT_FALSE(note.on);
    EXPECT_FALSE(note.sustain);
    EXPECT_EQ(note.delta, 7);
  }
}

TEST(RMIDIProcessorTest, GeneratedNotesBecomeBytes)
{
  const struct
  {
    int32_t channel, note;
    double velocity;
    bool on;
    uint8_t bytes[4];
  } cases[] = {
      {0, 60, 1.0, true, {0x90, 60, 127, 1}},
      {3, 64, 0.5, false, {0x83, 64, 63, 1}},
      {15, 127, 0.999, true, {0x9F, 127, 126, 1}},
      {1, 0, 0.0, true, {0x91, 0, 0, 1}},
      {2, 10, 3.0, true, {0x92, 10, 127, 1}},  // clamped to a data byte
  };
  for (const auto& c : cases)
  {
    Recorder recorder;
    recorder.GenerateNote(9, c.channel, c.note, c.velocity, c.on);
    ASSERT_EQ(recorder.generated.size(), 1u);
    const std::vector<uint8_t> expected = {9, c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]};
    EXPECT_EQ(recorder.generated[0], expected);
  }
}

TEST(RMIDIProcessorTest, ListenersByMaskAndEnableFlag)
{
  RMIDIProcessor source;
  Recorder all;
  Recorder channel0;
  Recorder silenced;
  bool enabled = false;
  source.AddListener(&all);
  source.AddListener(&channel0, 0x0001);
  source.AddListener(&silenced);
  silenced.enableFlag = &enabled;

  const uint8_t onChannel1[4] = {0x91, 60, 100, 0};
  const uint8_t onChannel0[4] = {0x90, 61, 100, 0};
  const uint8_t bend[4] = {0xE0, 0, 0x40, 0};
  source.ProcessMIDIEvent(0, onChannel1);
  source.ProcessMIDIEvent(0, onChannel0);
  source.ProcessMIDIEvent(0, bend);
  EXPECT_EQ(all.calls.size(), 3u);
  ASSERT_EQ(channel0.calls.size(), 2u);
  EXPECT_EQ(channel0.notes[0].note, 61);
  EXPECT_TRUE(silenced.calls.empty());

  enabled = true;
  const uint8_t cc[4] = {0xB0, 7, 0, 0};
  source.ProcessMIDIEvent(0, cc);
  // The listener hears the controller (and handles it itself), then the source's volume.
  EXPECT_EQ(silenced.calls,
            (std::vector<std::string>{"cc ch0 7 0.000000", "volume ch0 0.000000", "volume ch0 0.000000"}));

  // All-notes-off reaches every listener regardless of flags.
  enabled = false;
  source.ProcessAllNotesOff(0, 0.0);
  EXPECT_EQ(silenced.calls.back(), "allnotesoff 0");
  EXPECT_EQ(channel0.calls[channel0.calls.size() - 2], "allnotesoff 0");
  EXPECT_EQ(channel0.calls.back(), "note 0 ch0 k61 v0.000000 off h0 c0");
}
}  // namespace
