#pragma once

#include <atomic>
#include <cstdint>

// Where a group's capture begins on the host's timeline: the Analyse command asks for a new
// capture, the first member's block that sees the request fixes its start, and a member that
// finds its own blocks no longer match the start asks again. Writers take turns by one atomic
// step and never wait; a reader that meets a write in progress is told so and tries at its next
// block. [any thread]
class RKelvaneCaptureStart
{
public:
  // A start not yet fixed.
  static constexpr double Unset = -1.0;

  struct Request
  {
    uint32_t generation = 0;  // 0: no capture was ever asked for
    double start = Unset;     // the timeline position in quarter notes, or Unset
    int32_t length = 0;       // the capture buffers' count of the members that take part
  };

  // False while another thread writes.
  bool Read(Request& request) const;
  // A new capture of this length whose start the next block fixes; waits for a write in
  // progress. [any thread but audio]
  uint32_t Ask(int32_t length);
  // Fixes the start of the capture of this generation, if it is still the current one and has
  // none; false otherwise or while another thread writes.
  bool Fix(uint32_t generation, double start);
  // A new capture starting at start that follows the given one, unless a newer one exists or
  // another thread writes; its generation, or 0.
  uint32_t Restart(uint32_t generation, double start, int32_t length);

private:
  // Takes the write turn from an even sequence; false when it changed or is odd.
  bool BeginWrite(uint32_t sequence);
  void EndWrite(uint32_t sequence, uint32_t newGeneration, double newStart, int32_t newLength);

  // The generations of every group's requests, so that no two requests share one.
  static std::atomic<uint32_t> generations;
  // Odd while a write is in progress.
  std::atomic<uint32_t> sequence{0};
  std::atomic<uint32_t> generation{0};
  std::atomic<double> start{Unset};
  std::atomic<int32_t> length{0};
};
