#include "product/RKelvaneMeterSet.h"

#include <cmath>

void RKelvaneMeterSet::SetSampleRate(double rate, bool force)
{
  if (!force && std::fabs(rate - sampleRate) < 1e-50)
    return;
  sampleRate = rate;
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
  for (Item& item : items)
    item = Item();
}

void RKelvaneMeterSet::SetValue(int32_t slot, int32_t, double value, int32_t count)
{
  items[slot].value = value;
  items[slot].sampleCount = count;
}

void RKelvaneMeterSet::SetSecondValue(int32_t slot, int32_t, double value, int32_t count)
{
  items[slot].secondValue = value;
  items[slot].sampleCount = count;
}
