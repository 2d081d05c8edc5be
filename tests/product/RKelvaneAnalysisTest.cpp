/*
 * Checks two parts of the plugin's group work: the analysis that finds each member's delay and
 * polarity, and the cancellation curves that members of a group share. The detection tests build
 * an RTestGroup from track offsets, gains and signs, run it, and compare the members' results with
 * values worked out from the offsets. The cancellation tests process blocks directly and read the
 * static group data. That data is indexed by group number and outlives a plugin, so these tests
 * use different groups, 7 to 10.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "foundation/RRandom.h"
#include "tests/support/KelvaneTestSupport.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

// Capture of 131,072 samples plus arming and margin, in 512-sample blocks.
constexpr int32_t kBlocks = 4 + 256 + 40;

// Expected delays are the latest offset minus the member's own, so that all line up with the
// latest track. In EightTracksSpread the latest is 800, so the track at 523 gets 277 and the one
// at 800 gets 0.
struct DetectionCase
{
  const char* name;
  std::vector<RTestTrack> tracks;
  // With 1 the negated track is reported as inverted; with 0 the same tracks give the same delays
  // but no inversion.
  int32_t algorithm;
  std::vector<int32_t> delays;
  std::vector<bool> inverted;
};

class DetectionTest : public ::testing::TestWithParam<DetectionCase>
{
};

TEST_P(DetectionTest, DelaysPolaritiesAndAlignedSum)
{
  const DetectionCase& c = GetParam();
  RTestGroup group(c.tracks, 1, kBlocks);
  for (auto& member : group.members)
    member->parameters[Plugin::AlgorithmParameter].data.enumeration.current = c.algorithm;
  ASSERT_TRUE(group.Run(true, true));
  for (size_t i = 0; i < c.tracks.size(); ++i)
  {
    EXPECT_EQ(group.members[i]->requestedDelay.load(), c.delays[i]) << "member " << i;
    EXPECT_EQ(group.members[i]->invertPhase.load(), c.inverted[i]) << "member " << i;
    // INT_MAX marks a finished analysis, and the captured count is back at 0.
    EXPECT_EQ(group.members[i]->captureState.load(), INT_MAX);
    EXPECT_EQ(group.members[i]->captured, 0);
  }
  // The last blocks run with the new delays: the group's sum is the sum of the lined-up tracks.
  double worst = 0.0, level = 0.0;
  // Only the last 16 blocks are compared, since earlier output still has the delays from before
  // the analysis.
  for (int32_t t = (kBlocks - 16) * RTestGroup::BlockSize; t < kBlocks * RTestGroup::BlockSize; ++t)
  {
    const double expected = group.AlignedSum(t, c.delays, c.inverted);
    worst = std::max(worst, std::fabs(group.OutputSum(t) - expected));
    level = std::max(level, std::fabs(expected));
  }
  EXPECT_LT(worst, 1e-5);
  // Guards against a silent stretch, where the difference above would be near zero whatever the
  // delays.
  EXPECT_GT(level, 0.02);
}

// Offsets and negated must have the same length, because both are read with one index. Gains
// repeat after eight tracks. A main of -1 matches no index, so no track is the main one.
std::vector<RTestTrack> Tracks(const std::vector<int32_t>& offsets, const std::vector<bool>& negated, int32_t main)
{
  std::vector<RTestTrack> tracks;
  const float gains[] = {1.0f, 0.7f, 0.45f, 0.9f, 0.6f, 0.8f, 0.5f, 0.35f};
  for (size_t i = 0; i < offsets.size(); ++i)
    tracks.push_back({offsets[i], gains[i % 8], bool(negated[i]), int32_t(i) == main});
  return tracks;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, DetectionTest,
    ::testing::Values(
        DetectionCase{"Delay20", Tracks({0, 20}, {false, false}, 0), 1, {20, 0}, {false, false}},
        DetectionCase{"Delay20NegatedWithPhase", Tracks({0, 20}, {false, true}, 0), 1, {20, 0}, {false, true}},
        DetectionCase{"Delay20NegatedStandard", Tracks({0, 20}, {false, true}, 0), 0, {20, 0}, {false, false}},
        DetectionCase{"EightTracksSpread", Tracks({400, 0, 800, 523, 143, 711, 311, 437},
                                                  {false, false, true, false, false, true, false, false}, 0),
                      1, {400, 800, 0, 277, 657, 89, 489, 363},
                      {false, false, true, false, false, true, false, false}}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

TEST(DetectionEdgeTest, RandomReferenceWithoutMainTrack)
{
  // Pick a seed whose next draw makes the negated member 1 the reference.
  uint32_t seed = 1;
  // Repeats the generator's step to predict its draw modulo the four members. Seed 1 already fits:
  // 214013 + 2531011 = 2745024, shifted right by 16 is 41, and 41 % 4 is 1.
  while ((((seed * 214013u + 2531011u) >> 16) % 4u) != 1u)
    ++seed;
  RTestGroup group(Tracks({10, 0, 35, 60}, {false, true, false, false}, -1), 2, kBlocks);
  // Set after the group is built and right before the run, so draws made while building cannot use
  // up the chosen one.
  RRandom::SetState(seed);
  ASSERT_TRUE(group.Run(true, true));
  const int32_t expectedDelays[] = {50, 60, 25, 0};
  // Polarity is relative to the reference. Member 1 is itself negated, so it stays as it is and
  // the three others are inverted.
  const bool expectedInverted[] = {true, false, true, true};
  for (int32_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(group.members[size_t(i)]->requestedDelay.load(), expectedDelays[i]) << i;
    EXPECT_EQ(group.members[size_t(i)]->invertPhase.load(), expectedInverted[i]) << i;
  }
}

TEST(DetectionEdgeTest, OffsetBeyondMaximumDelayIsNotFound)
{
  std::vector<RTestTrack> tracks = Tracks({0, 1000}, {false, false}, 0);
  for (RTestTrack& track : tracks)
    track.rate = 44100.0;
  RTestGroup group(tracks, 3, 4 + 256 + 8);
  ASSERT_TRUE(group.Run(true, true));
  // The window allows computed delays of -441 ... 441 only.
  for (auto& member : group.members)
  {
    EXPECT_NE(member->requestedDelay.load(), 1000);
    // 882 is the widest spread the window permits, from -441 to 441.
    EXPECT_LE(member->requestedDelay.load(), 882);
  }
}

TEST(DetectionEdgeTest, MemberAtAnotherRateKeepsItsDelay)
{
  std::vector<RTestTrack> tracks = Tracks({0, 30, 0}, {false, false, false}, 0);
  tracks[2].rate = 96000.0;
  // Member 2 has offset 0, so aligning it with the others would give 30. A remaining 7 shows that
  // it was left out.
  tracks[2].presetDelay = 7;
  RTestGroup group(tracks, 4, 4 + 256 + 8);
  group.laggard = 2;  // a 48 kHz member runs every group step
  ASSERT_TRUE(group.Run(true, true));
  EXPECT_EQ(group.members[0]->requestedDelay.load(), 30);
  EXPECT_EQ(group.members[1]->requestedDelay.load(), 0);
  EXPECT_EQ(group.members[2]->requestedDelay.load(), 7);
  EXPECT_EQ(group.members[2]->captureBuffers[0].GetCount(), 524288);
}

TEST(DetectionEdgeTest, LoneMemberOnlyFinishes)
{
  std::vector<RTestTrack> tracks = Tracks({0}, {false}, 0);
  // A computed delay for a single track would be 0, so the preset of 5 tells an untouched value
  // from a computed one.
  tracks[0].presetDelay = 5;
  RTestGroup group(tracks, 5, 4 + 256 + 8);
  ASSERT_TRUE(group.Run(true, true));
  EXPECT_EQ(group.members[0]->requestedDelay.load(), 5);
  EXPECT_FALSE(group.members[0]->invertPhase.load());
  EXPECT_EQ(group.members[0]->captured, 0);
}

TEST(DetectionEdgeTest, StoppedTransportTimesOutAndStaysArmed)
{
  // The 700 blocks are more than twice the 300 that the detection cases need, so the failed run is
  // not due to a short one.
  RTestGroup group(Tracks({0, 20}, {false, false}, 0), 6, 700);
  EXPECT_FALSE(group.Run(false, true));
  for (auto& member : group.members)
  {
    EXPECT_EQ(member->captured, 0);
    EXPECT_NE(member->captureState.load(), INT_MAX);
    EXPECT_EQ(member->requestedDelay.load(), 0);
  }
}

// Cancellation analyser, driven block by block on one thread.
struct PairRun
{
  explicit PairRun(float sign, int32_t group)
  {
    for (auto* plugin : {&a, &b})
    {
      plugin->parameters[Plugin::GroupParameter].data.enumeration.current = group;
      plugin->PrepareProcessing(1, 48000.0);
    }
    this->sign = sign;
  }

  // A tone at bin 100 plus a weaker one at bin 700.
  static float Signal(int64_t t)
  {
    // Both tones complete whole cycles in 4096 samples, 100 and 700 of them. Taking t from the
    // running time keeps the phase continuous across blocks of any length.
    return float(0.5 * std::sin(2.0 * M_PI * 100.0 * double(t) / 4096.0) +
                 0.1 * std::sin(2.0 * M_PI * 700.0 * double(t) / 4096.0));
  }

  void Block(int32_t count)
  {
    std::vector<float> x(static_cast<size_t>(count)), y(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
      x[size_t(i)] = Signal(time + i);
      // Filled before a.Process runs, because processing works in place and may overwrite x.
      y[size_t(i)] = sign * x[size_t(i)];
    }
    RProcessingContext context{120.0, position, 0.0, 4, 4};
    float* px[8] = {x.data()};
    float* py[8] = {y.data()};
    a.Process(&context, px, px, count);
    b.Process(&context, py, py, count);
    time += count;
    // Moves on by 1 per call, whatever the count. Both members see the same position within a call
    // and a new one in the next, which is what lets the group step run.
    position += 1.0;
  }

  Plugin a, b;
  float sign = 1.0f;
  int64_t time = 0;
  double position = 0.0;
};

TEST(CancellationTest, IdenticalMembersStayAtOne)
{
  PairRun run(1.0f, 7);
  for (int32_t i = 0; i < 100; ++i)
    run.Block(512);
  const RKelvaneGroupData& data = Plugin::sGroupData[7];
  // Covers every bin, including those without a tone, which must also read 1.
  for (int32_t k = 0; k < RKelvaneGroupData::BinCount; ++k)
  {
    ASSERT_NEAR(data.ratioCurve[k], 1.0f, 1e-3f) << k;
    ASSERT_NEAR(data.weightedCurve[k], 1.0f, 1e-3f) << k;
  }
  for (const auto* value : {&data.averageRatio, &data.deepestRatio, &data.averageWeighted, &data.deepestWeighted})
    EXPECT_NEAR(value->load(), 1.0, 1e-3);
}

TEST(CancellationTest, NegatedPairDrivesRatioTowardZero)
{
  PairRun run(-1.0f, 8);
  for (int32_t i = 0; i < 200; ++i)
    run.Block(512);
  const RKelvaneGroupData& data = Plugin::sGroupData[8];
  // Only the two bins with a tone are checked for cancellation.
  for (int32_t k : {100, 700})
    EXPECT_LT(data.ratioCurve[k], 0.01f) << k;
  // Weighted by level: near 0 in the loudest bin, about 1 - 0.2 at the tone a fifth as loud.
  EXPECT_LT(data.weightedCurve[100], 0.01f);
  EXPECT_NEAR(data.weightedCurve[700], 0.8f, 0.02f);
  EXPECT_LT(data.deepestRatio.load(), 0.01);
  EXPECT_LT(data.averageRatio.load(), 1.0);
}

TEST(CancellationTest, LongBlockRunsTwoSpectralStepsAndKeepsTheRest)
{
  PairRun run(-1.0f, 9);
  run.Block(10000);  // only records the position
  RProcessingContext context{120.0, 1.0, 0.0, 4, 4};
  EXPECT_EQ(run.a.StepGroup(&context), Plugin::sGroupStep[9]);
  // Two steps of 4096 use 8192 of the 10000 samples, and 1808 remain for the next step.
  EXPECT_EQ(run.a.analysisFramePosition, 1808);
  EXPECT_EQ(run.b.analysisFramePosition, 1808);
  const float f = float(run.a.smoothingFactor[0]);
  // The curve starts at 1 and the cancelled pair pulls it toward 0, so each step multiplies it by
  // the smoothing factor: 1, f, then f * f.
  EXPECT_NEAR(Plugin::sGroupData[9].ratioCurve[100], f * f, 1e-3f);
}

TEST(CancellationTest, MembersWithDifferentBlockLengthsStopAtTheShortest)
{
  Plugin a, b;
  for (auto* plugin : {&a, &b})
  {
    plugin->parameters[Plugin::GroupParameter].data.enumeration.current = 10;
    plugin->PrepareProcessing(1, 48000.0);
  }
  std::vector<float> x(3000, 0.25f);
  float* px[8] = {x.data()};
  RProcessingContext context{120.0, 0.0, 0.0, 4, 4};
  a.Process(&context, px, px, 3000);
  b.Process(&context, px, px, 1000);
  // A changed position makes the step run; at 0.0 it would look like the block already recorded.
  context.position = 1.0;
  a.StepGroup(&context);
  // Neither member has the 4096 samples of a spectral step, so nothing is consumed and each keeps
  // its own count.
  EXPECT_EQ(a.analysisFramePosition, 3000);
  EXPECT_EQ(b.analysisFramePosition, 1000);
}

} // namespace
