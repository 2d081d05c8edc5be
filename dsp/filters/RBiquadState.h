#pragma once

#include <cstdint>

#include "dsp/vector/RVectorLibraryBiquad.h"

class RBiquadSection;

// The filtering memory of one biquad section: one slot per sample format of the vector library,
// each a version stamp (-1 when empty) and a library state (null when empty), then four history
// values. Only the slot for float samples with double-precision state is used.
// Owned by one filtering stage and used by one thread at a time.
class RBiquadState
{
public:
  enum Slot : int32_t
  {
    FloatSlot = 0,
    FloatDoubleSlot = 1,
    DoubleSlot = 2,
    SlotCount = 3
  };

  RBiquadState();
  ~RBiquadState();
  RBiquadState(const RBiquadState&) = delete;
  RBiquadState& operator=(const RBiquadState&) = delete;

  // Retunes the float slot to the section's coefficients when its version differs, keeping the
  // delay line; creates the library state (delay line zero) when the slot is empty.
  // [audio thread; allocates only for an empty slot]
  void Update(const RBiquadSection& section);
  // Frees the library states and clears the history; the version stamps stay.
  void Release();

  RVectorBiquadState* GetFilter() const { return filters[FloatDoubleSlot]; }

  int32_t versions[SlotCount];
  RVectorBiquadState* filters[SlotCount];
  double history[4];
};

// Releases ten consecutive states.
void ReleaseBiquadStates(RBiquadState* states);
// Releases two consecutive states.
void ReleaseBiquadStatePair(RBiquadState* states);

// The state array of an N-section cascade; released on destruction.
template <int32_t N>
class RBiquadCascadeStates
{
public:
  RBiquadCascadeStates() = default;
  ~RBiquadCascadeStates() { Release(); }
  RBiquadCascadeStates(const RBiquadCascadeStates&) = delete;
  RBiquadCascadeStates& operator=(const RBiquadCascadeStates&) = delete;

  void Release()
  {
    for (RBiquadState& state : states)
      state.Release();
  }

  RBiquadState* GetData() { return states; }
  RBiquadState& operator[](int32_t index) { return states[index]; }
  const RBiquadState& operator[](int32_t index) const { return states[index]; }

  RBiquadState states[N];
};
