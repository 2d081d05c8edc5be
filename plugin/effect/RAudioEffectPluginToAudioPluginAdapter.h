#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/REvent.h"
#include "foundation/REventTarget.h"
#include "values/RStoreContext.h"
#include "plugin/effect/RParameterClasses.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/effect/RPluginCallArguments.h"
#include "plugin/effect/RPluginChannelState.h"
#include "plugin/model/RAudioPlugin.h"

class RAudioEffectPluginHost;

// Record of the preset step event.
struct RPresetStepParams
{
  REventProcessor* processor;
  REventTarget* sender;
  int32_t step;
};

// Record of the learn events: (channel + 1, controller or note number).
struct RLearnParams
{
  REventProcessor* processor;
  REventTarget* sender;
  int32_t channel;
  int32_t number;
};

// The bridge from the host-facing model to a product written against RAudioEffectPlugin:
// channel modes, MIDI controllers, preset triggers and the settings tree.
// Lock order: plug-in lock, editor lock, processing lock.
class RAudioEffectPluginToAudioPluginAdapter : public REventTarget, public RAudioPlugin
{
public:
  // The MIDI settings window, built by the editor layer.
  class ControllerEditor;

  // A MIDI source driving one parameter over a range.
  class RController
  {
  public:
    enum RangeMode : int32_t
    {
      UpAndDown = 0,
      FullRange = 1,
      UpOnly = 2,
      DownOnly = 3,
      Interval = 4
    };

    RController();
    void Store(RStoreContext& context);
    // The parameter value for a source value 0..1.
    double Map(double value) const;

    RParameterDescription enabled;
    int32_t parameterIndex = 0;
    RString parameterName;
    RParameterDescription value;
    RParameterDescription maxValue;
    RParameterDescription range;
    int32_t rangeMode = Interval;
    RParameterDescription invert;
    int32_t channel = 0;
    int32_t controller = 1;
    RAudioEffectPluginToAudioPluginAdapter* owner = nullptr;
  };

  // The played note driving a parameter as a frequency, a switch or a toggle.
  class RNoteController
  {
  public:
    enum Mode : int32_t
    {
      Linear = 0,
      Logarithmic = 1,
      OnOff = 2,
      OnOffAllOctaves = 3,
      Switch = 4,
      SwitchAllOctaves = 5
    };

    RNoteController();
    void Store(RStoreContext& context);
    // Value for a key and the pitch bend in semitones.
    double NoteValue(int32_t note, double bend) const;

    RParameterDescription enabled;
    RParameterDescription value;
    RParameterDescription maxValue;
    int32_t parameterIndex = 0;
    RString parameterName;
    int32_t mode = Logarithmic;
    RAudioEffectPluginToAudioPluginAdapter* owner = nullptr;
    int32_t channel = 0;
    int32_t note = 48;
  };

  static constexpr int32_t ControllerCount = 32;
  static constexpr int32_t Version = 0x70A00;
  static constexpr int32_t OlderVersion = 0x50300;

  RAudioEffectPluginToAudioPluginAdapter();
  ~RAudioEffectPluginToAudioPluginAdapter() override;

  // Creates the product and its parameters and loads the default settings; a failed
  // creation leaves the adapter without a product. [set-up]
  void Initialize(const RString& productName, const RString& vendorName, RPluginEntryFunction entry,
                  int32_t editorSizeA, int32_t editorSizeB);

  virtual int32_t CreatePluginParameters();
  virtual void InitProcessing_LockedPart();
  virtual void AfterInitProcessing();
  // [GUI thread]
  virtual void InitProcessingGUI();
  virtual int32_t UpdateBlockLimit();
  // [audio thread]
  virtual void AfterProcess(float** outputs, int32_t frames);
  virtual void StoreSettings(RStoreContext* context);
  // Preset hooks of the plug-in's preset family; the family asks for the name of a new
  // preset before it stores one. [GUI thread]
  virtual bool StorePresetItem(RXmlItem* item);
  virtual bool LoadPresetItem(RXmlItem* item);

  // Overrides of the model.
  void ProcessNote(RMIDINoteEvent* event) override;
  void ProcessAftertouch(int32_t delta, double time, int32_t channel, int32_t note, double value) override;
  void ProcessPitchBend(int32_t delta, double time, int32_t channel, double bend) override;
  bool ProcessMIDIController(int32_t delta, double time, int32_t channel, int32_t controller,
                             double value) override;
  void OnParametersChanged() override;
  void Store(RStoreContext& context) override;
  int32_t GetInputChannelCount() override;
  int32_t GetOutputChannelCount() override;
  int32_t GetInputChannelCountLimit2() override;
  int32_t GetOutputChannelCountLimit2() override;
  int32_t GetInputGroupCount() override;
  void InitProcessing() override;
  int32_t GetProcessingLatency() override;
  int32_t GetProcessingTail() override;
  // [audio thread]
  void Process(float** inputs, float** outputs, int32_t count) override;
  void ProcessUpdate() override;
  void BeginBlock(float** inputs, float** outputs, int32_t count, bool replacing) override;
  void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count) override;
  void DestroyEditorContents() override;
  void SetUpdateInEditorTimer(bool on) override;
  // Adds 20 log10 (gain) dB to the first output-gain description, clamped to its range;
  // false without one. [GUI thread]
  bool AdjustOutputGain(double* gain) override;

  // Randomises every automation adapter under the three locks, re-initialises and restarts
  // the smoothing. [GUI thread]
  virtual void GenerateRandomSettings(double amount);
  // Random settings made from the user's presets; positive when something was loaded, 0
  // otherwise (nothing re-initialised then). [GUI thread]
  virtual int32_t GenerateRandomSettingsSmart();
  // Handler of the AGC switch: the processing set-up takes its new state. [GUI thread]
  int32_t OnAGCChange(ROnNotifyParams* parameters);
  // The AGC gain the stage reached, read under the processing lock. [GUI thread]
  double GetAGCGain();
  // Starts the stage at a gain, under the processing lock. [GUI thread]
  void SetAGCGain(double gain);
  // Index of the first description marked as output gain, or -1.
  int32_t FindOutputGainDescription() const;

  // [audio thread]
  void PrepareForProcessing(float** inputs, int32_t frames);
  void ClearAutomationAdapters();
  // Posted to the GUI thread while a window system exists, else kept for the next block.
  void StepPreset(int32_t step);
  void StoreStandardSettings(RStoreContext* context);
  void StoreControllers(RStoreContext* context);
  void ActualiseAfterLoading();
  // The channel mode and surround channels a load of the item would request, from the ones
  // given. [under the processing lock]
  void ReadShapeRequest(RXmlItem& item, int32_t& mode, bool (&surround)[8]) const;
  // Whether loading the item changes the processing's shape: only such a load takes the
  // plug-in lock, which keeps the blocks out, and sets the processing up again. Asked by the
  // outermost load before it takes any lock; a load within another (which holds the later
  // locks) answers false, its outer load having asked. [any thread but the audio thread]
  bool LoadReshapes(RXmlItem& item);

  // MIDI assignments. [MIDI thread]
  void CreateControllerParameters();
  void ApplyMIDIController(int32_t channelKey, int32_t controller, double value);
  void PresetSwitch(int32_t channelKey, int32_t controller, double value);

  // The preset family lies in a higher layer, which registers its operations: the preset
  // file path, and the step of the current preset. [GUI thread, or the audio thread
  // without a window system]
  static RString (*presetFilePath)(RAudioEffectPluginToAudioPluginAdapter& adapter);
  static void (*loadNextPreset)(RAudioEffectPluginToAudioPluginAdapter& adapter, int32_t step);
  // Loads random settings made from the user's presets; positive when it loaded something.
  // [GUI thread, under the three locks]
  static int32_t (*loadRandomPreset)(RAudioEffectPluginToAudioPluginAdapter& adapter);

  RParameterMap parameterMap;
  RPluginParameters* parameterPanel = nullptr;
  int32_t panelReferences[6] = {};
  int32_t editorMode = 0;
  RAudioEffectPlugin* product = nullptr;
  RProcessingContext context{-1.0, -1.0, -1.0, -1, -1};
  bool transportWanted = false;
  int32_t blockLimit = 1;
  // The longest stretch of samples between modulation updates; the settings window writes it
  // while the audio thread reads it at each block. [any thread]
  std::atomic<int32_t> maxLFOBlockSize{32};
  // The assignments, their switches and the preset switch trigger: read by the audio thread
  // and written elsewhere only under the processing lock.
  RController controllers[ControllerCount];
  RNoteController noteControllers[ControllerCount];
  bool controllersEnabled = false;
  bool noteControllersEnabled = false;
  int32_t heldNotes = 0;
  int8_t lastNote = 0;
  bool parametersRebuildable = false;
  bool presetSwitchEnabled = false;
  int32_t presetSwitchController = 0;
  int32_t presetSwitchChannel = 0;
  double presetSwitchLastValue = 0.5;
  RParameterDescription previousPresetTrigger;
  RParameterDescription nextPresetTrigger;
  int32_t pendingPresetStep = 0;  // [audio thread, or the thread that steps without a window system]
  int32_t currentPresetIndex = 0;
  REvent<RPresetStepParams, RHandlerNoAdditionals> presetStepEvent;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> guiSetUpEvent;
  REvent<RLearnParams, RHandlerNoAdditionals> controllerLearnEvent;
  REvent<RLearnParams, RHandlerNoAdditionals> noteLearnEvent;
  // Posted after settings were loaded, while a window system exists. [any thread]
  REvent<ROnNotifyParams, RHandlerNoAdditionals> settingsLoadedEvent;
  // The MIDI settings window the adapter holds and deletes, and the one on display (null
  // once it is hidden). [GUI thread]
  REventTarget* heldControllerEditor = nullptr;
  ControllerEditor* currentControllerEditor = nullptr;
  // Forgets and deletes the held MIDI settings window. [GUI thread]
  void DestroyControllerEditor();
  RPluginChannelState channelState;
  RAudioEffectPluginHost* pluginHost = nullptr;

private:
  void OnPresetStep(RPresetStepParams* parameters);
  void OnGUISetUp(ROnNotifyParams* parameters);
  // The learn is kept as the event's latest and posted at once when the event system's lock is
  // free; else the next block or learn posts it. The MIDI thread never waits for the GUI
  // thread's dispatch. [the thread that delivers MIDI]
  void PostLearn(REvent<RLearnParams, RHandlerNoAdditionals>& event, int32_t channel, int32_t number);
  // Posts the learns that found the lock held. [audio thread]
  void PostPendingLearns();
  // The latest learn not yet posted, per learn event: channel << 32 | number, NoLearn without one.
  // [any thread]
  static constexpr int64_t NoLearn = -1;
  std::atomic<int64_t> pendingControllerLearn{NoLearn};
  std::atomic<int64_t> pendingNoteLearn{NoLearn};
  void ConnectHost();
  void ReconnectParameterNames();
};
