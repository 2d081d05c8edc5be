// A host that removes the instance (effClose) from inside a window of its editor, as one that
// removes a track from a callback does: each window's caller touches nothing of the freed
// plug-in once its window ends, and no window of it stays up. Memory faults show under ASan.

#include <chrono>
#include <memory>
#include <string>

#include "editor/common/OstrevoCommandsTestSupport.h"
#include "editor/common/ROstrevoABCDEditor.h"
#include "editor/common/ROstrevoSettingsWindow.h"
#include "editor/common/ROstrevoStyleCommand.h"
#include "editor/style/RTexturedStyleConfiguration.h"
#include "plugin/model/RChannelModes.h"
#include "windowing/control/RControlWatch.h"

namespace
{
using Morph = ROstrevoAudioEffectPlugin::ABCDEditor;

class OstrevoInstanceRemoved : public OstrevoCommandsTest
{
protected:
  // As the host's effClose does: the adapter, the plug-in and its editor go.
  void RemoveInstance()
  {
    Dispatch(effClose);
    effect = nullptr;
    plugin = nullptr;
  }
  // Nothing of the instance's windows stays on the screen.
  static void ExpectNoWindowShown()
  {
    for (int32_t i = 0; i < RWindows::Get()->windowList.GetCount(); ++i)
    {
      RControl* window = RWindows::Get()->windowList[i];
      EXPECT_FALSE(IsWindowVisible(HandleOf(window))) << Utf8(window->GetName());
    }
  }
};

enum class MorphEnd
{
  Removed,      // the instance goes while the morph window runs
  OkAndRemoved, // OK and the removal in one turn
  YesAndRemoved // the question over the morph: Yes and the removal in one turn
};

class OstrevoInstanceRemovedFromMorph : public OstrevoInstanceRemoved, public testing::WithParamInterface<MorphEnd>
{
};

TEST_P(OstrevoInstanceRemovedFromMorph, LeavesNothingOfTheInstanceTouchedOrShown)
{
  const MorphEnd when = GetParam();
  Open();
  plugin->currentSlot = 1;  // B: OK asks whether E should take the morph
  RTestWindow poster(0, 0, 50, 50);
  RModalDeadline deadline(std::chrono::seconds(20));
  std::vector<RDialogScript::Step> steps{[&](RControl* dialog) {
    ASSERT_NE(dynamic_cast<Morph*>(dialog), nullptr);
    deadline.Watch(dialog);
    if (when == MorphEnd::Removed)
    {
      RemoveInstance();
      return;
    }
    RDialogScript::ClickLater(dialog, "okbutton");
    if (when == MorphEnd::OkAndRemoved)
    {
      RDialogScript::TakeInput(dialog);
      RemoveInstance();
    }
  }};
  if (when == MorphEnd::YesAndRemoved)
    steps.push_back([&](RControl* dialog) {
      ASSERT_NE(dialog, nullptr);
      deadline.Watch(dialog);
      RDialogScript::ClickNamed(dialog, "Button");
      RemoveInstance();
    });
  script.Start(&poster, std::move(steps));
  script.Ignore(Editor());
  Click(FindNamed(Editor(), "Morph"));
  script.PumpUntilDone([&] { Pump(); });
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(deadline.Stop()) << "a modal loop outlived the instance";
  EXPECT_EQ(plugin, nullptr);
  Pump();
  ExpectNoWindowShown();
}

INSTANTIATE_TEST_SUITE_P(Ends, OstrevoInstanceRemovedFromMorph,
                         testing::Values(MorphEnd::Removed, MorphEnd::OkAndRemoved, MorphEnd::YesAndRemoved));

TEST_F(OstrevoInstanceRemoved, WhileTheSurroundWindowIsUp)
{
  plugin->SetSurround(true);
  plugin->requestedChannelMode = RChannelModes::Surround;
  plugin->InitProcessing();
  Open();
  RunCommand(HelpSettings);
  ROstrevoAudioEffectPlugin::SettingsWindow* settings = plugin->settingsWindow;
  ASSERT_NE(settings, nullptr);
  RTestWindow poster(0, 0, 50, 50);
  RModalDeadline deadline(std::chrono::seconds(20));
  std::unique_ptr<RControlWatch> surroundAlive;
  script.Start(&poster, {[&](RControl* dialog) {
                 ASSERT_NE(dialog, nullptr);
                 ASSERT_EQ(Utf8(dialog->GetName()), "SurroundSettings");
                 deadline.Watch(dialog);
                 surroundAlive = std::make_unique<RControlWatch>(dialog);
                 RemoveInstance();
                 EXPECT_FALSE(dialog->IsWindowVisible()) << "the surround window stayed up";
                 // A click that still reached the window would set up the freed plug-in's processing.
                 if (!surroundAlive->IsGone() && dialog->IsWindowVisible())
                   RDialogScript::ClickNamed(dialog, "check3");
               }});
  script.Ignore(Editor());
  script.Ignore(settings);
  Click(FindNamed(settings, "SurroundSettings"));
  script.PumpUntilDone([&] { Pump(); });
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(deadline.Stop()) << "the surround window outlived the instance";
  Pump();
  ExpectNoWindowShown();
}

// A help menu command's window answered as the instance goes: the command's caller, the menu's
// handler, writes nothing into the freed plug-in.
class OstrevoInstanceRemovedFromHelpCommand : public OstrevoInstanceRemoved, public testing::WithParamInterface<int32_t>
{
};

TEST_P(OstrevoInstanceRemovedFromHelpCommand, LeavesNothingOfTheInstanceTouchedOrShown)
{
  const int32_t command = GetParam();
  Open();
  RTestWindow poster(0, 0, 50, 50);
  RModalDeadline deadline(std::chrono::seconds(20));
  RunCommand(command,
             {[&](RControl* dialog) {
                ASSERT_NE(dialog, nullptr);
                deadline.Watch(dialog);
                if (command == HelpEditStyle)
                {
                  EXPECT_NE(dynamic_cast<RTexturedStyleConfiguration*>(dialog), nullptr);
                }
                RDialogScript::ClickNamed(dialog, command == HelpEditStyle ? "ok" : "Button");
                RemoveInstance();
              }},
             &poster);
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(deadline.Stop()) << "a modal loop outlived the instance";
  Pump();
  ExpectNoWindowShown();
}

INSTANTIATE_TEST_SUITE_P(Commands, OstrevoInstanceRemovedFromHelpCommand,
                         testing::Values(int32_t(HelpEditStyle), int32_t(HelpResetSizeAndStyle)));
}  // namespace
