#include "dsp/meter/RMeterLevels.h"

#include <algorithm>
#include <cmath>

#include "dsp/vector/RArrayOperations.h"

RMeterLevels::RMeterLevels(Kind kind) : kind(kind)
{
  const double c = std::exp(-1.0 / 256.0);
  for (int32_t i = 0; i < MaxChannels; ++i)
  {
    first[i].coefficient.store(c, std::memory_order_relaxed);
    second[i].coefficient.store(c, std::memory_order_relaxed);
  }
}

void RMeterLevels::SetSampleRate(double rate)
{
  // A rate that is negative or not a number would make the levels grow or turn NaN: it is
  // ignored, and the fall-off and hold stay as they were.
  if (!(rate >= 0.0) || !std::isfinite(rate))
    return;
  const double t = 0.3 * rate;
  const double c = std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1.0 / t);
  const int32_t holdTime = int32_t(std::min(2.0 * rate, double(INT32_MAX)));
  for (int32_t i = 0; i < MaxChannels; ++i)
  {
    first[i].coefficient.store(c, std::memory_order_relaxed);
    second[i].coefficient.store(c, std::memory_order_relaxed);
    if (kind == GainReduction)
      hold[i].time.store(holdTime, std::memory_order_relaxed);
  }
}

double RMeterLevels::BoundedLevel(double level)
{
  if (std::isnan(level))
    return 0.0;
  return std::clamp(level, -MaxLevel, MaxLevel);
}

double RMeterLevels::Reduction(double gain)
{
  // NaN is no reduction; a reduction is never more than the whole signal.
  if (std::isnan(gain))
    return 0.0;
  return std::clamp(1.0 - gain, 0.0, 1.0);
}

void RMeterLevels::Fall(Record& record, double x, int32_t n)
{
  const double c = record.coefficient.load(std::memory_order_relaxed);
  const double fallen = record.level.load(std::memory_order_relaxed) * std::pow(c, double(n));
  record.level.store(std::max(x * x, fallen) + 1e-15, std::memory_order_relaxed);
}

static void RaisePeak(std::atomic<double>& peak, double value)
{
  if (value > peak.load(std::memory_order_relaxed))
    peak.store(value, std::memory_order_relaxed);
}

void RMeterLevels::SetLevel1(int32_t channel, double level, int32_t n)
{
  channel = Clamp(channel);
  if (kind == InputOutput)
  {
    Fall(first[channel], BoundedLevel(level), n);
    return;
  }
  const double r = Reduction(level);
  Fall(first[channel], r, n);
  Hold& h = hold[channel];
  const int32_t counter = h.counter.load(std::memory_order_relaxed) + n;
  if (r > h.held.load(std::memory_order_relaxed) || counter >= h.time.load(std::memory_order_relaxed))
  {
    h.held.store(r, std::memory_order_relaxed);
    h.counter.store(0, std::memory_order_relaxed);
  }
  else
    h.counter.store(counter, std::memory_order_relaxed);
  RaisePeak(peak, r);
}

void RMeterLevels::SetLevel2(int32_t channel, double level, int32_t n)
{
  channel = Clamp(channel);
  if (kind == InputOutput)
  {
    level = BoundedLevel(level);
    Fall(second[channel], level, n);
    RaisePeak(peak, level);
    return;
  }
  Fall(second[channel], Reduction(level), n);
}

void RMeterLevels::ProcessBlock1(int32_t channel, const float* samples, int32_t count)
{
  SetLevel1(channel, count > 0 ? MaxMagnitude(samples, count) : 0.0, count);
}

void RMeterLevels::ProcessBlock2(int32_t channel, const float* samples, int32_t count)
{
  SetLevel2(channel, count > 0 ? MaxMagnitude(samples, count) : 0.0, count);
}

void RMeterLevels::ResetLevels()
{
  for (int32_t i = 0; i < MaxChannels; ++i)
  {
    first[i].level.store(0.0, std::memory_order_relaxed);
    second[i].level.store(0.0, std::memory_order_relaxed);
    hold[i].held.store(0.0, std::memory_order_relaxed);
    hold[i].counter.store(0, std::memory_order_relaxed);
  }
}
