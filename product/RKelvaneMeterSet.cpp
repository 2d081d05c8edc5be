#include "product/RKelvaneMeterSet.h"

#include <cmath>

void RKelvaneMeterSet::SetSampleRate(double rate, bool force)
{
  if (!force && std::fabs(rate - sampleRate) < 1e-50)
    return;
  sampleRate = rate;
  for (RMeterLevels& item : items)
    item.SetSampleRate(rate);
}

void RKelvaneMeterSet::SetChannelCount(int32_t n)
{
  channelCount = n;
  selectedChannel = selectedChannel < n - 1 ? selectedChannel : n - 1;
  if (selectedChannel < 0)
    selectedChannel = 0;
  SetSampleRate(sampleRate, true);
}

void RKelvaneMeterSet::ResetAll()
{
  for (RMeterLevels& item : items)
  {
    item.ResetLevels();
    item.ResetPeak();
  }
}

void RKelvaneMeterSet::SetValue(int32_t slot, int32_t channel, double value, int32_t count)
{
  if (slot < 0 || slot >= ItemCount)
    return;
  items[slot].SetLevel1(channel, value, count);
  // The In meter shows one signal: its level is also the one its peak and text follow.
  if (items[slot].GetKind() == RMeterLevels::InputOutput)
    items[slot].SetLevel2(channel, value, count);
}

void RKelvaneMeterSet::SetSecondValue(int32_t slot, int32_t channel, double value, int32_t count)
{
  if (slot >= 0 && slot < ItemCount)
    items[slot].SetLevel2(channel, value, count);
}
