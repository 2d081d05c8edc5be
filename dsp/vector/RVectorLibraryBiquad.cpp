#include "dsp/vector/RVectorLibraryBiquad.h"

RVectorBiquadState* RVectorLibraryBiquad::Create(const double* taps)
{
  RVectorBiquadState* state = new RVectorBiquadState();
  for (double& d : state->delay)
    d = 0.0;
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
  double x1 = state->delay[0], x2 = state->delay[1];
  double y1 = state->delay[2], y2 = state->delay[3];
  for (int32_t i = 0; i < count; ++i)
  {
    const double x = source[i];
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    destination[i] = float(y);
  }
  state->delay[0] = x1;
  state->delay[1] = x2;
  state->delay[2] = y1;
  state->delay[3] = y2;
}

void RVectorLibraryBiquad::Release(RVectorBiquadState* state)
{
  delete state;
}
