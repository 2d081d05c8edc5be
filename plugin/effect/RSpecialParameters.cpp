#include "plugin/effect/RSpecialParameters.h"

#include <cmath>

#include "dsp/envelope/RADSR.h"
#include "dsp/envelope/REnvelope.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RUnitTexts.h"

void (*RSpecialParameterHooks::updateEditor)(ParameterSpecialMainBase&, void*) = nullptr;
void (*RSpecialParameterHooks::connectEditor)(ParameterSpecialMainBase&, void*) = nullptr;
void (*RSpecialParameterHooks::notifyEditor)(ParameterSpecialMainBase&, void*) = nullptr;
REnvelope* (*RSpecialParameterHooks::graphEnvelope)(void*) = nullptr;

namespace
{
double Clamp01(double x)
{
  return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

double Bipolar(double v)
{
  return (v + 1.0) / 2.0;
}

double FromBipolar(double x)
{
  return 2.0 * x - 1.0;
}

double ParsePercent(const RString& text)
{
  return RString::ToReal(text) / 100.0;
}

double ParseBipolarPercent(const RString& text)
{
  return (RString::ToReal(text) / 100.0 + 1.0) / 2.0;
}

RString Numbered(const char* text, int32_t number)
{
  return RString(text) + RString::FromInteger(number);
}

double RoundHalfUp(double value)
{
  const double base = std::floor(value);
  return value - base >= 0.5 ? base + 1.0 : base;
}

// One draw of the shared state: bits 16 to 30 of the new state as 0 ... 1.
double Draw()
{
  return double(RRandom::Next()) / 32767.0;
}

// Values kept in double fields of the object: plain 0 ... 1 (times a scale), or bipolar
// -1 ... 1, shown as percent.
class ParameterFields : public ParameterSpecialMainBase
{
protected:
  virtual double* Field(int32_t index) const = 0;
  virtual bool IsBipolar(int32_t) const { return false; }
  virtual double Scale(int32_t) const { return 1.0; }
  double Read(int32_t index) const override
  {
    const double* field = Field(index);
    if (field == nullptr)
      return 0.0;
    return IsBipolar(index) ? Bipolar(*field) : *field / Scale(index);
  }
  bool Write(int32_t index, double x) override
  {
    double* field = Field(index);
    if (field == nullptr)
      return false;
    *field = IsBipolar(index) ? FromBipolar(x) : Scale(index) * x;
    return true;
  }
  RString TextOf(int32_t index, double x) const override
  {
    return Field(index) != nullptr ? PercentText(IsBipolar(index) ? FromBipolar(x) : x) : RString();
  }
  double Parse(int32_t index, const RString& text) const override
  {
    return IsBipolar(index) ? ParseBipolarPercent(text) : ParsePercent(text);
  }
};

// --- signal generator: shape, custom morph, step sequencer depth, smoothness ---

class ParameterSignalGenerator : public ParameterFields
{
public:
  int32_t GetRole() const override { return GeneratorValues; }
  ParameterSignalGenerator() { parameterCount = 4; }

protected:
  RSignalGenerator& Generator() const { return *static_cast<RSignalGenerator*>(object); }
  void AfterWrite(int32_t) override { Generator().changed = 1; }
  RString ValueName(int32_t index) const override
  {
    static const char* const names[] = {"Shape", "Custom morph", "Step sequencer", "Smoothness"};
    return index >= 0 && index < 4 ? RString(names[index]) : RString();
  }
  double* Field(int32_t index) const override
  {
    RSignalGenerator& g = Generator();
    double* fields[] = {&g.shapePosition, &g.EnvelopeDepth, &g.StepDepth, &g.Smoothness};
    return index >= 0 && index < 4 ? fields[index] : nullptr;
  }
  double Scale(int32_t index) const override { return index == 0 ? 15.0 : 1.0; }
  RString TextOf(int32_t index, double x) const override
  {
    return index == 0 ? SignalGeneratorShapeText(15.0 * x) : ParameterFields::TextOf(index, x);
  }
  double Parse(int32_t index, const RString& text) const override
  {
    return index == 0 ? RString::ToReal(text) / 15.0 : ParseFields(index, text);
  }
  double ParseFields(int32_t index, const RString& text) const { return ParameterFields::Parse(index, text); }

public:
  void Randomize(double amount) override
  {
    GuardedStep("ParameterSignalGeneratorT::Randomize", [&] {
      {
        RSynchronizerGuard guard(ProductLock());
        RSignalGenerator& g = Generator();
        const double r1 = Draw();
        g.shapePosition = 15.0 * Clamp01(2.0 * amount * (r1 - 0.5) + g.shapePosition / 15.0);
        g.EnvelopeDepth = Draw();
        const double r3 = Draw();
        if (amount < 1.0)
          g.StepDepth += 2.0 * amount * (r3 - 0.5) * 0.25;
        else
          g.StepDepth = std::pow(r3, 20.0);
        g.SignalGeneratorCompute();
      }
      NotifyChanged();
    });
  }
};

// --- step values and step types ---

class ParameterSignalGeneratorStepSequencer : public ParameterSignalGenerator
{
public:
  int32_t GetRole() const override { return StepValues; }
  ParameterSignalGeneratorStepSequencer() { parameterCount = SignalMaxSteps; }
  void Randomize(double) override { RSynchronizerGuard guard(ProductLock()); }

protected:
  RString Suffix() const override { return RString("Step sequencer"); }
  RString ValueName(int32_t index) const override { return Numbered("Value ", index + 1); }
  double Read(int32_t index) const override
  {
    return index >= 0 && index < SignalMaxSteps ? Bipolar(Generator().stepValues[index]) : 0.0;
  }
  bool Write(int32_t index, double x) override
  {
    if (index < 0 || index >= SignalMaxSteps)
      return false;
    Generator().stepValues[index] = float(FromBipolar(x));
    return true;
  }
  RString TextOf(int32_t index, double x) const override
  {
    return index >= 0 && index < SignalMaxSteps ? PercentText(FromBipolar(x)) : RString();
  }
  double Parse(int32_t, const RString& text) const override { return ParseBipolarPercent(text); }
};

class ParameterSignalGeneratorStepSequencerTypes : public ParameterSignalGeneratorStepSequencer
{
public:
  int32_t GetRole() const override { return StepShapes; }

protected:
  static int32_t StepOf(double x)
  {
    const double step = RoundHalfUp(SignalStepTypeCount * Clamp01(x));
    return int32_t(step);
  }
  RString ValueName(int32_t index) const override { return Numbered("Shape ", index + 1); }
  double Read(int32_t index) const override
  {
    return index >= 0 && index < SignalMaxSteps ? Generator().stepTypes[index] / double(SignalStepTypeCount) : 0.0;
  }
  bool Write(int32_t index, double x) override
  {
    if (index < 0 || index >= SignalMaxSteps)
      return false;
    Generator().stepTypes[index] = uint8_t(StepOf(x));
    return true;
  }
  // The step past the table renders flat, as step 0 does, and is named so.
  RString TextOf(int32_t index, double x) const override
  {
    if (index < 0 || index >= SignalMaxSteps)
      return RString();
    const int32_t step = StepOf(x);
    return SignalGeneratorStepTypeName(step < SignalStepTypeCount ? step : 0);
  }
  double Parse(int32_t, const RString& text) const override
  {
    return Clamp01(double(RString::ToInteger(text, 10)) / SignalStepTypeCount);
  }
};

// --- transformations ---

class ParameterSignalGeneratorTransformations : public ParameterSignalGenerator
{
public:
  int32_t GetRole() const override { return Transformations; }
  void Randomize(double) override
  {
    GuardedStep("ParameterSignalGeneratorTransformationsT::Randomize", [&] {
      {
        RSynchronizerGuard guard(ProductLock());
        Generator().SignalGeneratorCompute();
      }
      NotifyChanged();
    });
  }

protected:
  RString Suffix() const override { return RString("Transformations"); }
  RString ValueName(int32_t index) const override
  {
    static const char* const names[] = {"Phase", "Skew", "Full skew", "Halve"};
    return index >= 0 && index < 4 ? RString(names[index]) : RString();
  }
  double* Field(int32_t index) const override
  {
    RSignalGenerator& g = Generator();
    double* fields[] = {&g.Phase, &g.Skew, &g.FullSkew, &g.Halve};
    return index >= 0 && index < 4 ? fields[index] : nullptr;
  }
  bool IsBipolar(int32_t) const override { return true; }
  RString TextOf(int32_t index, double x) const override { return ParameterFields::TextOf(index, x); }
  double Parse(int32_t index, const RString& text) const override { return ParseFields(index, text); }
};

// --- the seven shape harmonics: level and phase ---

class ParameterSignalGeneratorShapeHarmonics : public ParameterSignalGenerator
{
public:
  int32_t GetRole() const override { return ShapeHarmonics; }
  ParameterSignalGeneratorShapeHarmonics() { parameterCount = 14; }
  void Randomize(double) override { RSynchronizerGuard guard(ProductLock()); }

protected:
  RString Suffix() const override { return RString("Shape harmonics"); }
  RString ValueName(int32_t index) const override
  {
    if (index < 0 || index >= 14)
      return RString();
    return Numbered(index % 2 == 0 ? "Level " : "Phase ", index / 2 + 1);
  }
  double* Field(int32_t index) const override
  {
    if (index < 0 || index >= 14)
      return nullptr;
    RSignalGenerator& g = Generator();
    return index % 2 == 0 ? &g.Harmonic[index / 2] : &g.HarmonicPhase[index / 2];
  }
  bool IsBipolar(int32_t index) const override { return index % 2 == 0; }
  // Kept with single precision.
  bool Write(int32_t index, double x) override
  {
    if (!ParameterFields::Write(index, x))
      return false;
    double* field = Field(index);
    *field = double(float(*field));
    return true;
  }
  RString TextOf(int32_t index, double x) const override { return ParameterFields::TextOf(index, x); }
  double Parse(int32_t index, const RString& text) const override { return ParseFields(index, text); }
};

// --- the harmonics generator: its ten settings, then 64 levels and phases ---

class ParameterSignalGeneratorHarmonics : public ParameterSignalGenerator
{
public:
  int32_t GetRole() const override { return Harmonics; }
  static constexpr int32_t Count = 138;
  ParameterSignalGeneratorHarmonics()
  {
    parameterCount = Count;
    levelFirst = 10;
  }
  void Randomize(double amount) override
  {
    GuardedStep("ParameterSignalGeneratorHarmonicsT::Randomize", [&] {
      {
        RSynchronizerGuard guard(ProductLock());
        RSignalGenerator& g = Generator();
        g.RandomizeHarmonics(amount);
        g.AnalyseCustomSample();
        g.SignalGeneratorCompute();
      }
      NotifyChanged();
    });
  }

protected:
  bool IsBipolar(int32_t index) const override { return index == 0 || index == 1 || index == 5; }
  RString ValueName(int32_t index) const override
  {
    static const char* const names[] = {"Generator - Harmonicity",   "Generator - Slope",
                                        "Generator - Fullness",      "Generator - Fundamental minimum",
                                        "Generator - Sample ratio",  "Post-processor - Sharpen",
                                        "Post-processor - Noise",    "Post-processor - Clean",
                                        "Post-processor - Compress", "Post-processor - Harmonize"};
    if (index >= 0 && index < 10)
      return RString(names[index]);
    if (index >= 10 && index < Count)
      return Numbered((index - 10) % 2 == 0 ? "Harmonics - Level " : "Harmonics - Phase ", (index - 10) / 2 + 1);
    return RString();
  }
  double* Field(int32_t index) const override
  {
    RSignalGenerator& g = Generator();
    double* fields[] = {&g.Harmonicity, &g.Slope, &g.Fullness, &g.FundamentalMinimum, &g.SampleRatio,
                        &g.Sharpen,     &g.Noise, &g.Clean,    &g.Compress,           &g.Harmonize};
    return index >= 0 && index < 10 ? fields[index] : nullptr;
  }
  float* Table(int32_t index) const
  {
    if (index < 10 || index >= Count)
      return nullptr;
    const int32_t n = (index - 10) / 2;
    return (index - 10) % 2 == 0 ? &Generator().Magnitudes[n] : &Generator().Phases[n];
  }
  double Read(int32_t index) const override
  {
    const float* entry = Table(index);
    return entry != nullptr ? double(*entry) : ParameterFields::Read(index);
  }
  bool Write(int32_t index, double x) override
  {
    float* entry = Table(index);
    if (entry == nullptr)
      return ParameterFields::Write(index, x);
    *entry = float(x);
    return true;
  }
  RString TextOf(int32_t index, double x) const override
  {
    return Table(index) != nullptr ? PercentText(x) : ParameterFields::TextOf(index, x);
  }
  double Parse(int32_t index, const RString& text) const override { return ParseFields(index, text); }
};

// --- ADSR ---

class ParameterADSR : public ParameterSpecialMainBase
{
public:
  int32_t GetRole() const override { return ADSRValues; }
  ParameterADSR() { parameterCount = 11; }
  bool IsInterpolated(int32_t) override { return false; }
  void SetParameter(int32_t index, double x, bool silent) override
  {
    if (index == 10)
    {
      reserved = x;
      return;
    }
    ParameterSpecialMainBase::SetParameter(index, x, silent);
  }
  void Randomize(double) override
  {
    GuardedStep("ParameterADSRT::Randomize", [&] {
      {
        RSynchronizerGuard guard(ProductLock());
        RADSR& a = Envelope();
        double r = Draw();
        a.Attack = 0.1 * r * r;
        r = Draw();
        a.Hold = 0.01 * r * r;
        r = Draw();
        a.Decay = 0.1 * r * r;
        r = Draw();
        a.Release = 10.0 * r * r;
        a.Sustain = Draw();
        r = Draw();
        a.Smoothing = r * r;
        double* shapes[] = {&a.AttackShape, &a.DecayShape, &a.ReleaseShape};
        for (double* shape : shapes)
        {
          const double magnitude = Draw();
          Draw();
          const bool negative = (RRandom::GetState() & 0x10000u) != 0;
          *shape = negative ? -magnitude * magnitude : magnitude * magnitude;
        }
        a.UpdateEnvelope();
      }
      NotifyChanged();
    });
  }

  double reserved = 0.5;

protected:
  RADSR& Envelope() const { return *static_cast<RADSR*>(object); }
  double* Field(int32_t index) const
  {
    RADSR& a = Envelope();
    double* fields[] = {&a.Delay,     &a.Attack,      &a.Hold,       &a.Decay,       &a.Release,
                        &a.Sustain,   &a.Smoothing,   &a.AttackShape, &a.DecayShape, &a.ReleaseShape};
    return index >= 0 && index < 10 ? fields[index] : nullptr;
  }
  RString ValueName(int32_t index) const override
  {
    static const char* const names[] = {"Delay",   "Attack",    "Hold",         "Decay",       "Release", "Sustain",
                                        "Smoothing", "Attack shape", "Decay shape", "Release shape", "Reserved"};
    return index >= 0 && index < 11 ? RString(names[index]) : RString();
  }
  static double Seconds(double x) { return 10.0 * x * x * x * x; }
  double Read(int32_t index) const override
  {
    if (index == 10)
      return reserved;
    const double* field = Field(index);
    if (field == nullptr)
      return 0.0;
    if (index < 5)
      return std::pow(std::fmax(0.0, *field / 10.0), 0.25);
    return index < 7 ? *field : Bipolar(*field);
  }
  bool Write(int32_t index, double x) override
  {
    double* field = Field(index);
    if (field == nullptr)
      return false;
    *field = index < 5 ? Seconds(x) : (index < 7 ? x : FromBipolar(x));
    return true;
  }
  void AfterWrite(int32_t) override { Envelope().UpdateEnvelope(); }
  RString TextOf(int32_t index, double x) const override
  {
    if (index == 10)
      return RString::FromReal(x, 6);
    if (index < 0 || index > 10)
      return RString();
    if (index < 5)
      return TimeMSText(Seconds(x));
    return PercentText(index < 7 ? x : FromBipolar(x));
  }
  double Parse(int32_t index, const RString& text) const override
  {
    if (index == 10)
      return RString::ToReal(text);
    if (index < 5)
      return std::pow(std::fmax(0.0, RString::ToReal(text) / 1000.0 / 10.0), 0.25);
    return index < 7 ? ParsePercent(text) : ParseBipolarPercent(text);
  }
};

// --- envelopes: four values per point ---

class ParameterEnvelope : public ParameterSpecialMainBase
{
public:
  int32_t GetRole() const override { return EnvelopeValues; }
  ParameterEnvelope() { parameterCount = 20; }
  void Randomize(double) override {}

  bool ofGraph = false;

protected:
  REnvelope* Curve() const
  {
    if (!ofGraph)
      return static_cast<REnvelope*>(object);
    return RSpecialParameterHooks::graphEnvelope != nullptr ? RSpecialParameterHooks::graphEnvelope(object) : nullptr;
  }
  REnvelopePoint* Point(int32_t index) const
  {
    REnvelope* curve = Curve();
    const int32_t p = index / 4;
    return curve != nullptr && index >= 0 && p < curve->GetPointCount() ? &curve->GetPoint(p) : nullptr;
  }
  RString ValueName(int32_t index) const override
  {
    static const char* const quantities[] = {" X", " Y", " curvature", " smoothness"};
    if (index < 0)
      return RString();
    return Numbered("Point ", index / 4 + 1) + RString(quantities[index % 4]);
  }
  double Read(int32_t index) const override
  {
    const REnvelopePoint* point = Point(index);
    if (point == nullptr)
      return 0.0;
    const REnvelope& e = *Curve();
    switch (index % 4)
    {
      case 0:
        return (point->x - e.MinX) / (e.MaxX - e.MinX);
      case 1:
        return (point->y - e.MinY) / (e.MaxY - e.MinY);
      case 2:
        return Bipolar(point->c);
      default:
        return point->SmoothX1;
    }
  }
  bool Write(int32_t index, double v) override
  {
    REnvelopePoint* point = Point(index);
    if (point == nullptr || (point->flags & REnvelopePoint::FlagLocked) != 0)
      return false;
    REnvelope& e = *Curve();
    const int32_t p = index / 4;
    switch (index % 4)
    {
      case 0:
      {
        if ((point->flags & REnvelopePoint::FlagFixedX) != 0)
          return false;
        double x = e.MinX + v * (e.MaxX - e.MinX);
        if (p + 1 < e.GetPointCount())
          x = std::fmin(x, e.GetPoint(p + 1).x - 1e-10);
        if (p > 0)
          x = std::fmax(x, e.GetPoint(p - 1).x + 1e-10);
        point->x = x;
        e.Normalize();
        return true;
      }
      case 1:
        if ((point->flags & REnvelopePoint::FlagFixedY) != 0)
          return false;
        point->y = e.MinY + v * (e.MaxY - e.MinY);
        return true;
      case 2:
        point->c = FromBipolar(v);
        return true;
      default:
        point->SmoothX1 = v;
        point->SmoothX2 = v;
        return true;
    }
  }
  void AfterWrite(int32_t) override
  {
    if (EditorExists() && RSpecialParameterHooks::notifyEditor != nullptr)
      RSpecialParameterHooks::notifyEditor(*this, GetEditor());
  }
  RString TextOf(int32_t index, double x) const override
  {
    if (Point(index) == nullptr)
      return RString();
    return PercentText(index % 4 == 2 ? FromBipolar(x) : x);
  }
  double Parse(int32_t index, const RString& text) const override
  {
    return index % 4 == 2 ? RString::ToReal(text) / 200.0 + 0.5 : ParsePercent(text);
  }
};

void Register(RAudioPlugin& owner, RPlugin& product, RSpecialParameterDescription& description,
              ParameterSpecialMainBase* parameter, const RString& prefix, bool temporary, int32_t kind)
{
  parameter->product = &product;
  parameter->object = description.object;
  parameter->editorLink = static_cast<void**>(description.editorLink);
  parameter->plugin = &owner;
  parameter->name = description.name;
  parameter->temporary = temporary;
  parameter->prefix = prefix;
  parameter->identifier = description.GetFullName();
  parameter->orderKey = description.orderKey;
  parameter->kind = kind;
  owner.AddAutomationAdapter(parameter);
}
}  // namespace

RString ParameterSpecialMainBase::GetParameterID(int32_t)
{
  return JoinNames(JoinNames(identifier, name), Suffix());
}

RString ParameterSpecialMainBase::GetParameterName(int32_t index)
{
  return ValueName(index);
}

int32_t ParameterSpecialMainBase::GetParameterType(int32_t)
{
  return 1;
}

double ParameterSpecialMainBase::GetParameterDefaultValue(int32_t)
{
  return 0.5;
}

RString ParameterSpecialMainBase::GetParameterUnitsName(int32_t)
{
  return RString();
}

bool ParameterSpecialMainBase::CanRandomize()
{
  return true;
}

bool ParameterSpecialMainBase::IsInterpolated(int32_t)
{
  return true;
}

double ParameterSpecialMainBase::GetParameter(int32_t index)
{
  return GuardedCall("ParameterSpecialMainBase::GetParameter", 0.0, [&] {
    RSynchronizerGuard guard(ProductLock());
    return Read(index);
  });
}

void ParameterSpecialMainBase::SetParameter(int32_t index, double value, bool)
{
  GuardedStep("ParameterSpecialMainBase::SetParameter", [&] {
    {
      RSynchronizerGuard guard(ProductLock());
      if (!Write(index, Clamp01(value)))
        return;
      AfterWrite(index);
    }
    NotifyChanged();
  });
}

RString ParameterSpecialMainBase::GetParameterValueName(int32_t index)
{
  return GuardedCall("ParameterSpecialMainBase::GetParameterValueName", RString(), [&] {
    RSynchronizerGuard guard(ProductLock());
    return TextOf(index, Read(index));
  });
}

RString ParameterSpecialMainBase::GetParameterValueNameFrom01(int32_t index, double value)
{
  return GuardedCall("ParameterSpecialMainBase::GetParameterValueNameFrom01", RString(), [&] {
    RSynchronizerGuard guard(ProductLock());
    return TextOf(index, Clamp01(value));
  });
}

double ParameterSpecialMainBase::ParseParameterValueName(int32_t index, const RString& text)
{
  return Parse(index, text);
}

void ParameterSpecialMainBase::NotifyChanged()
{
  if (product != nullptr)
    product->OnParameterChanged(-1);
  if (EditorExists() && plugin != nullptr)
    plugin->NeedUpdateEditor(this);
}

void ParameterSpecialMainBase::UpdateEditor()
{
  if (EditorExists() && RSpecialParameterHooks::updateEditor != nullptr)
    RSpecialParameterHooks::updateEditor(*this, GetEditor());
}

void ParameterSpecialMainBase::ConnectEditor()
{
  if (EditorExists() && RSpecialParameterHooks::connectEditor != nullptr)
    RSpecialParameterHooks::connectEditor(*this, GetEditor());
}

int32_t RCreateSpecialParameters(RAudioPlugin& owner, RPlugin& product, RSpecialParameterDescription& description,
                                 const RString& prefix, bool temporary)
{
  const int32_t kind = description.kind;
  switch (kind)
  {
    case ParameterSpecialMainBase::SignalGenerator:
    case ParameterSpecialMainBase::SignalGeneratorWithHarmonics:
    {
      ParameterSpecialMainBase* made[] = {new ParameterSignalGenerator, new ParameterSignalGeneratorStepSequencer,
                                          new ParameterSignalGeneratorStepSequencerTypes,
                                          new ParameterSignalGeneratorTransformations,
                                          new ParameterSignalGeneratorShapeHarmonics};
      for (ParameterSpecialMainBase* parameter : made)
        Register(owner, product, description, parameter, prefix, temporary, kind);
      if (kind == ParameterSpecialMainBase::SignalGeneratorWithHarmonics)
      {
        Register(owner, product, description, new ParameterSignalGeneratorHarmonics, prefix, temporary, kind);
        return 6;
      }
      return 5;
    }
    case ParameterSpecialMainBase::ADSR:
      Register(owner, product, description, new ParameterADSR, prefix, temporary, kind);
      return 1;
    case ParameterSpecialMainBase::Envelope:
    case ParameterSpecialMainBase::EnvelopeGraph:
    {
      auto* envelope = new ParameterEnvelope;
      envelope->ofGraph = kind == ParameterSpecialMainBase::EnvelopeGraph;
      Register(owner, product, description, envelope, prefix, temporary, kind);
      return 1;
    }
    case ParameterSpecialMainBase::ProductObject:
    {
      auto* adapter = static_cast<RAudioPlugin::AutomationAdapter*>(description.object);
      if (adapter == nullptr)
        return 0;
      adapter->plugin = &owner;
      adapter->owned = false;
      adapter->temporary = temporary;
      adapter->prefix = prefix;
      adapter->identifier = description.GetFullName();
      adapter->orderKey = description.orderKey;
      owner.AddAutomationAdapter(adapter);
      return 1;
    }
    default:
      return 0;
  }
}
