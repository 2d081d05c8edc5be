// Bounded random preset items and clipboard texts for the step sequencer and colour editors:
// nothing throws, counts stay in 2..32, values in -1..1, shapes below 37.

#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dsp/generator/RSignalGenerator.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "io/RXmlClipboard.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"
#include "windowing/win32/RClipboard.h"

namespace {

// Loads 400 rounds of random presets into one step sequencer editor and random clipboard texts
// into one colour editor. The step editor works on a generator's own count, values and shapes, so
// the ranges are checked there after each load. Editors and generator outlive the rounds, so every
// preset lands on what the earlier ones left behind. Each round draws from its own seeded random
// source.
class REditorPresetFuzz : public RDialogTest
{
protected:
  // Joins 0 to 4 pieces, so the text may be empty, a plain number, or a mix such as "-1e309".
  static RString RandomText(SeededRandom& random)
  {
    static const char* const pieces[] = {"-", "+", "0", "1", "9", "32", "33", "1e9", "-1e309", "nan", "inf", ".",
                                         "0x", "e", " ", "ff", "FFFFFFFF", "\xC3\xA9", "99999999999999999999"};
    std::string text;
    for (size_t n = random.Below(5); n > 0; --n)
      text += pieces[random.Below(sizeof pieces / sizeof *pieces)];
    return RString::FromText(text.c_str());
  }
};

TEST_F(REditorPresetFuzz, HostilePresetsKeepTheStepsInRange)
{
  RSignalGenerator generator;
  RStepSequencerEditor editor(RString("StepSequencerEditor"), RString("Step sequencer"), &generator.StepItemCount,
                              generator.stepValues, &generator);
  RColorEditor colours(window.get(), "colour");
  const int32_t format = int32_t(RegisterPrivateClipboardFormat(RString("OstrevoColor")));
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  for (int32_t round = 0; round < 400; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem preset;
    for (size_t n = random.Below(8); n > 0; --n)
    {
      // Item and Types get an index from 0 to 39, so 32 to 39 name steps past the 32 that exist.
      const char* names[] = {"Count", "Item", "Types"};
      std::string name = names[random.Below(3)];
      if (name != "Count")
        name += std::to_string(random.Below(40));
      // About one value in four goes into a sub item's "value" instead of an attribute.
      if (random.Below(4) == 0)
        preset.GetOrAddSubItem(RString::FromText(name.c_str()))->SetAttribute(RString("value"), RandomText(random));
      else
        preset.SetAttribute(RString::FromText(name.c_str()), RandomText(random));
    }
    ASSERT_NO_THROW(editor.LoadPreset(preset));
    ASSERT_GE(generator.StepItemCount, 2) << round;
    ASSERT_LE(generator.StepItemCount, 32) << round;
    for (int32_t i = 0; i < 32; ++i)
    {
      ASSERT_GE(generator.stepValues[i], -1.0f) << round;
      ASSERT_LE(generator.stepValues[i], 1.0f) << round;
      ASSERT_LT(generator.stepTypes[i], 37) << round;
    }
    RXmlItem colour;
    colour.name = RString("RColor");
    colour.value = RandomText(random);
    SetClipboardXml(format, colour);
    // The text as the clipboard's document gives it back, blanks folded as markup folds them.
    RXmlItem pasted;
    GetClipboardXml(format, pasted);
    ASSERT_NO_THROW(colours.PasteFromClipboard());
    // Text that is no colour must give just what HexTextToColor makes of it.
    ASSERT_EQ(colours.GetColor(), HexTextToColor(pasted.value.TrimCopy())) << round;
    // The step preset holds names foreign to a colour; only the absence of a throw is checked.
    ASSERT_NO_THROW(colours.LoadPreset(preset));
  }
}

}  // namespace
