/*
 * Builds the editor's help menu and runs the command picked from it. The settings button reaches
 * OnShowHelpMenu through SettingsClick, which turns the rows of HelpMenuEntries into menu items
 * that share one handler, OnHelpMenuCommand. That handler reads the chosen identifier and passes
 * it to RunHelpMenuCommand, which acts itself or calls a pointer in helpMenuHooks.
 * RInstallOstrevoEditorCommands has to run first, because it connects the buttons and fills the
 * hooks. Message boxes and windows can stay up while the host removes the plug-in, so lifetime
 * watches guard what is touched afterwards.
 */
#include "editor/common/ROstrevoHelpMenu.h"

#include "controls/menu/RMenu.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "editor/common/ROstrevoABCDEditor.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/common/ROstrevoSettingsWindow.h"
#include "editor/common/ROstrevoStyleCommand.h"
#include "editor/midi/RMIDISettingsWindow.h"
#include "editor/web/RMakerWebServer.h"
#include "editor/web/RNoteWindow.h"
#include "editor/web/RUpdateCheck.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RModule.h"
#include "windowing/control/RControlWatch.h"

// Starts with null pointers; RInstallOstrevoEditorCommands fills just those still null, so a hook
// set earlier stays in force.
RHelpMenuHooks helpMenuHooks;

namespace
{
constexpr int32_t TextStyle = 24;
const char* const ProductName = "RKelvane";
// Indexed by editor mode. The loop in HelpMenuEntries and the three HelpEditorMode cases in
// RunHelpMenuCommand rely on there being exactly three.
const char* const EditorModeNames[3] = {"Sliders", "Knobs", "Buttons"};

RString T(const char* text)
{
  return Translate(RString(text));
}

// Translates the text itself, so callers pass the untranslated English.
RSharedContentData Message(const char* text)
{
  return RSharedContentData(T(text), TextStyle);
}

// The new window is built before the old one is deleted: if its constructor throws,
// plugin.settingsWindow still points to a live window. Deleting the old one keeps a single
// settings window per plug-in instance.
void OpenSettingsWindow(ROstrevoAudioEffectPlugin& plugin, RControl* owner)
{
  auto* window = new ROstrevoAudioEffectPlugin::SettingsWindow(plugin);
  delete plugin.settingsWindow;
  plugin.settingsWindow = window;
  window->ShowModeless(owner);
}

// Catches the error here so that the user reads a hint about the mail client instead of the raw
// exception text that RunHelpMenuCommand would show.
void MailSupport(RControl* owner)
{
  try
  {
    RFile::ExecuteMail(GetSupportMailAddress(), RString(ProductName));
  }
  catch (const RException&)
  {
    ShowInformationMessage(Message("Could not open your mail client. There is probably none configured in your system."),
                           owner);
  }
}

void ResetSizeAndStyle(ROstrevoAudioEffectPlugin& plugin, RControl* owner)
{
  // Both watches must exist before the question opens, since the control or the whole instance may
  // vanish while it waits for an answer.
  const RControlWatch ownerAlive(owner);
  const RLifetime::Watch pluginAlive(plugin.lifetime);
  // The instance is tested even after a yes, because everything below uses the plug-in.
  if (!AskQuestion(Message("Are you sure you want to reset the default editor size and style?"), owner, false) ||
      pluginAlive.IsGone())
    return;
  // The editor may have closed while the question was up: the message then stands alone.
  if (ownerAlive.IsGone())
    owner = nullptr;
  plugin.ResetDefaultSize();
  try
  {
    RFile::Delete(StyleConfigurationPath());
  }
  catch (const RException&)
  {
    // No style file to delete: the defaults are in place already.
  }
  ShowInformationMessage(Message("Default editor size and style has successfuly been reverted to original settings. "
                                 "Please restart your host for the changes to take effect."),
                         owner);
}

void SettingsClick(ROstrevoAudioEffectPlugin& plugin, RControl&)
{
  plugin.OnShowHelpMenu();
}

void MorphClick(ROstrevoAudioEffectPlugin& plugin, RControl&)
{
  plugin.OnPresetMorph();
}

// The window system's tablet-mode switch.
bool tabletModeSwitch = false;
}  // namespace

std::vector<RHelpMenuEntry> HelpMenuEntries(const ROstrevoAudioEffectPlugin& plugin, bool resizable)
{
  std::vector<RHelpMenuEntry> entries;
  auto item = [&](const RString& title, const RString& description, RStdIcon icon, int32_t identifier) {
    entries.push_back(RHelpMenuEntry{false, title, description, icon, identifier});
  };
  // A separator carries identifier 0, the same value as HelpMidiSettings, so readers must test the
  // separator flag before they use the identifier.
  auto separator = [&] { entries.push_back(RHelpMenuEntry{true, RString(), RString(), -1, 0}); };
  item(T("Settings"), T("Displays plugin processing settings defining mostly audio quality and performance."),
       StdIconProcess, HelpSettings);
  item(T("MIDI settings"), T("Displays a setup for external MIDI controllers."), StdIconProcess, HelpMidiSettings);
  item(T("Style"), T("Shows a style configuration, which defines appearance and size of the plugin."), StdIconEye,
       HelpEditStyle);
  separator();
  if (resizable)
    item(T("Set default editor size"), T("Sets current size of the GUI as default for all new instances of this plugin."),
         StdIconProcess, HelpSetDefaultSize);
  item(T("Reset default editor size and style"), T("Reverts to original style and default size of the GUI."),
       StdIconProcess, HelpResetSizeAndStyle);
  item(T("Set default settings"), T("Sets current settings as defaults which will be used everytime the plugin is open."),
       StdIconProcess, HelpSetDefaultSettings);
  separator();
  // The identifier encodes the mode: mode 2 gets 30 + 2 = 32, which RunHelpMenuCommand turns back
  // into 2.
  for (int32_t mode = 0; mode < 3; ++mode)
    item(RString(EditorModeNames[mode]),
         T("Changes the editor mode for all instances of the plugin, the change may need restart of your host."),
         mode == plugin.editorMode ? StdIconCheckboxon : StdIconCheckboxoff, HelpEditorMode + mode);
  separator();
  item(T("Check for updates"), T("Checks Ostrevo server for potential updates."), StdIconProcess, HelpCheckForUpdates);
  item(T("Home"), T("Opens ") + GetMakerWebHost(), StdIconWww, HelpHome);
  item(T("Audio tutorials"), T("Opens Ostrevo audio processing tutorials page."), StdIconWww, HelpTutorials);
  item(T("Contact support"), T("Lets you write a message to Ostrevo."), StdIconPencil, HelpContactSupport);
  item(T("Mail support"), T("Opens ") + GetSupportMailAddress() + T(" in your mail client."), StdIconMail,
       HelpMailSupport);
  return entries;
}

void ROstrevoAudioEffectPlugin::OnShowHelpMenu()
{
  // The cast also yields null when there is no editor, and then no menu opens.
  auto* owner = dynamic_cast<RControl*>(editor);
  if (owner == nullptr)
    return;
  try
  {
    auto* menu = new RMenu(owner, RString("MixerModeMenu"));
    // Deleted only once its successor exists, so a throwing constructor leaves the previous menu
    // in place. The member keeps the menu reachable for OnHelpMenuCommand after this function has
    // returned.
    delete helpMenu;
    helpMenu = menu;
    // Being resizable along one axis is enough to offer the default size row.
    for (const RHelpMenuEntry& entry : HelpMenuEntries(*this, owner->resizableX || owner->resizableY))
    {
      if (entry.separator)
      {
        menu->AddSeparator();
        continue;
      }
      auto* item = new RMenuItem(entry.title, entry.description, entry.icon, entry.identifier);
      item->OnNotify.AddHandler(this, &ROstrevoAudioEffectPlugin::OnHelpMenuCommand);
      // The qualified name selects the AddItem of the list box base explicitly.
      menu->RListBoxT::AddItem(item);
    }
    menu->ShowModeless(owner);
  }
  catch (const RException& error)
  {
    ShowErrorMessage(RSharedContentData(error.GetMessage(), TextStyle), owner);
  }
}

int32_t ROstrevoAudioEffectPlugin::OnHelpMenuCommand(ROnNotifyParams*)
{
  // A command may keep a message box open, during which another choice could arrive; the flag
  // drops that choice instead of nesting a second command in the first.
  if (helpMenu == nullptr || helpCommandRunning)
    return 0;
  helpCommandRunning = true;
  // The command's windows may outlive the instance, which the host can remove meanwhile.
  const RLifetime::Watch pluginAlive(lifetime);
  // The chosen identifier is read before the command starts, so the command does not depend on the
  // menu staying alive.
  RunHelpMenuCommand(*this, helpMenu->GetChosenId());
  // Once the instance is gone, its flag is freed memory and must not be written.
  if (!pluginAlive.IsGone())
    helpCommandRunning = false;
  return 0;
}

// Here the owner is null when the plug-in has no editor, and the hooks receive it as it is.
// Identifiers without a case do nothing.
void RunHelpMenuCommand(ROstrevoAudioEffectPlugin& plugin, int32_t identifier)
{
  auto* owner = dynamic_cast<RControl*>(plugin.editor);
  try
  {
    switch (identifier)
    {
    case HelpMidiSettings:
      if (helpMenuHooks.showMidiSettings != nullptr)
        helpMenuHooks.showMidiSettings(plugin, owner);
      break;
    case HelpEditStyle:
      if (helpMenuHooks.editStyle != nullptr)
        helpMenuHooks.editStyle(plugin);
      break;
    case HelpHome:
      RFile::ExecuteWWW(GetProductPageAddress());
      break;
    case HelpContactSupport:
      if (helpMenuHooks.contactSupport != nullptr)
        helpMenuHooks.contactSupport(plugin, owner);
      break;
    case HelpMailSupport:
      MailSupport(owner);
      break;
    case HelpTutorials:
      RFile::ExecuteWWW(GetAudioTutorialsAddress());
      break;
    case HelpSendPreset:
      if (helpMenuHooks.sendPreset != nullptr)
        helpMenuHooks.sendPreset(plugin, owner);
      break;
    case HelpCheckForUpdates:
      if (helpMenuHooks.checkForUpdates != nullptr)
        helpMenuHooks.checkForUpdates(plugin, owner);
      break;
    case HelpSettings:
      OpenSettingsWindow(plugin, owner);
      break;
    case HelpSetDefaultSize:
      plugin.StoreEditorSizeAsDefault();
      ShowInformationMessage(Message("Default editor size has successfuly been set."), owner);
      break;
    case HelpSetDefaultSettings:
      plugin.SetDefaultSettingsToCurrent();
      ShowInformationMessage(Message("Default settings have successfuly been set."), owner);
      break;
    case HelpResetSizeAndStyle:
      ResetSizeAndStyle(plugin, owner);
      break;
    case HelpEditorMode:
    case HelpEditorMode + 1:
    case HelpEditorMode + 2:
      // Identifier 31 gives 31 - 30 = mode 1. The mode is set before the contents are recreated,
      // so the rebuild already runs with the new one.
      plugin.editorMode = identifier - HelpEditorMode;
      plugin.SetEditorMode(plugin.editorMode);
      plugin.RecreateEditorContents();
      break;
    default:
      break;
    }
  }
  catch (const RException& error)
  {
    ShowErrorMessage(RSharedContentData(error.GetMessage(), TextStyle), owner);
  }
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of the
// hooks; they also adapt functions that take fewer or other arguments.
void RInstallOstrevoEditorCommands()
{
  ROstrevoAudioEffectPlugin::editorParts.settingsClick = &SettingsClick;
  ROstrevoAudioEffectPlugin::editorParts.morphClick = &MorphClick;
  if (helpMenuHooks.editStyle == nullptr)
    helpMenuHooks.editStyle = &OnEditStyle;
  if (helpMenuHooks.showMidiSettings == nullptr)
    helpMenuHooks.showMidiSettings = [](ROstrevoAudioEffectPlugin& plugin, RControl*) { RShowMIDISettings(plugin); };
  if (helpMenuHooks.contactSupport == nullptr)
    helpMenuHooks.contactSupport = [](ROstrevoAudioEffectPlugin&, RControl* owner) { ContactSupport(owner, owner); };
  if (helpMenuHooks.sendPreset == nullptr)
    helpMenuHooks.sendPreset = [](ROstrevoAudioEffectPlugin& plugin, RControl* owner) { SubmitPreset(plugin, owner); };
  if (helpMenuHooks.checkForUpdates == nullptr)
    helpMenuHooks.checkForUpdates = [](ROstrevoAudioEffectPlugin&, RControl* owner) { CheckForUpdates(owner); };
  // The switch has static storage, so the pointer stays valid while the library is loaded. A flag
  // connected earlier is kept.
  if (RAudioPlugin::tabletModeFlag == nullptr)
    RAudioPlugin::tabletModeFlag = &tabletModeSwitch;
}
