#include "platform/vst2/AudioEffect.h"

#include "foundation/RLibraryStatics.h"

namespace {

AudioEffect* EffectOf(AEffect* effect)
{
  return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

// The host reaches the object only through these; no exception may cross back into the host.
// A host that closes the editor or the effect from its own clean-up after exit, when the
// library's statics are gone, finds nothing done.

VstIntPtr DispatchThunk(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  if (RLibraryStaticsGone.load(std::memory_order_acquire))
    return 0;
  try
  {
    if (AudioEffect* object = EffectOf(effect))
      return object->dispatcher(opcode, index, value, ptr, opt);
  }
  catch (...)
  {
  }
  return 0;
}

void SetParameterThunk(AEffect* effect, VstInt32 index, float value)
{
  try
  {
    if (AudioEffect* object = EffectOf(effect))
      object->setParameter(index, value);
  }
  catch (...)
  {
  }
}

float GetParameterThunk(AEffect* effect, VstInt32 index)
{
  try
  {
    if (AudioEffect* object = EffectOf(effect))
      return object->getParameter(index);
  }
  catch (...)
  {
  }
  return 0.0f;
}

void ProcessThunk(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
  try
  {
    if (AudioEffect* object = EffectOf(effect))
      object->process(inputs, outputs, sampleFrames);
  }
  catch (...)
  {
  }
}

void ProcessReplacingThunk(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
  try
  {
    if (AudioEffect* object = EffectOf(effect))
      object->processReplacing(inputs, outputs, sampleFrames);
  }
  catch (...)
  {
  }
}

void ProcessDoubleReplacingThunk(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames)
{
  try
  {
    if (AudioEffect* object = EffectOf(effect))
      object->processDoubleReplacing(inputs, outputs, sampleFrames);
  }
  catch (...)
  {
  }
}

void ClearText(char* text)
{
  if (text)
    *text = 0;
}

} // namespace

// AEffEditor ------------------------------------------------------------------------------------

AEffEditor::AEffEditor(AudioEffect* effect) : effect(effect), systemWindow(nullptr) {}

AEffEditor::~AEffEditor() = default;

AudioEffect* AEffEditor::getEffect()
{
  return effect;
}

bool AEffEditor::getRect(ERect** rect)
{
  *rect = nullptr;
  return false;
}

bool AEffEditor::open(void* parent)
{
  systemWindow = parent;
  return false;
}

void AEffEditor::close()
{
  systemWindow = nullptr;
}

bool AEffEditor::isOpen()
{
  return systemWindow != nullptr;
}

void AEffEditor::idle() {}

bool AEffEditor::onKeyDown(VstKeyCode&)
{
  return false;
}

bool AEffEditor::onKeyUp(VstKeyCode&)
{
  return false;
}

bool AEffEditor::onWheel(float)
{
  return false;
}

bool AEffEditor::setKnobMode(VstInt32)
{
  return false;
}

// AudioEffect -----------------------------------------------------------------------------------

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
  : audioMaster(audioMaster), editor(nullptr), sampleRate(44100.0f), blockSize(1024), numPrograms(numPrograms),
    numParams(numParams), curProgram(0), cEffect{}
{
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = DispatchThunk;
  cEffect.process = ProcessThunk;
  cEffect.setParameter = SetParameterThunk;
  cEffect.getParameter = GetParameterThunk;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.uniqueID = VstFourCharacters('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = ProcessReplacingThunk;
  cEffect.processDoubleReplacing = ProcessDoubleReplacingThunk;
}

AudioEffect::~AudioEffect()
{
  delete editor;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  switch (opcode)
  {
  case effOpen:
    open();
    return 0;
  case effClose:
    close();
    delete this;
    return 1;
  case effSetProgram:
    if (value >= 0 && value < numPrograms)
      setProgram(static_cast<VstInt32>(value));
    return 0;
  case effGetProgram:
    return getProgram();
  case effSetProgramName:
    if (ptr)
      setProgramName(static_cast<char*>(ptr));
    return 0;
  case effGetProgramName:
    if (ptr)
      getProgramName(static_cast<char*>(ptr));
    return 0;
  case effGetParamLabel:
    if (ptr)
      getParameterLabel(index, static_cast<char*>(ptr));
    return 0;
  case effGetParamDisplay:
    if (ptr)
      getParameterDisplay(index, static_cast<char*>(ptr));
    return 0;
  case effGetParamName:
    if (ptr)
      getParameterName(index, static_cast<char*>(ptr));
    return 0;
  case effSetSampleRate:
    setSampleRate(opt);
    return 0;
  case effSetBlockSize:
    setBlockSize(static_cast<VstInt32>(value));
    return 0;
  case effMainsChanged:
    if (value)
      resume();
    else
      suspend();
    return 0;
  case effEditGetRect:
    if (editor && ptr)
      return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    return 0;
  case effEditOpen:
    if (editor)
      return editor->open(ptr) ? 1 : 0;
    return 0;
  case effEditClose:
    if (editor)
      editor->close();
    return 0;
  case effEditIdle:
    if (editor)
      editor->idle();
    return 0;
  case effIdentify:
    return VstFourCharacters('N', 'v', 'E', 'f');
  case effGetChunk:
    if (ptr)
      return getChunk(static_cast<void**>(ptr), index != 0);
    return 0;
  case effSetChunk:
    // No data, or a negative size, is an empty chunk.
    return setChunk(ptr, ptr && value > 0 ? static_cast<VstInt32>(value) : 0, index != 0);
  default:
    return 0;
  }
}

void AudioEffect::open() {}

void AudioEffect::close() {}

void AudioEffect::setProgram(VstInt32 program)
{
  curProgram = program;
}

VstInt32 AudioEffect::getProgram()
{
  return curProgram;
}

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* name)
{
  ClearText(name);
}

void AudioEffect::getParameterLabel(VstInt32, char* label)
{
  ClearText(label);
}

void AudioEffect::getParameterDisplay(VstInt32, char* text)
{
  ClearText(text);
}

void AudioEffect::getParameterName(VstInt32, char* text)
{
  ClearText(text);
}

VstInt32 AudioEffect::getChunk(void**, bool)
{
  return 0;
}

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool)
{
  return 0;
}

void AudioEffect::setSampleRate(float rate)
{
  sampleRate = rate;
}

void AudioEffect::setBlockSize(VstInt32 size)
{
  blockSize = size;
}

void AudioEffect::suspend() {}

void AudioEffect::resume() {}

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32)
{
  return 0.0f;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
  setParameter(index, value);
  CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::process(float**, float**, VstInt32) {}

void AudioEffect::processDoubleReplacing(double**, double**, VstInt32) {}

VstInt32 AudioEffect::getMasterVersion()
{
  const auto version = static_cast<VstInt32>(CallHost(audioMasterVersion));
  return version != 0 ? version : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId()
{
  return static_cast<VstInt32>(CallHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle()
{
  CallHost(audioMasterIdle);
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
  if (newEditor != editor)
    delete editor;
  editor = newEditor;
  SetFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::SetFlag(VstInt32 flag, bool state)
{
  if (state)
    cEffect.flags |= flag;
  else
    cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// AudioEffectX ----------------------------------------------------------------------------------

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
  : AudioEffect(audioMaster, numPrograms, numParams)
{
}

AudioEffectX::~AudioEffectX() = default;

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  char* const text = static_cast<char*>(ptr);
  switch (opcode)
  {
  case effProcessEvents:
    return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
  case effCanBeAutomated:
    return canParameterBeAutomated(index) ? 1 : 0;
  case effString2Parameter:
    return text && string2parameter(index, text) ? 1 : 0;
  case effGetProgramNameIndexed:
    return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
  case effGetInputProperties:
    return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effGetOutputProperties:
    return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effGetPlugCategory:
    return getPlugCategory();
  case effSetSpeakerArrangement:
    return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                 static_cast<VstSpeakerArrangement*>(ptr))
             ? 1
             : 0;
  case effGetSpeakerArrangement:
    return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                 static_cast<VstSpeakerArrangement**>(ptr))
             ? 1
             : 0;
  case effSetBypass:
    return setBypass(value != 0) ? 1 : 0;
  case effGetEffectName:
    return text && getEffectName(text) ? 1 : 0;
  case effGetVendorString:
    return text && getVendorString(text) ? 1 : 0;
  case effGetProductString:
    return text && getProductString(text) ? 1 : 0;
  case effGetVendorVersion:
    return getVendorVersion();
  case effVendorSpecific:
    return vendorSpecific(index, value, ptr, opt);
  case effCanDo:
    return text ? canDo(text) : 0;
  case effGetTailSize:
    return getGetTailSize();
  case effGetParameterProperties:
    return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
  case effGetVstVersion:
    return getVstVersion();
  case effEditKeyDown:
  case effEditKeyUp:
    if (editor)
    {
      VstKeyCode keyCode{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
      const bool taken = opcode == effEditKeyDown ? editor->onKeyDown(keyCode) : editor->onKeyUp(keyCode);
      return taken ? 1 : 0;
    }
    return 0;
  case effSetEditKnobMode:
    return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
  case effBeginSetProgram:
    return beginSetProgram() ? 1 : 0;
  case effEndSetProgram:
    return endSetProgram() ? 1 : 0;
  case effShellGetNextPlugin:
    return text ? getNextShellPlugin(text) : 0;
  case effStartProcess:
    return startProcess();
  case effStopProcess:
    return stopProcess();
  case effSetTotalSampleToProcess:
    return setTotalSampleToProcess(static_cast<VstInt32>(value));
  case effSetPanLaw:
    return setPanLaw(static_cast<VstInt32>(value), opt) ? 1 : 0;
  case effBeginLoadBank:
    return ptr ? beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
  case effBeginLoadProgram:
    return ptr ? beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
  case effSetProcessPrecision:
    return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
  case effGetNumMidiInputChannels:
    return getNumMidiInputChannels();
  case effGetNumMidiOutputChannels:
    return getNumMidiOutputChannels();
  default:
    return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstInt32 AudioEffectX::processEvents(VstEvents*)
{
  return 0;
}

bool AudioEffectX::canParameterBeAutomated(VstInt32)
{
  return true;
}

bool AudioEffectX::string2parameter(VstInt32, char*)
{
  return false;
}

bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*)
{
  return false;
}

bool AudioEffectX::getInputProperties(VstInt32, VstPinProperties*)
{
  return false;
}

bool AudioEffectX::getOutputProperties(VstInt32, VstPinProperties*)
{
  return false;
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
  return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*)
{
  return false;
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
  if (input)
    *input = nullptr;
  if (output)
    *output = nullptr;
  return false;
}

bool AudioEffectX::setBypass(bool)
{
  return false;
}

bool AudioEffectX::getEffectName(char*)
{
  return false;
}

bool AudioEffectX::getVendorString(char*)
{
  return false;
}

bool AudioEffectX::getProductString(char*)
{
  return false;
}

VstInt32 AudioEffectX::getVendorVersion()
{
  return 0;
}

VstIntPtr AudioEffectX::vendorSpecific(VstInt32, VstIntPtr, void*, float)
{
  return 0;
}

VstInt32 AudioEffectX::canDo(char*)
{
  return 0;
}

VstInt32 AudioEffectX::getGetTailSize()
{
  return 0;
}

bool AudioEffectX::getParameterProperties(VstInt32, VstParameterProperties*)
{
  return false;
}

VstInt32 AudioEffectX::getVstVersion()
{
  return kVstVersion;
}

bool AudioEffectX::beginSetProgram()
{
  return false;
}

bool AudioEffectX::endSetProgram()
{
  return false;
}

VstInt32 AudioEffectX::getNextShellPlugin(char*)
{
  return 0;
}

VstInt32 AudioEffectX::startProcess()
{
  return 0;
}

VstInt32 AudioEffectX::stopProcess()
{
  return 0;
}

VstInt32 AudioEffectX::setTotalSampleToProcess(VstInt32 value)
{
  return value;
}

bool AudioEffectX::setPanLaw(VstInt32, float)
{
  return false;
}

VstInt32 AudioEffectX::beginLoadBank(VstPatchChunkInfo*)
{
  return 0;
}

VstInt32 AudioEffectX::beginLoadProgram(VstPatchChunkInfo*)
{
  return 0;
}

bool AudioEffectX::setProcessPrecision(VstInt32)
{
  return false;
}

VstInt32 AudioEffectX::getNumMidiInputChannels()
{
  return 0;
}

VstInt32 AudioEffectX::getNumMidiOutputChannels()
{
  return 0;
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
  return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

VstInt32 AudioEffectX::getCurrentProcessLevel()
{
  return static_cast<VstInt32>(CallHost(audioMasterGetCurrentProcessLevel));
}

VstInt32 AudioEffectX::getAutomationState()
{
  return static_cast<VstInt32>(CallHost(audioMasterGetAutomationState));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
  return CallHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::ioChanged()
{
  return CallHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
  return CallHost(audioMasterSizeWindow, width, height) != 0;
}

double AudioEffectX::updateSampleRate()
{
  const VstIntPtr rate = CallHost(audioMasterGetSampleRate);
  if (rate > 0)
    sampleRate = static_cast<float>(rate);
  return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize()
{
  const VstIntPtr size = CallHost(audioMasterGetBlockSize);
  if (size > 0)
    blockSize = static_cast<VstInt32>(size);
  return blockSize;
}

VstInt32 AudioEffectX::getInputLatency()
{
  return static_cast<VstInt32>(CallHost(audioMasterGetInputLatency));
}

VstInt32 AudioEffectX::getOutputLatency()
{
  return static_cast<VstInt32>(CallHost(audioMasterGetOutputLatency));
}

bool AudioEffectX::getHostVendorString(char* text)
{
  return CallHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text)
{
  return CallHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion()
{
  return static_cast<VstInt32>(CallHost(audioMasterGetVendorVersion));
}

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  return CallHost(audioMasterVendorSpecific, index, value, ptr, opt);
}

VstInt32 AudioEffectX::canHostDo(char* text)
{
  return static_cast<VstInt32>(CallHost(audioMasterCanDo, 0, 0, text));
}

VstInt32 AudioEffectX::getHostLanguage()
{
  return static_cast<VstInt32>(CallHost(audioMasterGetLanguage));
}

void* AudioEffectX::getDirectory()
{
  return reinterpret_cast<void*>(CallHost(audioMasterGetDirectory));
}

bool AudioEffectX::updateDisplay()
{
  return CallHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index)
{
  return CallHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index)
{
  return CallHost(audioMasterEndEdit, index) != 0;
}

void AudioEffectX::wantEvents(VstInt32 filter)
{
  CallHost(audioMasterWantMidi, 0, filter);
}
