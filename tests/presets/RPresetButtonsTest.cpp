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

#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/menu/RMenu.h"
#include "dialogs/richtext/RSTML.h"
#include "foundation/RRandom.h"
#include "io/RFile.h"
#include "presets/RPresetManager.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "support/TempFolder.h"
#include "tests/styles/GeneratedStylesSupport.h"
#include "windowing/control/RPanel.h"

namespace
{
namespace fs = std::filesystem;
using Driver = RWin32TestDriver;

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

std::string PicturePath(const char* name)
{
  return (fs::path(GeneratedStyles::Folder).parent_path() / name).string();
}

struct Pictures : RWindowSystemTest
{
  using RWindowSystemTest::SaveWindowPicture;
};

// HOME points into a temporary folder for the test's life, without XDG folders.
class TemporaryHome : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char* name : kVariables)
    {
      const char* value = std::getenv(name);
      saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
      ::unsetenv(name);
    }
    ::setenv("HOME", home.GetPath().c_str(), 1);
  }
  void TearDown() override
  {
    for (size_t i = 0; i < std::size(kVariables); ++i)
      if (saved[i].first)
        ::setenv(kVariables[i], saved[i].second.c_str(), 1);
      else
        ::unsetenv(kVariables[i]);
  }
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  TempFolder home{"kelvane-presets"};
  std::vector<std::pair<bool, std::string>> saved;
};

class RPresetButtonsTest : public TemporaryHome
{
protected:
  void SetUp() override
  {
    TemporaryHome::SetUp();
    std::filesystem::create_directories(Utf8(RFile::GetSystemPath(RFile::kUserData)));
    Driver::Reset();
    Driver::SetVirtualClock(1000);
    RSTML::RegisterAsContentDocument();
    module = std::make_unique<RWindowsModule>();
    style = new GeneratedStyles::ValuedStyle;
    ASSERT_EQ(GeneratedStyles::Load(*style, GeneratedStyles::Default), "");
    RWindows::CreateWindows(module.get(), style, nullptr);
    RCaptionButtonRow::Install();
    window = std::make_unique<RTestWindow>(WindowX, WindowY, 460, 220);
    full = MakePanel("full", 40);
    compact = MakePanel("compact", 130);
    for (Manager* m : {&fullManager, &compactManager})
    {
      m->owner = &owner;
      m->name = "RButtons";
      m->presetWindowOpener = [this](RControl* anchor) { opened.push_back(anchor); };
      m->presetAdder = [this](RControl* anchor) { added.push_back(anchor); };
    }
  }
  void TearDown() override
  {
    window.reset();
    module.reset();
    REventProcessor::Global().DispatchEvents();
    Driver::Reset();
    RTexturedStyle::SetCaptionRow(nullptr);
    TemporaryHome::TearDown();
  }
  RPanel* MakePanel(const char* name, int32_t top)
  {
    auto* panel = new RPanel(window.get(), RString(name), true);
    panel->SetPosition(10, top);
    panel->SetSize(440, 80);
    panel->SetCaption(RString(name), CaptionNormal);
    panel->SetCaptionFlags(0);
    return panel;
  }
  void Show()
  {
    window->ShowWindow();
    Pump();
  }
  void Pump()
  {
    for (int32_t i = 0; i < 30 && RWindows::Get()->GetWindowSystem()->ProcessMessages(nullptr) > 0; ++i)
    {
    }
    REventProcessor::Global().DispatchEvents();
  }
  void WriteFile(const std::string& body)
  {
    std::ofstream(fs::path(Utf8(RFile::GetSystemPath(RFile::kUserData))) / "RButtonspresets.xml", std::ios::binary)
        << "<RButtonspresets>" << body << "</RButtonspresets>";
  }
  RButton* ButtonOf(RControl* control, const char* identifier)
  {
    for (RCaptionButton* b : control->captionButtons)
      if (b->GetIdentifier() == RString(identifier))
        return style->GetSpecialCaptionButton(control, b);
    return nullptr;
  }
  void Click(RControl* control, const char* identifier, bool ctrl = false)
  {
    RButton* button = ButtonOf(control, identifier);
    ASSERT_NE(button, nullptr) << identifier;
    POINT p{button->windowX + button->GetDisplayWidth() / 2, button->windowY + button->GetDisplayHeight() / 2};
    ClientToScreen(window->Handle(), &p);
    if (ctrl)
      Driver::KeyDown(VK_CONTROL);
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Left, p.x, p.y);
    Pump();
    if (ctrl)
      Driver::KeyUp(VK_CONTROL);
    Pump();
  }
  // Identifiers of the shown caption buttons, left to right.
  std::vector<std::string> Row(RControl* control)
  {
    std::vector<std::pair<int32_t, std::string>> shown;
    for (RCaptionButton* b : control->captionButtons)
      if (RButton* button = style->GetSpecialCaptionButton(control, b); button && button->visible)
        shown.push_back({button->windowX, Utf8(b->GetIdentifier())});
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> names;
    for (auto& s : shown)
      names.push_back(s.second);
    return names;
  }

  using Manager = RPresetManagerT<Owner>;
  static constexpr int32_t WindowX = 100;
  static constexpr int32_t WindowY = 100;
  std::unique_ptr<RWindowsModule> module;
  GeneratedStyles::ValuedStyle* style = nullptr;
  std::unique_ptr<RTestWindow> window;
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
  EXPECT_EQ(space("Random", "presetbutton") - space("presetbutton", "presetprevious"), 8);
}

TEST_F(RPresetButtonsTest, PreviousAndNextWrapAndThePresetsButtonOpensTheWindowOrWithCtrlARandomPreset)
{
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
  WriteFile("<preset name=\"A\"/><Directory Name=\"F\"><preset name=\"C\"/></Directory><preset name=\"\"/><preset name=\"B\"/>");
  fullManager.CreatePresetButtons(full, true, true);
  Show();
  RDialogScript script;
  struct Case
  {
    const char* what;
    int32_t row;  // -1: Escape
    std::vector<std::string> taken;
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
    script.Start(window.get(), {[&](RControl* dialog) {
                   auto* menu = dynamic_cast<RMenu*>(dialog);
                   ASSERT_NE(menu, nullptr);
                   for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                     rows.push_back(Utf8(menu->GetItem(i)->GetContent().GetText()));
                   if (!pictured)
                   {
                     Pictures::SaveWindowPicture(HandleOf(menu), PicturePath("preset-menu.png").c_str());
                     pictured = true;
                   }
                   if (c.row < 0)
                   {
                     RDialogScript::PressKey(menu, VK_ESCAPE);
                     return;
                   }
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
    EXPECT_EQ(fullManager.GetCurrentPresetIndex(), 0);
  }
  // Without a readable file there is no menu: the window opens at once, Ctrl or not.
  WriteFile("<preset");
  Click(full, "presetbutton", true);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(owner.taken.empty());
}
}  // namespace
