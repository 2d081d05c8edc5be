#pragma once

#include <time.h>

#include <chrono>

// The processor time the process has used so far, all its threads together: a bound on the
// work of a test that holds however loaded the machine is, unlike the time on the clock.
inline std::chrono::nanoseconds ProcessorTime()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The processor time the calling thread has used so far.
inline std::chrono::nanoseconds ThreadProcessorTime()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
