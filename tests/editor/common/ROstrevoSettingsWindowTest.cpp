// The "Settings" and "Surround settings" windows opened from the help menu and clicked as a
// user clicks them: each switch changes the plug-in's settings at once.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/socket.h>
#include <thread>

#include "editor/common/OstrevoCommandsTestSupport.h"
#include "editor/common/ROstrevoSettingsWindow.h"
#include "plugin/model/RChannelModes.h"
#include "foundation/RBackgroundWork.h"
#include "io/LoopbackServer.h"
#include "presets/RPresetExchange.h"
#include "support/TempFolder.h"

namespace
{
// The attribute of the first element of the tree that has it; empty when none has.
std::string FindAttribute(RXmlItem& item, const char* key)
{
  // The item itself is asked before its children. An attribute that is present but empty gives an
  // empty text, which the caller one level up takes as not found, so the search goes on with the
  // next child.
  if (item.HasAttribute(RString(key)))
    return Utf8(item.GetAttribute(RString(key), RString()));
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
    if (std::string found = FindAttribute(*item.GetSubItem(i), key); !found.empty())
      return found;
  return std::string();
}

class OstrevoSettingsWindow : public OstrevoCommandsTest
{
protected:
  using Window = ROstrevoAudioEffectPlugin::SettingsWindow;

  // The window as the help menu opens it.
  Window* OpenSettings()
  {
    // The editor has to be open first, as the command is chosen from the menu in its caption.
    Open();
    RunCommand(HelpSettings);
    Window* window = plugin->settingsWindow;
    if (window != nullptr)
    {
      window->Redraw();
      Pump();
    }
    // A window that exists but isn't on screen counts as not opened. Callers assert on null before
    // they click anything.
    return window != nullptr && window->IsWindowVisible() ? window : nullptr;
  }
  // Call this before OpenSettings. The window takes the surround setting when it is built and
  // doesn't follow later changes.
  void SetSurround(bool on)
  {
    plugin->SetSurround(on);
  }
};

TEST_F(OstrevoSettingsWindow, TheGeneralSwitchesWriteTheConfiguration)
{
  Window* window = OpenSettings();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Utf8(window->GetName()), "Settings");
  EXPECT_EQ(window->enableOnlinePresetExchange->GetState(), CheckBoxOff);
  EXPECT_EQ(window->showConfirmations->GetState(), CheckBoxOn);  // on by default

  Click(window->enableOnlinePresetExchange);
  EXPECT_EQ(PluginSetting("OnlinePresetExchange"), "1");
  // The switch does two things: it writes the stored setting and it gives the preset manager its
  // address. Switching off must empty the address again, as the manager has no other flag checked
  // here.
  EXPECT_EQ(Utf8(plugin->presetManager.OnlineExchangeAddress), Utf8(GetPresetExchangeAddress()));
  Click(window->enableOnlinePresetExchange);
  EXPECT_EQ(PluginSetting("OnlinePresetExchange"), "0");
  EXPECT_TRUE(plugin->presetManager.OnlineExchangeAddress.IsEmpty());

  Click(window->showConfirmations);
  EXPECT_FALSE(plugin->GetConfirmationEnabled());
  Click(window->showConfirmations);
  EXPECT_TRUE(plugin->GetConfirmationEnabled());

  ASSERT_NE(RAudioPlugin::tabletModeFlag, nullptr);
  // The tablet flag is static and so shared by all instances. The test compares with its starting
  // value and clicks twice, which leaves it as it was found.
  const bool tablet = *RAudioPlugin::tabletModeFlag;
  Click(window->tabletMode);
  EXPECT_EQ(*RAudioPlugin::tabletModeFlag, !tablet);
  EXPECT_EQ(PluginSetting("TabletMode"), tablet ? "0" : "1");
  Click(window->tabletMode);
  EXPECT_EQ(*RAudioPlugin::tabletModeFlag, tablet);

  // The exchange address shows as the switch's state the next time.
  plugin->presetManager.OnlineExchangeAddress = GetPresetExchangeAddress();
  window->HideWindow();
  Pump();
  RunCommand(HelpSettings);
  // Opening again after hiding gives another window object, so the old pointer must not be used
  // from here on.
  ASSERT_NE(plugin->settingsWindow, window);
  EXPECT_EQ(plugin->settingsWindow->enableOnlinePresetExchange->GetState(), CheckBoxOn);
}

TEST_F(OstrevoSettingsWindow, ChannelModeAndProtectionBoxesChooseOneEach)
{
  // The levels are 2048, 256, 32, 8 and 1. With 100 no box may be checked, and the window must not
  // round to the nearest level.
  plugin->maxLFOBlockSize.store(100);  // none of the five levels
  Window* window = OpenSettings();
  ASSERT_NE(window, nullptr);
  for (RCheckBox* box : window->protectionBoxes)
    EXPECT_EQ(box->GetState(), CheckBoxOff);
  EXPECT_EQ(window->channelModeBoxes[plugin->requestedChannelMode]->GetState(), CheckBoxOn);

  // Each mode differs from the one before it, so every click is a real change.
  for (int32_t mode : {5, 1, 6, 0, 3})
  {
    Click(window->channelModeBoxes[mode]);
    EXPECT_EQ(plugin->requestedChannelMode, mode);
    EXPECT_EQ(plugin->channelMode, mode);  // processing set up again
    EXPECT_EQ(Utf8(plugin->channelModeButton->GetContent().GetText()), Utf8(RChannelModes::ShortName(mode)));
    // All boxes are looked at after each click: the chosen one is on and the previous one must
    // have gone off.
    for (int32_t other = 0; other < RChannelModes::Count; ++other)
      EXPECT_EQ(window->channelModeBoxes[other]->GetState(), other == mode ? CheckBoxOn : CheckBoxOff);
  }

  // The index is the protection level. A higher level means smaller blocks: level 0 gives 2048 and
  // level 4 gives 1.
  const int32_t sizes[5] = {2048, 256, 32, 8, 1};
  // The order ends with level 3, whose size 8 is what the stored state is checked for below.
  for (int32_t level : {4, 0, 2, 1, 3})
  {
    Click(window->protectionBoxes[level]);
    EXPECT_EQ(plugin->maxLFOBlockSize.load(), sizes[level]) << level;
  }
  // The stored state carries the level.
  RXmlItem state;
  RStoreContext storing{true, &state};
  plugin->Store(storing);
  EXPECT_EQ(FindAttribute(state, "MaxLFOBlockSize"), "8");
}

TEST_F(OstrevoSettingsWindow, WithoutSurroundItsModeIsDisabledAndThereIsNoSurroundWindow)
{
  SetSurround(false);
  Window* window = OpenSettings();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindNamed(window, "SurroundSettings"), nullptr);
  // Without surround the box is still there but disabled, so the array can be indexed by any mode.
  RCheckBox* surround = window->channelModeBoxes[RChannelModes::Surround];
  EXPECT_FALSE(surround->enabled);
  const int32_t before = plugin->requestedChannelMode;
  Click(surround);
  EXPECT_EQ(plugin->requestedChannelMode, before);

  // Activating surround writes the setting and asks for a restart; the window stays as built.
  std::string message;
  // The step is set up before the click, because the message box comes up as a result of the click
  // and waits for an answer.
  script.Start(Editor(), {[&](RControl* dialog) {
                 ASSERT_NE(dialog, nullptr);
                 message = MessageText(dialog);
                 RDialogScript::ClickNamed(dialog, "Button");
               }});
  // The settings window is already open. Ignoring it keeps the script from taking it for the
  // dialog that the step waits for.
  script.Ignore(window);
  Click(window->surroundActivated);
  script.PumpUntilDone([&] { Pump(); });
  EXPECT_TRUE(plugin->GetSurround());
  EXPECT_EQ(message, "Please restart your host for the settings to take effect. You may also need to make your host "
                     "rescan the plugins.");
  EXPECT_FALSE(surround->enabled);
  EXPECT_EQ(FindNamed(window, "SurroundSettings"), nullptr);
}

TEST_F(OstrevoSettingsWindow, TheSurroundWindowSwitchesChannels)
{
  // Surround is turned on and processing set up before the window opens, so that the box is
  // enabled and all channels are in use when the test begins.
  SetSurround(true);
  plugin->requestedChannelMode = RChannelModes::Surround;
  plugin->InitProcessing();
  Window* window = OpenSettings();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->channelModeBoxes[RChannelModes::Surround]->enabled);
  // Only labels that are found are entered, so the comparison below also proves what is missing:
  // "517" is looked for but isn't expected in the map.
  std::map<std::string, std::string> row7;
  bool offered = false;
  script.Start(Editor(), {[&](RControl* dialog) {
                 ASSERT_NE(dialog, nullptr);
                 EXPECT_EQ(Utf8(dialog->GetName()), "SurroundSettings");
                 for (const char* name : {"index7", "517", "617", "717", "Number", "7.1", "711"})
                   if (auto* label = dynamic_cast<RStatic*>(FindNamed(dialog, name)))
                     row7[name] = Utf8(label->GetContent().GetText());
                 auto* third = dynamic_cast<RCheckBox*>(FindNamed(dialog, "check3"));
                 ASSERT_NE(third, nullptr);
                 // The state is read before the click, which would turn it off.
                 offered = third->GetState() == CheckBoxOn;
                 SaveWindowPicture(HandleOf(dialog),
                                   (std::string(GeneratedStyles::Folder) + "/../surround-settings-window.png").c_str());
                 RDialogScript::ClickNamed(dialog, "check3");
                 // The window doesn't close on a channel click. It has to be closed here for the
                 // script to finish.
                 dialog->CloseByUser();
               }});
  script.Ignore(window);
  Click(FindNamed(window, "SurroundSettings"));
  script.PumpUntilDone([&] { Pump(); });
  EXPECT_TRUE(offered);
  EXPECT_EQ(row7, (std::map<std::string, std::string>{
                      {"index7", "7"}, {"617", "C surround"}, {"717", "L center"}, {"Number", "Channel"}, {"7.1", "7.1"}, {"711", "L"}}));
  // The boxes are numbered from 1 and the array from 0, so "check3" is index 2. Switching it off
  // leaves seven active channels.
  EXPECT_FALSE(plugin->requestedSurroundChannels[2]);
  EXPECT_FALSE(plugin->surroundChannels[2]);  // processing set up again
  EXPECT_EQ(plugin->surroundChannelCount, 7);
}

TEST_F(OstrevoSettingsWindow, PictureOfTheWindow)
{
  SetSurround(true);
  Window* window = OpenSettings();
  ASSERT_NE(window, nullptr);
  SaveWindowPicture(HandleOf(window), (std::string(GeneratedStyles::Folder) + "/../settings-window.png").c_str());
  // The picture is for the eye; this check is what fails when a control reaches beyond the window.
  ExpectControlsInside(window, window);
}

// An exchange against a server that accepts and never answers, started by "Exchange now!" or
// by the preset window's automatic step: the host closes the last instance while it waits; the
// close returns within a bound and no background thread is left, so none runs on once the
// library is unloaded.
TEST_F(OstrevoSettingsWindow, ClosingTheLastInstanceEndsAnExchangeInFlight)
{
  using Clock = std::chrono::steady_clock;
  // The home folder is replaced for the test, so that nothing of the exchange touches the user's
  // own files.
  TempFolder home("kelvane-exchange-home");
  const char* savedHome = std::getenv("HOME");
  // The value is copied into a string because the pointer from getenv may become invalid once
  // setenv changes the variable.
  const std::string restore = savedHome ? savedHome : "";
  ::setenv("HOME", home.GetPath().c_str(), 1);
  const RString savedServer = GetPresetExchangeServer();
  // Silent until the client goes, so that the next connection is taken.
  LoopbackServer server([](int socket, const std::string&, LoopbackServer& self) {
    char byte;
    // With MSG_DONTWAIT the call returns -1 while nothing has arrived and 0 once the client has
    // closed the connection. Only the 0 or a stopping server ends the loop, and bytes that arrive
    // are thrown away.
    while (!self.Stopping() && ::recv(socket, &byte, 1, MSG_DONTWAIT) != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  SetPresetExchangeServer(RString::FromText(("127.0.0.1:" + std::to_string(server.Port())).c_str()));
  // The first round closes the instance, so the second needs a new plug-in and adapter, which the
  // block below creates.
  for (const bool now : {false, true})
  {
    SCOPED_TRACE(now ? "Exchange now!" : "automatic exchange");
    if (effect == nullptr)
    {
      // The host loads an instance again.
      plugin = new ROstrevoAudioEffectPlugin;
      plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                         450, 0);
      effect = (new RAudioPluginVSTAdapter(&vst2test::RecordingHost, plugin))->getAeffect();
    }
    // The server keeps the requests of both rounds. Counting them beforehand makes the wait below
    // look for this round's request only.
    const size_t asked = server.Requests().size();
    if (now)
    {
      Window* window = OpenSettings();
      ASSERT_NE(window, nullptr);
      Click(FindIn(window, RString("onlinepresetexchangenow")));
    }
    else
    {
      // As a preset window starts it over a file without "LastOnlineExchange".
      Open();
      RXmlItem tree;
      // This call must return at once with true, leaving the request to a worker. The empty
      // function is the completion, which has nothing to do here.
      EXPECT_TRUE(RunAutomaticPresetExchange(plugin->presetManager, GetPresetExchangeAddress(), 7, tree, [] {}));
    }
    // The request is out; the worker waits on the server.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The instance must not be closed before the request has reached the server, or there would be
    // no exchange in flight to end. The limit keeps a lost request from hanging the test.
    while (server.Requests().size() == asked && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(server.Requests().size(), asked);
    // Exactly one worker must be waiting now; without it the count of 0 after the close would
    // prove nothing.
    EXPECT_EQ(RGetBackgroundThreadCount(), 1);
    const auto closing = Clock::now();
    Dispatch(effClose);
    effect = nullptr;
    const auto closed = Clock::now() - closing;
    // The count is taken right after the close and before any pumping or waiting, so a thread that
    // ends only later is still counted.
    const int32_t left = RGetBackgroundThreadCount();
    EXPECT_EQ(left, 0);
    EXPECT_LT(closed, std::chrono::seconds(2));
    std::printf("[ figure ] %s: closing the last instance with the exchange in flight took %lld ms, %d background "
                "threads left\n",
                now ? "Exchange now!" : "automatic exchange",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(closed).count()), left);
    Pump();
    // Whatever is left is given time to end and its events are run before the next round, so that
    // one round can't disturb the other.
    RWaitForBackgroundWork(40000);
    REventProcessor::Global().DispatchEvents();
  }
  // The server setting and the home folder are global to the process and are put back for the
  // tests that follow.
  SetPresetExchangeServer(savedServer);
  ::setenv("HOME", restore.c_str(), 1);
}
}  // namespace
