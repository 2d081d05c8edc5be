#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>

#include "dsp/analysis/RSignalWindow.h"
#include "dsp/filters/RAudioFiltersDelay.h"
#include "foundation/RList.h"
#include "foundation/RLock.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/model/RAudioPlugin.h"
#include "product/RKelvaneDetectionWorker.h"
#include "product/RKelvaneEditorView.h"
#include "product/RKelvaneGroupData.h"
#include "product/RKelvaneMeterSet.h"

// The track-alignment effect: every instance with the same group letter joins one group that
// measures and corrects the delay and polarity of its members against a reference member.
class RKelvaneAudioEffectPlugin : public RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>
{
public:
  static constexpr int32_t GroupCount = 26;
  static constexpr int32_t MaxChannels = 8;
  static constexpr int32_t FrameSize = 4096;
  static constexpr int32_t Idle = INT_MAX;
  // The highest sample rate the delay bounds allow for; also the bound before a rate is known.
  static constexpr double MaxSampleRate = 768000.0;
  // The Maximum delay parameter's range and default, in seconds.
  static constexpr double MaxDelayMinimum = 0.0001;
  static constexpr double MaxDelayMaximum = 1.0;
  static constexpr double MaxDelayDefault = 0.01;

  enum ParameterIndex : int32_t
  {
    GroupParameter = 0,
    AlgorithmParameter = 1,
    MaxDelayParameter = 2,
    DelayParameter = 3,
    NoiseFloorParameter = 4,
    ParameterCount = 5
  };

  // One of the group's two cancellation curves as the editor's graph draws it.
  struct RReductionGraph
  {
    RKelvaneAudioEffectPlugin* plugin;  // not owned
    int32_t curveIndex;                 // 0 ratioCurve, 1 weightedCurve
    int32_t colorIndex;                 // style colour
    float opacity = 1.0f;
  };

  RKelvaneAudioEffectPlugin();
  ~RKelvaneAudioEffectPlugin() override;

  void OnParametersChanged() override;
  // [GUI thread] Builds the editor panel into the context's first control; forgets it again.
  void CreateEditor(intptr_t context) override;
  void DestroyEditor(intptr_t context) override;
  bool Store(RXmlItem* item) override;
  // Changes only the model: the open editor shows the loaded state at its next refresh.
  // [any thread]
  bool Load(RXmlItem* item) override;
  // [audio thread setup] Keeps rate and channel count and resets the group's time and curves.
  int32_t PrepareProcessing(int32_t channels, double sampleRate) override;
  // [audio thread] Group step, a published detection result, capture, meters, delay, inversion,
  // output copy. In real time it only tries the lock in use and sInstancesLock: a block that finds
  // either held by another thread skips the group step and keeps the last output copy; the capture
  // needs no lock. Offline (the context says so) it waits for both.
  void Process(RProcessingContext* context, float** inputs, float** outputs, int32_t count) override;
  // [GUI thread] Periodic refresh while an editor exists; the log only when it needs it.
  void ProcessUpdate() override;
  // [any thread] The applied delay in samples, never negative.
  int32_t GetTail() override;
  // [any thread] The sample rate the bounds use: the processing rate, limited to MaxSampleRate;
  // MaxSampleRate before one is known.
  double GetBoundedSampleRate() const;
  // [any thread] The largest delay an analysis can request: twice the largest maximum delay.
  int32_t GetMaxRequestedDelay() const;
  // [any thread] The largest delay the parameters allow: GetMaxRequestedDelay() plus the Delay
  // parameter's maximum.
  int32_t GetMaxAppliedDelay() const;
  // [any thread] requestedDelay plus the Delay parameter, within 0 ... GetMaxAppliedDelay().
  int32_t GetAppliedDelay() const;
  // [audio thread] Cancellation analyser, then, once the capture is complete, the hand-over of the
  // delay detection to the detection worker; the members take its results at their next blocks.
  void AnalyseGroup(RList<RAudioEffectPlugin*>& instances) override;
  // [audio thread, at the start of a block] Takes the result the detection worker published for
  // this member, if any: the new delay and polarity, unless processing was set up or a state
  // loaded since the hand-over, and the end of the capture it used.
  void ApplyDetectionResult();
  // [any thread but audio] Waits until every detection handed over so far has ended (its results
  // published), at most milliseconds; false on time-out.
  static bool WaitForDetection(int32_t milliseconds);

  // Registry of live instances.
  void Register();
  void Unregister();
  // [any thread] Appends every instance of this instance's group, in construction order.
  void GetGroupMembers(RList<RKelvaneAudioEffectPlugin*>& list);
  // [audio thread] The per-block group step; returns the group's step count.
  int32_t StepGroup(RProcessingContext* context);
  // [audio thread, under the lock in use and sInstancesLock] StepGroup's work.
  int32_t StepGroupLocked(RProcessingContext* context);

  // Sizes the capture buffers for 4 seconds at the sample rate (a power of two). [set-up, while
  // no block runs]
  void AllocateCapture();
  // The capture buffers' length at the sample rate: a power of two of at least 4 seconds.
  int32_t GetCaptureLength() const;
  // [audio thread] Copies the block's input into the capture buffers while a capture is armed:
  // every member the same samples of the host's timeline, from the start the group's request
  // fixes, whatever the order of the members' blocks and however they split the timeline. A
  // member whose blocks passed the start before it saw it, or whose timeline jumps while it
  // captures, asks the group to start again; with the transport stopped nothing is captured.
  void Capture(const RProcessingContext* context, float** inputs, int32_t channels, int32_t count);
  // [audio thread] Copies input to output unless they are the same buffer.
  void PassThrough(float** inputs, float** outputs, int32_t count);
  // [audio thread] Inverts the outputs when asked and writes their channel sum (zeros without
  // channels) to sum.
  static void FinishOutputs(float** outputs, int32_t channels, int32_t count, bool invert, float* sum);

  // [GUI thread] Arms a capture on every member of the group (the Analyse command's first part)
  // and asks the group for a new capture, whose start the members' next block fixes; pressed
  // again while this member's capture fills, the capture goes on. Buffers that must grow are
  // made and cleared before any lock is taken and swapped in between two of the member's blocks.
  void ArmAnalysis();
  // [GUI thread] Polls every 100 ms, at most 80 times, until this instance's analysis has run;
  // then marks every member done. False on time-out (the captures stay armed).
  bool WaitForAnalysis();
  // [any thread] Whether the analysis armed here has run (this instance is idle again).
  bool IsAnalysisDone() const { return captureState.load(std::memory_order_relaxed) == Idle; }
  // [GUI thread] After a finished analysis: every member takes a result it has not yet taken at a
  // block, refreshes its log and is marked done.
  void CompleteAnalysis();
  // The Analyse command's polling: period, count and the progress bar's end; the editor's wait
  // lasts the polls' time by the clock.
  static constexpr int32_t AnalysisPollMilliseconds = 100;
  static constexpr int32_t AnalysisPollCount = 80;
  static constexpr int32_t AnalysisProgressEnd = 40;
  static constexpr int32_t AnalysisWaitMilliseconds = AnalysisPollCount * AnalysisPollMilliseconds;
  // [GUI thread] "Bypass all": flips the group's bypass and refreshes every member's log.
  void OnBypassAll();
  // [GUI thread] "Main track": flips this member's flag; turning it on takes it from the others.
  void OnMainTrack();
  // Sleep of the polling wait; tests replace it.
  static void (*sAnalysisSleep)(int32_t milliseconds);
  // Called by the detection worker as a handed-over detection starts, before it reads anything;
  // null by default. Tests set it to hold the worker. [detection worker]
  static void (*sDetectionStarting)();

  // Refreshes the editor's log line; nothing without an editor. [GUI thread]
  void UpdateLog();
  // The log line's markup for an applied delay of d samples at the sample rate.
  static RString LogMarkup(int32_t d, double rate);

  // Called by the effect template's PrepareProcessing.
  static void ResetGroupBlockTime(int32_t group);

  // The Group parameter's value, within the group records.
  int32_t GetGroup() const
  {
    const int32_t group = RParameterDescription::ReadShared(*groupIndexInUse);
    return group < 0 ? 0 : (group >= GroupCount ? GroupCount - 1 : group);
  }
  // The Delay parameter's value in samples.
  int32_t GetDelayParameter() const;
  // Current value of a real parameter, or its interpolation value while interpolating.
  double GetRealParameter(int32_t index) const;

  RParameterDescription parameters[ParameterCount];
  // The last block's output, its channels summed, for the next group step. [under sInstancesLock]
  RList<float> outputCopy;
  int32_t outputCopyLength = 0;
  // The channel sum of a block that found the group lock held. [audio thread]
  RList<float> spareCopy;
  // The alignment of the last block that held the lock in use: a block without it (a state
  // load holds it while it applies its values) plays on these, never on half a state.
  // [audio thread]
  int32_t settledDelay = 0;
  bool settledInvert = false;
  bool settledBypass = false;
  // Every block records its position and counts itself, also one that found the group lock held
  // and so did not step. A group step collects the members that delivered a block since a step last
  // took them; one whose latest block is already at the step's new position stays delivered for the
  // next step too, so that a member that missed the lock still steps the group at its next block.
  std::atomic<double> deliveredPosition{0.0};  // [written by the audio thread]
  std::atomic<uint64_t> deliveredBlocks{0};    // [written by the audio thread]
  uint64_t collectedBlocks = 0;                // [under sInstancesLock]
  // [audio thread]
  void Deliver(double position);
  RList<float> analysisFrame;
  int32_t analysisFramePosition = 0;
  // The transform of the last completed frame, packed (the Nyquist value beside the DC value), in
  // storage aligned for the transform.
  std::unique_ptr<float, void (*)(float*)> analysisSpectrum{RFFTWPlanCache::Allocate(FrameSize + 2), RFFTWPlanCache::Free};
  RSignalWindow analysisWindow;
  double smoothingFactor[2] = {0.0, 0.0};
  // Written by this instance's audio thread while it captures and by the Analyse command between
  // two blocks (captureBusy) once the detection worker has left them; read by the detection once
  // captured is half their length.
  RList<float> captureBuffers[MaxChannels];
  // Samples captured per channel; set back to 0 once a detection has used the capture (or the
  // hand-over dropped it). [any thread]
  std::atomic<int32_t> captured{0};
  // The group request the capture follows, and how far: not at all (no block of this member has
  // seen it), waiting for its start, or capturing. [written by the audio thread, and by a group
  // step that lets a capture complete for an earlier request go]
  enum CaptureStage : int32_t
  {
    Apart,
    Waiting,
    Capturing
  };
  std::atomic<uint32_t> captureGeneration{0};
  std::atomic<int32_t> captureStage{Apart};
  // The group at the last block; -1 before the first. A member that changes its group while
  // armed leaves the analysis: its capture ends and its delay stays. [audio thread]
  int32_t lastBlockGroup = -1;
  // The span of the last block that played, in quarter notes, and the position the host gave it;
  // a start below 0 when none did since set-up. [audio thread]
  double lastBlockPosition = -1.0;
  double lastBlockStart = -1.0;
  double lastBlockEnd = -1.0;
  // The running block renders offline: its group step waits for a detection it hands over.
  // [audio thread]
  bool offlineBlock = false;
  // Set by the audio thread while its block uses the capture buffers. [any thread]
  std::atomic<bool> captureBusy{false};
  // Written by this instance's audio thread and by state loads. [any thread]
  std::atomic<int32_t> requestedDelay{0};
  int32_t computedDelay = 0;  // [detection worker]
  std::atomic<bool> invertPhase{false};
  RAudioFilters::Delay<float> delayLines[MaxChannels];
  int32_t algorithm = 1;
  std::atomic<bool> mainTrack{false};
  // The group's step count when the capture was armed; Idle when idle or done. [any thread]
  std::atomic<int32_t> captureState{Idle};
  int32_t maxDelaySamples = 0;
  // The editor panel while one is open; set last when it is built and first when it goes.
  // [written by the GUI thread under the lock in use, read by any thread]
  std::atomic<RKelvaneEditorView*> editorView{nullptr};
  // Registered by the editor layer.
  static RKelvaneEditorFactory sEditorFactory;
  // The log needs refreshing: set by the parameter changes of any thread and by Load, taken
  // by the GUI thread's periodic refresh. [any thread]
  std::atomic<bool> logDirty{false};
  // A member's part in a detection. The hand-over fields are written by the audio thread that
  // hands the detection over (under sInstancesLock, while the worker has no job) and read by the
  // worker; the result fields are written by the worker before it sets detectionReady and read by
  // this instance's audio thread once it sees it set.
  struct RDetectionEntry
  {
    RKelvaneAudioEffectPlugin* next = nullptr;  // the job's next member, in list order
    const float* channels[MaxChannels] = {};    // the captured channels that are summed; null else
    float gate = 0.0f;                          // the noise gate's level
    bool mainTrack = false;
    int32_t armedState = Idle;  // captureState at the hand-over
    uint32_t epoch = 0;         // analysisEpoch at the hand-over
    uint64_t job = 0;           // the worker's number of the last job that took this member
    bool kept = false;          // [detection worker] has signal above its gate
    bool changes = false;       // result: the delay and polarity apply, not only the capture's end
    int32_t delay = 0;          // result: requestedDelay
    bool invert = false;        // result: invertPhase
  };
  RDetectionEntry detection;
  // A result is published in detection and not yet taken. [any thread]
  std::atomic<bool> detectionReady{false};
  // Advanced by every processing set-up and state load: a result handed over before is stale and
  // leaves the delay and polarity alone. [any thread]
  std::atomic<uint32_t> analysisEpoch{0};
  RKelvaneMeterSet meters;
  RReductionGraph ratioGraph{this, 0, 7};
  RReductionGraph weightedGraph{this, 1, 5};

  // Shared by all instances of the process.
  static RKelvaneGroupData sGroupData[GroupCount];
  static RLock sInstancesLock;
  static RList<RKelvaneAudioEffectPlugin*> sInstances;
  static std::atomic<double> sGroupTime[GroupCount];
  static int32_t sGroupStep[GroupCount];
  static std::atomic<bool> sGroupBypass[GroupCount];
  // Per group, the member list of the group step; kept between steps so that a steady group
  // allocates nothing. Guarded by sInstancesLock.
  static RList<RAudioEffectPlugin*> sStepMembers[GroupCount];
  // Runs the delay detections; made by the first instance, ended with the last.
  static RKelvaneDetectionWorker sDetectionWorker;

private:
  void SetUpParameters();
  // Sizes the group's step list for its current members. [under sInstancesLock]
  static void SizeStepMembers(int32_t group);
  void RunCancellationAnalyser(RList<RAudioEffectPlugin*>& instances);
  // [audio thread, under sInstancesLock] Once every member that follows the group's request and
  // has started has its capture complete, and the worker is idle: drops the members whose
  // captures do not match and hands the others to the worker; offline, waits for its results.
  // A capture complete for an earlier request goes back to empty and waits for the current one.
  void HandOffDetection();
  // [audio thread] Capture's following of the group's request for a playing block at [start,
  // end); the first sample of the block to capture, or -1 for none. Done is the count captured,
  // set back to 0 when the capture starts again.
  int32_t FollowCaptureStart(double start, double end, double quartersPerSample, int32_t count, int32_t& done);
  // [detection worker] The detection of the handed-over job.
  static void RunDetection();
  // [any thread but audio] Waits until the worker has left this member's last job.
  void WaitForOwnDetection();

  // [processing set-up] Makes the frame transform's plans, has the plan cache's worker make the
  // detection's and reserves the working storage that the group analysis needs at the current
  // sample rate, so that no group step plans or allocates.
  void PrepareAnalysis();
  // [set-up or GUI thread] The detection's plans for a capture of this length, made at once
  // unless the worker has made them; before a capture of that length is armed.
  static void PlanDetection(int32_t length);
};
