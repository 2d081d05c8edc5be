#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "dsp/loudness/RAutoGainStage.h"
#include "dsp/oversampling/ROversampler.h"
#include "foundation/RArrayQueue.h"

#include "foundation/REvent.h"
#include "foundation/RLifetime.h"
#include "foundation/RLock.h"
#include "foundation/RList.h"
#include "foundation/RString.h"
#include "foundation/RThread.h"
#include "values/RStoreContext.h"
#include "plugin/RAudioPluginAdapter.h"
#include "plugin/RMIDIProcessor.h"
#include "plugin/model/RHostCallRunner.h"
#include "plugin/model/RMIDIInputQueue.h"

class RControl;
class REventProcessor;
class RXmlItem;

// Mixin marking the classes that take part in the automation of a plug-in.
template <class Base>
class RAudioPluginAutomation : public Base
{
};

// What the model needs of the window system, which lies in a higher layer: the window
// system registers its event processor here while it exists. [any thread]
struct RPluginWindowSystem
{
  // The global event processor, or null while no window system exists.
  static REventProcessor* GetEventProcessor();
  // Has the GUI thread run the event queue soon; does nothing without a window system.
  static void ForceExecuteEvents();
  // Set or clear (null) by the window system.
  static void Register(REventProcessor* processor, void (*forceExecute)());
};

// Transport values handed to the product before every block.
struct RProcessingContext
{
  double tempo;
  double position;
  double barStart;
  int32_t numerator;
  int32_t denominator;
  // The host renders offline: it waits for every block, so a block may wait too.
  bool offline = false;
};

// The host-independent model of one plug-in instance. Lock order: plug-in lock, editor
// lock, processing lock; the update-list lock is never held with another.
class RAudioPlugin : public RAudioPluginAutomation<RMIDIProcessor>
{
public:
  class REditor;

  // Base of every parameter object: owns a run of consecutive global parameter indices.
  // Local indices run from 0 to parameterCount - 1.
  class AutomationAdapter : public RAudioPluginAutomation<REventTarget>
  {
  public:
    AutomationAdapter() = default;
    ~AutomationAdapter() override;

    virtual int32_t GetAutomationKind();
    virtual void OnAutomationNotify();
    virtual void SetParameter(int32_t index, double value, bool silent);
    virtual void SetParameterIfChanged(int32_t index, double value, bool silent);
    virtual double GetParameter(int32_t index);
    virtual RString GetParameterName(int32_t index);
    virtual RString GetParameterShortName(int32_t index);
    virtual RString GetParameterID(int32_t index);
    virtual RString GetParameterValueName(int32_t index);
    virtual RString GetParameterValueNameFrom01(int32_t index, double value);
    virtual double ParseParameterValueName(int32_t index, const RString& text);
    virtual RString GetParameterUnitsName(int32_t index);
    virtual bool IsInterpolated(int32_t index);
    virtual void SetInterpolationActive(int32_t index, bool active);
    virtual int32_t GetParameterType(int32_t index);
    virtual double GetParameterDefaultValue(int32_t index);
    virtual void ConnectEditor();
    // [GUI thread]
    virtual void UpdateEditor();
    virtual bool CanRandomize();
    virtual void Randomize(double amount);

    // Values to the host; each does nothing without a plug-in. [any thread]
    void SendAutomation(int32_t index);
    void SendAutomationValue(int32_t index, double value);
    void SendAutomationValueWithChange(int32_t index, double value);
    void SendAllAutomation();

    int32_t parameterCount = 1;
    int32_t firstIndex = 0;  // assigned by UpdateParameterLayout
    bool owned = true;
    bool temporary = false;
    RAudioPlugin* plugin = nullptr;
    RString prefix;
    RString identifier;
    int32_t orderKey = 0;
  };

  // Posts the update event every 100 ms while editor refreshes are pending.
  class AutomationUpdateRequestThread : public REventTarget, public RThread
  {
  public:
    AutomationUpdateRequestThread();
    ~AutomationUpdateRequestThread() override;
    // [own thread]
    int32_t Thread() override;
    // Moves the update list out and refreshes each adapter. [GUI thread]
    void OnUpdate(ROnNotifyParams* parameters);

    RAudioPlugin* plugin = nullptr;
    REvent<ROnNotifyParams, RHandlerNoAdditionals> updateEvent;
  };

  // One smoothed parameter.
  struct InterpolationRecord
  {
    int32_t adapterIndex;
    int32_t localIndex;
    double last;
    double target;
    double current;
    double step;
    bool interpolated;
    bool moving;
  };

  RAudioPlugin();
  RAudioPlugin(const RAudioPlugin&) = delete;
  RAudioPlugin& operator=(const RAudioPlugin&) = delete;

  // Passes the event to the host adapter. [audio thread]
  void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes) override;
  // The parameter interface: each reaches the adapter owning the global index and answers
  // its failure result when there is none; no lock of its own. [any host thread]
  virtual int32_t GetParameterCount();
  // After every smoothing step. [audio thread]
  virtual void OnParametersChanged();
  virtual void SetParameter(int32_t index, double value, int32_t silent);
  virtual void SetParameterIfChanged(int32_t index, double value, int32_t silent);
  virtual double GetParameter(int32_t index);
  virtual RString GetParameterName(int32_t index);
  virtual RString GetParameterID(int32_t index);
  virtual RString GetParameterText(int32_t index);
  virtual RString GetParameterValueName(int32_t index);
  virtual RString GetParameterValueNameFrom01(int32_t index, double value);
  virtual double ParseParameterValueName(int32_t index, const RString& text);
  virtual RString GetParameterUnitsName(int32_t index);
  virtual bool GetParameterFlag(int32_t index);
  virtual void OnParameterFlag(int32_t index, bool value);
  virtual int32_t GetParameterType(int32_t index);
  virtual double GetParameterDefaultValue(int32_t index);
  ~RAudioPlugin() override;
  // Redraws the editor after loading. [GUI thread]
  virtual void Store(RStoreContext& context);
  virtual int32_t GetInputChannelCount();
  virtual int32_t GetOutputChannelCount();
  virtual int32_t GetInputChannelCountLimit2();
  virtual int32_t GetOutputChannelCountLimit2();
  // The host's channel maximum when it gave one, else the group width.
  int32_t GetChannelWidth() const { return hostChannelMaximum >= 0 ? hostChannelMaximum : groupWidth; }
  // The block asks these once a set-up: a change of pins or groups takes effect at the next
  // InitProcessing, as the carried channel counts do.
  virtual int32_t GetInputGroupCount();
  virtual int32_t GetOutputGroupCount();
  virtual void InvalidateEditor();
  virtual void InitProcessing();
  // True when the channel mode and surround channels given, or the requested ones, differ from
  // those set up, so that only InitProcessing can take them. [under the processing lock]
  bool ShapeDiffers(int32_t mode, const bool (&surround)[8]) const;
  bool ShapeRequestDiffers() const { return ShapeDiffers(requestedChannelMode, requestedSurroundChannels); }
  virtual int32_t GetProcessingLatency();
  virtual int32_t GetProcessingTail();
  virtual int32_t UpdateLatency();
  virtual double GetClipLevel();
  // Block hooks. [audio thread]
  virtual void OnPassThroughChannel(float* samples, int32_t count, int32_t flag);
  virtual void Process(float** inputs, float** outputs, int32_t count);
  virtual void ProcessUpdate();
  virtual void BeginBlock(float** inputs, float** outputs, int32_t count, bool replacing);
  virtual void EndBlock(float** inputs, float** outputs, int32_t count, bool replacing);
  virtual void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count);
  virtual bool AdjustOutputGain(double* gain);
  // Editor management (RAudioPluginEditor.h has the editor's operations). [GUI thread, or
  // the host's user-interface thread]
  // Creates the process-wide window system through RPluginEditorSystem; false without one.
  virtual bool InitializeRWindows();
  // A new editor control through RPluginEditorSystem; null without one.
  virtual REditor* CreateEditorControl(RControl* parent, const RString& name);
  // Fills the editor; empty here.
  virtual void CreateEditorContents();
  // Drops what points into the editor before it is deleted or rebuilt; empty here.
  virtual void DestroyEditorContents();
  // Creates the editor window and its contents when none exists; true when it did.
  virtual bool CreateEditor();
  // Asks the host; when it agrees the editor takes the size.
  virtual bool ChangeEditorSize(const RAudioPluginEditorSize* size);
  // While set the editor's timer runs ProcessUpdate; set while a host shows the editor.
  virtual void SetUpdateInEditorTimer(bool on);
  // Deletes the editor with its contents, after the host's calls that wait on its modal
  // windows have ended; nothing without one.
  void DestroyEditor();
  // Runs a host's call into the editor (its idle call) through editorCalls, so that a modal
  // window it opens returns to the host at once and the host's next calls drive the window.
  void RunEditorCall(const std::function<void()>& call);
  // A host's key for the editor (ProcessVSTKeyDown) as such a call; whether a control took it,
  // true also for a key whose call waits on a modal window it opened.
  bool SendEditorKey(bool down, int32_t virtualCode, int32_t character);
  // For a host that closes the editor: the editor's modal windows close as dismissed and the
  // calls that waited on them go on to their end.
  void EndWaitingEditorCalls();
  // Replaces the editor's contents (creates the editor when there is none); true on success.
  bool RecreateEditorContents();
  // Lays the editor out for the host at the stored default size; sets editor prepared.
  void ApplyEditorSize();
  // Passes both to the host adapter's SendAutomation. [GUI thread]
  virtual void SendParameterToHost(int32_t index, double value);
  // A user's gesture on a parameter in the editor: the host hears its start, every value the
  // parameter takes (as the model holds it, so that the host's echo changes nothing) and its
  // end. Indexes outside the parameters do nothing. [GUI thread]
  void BeginParameterEdit(int32_t index);
  void EditParameter(int32_t index, double value);
  void EndParameterEdit(int32_t index);
  virtual bool CanDo(int32_t what);

  // Parameters. [set-up]
  void AddAutomationAdapter(AutomationAdapter* adapter);
  void UpdateParameterLayout();
  // Index of the adapter owning a global index, or -1 without adapters. [any thread]
  int32_t FindAdapter(int32_t index) const;
  void SendAllParameters();
  // Queues an adapter for an editor refresh. [any thread]
  void NeedUpdateEditor(AutomationAdapter* adapter);
  void DestroyTemporaryAutomationAdapters();
  // Drops the queued editor refreshes; the second also stops the update thread. [GUI thread]
  void DropPendingEditorUpdates();
  void StopEditorUpdates();
  // Starts the update thread once. [GUI thread]
  void StartAutomationUpdateThread();

  // Host set-up. [host thread]
  void SetHostChannelCounts(int32_t inputs, int32_t outputs);
  void SetSampleRate(double rate);
  // The transport as the block's context: the position fields -1 while the host is stopped.
  // [audio thread]
  void GetProcessingContext(RProcessingContext& context)
  {
    context.tempo = tempo;
    const bool playing = transportPlaying;
    context.position = playing ? position : -1.0;
    context.barStart = playing ? barStart : -1.0;
    context.numerator = playing ? timeSignatureNumerator : -1;
    context.denominator = playing ? timeSignatureDenominator : -1;
    context.offline = offlineProcessing.load(std::memory_order_relaxed);
  }
  int32_t GetHostTail();

  // Replaces the built-in presets with those of a file when it exists; a failure keeps
  // them. [set-up]
  void LoadPresetsFromFile(const RString& path);

  // The block routine of both host adapters; never throws RException. [audio thread]
  void ProcessBlock(float** inputs, float** outputs, int32_t count, bool replacing);
  // The largest block the host announced: reserves the block routine's buffers for it, and
  // longer blocks then run in pieces of that length. 0 or less: nothing announced. [set-up]
  void SetHostBlockSize(int32_t size);
  // Latency in host samples as the host should hear it. [any thread, no lock]
  int32_t GetHostLatency();
  // Creates the oversampler of a channel position; configures it when asked. [set-up]
  void EnsureOversamplingSlot(int32_t position, bool configure);

  // Pin names and the group width from the product's pin count. [set-up]
  void CreatePins(int32_t count);

  // Configuration files and default settings. [GUI thread, no lock]
  void LoadGlobalConfiguration(RXmlItem& item);
  void SaveGlobalConfiguration(RXmlItem& item);
  void LoadPluginConfiguration(RXmlItem& item);
  void SavePluginConfiguration(RXmlItem& item);
  bool GetSurround();
  void SetSurround(bool on);
  bool GetConfirmationEnabled();
  void SetConfirmationEnabled(bool on);
  void LoadTabletMode();
  void StoreTabletMode();
  int32_t GetEditorMode();
  void SetEditorMode(int32_t mode);
  void GetDefaultSize(int32_t& width, int32_t& height);
  void SetDefaultSize(int32_t width, int32_t height);
  void StoreEditorSizeAsDefault();
  void ResetDefaultSize();
  void SetDefaultSettingsToCurrent();
  bool LoadDefaultSettings();
  // The plug-in's name without characters of code 32 or below.
  RString GetSettingsKeyPrefix() const;

  // Window-system services of a higher layer, registered there: the work-area width (0
  // without a window system), the tablet-mode flag and the editor control's size.
  static int32_t (*workAreaWidth)();
  static bool* tabletModeFlag;
  static bool (*editorSize)(REditor* editor, int32_t& width, int32_t& height);

  // Parameter lookup: exact, then normalised names, then shared words. [set-up, GUI thread]
  int32_t FindParameterIndex(const RString& name);
  int32_t FindParameterByName(const RString& name, RString* current = nullptr);

  // Has the editor control redrawn on the GUI thread, from any thread (a state load);
  // registered by the editor, which lies in a higher layer.
  static void (*redrawEditor)(REditor* editor);

  // Smoothing across a block. [audio thread, under the plug-in and processing locks]
  bool InterpolationPrepare(int32_t count);
  void InterpolationProcess(int32_t count);
  void InterpolationFinish();

  // Identity
  RString name;
  RString vendor;
  RString hostInterfaceName;

  // Parameters
  RList<AutomationAdapter*> adapters;
  int32_t totalParameterCount = 0;
  int32_t visibleParameterCount = 0;
  bool sortOnLayout = true;
  RList<InterpolationRecord> interpolations;
  RList<int32_t> interpolatedIndices;
  bool interpolationRestart = true;
  bool nameTablesBuilt[2] = {false, false};
  RList<AutomationAdapter*> updateList;  // guarded by updateListLock
  std::atomic<int32_t> updateCount{0};   // the list's count, read by the update thread as a hint

  // Built-in presets
  RXmlItem* presets = nullptr;
  RList<RXmlItem*> presetItems;

  // Channels
  RList<RString> inputPins;
  RList<RString> outputPins;
  int32_t hostInputChannels = -1;
  int32_t hostOutputChannels = -1;
  int32_t hostChannelMaximum = -1;
  int32_t groupWidth = 2;
  // Positions per group in the block's pointer arrays: group g's channel c is at g * 8 + c.
  static constexpr int32_t groupStride = 8;
  int32_t requestedChannelMode = 0;
  int32_t channelMode = 0;
  bool requestedSurroundChannels[8] = {true, true, true, true, true, true, true, true};
  bool surroundChannels[8] = {true, true, true, true, true, true, true, true};
  int32_t surroundChannelCount = 8;
  int32_t modeProcessedChannels = 2;
  int32_t modeCarriedChannels = 2;
  int32_t processedInputChannels = 2;
  int32_t processedOutputChannels = 2;
  int32_t carriedInputChannels = 2;
  int32_t carriedOutputChannels = 2;
  // The block's shape, taken by InitProcessing and SetHostChannelCounts (or by the first block
  // before them): the group counts from GetInputGroupCount and GetOutputGroupCount, -1 until
  // then, and whether a block whose host gives both channels each way needs no adapting.
  int32_t processingInputGroups = -1;
  int32_t processingOutputGroups = -1;
  bool plainStereoShape = false;
  // The carried output channels for the block that finds the plug-in lock busy and so reads
  // nothing guarded; written by InitProcessing. [any thread]
  std::atomic<int32_t> busyOutputChannels{2};

  // Processing flags and values
  bool receivesMIDI = false;
  bool sendsMIDI = false;
  bool usesHostTime = true;
  int32_t oversampling = 1;
  bool linearPhaseOversampling = true;
  // The editor's AGC and Bypass buttons are bound to these flags while the host's threads
  // (automation, a state load, the audio thread) write and read them: they go whole, through
  // ReadFlag and WriteFlag. [any thread]
  bool agcRequested = false;
  bool agcActive = false;
  bool bypass = false;
  static bool LoadFlag(const bool& flag) { return std::atomic_ref<bool>(const_cast<bool&>(flag)).load(std::memory_order_relaxed); }
  static void StoreFlag(bool& flag, bool value) { std::atomic_ref<bool>(flag).store(value, std::memory_order_relaxed); }
  bool transportPlaying = false;
  // Set by the host adapter while the host renders offline (not in real time). [any thread]
  std::atomic<bool> offlineProcessing{false};
  bool positionJumped = false;
  bool playingChanged = false;
  double hostSampleRate = 44100.0;
  int32_t maximalSubBlock = 2147483647;
  std::atomic<int32_t> hostBlockSize{0};  // announced by the host; 0 when unknown [any thread]
  int32_t smoothingInterval = 256;
  int32_t reportedLatency = 0;
  int32_t bypassDelay = 0;

  // Whether the running block holds the processing lock, which it only tries: a block without it
  // runs on the settings as they are, leaving MIDI queued and smoothing nothing. [audio thread]
  bool blockSettled = true;
  // MIDI from the host, delivered at the start of the next block under the locks.
  RMIDIInputQueue midiInput;

  // Host and editor
  RAudioPluginAdapter* hostAdapter = nullptr;
  REditor* editor = nullptr;
  // The host's calls into the editor that wait on its modal windows. [GUI thread]
  RHostCallRunner editorCalls;
  bool editorPrepared = false;
  bool updateInEditorTimer = false;
  int32_t editorMinimalWidth = 0;
  int32_t editorMinimalHeight = 0;
  int32_t defaultEditorMode = 0;
  AutomationUpdateRequestThread updateThread;

  // Ends with the instance: a modal window's caller asks it before it touches the plug-in again.
  RLifetime lifetime;

  // Locks. The block takes the plug-in and processing locks together, in one step while both
  // are free: they share one state word, declared before them.
  RLock::SharedWord blockLocks;
  RLock pluginLock{blockLocks, 0};
  RLock processingLock{blockLocks, 1};
  RLock editorLock;
  RLock updateListLock;

  // Processing state; [audio thread] under the processing lock, rebuilt by InitProcessing.
  static constexpr int32_t MaxPositions = 128;
  double processingSampleRate = 44100.0;
  int32_t passThroughLatency = 0;
  RArrayQueue<float> dryQueues[MaxPositions];
  RArrayQueue<float> passThroughQueue;
  RArrayQueue<float> surroundQueues[MaxPositions];
  RList<float> scratchBuffers[MaxPositions];
  float* scratchPointers[MaxPositions] = {};
  float* compactInputs[MaxPositions] = {};
  float* compactOutputs[MaxPositions] = {};
  float* oversampledInputs[MaxPositions] = {};
  float* oversampledOutputs[MaxPositions] = {};
  float* subInputs[MaxPositions] = {};
  float* subOutputs[MaxPositions] = {};
  RList<float> silentInput;
  RList<float> discardOutput;
  RList<float> monoInput;
  std::unique_ptr<ROversampler> oversamplingSlots[MaxPositions];
  RAutoGainStage gainStage;

private:
  struct NameEntry
  {
    using RRelocatable = void;
    RString key;
    int32_t index;
  };
  struct NameTable
  {
    RList<NameEntry> buckets[32];
    int32_t count = 0;
  };
  void BuildNameTable(int32_t which);
  int32_t LookUpName(int32_t which, const RString& name) const;
  NameTable nameTables[2];

  // The group counts are the block's (0 input groups without inputs).
  void RunProcessing(float** inputs, float** outputs, int32_t count, int32_t inputGroups, int32_t outputGroups);
  // The channel mode's work before and after the product's, on the block's own pointers.
  void EnterChannelMode(float** inputs, float** outputs, int32_t count, int32_t inputGroups, int32_t outputGroups);
  void LeaveChannelMode(float** inputs, float** outputs, int32_t count, int32_t inputGroups, int32_t outputGroups);
  // Points the block at the surround mode's chosen channels only, passing the others by.
  void CompactSurround(float**& inputs, float**& outputs, int32_t count, int32_t inputGroups, int32_t outputGroups);
  // A block longer than the sub-block limit, in pieces, the position and the smoothing stepped
  // between them.
  void ProcessInSubBlocks(float** inputs, float** outputs, int32_t count, int32_t inputGroups, int32_t outputGroups,
                          int32_t limit, bool interpolating);
  // Takes the block's shape. [under the plug-in lock]
  void TakeBlockShape();
  // Leaves the locks a block took: both at once when it took them so.
  // How long a block waits for a lock it found busy: not at all in real time, without limit
  // offline. [audio thread]
  int32_t BusyLockWait() const { return offlineProcessing.load(std::memory_order_relaxed) ? -1 : 0; }
  void ReleaseBlockLocks(bool bothTaken, bool processingHeld)
  {
    if (bothTaken)
      RLock::ReleaseBoth(pluginLock, processingLock);
    else
    {
      if (processingHeld)
        processingLock.Release();
      pluginLock.Release();
    }
  }
  void AdaptChannelPointers(float** pointers, int32_t hostChannels, int32_t groups, bool isInput, int32_t count);
  // The silent buffer grown to a block, zeros throughout. [audio thread: allocates only to grow]
  float* GetSilentInput(int32_t count);
  // The scratch buffers of the block's groups, grown to a block. [audio thread: allocates only to grow]
  void GrowScratchBuffers(int32_t count);
  // A block longer than the announced size, in pieces of that size at the block's position.
  void ProcessInPieces(float** inputs, float** outputs, int32_t count, bool replacing);
  // Host-rate delay of the oversampling filters (slot 0).
  int32_t GetOversamplingDelay();
  void LoadBuiltInPresets();
  // Takes a loaded document and collects its "preset" children.
  void SetPresets(RXmlItem* document);
};
