#include "dsp/loudness/RAutoGainStage.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"

#include <algorithm>
#include <cmath>

RRunningSumWindow::RRunningSumWindow() : position(0), sum(0.0), norm(1.0)
{
  values.AppendFilled(1, 0.0f);
}

void RRunningSumWindow::Setup(double length)
{
  int32_t l = int32_t(length);
  if (l < 1)
    l = 1;
  if (values.GetCount() > l)
    values.Clear();
  if (values.GetCount() < l)
    values.AppendFilled(l - values.GetCount(), 0.0f);
  RVectorLibrary::Zero(values.GetData(), l);
  position = 0;
  sum = 0.0;
  norm = 1.0 / l;
}

void RRunningSumWindow::Push(const float* source, int32_t count)
{
  const int32_t l = values.GetCount();
  float* v = values.GetData();
  if (count >= l)
  {
    CopyFloats(v, source + (count - l), l);
    sum = SumFloats(v, l);
    position = 0;
    return;
  }
  for (int32_t i = 0; i < count; ++i)
  {
    sum -= v[position];
    v[position] = source[i];
    sum += source[i];
    if (++position == l)
      position = 0;
  }
}

RAutoGainStage::RAutoGainStage()
    : warmUp(0), sampleRate(0.0), channelCount(0), currentGain(0.0), latency(0),
      windowLength(0.4), kWeightingOn(true)
{
}

void RAutoGainStage::SetupKWeighting(double fs)
{
  RBiquadSection& shelf = kWeighting.sections[0];
  shelf.type = RBiquadSection::HighShelf;
  shelf.frequency = 1501.5;
  shelf.q = 0.7072;
  shelf.gain = 4.0;
  shelf.sampleRate = fs;
  shelf.cosW0 = std::cos(9434.20273873015 / fs);
  shelf.alpha = std::sin(9434.20273873015 / fs) / 1.4144;
  shelf.ComputeCoefficients(std::pow(10.0, 0.1));

  RBiquadSection& highPass = kWeighting.sections[1];
  highPass.type = RBiquadSection::HighPass;
  highPass.frequency = 38.05;
  highPass.q = 0.5;
  highPass.gain = 0.0;
  highPass.sampleRate = fs;
  highPass.cosW0 = std::cos(239.07520093818323 / fs);
  highPass.alpha = std::sin(239.07520093818323 / fs);
  highPass.ComputeCoefficients(1.0);
  const double g = std::pow(10.0, 0.00216);
  highPass.b0 *= g;
  highPass.b1 *= g;
  highPass.b2 *= g;
  kWeighting.sectionCount = 2;
}

void RAutoGainStage::Setup(double fs, int32_t channels)
{
  sampleRate = fs;
  channelCount = channels;
  const int32_t n = std::clamp(channels, 0, MaxChannels);
  inputWindow.Setup(fs * windowLength);
  outputWindow.Setup(fs * windowLength);
  if (kWeightingOn)
  {
    SetupKWeighting(fs);
    for (int32_t i = 0; i < n; ++i)
    {
      inputStates[i].Release();
      outputStates[i].Release();
      // Creates the library states now rather than in the first block.
      kWeighting.Prepare(inputStates[i].GetData());
      kWeighting.Prepare(outputStates[i].GetData());
    }
  }
  if (latency > 0)
    for (int32_t i = 0; i < n; ++i)
      inputDelays[i].SetDelay(latency);
  currentGain = 0.0;
  warmUp = int32_t(2.0 * fs);
}

void RAutoGainStage::GrowScratch(int32_t count)
{
  if (scratchA.GetCount() < count)
    scratchA.AppendFilled(count - scratchA.GetCount(), 0.0f);
  if (scratchB.GetCount() < count)
    scratchB.AppendFilled(count - scratchB.GetCount(), 0.0f);
}

void RAutoGainStage::MeasureInto(RRunningSumWindow& window, const float* const* channels,
                                 int32_t count, int32_t n, RBiquadCascadeStates<2>* states,
                                 bool delayed)
{
  float* a = scratchA.GetData();
  float* b = scratchB.GetData();
  for (int32_t i = 0; i < n; ++i)
  {
    const float* x = channels[i];
    if (delayed)
    {
      inputDelays[i].Process(x, b, count);
      x = b;
    }
    if (kWeightingOn)
      kWeighting.Process(states[i].GetData(), x, b, count);
    else
      RVectorLibrary::Copy(x, b, count);
    if (i == 0)
      RVectorLibrary::Square(b, a, count);
    else
      RVectorLibrary::AddProduct(b, b, a, count);
  }
  MultiplyByConstantInPlace(a, count, 1.0f / float(n));
  window.Push(a, count);
}

void RAutoGainStage::MeasureInput(const float* const* inputs, int32_t count, int32_t n)
{
  n = std::min(n, MaxChannels);
  if (count <= 0 || n <= 0)
    return;
  GrowScratch(count);
  MeasureInto(inputWindow, inputs, count, n, inputStates, latency >= 1);
}

void RAutoGainStage::MeasureOutputAndApply(float* const* outputs, int32_t count, int32_t n)
{
  n = std::min(n, MaxChannels);
  if (count <= 0 || n <= 0)
    return;
  GrowScratch(count);
  MeasureInto(outputWindow, outputs, count, n, outputStates, false);

  double g = 1.0;
  const double out = outputWindow.GetMean();
  if (out >= 1e-10)
  {
    // A running sum can drift a little below zero after silence.
    const double in = std::max(0.0, inputWindow.GetMean());
    g = std::clamp(std::sqrt(in / out), 0.01, 100.0);
  }
  if (warmUp > 0)
  {
    warmUp -= count;
    g = std::min(g, 1.0);
  }
  const float start = float(currentGain);
  const float step = float((g - currentGain) / count);
  for (int32_t i = 0; i < n; ++i)
    ApplyGainRamp(outputs[i], outputs[i], count, start, step);
  currentGain = g;
}
