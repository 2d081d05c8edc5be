// The help and info menu under the editor's "settings" button, its commands chosen by mouse
// clicks in the window server, web pages and mail through a stand-in desktop opener.

#include <filesystem>
#include <fstream>

#include "controls/panel/RSelector.h"
#include "editor/common/OstrevoCommandsTestSupport.h"
#include "editor/common/ROstrevoSettingsWindow.h"
#include "io/RModule.h"
#include "presets/RPresetExchange.h"

namespace
{
// The index is the editor mode. The same names serve as the titles of the menu rows and as the
// stored value of "EditorMode", so changing one here affects both checks.
const char* const ModeNames[3] = {"Sliders", "Knobs", "Buttons"};

// The identifiers come in the order of the rows, with separators included, so one comparison
// checks both content and order.
std::vector<int32_t> Identifiers(RMenu* menu)
{
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < menu->GetItemCount(); ++i)
    ids.push_back(menu->GetItem(i)->identifier);
  return ids;
}

class OstrevoHelpMenu : public OstrevoCommandsTest
{
protected:
  // The style file sits in the module's data folder. The tests write and look for it there to see
  // whether a reset removes it.
  std::filesystem::path StyleFile()
  {
    return std::filesystem::path(Utf8(CombinePath(RGetModule()->GetDataPath(), RString("Style.cfg"))));
  }
};

TEST_F(OstrevoHelpMenu, TheMenusRowsAndTheEditorModeMark)
{
  // The mode is set before the menu is built, as the rows take their check marks from it.
  plugin->editorMode = 1;
  Open();
  RMenu* menu = OpenHelpMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Utf8(menu->GetName()), "MixerModeMenu");
  // Separators carry 0 as well: the second 0 is the first separator.
  EXPECT_EQ(Identifiers(menu), (std::vector<int32_t>{20, 0, 1, 0, 21, 23, 22, 0, 30, 31, 32, 0, 15, 10, 13, 11, 12}));
  EXPECT_EQ(ItemIndex(menu, 0), 1);  // only "MIDI settings" of the zeros can be chosen

  // The entries are compared with the menu by position: rows 8, 9 and 10 are the identifiers 30,
  // 31 and 32, row 13 is 10 and row 16 is 12.
  const std::vector<RHelpMenuEntry> rows = HelpMenuEntries(*plugin, true);
  ASSERT_EQ(rows.size(), 17u);
  for (int32_t mode = 0; mode < 3; ++mode)
  {
    EXPECT_EQ(Utf8(rows[8 + mode].title), ModeNames[mode]);
    // Only the row of mode 1 may carry the checked icon; the other two must show the unchecked
    // one.
    EXPECT_EQ(rows[8 + mode].icon, mode == 1 ? StdIconCheckboxon : StdIconCheckboxoff) << mode;
  }
  EXPECT_EQ(Utf8(rows[13].description), "Opens www.ostrevo.com");
  EXPECT_EQ(Utf8(rows[16].description), "Opens support@ostrevo.com in your mail client.");
  EXPECT_EQ(rows[16].icon, StdIconMail);

  // A second opening replaces the first menu.
  Driver::KeyDown(VK_ESCAPE);
  Driver::KeyUp(VK_ESCAPE);
  Pump();
  RMenu* second = OpenHelpMenu();
  ASSERT_NE(second, nullptr);
  // The plug-in must point to the menu now open, not to the one that Escape closed.
  EXPECT_EQ(plugin->helpMenu, second);
  EXPECT_EQ(Identifiers(second).size(), 17u);

  // An editor that can't be resized has no "Set default editor size".
  Editor()->resizableX = false;
  Editor()->resizableY = false;
  Driver::KeyDown(VK_ESCAPE);
  Driver::KeyUp(VK_ESCAPE);
  Pump();
  RMenu* fixed = OpenHelpMenu();
  ASSERT_NE(fixed, nullptr);
  // Only identifier 21 is missing compared with the full list, and the separators around its group
  // stay, which leaves 16 rows.
  EXPECT_EQ(Identifiers(fixed), (std::vector<int32_t>{20, 0, 1, 0, 23, 22, 0, 30, 31, 32, 0, 15, 10, 13, 11, 12}));
}

TEST_F(OstrevoHelpMenu, TheOtherModulesCommandsReachTheirHooks)
{
  // The hooks capture nothing, so the list they write to is static. It is cleared because it would
  // keep entries from an earlier run in the same process.
  static std::vector<std::string> calls;
  calls.clear();
  helpMenuHooks.showMidiSettings = [](ROstrevoAudioEffectPlugin&, RControl* owner) {
    // The text depends on the owner, so a command that passes no owner control fails the
    // comparison below.
    calls.push_back(owner != nullptr ? "midi" : "midi without owner");
  };
  helpMenuHooks.editStyle = [](ROstrevoAudioEffectPlugin&) { calls.push_back("style"); };
  helpMenuHooks.contactSupport = [](ROstrevoAudioEffectPlugin&, RControl*) { calls.push_back("contact"); };
  helpMenuHooks.sendPreset = [](ROstrevoAudioEffectPlugin&, RControl*) { calls.push_back("preset"); };
  helpMenuHooks.checkForUpdates = [](ROstrevoAudioEffectPlugin&, RControl*) { calls.push_back("update"); };
  Open();
  const std::pair<int32_t, const char*> cases[] = {
      {HelpMidiSettings, "midi"}, {HelpEditStyle, "style"}, {HelpContactSupport, "contact"}, {HelpCheckForUpdates, "update"}};
  for (const auto& [identifier, expected] : cases)
  {
    RunCommand(identifier);
    ASSERT_FALSE(calls.empty()) << identifier;
    EXPECT_EQ(calls.back(), expected);
  }
  // No menu of this editor offers the preset submission; the command still runs.
  RunHelpMenuCommand(*plugin, HelpSendPreset);
  EXPECT_EQ(calls.back(), "preset");
  // Four commands from the menu and one run directly make five, so no hook ran twice.
  EXPECT_EQ(calls.size(), 5u);
}

TEST_F(OstrevoHelpMenu, MidiSettingsOpensTheMidiSettingsWindow)
{
  Open();
  // The first check makes sure that the window found afterwards comes from the command and wasn't
  // there from the start.
  EXPECT_EQ(plugin->heldControllerEditor, nullptr);
  RunCommand(HelpMidiSettings);
  EXPECT_NE(plugin->heldControllerEditor, nullptr);
  EXPECT_NE(plugin->currentControllerEditor, nullptr);
}

TEST_F(OstrevoHelpMenu, PagesAndMailGoToTheDesktopOpenerAsOneArgument)
{
  StubOpener opener;
  Open();
  RunCommand(HelpHome);
  EXPECT_EQ(opener.Opened(), "http://www.ostrevo.com/plugins/product.php?id=RKelvane\n");
  RunCommand(HelpTutorials);
  EXPECT_EQ(opener.Opened(), "http://www.ostrevo.com/audiotutorials/\n");
  RunCommand(HelpMailSupport);
  EXPECT_EQ(opener.Opened(), "mailto:support@ostrevo.com?subject=RKelvane\n");

  // The server setting serves the pages; a text that is no address is never run.
  const RString server = GetPresetExchangeServer();
  SetPresetExchangeServer(RString("127.0.0.1:8080"));
  RunCommand(HelpTutorials);
  EXPECT_EQ(opener.Opened(), "http://127.0.0.1:8080/audiotutorials/\n");
  // If the address went through a shell, the text after the semicolon would run as a command and
  // create the file "pwned". The whole text has to arrive at the opener as a single argument, with
  // no file made.
  SetPresetExchangeServer(RString("x; touch pwned #"));
  RunCommand(HelpHome);
  EXPECT_EQ(opener.Opened(), "http://x; touch pwned #/plugins/product.php?id=RKelvane\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  SetPresetExchangeServer(server);

  // Without a mail program the user hears it in an information box.
  opener.Remove();
  std::string shown, title;
  // The command shows a message box, which the step answers. The texts are copied out within the
  // step because the dialog is gone once it has been clicked.
  RunCommand(HelpMailSupport, {[&](RControl* dialog) {
               ASSERT_NE(dialog, nullptr);
               shown = MessageText(dialog);
               title = Utf8(dialog->caption);
               RDialogScript::ClickNamed(dialog, "Button");
             }});
  EXPECT_EQ(shown, "Could not open your mail client. There is probably none configured in your system.");
  EXPECT_EQ(title, "Information");
}

TEST_F(OstrevoHelpMenu, DefaultSizeSettingsAndTheirReset)
{
  Open();
  // The size is stored per product: the key is a fixed prefix followed by the product's name.
  const std::string sizeKey = "DefaultSizeRKelvane";
  std::vector<std::string> messages;
  // This step is used for each plain message box. It records the text and then presses the button,
  // in that order, since the click closes the box.
  auto confirm = [&](RControl* dialog) {
    ASSERT_NE(dialog, nullptr);
    messages.push_back(MessageText(dialog));
    RDialogScript::ClickNamed(dialog, "Button");
  };
  RunCommand(HelpSetDefaultSize, {confirm});
  // GlobalSetting answers "-" for a setting that isn't there, as the check after the reset shows.
  EXPECT_NE(GlobalSetting(sizeKey.c_str()), "-");
  RunCommand(HelpSetDefaultSettings, {confirm});
  EXPECT_NE(GlobalHasChild("DefaultSettings"), false);
  EXPECT_EQ(messages, (std::vector<std::string>{"Default editor size has successfuly been set.",
                                                "Default settings have successfuly been set."}));

  // "No" changes nothing and shows nothing more.
  std::ofstream(StyleFile()) << "<Configuration Style=\"Silver (standard sliders)\"/>";
  messages.clear();
  RunCommand(HelpResetSizeAndStyle, {[&](RControl* dialog) {
                                       ASSERT_NE(dialog, nullptr);
                                       messages.push_back(MessageText(dialog));
                                       RDialogScript::PressKey(dialog, VK_RETURN);  // "No" is the default
                                     },
                                     [&](RControl* dialog) { EXPECT_EQ(dialog, nullptr); }});
  // The list holds the question alone. The second step expects null, meaning that no further
  // dialog came up after "No".
  EXPECT_EQ(messages, (std::vector<std::string>{"Are you sure you want to reset the default editor size and style?"}));
  EXPECT_TRUE(std::filesystem::exists(StyleFile()));
  EXPECT_NE(GlobalSetting(sizeKey.c_str()), "-");

  // "Yes" drops the size and the style file; without a style file it still reports success.
  for (bool styleFile : {true, false})
  {
    messages.clear();
    RunCommand(HelpResetSizeAndStyle, {[&](RControl* dialog) {
                                         ASSERT_NE(dialog, nullptr);
                                         RDialogScript::ClickNamed(dialog, "Button");
                                       },
                                       confirm});
    EXPECT_FALSE(std::filesystem::exists(StyleFile()));
    EXPECT_EQ(GlobalSetting(sizeKey.c_str()), "-");
    // The first step doesn't record the question, so the one message is the report from the
    // confirm step.
    ASSERT_EQ(messages.size(), 1u) << styleFile;
    EXPECT_EQ(messages[0], "Default editor size and style has successfuly been reverted to original settings. Please "
                           "restart your host for the changes to take effect.");
  }
}

TEST_F(OstrevoHelpMenu, AResetAnsweredAsTheHostClosesTheEditorReportsInAWindowOfItsOwn)
{
  Open();
  std::ofstream(StyleFile()) << "<Configuration Style=\"Silver (standard sliders)\"/>";
  // The editor is destroyed in the middle of the command, so the script is given a window of its
  // own that lives until the end of the test.
  RTestWindow poster(0, 0, 50, 50);
  std::string reported;
  RunCommand(HelpResetSizeAndStyle,
             {[&](RControl* dialog) {
                ASSERT_NE(dialog, nullptr);
                RDialogScript::ClickNamed(dialog, "Button");
                // The answer is already given when the editor goes, so the command carries on
                // after its owner window has vanished. It must still finish the reset and show its
                // report.
                plugin->DestroyEditor();  // as the instance's removal does
              },
              [&](RControl* dialog) {
                ASSERT_NE(dialog, nullptr);
                reported = MessageText(dialog);
                RDialogScript::ClickNamed(dialog, "Button");
              }},
             &poster);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(plugin->editor, nullptr);
  EXPECT_FALSE(std::filesystem::exists(StyleFile()));
  EXPECT_EQ(reported, "Default editor size and style has successfuly been reverted to original settings. Please "
                      "restart your host for the changes to take effect.");
}

TEST_F(OstrevoHelpMenu, AnEditorModeIsStoredAndTheEditorRebuiltAtOnce)
{
  static int32_t builds = 0;
  builds = 0;
  ROstrevoAudioEffectPlugin::editorParts.productContents = [](ROstrevoAudioEffectPlugin&, RControl&) { ++builds; };
  Open();
  // Each mode differs from the one before, so from the second round on the choice is a real
  // change.
  for (int32_t mode : {2, 0, 1})
  {
    const int32_t before = builds;
    // The modes follow one another from HelpEditorMode: the menu lists them as 30, 31 and 32, so
    // mode 2 is identifier 32.
    RunCommand(HelpEditorMode + mode);
    EXPECT_EQ(plugin->editorMode, mode);
    EXPECT_EQ(GlobalSetting("EditorMode"), ModeNames[mode]);
    EXPECT_EQ(plugin->GetEditorMode(), mode);
    // An exact count is asked for: the contents must be rebuilt before the command returns, and
    // only once.
    EXPECT_EQ(builds, before + 1);  // contents built anew
    ASSERT_NE(plugin->presetSelector, nullptr);
    EXPECT_EQ(HelpMenuEntries(*plugin, true)[8 + mode].icon, StdIconCheckboxon);
  }
  // The editor still works after the rebuild: its menu opens and chooses.
  RunCommand(HelpSettings);
  ASSERT_NE(plugin->settingsWindow, nullptr);
  EXPECT_TRUE(plugin->settingsWindow->IsWindowVisible());
}

TEST_F(OstrevoHelpMenu, PictureOfTheMenu)
{
  Open();
  RMenu* menu = OpenHelpMenu();
  ASSERT_NE(menu, nullptr);
  menu->Redraw();
  Pump();
  SaveWindowPicture(HandleOf(menu), (std::string(GeneratedStyles::Folder) + "/../help-menu.png").c_str());
  // Seventeen rows of more than 20 pixels on average make the menu higher than 340, so a menu with
  // collapsed rows fails.
  EXPECT_GT(menu->height, 17 * 20);
}
}  // namespace
