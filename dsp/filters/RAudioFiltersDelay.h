#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RObject.h"

// Resamples the first countFrom values of values in place to countTo values by linear
// interpolation; values[0] never changes.
void StretchLinear(float* values, int32_t countFrom, int32_t countTo);

namespace RAudioFilters {

// Delays one channel by a whole number of samples over a ring buffer. Changing the length
// stretches or squeezes the held samples to the new length, so that a change of delay gives a
// short change of speed instead of a gap. One thread at a time.
template <class T>
class Delay;

template <>
class Delay<float> : public RObject
{
public:
  Delay();
  ~Delay() override;

  // Sets the length to max(n, 1); false when it already was that. Allocates when it grows past
  // the room reserved.
  bool SetDelay(int32_t n) { return (n > 1 ? n : 1) != length && Resize(n > 1 ? n : 1); }
  // [processing set-up] Makes room for every length up to n, kept from then on, so that no
  // SetDelay up to n allocates or frees. The held samples and the length stay as they are.
  void Reserve(int32_t n);
  // [audio thread] output = input delayed by length samples; the buffers may be the same.
  // Before the first SetDelay the output is silence.
  void Process(const float* input, float* output, int32_t count);
  // [audio thread] In-place form of Process.
  void ProcessInPlace(float* values, int32_t count);
  // [audio thread] Copies the count oldest samples; count is limited to the length.
  void Peek(float* output, int32_t count) const;
  // [audio thread] Writes count samples over the oldest ones and advances; count is limited to
  // the length.
  void Write(const float* input, int32_t count);
  // Rotates the ring so that the oldest sample is at index 0; never allocates.
  void Unwrap();

  // A block's delayed samples as up to three pieces, oldest first: held samples from the position
  // to the ring's end, held samples from the ring's start, then the start of the input.
  struct Pieces
  {
    const float* values[3];
    int32_t counts[3];
  };
  // [audio thread] The pieces Process would output for a block of count > 0 input samples, on a
  // line with a length; nothing moves.
  Pieces GetDelayed(const float* input, int32_t count) const;
  // [audio thread] What Process does to the line for a block of count > 0 samples on a line with
  // a length, without the output: the block's last samples are held (only those, for a block
  // longer than the line).
  void TakeIn(const float* input, int32_t count);

  int32_t GetLength() const { return length; }
  int32_t GetPosition() const { return position; }
  int32_t GetReserved() const { return reserved; }
  const RList<float>& GetBuffer() const { return buffer; }

private:
  // SetDelay's change of length to n >= 1; true.
  bool Resize(int32_t n);
  // Copies count samples from the ring at position (wrapping) without advancing.
  void ReadRing(float* output, int32_t count) const;

  RList<float> buffer;
  int32_t length;
  int32_t position;
  // The buffer's count never falls below this (Reserve).
  int32_t reserved = 0;
};

} // namespace RAudioFilters
