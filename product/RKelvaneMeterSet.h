#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/meter/RMeterLevels.h"

// The In, C and CM meters of the editor: sample rate, channel selection and the values fed per
// block. Feeding happens only once an editor has attached the set (IsReady).
class RKelvaneMeterSet
{
public:
  static constexpr int32_t ItemCount = 3;

  // Nothing when the rate equals the kept one and force is off.
  void SetSampleRate(double rate, bool force);
  // Keeps n; the selected channel is limited to n - 1, not below 0.
  void SetChannelCount(int32_t n);
  // Clears the levels and held peaks of the three items.
  void ResetAll();
  // True while an editor shows the meters.
  bool IsReady() const { return ready.load(std::memory_order_relaxed); }
  void SetReady(bool on) { ready.store(on, std::memory_order_relaxed); }

  // [audio thread] One block's values for the item at slot: the input and output level of the
  // first, gains of the other two. Lock-free; the editor's meters read the same levels.
  void SetValue(int32_t slot, int32_t channel, double value, int32_t count);
  void SetSecondValue(int32_t slot, int32_t channel, double value, int32_t count);

  double sampleRate = 0.0;
  int32_t channelCount = 1;
  int32_t selectedChannel = 0;
  RMeterLevels items[ItemCount] = {RMeterLevels(RMeterLevels::InputOutput), RMeterLevels(RMeterLevels::GainReduction),
                                   RMeterLevels(RMeterLevels::GainReduction)};

private:
  // Written by the GUI thread, read by the audio thread.
  std::atomic<bool> ready{false};
};
