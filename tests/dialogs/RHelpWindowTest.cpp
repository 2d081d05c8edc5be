// The F1 help window: help composed from a control and its parts, shown in the help viewer
// and written as a page into the user's data folder by "View in web browser".

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/scroll/RScroller.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/help/RHelpWindow.h"
#include "dialogs/help/RViewerWindow.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "io/RFile.h"
#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/layout/RLayout.h"

namespace {

// A list of a described kind.
class RUsageControl : public RControl
{
public:
  using RControl::RControl;
  // Adds to what the base class stores: the attribute gives the introducing sentence of the usage
  // section, and each "controlitem" child becomes one list entry in the composed help.
  void StoreHelpInfo(RXmlItem& item) override
  {
    RControl::StoreHelpInfo(item);
    item.SetAttribute(RString("control"), RString("Lists items."));
    for (const char* line : {"Click selects.", "Drag moves."})
    {
      auto* child = new RXmlItem;
      child->name = RString("controlitem");
      child->value = RString(line);
      item.AppendChild(child);
    }
  }
};

// Paths handed to the documentation opener, recorded instead of being opened. It outlives a single
// test, so SetUp empties it, and loops that count the entries empty it again for each case.
std::vector<std::string> opened;

class RHelpWindows : public RDialogTest
{
protected:
  // The recorder replaces the real opener here, so that pressing "Generate" in a test starts no
  // browser.
  void SetUp() override
  {
    RDialogTest::SetUp();
    InstallDialogHooks();
    opened.clear();
    OpenDocumentationPage = [](const RString& path) { opened.push_back(Utf8(path)); };
  }
  // The opener is a global and would stay replaced for later tests. The window server's two hooks
  // are cleared while the base fixture is still up.
  void TearDown() override
  {
    OpenDocumentationPage = &OpenWithDesktopOpener;
    windows->askQuestion = nullptr;
    windows->showHelpWindow = nullptr;
    RDialogTest::TearDown();
  }
  // What the script saw of one dialog. The values are copied out because the dialog is gone by the
  // time the test compares them.
  struct Shown
  {
    std::string window;  // name of the dialog shown, "" for none
    std::vector<std::string> buttons;
    std::string text;
  };
  // Asks for the control's help with F1's path and answers the dialog with the named button.
  Shown AskHelp(RControl* control, int32_t mode, const char* answer)
  {
    Shown shown;
    // The step runs while the help is open, and receives null when no dialog came up; the result
    // then keeps its empty strings.
    script.Start(window.get(), {[&](RControl* d) {
                   if (!d)
                     return;
                   shown.window = Utf8(d->GetName());
                   // Help arrives in the viewer, while the apology for missing help comes in a
                   // plain message box, so both kinds are read. The buttons are collected only
                   // from the viewer.
                   if (auto* viewer = dynamic_cast<RViewerWindow*>(d))
                   {
                     shown.text = Utf8(viewer->viewer->text->GetContent().GetText());
                     for (RControl* item : viewer->buttons.row->items)
                       shown.buttons.push_back(Utf8(item->GetName()));
                   }
                   if (auto* box = dynamic_cast<RMessageDialogWindow*>(d))
                     shown.text = Utf8(box->info->GetContent().GetText());
                   // Answering comes last, since everything above still reads from the open
                   // dialog.
                   RDialogScript::ClickNamed(d, answer);
                 }});
    // Mode 0 stays silent for a control without help, while mode 1 shows the apology. The script
    // has to be started before this call, because the dialog is answered from within it.
    control->ShowHelp(mode, control);
    // Nothing shown: the script ends in the owner's own dispatch.
    if (!script.Done())
      Pump();
    EXPECT_TRUE(script.Done());
    return shown;
  }
};

TEST_F(RHelpWindows, AWindowsHelpListsItsCaptionButtonsThenItsPartsThenTheHint)
{
  auto* caption = new RCaptionButton(RString("Random"), RSharedContentData(RString("Random"), 24), false, RBinding<uint8_t>());
  caption->SetHelp(RString("<name>Random button</name> generates random settings using existing presets."));
  caption->SetFlags(RCaptionButton::FlagVisible, true);
  window->AddCaptionButton(caption);
  Place(new RStatic(window.get(), "one", RSharedContentData(RString("1"), 24)), 10, 10, 40, 20)->SetHelp(RString("First."));
  // This control has help but is not visible, so its text must not turn up in the window's help.
  auto* hidden = Place(new RStatic(window.get(), "hidden", RSharedContentData(RString("h"), 24)), 60, 10, 40, 20);
  hidden->SetHelp(RString("Hidden."));
  hidden->SetVisible(false);
  // The group has no help of its own. Marked as a provider, it passes on the help of its child, so
  // "Inner." appears between "First." and "Second.".
  auto* group = Place(new RControl(window.get(), "group"), 10, 40, 100, 40);
  group->helpProvider = true;
  Place(new RStatic(group, "inner", RSharedContentData(RString("i"), 24)), 0, 0, 40, 20)->SetHelp(RString("Inner."));
  Place(new RStatic(window.get(), "two", RSharedContentData(RString("2"), 24)), 10, 90, 40, 20)->SetHelp(RString("Second."));
  RControl* documented = nullptr;
  const std::string text = Utf8(ComposeHelpText(window.get(), documented));
  EXPECT_EQ(documented, window.get());
  const std::string spacer = "<justify><s/></justify>";
  // The caption button leads although the window itself has no help text, and a spacer precedes
  // each part.
  const std::string parts = spacer + "<name>Random button</name> generates random settings using existing presets." +
                            spacer + "First." + spacer + "Inner." + spacer + "Second.";
  // Searching for the parts and the hint as one string proves that nothing stands between them and
  // that the order holds.
  EXPECT_NE(text.find(parts + "<p/><p><i><cgreen>Move mouse cursor on a control and press F1"), std::string::npos) << text;
  // Searching backwards from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(text.rfind("<tagset name=\"name\"><b><cred></tagset><tagset name=\"shortcut\">", 0), 0u) << text;
  EXPECT_EQ(text.find("Hidden."), std::string::npos);

  const Shown shown = AskHelp(window.get(), 1, "okbutton");
  EXPECT_EQ(shown.window, "help");
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Generate", "okbutton"}));
  EXPECT_TRUE(opened.empty());
}

TEST_F(RHelpWindows, AListShowsItsMeaningAndTheGeneralUsageOfItsKind)
{
  // The list has both sources of help: its own text fills the first section, and the stored
  // attribute and child items fill the second.
  auto* list = Place(new RUsageControl(window.get(), "list"), 10, 10, 80, 60);
  list->SetHelp(RString("Presets of the synth."));
  RControl* documented = nullptr;
  const std::string text = Utf8(ComposeHelpText(list, documented));
  const std::string expected =
      "<center invert=1 singleline=1><l2>Control meaning</l2></center><justify><s/></justify>Presets of the synth."
      "<p/><center invert=1 singleline=1><l2>General control usage</l2></center><tr><td><justify></justify>"
      "Lists items.<li>Click selects.</li><li>Drag moves.</li></td></tr>";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(RHelpWindows, WithoutHelpOnlyTheHelpButtonSaysSo)
{
  // The same control is asked twice, and only the mode differs: the first call must explain
  // itself, the second must show no dialog.
  auto* bare = Place(new RStatic(window.get(), "bare", RSharedContentData(RString("b"), 24)), 10, 10, 40, 20);
  const Shown asked = AskHelp(bare, 1, "okbutton");
  EXPECT_EQ(asked.window, "help");
  // Without "Generate" among the buttons there is no way to export a page that would have no
  // content.
  EXPECT_TRUE(asked.buttons == std::vector<std::string>{"okbutton"});
  EXPECT_EQ(asked.text, "Sorry, no help is defined for this control.");
  const Shown f1 = AskHelp(bare, 0, "okbutton");
  EXPECT_EQ(f1.window, "");
}

TEST_F(RHelpWindows, ViewInBrowserWritesThePageIntoTheUsersDataFolderForTheHelpGivingAncestor)
{
  struct Case
  {
    const char* windowName;
    const char* folder;
  };
  // The folder comes from the window's name, reduced to something usable as a path: "Ostrevo
  // Synth" ends up as "Synth", "a/b" loses its slash, and "..", which would climb out of the
  // folder, falls back to "control".
  for (const Case& c : {Case{"Ostrevo Synth", "Synth"}, Case{"..", "control"}, Case{"a/b", "ab"}})
  {
    opened.clear();
    window->name = RString::FromText(c.windowName);
    window->SetHelp(RString("<name>Synth</name> makes sounds."));
    auto* knob = Place(new RStatic(window.get(), "knob", RSharedContentData(RString("k"), 24)), 10, 10, 40, 20);
    // The knob has its own help but defers to its parent, so the page must be filed under the
    // window's name and not under "knob".
    knob->useParentHelp = true;
    knob->SetHelp(RString("Knob."));
    const Shown shown = AskHelp(knob, 0, "Generate");
    EXPECT_EQ(shown.window, "help") << c.windowName;
    ASSERT_EQ(opened.size(), 1u) << c.windowName;
    const std::string expectedEnd =
        std::string("/Documentations/") + c.folder + "/" + c.folder + "_documentation.htm";
    // The page must lie below the test's own data folder, again checked as a prefix.
    EXPECT_EQ(opened[0].rfind(dataHome.GetPath(), 0), 0u) << opened[0];
    EXPECT_EQ(opened[0].substr(opened[0].size() - expectedEnd.size()), expectedEnd) << opened[0];
    // The recorder writes nothing, so an existing file shows that the page was written by the
    // export itself.
    EXPECT_TRUE(FileExists(RString::FromText(opened[0].c_str())));
    // The next round places a new knob of the same name at the same spot.
    delete knob;
  }
}

TEST_F(RHelpWindows, TheViewerTakesAPleasantShareOfTheScreen)
{
  // The work area is 1920 x 1040: at most 960 x 520, at least 240 wide.
  std::string longText;
  // This makes 20000 characters, far more than fits into the largest allowed size.
  for (int i = 0; i < 4000; ++i)
    longText += "word ";
  struct Case
  {
    std::string text;
    int32_t minWidth;
    int32_t maxWidth;
    int32_t maxHeight;
  };
  // Equal lower and upper widths demand an exact result: the short text gets the minimum of 240,
  // the long one half the screen's 1920. The height limit is half of 1040.
  for (const Case& c : {Case{"Short.", 240, 240, 520}, Case{longText, 960, 960, 520}})
  {
    // The viewer is never shown, so the sizes must already be settled by its constructor.
    RViewerWindow viewer(window.get(), "help", RSharedContentData(RString::FromText(c.text.c_str()), 8), RString());
    EXPECT_EQ(Utf8(viewer.caption), "Information");
    EXPECT_GE(viewer.viewer->text->minClientWidth, c.minWidth) << c.text.size();
    EXPECT_LE(viewer.viewer->text->minClientWidth, c.maxWidth) << c.text.size();
    EXPECT_LE(viewer.viewer->text->minClientHeight, c.maxHeight) << c.text.size();
    EXPECT_GT(viewer.viewer->text->minClientHeight, 0) << c.text.size();
  }
}

// The text opens "control" but closes "ctrl". The mismatch must not keep the dialog from
// appearing.
TEST_F(RHelpWindows, TheRandomizeHelpWithItsOddEndTagStillOpensTheHelp)
{
  auto* random = Place(new RButton(window.get(), "Random", RSharedContentData(RString("Randomize"), 24)), 10, 10, 80, 24);
  random->SetHelp(RString(
      "<name>Randomize button</name> selects random parameters for the harmonics generator, so you can use it to "
      "instantly get a random sound character. Hold <control>Ctrl</ctrl> to slightly modify existing generator "
      "settings instead of completely changing them."));
  const Shown shown = AskHelp(random, 0, "okbutton");
  EXPECT_EQ(shown.window, "help");
}

}  // namespace

namespace {

// The desktop opener gets the page as its one argument, never through a shell.
TEST(RDocumentationOpener, ThePageReachesTheOpenerAsOneArgument)
{
  TempFolder bin("kelvane-opener");
  const std::string record = bin.Path("args.txt");
  {
    // The inner block closes the stream before the script is run. Otherwise its text could still
    // sit in the buffer, and the system may refuse to execute a file that is open for writing.
    std::ofstream script(bin.Path("xdg-open"));
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << record << "'\n";
  }
  ::chmod(bin.Path("xdg-open").c_str(), 0755);
  const char* saved = std::getenv("PATH");
  // Copied at once, because the pointer from getenv may not survive the setenv that follows.
  const std::string oldPath = saved ? saved : "";
  ::setenv("PATH", (bin.GetPath() + ":" + oldPath).c_str(), 1);
  // The name holds spaces, both kinds of quotes, a separator and a command substitution. If a
  // shell interpreted it, a file called "hacked" could appear, which is checked for at the end.
  const std::string page = bin.Path("a page; $(touch hacked) \"q\" & 'x'.htm");
  OpenWithDesktopOpener(RString::FromText(page.c_str()));
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The opener may return before the script has written its record, so the file is polled for up
  // to ten seconds. The steady clock keeps the limit independent of changes to the system time.
  while (got.empty() && std::chrono::steady_clock::now() < deadline)
  {
    ::usleep(10000);
    std::ifstream in(record);
    // With a zero character as delimiter the whole file is read, line ends included. While the
    // file does not exist yet, the string stays empty and the loop goes on.
    std::getline(in, got, '\0');
  }
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(got, "[" + page + "]\n");
  EXPECT_FALSE(FileExists(RString("hacked")));
  EXPECT_FALSE(FileExists(RString::FromText(bin.Path("hacked").c_str())));
}

}  // namespace
