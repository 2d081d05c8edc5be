#pragma once
// The maker's editor of the editor suites with the help menu and ABCD morphing connected,
// driven by mouse input in any of its windows; a script answers the modal windows.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "io/RFile.h"
#include "controls/menu/RMenu.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/DialogTestSupport.h"
#include "editor/common/OstrevoEditorFixture.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/common/ROstrevoHelpMenu.h"
#include "io/RConfigurationFiles.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

// In the fixture's anonymous namespace, as its base.
namespace
{
class OstrevoCommandsTest : public OstrevoEditor
{
protected:
  void SetUp() override
  {
    OstrevoEditor::SetUp();
    RWin32TestDriver::SetVirtualClock(1000);
    helpMenuHooks = RHelpMenuHooks{};
    RInstallOstrevoEditorCommands();
  }
  void TearDown() override
  {
    helpMenuHooks = RHelpMenuHooks{};
    OstrevoEditor::TearDown();
  }
  // A click at a point of a control of any shown window, as the mouse makes it.
  void ClickAt(RControl* control, int32_t x, int32_t y)
  {
    ASSERT_NE(control, nullptr);
    RECT r{};
    GetWindowRect(HandleOf(control->GetWindow()), &r);
    RWin32TestDriver::AdvanceClock(600);
    Driver::Click(Driver::Left, r.left + control->windowX + x, r.top + control->windowY + y);
    Pump();
  }
  void Click(RControl* control)
  {
    ASSERT_NE(control, nullptr);
    ClickAt(control, control->width / 2, control->height / 2);
  }
  void ClickCaptionButton(const char* identifier)
  {
    for (int32_t i = 0; i < Editor()->captionButtons.GetCount(); ++i)
      if (Editor()->captionButtons[i]->GetIdentifier() == RString(identifier))
        return Click(RTexturedStyle::GetCaptionRow()->GetButton(*Editor()->captionButtons[i]));
    FAIL() << identifier;
  }
  // The help menu opened by its button; null when it did not open.
  RMenu* OpenHelpMenu()
  {
    ClickCaptionButton("settings");
    return plugin->helpMenu != nullptr && plugin->helpMenu->IsWindowVisible() ? plugin->helpMenu : nullptr;
  }
  int32_t ItemIndex(RMenu* menu, int32_t identifier)
  {
    for (int32_t i = 0; i < menu->GetItemCount(); ++i)
      if (menu->GetItem(i)->identifier == identifier && (menu->GetItem(i)->state & RListBoxItemBase::Enabled))
        return i;
    return -1;
  }
  // Chooses the menu's item with the identifier by a click on it.
  void Choose(RMenu* menu, int32_t identifier)
  {
    ASSERT_NE(menu, nullptr);
    const int32_t index = ItemIndex(menu, identifier);
    ASSERT_GE(index, 0) << identifier;
    const RRectangle item = menu->GetItemRect(index);
    ClickAt(menu, (item.x1 + item.x2) / 2, (item.y1 + item.y2) / 2);
  }
  // The help menu's command as the user chooses it, with the script answering the windows
  // it shows.
  // The script runs on the poster when given (a window that outlives the editor), else on the editor.
  void RunCommand(int32_t identifier, std::vector<RDialogScript::Step> steps = {}, RControl* poster = nullptr)
  {
    RMenu* menu = OpenHelpMenu();
    ASSERT_NE(menu, nullptr);
    const bool scripted = !steps.empty();
    if (scripted)
    {
      script.Start(poster ? poster : Editor(), std::move(steps));
      if (poster)
        script.Ignore(Editor());
    }
    Choose(menu, identifier);
    if (scripted)
      script.PumpUntilDone([&] { Pump(); });
  }
  // An attribute of the plug-in or the global configuration file; "-" when missing.
  static std::string PluginSetting(const char* key)
  {
    RXmlItem item;
    RLoadPluginConfiguration(item);
    return Utf8(item.GetAttribute(RString(key), RString("-")));
  }
  static std::string GlobalSetting(const char* key)
  {
    RXmlItem item;
    RLoadGlobalConfiguration(item);
    return Utf8(item.GetAttribute(RString(key), RString("-")));
  }
  static bool GlobalHasChild(const char* name)
  {
    RXmlItem item;
    RLoadGlobalConfiguration(item);
    return item.FindSubItem(RString(name)) != nullptr;
  }
  // The message box's text, as it shows it.
  static std::string MessageText(RControl* dialog)
  {
    auto* box = dynamic_cast<RMessageDialogWindow*>(dialog);
    return box != nullptr && box->info != nullptr ? Utf8(box->info->GetContent().GetText()) : std::string();
  }

  RDialogScript script;
};

// A stand-in for the desktop's opener that writes down its arguments, one a line, first in
// PATH while it lives.
class StubOpener
{
public:
  StubOpener()
  {
    std::filesystem::create_directories(folder.Path("bin"));
    const std::string log = folder.Path("opened");
    std::ofstream(folder.Path("bin/xdg-open"))
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << log << ".tmp\"\nmv \"" << log
        << ".tmp\" \"" << log << "\"\n";
    ::chmod(folder.Path("bin/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    ::setenv("PATH", (folder.Path("bin") + ":/usr/bin:/bin").c_str(), 1);
  }
  ~StubOpener() { ::setenv("PATH", savedPath.c_str(), 1); }
  // No opener at all.
  void Remove() { std::filesystem::remove(folder.Path("bin/xdg-open")); }
  // What the opener received, once it has run; empty when it did not run in time.
  std::string Opened(int milliseconds = 5000)
  {
    const std::string log = folder.Path("opened");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    return text;
  }

private:
  TempFolder folder{"kelvane-opener"};
  std::string savedPath;
};
}  // namespace
