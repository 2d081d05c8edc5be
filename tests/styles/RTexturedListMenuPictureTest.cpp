// A list box with checks, a menu bar and an open popup menu drawn with the generated default
// textured style, written as pictures to look at.

#include <filesystem>

#include "controls/list/RListBox.h"
#include "controls/menu/RMenuBar.h"
#include "dialogs/richtext/RSTML.h"
#include "tests/styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// Builds a real window with a check list and a menu bar, opens the File menu with a driven mouse
// click, and saves the window and the popup as two PNG files. The module is created first with the
// loaded style, the controls live in an inner scope, and the module is torn down only after that
// scope has closed. The few checks confirm that there is something to look at.
struct Pictures : RWindowSystemTest
{
  using RWindowSystemTest::SaveWindowPicture;
};

std::string PicturePath(const char* name)
{
  return (fs::path(GeneratedStyles::Folder).parent_path() / name).string();
}

TEST(RTexturedListMenuPictureTest, ListMenuAndMenuBarInTheDefaultStyle)
{
  RWin32TestDriver::Reset();
  RSTML::RegisterAsContentDocument();
  auto module = std::make_unique<RWindowsModule>();
  auto* style = new GeneratedStyles::ValuedStyle;
  ASSERT_EQ(GeneratedStyles::Load(*style, GeneratedStyles::Default), "");
  RWindows::CreateWindows(module.get(), style, nullptr);
  {
    RTestWindow window(100, 100, 420, 300);
    auto* bar = new RMenuBar(&window, "bar");
    bar->SetPosition(0, 30);
    bar->SetSize(420, 24);
    auto* file = new RMenu(nullptr, "file");
    // The brackets and the ampersand show whether the menu draws such characters as plain text.
    file->AddItem(RString("Open <file> & more"), 1, StdIconRight);
    file->AddSeparator();
    file->AddItem(RString("Quit"), 2);
    bar->AddItem(RSharedContentData(RString("File"), 0), file);
    bar->AddItem(RSharedContentData(RString("Edit"), 0), nullptr);
    auto* list = new RStringListBox(&window, "list");
    list->SetPosition(10, 70);
    list->SetSize(220, 150);
    list->SetFlag(RStringListBox::ItemChecks | RStringListBox::MultiSelect, true);
    for (const char* t : {"Attack", "Decay", "Sustain", "Release", "Velocity", "Pitch", "Filter", "Resonance"})
      list->AddItem(new RStringListBoxItem(RString::FromText(t)));
    list->SetItemCheck(1, 1, false);
    list->SetItemSelected(2, true, false);
    window.ShowWindow();
    window.UpdatePlacement();
    for (int32_t i = 0; i < 20; ++i)
      RWindows::Get()->GetWindowSystem()->ProcessMessages(nullptr);
    // The point is in screen terms: the window's origin of 100, the bar's offset in the window,
    // then 20 across and half of the bar's height of 24 down, which falls on "File".
    RWin32TestDriver::PressButton(RWin32TestDriver::Left, 100 + bar->windowX + 20, 100 + bar->windowY + 12);
    for (int32_t i = 0; i < 20; ++i)
      RWindows::Get()->GetWindowSystem()->ProcessMessages(nullptr);
    EXPECT_TRUE(file->visible);
    EXPECT_GT(list->GetFullyVisibleCount(), 2);
    Pictures::SaveWindowPicture(window.Handle(), PicturePath("textured-list-menubar.png").c_str());
    // The open menu has a window handle of its own, so it needs a second picture.
    Pictures::SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(file)->hwnd,
                                         PicturePath("textured-menu.png").c_str());
  }
  module.reset();
  REventProcessor::Global().DispatchEvents();
  RWin32TestDriver::Reset();
}

}  // namespace
