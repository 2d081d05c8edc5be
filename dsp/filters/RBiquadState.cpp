#include "dsp/filters/RBiquadState.h"

#include "dsp/filters/RBiquadSection.h"

RBiquadState::RBiquadState()
{
  for (int32_t i = 0; i < SlotCount; ++i)
  {
    versions[i] = -1;
    filters[i] = nullptr;
  }
  for (double& h : history)
    h = 0.0;
}

RBiquadState::~RBiquadState()
{
  Release();
}

void RBiquadState::Update(const RBiquadSection& section)
{
  RVectorBiquadState*& filter = filters[FloatDoubleSlot];
  if (filter != nullptr && versions[FloatDoubleSlot] == section.version)
    return;
  // The library's order: b0, b1, b2, a0, a1, a2.
  const double taps[6] = {section.b0, section.b1, section.b2, 1.0, -section.c1, -section.c2};
  if (filter != nullptr)
    RVectorLibraryBiquad::SetTaps(filter, taps);
  else
    filter = RVectorLibraryBiquad::Create(taps);
  versions[FloatDoubleSlot] = section.version;
}

void RBiquadState::Release()
{
  for (RVectorBiquadState*& filter : filters)
  {
    RVectorLibraryBiquad::Release(filter);
    filter = nullptr;
  }
  for (double& h : history)
    h = 0.0;
}

void ReleaseBiquadStates(RBiquadState* states)
{
  for (int32_t i = 0; i < 10; ++i)
    states[i].Release();
}

void ReleaseBiquadStatePair(RBiquadState* states)
{
  states[0].Release();
  states[1].Release();
}
