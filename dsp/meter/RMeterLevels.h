#pragma once

#include <atomic>
#include <cstdint>

// The levels behind one meter item: per channel two falling-off records of squared amplitudes
// and, for gain reductions, a held reduction, plus the largest level shown as text. The audio
// thread writes them block by block and the GUI thread reads them when it displays them; every
// field is a relaxed atomic and no operation takes a lock.
class RMeterLevels
{
public:
  static constexpr int32_t MaxChannels = 2;
  // The largest level taken (+60 dB); larger and infinite ones are taken as this, NaN as 0,
  // so that no sample keeps a level from falling off.
  static constexpr double MaxLevel = 1000.0;
  // Input and output levels, or two gain reductions with a hold.
  enum Kind : int32_t
  {
    InputOutput = 0,
    GainReduction = 1
  };

  struct Record
  {
    std::atomic<double> level{0.0};
    std::atomic<double> coefficient{0.0};
  };
  struct Hold
  {
    std::atomic<double> held{0.0};
    std::atomic<int32_t> counter{0};
    std::atomic<int32_t> time{256};
  };

  explicit RMeterLevels(Kind kind = InputOutput);

  Kind GetKind() const { return kind; }
  // Fall-off of 0.3 s (and for reductions a hold of two seconds) at the rate. [any thread]
  void SetSampleRate(double rate);
  // [audio thread] One block of n samples: a level (input, or a gain for reductions).
  void SetLevel1(int32_t channel, double level, int32_t n);
  void SetLevel2(int32_t channel, double level, int32_t n);
  // [audio thread] The largest magnitude of the block, then the level update.
  void ProcessBlock1(int32_t channel, const float* samples, int32_t count);
  void ProcessBlock2(int32_t channel, const float* samples, int32_t count);
  // [any thread]
  void ResetLevels();
  void ResetPeak() { peak.store(0.0, std::memory_order_relaxed); }

  // [any thread] Readers for the display.
  double Level1(int32_t channel) const { return first[Clamp(channel)].level.load(std::memory_order_relaxed); }
  double Level2(int32_t channel) const { return second[Clamp(channel)].level.load(std::memory_order_relaxed); }
  double Held(int32_t channel) const { return hold[Clamp(channel)].held.load(std::memory_order_relaxed); }
  int32_t HoldTime(int32_t channel) const { return hold[Clamp(channel)].time.load(std::memory_order_relaxed); }
  double Coefficient(int32_t channel) const { return first[Clamp(channel)].coefficient.load(std::memory_order_relaxed); }
  double Peak() const { return peak.load(std::memory_order_relaxed); }

private:
  static int32_t Clamp(int32_t channel) { return channel < 0 ? 0 : channel >= MaxChannels ? MaxChannels - 1 : channel; }
  // level = max(x^2, level * c^n) + 1e-15, the tiny term keeping it from becoming denormal.
  static void Fall(Record& record, double x, int32_t n);
  static double BoundedLevel(double level);
  // The reduction of a gain, 0 .. 1.
  static double Reduction(double gain);

  Kind kind;
  Record first[MaxChannels];
  Record second[MaxChannels];
  Hold hold[MaxChannels];
  std::atomic<double> peak{0.0};
};
