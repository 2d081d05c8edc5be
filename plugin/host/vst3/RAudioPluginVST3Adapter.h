#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RLock.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3View.h"
#include "platform/x11/RX11HostLoop.h"
#include "plugin/RAudioPluginAdapter.h"
#include "plugin/host/vst3/RVst3Buses.h"
#include "plugin/host/vst3/RVst3Parameters.h"

class RAudioPlugin;

// Makes a plug-in model a VST 3 class: one object is component, audio processor, edit
// controller, MIDI mapping and connection point, with one reference count. It owns the model
// and deletes it on destruction.
class RAudioPluginVST3Adapter final
    : public RVst3Object<Steinberg::Vst::IComponent, Steinberg::Vst::IAudioProcessor,
                         Steinberg::Vst::IConnectionPoint, Steinberg::Vst::IEditController,
                         Steinberg::Vst::IMidiMapping>,
      public RAudioPluginAdapter
{
public:
  using tresult = Steinberg::tresult;
  using int32 = Steinberg::int32;
  using uint32 = Steinberg::uint32;
  using ParamID = Steinberg::Vst::ParamID;
  using ParamValue = Steinberg::Vst::ParamValue;

  static constexpr ParamID BypassId = 0x7fff;
  static constexpr ParamID ControllerIdBase = 10000;
  static constexpr int32 ControllerCount = 130;
  static constexpr ParamID PitchBendId = ControllerIdBase + 129;
  static constexpr int32_t MaxBuses = 16;  // per direction

  // The view a host embeds into one of its windows: it shows the model's editor control the
  // way the VST 2 editor does. It holds one reference to its adapter. Every operation but
  // the reference count runs on the host's user-interface thread.
  class REditor final : public RVst3Object<Steinberg::IPlugView>
  {
  public:
    explicit REditor(RAudioPluginVST3Adapter* owner);
    ~REditor() override;

    // Only "X11EmbedWindowID": the parent is an X11 window id.
    tresult isPlatformTypeSupported(Steinberg::FIDString type) override;
    // Embeds the editor; the frame's run loop (when it has one) gets a 16 ms timer.
    tresult attached(void* parent, Steinberg::FIDString type) override;
    // Takes the editor out of the host's window: kResultOk once it is out, kResultFalse when
    // there was no editor.
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    tresult onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    tresult getSize(Steinberg::ViewRect* size) override;
    tresult onSize(Steinberg::ViewRect* newSize) override;
    tresult onFocus(Steinberg::TBool state) override;
    // Kept in the adapter without a reference.
    tresult setFrame(Steinberg::IPlugFrame* frame) override;
    tresult canResize() override;
    tresult checkSizeConstraint(Steinberg::ViewRect* rect) override;
    // Between attached and removed: the view shows the editor.
    bool IsAttached() const { return attachedToHost; }

  private:
    // Creates the editor when it is not prepared; true when it is prepared afterwards.
    bool PrepareEditor();
    void AttachRunLoop();
    // Right and bottom at least the editor's minimal size from left and top; the editor exists.
    void ConstrainToMinimalSize(Steinberg::ViewRect& rect);

    RAudioPluginVST3Adapter* adapter;
    bool attachedToHost = false;
    // While attached: the host's run loop drives the window system's messages and events.
    std::unique_ptr<RX11HostLoop> hostLoop;
  };

  // [host thread]
  explicit RAudioPluginVST3Adapter(RAudioPlugin* model);
  ~RAudioPluginVST3Adapter() override;

  // Initialised adapters alive. [any thread]
  static int32_t GetLiveCount();

  // IPluginBase, for component and controller alike [GUI thread]
  tresult initialize(Steinberg::FUnknown* context) override;
  tresult terminate() override;

  // IComponent [GUI thread]
  tresult getControllerClassId(Steinberg::TUID classId) override;
  tresult setIoMode(Steinberg::Vst::IoMode mode) override;
  int32 getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
  tresult getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, int32 index,
                     Steinberg::Vst::BusInfo& bus) override;
  tresult getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo, Steinberg::Vst::RoutingInfo& outInfo) override;
  tresult activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, int32 index,
                      Steinberg::TBool state) override;
  tresult setActive(Steinberg::TBool state) override;
  // Component and controller state: the same document.
  tresult setState(Steinberg::IBStream* state) override;
  tresult getState(Steinberg::IBStream* state) override;

  // IAudioProcessor [GUI thread unless noted]
  tresult setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, int32 numIns,
                             Steinberg::Vst::SpeakerArrangement* outputs, int32 numOuts) override;
  tresult getBusArrangement(Steinberg::Vst::BusDirection dir, int32 index,
                            Steinberg::Vst::SpeakerArrangement& arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override;
  tresult setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  tresult setProcessing(Steinberg::TBool state) override;
  // [audio thread]
  tresult process(Steinberg::Vst::ProcessData& data) override;
  uint32 getTailSamples() override;

  // IConnectionPoint [GUI thread]
  tresult connect(Steinberg::Vst::IConnectionPoint* other) override;
  tresult disconnect(Steinberg::Vst::IConnectionPoint* other) override;
  // Takes the maker's editor-picture message (kOstrevoEditorPictureMessage); any other is refused.
  tresult notify(Steinberg::Vst::IMessage* message) override;

  // IEditController [GUI thread]
  tresult setComponentState(Steinberg::IBStream* state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, Steinberg::Vst::String128 string) override;
  tresult getParamValueByString(ParamID id, Steinberg::TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  Steinberg::IPlugView* createView(Steinberg::FIDString name) override;

  // IMidiMapping [any thread]
  tresult getMidiControllerAssignment(int32 busIndex, Steinberg::int16 channel,
                                      Steinberg::Vst::CtrlNumber midiControllerNumber, ParamID& id) override;

  // RAudioPluginAdapter
  // performEdit; inside a gesture of the parameter alone, else between beginEdit and endEdit.
  void SendAutomation(int32_t index, double value) override;             // [GUI thread]
  // beginEdit and endEdit of the component handler. [GUI thread]
  void BeginEdit(int32_t index) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool on) override;                           // [GUI thread]
  void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes) override;  // [any thread]
  void ReportLatency() override;
  // Asks the host's frame to resize the view; true at once while such a request runs.
  bool ChangeEditorSize(const RAudioPluginEditorSize* size) override;  // [GUI thread]

  // Fills MaxBuses groups of 8 pointers from the first buses, at most groups of them; places a
  // bus does not fill stay null. [audio thread]
  static void FillGroups(float** target, const Steinberg::Vst::AudioBusBuffers* buses, int32_t busCount,
                         int32_t groups);
  // One host parameter change under the model's locks; when the plug-in lock is busy the
  // change is kept (the last per parameter) for the next call that gets it. Ids that name
  // nothing are ignored. [audio thread]
  void ChangeParameter(ParamID id, ParamValue value);

  Steinberg::Vst::SpeakerArrangement inputArrangement = Steinberg::Vst::SpeakerArr::kStereo;
  Steinberg::Vst::SpeakerArrangement outputArrangement = Steinberg::Vst::SpeakerArr::kStereo;
  double lastPosition = 0.0;  // [audio thread]
  std::atomic<bool> ownEdit{false};  // set on the editing thread, read by the audio thread
  int32_t latency = 0;
  int32_t tail = 0;
  bool resizing = false;
  Steinberg::IPlugFrame* plugFrame = nullptr;
  Steinberg::Vst::IComponentHandler* componentHandler = nullptr;  // one reference held
  RLock outputEventLock;
  std::vector<Steinberg::Vst::Event> outputEvents;  // guarded by outputEventLock
  bool activating = false;
  Steinberg::IPlugView* currentView = nullptr;
  std::vector<ParamID> gestures;  // parameters between BeginEdit and EndEdit [GUI thread]

private:
  // Kept changes, then the last point of every queue. [audio thread]
  void ProcessParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  // [audio thread, under the plug-in and processing locks]
  void ApplyChange(ParamID id, ParamValue value);
  // performEdit between beginEdit and endEdit. [GUI thread]
  void Edit(ParamID id, ParamValue value);
  // The position of an id in the parameter list, -1 for an id that names nothing.
  int32_t SlotOf(ParamID id) const;
  ParamID IdOf(int32_t slot) const;
  void ProcessTransport(const Steinberg::Vst::ProcessContext& context);
  void ProcessEvents(Steinberg::Vst::IEventList& events);
  void ProcessAudio(Steinberg::Vst::ProcessData& data);
  void LoadState(Steinberg::IBStream* state);
  // All audio buses from the current arrangements and the model's groups.
  void BuildAudioBuses();
  void BuildParameters();
  RVst3BusList* Buses(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir);

  Steinberg::FUnknown* hostContext = nullptr;  // one reference held while initialised
  Steinberg::Vst::IConnectionPoint* peer = nullptr;  // no reference held
  bool counted = false;
  RVst3BusList audioInputs;
  RVst3BusList audioOutputs;
  RVst3BusList eventInputs;
  RVst3BusList eventOutputs;
  RVst3ParameterList parameters;
  int32_t modelParameterCount = 0;
  RVst3ParameterSlots slots;
  Steinberg::Vst::ProcessSetup processSetup{};
  // Per model parameter: a gesture of the editor runs on it, so the host's changes of it
  // are the editor's own values coming back. Set on the GUI thread, read by the audio thread.
  std::unique_ptr<std::atomic<bool>[]> editing;
};
