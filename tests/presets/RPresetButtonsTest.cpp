// The preset caption buttons and the preset menu in the generated default style, clicked
// and keyed through the window server over preset files in a temporary home.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/RStatic.h"
#include "controls/menu/RMenu.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RRandom.h"
#include "presets/RPresetManager.h"
#include "tests/presets/PresetButtonsTestSupport.h"
#include "windowing/control/RPanel.h"

namespace
{

// Takes presets by recording their names and stores nothing, so a test reads from taken what was
// applied and in which order. A "-" would mark an element without a name.
struct Owner
{
  bool LoadPreset(RXmlItem& element, RControl*)
  {
    taken.push_back(Utf8(element.GetAttribute("name", RString("-"))));
    return true;
  }
  void StorePreset(RXmlItem&, int32_t, RControl*, bool) {}
  bool CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }
  std::vector<std::string> taken;
};

// Two managers over two panels share one owner and one file, yet each keeps its own current index.
// Whatever a click applies lands in taken; opened and added hold the control handed to the window
// opener and the adder.
class RPresetButtonsTest : public RPresetCaptionTest
{
protected:
  void SetUp() override
  {
    RPresetCaptionTest::SetUp();
    full = MakePanel("full", 40);
    compact = MakePanel("compact", 130);
    for (Manager* m : {&fullManager, &compactManager})
    {
      m->owner = &owner;
      m->name = "RButtons";
      // The handlers only record their anchor, so a click opens no preset window. They capture
      // this, which works because the managers are members of the same fixture.
      m->presetWindowOpener = [this](RControl* anchor) { opened.push_back(anchor); };
      m->presetAdder = [this](RControl* anchor) { added.push_back(anchor); };
    }
  }
  RPanel* MakePanel(const char* name, int32_t top)
  {
    auto* panel = new RPanel(window.get(), RString(name), true);
    // With tops at 40 and 130 and a height of 80 the first panel ends at 120, so the two do not
    // overlap and a click reaches only the one it aims at.
    panel->SetPosition(10, top);
    panel->SetSize(440, 80);
    panel->SetCaption(RString(name), CaptionNormal);
    panel->SetCaptionFlags(0);
    return panel;
  }
  void WriteFile(const std::string& body) { WritePresetFile("RButtons", body); }

  using Manager = RPresetManagerT<Owner>;
  RPanel* full = nullptr;
  RPanel* compact = nullptr;
  Owner owner;
  Manager fullManager;
  Manager compactManager;
  std::vector<RControl*> opened;
  std::vector<RControl*> added;
};

TEST_F(RPresetButtonsTest, FullAndCompactRowsStandInTheCaptionBarWithTheirLooksAndHelp)
{
  // The order of the calls is the order in the row: Random comes first, so the presets button
  // stands at index 1 here and at 0 in the compact panel.
  fullManager.CreateRandomButton(full);
  RCaptionButton* presets = fullManager.CreatePresetButtons(full, true, false);
  RCaptionButton* compactPresets = compactManager.CreatePresetButtons(compact, false, false);
  Show();
  Pictures::SaveWindowPicture(window->Handle(), PicturePath("preset-buttons.png").c_str());

  using Names = std::vector<std::string>;
  EXPECT_EQ(Row(full), (Names{"Random", "presetbutton", "presetprevious", "presetnext"}));
  EXPECT_EQ(Row(compact), Names{"presetbutton"});
  EXPECT_EQ(full->captionButtons[1], presets);
  EXPECT_EQ(compact->captionButtons[0], compactPresets);

  struct Case
  {
    RControl* control;
    int32_t index;
    const char* text;  // "" for an icon alone
    int32_t icon;
    bool gap;
    const char* help;
  };
  // An icon of -1 skips the icon check. A gap is expected at the last button of a group: Random is
  // a group of its own, next closes the full preset group, and the lone compact button closes its
  // own.
  const Case cases[] = {
      {full, 0, "Random", -1, true, "<name>Random button</name> generates random settings using existing presets."},
      {full, 1, "Presets", StdIconProcess, false,
       "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
       "<control>Ctrl</control> to load a random preset instead."},
      {full, 2, "", StdIconLeft, false, "<name><img icon=left> button</name> loads previous preset."},
      {full, 3, "", StdIconRight, true, "<name><img icon=right> button</name> loads next preset."},
      {compact, 0, "", StdIconProcess, true,
       "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
       "<control>Ctrl</control> to load a random preset instead."},
  };
  for (const Case& c : cases)
  {
    RCaptionButton* b = c.control->captionButtons[c.index];
    SCOPED_TRACE(Utf8(b->GetIdentifier()));
    EXPECT_EQ(Utf8(b->GetContent().GetText()), c.text);
    if (c.icon >= 0)
    {
      EXPECT_EQ(int32_t(b->GetContent()->iconValue), c.icon);
    }
    EXPECT_EQ(b->HasFlags(RCaptionButton::FlagGap), c.gap);
    EXPECT_FALSE(b->HasFlags(RCaptionButton::FlagToggle));
    EXPECT_EQ(Utf8(b->GetHelp()), c.help);
  }
  // The group gap: 8 pixels more right of "Random" than between the buttons of the row.
  auto space = [&](const char* left, const char* right) {
    RButton* l = ButtonOf(full, left);
    return ButtonOf(full, right)->windowX - (l->windowX + l->width);
  };
  // Subtracting the ordinary spacing cancels it out, so only the extra width from the gap flag is
  // left.
  EXPECT_EQ(space("Random", "presetbutton") - space("presetbutton", "presetprevious"), 8);
}

TEST_F(RPresetButtonsTest, PreviousAndNextWrapAndThePresetsButtonOpensTheWindowOrWithCtrlARandomPreset)
{
  // Presets are numbered through folders as well: A is 0, B is 1 and C inside the folder is 2.
  WriteFile("<preset name=\"A\"/><preset name=\"B\"/><Directory Name=\"F\"><preset name=\"C\"/></Directory>");
  fullManager.CreateRandomButton(full);
  fullManager.CreatePresetButtons(full, true, false);
  compactManager.CreatePresetButtons(compact, false, false);
  Show();
  struct Case
  {
    const char* button;
    std::vector<std::string> taken;
    int32_t index;
  };
  // The steps build on each other from index 0: next after 2 goes to 0, and previous from 0 goes
  // back to 2.
  const Case steps[] = {{"presetnext", {"B"}, 1},
                        {"presetnext", {"C"}, 2},
                        {"presetnext", {"A"}, 0},
                        {"presetprevious", {"C"}, 2},
                        {"presetprevious", {"B"}, 1}};
  for (const Case& c : steps)
  {
    owner.taken.clear();
    Click(full, c.button);
    EXPECT_EQ(owner.taken, c.taken) << c.button;
    EXPECT_EQ(fullManager.GetCurrentPresetIndex(), c.index) << c.button;
  }
  EXPECT_TRUE(opened.empty());

  Click(full, "presetbutton");
  Click(compact, "presetbutton");
  EXPECT_EQ(opened, (std::vector<RControl*>{full, compact}));

  // With Ctrl: one drawn preset, no window.
  RRandom::SetState(41);
  // The generator's next value worked out by hand: 41 * 214013 + 2531011 = 11305544, whose upper
  // 16 bits are 172. With three presets 172 % 3 = 1, so B is drawn.
  uint32_t state = 41;
  state = state * 214013u + 2531011u;
  const int32_t drawn = int32_t((state >> 16) % 3);
  owner.taken.clear();
  Click(full, "presetbutton", true);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(owner.taken, std::vector<std::string>{std::string(1, "ABC"[drawn])});
  EXPECT_EQ(fullManager.GetCurrentPresetIndex(), drawn);

  // Random blends and keeps the index.
  owner.taken.clear();
  Click(full, "Random");
  EXPECT_EQ(owner.taken.size(), 1u);
  EXPECT_EQ(fullManager.GetCurrentPresetIndex(), drawn);
}

TEST_F(RPresetButtonsTest, TheMenuModeListsTopLevelPresetsAndCarriesOutTheChoice)
{
  // C lies in a folder and gets no row, so the menu reads A, the unnamed preset, B, and then the
  // commands Add, Edit and Close in rows 3 to 5.
  WriteFile("<preset name=\"A\"/><Directory Name=\"F\"><preset name=\"C\"/></Directory><preset name=\"\"/><preset name=\"B\"/>");
  fullManager.CreatePresetButtons(full, true, true);
  Show();
  RDialogScript script;
  struct Case
  {
    const char* what;
    int32_t row;  // -1: Escape
    std::vector<std::string> taken;
    // Running totals, as opened and added are not cleared between cases: Add raises the one to 1,
    // Edit the other, and both stay there.
    size_t opened, added;
  };
  const Case cases[] = {
      {"a preset", 2, {"B"}, 0, 0}, {"Add", 3, {}, 0, 1}, {"Edit", 4, {}, 1, 1},
      {"Close", 5, {}, 1, 1},       {"Escape", -1, {}, 1, 1},
  };
  bool pictured = false;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    owner.taken.clear();
    fullManager.SetCurrentPresetIndex(0);
    std::vector<std::string> rows;
    // The script is started before the click, because it has to be waiting when the click brings
    // up the menu. An ASSERT in it leaves only the lambda, not the test.
    script.Start(window.get(), {[&](RControl* dialog) {
                   auto* menu = dynamic_cast<RMenu*>(dialog);
                   ASSERT_NE(menu, nullptr);
                   for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                     rows.push_back(Utf8(menu->GetItem(i)->GetContent().GetText()));
                   if (!pictured)
                   {
                     // Pictured once it has painted.
                     menu->Redraw();
                     menu->ProcessPendingMessages();
                     Pictures::SaveWindowPicture(HandleOf(menu), PicturePath("preset-menu.png").c_str());
                     pictured = true;
                   }
                   if (c.row < 0)
                   {
                     RDialogScript::PressKey(menu, VK_ESCAPE);
                     return;
                   }
                   // The item rectangle is relative to the menu, so the menu's position is added
                   // to reach the middle of the row.
                   const RRectangle r = menu->GetItemRect(c.row);
                   Driver::AdvanceClock(600);
                   Driver::Click(Driver::Left, menu->x + (r.x1 + r.x2) / 2, menu->y + (r.y1 + r.y2) / 2);
                   menu->ProcessPendingMessages();
                 }});
    Click(full, "presetbutton");
    ASSERT_TRUE(script.Done());
    // Presets show their names ("Unnamed preset" for an empty one); commands are rich rows.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "A");
    EXPECT_EQ(rows[1], "Unnamed preset");
    EXPECT_EQ(rows[2], "B");
    EXPECT_EQ(owner.taken, c.taken);
    EXPECT_EQ(opened.size(), c.opened);
    EXPECT_EQ(added.size(), c.added);
    // Holds for the choice of B as well: the menu applies a preset without making it the current
    // one.
    EXPECT_EQ(fullManager.GetCurrentPresetIndex(), 0);
  }
  // Without a readable file there is no menu: the window opens at once, Ctrl or not.
  WriteFile("<preset");
  Click(full, "presetbutton", true);
  // One opening came from Edit and the second from this click.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(owner.taken.empty());
}
}  // namespace

namespace
{
TEST_F(RPresetButtonsTest, ADamagedPresetIsReportedInAnErrorBoxAndStillBecomesCurrent)
{
  WriteFile("<preset name=\"A\"/><preset name=\"Broken\" compressed=\"1\">78XX</preset>");
  fullManager.CreatePresetButtons(full, true, false);
  Show();
  std::string title, message;
  RDialogScript script;
  script.Start(window.get(), {[&](RControl* dialog) {
                 auto* box = dynamic_cast<RMessageDialogWindow*>(dialog);
                 ASSERT_NE(box, nullptr);
                 title = Utf8(box->caption);
                 message = Utf8(box->info->GetContent().GetText());
                 // Closes the box from inside the script, so the click that raised it can return.
                 box->CloseByUser();
               }});
  Click(full, "presetnext");
  ASSERT_TRUE(script.Done());
  EXPECT_EQ(title, "Error");
  EXPECT_FALSE(message.empty());
  // The owner is not called for the damaged preset, but the index moves from 0 to 1, so a further
  // step goes on past it.
  EXPECT_TRUE(owner.taken.empty());
  EXPECT_EQ(fullManager.GetCurrentPresetIndex(), 1);
}
}  // namespace
