#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TableCase
{
  int32_t table;
  int32_t entry;
  double expected;
};

double Disharmonic(int32_t i)
{
  const double th = 2 * Pi * i / 8192;
  return 0.3 * std::sin(th) + 0.2 * std::sin(1.1 * th) + 0.2 * std::sin(1.2 * th) + 0.2 * std::sin(1.3 * th) +
         0.1 * std::sin(1.4 * th);
}

const double R2 = std::sqrt(0.5);

const TableCase ShapeCases[] = {
  {0, 1024, 0.0625},      {0, 3072, 0.0625},          {0, 5120, -0.0625},     {1, 1024, 0.5},
  {1, 2048, 1.0},         {1, 6144, -1.0},            {2, 1024, 0.0625},      {3, 1024, 0.25},
  {4, 1024, 0.5},         {5, 1024, R2},              {5, 7168, -R2},         {6, 1024, 0.5 * R2 + 0.3},
  {7, 1024, 0.5 * R2 + 0.3}, {8, 0, 0.0},             {8, 2048, Disharmonic(2048)},
  {8, 512, Disharmonic(512) * 512 / 1023.0},          {9, 1024, std::pow(R2, 0.5)},
  {10, 1024, std::pow(R2, 0.2)}, {11, 0, 0.0},        {11, 15, 1.0},          {11, 100, 1.0},
  {11, 4095, 0.0},        {11, 5000, -1.0},           {11, 8188, -0.2},       {12, 4096, 0.5},
  {13, 6144, -0.5},       {14, 0, 38 * 2 / 32767.0 - 1}, {15, 0, 39906 * 0.000002 - 1},
};

TEST(RSignalGeneratorTables, ShapesHoldTheirWaveforms)
{
  RSignalGenerator generator;
  for (const TableCase& k : ShapeCases)
    EXPECT_NEAR(SignalGeneratorShapeTable(k.table)[k.entry], k.expected, 1e-6)
      << SignalGeneratorShapeName(k.table).ToSingleByte(true).GetData() << " entry " << k.entry;
  // The noise table is the same generator from seed 0: the second draw.
  const uint32_t second = 2531011u * 214013u + 2531011u;
  EXPECT_NEAR(SignalGeneratorShapeTable(14)[1], ((second >> 16) & 0x7FFF) * 2 / 32767.0 - 1, 1e-6);
}

const TableCase StepCases[] = {
  {0, 500, 1.0},  {1, 1023, 1.0}, {1, 0, 0.0},   {2, 0, 1.0},   {3, 512, std::pow(512 / 1023.0, 2)},
  {6, 1023, 0.0}, {7, 256, std::sqrt(256 / 1023.0)}, {9, 1023, 1.0}, {11, 0, 0.0}, {12, 0, 1.0},
  {13, 0, 0.00390625}, {13, 1023, 0.00390625}, {15, 511, 0.0}, {15, 512, 1.0}, {16, 511, 1.0}, {16, 512, 0.0}, {17, 0, 0.0},
  {18, 0, 1.0},   {19, 0, 0.0},   {20, 0, 1.0},   {21, 1023, 1.0}, {22, 1023, 0.0},
  {22, 256, std::pow(512 / 1023.0, 1.6) * (0.8 + 0.2 * 256 / 1023.0)}, {25, 300, std::pow(300 / 1023.0, 0.625)},
  {29, 0, 1.0},   {33, 1023, 0.0},
};

TEST(RSignalGeneratorTables, StepTypesHoldTheirShapes)
{
  RSignalGenerator generator;
  for (const TableCase& k : StepCases)
    EXPECT_NEAR(SignalGeneratorStepTypeTable(k.table)[k.entry], k.expected, 1e-6)
      << "step type " << k.table << " entry " << k.entry;
  EXPECT_EQ(SignalGeneratorStepTypeName(36), RString("Wobble 4 mirror"));
  EXPECT_EQ(SignalGeneratorShapeName(10), RString("Sine 4-root"));
}

TEST(RSignalGeneratorTables, ShapeSplit)
{
  const struct
  {
    double position;
    int32_t index;
    double fraction;
  } cases[] = {{15.0, 14, 1.0}, {20.0, 14, 1.0}, {14.5, 14, 0.5}, {-3.0, 0, 0.0}, {5.25, 5, 0.25}};
  for (const auto& k : cases)
  {
    int32_t index = -1;
    double fraction = -1;
    SignalGeneratorShapeSplit(k.position, index, fraction);
    EXPECT_EQ(index, k.index) << k.position;
    EXPECT_DOUBLE_EQ(fraction, k.fraction) << k.position;
  }
}

class RSignalGeneratorTest : public ::testing::Test
{
protected:
  std::unique_ptr<RSignalGenerator> g = std::make_unique<RSignalGenerator>();
  const float* sine = SignalGeneratorShapeTable(5);
};

TEST_F(RSignalGeneratorTest, FreshGeneratorPlaysTheSineAndReadsByPhase)
{
  for (int32_t i = 0; i < SignalTableSize; i += 97)
    EXPECT_FLOAT_EQ(g->table[i], sine[i]) << i;
  EXPECT_FLOAT_EQ(g->table[SignalTableSize], g->table[0]);
  EXPECT_FLOAT_EQ(g->GetTableValue(1.0), g->GetTableValue(0.0));
  EXPECT_FLOAT_EQ(g->GetTableValue(1.75), g->GetTableValue(0.75));
  EXPECT_NEAR(g->GetTableValue(0.5 / 8192), (sine[0] + sine[1]) / 2, 1e-7);
  EXPECT_NEAR(g->GetTableValue(8191.5 / 8192), (sine[8191] + sine[0]) / 2, 1e-7);
}

TEST_F(RSignalGeneratorTest, ShapePositionMixesNeighbours)
{
  g->shapePosition = 15.0;
  g->SignalGeneratorCompute();
  const float* mess = SignalGeneratorShapeTable(15);
  float peak = 0;
  for (int32_t i = 0; i < SignalTableSize; ++i)
    peak = std::max(peak, std::fabs(mess[i]));
  EXPECT_NEAR(g->table[123], mess[123] / peak, 1e-6);
  g->shapePosition = -3.0;
  g->SignalGeneratorCompute();
  EXPECT_DOUBLE_EQ(g->shapePosition, 0.0);
  EXPECT_NEAR(g->table[1024], 0.0625, 1e-6);
}

TEST_F(RSignalGeneratorTest, EveryShapeRendersNormalised)
{
  for (int32_t k = 0; k <= 15; ++k)
  {
    g->shapePosition = k;
    g->SignalGeneratorCompute();
    const float* shape = SignalGeneratorShapeTable(k);
    float peak = 0;
    for (int32_t i = 0; i < SignalTableSize; ++i)
      peak = std::max(peak, std::fabs(shape[i]));
    peak = std::max(peak, 0.1f);
    for (int32_t i : {0, 1, 777, 2048, 4095, 5000, 8191})
      EXPECT_NEAR(g->table[i], shape[i] / peak, 1e-6) << "shape " << k << " entry " << i;
  }
}

TEST_F(RSignalGeneratorTest, TransformsMapPositionsAndLevels)
{
  // The default transforms are identities.
  g->TransformEnable = 1;
  g->AmplitudeTransformEnable = 1;
  g->SignalGeneratorCompute();
  // Positions are read at i / 8191 of the period.
  for (int32_t i : {0, 1000, 2048, 6144, 8000})
  {
    const double p = i * 8192.0 / 8191.0;
    const int32_t j = static_cast<int32_t>(p);
    const double f = p - j;
    EXPECT_NEAR(g->table[i], sine[j] * (1 - f) + sine[(j + 1) % 8192] * f, 2e-5) << i;
  }
  // Levels mapped onto (v + 1) / 2.
  g->TransformEnable = 0;
  g->AmplitudeTransform.GetPoint(0).y = 0.0;
  g->SignalGeneratorCompute();
  for (int32_t i : {0, 1000, 2048, 6144})
    EXPECT_NEAR(g->table[i], (sine[i] + 1) / 2, 1e-6) << i;
  // Skew keeps both ends of the period.
  g->AmplitudeTransformEnable = 0;
  g->Skew = 0.7;
  g->shapePosition = 12.0;
  g->SignalGeneratorCompute();
  EXPECT_NEAR(g->table[0], 1.0, 1e-6);
  EXPECT_NEAR(g->table[8191], SignalGeneratorShapeTable(12)[8191], 1e-6);
  EXPECT_NEAR(g->table[4096], SignalGeneratorShapeTable(12)[4096], 1e-3);
  EXPECT_GT(std::fabs(g->table[2048] - 0.75f), 0.01f);
}

TEST_F(RSignalGeneratorTest, EnvelopeAndStepsMix)
{
  g->EnvelopeDepth = 1.0;
  g->SignalGeneratorCompute();
  EXPECT_NEAR(g->table[2048], 1.0, 1e-6);
  EXPECT_NEAR(g->table[6144], -1.0, 1e-6);
  EXPECT_NEAR(g->table[0], 0.0, 1e-6);

  g->EnvelopeDepth = 0.0;
  g->StepDepth = 1.0;
  g->SignalGeneratorCompute();
  EXPECT_FLOAT_EQ(g->table[0], 1.0f);
  EXPECT_FLOAT_EQ(g->table[1023], 1.0f);
  EXPECT_FLOAT_EQ(g->table[1024], -1.0f);
  // A rising step from the lowest level: (f + 1) T - 1.
  g->stepTypes[0] = 1;
  g->SignalGeneratorCompute();
  EXPECT_FLOAT_EQ(g->table[0], -1.0f);
  EXPECT_NEAR(g->table[1023], 1.0f, 1e-2);
  g->StepBaseLowest = 0;
  g->SignalGeneratorCompute();
  EXPECT_FLOAT_EQ(g->table[0], 0.0f);

  // Steps at 0.5 with no envelope: the steps weigh 0.25 against the shape's 0.5.
  g->stepTypes[0] = 0;
  g->StepDepth = 0.5;
  g->SignalGeneratorCompute();
  std::vector<float> raw(SignalTableSize);
  float peak = 0;
  for (int32_t i = 0; i < SignalTableSize; ++i)
  {
    raw[i] = sine[i] * 0.5f + ((i / 1024) % 2 ? -0.25f : 0.25f);
    peak = std::max(peak, std::fabs(raw[i]));
  }
  for (int32_t i : {0, 1000, 3000, 5000})
    EXPECT_NEAR(g->table[i], raw[i] / peak, 1e-5) << i;
}

TEST_F(RSignalGeneratorTest, PhaseHalveAndHarmonicOperations)
{
  g->Phase = 0.5;
  g->SignalGeneratorCompute();
  for (int32_t i : {0, 100, 4096, 8000})
    EXPECT_FLOAT_EQ(g->table[i], sine[(i + 4096) % 8192]) << i;
  g->Phase = 1.0;
  g->SignalGeneratorCompute();
  EXPECT_FLOAT_EQ(g->table[100], sine[100]);

  g->Phase = 0.0;
  g->Halve = 1.0;
  g->SignalGeneratorCompute();
  EXPECT_NEAR(g->table[4095], 1.0, 1e-3);
  EXPECT_NEAR(g->table[8190], 0.0, 1e-6);

  g->Halve = 0.0;
  g->Harmonic[1] = 1.0;  // the third harmonic
  g->SignalGeneratorCompute();
  std::vector<double> raw(SignalTableSize);
  double peak = 0;
  for (int32_t i = 0; i < SignalTableSize; ++i)
  {
    raw[i] = sine[i] + sine[(i * 3) % 8192];
    peak = std::max(peak, std::fabs(raw[i]));
  }
  EXPECT_NEAR(g->table[700], raw[700] / peak, 1e-5);
}

TEST_F(RSignalGeneratorTest, SmoothingKernelWidthsAndPaths)
{
  RSignalSmoothingFilter direct;
  RSignalSmoothingFilter viaFFT;
  const struct
  {
    double smoothness;
    int32_t n;
  } cases[] = {{0.1, 26}, {0.2, 52}, {1.0, 256}};
  std::vector<float> in(SignalTableSize), a(SignalTableSize), b(SignalTableSize);
  for (int32_t i = 0; i < SignalTableSize; ++i)
    in[i] = SignalGeneratorShapeTable(11)[i];
  for (const auto& k : cases)
  {
    direct.SmoothingKernelSetup(k.smoothness * 256);
    viaFFT.SmoothingKernelSetup(k.smoothness * 256);
    EXPECT_EQ(direct.halfWidth, k.n);
    float sum = 0;
    for (float v : direct.kernel)
      sum += v;
    EXPECT_NEAR(sum, 1.0f, 1e-5);
    direct.SmoothingFilterApply(a.data(), in.data(), SignalTableSize, false);
    viaFFT.SmoothingFilterApply(b.data(), in.data(), SignalTableSize, true);
    if (k.n > 30)
    {
      EXPECT_EQ(viaFFT.preparedSize, 16384);
    }
    for (int32_t i = 0; i < SignalTableSize; i += 31)
      EXPECT_NEAR(a[i], b[i], 1e-4) << i;
    // Circular: the jump at the wrap is smoothed like the one in the middle.
    EXPECT_NEAR(a[0], -a[4096], 1e-4);
  }
}

TEST_F(RSignalGeneratorTest, HarmonicsModeSynthesisesPartials)
{
  g->mode = 1;
  g->Count = 1;
  g->SignalGeneratorCompute();
  for (int32_t i = 0; i < SignalTableSize; i += 211)
    EXPECT_NEAR(g->table[i], sine[i], 1e-4) << i;
  g->Phases[0] = 0.25f;
  g->SignalGeneratorCompute();
  EXPECT_NEAR(g->table[0], 1.0, 1e-4);
  EXPECT_NEAR(g->table[2048], 0.0, 1e-4);
}

TEST_F(RSignalGeneratorTest, SpectrumOfSquareAndSaw)
{
  std::vector<float> square(SignalTableSize);
  for (int32_t i = 0; i < SignalTableSize; ++i)
    square[i] = i < 4096 ? 1.0f : -1.0f;
  g->SetHarmonicsFromPeriod(square.data());
  EXPECT_EQ(g->mode, 1);
  for (int32_t n : {1, 2, 3, 4, 5, 9, 15, 101})
    EXPECT_NEAR(g->Magnitudes[n - 1], n % 2 ? 1 / std::sqrt(double(n)) : 0.0, 1e-2) << "square harmonic " << n;
  EXPECT_NEAR(g->Phases[0], 0.0, 1e-3);

  g->SetHarmonicsFromPeriod(SignalGeneratorShapeTable(12));
  for (int32_t n : {1, 2, 3, 8, 100, 256})
    EXPECT_NEAR(g->Magnitudes[n - 1], (1 / std::sqrt(double(n)) - 1 / 16.0) / (1 - 1 / 16.0), 1e-2)
      << "saw harmonic " << n;
}

TEST_F(RSignalGeneratorTest, CustomSample)
{
  RAudioSample empty;
  try
  {
    g->SetCustomSample(empty);
    FAIL();
  }
  catch (const RException& error)
  {
    EXPECT_EQ(error.GetMessage(), RString("Specified sample is empty"));
  }
  EXPECT_EQ(g->customSampleEnabled, 0);

  RAudioSample sample;
  sample.SetFormat(1, 44100.0, 100, false);
  for (int32_t i = 0; i < 100; ++i)
    sample.data[0][i] = 0.5f - i * 0.02f;
  g->SetCustomSample(sample);
  EXPECT_EQ(g->customSampleEnabled, 1);
  EXPECT_FLOAT_EQ(g->customSample[0], 0.5f / 1.48f);
  EXPECT_FLOAT_EQ(g->customSample[8191], (0.5f - 99 * 0.02f) / 1.48f);
  EXPECT_FLOAT_EQ(g->customSample[4096], (0.5f - 50 * 0.02f) / 1.48f);
  g->customSampleDepth = 1.0;
  g->SignalGeneratorCompute();
  EXPECT_NEAR(g->table[4096], (0.5f - 50 * 0.02f) / 1.48f, 1e-6);
  // Disabled, its depth is reset at the next computation.
  g->customSampleEnabled = 0;
  g->SignalGeneratorCompute();
  EXPECT_DOUBLE_EQ(g->customSampleDepth, 0.0);
}

TEST_F(RSignalGeneratorTest, GeneratedSpectrumIsSeeded)
{
  g->Seed = 12345;
  g->FundamentalMinimum = 1.0;
  g->AnalyseCustomSample();
  EXPECT_EQ(g->status, RString("Sample not loaded or too short."));
  std::vector<float> first(g->Magnitudes, g->Magnitudes + SignalMaxHarmonics);
  std::vector<float> phases(g->Phases, g->Phases + SignalMaxHarmonics);
  EXPECT_FLOAT_EQ(g->Magnitudes[0], 1.0f);
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
  {
    EXPECT_GE(g->Magnitudes[i], 0.0f);
    EXPECT_LE(g->Magnitudes[i], 1.0f);
  }
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
    g->Phases[i] = 0.0f;
  g->AnalyseCustomSample();
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
  {
    EXPECT_FLOAT_EQ(g->Magnitudes[i], first[i]) << i;
    EXPECT_FLOAT_EQ(g->Phases[i], phases[i]) << i;
  }
  // Post-processing keeps the range.
  g->Harmonize = 0.8;
  g->Compress = 0.5;
  g->Noise = 0.3;
  g->AnalyseCustomSample();
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
  {
    EXPECT_GE(g->Magnitudes[i], 0.0f);
    EXPECT_LE(g->Magnitudes[i], 1.0f);
  }
}

TEST_F(RSignalGeneratorTest, LoadedSampleGetsItsPitchDetected)
{
  const double rate = 44100.0;
  const double pitch = 220.0;
  g->loadedSample.SetFormat(1, rate, 44100, false);
  for (int32_t i = 0; i < 44100; ++i)
    g->loadedSample.data[0][i] = static_cast<float>(0.8 * std::sin(2 * Pi * pitch * i / rate));
  g->SampleRatio = 1.0;
  g->AnalyseCustomSample();
  const RString expected("Sample analyzed successfuly.");
  ASSERT_EQ(RString::Compare(g->status, 0, expected, 0, expected.GetLength()), 0)
    << g->status.ToSingleByte(true).GetData();
  EXPECT_GE(g->status.FindNoCase(RString("Detected pitch 2")), 0);
  EXPECT_EQ(g->mode, 1);
  EXPECT_EQ(g->periodSample.frames, SignalTableSize);
  EXPECT_FLOAT_EQ(g->Magnitudes[0], 1.0f);
  for (int32_t n = 2; n <= 8; ++n)
    EXPECT_LT(g->Magnitudes[n - 1], 0.2f) << n;
}

TEST_F(RSignalGeneratorTest, RandomizeHarmonics)
{
  g->Seed = 77;
  g->RandomizeHarmonics(0.1);
  EXPECT_EQ(g->Seed, 77);
  EXPECT_LE(std::fabs(g->Harmonicity - 0.5), 0.1 + 1e-12);
  EXPECT_LE(std::fabs(g->Slope + 0.5), 0.1 + 1e-12);
  EXPECT_GE(g->Noise, 0.0);
  g->RandomizeHarmonics(1.0);
  EXPECT_NE(g->Seed, 77);
  EXPECT_GE(g->Harmonicity, -1.0);
  EXPECT_LE(g->Harmonicity, 1.0);
}

void SetNormalSettings(RSignalGenerator& g)
{
  g.shapePosition = 7.3;
  g.Smoothness = 0.2;
  g.EnvelopeDepth = 0.4;
  g.envelope.GetPoint(1).y = 0.6;
  g.StepItemCount = 5;
  g.StepDepth = 0.3;
  g.StepBaseLowest = 0;
  g.stepValues[2] = 0.25f;
  g.stepTypes[3] = 19;
  g.customSampleEnabled = 1;
  g.customSampleDepth = 0.2;
  for (int32_t i = 0; i < SignalTableSize; ++i)
    g.customSample[i] = static_cast<float>(std::sin(i * 0.01));
  g.Phase = 0.1;
  g.Halve = -0.3;
  g.Harmonic[1] = 0.5;
  g.HarmonicPhase[1] = 0.25;
  g.TransformEnable = 1;
  g.Transform.GetPoint(1).y = 0.9;
  g.AmplitudeTransformEnable = 1;
  g.SignalGeneratorCompute();
}

TEST_F(RSignalGeneratorTest, NormalModeStoreAndLoadRoundTrip)
{
  SetNormalSettings(*g);
  RXmlItem stored;
  stored.name = RString("Generator");
  EXPECT_TRUE(g->Store(&stored));
  // Through the document text and back.
  RMemoryStream stream;
  stored.SaveToStream(stream, true, RString("utf-8"));
  stream.Seek(0, RStream::kFromStart);
  RXmlItem item;
  ASSERT_TRUE(item.LoadFromStream(stream));
  RSignalGenerator loaded;
  loaded.Load(&item);
  EXPECT_DOUBLE_EQ(loaded.shapePosition, 7.3);
  EXPECT_DOUBLE_EQ(loaded.Smoothness, 0.2);
  EXPECT_DOUBLE_EQ(loaded.EnvelopeDepth, 0.4);
  EXPECT_EQ(loaded.StepItemCount, 5);
  EXPECT_EQ(loaded.StepBaseLowest, 0);
  EXPECT_FLOAT_EQ(loaded.stepValues[2], 0.25f);
  EXPECT_EQ(loaded.stepTypes[3], 19);
  EXPECT_EQ(loaded.customSampleEnabled, 1);
  EXPECT_DOUBLE_EQ(loaded.HarmonicPhase[1], 0.25);
  EXPECT_EQ(loaded.TransformEnable, 1);
  EXPECT_DOUBLE_EQ(loaded.Transform.GetPoint(1).y, 0.9);
  for (int32_t i = 0; i <= SignalTableSize; i += 37)
    ASSERT_FLOAT_EQ(loaded.table[i], g->table[i]) << i;

  // StepBaseLowest set stores no attribute; a missing custom sample disables it.
  g->StepBaseLowest = 1;
  g->customSampleEnabled = 0;
  RXmlItem second;
  g->Store(&second);
  EXPECT_FALSE(second.FindSubItem(RString("Step"))->HasAttribute(RString("StepBaseLowest")));
  EXPECT_EQ(second.FindSubItem(RString("CustomSample")), nullptr);
  loaded.Load(&second);
  EXPECT_EQ(loaded.StepBaseLowest, 1);
  EXPECT_EQ(loaded.customSampleEnabled, 0);
  EXPECT_DOUBLE_EQ(loaded.customSampleDepth, 0.0);

  second.SetAttribute(RString("Smoothness"), RString("7"));
  loaded.Load(&second);
  EXPECT_DOUBLE_EQ(loaded.Smoothness, 1.0);
}

TEST_F(RSignalGeneratorTest, HarmonicsModeStoreAndLoad)
{
  g->mode = 1;
  g->Count = 3;
  g->Magnitudes[1] = 0.5f;
  g->Phases[2] = 0.125f;
  g->Seed = -42;
  g->Sharpen = 0.3;
  g->SampleFilePath = RString("C:/a.wav");
  g->SignalGeneratorCompute();
  RXmlItem item;
  g->Store(&item);
  EXPECT_FALSE(item.HasAttribute(RString("value")));
  EXPECT_EQ(item.FindSubItem(RString("Envelope")), nullptr);

  RSignalGenerator loaded;
  loaded.shapePosition = 3.0;
  loaded.Load(&item);
  EXPECT_EQ(loaded.mode, 1);
  EXPECT_EQ(loaded.Count, 3);
  EXPECT_FLOAT_EQ(loaded.Magnitudes[1], 0.5f);
  EXPECT_FLOAT_EQ(loaded.Phases[2], 0.125f);
  EXPECT_EQ(loaded.Seed, -42);
  EXPECT_DOUBLE_EQ(loaded.Sharpen, 0.3);
  EXPECT_EQ(loaded.SampleFilePath, RString("C:/a.wav"));
  EXPECT_DOUBLE_EQ(loaded.shapePosition, 3.0);
  for (int32_t i = 0; i < SignalTableSize; i += 101)
    ASSERT_FLOAT_EQ(loaded.table[i], g->table[i]) << i;

  // The older form keeps the spectrum in attribute families X and Y.
  RXmlItem old;
  old.SetAttribute(RString("Mode"), RString("Harmonics"));
  RXmlItem* h = old.GetOrAddSubItem(RString("Harmonics"));
  h->SetAttributeInt(RString("Count"), 2);
  h->SetAttribute(RString("X0"), RString("0.25"));
  h->SetAttribute(RString("X1"), RString("0.75"));
  h->SetAttribute(RString("Y1"), RString("0.5"));
  loaded.Load(&old);
  EXPECT_FLOAT_EQ(loaded.Magnitudes[0], 0.25f);
  EXPECT_FLOAT_EQ(loaded.Magnitudes[1], 0.75f);
  EXPECT_FLOAT_EQ(loaded.Phases[1], 0.5f);
  RXmlItem again;
  loaded.Store(&again);
  EXPECT_NE(again.FindSubItem(RString("Harmonics"))->FindSubItem(RString("Magnitudes")), nullptr);
}

TEST_F(RSignalGeneratorTest, CopySharesTheLock)
{
  SetNormalSettings(*g);
  RSignalGenerator copy;
  copy = *g;
  EXPECT_EQ(&copy.GetLock(), &g->GetLock());
  EXPECT_EQ(copy.envelope.GetPointCount(), g->envelope.GetPointCount());
  copy.SignalGeneratorCompute();
  for (int32_t i = 0; i < SignalTableSize; i += 53)
    ASSERT_FLOAT_EQ(copy.table[i], g->table[i]) << i;
}

}  // namespace
