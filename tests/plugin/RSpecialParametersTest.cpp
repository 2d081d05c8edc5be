/*
 * Drives the generator, ADSR and envelope of a test product through the host parameters that the
 * adapter makes for them. Before each test the fixture builds a new adapter, which gets the
 * product through its Entry function. A test looks up a host index by identifier, writes a value
 * between 0 and 1 through the adapter, and reads the field of the product's own object to see
 * where it landed. Texts take the opposite way, from a stored value to a string and, by parsing,
 * back to the normalised value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/envelope/RADSR.h"
#include "dsp/envelope/REnvelope.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RRandom.h"
#include "foundation/RUnitTexts.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/effect/RSpecialParameters.h"
#include "support/RStringPrint.h"

namespace
{
// A product with a generator with harmonics, an ADSR, an envelope and a kind the framework
// does not know.
class CompoundProduct : public RAudioEffectMultiPlugin<CompoundProduct>
{
public:
  CompoundProduct()
  {
    descriptions[0].SetupFloat("Level", "Level", "", 0.0, 1.0, 0.5, "", nullptr);
    // The state refers to arrays that are members of this object, so they live as long as the
    // product itself.
    state.descriptions = descriptions;
    state.descriptionCount = 1;
    envelope.AddPoint(REnvelopePoint(0.0, 0.0));
    envelope.AddPoint(REnvelopePoint(0.3, 1.0));
    envelope.AddPoint(REnvelopePoint(0.6, 0.5));
    envelope.AddPoint(REnvelopePoint(1.0, 0.0));
    const struct
    {
      int32_t kind;
      const char* name;
      void* object;
    } table[] = {{1, "LFO", &generator}, {2, "Amp", &adsr}, {3, "Curve", &envelope}, {6, "Unknown", &adsr}};
    // The fourth entry shares the ADSR of the second, so its kind alone decides that it yields no
    // parameters. Both name fields get the same text, and the identifiers in the tests carry that
    // text twice, as in "Amp - Amp - Attack".
    for (int32_t i = 0; i < 4; ++i)
    {
      specials[i].kind = table[i].kind;
      specials[i].name = table[i].name;
      specials[i].namePart1 = table[i].name;
      specials[i].object = table[i].object;
      specials[i].editorLink = &editor;
    }
    state.specialDescriptions = specials;
    state.specialCount = 4;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  // Records the reported indices in order, so a test can tell a write that was reported from one
  // that was kept quiet.
  void OnParameterChanged(int32_t index) override { changed.push_back(index); }

  RParameterDescription descriptions[1];
  RSpecialParameterDescription specials[4];
  RSignalGenerator generator;
  RADSR adsr;
  REnvelope envelope;
  void* editor = nullptr;
  std::vector<int32_t> changed;
};

class SpecialParameters : public ::testing::Test
{
protected:
  void SetUp() override
  {
    adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
    adapter->Initialize("Compound Test", "Ostrevo", &CompoundProduct::Entry, 400, 0);
    ASSERT_NE(adapter->product, nullptr);
  }
  // The cast holds because SetUp hands the adapter CompoundProduct's own Entry.
  CompoundProduct& product() { return *static_cast<CompoundProduct*>(adapter->product); }
  // The host index of a value by its full identifier, or -1.
  int32_t Find(const std::string& id)
  {
    for (int32_t i = 0; i < adapter->GetParameterCount(); ++i)
      if (Narrow(adapter->GetParameterID(i)) == id)
        return i;
    return -1;
  }
  int32_t Index(const std::string& id)
  {
    const int32_t index = Find(id);
    EXPECT_GE(index, 0) << id;
    // A missing identifier has already failed the test above; index 0 lets the remaining checks
    // run without passing a negative index on.
    return index < 0 ? 0 : index;
  }

  std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> adapter;
};

TEST_F(SpecialParameters, EachKindMakesItsRunsOfValues)
{
  int32_t counts[6] = {};
  int32_t specialObjects = 0;
  for (int32_t i = 0; i < adapter->adapters.GetCount(); ++i)
    if (auto* special = dynamic_cast<ParameterSpecialMainBase*>(adapter->adapters[i]))
    {
      ++specialObjects;
      // One special object may be spread over several adapters, so the values are summed by kind.
      // The generator takes six adapters, the ADSR and the envelope one each, which makes the
      // eight expected below.
      counts[special->kind] += special->parameterCount;
    }
  // Generator: 4 + 32 + 32 + 4 + 14 + 138; ADSR 11; envelope 20; the unknown kind nothing.
  EXPECT_EQ(specialObjects, 8);
  EXPECT_EQ(counts[1], 224);
  EXPECT_EQ(counts[2], 11);
  EXPECT_EQ(counts[3], 20);
  // Point 5 has parameters although the product's envelope holds four points: the 20 values are X,
  // Y, curvature and smoothness for five points.
  const char* ids[] = {"LFO - LFO - Shape",
                       "LFO - LFO - Step sequencer - Value 32",
                       "LFO - LFO - Step sequencer - Shape 1",
                       "LFO - LFO - Transformations - Full skew",
                       "LFO - LFO - Shape harmonics - Phase 7",
                       "LFO - LFO - Post-processor - Harmonize",
                       "LFO - LFO - Harmonics - Phase 64",
                       "Amp - Amp - Release shape",
                       "Curve - Curve - Point 5 smoothness"};
  for (const char* id : ids)
    EXPECT_GE(Find(id), 0) << id;
  EXPECT_EQ(Find("Unknown - Unknown - Attack"), -1);
}

TEST_F(SpecialParameters, ADSRValuesMapTextsAndParseBack)
{
  const int32_t attack = Index("Amp - Amp - Attack");
  adapter->SetParameter(attack, 0.5, 0);
  // The mapping is not the identity: 0.5 becomes 0.625 seconds. The text is in milliseconds, so
  // parsing "625" has to lead back to 0.5.
  EXPECT_DOUBLE_EQ(product().adsr.Attack, 0.625);
  EXPECT_EQ(Narrow(adapter->GetParameterValueName(attack)), Narrow(TimeMSText(0.625)));
  EXPECT_NEAR(adapter->ParseParameterValueName(attack, RString("625")), 0.5, 1e-12);

  const struct
  {
    const char* id;
    double x;
    double value;
  } cases[] = {{"Amp - Amp - Sustain", 0.5, 0.5}, {"Amp - Amp - Attack shape", 0.25, -0.5}, {"Amp - Amp - Release", 1.0, 10.0}};
  for (const auto& c : cases)
  {
    const int32_t index = Index(c.id);
    adapter->SetParameter(index, c.x, 0);
    EXPECT_NEAR(adapter->GetParameter(index), c.x, 1e-12) << c.id;
    // Full circle: the stored value is shown as text and the text is parsed back to the normalised
    // value. The tolerance is wider than for the direct read because the value passes through a
    // string.
    EXPECT_NEAR(adapter->ParseParameterValueName(index, adapter->GetParameterValueName(index)), c.x, 1e-9) << c.id;
  }
  // Shapes run from -1 to 1, so 0.25 becomes 2 * 0.25 - 1 = -0.5.
  EXPECT_DOUBLE_EQ(product().adsr.AttackShape, -0.5);
  EXPECT_DOUBLE_EQ(product().adsr.Release, 10.0);

  // "Reserved" keeps its value in the parameter and tells nobody.
  product().changed.clear();
  const int32_t reserved = Index("Amp - Amp - Reserved");
  EXPECT_DOUBLE_EQ(adapter->GetParameter(reserved), 0.5);
  adapter->SetParameter(reserved, 0.125, 0);
  EXPECT_DOUBLE_EQ(adapter->GetParameter(reserved), 0.125);
  EXPECT_EQ(Narrow(adapter->GetParameterValueName(reserved)), Narrow(RString::FromReal(0.125, 6)));
  EXPECT_TRUE(product().changed.empty());
  // Every other write tells the product, silent or not.
  adapter->SetParameter(attack, 0.25, 1);
  // The report carries -1 instead of the parameter's own index, and one write gives exactly one
  // entry.
  EXPECT_EQ(product().changed, std::vector<int32_t>{-1});
}

TEST_F(SpecialParameters, GeneratorValuesReachTheGenerator)
{
  RSignalGenerator& g = product().generator;
  // Each case carries a captureless lambda that fetches its field, so fields of different types
  // and arrays fit one table. Numbers in identifiers count from 1 and the arrays from 0: "Value 3"
  // is stepValues[2]. Step shapes are whole numbers up to 37, so 0.5 gives 18.5 and ends up as 19.
  const struct
  {
    const char* id;
    double x;
    double (*read)(RSignalGenerator&);
    double expected;
  } cases[] = {
      {"LFO - LFO - Shape", 1.0 / 3.0, [](RSignalGenerator& s) { return s.shapePosition; }, 5.0},
      {"LFO - LFO - Smoothness", 0.25, [](RSignalGenerator& s) { return s.Smoothness; }, 0.25},
      {"LFO - LFO - Step sequencer - Value 3", 0.25, [](RSignalGenerator& s) { return double(s.stepValues[2]); }, -0.5},
      {"LFO - LFO - Step sequencer - Shape 2", 1.0, [](RSignalGenerator& s) { return double(s.stepTypes[1]); }, 37.0},
      {"LFO - LFO - Step sequencer - Shape 3", 0.5, [](RSignalGenerator& s) { return double(s.stepTypes[2]); }, 19.0},
      {"LFO - LFO - Transformations - Skew", 0.75, [](RSignalGenerator& s) { return s.Skew; }, 0.5},
      {"LFO - LFO - Shape harmonics - Level 2", 0.0, [](RSignalGenerator& s) { return s.Harmonic[1]; }, -1.0},
      {"LFO - LFO - Generator - Slope", 1.0, [](RSignalGenerator& s) { return s.Slope; }, 1.0},
      {"LFO - LFO - Harmonics - Level 3", 0.5, [](RSignalGenerator& s) { return double(s.Magnitudes[2]); }, 0.5},
  };
  for (const auto& c : cases)
  {
    // Cleared before each write, so a mark left by the previous case cannot satisfy the check
    // below.
    g.changed = 0;
    adapter->SetParameter(Index(c.id), c.x, 0);
    EXPECT_NEAR(c.read(g), c.expected, 1e-6) << c.id;
    EXPECT_EQ(g.changed, 1) << c.id;
  }
  // These texts depend on the values the loop left behind: shape position 5 and step type 19.
  EXPECT_EQ(Narrow(adapter->GetParameterValueName(Index("LFO - LFO - Shape"))), Narrow(SignalGeneratorShapeText(5.0)));
  EXPECT_EQ(Narrow(adapter->GetParameterValueName(Index("LFO - LFO - Step sequencer - Shape 3"))),
            Narrow(SignalGeneratorStepTypeName(19)));
  // Step values are shown in percent: "-50" means -0.5, which lies a quarter of the way from -1 to
  // 1.
  EXPECT_NEAR(adapter->ParseParameterValueName(Index("LFO - LFO - Step sequencer - Value 1"), RString("-50")), 0.25, 1e-12);
}

TEST_F(SpecialParameters, EnvelopePointsStayInOrderAndKeepTheirLocks)
{
  REnvelope& e = product().envelope;
  const int32_t secondX = Index("Curve - Curve - Point 2 X");
  adapter->SetParameter(secondX, 0.9, 0);  // beyond the third point
  // The point is not moved past its neighbour at 0.6 but stops 1e-10 short of it, so the order
  // stays strict.
  EXPECT_NEAR(e.GetPoint(1).x, 0.6 - 1e-10, 1e-15);
  EXPECT_LT(e.GetPoint(1).x, e.GetPoint(2).x);
  for (uint8_t flag : {uint8_t(REnvelopePoint::FlagFixedX), uint8_t(REnvelopePoint::FlagLocked)})
  {
    // Each flag is set alone and cleared again at the end of the round, so either one must hold
    // the point by itself. The target 0.7 lies between the neighbours, so the order rule cannot be
    // what stops the move.
    e.GetPoint(2).flags |= flag;
    adapter->SetParameter(Index("Curve - Curve - Point 3 X"), 0.7, 0);
    EXPECT_DOUBLE_EQ(e.GetPoint(2).x, 0.6) << int(flag);
    e.GetPoint(2).flags &= uint8_t(~flag);
  }
  adapter->SetParameter(Index("Curve - Curve - Point 3 curvature"), 0.75, 0);
  // Curvature is bipolar, 2 * 0.75 - 1 = 0.5, while smoothness below is stored as it is written.
  EXPECT_DOUBLE_EQ(e.GetPoint(2).c, 0.5);
  adapter->SetParameter(Index("Curve - Curve - Point 3 smoothness"), 0.2, 0);
  EXPECT_DOUBLE_EQ(e.GetPoint(2).SmoothX2, 0.2);
  // Points the envelope does not have give 0 and no text.
  const int32_t fifth = Index("Curve - Curve - Point 5 Y");
  EXPECT_EQ(adapter->GetParameter(fifth), 0.0);
  EXPECT_EQ(Narrow(adapter->GetParameterValueName(fifth)), "");
  adapter->SetParameter(fifth, 1.0, 0);
  // Writing to a missing point must not create it.
  EXPECT_EQ(e.GetPointCount(), 4);
}

TEST_F(SpecialParameters, RandomADSRStaysInItsRanges)
{
  RADSR& a = product().adsr;
  a.Delay = 0.2;
  for (uint32_t seed : {1u, 77u, 123456u, 0xFFFFFFFFu})
  {
    // A fixed state before each round makes a failure repeatable. The odd seeds use the amount 0.3
    // and the even one, 123456, uses 1.0.
    RRandom::SetState(seed);
    adapter->GenerateRandomSettings(seed % 2 == 0 ? 1.0 : 0.3);
    // Randomising leaves the delay alone, so the value set before the loop has to survive every
    // round.
    EXPECT_DOUBLE_EQ(a.Delay, 0.2);
    EXPECT_LE(a.Attack, 0.1);
    EXPECT_LE(a.Decay, 0.1);
    EXPECT_LE(a.Hold, 0.01);
    EXPECT_LE(a.Release, 10.0);
    for (double shape : {a.AttackShape, a.DecayShape, a.ReleaseShape})
    {
      EXPECT_GE(shape, -1.0);
      EXPECT_LE(shape, 1.0);
    }
    EXPECT_GE(a.Sustain, 0.0);
    EXPECT_LE(a.Sustain, 1.0);
  }
}
}  // namespace
