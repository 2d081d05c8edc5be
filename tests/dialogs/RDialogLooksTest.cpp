// Each dialog drawn by the shipped styles, written as a PNG picture for a look.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "DialogTestSupport.h"
#include "FileTreeSupport.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/value/RControlValue.h"
#include "controls/list/RListBox.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "controls/button/RProgressBar.h"
#include "dialogs/RDialogHooks.h"
#include "controls/menu/RMenu.h"
#include "dialogs/files/RFileButtonRows.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/files/RFileSelector.h"
#include "dialogs/help/RHelpWindow.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "foundation/RDateTime.h"
#include "controls/edit/RKeyboardControl.h"
#include "dialogs/text/REditTextDialog.h"
#include "styles/GeneratedStylesSupport.h"

namespace {

class RLooksStyle : public GeneratedStyles::ValuedStyle
{
protected:
  double GetProgressPosition(RControl* control) override { return RTexturedStyle::GetProgressPosition(control); }
};

class RDialogLooks : public RWindowSystemTest
{
protected:
  void SetUp() override { UseLook({GeneratedStyles::Silver, 1.0}); }
  // Starts the window system again with the shipped style at its scale as its default style,
  // as the product runs it, so that dialogs are built in it, and puts a new owner window in it.
  void UseLook(const GeneratedStyles::Look& look)
  {
    owner.reset();
    if (module)
      TearDown();
    auto* style = new RLooksStyle;
    looks = style;
    ASSERT_EQ(GeneratedStyles::Load(*style, look.style, {}, look.scale), "") << look.Name();
    StartWindows(style, nullptr);
    RWin32TestDriver::SetVirtualClock(1000);
    RCaptionButtonRow::Install();
    InstallDialogHooks();
    owner = std::make_unique<RTestWindow>(40, 40, 300, 200);
    owner->ShowWindow();
    Pump();
  }
  RLooksStyle& Looks() { return *looks; }
  void TearDown() override
  {
    owner.reset();
    windows->askQuestion = nullptr;
    windows->showHelpWindow = nullptr;
    RControlValue::popupHooks = RValuePopupHooks();
    RWindowSystemTest::TearDown();
  }
  // Saves the dialog's picture and counts its colours.
  size_t Picture(RControl* dialog, const std::string& file)
  {
    dialog->ProcessPendingMessages();
    SaveWindowPicture(HandleOf(dialog), file.c_str());
    const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(dialog));
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x)
        colours.insert(image.At(x, y));
    return colours.size();
  }
  // Shows a progress window "Analyse" with the bars over the owner.
  std::unique_ptr<RProgressWindow> ShowProgress(int32_t bars)
  {
    RProgressWindow::Settings settings;
    settings.info = RSharedContentData(RString("Analysing the takes"), 24);
    settings.owner = owner.get();
    settings.barCount = bars;
    settings.caption = RString("Analyse");
    auto progress = std::make_unique<RProgressWindow>(settings);
    progress->ShowModeless(owner.get());
    Pump();
    return progress;
  }
  // Shows a file dialog at its usual size over the owner.
  void ShowFileDialog(RFileDialog& dialog)
  {
    dialog.SetSize(Looks().ScaleX(640), Looks().ScaleY(420));
    dialog.ShowModeless(owner.get());
    dialog.ProcessPendingMessages();
  }
  // Shows an "Open preset" file dialog of that name at its usual size, clicks "Drives" under
  // its tree and answers the button rows that hold the drives menu.
  RFileButtonRows* OpenDrivesMenu(RFileDialog& dialog)
  {
    ShowFileDialog(dialog);
    RDialogScript::ClickNamed(&dialog, "Drives");
    return static_cast<RFileButtonRows*>(dialog.selector->tags.GetObject(RFileButtonRows::Tag));
  }
  static RFileDialog::Settings OpenPresetSettings(const std::string& name)
  {
    RFileDialog::Settings settings;
    settings.name = RString::FromText(name.c_str());
    settings.caption = RString("Open preset");
    return settings;
  }
  // Asks for a preset's name in the text-entry window, checks that its keys stand clear of its
  // edges, hands the window and its pixels to check, and cancels it.
  void LookAtTheTextEntryWindow(const std::function<void(REditTextDialog&, const RWin32TestDriver::Image&)>& check)
  {
    script.Start(owner.get(), {[&](RControl* d) {
                   auto* dialog = dynamic_cast<REditTextDialog*>(d);
                   ASSERT_NE(dialog, nullptr);
                   dialog->ProcessPendingMessages();
                   const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(dialog));
                   EXPECT_GE(GeneratedStyles::InkDistanceFromEdges(
                                 image, Looks(), dialog, {GeneratedStyles::WindowRectangle(dialog->keyboard)}), 3);
                   check(*dialog, image);
                   RDialogScript::ClickNamed(d, "Cancel");
                 }});
    RString text("My preset");
    AskText(RSharedContentData(RString("Name of the new preset:"), 24), text, true, owner.get(), RString("New preset"));
    EXPECT_TRUE(script.Done());
  }
  // The text-entry window's stored place and size, so that it opens at its own size again.
  static void ForgetTheTextEntryWindowsState()
  {
    std::filesystem::remove(Utf8(CombinePath(RWindows::Get()->module->GetDataPath(), RString("EditDialog.winstate"))));
  }
  // Owned by the window system.
  RLooksStyle* looks = nullptr;
  std::unique_ptr<RTestWindow> owner;
  RDialogScript script;
};

TEST_F(RDialogLooks, EachDialogIsDrawnInTheSilverStyle)
{
  struct Case
  {
    const char* file;
    const char* button;
    std::function<void(RControl*)> show;
  };
  const RSharedContentData message(RString("The preset file could not be read. Check that the disk is present."), 24);
  const Case cases[] = {
      {"dialogs-information-silver.png", "Button", [&](RControl* o) { ShowInformationMessage(message, o); }},
      {"dialogs-error-silver.png", "Button", [&](RControl* o) { ShowErrorMessage(message, o); }},
      {"dialogs-question-silver.png", "Button2",
       [&](RControl* o) { AskQuestion(RSharedContentData(RString("Overwrite the file?"), 24), o, false); }},
      {"dialogs-text-entry-silver.png", "Cancel",
       [&](RControl* o) {
         RString text("My preset");
         AskText(RSharedContentData(RString("Name of the new preset:"), 24), text, true, o, RString("New preset"));
       }},
      {"dialogs-help-silver.png", "okbutton",
       [&](RControl* o) {
         o->SetHelp(RString("<name>Synth</name> makes sounds. <p><range>Range: 0 to 10, default 5</range>"));
         o->ShowHelp(1, o);
       }},
  };
  for (const Case& c : cases)
  {
    size_t colours = 0;
    script.Start(owner.get(), {[&](RControl* d) {
                   ASSERT_NE(d, nullptr) << c.file;
                   colours = Picture(d, c.file);
                   RDialogScript::ClickNamed(d, c.button);
                 }});
    c.show(owner.get());
    EXPECT_TRUE(script.Done()) << c.file;
    EXPECT_GT(colours, 8u) << c.file;
  }
}

// The text-entry window in every look: its keys keep clear of the window's edges, and the
// selected text stands off the field's left border.
TEST_F(RDialogLooks, TheTextEntryWindowKeepsItsKeysAndItsSelectionOffTheEdges)
{
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    // Each look opens the window at its own size, not at the one the last look saved.
    ForgetTheTextEntryWindowsState();
    LookAtTheTextEntryWindow([&](REditTextDialog& dialog, const RWin32TestDriver::Image& image) {
      // The selection's highlight along the field's middle row, right of the field's focus ring.
      RControl* field = dialog.editor;
      RColor highlight = Looks().GetStdColor(StdColorHighlight, field, 1);
      const int32_t y = field->windowY + field->height / 2;
      int32_t selection = -1;
      for (int32_t x = field->windowX + 3; x < field->windowX + field->width / 2 && selection < 0; ++x)
      {
        const uint32_t p = image.At(x, y);
        if (std::abs(int32_t((p >> 16) & 255) - highlight.red) < 24 &&
            std::abs(int32_t((p >> 8) & 255) - highlight.green) < 24 && std::abs(int32_t(p & 255) - highlight.blue) < 24)
          selection = x;
      }
      ASSERT_GE(selection, 0);
      EXPECT_GE(selection - field->windowX, 6) << "field at " << field->windowX;
    });
  }
}

// The text-entry window opened at 150 % with the size it saved at 100 % keeps its keys clear of
// its edges.
TEST_F(RDialogLooks, TheTextEntryWindowSavedAtASmallerScaleOpensWhole)
{
  ForgetTheTextEntryWindowsState();
  for (const double scale : {1.0, 1.5})
  {
    SCOPED_TRACE(scale);
    UseLook(GeneratedStyles::Look{GeneratedStyles::Silver, scale});
    LookAtTheTextEntryWindow([](REditTextDialog&, const RWin32TestDriver::Image&) {});
  }
}

// Two bars without a line between them stand one step of the look's stacked controls apart:
// their own layout borders and the layout's spacing, which grows with the scale.
TEST_F(RDialogLooks, TheProgressWindowIsDrawnInEveryLook)
{
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    const std::unique_ptr<RProgressWindow> shown = ShowProgress(2);
    RProgressWindow& progress = *shown;
    progress.SetProgress(3, 0);
    progress.SetProgress(60, 1);
    RWin32TestDriver::AdvanceClock(200);
    progress.Refresh();
    Pump();
    EXPECT_GT(Picture(&progress, "dialogs-progress-" + look.Name() + ".png"), 8u);
    if (look.style == GeneratedStyles::Silver)
    {
      // Like the other dialogs the title band is light in this style.
      const uint32_t band = RWin32TestDriver::ReadWindowPixel(HandleOf(&progress), 4, 6);
      EXPECT_GT(((band >> 16) & 0xFF) + ((band >> 8) & 0xFF) + (band & 0xFF), 3u * 160);
    }
    const auto gap = [&] { return progress.bars[1]->windowY - (progress.bars[0]->windowY + progress.bars[0]->height); };
    const int32_t step = Looks().ScaleY(Looks().GetStdValue(StdValueDeflayoutspace));
    EXPECT_EQ(gap(), progress.bars[0]->layoutBorderY + step + progress.bars[1]->layoutBorderY);
    // The window keeps its size: no grip in its corner.
    EXPECT_FALSE(progress.resizableX);
    EXPECT_FALSE(progress.resizableY);
    {
      const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(&progress));
      const int32_t x2 = image.width - 1, y2 = image.height - 1;
      EXPECT_EQ(image.At(x2 - 3, y2 - 3), image.At(x2 - 9, y2 - 3));
    }
    // The empty line lies nowhere, over no other control.
    EXPECT_EQ(progress.labels[1]->width, 0);
    EXPECT_EQ(progress.labels[1]->height, 0);
    // A line of text between them takes its room again, and gives it back when emptied.
    progress.SetText(RSharedContentData(RString("Take 2 of 4"), 24), 1);
    Pump();
    EXPECT_GE(gap(), Looks().ScaleY(40));
    EXPECT_GE(progress.labels[1]->windowY, progress.bars[0]->windowY + progress.bars[0]->height);
    EXPECT_LE(progress.labels[1]->windowY + progress.labels[1]->height, progress.bars[1]->windowY);
    Picture(&progress, "dialogs-progress-text-" + look.Name() + ".png");
    progress.SetText(RSharedContentData(), 1);
    Pump();
    EXPECT_EQ(gap(), progress.bars[0]->layoutBorderY + step + progress.bars[1]->layoutBorderY);
    EXPECT_EQ(progress.labels[1]->height, 0);
  }
}

TEST_F(RDialogLooks, TheProgressWindowShowsNoEstimateUntilItCanEstimate)
{
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    const std::unique_ptr<RProgressWindow> shown = ShowProgress(1);
    RProgressWindow& progress = *shown;
    progress.SetProgress(4, 0);
    RWin32TestDriver::AdvanceClock(200);
    progress.Refresh();
    Pump();
    Picture(&progress, "dialogs-progress-start-" + look.Name() + ".png");
    EXPECT_EQ(Utf8(progress.statistics->GetContent().GetText()).find("0 sec\nRemaining: 0"), std::string::npos);
    // 5.2 s for a tenth: the estimate takes the elapsed milliseconds.
    RWin32TestDriver::AdvanceClock(5000);
    progress.SetProgress(10, 0);
    Pump();
    Picture(&progress, "dialogs-progress-estimated-" + look.Name() + ".png");
    EXPECT_NE(Utf8(progress.statistics->GetContent().GetText()).find("Estimated: " + Utf8(FormatTimeSpan(52))),
              std::string::npos);
  }
}

TEST_F(RDialogLooks, TheSaveDialogIsDrawnInEveryLook)
{
  RTemporaryFileTree files;
  for (const char* name : {"Bass line.rrf", "Drums.rrf", "Pads/Warm pad.rrf", "Pads/Strings.rrf", "Leads/Saw.rrf"})
    files.File(name);
  files.File("Pads/.dirsettings", "<settings font=\"bold\"/>");
  RFileFilterList filters;
  for (const char* extension : {"rrf", "txt"})
  {
    auto* filter = new RFileFilter;
    filter->description = RString("Presets");
    filter->extensions.Add(RString::FromText(extension));
    filters.Add(filter);
  }
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    RFileDialog::Settings settings;
    settings.name = RString::FromText(("FileDialogLooks-" + look.Name()).c_str());
    settings.saveMode = true;
    settings.caption = RString("Save preset");
    settings.filters = &filters;
    settings.rootPath = files.Base();
    RFileDialog dialog(settings);
    ShowFileDialog(dialog);
    dialog.OpenDirectory(RString("Pads"), false);
    dialog.SetFileName(RString("Warm pad.rrf"), false);
    dialog.ProcessPendingMessages();
    SaveWindowPicture(HandleOf(&dialog), ("file-dialog-" + look.Name() + ".png").c_str());
    EXPECT_EQ(Utf8(dialog.GetFilePath()), files.base + "/Pads/Warm pad.rrf");
    RDirectoryTreeDynamic* pads = dialog.selector->tree->FindItemByPath(RString("Pads"), false);
    ASSERT_NE(pads, nullptr);
    EXPECT_EQ(pads->GetCaption()->font, StdFontBold);
    // The file list's rows are the style's item height, which comes scaled already, and at
    // least 18 pixels at the look's scale for the icons.
    const int32_t row = std::max(Looks().GetStdValue(StdValueDefaultlistboxitemheight), Looks().ScaleY(18));
    EXPECT_EQ(dialog.selector->list->GetFixedItemHeight(), row);
    EXPECT_EQ(dialog.selector->list->GetItemRect(1).y1 - dialog.selector->list->GetItemRect(0).y1, row);
    // The rows, panes and buttons keep off the window's edges by the look's layout space.
    const int32_t space = Looks().GetStdValue(StdValueDeflayoutspace);
    const RRectangle client = dialog.styleClientRect;
    for (const char* name : {"pathrow", "fileselector", "filenamerow", "filter", "ok", "cancel"})
    {
      SCOPED_TRACE(name);
      RControl* part = FindNamed(&dialog, name);
      ASSERT_NE(part, nullptr);
      EXPECT_GE(part->windowX, client.x1 + Looks().ScaleX(space));
      EXPECT_GE(part->windowY, client.y1 + Looks().ScaleY(space));
      EXPECT_LE(part->windowX + part->width, client.x2 + 1 - Looks().ScaleX(space));
      EXPECT_LE(part->windowY + part->height, client.y2 + 1 - Looks().ScaleY(space));
    }
  }
}

TEST_F(RDialogLooks, TheOpenDialogOverAllDrivesShowsTheDrivesWithoutAHelpButton)
{
  RTemporaryFileTree files;
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    RFileDialog::Settings settings;
    settings.name = RString::FromText(("FileDialogDrivesLooks-" + look.Name()).c_str());
    settings.caption = RString("Open preset");
    RFileDialog dialog(settings);
    ShowFileDialog(dialog);
    SaveWindowPicture(HandleOf(&dialog), ("file-dialog-drives-" + look.Name() + ".png").c_str());
    RDirectoryTreeControl* tree = dialog.selector->tree;
    EXPECT_TRUE(tree->GetRootPath().IsEmpty());
    // The drive list under the italic "Root", the machine's drives below it, "/" first.
    RDirectoryTreeDynamic* root = tree->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Utf8(root->GetCaption().GetText()), "Root");
    EXPECT_EQ(root->GetCaption()->font, StdFontItalic);
    RStringList drives;
    RFile::GetDrives(drives);
    ASSERT_EQ(root->GetChildCount(), drives.GetCount());
    EXPECT_EQ(Utf8(root->GetChild(0)->name), "/");
    for (const char* name : {"create", "rename", "delete", "0", "1", "2", "3", "Drives"})
      EXPECT_NE(FindNamed(tree, name), nullptr) << name;
    // The drives menu over the tree.
    RDialogScript::ClickNamed(&dialog, "Drives");
    auto* rows = static_cast<RFileButtonRows*>(dialog.selector->tags.GetObject(RFileButtonRows::Tag));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows->drivesMenu, nullptr);
    EXPECT_TRUE(rows->drivesMenu->IsWindowVisible());
    EXPECT_GT(Picture(rows->drivesMenu, "file-dialog-drives-menu-" + look.Name() + ".png"), 8u);
    rows->drivesMenu->Close(ModalCancel);
    dialog.ProcessPendingMessages();
    // The caption has Close and Maximize, but no Help.
    EXPECT_EQ(dialog.captionFlags & 0x08, 0);
    const RTexturedStyle::ControlCaptionInstance* caption = RCaptionButtonRow::GetInstance(dialog);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(FindNamed(&dialog, "Help"), nullptr);
  }
}

// The right edge of the text's ink in the first row of a menu window: pixels far from the
// row's commonest colour, in columns that are not frame lines (ink over most of the row).
int32_t InkRight(RControl* menu, const RRectangle& row)
{
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(menu));
  const int32_t top = std::max(row.y1 + 2, 0);
  const int32_t bottom = std::min(row.y2 - 2, image.height - 1);
  auto luminance = [](uint32_t p) { return int32_t(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3; };
  std::map<int32_t, int32_t> counts;
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      ++counts[luminance(image.At(x, y))];
  const int32_t background =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  int32_t right = -1;
  for (int32_t x = 0; x < image.width; ++x)
  {
    int32_t ink = 0;
    for (int32_t y = top; y <= bottom; ++y)
      ink += std::abs(luminance(image.At(x, y)) - background) > 110 ? 1 : 0;
    if (ink > 0 && ink * 10 < (bottom - top + 1) * 7)
      right = x;
  }
  return right;
}

// A menu at 150 % is half as wide again as at 100 %, and its text keeps half as much room
// again to the window's right edge: the drives menu over the tree, and a menu of one icon
// item built in code.
TEST_F(RDialogLooks, MenusGrowWithTheScaleAndKeepTheirMarginsRightOfTheText)
{
  RTemporaryFileTree files;
  struct Measured
  {
    int32_t width = 0;
    int32_t margin = 0;
  };
  auto measure = [](RMenu* menu) {
    Measured m;
    menu->ProcessPendingMessages();
    m.width = menu->width;
    const int32_t ink = InkRight(menu, menu->GetItemRect(0));
    EXPECT_GT(ink, 0);
    m.margin = menu->width - 1 - ink;
    return m;
  };
  for (const char* name : {GeneratedStyles::Silver, GeneratedStyles::Default})
  {
    SCOPED_TRACE(name);
    Measured drives[2];
    Measured plain[2];
    for (int32_t k = 0; k < 2; ++k)
    {
      const GeneratedStyles::Look look{name, k == 0 ? 1.0 : 1.5};
      UseLook(look);
      RFileDialog dialog(OpenPresetSettings("FileDialogDrivesScale-" + look.Name()));
      RFileButtonRows* rows = OpenDrivesMenu(dialog);
      ASSERT_NE(rows, nullptr);
      ASSERT_NE(rows->drivesMenu, nullptr);
      drives[k] = measure(rows->drivesMenu);
      rows->drivesMenu->Close(ModalCancel);
      dialog.ProcessPendingMessages();

      RMenu menu(owner.get(), RString("IconMenu"));
      menu.AddItem(RString("Open preset"), 1, StdIconDirectory);
      menu.ShowModeless(owner.get());
      plain[k] = measure(&menu);
      SaveWindowPicture(HandleOf(&menu), ("menu-icon-item-" + look.Name() + ".png").c_str());
      menu.Close(ModalCancel);
      menu.ProcessPendingMessages();
    }
    for (const auto& [label, m] : {std::pair{"drives", drives}, std::pair{"icon item", plain}})
    {
      SCOPED_TRACE(label);
      EXPECT_NEAR(double(m[1].width) / m[0].width, 1.5, 0.1) << m[0].width << " -> " << m[1].width;
      EXPECT_GE(m[1].margin, m[0].margin * 3 / 2 - 1) << m[0].margin << " -> " << m[1].margin;
    }
  }
}

// A menu of one item is as tall as the item and its frame, in every shipped look, and the
// item's text ends clear of the right edge of the item's highlight.
TEST_F(RDialogLooks, AMenuOfOneItemIsAsTallAsItsItemAndItsTextClearsTheHighlight)
{
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    RMenu menu(owner.get(), RString("OneItemMenu"));
    menu.AddItem(RString("Open preset"), 1, StdIconDirectory);
    menu.ShowModeless(owner.get());
    menu.ProcessPendingMessages();
    const RRectangle item = menu.GetItemRect(0);
    ASSERT_LE(item.x1, item.x2);
    int32_t borderX = 0, borderY = 0;
    looks->GetBorderSize(ControlTypeMenu, 0, borderX, borderY);
    EXPECT_EQ(menu.height, item.y2 - item.y1 + 1 + 2 * borderY) << "item " << item.y1 << ".." << item.y2;
    const int32_t ink = InkRight(&menu, item);
    EXPECT_GT(ink, item.x1);
    EXPECT_GE(item.x2 - ink, looks->ScaleX(4)) << "ink to " << ink << ", highlight to " << item.x2;
    menu.Close(ModalCancel);
    menu.ProcessPendingMessages();
  }
}

// At the dialog's usual size every button under the tree shows its whole text: each button's
// minimum holds it, and the splitter gives the tree the minimum of its rows.
TEST_F(RDialogLooks, TheButtonsUnderTheTreeShowTheirWholeTexts)
{
  for (const GeneratedStyles::Look& look : GeneratedStyles::Looks)
  {
    SCOPED_TRACE(look.Name());
    UseLook(look);
    RFileDialog::Settings settings;
    settings.name = RString::FromText(("FileDialogRootRowLooks-" + look.Name()).c_str());
    settings.caption = RString("Open preset");
    RFileDialog dialog(settings);
    ShowFileDialog(dialog);
    RDirectoryTreeControl* tree = dialog.selector->tree;
    EXPECT_GE(tree->GetDisplayWidth(), tree->minWidth);
    for (const char* name : {"0", "1", "2", "3", "Drives", "create", "rename", "delete"})
    {
      SCOPED_TRACE(name);
      RControl* button = FindNamed(tree, name);
      ASSERT_NE(button, nullptr);
      int32_t textWidth = 0;
      int32_t textHeight = 0;
      button->GetContentSize(textWidth, textHeight);
      EXPECT_GT(textWidth, 0);
      const int32_t clientWidth = button->clientRect.x2 - button->clientRect.x1 + 1;
      EXPECT_GE(clientWidth, textWidth);
      EXPECT_GE(button->minWidth, button->GetDisplayWidth() - clientWidth + textWidth);
    }
  }
}

}  // namespace
