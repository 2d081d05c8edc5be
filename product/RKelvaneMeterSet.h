#pragma once

#include <cstdint>

// The In, C and CM meters of the editor: sample rate, channel selection and the values fed per
// block. Feeding happens only once an editor has attached the set (IsReady).
class RKelvaneMeterSet
{
public:
  static constexpr int32_t ItemCount = 3;

  struct Item
  {
    double value = 0.0;
    double secondValue = 0.0;
    int32_t sampleCount = 0;
  };

  // Nothing when the rate equals the kept one and force is off.
  void SetSampleRate(double rate, bool force);
  // Keeps n; the selected channel is limited to n - 1, not below 0.
  void SetChannelCount(int32_t n);
  // Clears the held values of the three items.
  void ResetAll();
  // True while an editor shows the meters.
  bool IsReady() const { return ready; }
  void SetReady(bool on) { ready = on; }

  // [audio thread] One block's values for the item at slot.
  void SetValue(int32_t slot, int32_t channel, double value, int32_t count);
  void SetSecondValue(int32_t slot, int32_t channel, double value, int32_t count);

  double sampleRate = 0.0;
  int32_t channelCount = 1;
  int32_t selectedChannel = 0;
  Item items[ItemCount];

private:
  bool ready = false;
};
