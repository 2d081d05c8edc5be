// Value controls read from random XML elements and random saved state: only clear errors,
// and the control stays usable.

#include <string>

#include "ValueControlTestSupport.h"
#include "controls/panel/RSelector.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "foundation/RException.h"
#include "support/SeededRandom.h"

namespace {

// Drives value controls with random input in 400 rounds. A round builds one of five control kinds
// on the shared window, loads a random XML element and then a random saved state into it, and runs
// its operations on whatever state that left. An RException is tolerated from the two loads only;
// one thrown later fails the test. The round's generator is seeded from the fuzz seed and the
// round number, so a round can be repeated alone, and adding or moving a draw changes what the
// later draws of that round give.
const char* const kTypes[] = {"int32", "int64", "int16", "float", "double", "stepdouble", "percents", "frequency",
                              "frequencylog", "volume", "panorama", "pitch", "enum", "", "INT32", "nothing"};
const char* const kAttributes[] = {"type", "min", "max", "default", "value", "inc", "maxinc", "format", "id"};
const char* const kTexts[] = {"0", "-1", "100", "1e308", "-1e308", "nan", "inf", "abc", "{0}", "{", "7.5", "",
                              "2147483648", "-2147483649", "0x10", " 3"};

std::string Pick(SeededRandom& random, const char* const* list, size_t n) { return list[random.Below(n)]; }

void FillRandomValue(SeededRandom& random, RXmlItem& element)
{
  // Zero to five draws. A name can come up twice, so the element may end with fewer attributes
  // than draws.
  const size_t count = random.Below(6);
  for (size_t i = 0; i < count; ++i)
  {
    const std::string name = Pick(random, kAttributes, std::size(kAttributes));
    // A type gets a type name, valid or not, and the other attributes get a number-like text, so
    // the two kinds of bad input are not mixed.
    const std::string text = name == "type" ? Pick(random, kTypes, std::size(kTypes)) : Pick(random, kTexts, std::size(kTexts));
    element.SetAttribute(RString::FromText(name.c_str()), RString::FromText(text.c_str()));
  }
}

class RValueControlXmlFuzz : public RValueControlWindow
{
};

TEST_F(RValueControlXmlFuzz, RandomElementsAndStatesLeaveUsableControls)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  for (int32_t round = 0; round < 400; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RControlValue* control = nullptr;
    switch (random.Below(5))
    {
    case 4:
      control = new RSwitcher(window.get(), "switcher", nullptr, false);
      break;
    case 0:
      control = new RKnob(window.get(), "knob", nullptr, false);
      break;
    case 1:
      control = new RTracker(window.get(), "tracker", nullptr, false);
      break;
    case 2:
      control = new RRotator(window.get(), "rotator", nullptr, false);
      break;
    default:
      control = new RValueButton(window.get(), "button", nullptr, false);
      break;
    }
    RXmlItem element;
    element.name = RString("knob");
    // About three rounds in four have a value element and one in three has a maximum, so missing
    // elements are covered too.
    if (random.Below(4) != 0)
      FillRandomValue(random, *element.GetOrAddSubItem(RString("value")));
    if (random.Below(3) == 0)
      FillRandomValue(random, *element.GetOrAddSubItem(RString("maxvalue")));
    try
    {
      // After an exception the control is kept as the failed load left it, and the state is loaded
      // on top of that.
      control->LoadFromXml(element);
    }
    catch (const RException&)
    {
    }
    RXmlItem state;
    FillRandomValue(random, state);
    if (random.Below(2))
      FillRandomValue(random, *state.GetOrAddSubItem(RString("MaxValue")));
    try
    {
      control->LoadState(state);
    }
    catch (const RException&)
    {
    }
    // Still usable: what the style draws lies in range, the text is built, every operation is safe.
    if (auto* tracker = dynamic_cast<RTracker*>(control))
    {
      // The preset -1 lies outside 0..1, so a call that leaves an output unwritten fails the check
      // below.
      double low = -1;
      double high = -1;
      tracker->GetDrawnRange(low, high);
      EXPECT_TRUE(low >= 0.0 && low <= 1.0 && high >= 0.0 && high <= 1.0) << round << " " << low << " " << high;
    }
    // Steps run from -100 to 99.
    control->StepValue(int32_t(random.Below(200)) - 100, random.Below(2) != 0);
    // Gives -1.00 to 1.99, which passes both ends of the normalized range.
    control->SetNormalizedValue(double(random.Below(300)) / 100.0 - 1.0, random.Below(2) != 0);
    control->CycleStep(int32_t(random.Below(7)) - 3);
    control->ResetToDefault();
    (void)control->GetContent().GetText();
    RXmlItem stored;
    control->StoreState(stored);
    delete control;

    // The selector's saved index.
    RSelector selector(window.get(), "selector", nullptr, false);
    RXmlItem selected;
    selected.SetAttribute(RString("selected"), RString::FromText(Pick(random, kTexts, std::size(kTexts)).c_str()));
    selector.LoadState(selected);
    // The selector has no items, so whatever index was saved, "100" or "nan" alike, 0 is expected.
    EXPECT_EQ(selector.GetSelected(), 0);
  }
}

}  // namespace
