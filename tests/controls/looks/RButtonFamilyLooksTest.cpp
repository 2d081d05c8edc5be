// The button family drawn by the generated textured styles in a shown window, written as
// PNG pictures for a look.

#include <algorithm>
#include <cstdlib>
#include <string>
#include "controls/button/RButton.h"
#include "controls/button/RButtonWithInfo.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/button/RStatic.h"
#include "controls/panel/RPanelGradient.h"
#include "dialogs/richtext/RSTML.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"

namespace {

// The generated style; the button family answers its questions itself.
class RLooksStyle : public GeneratedStyles::ValuedStyle
{
protected:
  // Calls RTexturedStyle by name and so passes over the direct base, ValuedStyle. The position
  // then comes from the control, which the progress bar's pixel test relies on.
  double GetProgressPosition(RControl* control) override { return RTexturedStyle::GetProgressPosition(control); }
};

class RButtonFamilyLooks : public RWindowSystemTest
{
};

TEST_F(RButtonFamilyLooks, EachGeneratedStyleDrawsTheFamilyInItsStates)
{
  for (const char* name : {GeneratedStyles::Default, GeneratedStyles::Silver})
  {
    RLooksStyle looks;
    // Load answers with a text that is empty on success, so a failure prints its reason and ends
    // the test before a window exists.
    ASSERT_EQ(GeneratedStyles::Load(looks, name), "") << name;
    looks.Init(windows);
    auto window = std::make_unique<RTestWindow>(100, 100, 420, 260);
    window->SetStyle(&looks);
    auto text = [](const char* t) { return RSharedContentData(RString::FromText(t), 0); };
    // Returns the control as RControl, so that it can be created and placed in one expression;
    // callers that need the check box's own methods cast it back.
    auto place = [](RControl* control, int32_t x, int32_t y, int32_t w, int32_t h) {
      control->SetPosition(x, y);
      control->SetSize(w, h);
      return control;
    };
    place(new RPanelGradientBlack(window.get(), "title", text("Controls"), true), 0, 0, 420, 34);
    place(new RButton(window.get(), "plain", text("Button")), 10, 44, 90, 28);
    auto* on = new RButton(window.get(), "on", text("Off"));
    place(on, 110, 44, 90, 28);
    on->SetSwitchable(true);
    on->SetSwitchedContent(text("On"));
    on->SetSwitched(true);
    auto* ok = new RButton(window.get(), "ok", StandardButtonOk);
    place(ok, 210, 44, 80, 28);
    ok->MakeDefault();
    place(new RRepeaterButton(window.get(), "more", text(">>")), 300, 44, 44, 28);
    auto* flat = new RButton(window.get(), "flat", text("Flat"));
    place(flat, 354, 44, 56, 28);
    flat->SetControlType(ControlTypeNobackground);
    flat->SetSwitchable(true);
    flat->SetSwitched(true);
    RCheckBoxGroup group;
    const char* labels[] = {"Off", "On", "Grayed"};
    // The counter is at once the label's index, the bound value and the column: the boxes stand at
    // x 10, 110 and 210 with the values 0, 1 and 2. Value 2 is the grayed state, hence
    // SetThreeState.
    for (int8_t i = 0; i < 3; ++i)
      static_cast<RCheckBox*>(place(new RCheckBox(window.get(), "box", text(labels[i]), RBinding<int8_t>(i)),
                                    10 + 100 * i, 82, 95, 24))
          ->SetThreeState(true);
    group.Add(static_cast<RCheckBox*>(place(new RCheckBox(window.get(), "radio1", text("Radio")), 310, 82, 100, 24)));
    auto* bar = new RProgressBar(window.get(), "bar", 0, 200);
    place(bar, 10, 116, 400, 24);
    // 123 of 200 is 61.5 %, about 246 of the bar's 400 pixels. The samples taken below at 20 and
    // 380 lie on either side of that.
    bar->SetPosition(123);
    place(new RColorButton(window.get(), "colour", RBinding<RColor>(RColor(40, 160, 220))), 10, 150, 60, 28);
    place(new RStaticMultiLine(window.get(), "notes",
                               RString("A multi-line static text wraps its words over the lines it needs."), 0x19),
          80, 150, 170, 60);
    place(new RPanelGradientRed(window.get(), "warning", text("Red panel")), 260, 150, 150, 60);
    window->ShowWindow();
    // The window has to handle its paint messages before its picture is saved and its pixels are
    // read.
    Pump();
    const std::string file = std::string("controls-button-family-") + (name == GeneratedStyles::Default ? "default" : "silver") + ".png";
    SaveWindowPicture(window->Handle(), file.c_str());
    // The switched flat button's word stands off its fill: the darkest and the lightest of
    // its pixels lie far apart.
    int32_t darkest = 255, lightest = 0;
    for (int32_t y = flat->windowY + 2; y < flat->windowY + flat->height - 2; ++y)
      for (int32_t x = flat->windowX + 2; x < flat->windowX + flat->width - 2; ++x)
      {
        const uint32_t p = RWin32TestDriver::ReadWindowPixel(window->Handle(), x, y);
        // Weighs red, green and blue by 299, 587 and 114 thousandths into a brightness from 0 to
        // 255. Pure red gives 299 * 255 / 1000 = 76, white gives 255.
        const int32_t level = (299 * int32_t((p >> 16) & 0xFF) + 587 * int32_t((p >> 8) & 0xFF) +
                               114 * int32_t(p & 0xFF)) / 1000;
        darkest = std::min(darkest, level);
        lightest = std::max(lightest, level);
      }
    EXPECT_GE(lightest - darkest, 80) << name;
    // The bar's fill stops near 61.5 % of its width: the two ends differ.
    const uint32_t start = RWin32TestDriver::ReadWindowPixel(window->Handle(), bar->windowX + 20, bar->windowY + 12);
    const uint32_t end = RWin32TestDriver::ReadWindowPixel(window->Handle(), bar->windowX + 380, bar->windowY + 12);
    EXPECT_NE(start, end) << name;
    // The check box group is declared after the window and would be destroyed before it at the end
    // of the scope. The reset takes the window down while the group and the style still exist.
    window.reset();
  }
}

// A flat switch in a row of faced buttons, in every shipped look: its word stands on the row's
// middle as the faced button's same word does. Written as pictures for a look.
TEST_F(RButtonFamilyLooks, FlatSwitchLinesUpWithTheFacedButtonsOfItsRow)
{
  for (const GeneratedStyles::Look& each : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(each.Name());
    RLooksStyle looks;
    ASSERT_EQ(GeneratedStyles::Load(looks, each.style, {}, each.scale), "");
    looks.Init(windows);
    // Scales a length to the look and cuts off the fraction: at a scale of 1.5, 3 becomes 4.
    // Positions, sizes and the insets of the pixel scan go through it, so they keep their
    // proportions.
    const auto S = [&](int32_t size) { return int32_t(size * each.scale); };
    auto window = std::make_unique<RTestWindow>(100, 100, S(220), S(90));
    window->SetStyle(&looks);
    auto text = [](const char* t) { return RSharedContentData(RString::FromText(t), 0); };
    auto* faced = new RButton(window.get(), "faced", text("Flat"));
    faced->SetPosition(S(10), S(14));
    faced->SetSize(S(90), S(28));
    auto* flat = new RButton(window.get(), "flat", text("Flat"));
    flat->SetPosition(S(110), S(14));
    flat->SetSize(S(90), S(28));
    flat->SetControlType(ControlTypeNobackground);
    flat->SetSwitchable(true);
    flat->SetSwitched(true);
    window->ShowWindow();
    Pump();
    SaveWindowPicture(window->Handle(), ("controls-flat-switch-" + each.Name() + ".png").c_str());
    // The window is read once, and both buttons are measured in that one image.
    const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
    // The middle of the rows that hold the word's ink: pixels far from the button's fill at its
    // middle, clear of the face's rounded edge.
    const auto inkMiddle = [&](RControl* button) {
      const int32_t middle = button->windowY + button->height / 2;
      // The sample lies at S(8), left of the scan that starts at S(12), so it meets the fill and
      // not the word.
      const uint32_t fill = image.At(button->windowX + S(8), middle);
      int32_t top = -1, bottom = -1;
      for (int32_t y = button->windowY + S(3); y < button->windowY + button->height - S(3); ++y)
        for (int32_t x = button->windowX + S(12); x < button->windowX + button->width - S(12); ++x)
        {
          const uint32_t p = image.At(x, y);
          int32_t distance = 0;
          for (int32_t shift : {0, 8, 16})
            distance += std::abs(int32_t((p >> shift) & 255) - int32_t((fill >> shift) & 255));
          // The distance is the sum of the three channel differences, 765 at most. A pixel 40 off
          // in each channel makes 120 and is still fill; 41 in each makes 123 and is ink.
          if (distance > 120)
          {
            // Rows are visited from top to bottom, so the first one with ink stays in top while
            // bottom moves on to the last.
            top = top < 0 ? y : top;
            bottom = y;
          }
        }
      // An ASSERT cannot be used in a lambda that returns a value, so the missing word is only
      // recorded and the middle comes out as -1.
      EXPECT_GE(top, 0) << Narrow(button->name) << ": no word";
      return (top + bottom) / 2.0;
    };
    // Counts from the first row to the last, hence height - 1: a button 28 high at 14 covers rows
    // 14 to 41, with its middle at 27.5. The ink's middle is taken the same way, so the two can be
    // compared.
    const double rowMiddle = faced->windowY + (faced->height - 1) / 2.0;
    EXPECT_NEAR(flat->windowY + (flat->height - 1) / 2.0, rowMiddle, 1.0);
    EXPECT_NEAR(inkMiddle(flat), inkMiddle(faced), 1.0);
    window.reset();
  }
}

TEST_F(RButtonFamilyLooks, InfoButtonsLineUpTheirTitles)
{
  RSTML::RegisterAsContentDocument();
  RLooksStyle looks;
  ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Default), "");
  looks.Init(windows);
  auto window = std::make_unique<RTestWindow>(100, 100, 320, 200);
  window->SetStyle(&looks);
  // The second button passes -1 where the first passes an icon, so their equal title columns show
  // that the icon's cell is kept free. The check box row is only drawn for the picture.
  RControl* rows[] = {
      new RButtonWithInfo(window.get(), "analyse", RString("Analyse"), RString("Measures the takes."), StdIconProcess),
      new RButtonWithInfo(window.get(), "keep", RString("Keep"), RString("Leaves the takes as they are."), -1),
      new RCheckBoxWithInfo(window.get(), "loop", RString("Loop"), RString("Plays the take again."),
                            RBinding<int8_t>(CheckBoxOn))};
  for (int32_t i = 0; i < 3; ++i)
  {
    rows[i]->SetPosition(10, 10 + 56 * i);
    rows[i]->SetSize(300, 50);
  }
  window->ShowWindow();
  Pump();
  SaveWindowPicture(window->Handle(), "controls-info-buttons-default.png");
  // Both titles start in the same column: the first ink right of the icon cell matches.
  auto firstInk = [&](RControl* row) {
    const uint32_t back = RWin32TestDriver::ReadWindowPixel(window->Handle(), row->windowX + 299, row->windowY + 25);
    for (int32_t x = 60; x < 300; ++x)
      for (int32_t y = 5; y < 45; ++y)
        if (RWin32TestDriver::ReadWindowPixel(window->Handle(), row->windowX + x, row->windowY + y) != back)
          return x;
    // Reached when no pixel differs; a real column is at least 60.
    return -1;
  };
  EXPECT_EQ(firstInk(rows[0]), firstInk(rows[1]));
  window.reset();
}

}  // namespace
