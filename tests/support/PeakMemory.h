#pragma once

// The most memory this process has held at once, as the system counts it (resident bytes):
// it only grows, so the difference over a step bounds what that step held beyond the
// earlier peak.

#include <sys/resource.h>

#include <cstdint>

inline int64_t PeakResidentBytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t(usage.ru_maxrss) * 1024;
}
