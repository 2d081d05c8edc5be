// Bounded random XML attributes and saved states for the button family: every failure is
// an RException, and whatever loads paints and keeps its state in range.

#include <string>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/panel/RPanelGradient.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"

namespace {

// Loads random attributes into a random control of the button family for 300 rounds, then paints
// it, stores its state and deletes it. Keys are drawn without regard to the kind of control, so a
// control also meets attributes meant for its siblings. An RException is accepted while loading;
// painting and storing must then work on whatever the load left behind. Each round has its own
// seed made from the fuzz seed and the round number.
const char* const Keys[] = {"switchable", "unswitchable", "switched", "switchedvalue", "unswitchedvalue",
                            "modalvalue", "showbackground", "threestate", "default", "check",
                            "mmin", "mmax", "value", "color", "text", "align"};
// Includes values on both sides of the byte and 32-bit limits, one too large for 64 bits, and
// numbers with spaces around or inside them.
const char* const Values[] = {"", "0", "1", "2", "3", "-1", "7", "255", "256", "2147483647", "2147483648",
                              "-2147483649", "99999999999999999999", "nan", "inf", "-inf", "1e308", "-1e-320",
                              "x", "ok", "CANCEL", "FF000080", "00ff00", "zzzzzzzz", "0x10", " 12", "1 2",
                              "left,center", "nowhere"};

class RButtonFamilyFuzz : public RControlsTest
{
};

TEST_F(RButtonFamilyFuzz, RandomAttributesAndStatesLoadSafely)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227);
  Show();
  for (int32_t round = 0; round < 300; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem item;
    RXmlItem state;
    // The count, zero to five, is drawn once. Each attribute then goes to the element or to the
    // state with equal chance.
    for (size_t n = random.Below(6); n > 0; --n)
    {
      RXmlItem& target = random.Below(2) ? item : state;
      std::string value = Values[random.Below(std::size(Values))];
      // One value in five gets an extra printable character, so "255" may become "2551" or "255x".
      if (random.Below(5) == 0)
        value.push_back(char(32 + random.Below(95)));
      target.SetAttribute(RString::FromText(Keys[random.Below(std::size(Keys))]), RString::FromText(value.c_str()));
    }
    RControl* control = nullptr;
    switch (random.Below(5))
    {
    case 0:
      control = new RButton(window.get(), "button", RSharedContentData(RString("b"), 0));
      break;
    case 1:
      control = new RCheckBox(window.get(), "box", RSharedContentData(RString("c"), 0));
      break;
    case 2:
      control = new RProgressBar(window.get(), "bar", 0, 100);
      break;
    case 3:
      control = new RColorSelectButton(window.get(), "colour", RBinding<RColor>(RColor(1, 2, 3)));
      break;
    default:
      control = new RPanelGradientRed(window.get(), "panel", RSharedContentData(RString("p"), 0));
      break;
    }
    Place(control, 10, 10, 200, 40);
    try
    {
      // If the element throws, the state is skipped and the half-loaded control goes on to be
      // painted.
      control->LoadFromXml(item);
      control->LoadState(state);
    }
    catch (const RException&)
    {
    }
    // Painting comes before the range checks, so a bad state has the chance to fail in the drawing
    // code too.
    window->Redraw();
    Pump();
    if (auto* box = dynamic_cast<RCheckBox*>(control))
    {
      EXPECT_GE(box->GetState(), CheckBoxOff);
      EXPECT_LE(box->GetState(), CheckBoxGrayed);
      EXPECT_GE(box->GetDefaultState(), CheckBoxOff);
      EXPECT_LE(box->GetDefaultState(), CheckBoxGrayed);
    }
    RXmlItem stored;
    control->StoreState(stored);
    // Removes the control while the window lives on, so the next round has this place to itself.
    delete control;
  }
}

}  // namespace
