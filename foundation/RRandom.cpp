#include "foundation/RRandom.h"

#include <atomic>
#include <ctime>

#include "foundation/RDateTime.h"

namespace
{

uint32_t MillisecondClock()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Seeded at load: the 32-bit state from the millisecond clock, the 64-bit one from the local time.
std::atomic<uint32_t> state32{MillisecondClock()};
std::atomic<uint64_t> state64{RRandom::SeedFromMicroseconds(uint64_t(RDateTime::NowLocal().ToMicroseconds()))};

} // namespace

namespace
{
uint32_t Step32()
{
  uint32_t old = state32.load(std::memory_order_relaxed);
  uint32_t next;
  do
    next = old * 214013u + 2531011u;
  while (!state32.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return next;
}
}  // namespace

int32_t RRandom::Next()
{
  return int32_t((Step32() >> 16) & 0x7FFF);
}

int32_t RRandom::NextWord()
{
  return int32_t(Step32() >> 16);
}

double RRandom::NextUnit()
{
  return Next() * (1.0 / 32767.0);
}

uint64_t RRandom::NextSeed64()
{
  uint64_t old = state64.load(std::memory_order_relaxed);
  uint64_t next;
  do
    next = old * 214013u + 2531011u;
  while (!state64.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return next;
}

uint32_t RRandom::GetState()
{
  return state32.load(std::memory_order_relaxed);
}

void RRandom::SetState(uint32_t state)
{
  state32.store(state, std::memory_order_relaxed);
}

uint64_t RRandom::GetState64()
{
  return state64.load(std::memory_order_relaxed);
}

void RRandom::SetState64(uint64_t state)
{
  state64.store(state, std::memory_order_relaxed);
}

uint64_t RRandom::SeedFromMicroseconds(uint64_t microseconds)
{
  const uint64_t u = microseconds * 0xABCDEF12u;
  return (microseconds + 1) * u;
}
