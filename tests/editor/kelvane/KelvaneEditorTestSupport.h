#pragma once
// Alignment instances as a VST 2 host holds them, each with its editor open in a window of the
// window server, and a host that plays their tracks block by block.

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/RPluginHost.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "windowing/RWindowTestSupport.h"

namespace kelvaneeditor
{
// What the host saw, and the transport it reports. One host in a test.
struct HostRecord
{
  std::vector<std::pair<VstInt32, float>> automation;
  VstTimeInfo time{};
};
inline HostRecord host;

inline VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
  switch (opcode)
  {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(&host.time);
    case audioMasterAutomate:
      host.automation.emplace_back(index, opt);
      return 0;
    default:
      return 0;
  }
}

// One instance: the effect layer over the product behind the VST 2 adapter, its editor window.
struct Track
{
  Track(int32_t x, int32_t y, int32_t width, int32_t height, double rate)
  {
    model = new RAudioEffectPluginToAudioPluginAdapter();
    model->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                      450, 0);
    vst = std::make_unique<RAudioPluginVSTAdapter>(&Host, model);
    product = static_cast<RKelvaneAudioEffectPlugin*>(model->product);
    vst->setSampleRate(float(rate));
    vst->setBlockSize(BlockSize);
    vst->resume();
    window = std::make_unique<RTestWindow>(x, y, width, height);
    window->ShowWindow();
    context[0] = window.get();
    model->pluginHost->OpenEditor(reinterpret_cast<intptr_t>(context));
    panel = static_cast<RKelvaneAlignmentPanel*>(product->editorView.load());
    window->Redraw();
  }
  ~Track()
  {
    CloseEditor();
    window.reset();
    vst.reset();
  }
  void CloseEditor()
  {
    if (panel != nullptr)
      model->pluginHost->CloseEditor(reinterpret_cast<intptr_t>(context));
    panel = nullptr;
  }
  // The VST 2 index of the host parameter with the name, -1 without one.
  int32_t ParameterIndex(const char* name)
  {
    for (VstInt32 i = 0; i < vst->getAeffect()->numParams; ++i)
    {
      char text[kVstMaxParamStrLen * 4] = {};
      vst->getParameterName(i, text);
      if (std::strcmp(text, name) == 0)
        return i;
    }
    return -1;
  }
  // Screen position of a point of a control of the editor.
  RPoint2D ScreenPoint(RControl* control, int32_t dx, int32_t dy)
  {
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    return RPoint2D{r.left + control->windowX + dx, r.top + control->windowY + dy};
  }
  RPoint2D Centre(RControl* control) { return ScreenPoint(control, control->width / 2, control->height / 2); }
  // One block through the host's replacing call; mono input on both channels.
  void Play(const float* input)
  {
    std::vector<float> left(input, input + BlockSize), right(input, input + BlockSize);
    float* channels[2] = {left.data(), right.data()};
    vst->processReplacing(channels, channels, BlockSize);
    output.insert(output.end(), left.begin(), left.end());
  }

  static constexpr int32_t BlockSize = 512;
  RAudioEffectPluginToAudioPluginAdapter* model = nullptr;  // owned by the VST 2 adapter
  std::unique_ptr<RAudioPluginVSTAdapter> vst;
  RKelvaneAudioEffectPlugin* product = nullptr;
  std::unique_ptr<RTestWindow> window;
  RControl* context[2] = {nullptr, nullptr};
  RKelvaneAlignmentPanel* panel = nullptr;
  std::vector<float> output;
};

// The host's transport at a block: playing, a sixteenth per block; or stopped.
inline void SetTransport(int32_t block, bool playing, double rate)
{
  VstTimeInfo& t = host.time;
  t = VstTimeInfo{};
  t.sampleRate = rate;
  t.samplePos = double(block) * Track::BlockSize;
  t.tempo = 120.0;
  t.ppqPos = playing ? t.samplePos / rate * 2.0 : 0.0;
  t.timeSigNumerator = 4;
  t.timeSigDenominator = 4;
  t.flags = kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid | (playing ? kVstTransportPlaying : 0);
}
}  // namespace kelvaneeditor
