// Stored MIDI controller setups are outside data (presets, shared files): bounded, seeded
// random setups are loaded, must land within the ranges the assignments know, drive the
// parameters only within 0..1 and store back to what they loaded.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "plugin/KnobsTestProduct.h"
#include "support/SeededRandom.h"

namespace
{
using Adapter = RAudioEffectPluginToAudioPluginAdapter;

using Knobs = RKnobsTestProduct;

// Both key tables are counted with std::size further down, so a key added here is drawn without
// another edit. It can also change which setup a given seed yields.
const char* const kControllerKeys[] = {"Enabled", "ParameterName", "Value", "MaxValue", "Range",
                                       "Channel", "Controller",    "FullRange", "Invert"};
const char* const kNoteKeys[] = {"Enabled", "ParameterName", "Mode", "Logarithmic", "Channel", "Note", "Value", "MaxValue"};
// Values are drawn without regard to the key, so a channel can receive "Linear". Several pairs
// straddle a limit checked below: 16 and 17 for channels, 131 and 132 for controllers. 128 is one
// past the highest note, and 9999999999 does not fit into 32 bits.
const char* const kValues[] = {"1", "0", "-1", "17", "16", "131", "132", "128", "2147483647", "-2147483648",
                               "9999999999", "nan", "-nan", "inf", "-inf", "1e308", "-1e308", "0.5", "", "Z",
                               "A", "B", "Switch", "On/Off", "Linear", "5", "6", "300", " 4 ", "0x10"};

RString Pick(SeededRandom& random, const char* const* values, size_t count)
{
  return RString(values[random.Below(count)]);
}

// A setup with random children, attributes and values, some of them repeated or missing.
void MakeSetup(SeededRandom& random, RXmlItem& root)
{
  // Each list is tied to its own child name and key table, so both kinds go through the same loop.
  const struct
  {
    const char* list;
    const char* child;
    const char* const* keys;
    size_t keyCount;
  } kinds[2] = {{"Controllers", "Controller", kControllerKeys, std::size(kControllerKeys)},
                {"NoteControllers", "NoteController", kNoteKeys, std::size(kNoteKeys)}};
  for (const auto& kind : kinds)
  {
    // About one setup in eight lacks a given list altogether, so loading also meets a missing
    // list, not just an empty one.
    if (random.Below(8) == 0)
      continue;
    RXmlItem* list = root.GetOrAddSubItem(RString(kind.list));
    const size_t children = random.Below(40);
    for (size_t i = 0; i < children; ++i)
    {
      auto* child = new RXmlItem();
      // The cast comes before the subtraction so that a draw of 0 gives "Controller-2" and not a
      // wrapped unsigned number. Numbers run from -2 to 33, and with up to 39 children some names
      // occur twice.
      child->name = RString(kind.child) + RString::FromInteger(int32_t(random.Below(36)) - 2);
      // Up to 11 draws from 8 or 9 keys, so a key can be set more than once and others stay
      // absent.
      const size_t attributes = random.Below(12);
      for (size_t a = 0; a < attributes; ++a)
        child->SetAttribute(Pick(random, kind.keys, kind.keyCount), Pick(random, kValues, std::size(kValues)));
      list->AppendChild(child);
    }
  }
}

bool Fraction(const RParameterDescription& description)
{
  // Comparisons with NaN are false, so a NaN fails here as well as a value outside 0..1.
  const double v = description.data.real.current;
  return v >= 0.0 && v <= 1.0;
}

void ExpectWithinRanges(Adapter& adapter)
{
  for (const Adapter::RController& c : adapter.controllers)
  {
    EXPECT_TRUE(c.channel >= 0 && c.channel <= 16) << c.channel;
    EXPECT_TRUE(c.controller >= 0 && c.controller <= 131) << c.controller;
    EXPECT_TRUE(c.rangeMode >= 0 && c.rangeMode <= 4) << c.rangeMode;
    EXPECT_TRUE(Fraction(c.value) && Fraction(c.maxValue) && Fraction(c.range));
    EXPECT_TRUE(c.parameterIndex >= 0 && c.parameterIndex < adapter.GetParameterCount());
  }
  for (const Adapter::RNoteController& n : adapter.noteControllers)
  {
    EXPECT_TRUE(n.channel >= 0 && n.channel <= 16) << n.channel;
    EXPECT_TRUE(n.note >= 0 && n.note <= 127) << n.note;
    EXPECT_TRUE(n.mode >= 0 && n.mode <= 5) << n.mode;
    EXPECT_TRUE(Fraction(n.value) && Fraction(n.maxValue));
    EXPECT_TRUE(n.parameterIndex >= 0 && n.parameterIndex < adapter.GetParameterCount());
  }
}

// The stored setup, and its bytes.
std::string Saved(Adapter& adapter, RXmlItem& item)
{
  // Both saves use the same root name, so their bytes differ only if the stored content does.
  item.name = RString("preset");
  RStoreContext context{true, &item};
  adapter.StoreControllers(&context);
  RMemoryStream stream;
  item.SaveToStream(stream, true, RString("utf-8"));
  // The length comes from the stream and not from a terminator, and the bytes are copied before
  // the stream goes away.
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}
}  // namespace

TEST(MIDISetupFuzz, HostileSetupsLoadWithinRangeAndDriveOnlyFractions)
{
  // One adapter serves all rounds, so each setup is loaded over what the previous round left
  // behind.
  auto adapter = std::make_unique<Adapter>();
  adapter->Initialize(RString("MIDI Setup Fuzz"), RString("Ostrevo"), &Knobs::Entry, 450, 0);
  ASSERT_NE(adapter->product, nullptr);
  adapter->controllersEnabled = true;
  adapter->noteControllersEnabled = true;
  auto* product = static_cast<Knobs*>(adapter->product);
  const uint32_t fuzzSeed = FuzzSeed(0x4D494449u);
  for (int32_t round = 0; round < 150; ++round)
  {
    // Each round draws from its own seed, so its setup and messages do not depend on how many
    // numbers earlier rounds used.
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    SCOPED_TRACE(round);
    RXmlItem setup;
    setup.name = RString("preset");
    MakeSetup(random, setup);
    RStoreContext load{false, &setup};
    adapter->StoreControllers(&load);
    ExpectWithinRanges(*adapter);

    for (int32_t message = 0; message < 40; ++message)
    {
      const int32_t channel = int32_t(random.Below(16));
      const double value = double(random.Below(128)) / 127.0;
      switch (random.Below(4))
      {
        case 0:
          adapter->ProcessMIDIController(0, 0.0, channel, int32_t(random.Below(128)), value);
          break;
        case 1:
          // Stretches 0..1 to the -1..1 of a bend: 0 becomes -1 and 127/127 becomes 1.
          adapter->ProcessPitchBend(0, 0.0, channel, value * 2.0 - 1.0);
          break;
        case 2:
          adapter->ProcessAftertouch(0, 0.0, channel, -1, value);
          break;
        default:
        {
          RMIDINoteEvent note{0, 0.0, int8_t(channel), int8_t(random.Below(128)), value, random.Below(2) == 0, 0, 0, false};
          adapter->ProcessNote(&note);
        }
      }
    }
    for (const RParameterDescription& d : product->descriptions)
      EXPECT_TRUE(d.data.real.current >= 0.0 && d.data.real.current <= 1.0) << d.data.real.current;

    // What loaded stores back to a setup that loads the same.
    RXmlItem stored;
    // The first save is the reference, not the random setup: a channel of "17" cannot survive
    // loading, so the original need not match what is stored.
    const std::string saved = Saved(*adapter, stored);
    RStoreContext reload{false, &stored};
    adapter->StoreControllers(&reload);
    RXmlItem again;
    EXPECT_EQ(Saved(*adapter, again), saved);
  }
}
