/*
 * Passes a capture request between threads without a lock, guarded by a count that is odd during a
 * write. A writer moves it from even to odd, stores the fields and makes it even again; a reader
 * keeps its copy only if the count was even and stayed the same. Fix and Restart also compare
 * generations, so a stale caller changes nothing.
 */
#include "product/RKelvaneCaptureStart.h"

#include <thread>

std::atomic<uint32_t> RKelvaneCaptureStart::generations{0};

namespace {

// A generation no request has had; 0 is none.
uint32_t NextGeneration(std::atomic<uint32_t>& counter)
{
  uint32_t next = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  // After 4294967295 the sum wraps to 0, so another number is drawn.
  while (next == 0)
    next = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  return next;
}

} // namespace

bool RKelvaneCaptureStart::Read(Request& request) const
{
  const uint32_t before = sequence.load(std::memory_order_seq_cst);
  if ((before & 1) != 0)
    return false;
  request.generation = generation.load(std::memory_order_seq_cst);
  request.start = start.load(std::memory_order_seq_cst);
  request.length = length.load(std::memory_order_seq_cst);
  // On false the request may mix two writes, so its fields must not be used.
  return sequence.load(std::memory_order_seq_cst) == before;
}

bool RKelvaneCaptureStart::BeginWrite(uint32_t before)
{
  return (before & 1) == 0 && sequence.compare_exchange_strong(before, before + 1, std::memory_order_seq_cst);
}

void RKelvaneCaptureStart::EndWrite(uint32_t before, uint32_t newGeneration, double newStart, int32_t newLength)
{
  generation.store(newGeneration, std::memory_order_seq_cst);
  start.store(newStart, std::memory_order_seq_cst);
  length.store(newLength, std::memory_order_seq_cst);
  // Stored last, after the fields it covers: 4 became 5 in BeginWrite and becomes 6 here.
  sequence.store(before + 2, std::memory_order_seq_cst);
}

uint32_t RKelvaneCaptureStart::Ask(int32_t newLength)
{
  for (;;)
  {
    const uint32_t before = sequence.load(std::memory_order_seq_cst);
    if (BeginWrite(before))
    {
      const uint32_t next = NextGeneration(generations);
      EndWrite(before, next, Unset, newLength);
      return next;
    }
    std::this_thread::yield();
  }
}

bool RKelvaneCaptureStart::Fix(uint32_t expected, double newStart)
{
  Request request;
  const uint32_t before = sequence.load(std::memory_order_seq_cst);
  if (!Read(request) || request.generation != expected || request.start != Unset)
    return false;
  // The turn is taken only from the sequence the fields were read at.
  if (!BeginWrite(before))
    return false;
  EndWrite(before, expected, newStart, request.length);
  return true;
}

uint32_t RKelvaneCaptureStart::Restart(uint32_t expected, double newStart, int32_t newLength)
{
  Request request;
  const uint32_t before = sequence.load(std::memory_order_seq_cst);
  // When two members restart generation 7, one replaces it; the other finds the generation or the
  // count changed and gets 0.
  if (!Read(request) || request.generation != expected || !BeginWrite(before))
    return 0;
  const uint32_t next = NextGeneration(generations);
  EndWrite(before, next, newStart, newLength);
  return next;
}
