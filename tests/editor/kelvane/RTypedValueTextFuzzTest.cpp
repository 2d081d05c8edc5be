// Bounded random texts typed into value fields: the plug-in's parameters and a locked value
// take a finite value inside their range or refuse the text, and nothing else happens.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "editor/kelvane/RKelvaneParameterValue.h"
#include "editor/midi/RLockedValue.h"
#include "foundation/RException.h"
#include "foundation/RLock.h"
#include "plugin/effect/RParameterDescription.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "support/SeededRandom.h"
#include "values/RValueUnits.h"

namespace {

// MutateText splices these fragments into a start text: signs, units, decimal points and commas,
// hexadecimal, bytes outside ASCII, and numbers such as 1e999 that no finite double can hold.
const char* const Pieces[] = {"0",   "1",    "-",   "+",    ".",    ",",     "e",    "E308", "e-320", "inf", "nan",
                              "dB",  " ",    "ms",  "Hz",   "kHz",  "%",     "-inf", "1e999", "99999999999999999999",
                              "\t", "\xC3\xA9", "x", "0x1F", "--1", "1..2", "\xE2\x88\x9E", "\xE2\x88\x92", "-0"};

const char* const Starts[] = {"", "0", "12.5", "-40 dB", "100 ms", "48000", "50 %", "1e3", "Off", "On"};

std::string Typed(SeededRandom& random)
{
  // The start is often a text a field could plausibly hold, so many results lie close to valid
  // input instead of being plain noise.
  return MutateText(random, Starts[random.Below(std::size(Starts))], Pieces, 6);
}

TEST(RTypedValueTextFuzz, ParameterTextsGiveAFiniteValueInRangeOrARefusal)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  auto plugin = std::make_unique<RKelvaneAudioEffectPlugin>();
  for (int32_t round = 0; round < 4000; ++round)
  {
    // Each round seeds its own generator from the run's seed and the round number, so its text
    // does not depend on how many random numbers earlier rounds drew.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RParameterDescription& description =
        plugin->parameters[random.Below(RKelvaneAudioEffectPlugin::ParameterCount)];
    RKelvaneParameterValue value(description);
    const std::string text = Typed(random);
    try
    {
      value.ParseText(RString::FromText(text.c_str()));
    }
    catch (const RException& e)
    {
      // A refusal must be an RException that carries a message; an exception of another type
      // leaves the loop and fails the test.
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << text;
    }
    // Checked after acceptance and refusal alike. The plug-in lives through all rounds, so a
    // refused text has to leave the parameter at a value still in range.
    const double x = value.Get01();
    ASSERT_TRUE(std::isfinite(x)) << text;
    EXPECT_GE(x, 0.0) << text;
    EXPECT_LE(x, 1.0) << text;
    (void)value.GetValueText();
  }
}

TEST(RTypedValueTextFuzz, LockedValueTextsGiveAFiniteValueInRangeOrARefusal)
{
  const uint32_t fuzzSeed = FuzzSeed(20261228u);
  RLock lock;
  // The value works on this variable through the binding, so it is declared first and outlives it.
  // It starts inside the range, which lets a refused first text pass the checks below.
  double bound = 0.5;
  RLockedValue<RValuePercents> value(lock, RBinding<double>::Bind(&bound), 0.0, 1.0);
  for (int32_t round = 0; round < 4000; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    const std::string text = Typed(random);
    try
    {
      value.ParseText(RString::FromText(text.c_str()));
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << text;
    }
    ASSERT_TRUE(std::isfinite(bound)) << text;
    EXPECT_GE(bound, 0.0) << text;
    EXPECT_LE(bound, 1.0) << text;
    (void)value.GetText();
  }
}

}  // namespace
