/*
 * Producers append events to a fixed array under a lock. The audio thread copies the whole batch
 * out under the same lock and calls the processor after releasing it, so producers do not wait
 * while events are processed.
 */
#include "plugin/model/RMIDIInputQueue.h"

#include <cstring>

#include "foundation/RSynchronizerGuard.h"

bool RMIDIInputQueue::Push(const Entry& entry)
{
  RSynchronizerGuard guard(lock);
  if (count >= Capacity)
    return false;
  held[count++] = entry;
  pending.store(true, std::memory_order_release);
  return true;
}

bool RMIDIInputQueue::PushMessage(int32_t delta, const uint8_t* bytes)
{
  if (bytes == nullptr)
    return false;
  Entry entry{};
  entry.delta = delta;
  std::memcpy(entry.bytes, bytes, sizeof(entry.bytes));
  return Push(entry);
}

bool RMIDIInputQueue::PushNote(const RMIDINoteEvent& note)
{
  Entry entry{};
  entry.isNote = true;
  entry.delta = note.delta;
  entry.note = note;
  return Push(entry);
}

int32_t RMIDIInputQueue::GetCount()
{
  RSynchronizerGuard guard(lock);
  return count;
}

void RMIDIInputQueue::DeliverHeld(RMIDIProcessor& processor)
{
  // The zero timeout keeps the audio thread from waiting. When it fails, pending stays set and the
  // next Deliver tries again.
  if (lock.Acquire(0) != 0)
    return;
  const int32_t n = count;
  if (n > 0)
    std::memcpy(static_cast<void*>(taken), held, sizeof(Entry) * size_t(n));
  // Reset under the same hold as the copy, or a push in between would be lost.
  count = 0;
  pending.store(false, std::memory_order_relaxed);
  lock.Release();
  for (int32_t i = 0; i < n; ++i)
  {
    Entry& entry = taken[i];
    if (entry.isNote)
      processor.ProcessNotePerform(&entry.note);
    else
      processor.ProcessMIDIEvent(entry.delta, entry.bytes);
  }
}
