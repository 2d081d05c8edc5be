// The style command on the maker's editor, shown by a VST 2 host in the window server: the
// configuration window changes the editor's colours and size, "Style.cfg" keeps the result
// in the module's data folder and the host hears the editor's size.

#include <filesystem>
#include <string>
#include <vector>

#include "editor/common/OstrevoEditorFixture.h"
#include "editor/common/ROstrevoHelpMenu.h"
#include "editor/common/ROstrevoStyleCommand.h"
#include "editor/style/RTexturedStyleConfiguration.h"
#include "io/RFile.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace
{
// Runs the editor's style command with a scripted dialog and checks its effects: the editor's look
// and size, the stored style file and the size messages collected in heard. SetUp opens the editor
// and empties heard, so a test sees just what its own steps cause. Run then queues the steps,
// enters the command, which returns after its window has closed, and pumps what is still waiting.
// Tests that need another window for the script or another way into the command start the script
// themselves.
class OstrevoStyleCommand : public OstrevoEditor
{
protected:
  void SetUp() override
  {
    OstrevoEditor::SetUp();
    Driver::SetVirtualClock(1000);
    Open();
    heard.clear();
  }
  // Runs the command with the steps inside its window.
  void Run(std::vector<RDialogScript::Step> steps)
  {
    // The script is started before the command because OnEditStyle does not return until the
    // configuration window is gone. Steps given later would find no window to work on.
    script.Start(Editor(), std::move(steps));
    OnEditStyle(*plugin);
    EXPECT_TRUE(script.Done());
    Pump();
  }
  std::filesystem::path StyleFile() { return Utf8(StyleConfigurationPath()); }
  std::vector<std::string> SizesHeard()
  {
    std::vector<std::string> sizes;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "size 620x410" is taken, an entry with "size " further in is not.
    for (const std::string& h : heard)
      if (h.rfind("size ", 0) == 0)
        sizes.push_back(h);
    return sizes;
  }
  static std::string Size(int32_t w, int32_t h) { return "size " + std::to_string(w) + "x" + std::to_string(h); }
  static void PressOn(RControl* dialog, const char* name, int32_t key)
  {
    // The assertion leaves this helper only, the calling step goes on. The key is sent to the
    // dialog, so the control has to take the focus first.
    RControl* control = FindNamed(dialog, name);
    ASSERT_NE(control, nullptr) << name;
    control->SetFocus();
    RDialogScript::PressKey(dialog, key);
  }
  static std::string Picture(const char* name)
  {
    return (std::filesystem::path(GeneratedStyles::Folder).parent_path() / name).string();
  }

  RDialogScript script;
};

TEST_F(OstrevoStyleCommand, TheConfigurationChangesTheEditorsColoursAndSizeAndIsStoredForTheNextStart)
{
  const int32_t width = Editor()->width, height = Editor()->height;
  SaveWindowPicture(Handle(), Picture("style-command-before.png").c_str());
  const auto before = RWin32TestDriver::ReadWindow(Handle());
  Run({[&](RControl* d) {
    auto* window = dynamic_cast<RTexturedStyleConfiguration*>(d);
    ASSERT_NE(window, nullptr);
    // Colours as a preset of the user gives them, and both sizes up two steps.
    RXmlItem preset;
    const char* colors[4] = {"B05030FF", "803010FF", "F0D0A0FF", "E07020FF"};
    // Fills value0 to value3, one attribute for each main colour; value0 is the B05030FF looked
    // for in the reloaded style at the end.
    for (int32_t i = 0; i < 4; ++i)
      preset.SetAttribute(RString("value") + RString::FromInteger(i), RString(colors[i]));
    window->LoadPreset(preset);
    for (const char* tracker : {"resizex", "resizey"})
      for (int32_t step = 0; step < 2; ++step)
        PressOn(d, tracker, VK_RIGHT);
    RDialogScript::ClickNamed(d, "ok");
  }});
  // A tolerance is needed because 1.2 has no exact binary form.
  EXPECT_NEAR(textured->GetResizeX(), 1.2, 1e-9);
  EXPECT_NEAR(textured->GetResizeY(), 1.2, 1e-9);
  Editor()->RefreshWindow();
  Pump();
  SaveWindowPicture(Handle(), Picture("style-command-after.png").c_str());
  EXPECT_GT(Editor()->width, width);
  EXPECT_GT(Editor()->height, height);
  const auto after = RWin32TestDriver::ReadWindow(Handle());
  int32_t differing = 0;
  // The editor has grown, so the loops stay within the part both pictures have; At would otherwise
  // be asked for pixels outside the smaller one.
  for (int32_t y = 0; y < std::min(before.height, after.height); ++y)
    for (int32_t x = 0; x < std::min(before.width, after.width); ++x)
      differing += before.At(x, y) != after.At(x, y);
  // More than a quarter of the old picture must change: at 400 x 300 that is over 30000 pixels,
  // far more than a redrawn label.
  EXPECT_GT(differing, before.width * before.height / 4);
  // The host hears the editor's new size, last from the command.
  const std::vector<std::string> sizes = SizesHeard();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), Size(Editor()->width, Editor()->height));
  // What the next start reads gives the same style.
  ASSERT_TRUE(std::filesystem::is_regular_file(StyleFile()));
  RXmlItem stored;
  stored.LoadFromFile(StyleConfigurationPath());
  EXPECT_EQ(Utf8(stored.name), "StyleConfiguration");
  // A new style object shares nothing with the running one, so its choice, factors and colours can
  // come only from the file.
  RTestTexturedStyle next;
  next.SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
  next.LoadConfiguration(stored);
  next.Init(windows);
  EXPECT_EQ(Utf8(next.GetStyleChoice()), GeneratedStyles::Silver);
  EXPECT_NEAR(next.GetResizeX(), 1.2, 1e-9);
  EXPECT_NEAR(next.GetResizeY(), 1.2, 1e-9);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(next.GetMainColor(i), textured->GetMainColor(i)) << i;
  EXPECT_EQ(ColorToHexText(next.GetMainColor(0)).ToUpper(), RString("B05030FF"));
}

TEST_F(OstrevoStyleCommand, ClosingWithoutChangesStillWritesTheFileAndReportsTheSizeAlsoWhenCollapsed)
{
  struct Case
  {
    bool collapsed;
    bool cancel;
  };
  // Cancel expects the same file and the same message as OK.
  const Case cases[] = {{false, false}, {false, true}, {true, false}};
  for (const Case& c : cases)
  {
    // Removed in each round, so that a file found afterwards was written by this round's command.
    std::filesystem::remove(StyleFile());
    heard.clear();
    Editor()->SetCollapsed(c.collapsed);
    Pump();
    // Collapsing and pumping may report a size of their own, which must not count as the
    // command's.
    heard.clear();
    const int32_t width = Editor()->width, height = Editor()->height;
    if (c.collapsed)
    {
      // When collapsed, the displayed height differs from height; the message expected below
      // carries height.
      EXPECT_NE(Editor()->GetDisplayHeight(), height);
    }
    Run({[&](RControl* d) { RDialogScript::ClickNamed(d, c.cancel ? "cancel" : "ok"); }});
    EXPECT_TRUE(std::filesystem::is_regular_file(StyleFile())) << c.collapsed << c.cancel;
    // Compares the whole list, so a missing report fails as well as a second one.
    EXPECT_EQ(SizesHeard(), std::vector<std::string>{Size(width, height)}) << c.collapsed << c.cancel;
    Editor()->SetCollapsed(false);
    Pump();
  }
}

TEST_F(OstrevoStyleCommand, AHostClosingTheEditorWhileTheConfigurationIsUpStillStoresItAndAsksNoSize)
{
  for (const bool okFirst : {false, true})
  {
    SCOPED_TRACE(okFirst ? "OK and the editor closed in one turn" : "editor closed, then OK");
    // The first round ends with the editor destroyed, so the second has to open it again.
    if (plugin->editor == nullptr)
      Open();
    std::filesystem::remove(StyleFile());
    heard.clear();
    // The script runs on a window of its own: the editor goes.
    RTestWindow poster(0, 0, 50, 50);
    RModalDeadline deadline(std::chrono::seconds(20));
    script.Start(&poster, {[&](RControl* d) {
                   ASSERT_NE(d, nullptr);
                   deadline.Watch(d);
                   // One round clicks OK and destroys the editor in the same step; the other
                   // destroys it first and leaves OK to ClickLater.
                   if (okFirst)
                     RDialogScript::ClickNamed(d, "ok");
                   plugin->DestroyEditor();  // as the instance's removal does
                   if (!okFirst)
                     RDialogScript::ClickLater(d, "ok");
                 }});
    script.Ignore(Editor());
    OnEditStyle(*plugin);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(deadline.Stop()) << "the configuration's loop outlived its owner";
    Pump();
    EXPECT_EQ(plugin->editor, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(StyleFile()));
    EXPECT_EQ(SizesHeard(), std::vector<std::string>{});
  }
}

TEST_F(OstrevoStyleCommand, AFolderThatCannotBeWrittenEndsTheCommandSilently)
{
  // A folder in the file's place: nothing can be written there.
  std::filesystem::remove(StyleFile());
  // The inner folder keeps the outer one from being empty, so a plain remove of the path fails
  // too.
  std::filesystem::create_directories(StyleFile() / "inside");
  Run({[&](RControl* d) { RDialogScript::ClickNamed(d, "ok"); }});
  EXPECT_TRUE(std::filesystem::is_directory(StyleFile()));
  // The size is reported only when the file could be stored.
  EXPECT_TRUE(SizesHeard().empty());
  EXPECT_TRUE(Driver::MessageBoxes().empty());
  EXPECT_EQ(script.NewestDialog(), nullptr);
}

}  // namespace

namespace
{
TEST_F(OstrevoStyleCommand, TheHelpMenusStyleCommandRunsIt)
{
  // The hooks are global: emptied here so that the install call alone fills them, and emptied
  // again at the end for the tests that follow.
  helpMenuHooks = RHelpMenuHooks{};
  RInstallOstrevoEditorCommands();
  std::filesystem::remove(StyleFile());
  script.Start(Editor(), {[&](RControl* d) {
                 EXPECT_NE(dynamic_cast<RTexturedStyleConfiguration*>(d), nullptr);
                 RDialogScript::ClickNamed(d, "ok");
               }});
  RunHelpMenuCommand(*plugin, HelpEditStyle);
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(std::filesystem::is_regular_file(StyleFile()));
  helpMenuHooks = RHelpMenuHooks{};
}
}  // namespace
