// What one open editor costs while nothing happens in it: the plug-in's editor opened through
// the VST 2 dispatcher in the shipped style, audio playing through it, and the editor's update
// timer ticking. It states the GUI thread's processor time per tick in percent of a core and
// what the window server hands its presenter per tick; it times nothing against a limit.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/frame/RPluginEditorWindow.h"
#include "editor/kelvane/KelvaneEditorHostSupport.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "foundation/REventProcessor.h"
#include "platform/win32/RWin32Presenter.h"
#include "plugin/RFakeEditor.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "support/ProcessorTime.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
constexpr int32_t BlockSize = 480;
constexpr float Rate = 48000.0f;
constexpr int32_t Ticks = 200;

// The host's transport: playing, advanced by the blocks played.
VstTimeInfo transport{};

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  if (opcode == audioMasterGetTime)
    return reinterpret_cast<VstIntPtr>(&transport);
  return opcode == audioMasterVersion || opcode == audioMasterSizeWindow ? 2400 : 0;
}

double ThreadSeconds() { return std::chrono::duration<double>(ThreadProcessorTime()).count(); }

// Counts what a display would be sent: the updated rectangles and their pixels.
class RCountingPresenter : public RWin32Presenter
{
public:
  void WindowShown(HWND, bool) override {}
  void WindowMoved(HWND, const RECT&) override {}
  void WindowUpdated(HWND, const RECT& area, const uint32_t*, int32_t, int32_t) override
  {
    ++rectangles;
    pixels += int64_t(area.right - area.left) * (area.bottom - area.top);
  }
  void WindowDestroyed(HWND) override {}

  int64_t rectangles = 0;
  int64_t pixels = 0;
};

class RKelvaneEditorIdleCost : public kelvaneeditor::RKelvaneEditorHostFixture
{
protected:
  void SetUp() override
  {
    transport = VstTimeInfo{};
    transport.sampleRate = Rate;
    transport.tempo = 120.0;
    transport.timeSigNumerator = 4;
    transport.timeSigDenominator = 4;
    transport.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
    Start(1.0, &Host, Rate, BlockSize);
    for (auto& channel : in)
      channel.resize(BlockSize);
    for (auto& channel : out)
      channel.resize(BlockSize);
  }
  void TearDown() override
  {
    RWin32SetPresenter(nullptr);
    Stop();
  }
  // One timer period of audio: a tone on both channels.
  void Play()
  {
    const int32_t blocks = RPluginEditorWindow::TimerInterval * int32_t(Rate) / 1000 / BlockSize;
    for (int32_t b = 0; b < blocks; ++b)
    {
      for (int32_t n = 0; n < BlockSize; ++n)
      {
        const float x = 0.5f * std::sin(float(played + n) * 0.0577f);
        in[0][size_t(n)] = x;
        in[1][size_t(n)] = -0.7f * x;
      }
      played += BlockSize;
      float* inputs[2] = {in[0].data(), in[1].data()};
      float* outputs[2] = {out[0].data(), out[1].data()};
      effect->processReplacing(effect, inputs, outputs, BlockSize);
      transport.samplePos = double(played);
      transport.ppqPos = transport.samplePos * transport.tempo / (60.0 * Rate);
    }
  }

  std::vector<float> in[2], out[2];
  int64_t played = 0;
};

TEST_F(RKelvaneEditorIdleCost, OneIdleEditorWithAudioPlaying)
{
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x1c00003))), 1);
  const int64_t windowPixels = int64_t(rect->right - rect->left) * (rect->bottom - rect->top);
  // Settled: the first paints and the meters' first values are done.
  for (int32_t i = 0; i < 20; ++i)
  {
    Play();
    RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
    Run();
  }
  const uint32_t curvesBefore = RKelvaneAudioEffectPlugin::sGroupData[product->GetGroup()].curveUpdates.load();
  RCountingPresenter presenter;
  RWin32SetPresenter(&presenter);
  double busy = 0.0;
  for (int32_t i = 0; i < Ticks; ++i)
  {
    Play();
    const double start = ThreadSeconds();
    RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
    Run();
    busy += ThreadSeconds() - start;
  }
  RWin32SetPresenter(nullptr);
  const uint32_t curveUpdates = RKelvaneAudioEffectPlugin::sGroupData[product->GetGroup()].curveUpdates.load() - curvesBefore;
  const double perTick = busy / Ticks;
  const double percent = 100.0 * perTick / (RPluginEditorWindow::TimerInterval * 0.001);
  const double rectanglesPerTick = double(presenter.rectangles) / Ticks;
  const double pixelsPerTick = double(presenter.pixels) / Ticks;
  std::printf("one idle editor, audio playing: %.3f ms of the GUI thread per %d-ms tick = %.2f %% of a core;\n"
              "the presenter is sent %.2f rectangles and %.0f pixels per tick (the window has %lld pixels);\n"
              "the cancellation curves moved %.2f times per tick\n",
              perTick * 1000.0, RPluginEditorWindow::TimerInterval, percent, rectanglesPerTick, pixelsPerTick,
              static_cast<long long>(windowPixels), double(curveUpdates) / Ticks);
  RecordProperty("CorePercent", std::to_string(percent));
  RecordProperty("PixelsPerTick", std::to_string(pixelsPerTick));
  RecordProperty("RectanglesPerTick", std::to_string(rectanglesPerTick));
  // The curves moved while the audio played, and the graph showed it.
  EXPECT_GT(curveUpdates, 0u);
  // Idle: what is sent is the refreshed controls, never the whole window on every tick.
  EXPECT_LT(pixelsPerTick, double(windowPixels) / 2);
  Dispatch(effEditClose);
  Run();
}
}  // namespace
