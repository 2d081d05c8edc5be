#include "dsp/vector/RVectorLibraryBiquad.h"

RVectorBiquadState* RVectorLibraryBiquad::Create(const double* taps)
{
  RVectorBiquadState* state = new RVectorBiquadState();
  state->delay[0] = 0.0;
  state->delay[1] = 0.0;
  SetTaps(state, taps);
  return state;
}

void RVectorLibraryBiquad::SetTaps(RVectorBiquadState* state, const double* taps)
{
  const double a0 = taps[3] != 0.0 ? taps[3] : 1.0;
  state->taps[0] = taps[0] / a0;
  state->taps[1] = taps[1] / a0;
  state->taps[2] = taps[2] / a0;
  state->taps[3] = taps[4] / a0;
  state->taps[4] = taps[5] / a0;
}

void RVectorLibraryBiquad::Filter(RVectorBiquadState* state, const float* source,
                                  float* destination, int32_t count)
{
  const double b0 = state->taps[0], b1 = state->taps[1], b2 = state->taps[2];
  const double a1 = state->taps[3], a2 = state->taps[4];
  double z1 = state->delay[0], z2 = state->delay[1];
  for (int32_t i = 0; i < count; ++i)
  {
    const double x = source[i];
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    destination[i] = float(y);
  }
  state->delay[0] = z1;
  state->delay[1] = z2;
}

void RVectorLibraryBiquad::Release(RVectorBiquadState* state)
{
  delete state;
}
