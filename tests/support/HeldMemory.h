#pragma once

// The most memory a step held above what the process held when the measure began. Under the
// address sanitizer it is the heap in use (every malloc and new, through its allocation
// hooks); elsewhere the resident bytes, whose high-water mark the measure resets first, so
// that an earlier peak of the same process hides nothing. [one thread at a time]

#include <cstdint>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include "graphics/AllocationPeak.h"
#endif

// Whether the address sanitizer checks this build: its runs take some times longer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

class HeldMemory
{
public:
  HeldMemory()
  {
#if !defined(__SANITIZE_ADDRESS__)
    std::ofstream("/proc/self/clear_refs") << "5";
    start = StatusBytes("VmRSS:");
#endif
  }

  int64_t Bytes() const
  {
#if defined(__SANITIZE_ADDRESS__)
    return heap.Bytes();
#else
    return StatusBytes("VmHWM:") - start;
#endif
  }

private:
#if defined(__SANITIZE_ADDRESS__)
  AllocationPeak heap;
#else
  static int64_t StatusBytes(const std::string& key)
  {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
      if (word == key)
      {
        int64_t kilobytes = 0;
        status >> kilobytes;
        return kilobytes * 1024;
      }
    return 0;
  }
  int64_t start = 0;
#endif
};
