#pragma once

#include <cstdint>

#include "foundation/RList.h"

class RMIDIProcessor;

// The note record handed to ProcessNote.
struct RMIDINoteEvent
{
  int32_t delta;        // sample offset in the block
  double time;          // quarter notes
  int8_t channel;       // 0 ... 16
  int8_t note;          // 0 ... 127
  double velocity;      // 0 ... 1
  bool on;
  int32_t held;         // held count of this channel and key after the event
  int32_t channelHeld;  // held total of the channel after the event
  bool sustain;
};

// Transport values of the current block, written by the host adapters before each block.
class RMIDIState
{
public:
  static constexpr int32_t RowCount = 17;

  double volume = 0.5;
  double pan = 0.0;
  double pitchBend = 0.0;
  RList<RMIDIProcessor*> listeners;  // not owned; changed only during set-up
  int32_t channelMask = -1;          // as a listener: bit n = receives channel n
  bool* enableFlag = nullptr;        // as a listener: null = always enabled
  double tempo = 120.0;
  double position = 0.0;  // block start, quarter notes
  double barStart = 0.0;
  int32_t timeSignatureNumerator = 4;
  int32_t timeSignatureDenominator = 4;
  double sampleRate = 44100.0;
  double cycleStart = -1.0;
  double cycleEnd = -1.0;
  bool sustain = false;
  int32_t pendingReleases[RowCount][128] = {};
  int32_t held[RowCount][128] = {};
  int32_t channelHeld[RowCount] = {};
};

class RMIDIProcessorBase : public RMIDIState
{
};

// Turns MIDI bytes into typed calls, counts held keys and passes every message on to its
// listeners. [the thread on which the host delivers MIDI]
class RMIDIProcessor : public RMIDIProcessorBase
{
public:
  RMIDIProcessor() = default;
  RMIDIProcessor(const RMIDIProcessor&) = delete;
  RMIDIProcessor& operator=(const RMIDIProcessor&) = delete;

  virtual void ProcessNote(RMIDINoteEvent* event);
  virtual void ProcessAllNotesOff(int32_t delta, double time);
  virtual void ProcessMonoMode(int32_t delta, double time, int32_t channel);
  // note -1 = channel pressure
  virtual void ProcessAftertouch(int32_t delta, double time, int32_t channel, int32_t note, double value);
  virtual void ProcessProgramChange(int32_t delta, double time, int32_t channel, int32_t program);
  virtual void ProcessVolume(int32_t delta, double time, int32_t channel, double value);
  virtual void ProcessPan(int32_t delta, double time, int32_t channel, double pan);
  virtual void ProcessPitchBend(int32_t delta, double time, int32_t channel, double bend);
  virtual bool ProcessMIDIController(int32_t delta, double time, int32_t channel, int32_t controller, double value);
  virtual bool ProcessMIDIEvent(int32_t delta, const uint8_t* bytes);
  virtual void GenerateNote(int32_t delta, int32_t channel, int32_t note, double velocity, bool on);
  virtual void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes);
  virtual ~RMIDIProcessor();

  // Held-key bookkeeping in front of ProcessNote; false after an exception.
  bool ProcessNotePerform(RMIDINoteEvent* event);

  // Listeners, not owned; the mask is stored in the listener.
  void AddListener(RMIDIProcessor* listener, int32_t mask = -1);

protected:
  // Calls body(listener) for every enabled listener of the channel, in list order.
  template <class Body>
  void PassOn(int32_t channel, Body&& body)
  {
    for (int32_t i = 0; i < listeners.GetCount(); ++i)
    {
      RMIDIProcessor* listener = listeners[i];
      if (listener->enableFlag != nullptr && !*listener->enableFlag)
        continue;
      if ((static_cast<uint32_t>(listener->channelMask) >> (static_cast<uint32_t>(channel) & 31)) & 1)
        body(listener);
    }
  }
};
