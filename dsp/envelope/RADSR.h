#pragma once

#include <cstdint>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "foundation/RLock.h"

// Delay-attack-hold-decay-sustain-release envelope drawn as control points, or a user-drawn
// attack and release curve in custom mode. Everything is guarded by lock.
class RADSR
{
public:
  RADSR();
  RADSR(const RADSR&) = delete;
  RADSR& operator=(const RADSR&) = delete;

  // [GUI thread or parameter change] Recomputes the stages, the envelope and the computer
  // under the lock; throws "Could not acquire mutex." when the lock cannot be taken.
  void UpdateEnvelope();

  double Delay = 0.0;
  double Attack = 0.0;
  double Hold = 0.0;
  double Decay = 0.0;
  double Release = 0.0;
  double Sustain = 1.0;
  double Smoothing = 0.0;
  double AttackShape = 0.0;
  double DecayShape = 0.0;
  double ReleaseShape = 0.0;
  double timeScale = 1.0;

  // Stage boundaries: delay end, attack end, hold end, decay end, release start, release end.
  double t0 = 0.0;
  double t1 = 0.0;
  double t2 = 0.0;
  double t3 = 0.0;
  double t4 = 0.0;
  double t5 = 0.0;

  REnvelope envelope;
  REnvelopeComputer computer;
  uint8_t customMode = 0;
  REnvelope attackEnvelope;
  REnvelope releaseEnvelope;
  // Shared with the graph that shows the envelope.
  RLock lock;

private:
  void BuildDrawnStages(double s);
  void BuildCustomStages(double s);
};
