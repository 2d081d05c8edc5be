#include "dsp/envelope/RADSR.h"

#include <cmath>

#include "foundation/RSynchronizerGuard.h"

namespace {

void AddStagePoint(REnvelope& envelope, double x, double y, double c, double smoothX1, double smoothX2)
{
  REnvelopePoint p(x, y, c);
  p.flags = 0;
  p.type = 1;
  p.smoothingType = 0;
  p.cx = 0.0;
  p.SmoothX1 = smoothX1;
  p.SmoothX2 = smoothX2;
  envelope.AddPoint(p);
}

}  // namespace

RADSR::RADSR()
{
  attackEnvelope.AddEndPoints(0.0, 1.0);
  releaseEnvelope.AddEndPoints(1.0, 0.0);
  UpdateEnvelope();
}

void RADSR::BuildDrawnStages(double s)
{
  t0 = s * Delay;
  t1 = t0 + s * Attack;
  t2 = t1 + s * Hold;
  t3 = t2 + s * Decay;
  t4 = t3 + s * 0.05;
  t5 = t4 + s * Release;
  envelope.DeleteAllPoints();
  AddStagePoint(envelope, 0.0, 0.0, -AttackShape, 0.0, 0.0);
  if (t0 > 0)
    AddStagePoint(envelope, t0, 0.0, -AttackShape, Smoothing, Smoothing);
  AddStagePoint(envelope, t1, 1.0, DecayShape, Smoothing, Smoothing);
  if (t2 - 1e-20 > t1)
    AddStagePoint(envelope, t2, 1.0, DecayShape, Smoothing, Smoothing);
  if (std::fabs(Sustain - 1) >= 1e-50)
    AddStagePoint(envelope, t3, Sustain, 0.0, Smoothing, 0.0);
  AddStagePoint(envelope, t4, Sustain, ReleaseShape, 0.0, 0.0);
  AddStagePoint(envelope, t5, 0.0, 0.0, 0.0, 0.0);
  envelope.MinX = 0.0;
  envelope.MaxX = t5;
}

void RADSR::BuildCustomStages(double s)
{
  t0 = 0.0;
  t1 = t2 = t3 = s * Attack;
  t4 = t1 + s * 0.05;
  const double r = s * Release;
  t5 = t4 + r;

  envelope = attackEnvelope;
  envelope.MinX *= t1;
  envelope.MaxX *= t1;
  for (REnvelopePoint* p : envelope.points)
    p->x *= t1;
  envelope.MinX = 0.0;
  envelope.MaxX = t5;

  REnvelope release(releaseEnvelope);
  for (REnvelopePoint* p : release.points)
    p->x = p->x * r + t4;
  if (envelope.GetPointCount() > 0 && release.GetPointCount() > 0 && std::fabs(release.GetPoint(0).y) >= 1e-50)
  {
    const double a = envelope.GetPoint(envelope.GetPointCount() - 1).y / release.GetPoint(0).y;
    release.MinY *= a;
    release.MaxY *= a;
    for (REnvelopePoint* p : release.points)
      p->y *= a;
  }
  release.FitPointsToRangeY();
  for (const REnvelopePoint* p : release.points)
    envelope.AddPoint(*p);
  envelope.Normalize();
}

void RADSR::UpdateEnvelope()
{
  RSynchronizerGuard guard(lock);
  if (customMode)
    BuildCustomStages(timeScale);
  else
    BuildDrawnStages(timeScale);
  computer.EnvelopeBuildItems(envelope);
}
