#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RLock.h"
#include "plugin/RMIDIProcessor.h"

// Incoming MIDI held for the next block: the host hands events over on its own thread, the
// block routine delivers them to the model under its locks. Fixed capacity, so neither side
// allocates; events beyond it are dropped.
class RMIDIInputQueue
{
public:
  static constexpr int32_t Capacity = 1024;

  // One held event: a three-byte message, or a note record made by the host adapter.
  struct Entry
  {
    bool isNote;
    int32_t delta;
    uint8_t bytes[3];
    RMIDINoteEvent note;
  };

  // False when the queue is full and the event was dropped. [any thread]
  bool PushMessage(int32_t delta, const uint8_t* bytes);
  bool PushNote(const RMIDINoteEvent& note);
  // Hands every held event, oldest first, to the processor's ProcessMIDIEvent or
  // ProcessNotePerform. When a producer holds the queue the events wait for the next block.
  // [audio thread, under the model's locks]
  void Deliver(RMIDIProcessor& processor)
  {
    if (pending.load(std::memory_order_acquire))
      DeliverHeld(processor);
  }
  // Events held now. [any thread]
  int32_t GetCount();

private:
  bool Push(const Entry& entry);
  // Deliver's work once a push is pending. [audio thread]
  void DeliverHeld(RMIDIProcessor& processor);

  // Set by a push, cleared by the delivery that empties the queue, so that a block with no
  // MIDI skips the lock. [any thread]
  std::atomic<bool> pending{false};
  RLock lock;
  Entry held[Capacity];     // guarded by lock
  int32_t count = 0;        // guarded by lock
  Entry taken[Capacity];    // [audio thread] the batch being delivered
};
