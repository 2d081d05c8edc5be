#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RLock.h"
#include "product/RKelvaneCaptureStart.h"

// The shared analysis results of one group "A" ... "Z".
struct RKelvaneGroupData
{
  static constexpr int32_t BinCount = 2048;

  RKelvaneGroupData();
  RKelvaneGroupData(const RKelvaneGroupData&) = delete;
  RKelvaneGroupData& operator=(const RKelvaneGroupData&) = delete;

  // Guards the two curves.
  RLock lock;
  // Smoothed |sum of spectra| / sum of |spectra| per bin; 1 = no cancellation.
  float ratioCurve[BinCount];
  // The same ratio weighted by each bin's level.
  float weightedCurve[BinCount];
  // Counts the changes of the curves, so that a graph repaints only when they moved. [any thread]
  std::atomic<uint32_t> curveUpdates{0};
  // Meter values, written by the analysing audio thread and read by every member's. [any thread]
  std::atomic<double> averageRatio{1.0};
  std::atomic<double> deepestRatio{1.0};
  std::atomic<double> averageWeighted{1.0};
  std::atomic<double> deepestWeighted{1.0};
  // Where the members' captures of the current analysis begin.
  RKelvaneCaptureStart captureStart;
};
