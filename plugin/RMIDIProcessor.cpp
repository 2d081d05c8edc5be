#include "plugin/RMIDIProcessor.h"

#include "foundation/RExceptionReporter.h"

namespace
{
bool IsRow(int32_t row) { return row >= 0 && row < RMIDIState::RowCount; }

RMIDINoteEvent MakeOff(int32_t delta, double time, int32_t row, int32_t key, int32_t held, int32_t channelHeld)
{
  return {delta, time, static_cast<int8_t>(row), static_cast<int8_t>(key), 0.0, false, held, channelHeld, false};
}
}  // namespace

RMIDIProcessor::~RMIDIProcessor() = default;

void RMIDIProcessor::AddListener(RMIDIProcessor* listener, int32_t mask)
{
  listener->channelMask = mask;
  listeners.Add(listener);
}

void RMIDIProcessor::ProcessNote(RMIDINoteEvent* event)
{
  PassOn(event->channel, [&](RMIDIProcessor* listener) { listener->ProcessNote(event); });
}

void RMIDIProcessor::ProcessAllNotesOff(int32_t delta, double time)
{
  GuardedStep("RMIDIProcessor::ProcessAllNotesOff", [&] {
    for (int32_t i = 0; i < listeners.GetCount(); ++i)
      listeners[i]->ProcessAllNotesOff(delta, time);
    for (int32_t row = 0; row < RowCount; ++row)
    {
      for (int32_t key = 0; key < 128; ++key)
      {
        pendingReleases[row][key] = 0;
        while (held[row][key] > 0)
        {
          --held[row][key];
          --channelHeld[row];
          RMIDINoteEvent off = MakeOff(delta, time, row, key, held[row][key], channelHeld[row]);
          ProcessNote(&off);
        }
      }
    }
  });
}

void RMIDIProcessor::ProcessMonoMode(int32_t delta, double time, int32_t channel)
{
  PassOn(channel, [&](RMIDIProcessor* listener) { listener->ProcessMonoMode(delta, time, channel); });
  ProcessAllNotesOff(delta, time);
}

void RMIDIProcessor::ProcessAftertouch(int32_t delta, double time, int32_t channel, int32_t note, double value)
{
  PassOn(channel, [&](RMIDIProcessor* listener) { listener->ProcessAftertouch(delta, time, channel, note, value); });
}

void RMIDIProcessor::ProcessProgramChange(int32_t delta, double time, int32_t channel, int32_t program)
{
  PassOn(channel, [&](RMIDIProcessor* listener) { listener->ProcessProgramChange(delta, time, channel, program); });
}

void RMIDIProcessor::ProcessVolume(int32_t delta, double time, int32_t channel, double value)
{
  volume = value;
  PassOn(channel, [&](RMIDIProcessor* listener) { listener->ProcessVolume(delta, time, channel, value); });
}

void RMIDIProcessor::ProcessPan(int32_t delta, double time, int32_t channel, double value)
{
  pan = value;
  PassOn(channel, [&](RMIDIProcessor* listener) { listener->ProcessPan(delta, time, channel, value); });
}

void RMIDIProcessor::ProcessPitchBend(int32_t delta, double time, int32_t channel, double bend)
{
  pitchBend = bend;
  PassOn(channel, [&](RMIDIProcessor* listener) { listener->ProcessPitchBend(delta, time, channel, bend); });
}

bool RMIDIProcessor::ProcessMIDIController(int32_t delta, double time, int32_t channel, int32_t controller, double value)
{
  return GuardedCall("RMIDIProcessor::ProcessMIDIController", false, [&] {
    PassOn(channel, [&](RMIDIProcessor* listener) {
      listener->ProcessMIDIController(delta, time, channel, controller, value);
    });
    switch (controller)
    {
      case 7:
        ProcessVolume(delta, time, channel, value);
        return true;
      case 10:
        ProcessPan(delta, time, channel, value * 2.0 - 1.0);
        return true;
      case 64:
        sustain = value >= 0.5;
        if (!sustain && IsRow(channel))
        {
          for (int32_t key = 0; key < 128; ++key)
          {
            while (pendingReleases[channel][key] > 0)
            {
              --pendingReleases[channel][key];
              --held[channel][key];
              --channelHeld[channel];
              RMIDINoteEvent off = MakeOff(delta, time, channel, key, held[channel][key], channelHeld[channel]);
              ProcessNote(&off);
            }
          }
        }
        return true;
      case 123:
        ProcessAllNotesOff(delta, time);
        return true;
      case 126:
        ProcessMonoMode(delta, time, channel);
        return true;
      default:
        return false;
    }
  });
}

bool RMIDIProcessor::ProcessNotePerform(RMIDINoteEvent* event)
{
  return GuardedCall("RMIDIProcessor::ProcessNotePerform", false, [&] {
    const int32_t row = event->channel;
    const int32_t key = event->note;
    if (!IsRow(row) || key < 0 || key > 127)
      return false;  // outside the tables
    if (event->on)
    {
      ++held[row][key];
      ++channelHeld[row];
    }
    else
    {
      if (held[row][key] < 1)
        return false;
      if (sustain)
        ++pendingReleases[row][key];
      else
      {
        --held[row][key];
        --channelHeld[row];
      }
    }
    event->held = held[row][key];
    event->channelHeld = channelHeld[row];
    event->sustain = sustain;
    ProcessNote(event);
    return true;
  });
}

bool RMIDIProcessor::ProcessMIDIEvent(int32_t delta, const uint8_t* bytes)
{
  return GuardedCall("RMIDIProcessor::ProcessMIDIEvent", false, [&] {
    if (delta > 0)
      --delta;
    const double time = position + delta * tempo / (sampleRate * 60.0);
    const int32_t status = bytes[0];
    const int32_t channel = status & 0x0F;
    switch (status & 0xF0)
    {
      case 0x80:
      case 0x90:
      {
        const int32_t v = bytes[2] & 0x7F;
        const double velocity = v > 0 ? (v - 1) / 127.0 : 0.0;
        const bool on = (status & 0xF0) == 0x90 && bytes[2] != 0;
        RMIDINoteEvent event{delta, time, static_cast<int8_t>(channel), static_cast<int8_t>(bytes[1] & 0x7F), velocity, on, 0, 0, false};
        ProcessNotePerform(&event);
        return true;
      }
      case 0xA0:
        ProcessAftertouch(delta, time, channel, bytes[1], (bytes[2] & 0x7F) / 127.0);
        return true;
      case 0xB0:
        return ProcessMIDIController(delta, time, channel, bytes[1], (bytes[2] & 0x7F) / 127.0);
      case 0xC0:
        ProcessProgramChange(delta, time, channel, bytes[1]);
        return false;
      case 0xD0:
        ProcessAftertouch(delta, time, channel, -1, (bytes[1] & 0x7F) / 127.0);
        return true;
      case 0xE0:
      {
        const int32_t n = bytes[2] * 128 + bytes[1];
        ProcessPitchBend(delta, time, channel, n * 2.0 / 16383.0 - 1.0);
        return true;
      }
      default:
        return false;
    }
  });
}

void RMIDIProcessor::GenerateNote(int32_t delta, int32_t channel, int32_t note, double velocity, bool on)
{
  // Out-of-range velocities are clamped so that data 2 stays a valid data byte.
  int32_t v = static_cast<int32_t>(velocity * 127.0);
  v = v < 0 ? 0 : (v > 127 ? 127 : v);
  const uint8_t bytes[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) | (channel & 0x0F)), static_cast<uint8_t>(note & 0x7F),
                            static_cast<uint8_t>(v), 1};
  GenerateMIDIEvent(delta, bytes);
}

void RMIDIProcessor::GenerateMIDIEvent(int32_t, const uint8_t*)
{
}
