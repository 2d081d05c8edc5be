#include "foundation/RERWLock.h"

namespace {

int32_t OwnReads(uint32_t value)
{
  return int32_t(value & 0xFFFF);
}

int32_t OwnWrites(uint32_t value)
{
  return int32_t(int16_t(uint16_t(value >> 16)));
}

uint32_t Pack(int32_t writes, int32_t reads)
{
  return (uint32_t(writes) << 16) | (uint32_t(reads) & 0xFFFF);
}

} // namespace

RERWLock::RERWLock()
{
  slot.Allocate();
}

RERWLock::~RERWLock()
{
  slot.Free();
}

void RERWLock::BeginWait(uint32_t mode)
{
  if (mode == Shared)
    return;
  ++waitingWriters;
  waitingWritersReads += OwnReads(slot.Get());
}

bool RERWLock::CanAcquire(uint32_t mode)
{
  const uint32_t own = slot.Get();
  const int32_t writes = OwnWrites(own);
  if (mode == Shared)
  {
    if (writes > 0 || OwnReads(own) != 0)
      return true;
    return exclusiveHolds == 0 && waitingWriters == 0;
  }
  if (writes > 0)
    return true;
  if (exclusiveHolds > 0)
    return false;
  return sharedHolds == waitingWritersReads;
}

void RERWLock::Take(uint32_t mode)
{
  const uint32_t own = slot.Get();
  int32_t writes = OwnWrites(own);
  int32_t reads = OwnReads(own);
  if (mode == Shared)
  {
    ++sharedHolds;
    ++reads;
  }
  else
  {
    ++exclusiveHolds;
    ++writes;
  }
  slot.Set(Pack(writes, reads));
}

void RERWLock::EndWait(bool, uint32_t mode)
{
  if (mode == Shared)
    return;
  --waitingWriters;
  waitingWritersReads -= OwnReads(slot.Get());
}

bool RERWLock::Drop(uint32_t mode)
{
  const uint32_t own = slot.Get();
  int32_t writes = OwnWrites(own);
  int32_t reads = OwnReads(own);
  if (mode == Shared)
  {
    --sharedHolds;
    --reads;
  }
  else
  {
    --exclusiveHolds;
    --writes;
  }
  slot.Set(Pack(writes, reads));
  return sharedHolds == 0 && exclusiveHolds == 0;
}
