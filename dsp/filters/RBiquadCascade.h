#pragma once

#include <cstdint>

#include "dsp/filters/RBiquadSection.h"
#include "dsp/filters/RBiquadState.h"

// Filters count samples through sectionCount sections in order, each through its own state
// (retuned first) and followed by the 1e-15 bias; input and output may be the same array.
// A section count of 0 writes nothing. [audio thread]
void ProcessBiquadSections(const RBiquadSection* sections, int32_t sectionCount,
                           RBiquadState* states, const float* input, float* output,
                           int32_t count);
// Tunes each state to its section ahead of the first block, so that filtering allocates
// nothing.
void PrepareBiquadStates(const RBiquadSection* sections, int32_t sectionCount,
                         RBiquadState* states);
// Designs n Butterworth sections (1 <= n <= capacity, at most 10) of a type with gain 0;
// throws "Invalid filter order." otherwise.
void DesignButterworthSections(RBiquadSection* sections, int32_t capacity, int32_t type,
                               double frequency, double sampleRate, int32_t n);
// Row n (1 ... 10) of the Butterworth Q table: the Q values of an order-2n filter, descending.
const double* GetButterworthQ(int32_t n);

// Up to N sections followed by the section count (N at construction).
template <int32_t N>
class RBiquadCascadeT
{
public:
  void DesignButterworth(int32_t type, double frequency, double sampleRate, int32_t n)
  {
    DesignButterworthSections(sections, N, type, frequency, sampleRate, n);
    sectionCount = n;
  }
  // [audio thread] states holds one state per section.
  void Process(RBiquadState* states, const float* input, float* output, int32_t count) const
  {
    ProcessBiquadSections(sections, sectionCount, states, input, output, count);
  }
  void Prepare(RBiquadState* states) const { PrepareBiquadStates(sections, sectionCount, states); }

  RBiquadSection sections[N];
  int32_t sectionCount = N;
};

// The ten-section cascade.
using RBiquadCascade = RBiquadCascadeT<10>;
