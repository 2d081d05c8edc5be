// One window with the button family in its states, written as a PNG for a look.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/button/RStatic.h"
#include "controls/panel/RPanelGradient.h"

namespace {

// Lays out one window with buttons, check boxes, a progress bar, a colour button, a static text
// and gradient panels, each put into a particular state before the window is shown. A few pixels
// and values are then checked, and the window is saved as a picture for judging the rest by eye.
class RButtonFamilyPicture : public RControlsTest
{
};

TEST_F(RButtonFamilyPicture, EveryControlShowsItsState)
{
  auto text = [](const char* t) { return RSharedContentData(RString::FromText(t), 0); };
  Place(new RPanelGradientBlack(window.get(), "title", text("Controls"), true), 0, 0, 400, 36);
  auto* plain = Place(new RButton(window.get(), "plain", text("Button")), 10, 46, 90, 28);
  auto* on = Place(new RButton(window.get(), "on", text("Off")), 110, 46, 90, 28);
  // A button shows its switched content only while it is on, so this one needs both the second
  // text and the switched state to read "On".
  on->SetSwitchable(true);
  on->SetSwitchedContent(text("On"));
  on->SetSwitched(true);
  auto* ok = Place(new RButton(window.get(), "ok", StandardButtonOk), 210, 46, 80, 28);
  ok->MakeDefault();
  Place(new RRepeaterButton(window.get(), "more", text(">>")), 300, 46, 40, 28);
  auto* flat = Place(new RButton(window.get(), "flat", text("Flat")), 350, 46, 40, 28);
  flat->SetControlType(ControlTypeNobackground);
  flat->SetSwitchable(true);
  flat->SetSwitched(true);
  RCheckBoxGroup group;
  const char* names[] = {"Off", "On", "Grayed"};
  RCheckBox* boxes[3];
  for (int8_t i = 0; i < 3; ++i)
  {
    // The third box gets the value 2 before its third state is allowed, and is still expected to
    // hold 2 at the end.
    boxes[i] = Place(new RCheckBox(window.get(), "box", text(names[i]), RBinding<int8_t>(i)), 10 + 100 * i, 84, 90, 24);
    boxes[i]->SetThreeState(true);
  }
  auto* bar = Place(new RProgressBar(window.get(), "bar", 0, 200), 10, 118, 380, 22);
  // 123 of 200 fills 61.5 percent of the bar.
  bar->SetPosition(123);
  Place(new RColorButton(window.get(), "colour", RBinding<RColor>(RColor(40, 160, 220))), 10, 150, 60, 28);
  Place(new RStaticMultiLine(window.get(), "notes", RString("A multi-line static text wraps its words over the lines it needs."), 0x19),
        80, 150, 160, 60);
  Place(new RPanelGradientRed(window.get(), "warning", text("Red panel")), 250, 150, 140, 60);
  Show();
  // The switched button shows the pressed colour although nothing holds it down.
  EXPECT_EQ(Pixel(on, 1, 1), Bgra(RTestStyle::ColorFor(ControlTypeButton, RDrawStateClicked)));
  EXPECT_EQ(Pixel(plain, 1, 1), Bgra(RTestStyle::ColorFor(ControlTypeButton, RDrawStateEnabled | RDrawStateFocused)));
  // Being the default button does not bring the focus with it: the focused face is expected on the
  // plain button, and this one is merely enabled.
  EXPECT_EQ(Pixel(ok, 1, 1), Bgra(RTestStyle::ColorFor(ControlTypeButton, RDrawStateEnabled)));
  EXPECT_EQ(on->GetContent().GetText(), RString("On"));
  EXPECT_EQ(boxes[2]->GetState(), 2);
  // The checks above do not stop the test when they fail, so the picture is written in that case
  // too.
  SaveWindowPicture(window->Handle(), "controls-button-family.png");
}

}  // namespace
