#include <algorithm>
#include <cmath>

#include "dsp/generator/RSignalGenerator.h"
#include "foundation/REnumerations.h"
#include "values/RStoreContext.h"
#include "io/RXmlItem.h"

namespace {

void WriteDouble(RXmlItem* item, const char* name, double value)
{
  item->SetAttributeDouble(RString(name), value);
}

// Written only when not 0; removed otherwise.
void WriteNonZero(RXmlItem* item, const RString& name, double value)
{
  if (std::fabs(value) < 1e-50)
    item->RemoveAttribute(name);
  else
    item->SetAttributeDouble(name, value);
}

void WriteFlag(RXmlItem* item, const char* name, uint8_t flag)
{
  if (flag)
    item->SetAttributeInt(RString(name), 1);
  else
    item->RemoveAttribute(RString(name));
}

// Leaves the value when the attribute is missing.
bool ReadDouble(RXmlItem* item, const RString& name, double& value)
{
  if (!item->HasAttribute(name))
    return false;
  value = RString::ToReal(item->GetCachedAttribute());
  return true;
}

double ReadDoubleOr(RXmlItem* item, const RString& name, double defaultValue)
{
  double v = defaultValue;
  ReadDouble(item, name, v);
  return v;
}

uint8_t ReadFlag(RXmlItem* item, const char* name)
{
  return item->HasAttribute(RString(name)) && RString::ToInteger(item->GetCachedAttribute()) != 0 ? 1 : 0;
}

RString Numbered(const char* prefix, int32_t n)
{
  return RString(prefix) + RString::FromInteger(n);
}

const char* const PostProcessNames[5] = {"PostProcess.Sharpen", "PostProcess.Noise", "PostProcess.Clean",
                                         "PostProcess.Compress", "PostProcess.Harmonize"};

}  // namespace

bool RSignalGenerator::Store(RXmlItem* item)
{
  item->SetAttribute(RString("Mode"), SignalGeneratorModeNameOf(mode));
  if (mode != 1)
  {
    WriteDouble(item, "value", shapePosition);
    WriteDouble(item, "Smoothness", Smoothness);
    WriteNonZero(item, "EnvelopeDepth", EnvelopeDepth);

    RXmlItem* env = item->GetOrAddSubItem(RString("Envelope"));
    env->ClearContent();
    envelope.Exchange(RStoreContext{true, env});

    RXmlItem* step = item->GetOrAddSubItem(RString("Step"));
    step->ClearContent();
    step->SetAttributeInt(RString("StepItemCount"), StepItemCount);
    WriteDouble(step, "StepDepth", StepDepth);
    if (StepBaseLowest)
      step->RemoveAttribute(RString("StepBaseLowest"));
    else
      step->SetAttribute(RString("StepBaseLowest"), RString("0"));
    const int32_t steps = std::clamp(StepItemCount, 0, SignalMaxSteps);
    const RStoreContext stepContext{true, step};
    stepContext.ExchangeFloatArray(stepValues, steps, RString("Item"), 0);
    stepContext.ExchangeByteArray(stepTypes, steps, RString("Types"), 0, 0);

    if (customSampleEnabled)
    {
      RXmlItem* custom = item->GetOrAddSubItem(RString("CustomSample"));
      WriteDouble(custom, "Depth", customSampleDepth);
      custom->SetBinaryValueFromBuffer(customSample, static_cast<int32_t>(sizeof(customSample)), true);
    }
    else
      item->DeleteSubItemsNamed(RString("CustomSample"));

    RXmlItem* ops = item->GetOrAddSubItem(RString("Operations"));
    WriteNonZero(ops, "Phase", Phase);
    WriteNonZero(ops, "Skew", Skew);
    WriteNonZero(ops, "FullSkew", FullSkew);
    WriteNonZero(ops, "Halve", Halve);
    for (int32_t n = 2; n <= 8; ++n)
    {
      WriteNonZero(ops, Numbered("Harmonic", n), Harmonic[n - 2]);
      WriteNonZero(ops, Numbered("HarmonicPhase", n), HarmonicPhase[n - 2]);
    }
    WriteFlag(ops, "TransformEnable", TransformEnable);
    WriteFlag(ops, "AmplitudeTransformEnable", AmplitudeTransformEnable);
    Transform.Exchange(RStoreContext{true, ops->GetOrAddSubItem(RString("Transform"))});
    AmplitudeTransform.Exchange(RStoreContext{true, ops->GetOrAddSubItem(RString("AmplitudeTransform"))});
  }
  else
  {
    RXmlItem* h = item->GetOrAddSubItem(RString("Harmonics"));
    const int32_t count = std::clamp(Count, 0, SignalMaxHarmonics);
    h->SetAttributeInt(RString("Count"), Count);
    h->GetOrAddSubItem(RString("Magnitudes"))->SetBinaryValueFromBuffer(Magnitudes, count * 4, true);
    h->GetOrAddSubItem(RString("Phases"))->SetBinaryValueFromBuffer(Phases, count * 4, true);
    WriteDouble(h, "Harmonicity", Harmonicity);
    WriteDouble(h, "Slope", Slope);
    WriteDouble(h, "Fullness", Fullness);
    WriteDouble(h, "FundamentalMinimum", FundamentalMinimum);
    h->SetAttributeInt64(RString("Seed"), Seed);
    WriteDouble(h, "SampleRatio", SampleRatio);
    WriteDouble(h, "SamplePosition", SamplePosition);
    h->SetAttribute(RString("SampleFilePath"), SampleFilePath);
    const double post[5] = {Sharpen, Noise, Clean, Compress, Harmonize};
    for (int32_t k = 0; k < 5; ++k)
      WriteNonZero(h, PostProcessNames[k], post[k]);
  }
  presets.ExchangeCurrentPresetIndex(item, true);
  return true;
}

void RSignalGenerator::Load(RXmlItem* item)
{
  mode = ParseSignalGeneratorMode(item->GetAttribute(RString("Mode"), RString()));
  if (mode != 1)
  {
    if (ReadDouble(item, "Smoothness", Smoothness))
      Smoothness = std::clamp(Smoothness, 0.0, 1.0);
    if (ReadDouble(item, "value", shapePosition))
      SignalGeneratorCompute();
    EnvelopeDepth = ReadDoubleOr(item, "EnvelopeDepth", 0.0);
    if (RXmlItem* env = item->FindSubItem(RString("Envelope")))
      envelope.Exchange(RStoreContext{false, env});
    if (RXmlItem* step = item->FindSubItem(RString("Step")))
    {
      if (step->HasAttribute(RString("StepItemCount")))
        StepItemCount = std::clamp(static_cast<int32_t>(RString::ToInteger(step->GetCachedAttribute())), 1,
                                   SignalMaxSteps);
      ReadDouble(step, "StepDepth", StepDepth);
      StepBaseLowest = step->HasAttribute(RString("StepBaseLowest"))
                         ? (RString::ToInteger(step->GetCachedAttribute()) != 0 ? 1 : 0)
                         : 1;
      const RStoreContext stepContext{false, step};
      stepContext.ExchangeFloatArray(stepValues, StepItemCount, RString("Item"), 0);
      stepContext.ExchangeByteArray(stepTypes, StepItemCount, RString("Types"), 0, 0);
    }
    if (RXmlItem* custom = item->FindSubItem(RString("CustomSample")))
    {
      customSampleEnabled = 1;
      ReadDouble(custom, "Depth", customSampleDepth);
      custom->GetBinaryValueIntoBuffer(customSample, static_cast<int32_t>(sizeof(customSample)), true);
    }
    else
    {
      customSampleEnabled = 0;
      customSampleDepth = 0.0;
    }
    RXmlItem* ops = item->GetOrAddSubItem(RString("Operations"));
    Phase = ReadDoubleOr(ops, "Phase", 0.0);
    Skew = ReadDoubleOr(ops, "Skew", 0.0);
    FullSkew = ReadDoubleOr(ops, "FullSkew", 0.0);
    Halve = ReadDoubleOr(ops, "Halve", 0.0);
    for (int32_t n = 2; n <= 8; ++n)
    {
      Harmonic[n - 2] = ReadDoubleOr(ops, Numbered("Harmonic", n), 0.0);
      HarmonicPhase[n - 2] = ReadDoubleOr(ops, Numbered("HarmonicPhase", n), 0.0);
    }
    TransformEnable = ReadFlag(ops, "TransformEnable");
    AmplitudeTransformEnable = ReadFlag(ops, "AmplitudeTransformEnable");
    if (RXmlItem* t = ops->FindSubItem(RString("Transform")))
      Transform.Exchange(RStoreContext{false, t});
    if (RXmlItem* t = ops->FindSubItem(RString("AmplitudeTransform")))
      AmplitudeTransform.Exchange(RStoreContext{false, t});
  }
  else
  {
    RXmlItem* h = item->GetOrAddSubItem(RString("Harmonics"));
    if (h->HasAttribute(RString("Count")))
      Count = std::clamp(static_cast<int32_t>(RString::ToInteger(h->GetCachedAttribute())), 0, SignalMaxHarmonics);
    if (RXmlItem* magnitudes = h->FindSubItem(RString("Magnitudes")))
    {
      magnitudes->GetBinaryValueIntoBuffer(Magnitudes, Count * 4, true);
      RXmlItem* phases = h->FindSubItem(RString("Phases"));
      // A block that was never written leaves the phases at 0 instead of failing.
      if (phases && !phases->value.IsEmpty())
        phases->GetBinaryValueIntoBuffer(Phases, Count * 4, true);
      else
      {
        h->GetOrAddSubItem(RString("Phases"));
        for (int32_t i = 0; i < Count; ++i)
          Phases[i] = 0.0f;
      }
    }
    else
    {
      const RStoreContext context{false, h};
      context.ExchangeFloatArray(Magnitudes, Count, RString("X"), 0);
      context.ExchangeFloatArray(Phases, Count, RString("Y"), 0);
    }
    ReadDouble(h, "Harmonicity", Harmonicity);
    ReadDouble(h, "Slope", Slope);
    ReadDouble(h, "Fullness", Fullness);
    ReadDouble(h, "FundamentalMinimum", FundamentalMinimum);
    if (h->HasAttribute(RString("Seed")))
      Seed = RString::ToInteger(h->GetCachedAttribute());
    ReadDouble(h, "SampleRatio", SampleRatio);
    ReadDouble(h, "SamplePosition", SamplePosition);
    if (h->HasAttribute(RString("SampleFilePath")))
      SampleFilePath = h->GetCachedAttribute();
    double* post[5] = {&Sharpen, &Noise, &Clean, &Compress, &Harmonize};
    for (int32_t k = 0; k < 5; ++k)
      *post[k] = ReadDoubleOr(h, PostProcessNames[k], 0.0);
  }
  presets.ExchangeCurrentPresetIndex(item, false);
  SignalGeneratorCompute();
}
