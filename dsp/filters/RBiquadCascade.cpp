#include "dsp/filters/RBiquadCascade.h"

#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RException.h"

namespace {

// Qi = 1 / (2 cos((2k - 1) pi / 4n)), k = n - i, to 10 decimal places.
const double kButterworthQ[10][10] = {
    {0.7071067812},
    {1.3065629649, 0.5411961001},
    {1.9318516526, 0.7071067812, 0.5176380902},
    {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791},
    {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629},
    {3.8306487878, 1.3065629649, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803},
    {4.4657021352, 1.5138713215, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863,
     0.5031637883},
    {5.1011486187, 1.7224470982, 1.0606776860, 0.7881546235, 0.6468217834, 0.5669440348,
     0.5224986149, 0.5024192862},
    {5.7368566228, 1.9318516526, 1.1831007916, 0.8717233978, 0.7071067812, 0.6103872944,
     0.5516889595, 0.5176380902, 0.5019099188},
    {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216, 0.6575434999,
     0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992},
};

} // namespace

const double* GetButterworthQ(int32_t n)
{
  return n >= 1 && n <= 10 ? kButterworthQ[n - 1] : nullptr;
}

void ProcessBiquadSections(const RBiquadSection* sections, int32_t sectionCount,
                           RBiquadState* states, const float* input, float* output,
                           int32_t count)
{
  if (count <= 0)
    return;
  const float* source = input;
  for (int32_t i = 0; i < sectionCount; ++i)
  {
    states[i].Update(sections[i]);
    RVectorLibraryBiquad::Filter(states[i].GetFilter(), source, output, count);
    RVectorLibrary::AddConstantInPlace(1e-15f, output, count);
    source = output;
  }
}

void PrepareBiquadStates(const RBiquadSection* sections, int32_t sectionCount,
                         RBiquadState* states)
{
  for (int32_t i = 0; i < sectionCount; ++i)
    states[i].Update(sections[i]);
}

void DesignButterworthSections(RBiquadSection* sections, int32_t capacity, int32_t type,
                               double frequency, double sampleRate, int32_t n)
{
  if (n < 1 || n > capacity || n > 10)
    throw RException(RString("Invalid filter order."), RException::InvalidArgument);
  const double* q = kButterworthQ[n - 1];
  for (int32_t i = 0; i < n; ++i)
    sections[i].Design(type, 0.0, frequency, sampleRate, q[i]);
}
