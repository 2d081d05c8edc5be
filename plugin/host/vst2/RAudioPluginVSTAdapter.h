#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "foundation/RLock.h"
#include "foundation/RSharedBuffer.h"
#include "foundation/RString.h"
#include "platform/vst2/AudioEffect.h"
#include "plugin/RAudioPluginAdapter.h"

class RAudioPlugin;

// Makes a plug-in model a VST 2.4 effect. One adapter serves one instance; it owns the
// model and deletes it on destruction.
class RAudioPluginVSTAdapter : public AudioEffectX, public RAudioPluginAdapter
{
public:
  static constexpr VstInt32 UniqueID = VstFourCharacters('R', 'K', 'l', 'v');
  // Time information asked before every block.
  static constexpr VstInt32 BlockTimeRequest = 0x3EC7;

  // What the host talks to for the plug-in's window: the model's editor control, created on
  // demand and embedded into the host's window. Every operation runs on the host's
  // user-interface thread.
  class REditor : public AEffEditor
  {
  public:
    explicit REditor(RAudioPluginVSTAdapter* owner);

    // Creates the editor when it is not prepared; the rectangle (shared by every editor of
    // the module) reports its size, a side of 4 or less as 0.
    bool getRect(ERect** rect) override;
    // Embeds the editor into the host's window (an X11 window id) and shows it.
    bool open(void* parent) override;
    // Hides the editor and takes it out of the host's window; it stays for the next open.
    void close() override;
    // The model's periodic update, the window system's queued events, then its messages.
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    // Runs after every idle; nothing here.
    virtual void OnIdle();

  private:
    // Creates the editor when it is not prepared; true when it is prepared afterwards.
    bool PrepareEditor();

    RAudioPluginVSTAdapter* adapter;
  };

  // [host thread]
  RAudioPluginVSTAdapter(audioMasterCallback host, RAudioPlugin* model);
  ~RAudioPluginVSTAdapter() override;

  // Live adapters of this kind. [any thread]
  static int32_t GetLiveCount();

  // Every opcode: from the first on, the host holds the effect. [any thread]
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
  // [host thread]
  void resume() override;
  void setSampleRate(float rate) override;
  void setBlockSize(VstInt32 size) override;
  // Indexes outside the model's parameters name, read and change nothing; the values are
  // read and written under the processing lock. [any thread]
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  bool canParameterBeAutomated(VstInt32 index) override;
  // The state as a compressed settings document, valid for the calling thread until its next
  // getChunk or the adapter's destruction, whatever other threads ask meanwhile. [any thread]
  VstInt32 getChunk(void** data, bool isPreset) override;
  // How long a chunk handed to a thread stays held after the thread has ended: a minute unless
  // changed. [any thread]
  void SetEndedThreadChunkHold(std::chrono::milliseconds hold);
  // The chunks held for the threads that asked. [any thread]
  size_t GetHeldChunkCount();
  // [any thread]
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
  // Queues the MIDI events for the next block. [the thread on which the host delivers events]
  VstInt32 processEvents(VstEvents* events) override;
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
  bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override;
  bool getEffectName(char* name) override;
  bool getProductString(char* text) override;
  bool getVendorString(char* text) override;
  VstInt32 canDo(char* text) override;
  // kOstrevoEditorPicture: the open editor's picture to the file ptr names; else 0.
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
  // [audio thread]
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;

  // Reads the host's time information into the model. [audio thread]
  void PrepareProcessing();
  // [audio thread]
  void PerformProcessing(float** inputs, float** outputs, int32_t frames, bool replacing);
  // Copies groups of width host pointers into groups of 8: a group whose first pointer is
  // null becomes 8 nulls, a short group is padded with its last pointer. [audio thread]
  static void RegroupChannels(float** host, float** target, int32_t groups, int32_t width);

  // RAudioPluginAdapter
  void SendAutomation(int32_t index, double value) override;         // [GUI thread]
  // audioMasterBeginEdit and audioMasterEndEdit. [GUI thread]
  void BeginEdit(int32_t index) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool on) override;                       // nothing
  void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes) override; // [any thread]
  // The latency into the effect record; the host hears of it once it holds the effect, since
  // until then it reads the record. [any thread]
  void ReportLatency() override;
  bool ChangeEditorSize(const RAudioPluginEditorSize* size) override; // [GUI thread]

private:
  // Position, tempo, time signature and bar start from the host's answer. [audio thread]
  void CopyPositionAndBar(const VstTimeInfo& info);
  bool IsParameter(VstInt32 index);
  // The query's text for the parameter, cut to the host's field or, when shortened, made to fit
  // with its distinguishing words.
  void CopyParameterText(const char* traceName, VstInt32 index, char* text, RString (RAudioPlugin::*query)(int32_t),
                         bool shortened = false);

  // The bytes handed out by getChunk, one buffer per thread that asked: each stays valid until
  // that thread's next getChunk or the adapter's destruction. A buffer whose thread has ended
  // is given back once it has been held for chunkHold.
  struct HandedChunk
  {
    uint64_t thread;         // the asking thread's number
    int32_t systemThread;    // the thread's system id
    uint64_t started;        // when the thread started, in clock ticks since boot; 0 unknown
    std::chrono::steady_clock::time_point lookAt;  // when to look whether the thread has ended
    RSharedBuffer bytes;
  };
  // Gives back the buffers, other than the calling thread's, whose threads have ended and
  // which have been held for chunkHold. [any thread, under chunksLock]
  void GiveBackChunksOfEndedThreads(std::chrono::steady_clock::time_point now);
  RLock chunksLock;
  std::vector<HandedChunk> chunks;  // guarded by chunksLock
  std::chrono::milliseconds chunkHold{std::chrono::minutes(1)};  // guarded by chunksLock
  // Set by the host's first opcode: until then VSTPluginMain has not handed it the effect.
  std::atomic<bool> hostHoldsEffect{false};  // [any thread]
  double lastPosition = 0.0;  // [audio thread]
  RLock outgoingLock;
  std::vector<VstMidiEvent> outgoing;  // guarded by outgoingLock
  std::vector<VstMidiEvent> outgoingTaken;  // [audio thread] the drained batch
  std::vector<VstEvent*> outgoingPointers;  // [audio thread]
};
