#pragma once

// Our own VST 2.4 plug-in base: AudioEffect owns the AEffect record and turns the host's opcodes
// into virtual operations; AudioEffectX adds the 2.x opcodes and host calls. Every operation a
// subclass does not override answers the interface's default.

#include "platform/vst2/Vst2Interface.h"

class AudioEffect;

// The editor a plug-in hands the host through effEditGetRect/effEditOpen; owned by its effect.
class AEffEditor
{
public:
  explicit AEffEditor(AudioEffect* effect = nullptr);
  virtual ~AEffEditor();

  virtual AudioEffect* getEffect();
  virtual bool getRect(ERect** rect);          // sets *rect to null; false
  virtual bool open(void* parent);             // keeps the parent window; false
  virtual void close();                        // forgets the parent window
  virtual bool isOpen();                       // a parent window is kept
  virtual void idle();                         // nothing
  virtual bool onKeyDown(VstKeyCode& keyCode); // false
  virtual bool onKeyUp(VstKeyCode& keyCode);   // false
  virtual bool onWheel(float distance);        // false
  virtual bool setKnobMode(VstInt32 mode);     // false

protected:
  AudioEffect* effect;
  void* systemWindow; // the host's parent window: an X11 window id under Linux hosts
};

class AudioEffect
{
public:
  // numPrograms and numParams go to the AEffect record as they are.
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect(); // deletes the editor

  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // [host threads] Answers one host opcode; effClose deletes this object.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  virtual void open();
  virtual void close();
  virtual void setProgram(VstInt32 program); // becomes the current program
  virtual VstInt32 getProgram();
  virtual void setProgramName(char* name);
  virtual void getProgramName(char* name); // empty text
  virtual void getParameterLabel(VstInt32 index, char* label);
  virtual void getParameterDisplay(VstInt32 index, char* text);
  virtual void getParameterName(VstInt32 index, char* text);
  virtual VstInt32 getChunk(void** data, bool isPreset = false); // 0 bytes
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);
  virtual void setSampleRate(float rate);  // stores the rate
  virtual void setBlockSize(VstInt32 size); // stores the size
  virtual void suspend();
  virtual void resume();

  // [any thread]
  virtual void setParameter(VstInt32 index, float value);
  // [any thread]
  virtual float getParameter(VstInt32 index);
  // [GUI thread] setParameter, then tells the host (audioMasterAutomate).
  virtual void setParameterAutomated(VstInt32 index, float value);

  // [audio thread] Accumulating process of the 1.0 interface; does nothing.
  virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
  // [audio thread]
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  // [audio thread] Does nothing.
  virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames);

  // Host calls.
  virtual VstInt32 getMasterVersion(); // the host's version; 1 for a host answering 0 or none
  virtual VstInt32 getCurrentUniqueId();
  virtual void masterIdle();

  // The effect record.
  AEffect* getAeffect() { return &cEffect; }
  audioMasterCallback getAudioMaster() const { return audioMaster; }
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
  void canProcessReplacing(bool state = true) { SetFlag(effFlagsCanReplacing, state); }
  void canDoubleReplacing(bool state = true) { SetFlag(effFlagsCanDoubleReplacing, state); }
  void programsAreChunks(bool state = true) { SetFlag(effFlagsProgramChunks, state); }
  // Takes ownership of the editor and sets effFlagsHasEditor while there is one.
  void setEditor(AEffEditor* newEditor);
  AEffEditor* getEditor() const { return editor; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }

protected:
  void SetFlag(VstInt32 flag, bool state);
  // Calls the host; 0 without a host callback.
  VstIntPtr CallHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

  audioMasterCallback audioMaster;
  AEffEditor* editor;
  float sampleRate;
  VstInt32 blockSize;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram;
  AEffect cEffect;
};

class AudioEffectX : public AudioEffect
{
public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  ~AudioEffectX() override;

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // [host threads] 2.x operations with their defaults.
  virtual VstInt32 processEvents(VstEvents* events);       // 0
  virtual bool canParameterBeAutomated(VstInt32 index);    // true
  virtual bool string2parameter(VstInt32 index, char* text); // false
  virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text); // false
  virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);  // false
  virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties); // false
  virtual VstPlugCategory getPlugCategory(); // synth for a synth, else unknown
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output); // false
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output); // nulls, false
  virtual bool setBypass(bool onOff);           // false
  virtual bool getEffectName(char* name);      // false
  virtual bool getVendorString(char* text);    // false
  virtual bool getProductString(char* text);   // false
  virtual VstInt32 getVendorVersion();         // 0
  virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt); // 0
  virtual VstInt32 canDo(char* text);          // 0
  virtual VstInt32 getGetTailSize();           // 0
  virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties); // false
  virtual VstInt32 getVstVersion();            // kVstVersion
  virtual bool beginSetProgram();              // false
  virtual bool endSetProgram();                // false
  virtual VstInt32 getNextShellPlugin(char* name); // 0
  virtual VstInt32 startProcess();             // 0
  virtual VstInt32 stopProcess();              // 0
  virtual VstInt32 setTotalSampleToProcess(VstInt32 value); // the value
  virtual bool setPanLaw(VstInt32 type, float value);       // false
  virtual VstInt32 beginLoadBank(VstPatchChunkInfo* info);  // 0
  virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* info); // 0
  virtual bool setProcessPrecision(VstInt32 precision);     // false
  virtual VstInt32 getNumMidiInputChannels();  // 0
  virtual VstInt32 getNumMidiOutputChannels(); // 0

  // Host calls; each answers 0, false or null without a host callback.
  // [audio thread] The host's time information with the requested VstTimeInfoFlags, or null.
  virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
  virtual VstInt32 getCurrentProcessLevel();
  virtual VstInt32 getAutomationState();
  // [audio thread] Hands the host a block of events; true when it took them.
  virtual bool sendVstEventsToHost(VstEvents* events);
  virtual bool ioChanged();
  // [GUI thread] Asks the host to resize the editor's window; true when it did.
  virtual bool sizeWindow(VstInt32 width, VstInt32 height);
  virtual double updateSampleRate(); // asks the host; a positive answer becomes the rate
  virtual VstInt32 updateBlockSize(); // asks the host; a positive answer becomes the size
  virtual VstInt32 getInputLatency();
  virtual VstInt32 getOutputLatency();
  virtual bool getHostVendorString(char* text);
  virtual bool getHostProductString(char* text);
  virtual VstInt32 getHostVendorVersion();
  virtual VstIntPtr hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
  virtual VstInt32 canHostDo(char* text);
  virtual VstInt32 getHostLanguage();
  virtual void* getDirectory();
  virtual bool updateDisplay();
  virtual bool beginEdit(VstInt32 index);
  virtual bool endEdit(VstInt32 index);
  // Asks the host for MIDI events (audioMasterWantMidi).
  virtual void wantEvents(VstInt32 filter = 1);

  void isSynth(bool state = true) { SetFlag(effFlagsIsSynth, state); }
  void noTail(bool state = true) { SetFlag(effFlagsNoSoundInStop, state); }
};
