/*
 * Runs through the presets on the calling thread: load one, wait for the gain control to settle,
 * correct the output gain, overwrite the preset. The click handler hands over the button's key
 * state, and the run starts only with the required keys and no other run active. The progress
 * pointer is that guard, needed because messages are processed in mid-run.
 */
#include "editor/parameters/RPresetBatch.h"

#include <memory>

#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RThread.h"
#include "foundation/RTranslate.h"

void (*RPresetBatch::wait)(int32_t) = [](int32_t milliseconds) { RThread::Sleep(milliseconds); };
void (*RPresetBatch::showError)(const RString&, RControl*) = [](const RString& message, RControl* owner) {
  ShowErrorMessage(RSharedContentData(message, 24), owner);
};

RPresetBatch::RPresetBatch(RAudioEffectPluginToAudioPluginAdapter& owner, RPluginPresetManager& presets,
                           RControl* editorControl)
  : adapter(owner), manager(presets), editor(editorControl)
{
}

int32_t RPresetBatch::ProcessPresets(ROnClickParams* parameters)
{
  auto* button = parameters != nullptr ? parameters->sender : nullptr;
  if (button != nullptr)
    Run(button->GetMouseKeyState());
  return 0;
}

int32_t RPresetBatch::Run(uint8_t keyState)
{
  // All three bits must be set: 0x71 & 0x70 is 0x70 and passes, 0x30 stops here.
  if ((keyState & RequiredKeys) != RequiredKeys || progress != nullptr)
    return 0;
  int32_t done = 0;
  GuardedStep("RAudioEffectPluginToAudioPluginAdapter::ProcessPresets", [&] {
    RAudioPlugin::StoreFlag(adapter.agcRequested, true);
    adapter.InitProcessing();
    // The set-up starts the stage afresh, so the start gain comes after it.
    adapter.SetAGCGain(StartGain);
    const int32_t count = manager.GetPresetCount();
    RProgressWindow::Settings settings;
    settings.info = RSharedContentData(Translate(RString("Processing presets")), 24);
    settings.owner = editor;
    settings.minimum = 0;
    // Progress goes by index, so five presets run from 0 to 4; none or one still gives a range of
    // 0 to 1.
    settings.maximum = count > 1 ? count - 1 : 1;
    settings.showCancel = 1;
    settings.barCount = 1;
    auto window = std::make_unique<RProgressWindow>(settings);
    progress = window.get();
    window->ShowModeless(editor);
    try
    {
      for (int32_t i = 0; i < count; ++i)
      {
        // A Cancel click waits in the queue while the batch runs: it is taken between presets.
        window->ProcessPendingMessages();
        if (window->IsCancelled())
          break;
        manager.LoadPreset(editor, i);
        wait(SettleMilliseconds);
        window->ProcessPendingMessages();
        // Checked again after the wait, so that a Cancel during it leaves this preset unsaved.
        // Presets already overwritten stay overwritten.
        if (window->IsCancelled())
          break;
        double gain = adapter.GetAGCGain();
        adapter.AdjustOutputGain(&gain);
        if (manager.OverwritePreset(editor))
          ++done;
        window->SetProgress(i, 0);
      }
    }
    catch (const RException& error)
    {
      // Cleared before the window is destroyed, so that GetProgressWindow does not hand out a dead
      // pointer while the message is shown.
      progress = nullptr;
      window.reset();
      showError(error.GetMessage(), editor);
      return;
    }
    progress = nullptr;
  });
  return done;
}
