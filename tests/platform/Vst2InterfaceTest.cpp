#include "platform/vst2/AudioEffect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Record layouts as x86-64 Linux hosts lay them out -----------------------------------------

static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(ERect) == 8);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(sizeof(VstEvents) == 32);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(sizeof(VstSpeakerArrangement) == 904);
static_assert(sizeof(VstKeyCode) == 8);
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(sizeof(VstPatchChunkInfo) == 64);

struct FieldOffset
{
  const char* field;
  size_t actual;
  size_t expected;
};

TEST(Vst2Interface, RecordFieldsSitAtTheHostsOffsets)
{
  const FieldOffset fields[] = {
    {"AEffect::magic", offsetof(AEffect, magic), 0},
    {"AEffect::dispatcher", offsetof(AEffect, dispatcher), 8},
    {"AEffect::process", offsetof(AEffect, process), 16},
    {"AEffect::setParameter", offsetof(AEffect, setParameter), 24},
    {"AEffect::getParameter", offsetof(AEffect, getParameter), 32},
    {"AEffect::numPrograms", offsetof(AEffect, numPrograms), 40},
    {"AEffect::numParams", offsetof(AEffect, numParams), 44},
    {"AEffect::numInputs", offsetof(AEffect, numInputs), 48},
    {"AEffect::numOutputs", offsetof(AEffect, numOutputs), 52},
    {"AEffect::flags", offsetof(AEffect, flags), 56},
    {"AEffect::resvd1", offsetof(AEffect, resvd1), 64},
    {"AEffect::resvd2", offsetof(AEffect, resvd2), 72},
    {"AEffect::initialDelay", offsetof(AEffect, initialDelay), 80},
    {"AEffect::realQualities", offsetof(AEffect, realQualities), 84},
    {"AEffect::offQualities", offsetof(AEffect, offQualities), 88},
    {"AEffect::ioRatio", offsetof(AEffect, ioRatio), 92},
    {"AEffect::object", offsetof(AEffect, object), 96},
    {"AEffect::user", offsetof(AEffect, user), 104},
    {"AEffect::uniqueID", offsetof(AEffect, uniqueID), 112},
    {"AEffect::version", offsetof(AEffect, version), 116},
    {"AEffect::processReplacing", offsetof(AEffect, processReplacing), 120},
    {"AEffect::processDoubleReplacing", offsetof(AEffect, processDoubleReplacing), 128},
    {"AEffect::future", offsetof(AEffect, future), 136},
    {"ERect::left", offsetof(ERect, left), 2},
    {"ERect::bottom", offsetof(ERect, bottom), 4},
    {"ERect::right", offsetof(ERect, right), 6},
    {"VstEvents::reserved", offsetof(VstEvents, reserved), 8},
    {"VstEvents::events", offsetof(VstEvents, events), 16},
    {"VstMidiEvent::deltaFrames", offsetof(VstMidiEvent, deltaFrames), 8},
    {"VstMidiEvent::flags", offsetof(VstMidiEvent, flags), 12},
    {"VstMidiEvent::noteLength", offsetof(VstMidiEvent, noteLength), 16},
    {"VstMidiEvent::noteOffset", offsetof(VstMidiEvent, noteOffset), 20},
    {"VstMidiEvent::midiData", offsetof(VstMidiEvent, midiData), 24},
    {"VstMidiEvent::detune", offsetof(VstMidiEvent, detune), 28},
    {"VstMidiEvent::noteOffVelocity", offsetof(VstMidiEvent, noteOffVelocity), 29},
    {"VstMidiSysexEvent::dumpBytes", offsetof(VstMidiSysexEvent, dumpBytes), 16},
    {"VstMidiSysexEvent::sysexDump", offsetof(VstMidiSysexEvent, sysexDump), 32},
    {"VstTimeInfo::ppqPos", offsetof(VstTimeInfo, ppqPos), 24},
    {"VstTimeInfo::tempo", offsetof(VstTimeInfo, tempo), 32},
    {"VstTimeInfo::barStartPos", offsetof(VstTimeInfo, barStartPos), 40},
    {"VstTimeInfo::cycleStartPos", offsetof(VstTimeInfo, cycleStartPos), 48},
    {"VstTimeInfo::cycleEndPos", offsetof(VstTimeInfo, cycleEndPos), 56},
    {"VstTimeInfo::timeSigNumerator", offsetof(VstTimeInfo, timeSigNumerator), 64},
    {"VstTimeInfo::timeSigDenominator", offsetof(VstTimeInfo, timeSigDenominator), 68},
    {"VstTimeInfo::smpteOffset", offsetof(VstTimeInfo, smpteOffset), 72},
    {"VstTimeInfo::smpteFrameRate", offsetof(VstTimeInfo, smpteFrameRate), 76},
    {"VstTimeInfo::samplesToNextClock", offsetof(VstTimeInfo, samplesToNextClock), 80},
    {"VstTimeInfo::flags", offsetof(VstTimeInfo, flags), 84},
    {"VstPinProperties::flags", offsetof(VstPinProperties, flags), 64},
    {"VstPinProperties::arrangementType", offsetof(VstPinProperties, arrangementType), 68},
    {"VstPinProperties::shortLabel", offsetof(VstPinProperties, shortLabel), 72},
    {"VstSpeakerProperties::name", offsetof(VstSpeakerProperties, name), 16},
    {"VstSpeakerProperties::type", offsetof(VstSpeakerProperties, type), 80},
    {"VstSpeakerArrangement::speakers", offsetof(VstSpeakerArrangement, speakers), 8},
    {"VstKeyCode::virt", offsetof(VstKeyCode, virt), 4},
    {"VstKeyCode::modifier", offsetof(VstKeyCode, modifier), 5},
    {"VstParameterProperties::label", offsetof(VstParameterProperties, label), 12},
    {"VstParameterProperties::flags", offsetof(VstParameterProperties, flags), 76},
    {"VstParameterProperties::shortLabel", offsetof(VstParameterProperties, shortLabel), 96},
    {"VstParameterProperties::displayIndex", offsetof(VstParameterProperties, displayIndex), 104},
    {"VstParameterProperties::categoryLabel", offsetof(VstParameterProperties, categoryLabel), 112},
  };
  for (const FieldOffset& f : fields)
    EXPECT_EQ(f.actual, f.expected) << f.field;
}

// Constants ----------------------------------------------------------------------------------

struct Constant
{
  const char* name;
  int64_t actual;
  int64_t expected;
};

TEST(Vst2Interface, OpcodesFlagsAndConstantsHaveTheirPublishedValues)
{
  const Constant constants[] = {
    {"kEffectMagic", kEffectMagic, 0x56737450},
    {"kVstVersion", kVstVersion, 2400},
    {"effOpen", effOpen, 0},
    {"effClose", effClose, 1},
    {"effSetProgram", effSetProgram, 2},
    {"effGetProgram", effGetProgram, 3},
    {"effGetProgramName", effGetProgramName, 5},
    {"effGetParamLabel", effGetParamLabel, 6},
    {"effGetParamDisplay", effGetParamDisplay, 7},
    {"effGetParamName", effGetParamName, 8},
    {"effSetSampleRate", effSetSampleRate, 10},
    {"effSetBlockSize", effSetBlockSize, 11},
    {"effMainsChanged", effMainsChanged, 12},
    {"effEditGetRect", effEditGetRect, 13},
    {"effEditOpen", effEditOpen, 14},
    {"effEditClose", effEditClose, 15},
    {"effEditIdle", effEditIdle, 19},
    {"effIdentify", effIdentify, 22},
    {"effGetChunk", effGetChunk, 23},
    {"effSetChunk", effSetChunk, 24},
    {"effProcessEvents", effProcessEvents, 25},
    {"effCanBeAutomated", effCanBeAutomated, 26},
    {"effString2Parameter", effString2Parameter, 27},
    {"effGetProgramNameIndexed", effGetProgramNameIndexed, 29},
    {"effGetInputProperties", effGetInputProperties, 33},
    {"effGetOutputProperties", effGetOutputProperties, 34},
    {"effGetPlugCategory", effGetPlugCategory, 35},
    {"effProcessVarIo", effProcessVarIo, 41},
    {"effSetSpeakerArrangement", effSetSpeakerArrangement, 42},
    {"effSetBypass", effSetBypass, 44},
    {"effGetEffectName", effGetEffectName, 45},
    {"effGetVendorString", effGetVendorString, 47},
    {"effGetProductString", effGetProductString, 48},
    {"effGetVendorVersion", effGetVendorVersion, 49},
    {"effVendorSpecific", effVendorSpecific, 50},
    {"effCanDo", effCanDo, 51},
    {"effGetTailSize", effGetTailSize, 52},
    {"effGetParameterProperties", effGetParameterProperties, 56},
    {"effGetVstVersion", effGetVstVersion, 58},
    {"effEditKeyDown", effEditKeyDown, 59},
    {"effEditKeyUp", effEditKeyUp, 60},
    {"effSetEditKnobMode", effSetEditKnobMode, 61},
    {"effGetMidiProgramName", effGetMidiProgramName, 62},
    {"effGetMidiKeyName", effGetMidiKeyName, 66},
    {"effBeginSetProgram", effBeginSetProgram, 67},
    {"effEndSetProgram", effEndSetProgram, 68},
    {"effGetSpeakerArrangement", effGetSpeakerArrangement, 69},
    {"effShellGetNextPlugin", effShellGetNextPlugin, 70},
    {"effStartProcess", effStartProcess, 71},
    {"effStopProcess", effStopProcess, 72},
    {"effSetTotalSampleToProcess", effSetTotalSampleToProcess, 73},
    {"effSetPanLaw", effSetPanLaw, 74},
    {"effBeginLoadBank", effBeginLoadBank, 75},
    {"effBeginLoadProgram", effBeginLoadProgram, 76},
    {"effSetProcessPrecision", effSetProcessPrecision, 77},
    {"effGetNumMidiInputChannels", effGetNumMidiInputChannels, 78},
    {"effGetNumMidiOutputChannels", effGetNumMidiOutputChannels, 79},
    {"audioMasterAutomate", audioMasterAutomate, 0},
    {"audioMasterVersion", audioMasterVersion, 1},
    {"audioMasterCurrentId", audioMasterCurrentId, 2},
    {"audioMasterIdle", audioMasterIdle, 3},
    {"audioMasterWantMidi", audioMasterWantMidi, 6},
    {"audioMasterGetTime", audioMasterGetTime, 7},
    {"audioMasterProcessEvents", audioMasterProcessEvents, 8},
    {"audioMasterIOChanged", audioMasterIOChanged, 13},
    {"audioMasterSizeWindow", audioMasterSizeWindow, 15},
    {"audioMasterGetSampleRate", audioMasterGetSampleRate, 16},
    {"audioMasterGetBlockSize", audioMasterGetBlockSize, 17},
    {"audioMasterGetCurrentProcessLevel", audioMasterGetCurrentProcessLevel, 23},
    {"audioMasterGetAutomationState", audioMasterGetAutomationState, 24},
    {"audioMasterGetVendorString", audioMasterGetVendorString, 32},
    {"audioMasterGetProductString", audioMasterGetProductString, 33},
    {"audioMasterGetVendorVersion", audioMasterGetVendorVersion, 34},
    {"audioMasterCanDo", audioMasterCanDo, 37},
    {"audioMasterGetLanguage", audioMasterGetLanguage, 38},
    {"audioMasterGetDirectory", audioMasterGetDirectory, 41},
    {"audioMasterUpdateDisplay", audioMasterUpdateDisplay, 42},
    {"audioMasterBeginEdit", audioMasterBeginEdit, 43},
    {"audioMasterEndEdit", audioMasterEndEdit, 44},
    {"audioMasterGetInputSpeakerArrangement", audioMasterGetInputSpeakerArrangement, 49},
    {"effFlagsHasEditor", effFlagsHasEditor, 1},
    {"effFlagsCanReplacing", effFlagsCanReplacing, 16},
    {"effFlagsProgramChunks", effFlagsProgramChunks, 32},
    {"effFlagsIsSynth", effFlagsIsSynth, 256},
    {"effFlagsNoSoundInStop", effFlagsNoSoundInStop, 512},
    {"effFlagsCanDoubleReplacing", effFlagsCanDoubleReplacing, 4096},
    {"time request of each block",
     kVstTransportChanged | kVstTransportPlaying | kVstTransportCycleActive | kVstAutomationWriting |
       kVstAutomationReading | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
       kVstTimeSigValid,
     0x3EC7},
    {"time request of incoming events", kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid, 0x2E00},
    {"kVstNanosValid", kVstNanosValid, 0x100},
    {"kVstSmpteValid", kVstSmpteValid, 0x4000},
    {"kVstClockValid", kVstClockValid, 0x8000},
    {"kVstMidiType", kVstMidiType, 1},
    {"kVstSysExType", kVstSysExType, 6},
    {"kVstPinIsActive", kVstPinIsActive, 1},
    {"kVstPinIsStereo", kVstPinIsStereo, 2},
    {"kVstPinUseSpeaker", kVstPinUseSpeaker, 4},
    {"kSpeakerArrMono", kSpeakerArrMono, 0},
    {"kSpeakerArrStereo", kSpeakerArrStereo, 1},
    {"kSpeakerArr51", kSpeakerArr51, 15},
    {"kSpeakerArr80Music", kSpeakerArr80Music, 25},
    {"kSpeakerArr102", kSpeakerArr102, 28},
    {"kSpeakerArrEmpty", kSpeakerArrEmpty, -1},
    {"kSpeakerArrUserDefined", kSpeakerArrUserDefined, -2},
    {"kSpeakerL", kSpeakerL, 1},
    {"kSpeakerLfe2", kSpeakerLfe2, 19},
    {"kSpeakerUndefined", kSpeakerUndefined, 0x7fffffff},
    {"kPlugCategEffect", kPlugCategEffect, 1},
    {"kPlugCategSynth", kPlugCategSynth, 2},
    {"kPlugCategShell", kPlugCategShell, 10},
    {"kPlugCategGenerator", kPlugCategGenerator, 11},
    {"VKEY_BACK", VKEY_BACK, 1},
    {"VKEY_SPACE", VKEY_SPACE, 7},
    {"VKEY_LEFT", VKEY_LEFT, 11},
    {"VKEY_PAGEDOWN", VKEY_PAGEDOWN, 16},
    {"VKEY_ENTER", VKEY_ENTER, 19},
    {"VKEY_HELP", VKEY_HELP, 23},
    {"VKEY_NUMPAD0", VKEY_NUMPAD0, 24},
    {"VKEY_F1", VKEY_F1, 40},
    {"VKEY_F12", VKEY_F12, 51},
    {"VKEY_EQUALS", VKEY_EQUALS, 57},
    {"MODIFIER_CONTROL", MODIFIER_CONTROL, 8},
    {"kVstMaxEffectNameLen", kVstMaxEffectNameLen, 32},
    {"kVstMaxVendorStrLen", kVstMaxVendorStrLen, 64},
    {"kVstMaxProductStrLen", kVstMaxProductStrLen, 64},
    {"kVstMaxLabelLen", kVstMaxLabelLen, 64},
    {"kVstMaxProgNameLen", kVstMaxProgNameLen, 24},
    {"'RKlv'", VstFourCharacters('R', 'K', 'l', 'v'), 0x524B6C76},
  };
  for (const Constant& c : constants)
    EXPECT_EQ(c.actual, c.expected) << c.name;
}

// A host that records every call and answers what the test sets ----------------------------

struct HostCall
{
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  void* ptr;
  float opt;
};

std::vector<HostCall> gHostCalls;
VstIntPtr gHostAnswer = 0;

VstIntPtr RecordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  gHostCalls.push_back({opcode, index, value, ptr, opt});
  return gHostAnswer;
}

class Vst2HostCalls : public ::testing::Test
{
protected:
  void SetUp() override
  {
    gHostCalls.clear();
    gHostAnswer = 0;
  }
};

// An effect with nothing overridden but the one required operation.
class PlainEffect : public AudioEffectX
{
public:
  explicit PlainEffect(audioMasterCallback host = nullptr, VstInt32 programs = 0, VstInt32 params = 4)
    : AudioEffectX(host, programs, params)
  {
  }
  void processReplacing(float**, float**, VstInt32) override {}
};

// An editor and an effect that log every virtual operation the dispatcher reaches -----------

class LoggingEditor : public AEffEditor
{
public:
  LoggingEditor(AudioEffect* effect, std::vector<std::string>& log, bool* destroyed = nullptr)
    : AEffEditor(effect), log(log), destroyed(destroyed)
  {
  }
  ~LoggingEditor() override
  {
    if (destroyed)
      *destroyed = true;
  }
  bool getRect(ERect** rect) override
  {
    static ERect r{0, 0, 200, 300};
    *rect = &r;
    log.push_back("editor getRect");
    return true;
  }
  bool open(void* parent) override
  {
    AEffEditor::open(parent);
    log.push_back("editor open");
    return true;
  }
  void close() override { log.push_back("editor close"); }
  void idle() override { log.push_back("editor idle"); }
  bool onKeyDown(VstKeyCode& key) override
  {
    log.push_back("editor keyDown " + Key(key));
    return true;
  }
  bool onKeyUp(VstKeyCode& key) override
  {
    log.push_back("editor keyUp " + Key(key));
    return false;
  }
  bool setKnobMode(VstInt32 mode) override
  {
    log.push_back("editor knobMode " + std::to_string(mode));
    return true;
  }

private:
  static std::string Key(const VstKeyCode& key)
  {
    return std::to_string(key.character) + " " + std::to_string(key.virt) + " " + std::to_string(key.modifier);
  }
  std::vector<std::string>& log;
  bool* destroyed;
};

class LoggingEffect : public AudioEffectX
{
public:
  LoggingEffect(std::vector<std::string>& log, bool* destroyed = nullptr)
    : AudioEffectX(nullptr, 3, 8), log(log), destroyed(destroyed)
  {
  }
  ~LoggingEffect() override
  {
    if (destroyed)
      *destroyed = true;
  }

  void open() override { Log("open"); }
  void close() override { Log("close"); }
  void setProgram(VstInt32 program) override { Log("setProgram " + std::to_string(program)); }
  VstInt32 getProgram() override { return Log("getProgram"), 2; }
  void setProgramName(char* name) override { Log(std::string("setProgramName ") + name); }
  void getProgramName(char*) override { Log("getProgramName"); }
  void getParameterLabel(VstInt32 index, char*) override { Log("getParameterLabel " + std::to_string(index)); }
  void getParameterDisplay(VstInt32 index, char*) override { Log("getParameterDisplay " + std::to_string(index)); }
  void getParameterName(VstInt32 index, char*) override { Log("getParameterName " + std::to_string(index)); }
  VstInt32 getChunk(void** data, bool isPreset) override
  {
    static char bytes[3] = {1, 2, 3};
    *data = bytes;
    return Log(isPreset ? "getChunk preset" : "getChunk bank"), 3;
  }
  VstInt32 setChunk(void*, VstInt32 size, bool isPreset) override
  {
    return Log("setChunk " + std::to_string(size) + (isPreset ? " preset" : " bank")), 1;
  }
  void setSampleRate(float rate) override { Log("setSampleRate " + std::to_string(static_cast<int>(rate))); }
  void setBlockSize(VstInt32 size) override { Log("setBlockSize " + std::to_string(size)); }
  void suspend() override { Log("suspend"); }
  void resume() override { Log("resume"); }
  void processReplacing(float**, float**, VstInt32) override {}

  VstInt32 processEvents(VstEvents* events) override
  {
    return Log("processEvents " + std::to_string(events->numEvents)), 1;
  }
  bool canParameterBeAutomated(VstInt32 index) override
  {
    return Log("canParameterBeAutomated " + std::to_string(index)), false;
  }
  bool string2parameter(VstInt32 index, char* text) override
  {
    return Log("string2parameter " + std::to_string(index) + " " + text), true;
  }
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char*) override
  {
    return Log("getProgramNameIndexed " + std::to_string(category) + " " + std::to_string(index)), true;
  }
  bool getInputProperties(VstInt32 index, VstPinProperties*) override
  {
    return Log("getInputProperties " + std::to_string(index)), true;
  }
  bool getOutputProperties(VstInt32 index, VstPinProperties*) override
  {
    return Log("getOutputProperties " + std::to_string(index)), true;
  }
  VstPlugCategory getPlugCategory() override { return Log("getPlugCategory"), kPlugCategEffect; }
  bool setBypass(bool onOff) override { return Log(std::string("setBypass ") + (onOff ? "on" : "off")), true; }
  bool getEffectName(char*) override { return Log("getEffectName"), true; }
  bool getVendorString(char*) override { return Log("getVendorString"), true; }
  bool getProductString(char*) override { return Log("getProductString"), true; }
  VstInt32 getVendorVersion() override { return Log("getVendorVersion"), 710; }
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void*, float) override
  {
    return Log("vendorSpecific " + std::to_string(index) + " " + std::to_string(value)), 5;
  }
  VstInt32 canDo(char* text) override { return Log(std::string("canDo ") + text), -1; }
  VstInt32 getGetTailSize() override { return Log("getGetTailSize"), 4410; }
  bool getParameterProperties(VstInt32 index, VstParameterProperties*) override
  {
    return Log("getParameterProperties " + std::to_string(index)), true;
  }
  VstInt32 getVstVersion() override { return Log("getVstVersion"), 2400; }
  bool beginSetProgram() override { return Log("beginSetProgram"), true; }
  bool endSetProgram() override { return Log("endSetProgram"), true; }
  VstInt32 getNextShellPlugin(char*) override { return Log("getNextShellPlugin"), 0; }
  VstInt32 startProcess() override { return Log("startProcess"), 1; }
  VstInt32 stopProcess() override { return Log("stopProcess"), 1; }
  VstInt32 setTotalSampleToProcess(VstInt32 value) override
  {
    return Log("setTotalSampleToProcess " + std::to_string(value)), value;
  }
  bool setPanLaw(VstInt32 type, float) override { return Log("setPanLaw " + std::to_string(type)), true; }
  VstInt32 beginLoadBank(VstPatchChunkInfo*) override { return Log("beginLoadBank"), 1; }
  VstInt32 beginLoadProgram(VstPatchChunkInfo*) override { return Log("beginLoadProgram"), 1; }
  bool setProcessPrecision(VstInt32 precision) override
  {
    return Log("setProcessPrecision " + std::to_string(precision)), true;
  }
  VstInt32 getNumMidiInputChannels() override { return Log("getNumMidiInputChannels"), 16; }
  VstInt32 getNumMidiOutputChannels() override { return Log("getNumMidiOutputChannels"), 16; }

private:
  void Log(const std::string& text) { log.push_back(text); }
  std::vector<std::string>& log;
  bool* destroyed;
};

struct Routing
{
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
  const char* operation; // what the effect logs
  VstIntPtr answer;
};

TEST(Vst2Interface, DispatcherRoutesEachOpcodeToItsOperation)
{
  const Routing routes[] = {
    {effOpen, 0, 0, 0, "open", 0},
    {effSetProgram, 0, 2, 0, "setProgram 2", 0},
    {effGetProgram, 0, 0, 0, "getProgram", 2},
    {effSetProgramName, 0, 0, 0, "setProgramName text", 0},
    {effGetProgramName, 0, 0, 0, "getProgramName", 0},
    {effGetParamLabel, 5, 0, 0, "getParameterLabel 5", 0},
    {effGetParamDisplay, 4, 0, 0, "getParameterDisplay 4", 0},
    {effGetParamName, 3, 0, 0, "getParameterName 3", 0},
    {effSetSampleRate, 0, 0, 48000.0f, "setSampleRate 48000", 0},
    {effSetBlockSize, 0, 256, 0, "setBlockSize 256", 0},
    {effMainsChanged, 0, 1, 0, "resume", 0},
    {effMainsChanged, 0, 0, 0, "suspend", 0},
    {effGetChunk, 1, 0, 0, "getChunk preset", 3},
    {effGetChunk, 0, 0, 0, "getChunk bank", 3},
    {effSetChunk, 1, 7, 0, "setChunk 7 preset", 1},
    {effSetChunk, 0, -5, 0, "setChunk 0 bank", 1},
    {effCanBeAutomated, 6, 0, 0, "canParameterBeAutomated 6", 0},
    {effString2Parameter, 2, 0, 0, "string2parameter 2 text", 1},
    {effGetProgramNameIndexed, 1, 9, 0, "getProgramNameIndexed 9 1", 1},
    {effGetInputProperties, 1, 0, 0, "getInputProperties 1", 1},
    {effGetOutputProperties, 3, 0, 0, "getOutputProperties 3", 1},
    {effGetPlugCategory, 0, 0, 0, "getPlugCategory", kPlugCategEffect},
    {effSetBypass, 0, 1, 0, "setBypass on", 1},
    {effSetBypass, 0, 0, 0, "setBypass off", 1},
    {effGetEffectName, 0, 0, 0, "getEffectName", 1},
    {effGetVendorString, 0, 0, 0, "getVendorString", 1},
    {effGetProductString, 0, 0, 0, "getProductString", 1},
    {effGetVendorVersion, 0, 0, 0, "getVendorVersion", 710},
    {effVendorSpecific, 11, 12, 0, "vendorSpecific 11 12", 5},
    {effCanDo, 0, 0, 0, "canDo text", -1},
    {effGetTailSize, 0, 0, 0, "getGetTailSize", 4410},
    {effGetParameterProperties, 2, 0, 0, "getParameterProperties 2", 1},
    {effGetVstVersion, 0, 0, 0, "getVstVersion", 2400},
    {effBeginSetProgram, 0, 0, 0, "beginSetProgram", 1},
    {effEndSetProgram, 0, 0, 0, "endSetProgram", 1},
    {effShellGetNextPlugin, 0, 0, 0, "getNextShellPlugin", 0},
    {effStartProcess, 0, 0, 0, "startProcess", 1},
    {effStopProcess, 0, 0, 0, "stopProcess", 1},
    {effSetTotalSampleToProcess, 0, 1234, 0, "setTotalSampleToProcess 1234", 1234},
    {effSetPanLaw, 0, 1, 0.5f, "setPanLaw 1", 1},
    {effBeginLoadBank, 0, 0, 0, "beginLoadBank", 1},
    {effBeginLoadProgram, 0, 0, 0, "beginLoadProgram", 1},
    {effSetProcessPrecision, 0, kVstProcessPrecision64, 0, "setProcessPrecision 1", 1},
    {effGetNumMidiInputChannels, 0, 0, 0, "getNumMidiInputChannels", 16},
    {effGetNumMidiOutputChannels, 0, 0, 0, "getNumMidiOutputChannels", 16},
    {effEditGetRect, 0, 0, 0, "editor getRect", 1},
    {effEditOpen, 0, 0, 0, "editor open", 1},
    {effEditClose, 0, 0, 0, "editor close", 0},
    {effEditIdle, 0, 0, 0, "editor idle", 0},
    {effEditKeyDown, 'a', VKEY_LEFT, MODIFIER_SHIFT, "editor keyDown 97 11 1", 1},
    {effEditKeyUp, 0, VKEY_SPACE, 0, "editor keyUp 0 7 0", 0},
    {effSetEditKnobMode, 0, 2, 0, "editor knobMode 2", 1},
  };

  std::vector<std::string> log;
  LoggingEffect effect(log);
  effect.setEditor(new LoggingEditor(&effect, log));
  AEffect* record = effect.getAeffect();
  for (const Routing& r : routes)
  {
    alignas(16) char buffer[256] = "text";
    log.clear();
    const VstIntPtr answer = record->dispatcher(record, r.opcode, r.index, r.value, buffer, r.opt);
    ASSERT_EQ(log.size(), 1u) << "opcode " << r.opcode;
    EXPECT_EQ(log[0], r.operation) << "opcode " << r.opcode;
    EXPECT_EQ(answer, r.answer) << "opcode " << r.opcode;
  }
}

TEST(Vst2Interface, DispatcherPassesRecordsThroughUnchanged)
{
  std::vector<std::string> log;

  class Records : public LoggingEffect
  {
  public:
    using LoggingEffect::LoggingEffect;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override
    {
      seenInput = input;
      seenOutput = output;
      return true;
    }
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override
    {
      *input = seenInput;
      *output = seenOutput;
      return true;
    }
    VstSpeakerArrangement* seenInput = nullptr;
    VstSpeakerArrangement* seenOutput = nullptr;
  } effect(log);

  AEffect* record = effect.getAeffect();
  VstSpeakerArrangement input{}, output{};
  EXPECT_EQ(record->dispatcher(record, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output, 0),
            1);
  EXPECT_EQ(effect.seenInput, &input);
  EXPECT_EQ(effect.seenOutput, &output);

  VstSpeakerArrangement* gotInput = nullptr;
  VstSpeakerArrangement* gotOutput = nullptr;
  EXPECT_EQ(record->dispatcher(record, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&gotInput), &gotOutput,
                               0),
            1);
  EXPECT_EQ(gotInput, &input);
  EXPECT_EQ(gotOutput, &output);

  VstMidiEvent midi{};
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&midi);
  log.clear();
  EXPECT_EQ(record->dispatcher(record, effProcessEvents, 0, 0, &events, 0), 1);
  EXPECT_EQ(log, std::vector<std::string>{"processEvents 1"});

  void* chunk = nullptr;
  EXPECT_EQ(record->dispatcher(record, effGetChunk, 0, 0, &chunk, 0), 3);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(static_cast<char*>(chunk)[2], 3);
}

struct DefaultAnswer
{
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  VstIntPtr answer;
};

TEST(Vst2Interface, OperationsNotOverriddenGiveTheInterfaceDefaults)
{
  const DefaultAnswer defaults[] = {
    {effGetProgram, 0, 0, 0},
    {effGetChunk, 0, 0, 0},
    {effSetChunk, 0, 10, 0},
    {effProcessEvents, 0, 0, 0},
    {effCanBeAutomated, 0, 0, 1},
    {effString2Parameter, 0, 0, 0},
    {effGetProgramNameIndexed, 0, 0, 0},
    {effGetInputProperties, 0, 0, 0},
    {effGetOutputProperties, 0, 0, 0},
    {effGetPlugCategory, 0, 0, kPlugCategUnknown},
    {effSetSpeakerArrangement, 0, 0, 0},
    {effSetBypass, 0, 1, 0},
    {effGetEffectName, 0, 0, 0},
    {effGetVendorString, 0, 0, 0},
    {effGetProductString, 0, 0, 0},
    {effGetVendorVersion, 0, 0, 0},
    {effVendorSpecific, 0, 0, 0},
    {effCanDo, 0, 0, 0},
    {effGetTailSize, 0, 0, 0},
    {effGetParameterProperties, 0, 0, 0},
    {effGetVstVersion, 0, 0, kVstVersion},
    {effIdentify, 0, 0, VstFourCharacters('N', 'v', 'E', 'f')},
    {effEditGetRect, 0, 0, 0},
    {effEditOpen, 0, 0, 0},
    {effEditKeyDown, 'a', 0, 0},
    {effSetEditKnobMode, 0, 1, 0},
    {effBeginSetProgram, 0, 0, 0},
    {effStartProcess, 0, 0, 0},
    {effSetTotalSampleToProcess, 0, 77, 77},
    {effSetPanLaw, 0, 0, 0},
    {effSetProcessPrecision, 0, 1, 0},
    {effGetNumMidiInputChannels, 0, 0, 0},
    {effGetNumMidiOutputChannels, 0, 0, 0},
    {effGetMidiProgramName, 0, 0, 0},
    {effOfflineNotify, 0, 0, 0},
    {effProcessVarIo, 0, 0, 0},
    {80, 0, 0, 0},
    {-1, 0, 0, 0},
  };
  PlainEffect effect;
  AEffect* record = effect.getAeffect();
  for (const DefaultAnswer& d : defaults)
  {
    alignas(16) char buffer[256] = {};
    EXPECT_EQ(record->dispatcher(record, d.opcode, d.index, d.value, buffer, 0), d.answer) << "opcode " << d.opcode;
  }

  for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel, effGetProgramName})
  {
    char text[64] = "stale";
    record->dispatcher(record, opcode, 0, 0, text, 0);
    EXPECT_EQ(text[0], 0) << "opcode " << opcode;
  }

  VstSpeakerArrangement dummy{};
  VstSpeakerArrangement* input = &dummy;
  VstSpeakerArrangement* output = &dummy;
  EXPECT_EQ(record->dispatcher(record, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output, 0),
            0);
  EXPECT_EQ(input, nullptr);
  EXPECT_EQ(output, nullptr);

  effect.isSynth();
  EXPECT_EQ(record->dispatcher(record, effGetPlugCategory, 0, 0, nullptr, 0), kPlugCategSynth);

  record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 96000.0f);
  record->dispatcher(record, effSetBlockSize, 0, 333, nullptr, 0);
  EXPECT_EQ(effect.getSampleRate(), 96000.0f);
  EXPECT_EQ(effect.getBlockSize(), 333);
}

TEST(Vst2Interface, ProgramsOutsideTheRangeAreIgnored)
{
  PlainEffect effect(nullptr, 2, 0);
  AEffect* record = effect.getAeffect();
  const VstIntPtr requests[][2] = {{1, 1}, {2, 1}, {-1, 1}, {0, 0}};
  for (const auto& request : requests)
  {
    record->dispatcher(record, effSetProgram, 0, request[0], nullptr, 0);
    EXPECT_EQ(record->dispatcher(record, effGetProgram, 0, 0, nullptr, 0), request[1]) << "program " << request[0];
  }
}

TEST(Vst2Interface, HostErrorsWithNullPointersAnswerZero)
{
  std::vector<std::string> log;
  LoggingEffect effect(log);
  effect.setEditor(new LoggingEditor(&effect, log));
  AEffect* record = effect.getAeffect();
  const VstInt32 opcodes[] = {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                              effGetParamName, effEditGetRect, effGetChunk, effProcessEvents, effString2Parameter,
                              effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
                              effGetEffectName, effGetVendorString, effGetProductString, effCanDo,
                              effGetParameterProperties, effShellGetNextPlugin, effBeginLoadBank, effBeginLoadProgram};
  for (VstInt32 opcode : opcodes)
    EXPECT_EQ(record->dispatcher(record, opcode, 0, 0, nullptr, 0), 0) << "opcode " << opcode;
  EXPECT_TRUE(log.empty());

  // A chunk without data reaches the effect as an empty one.
  EXPECT_EQ(record->dispatcher(record, effSetChunk, 0, 100, nullptr, 0), 1);
  EXPECT_EQ(log, std::vector<std::string>{"setChunk 0 bank"});
}

TEST_F(Vst2HostCalls, ConstructionFillsTheEffectRecord)
{
  PlainEffect effect(RecordingHost, 3, 7);
  AEffect* record = effect.getAeffect();
  EXPECT_EQ(record->magic, kEffectMagic);
  EXPECT_EQ(record->object, &effect);
  EXPECT_EQ(record->user, nullptr);
  EXPECT_EQ(record->numPrograms, 3);
  EXPECT_EQ(record->numParams, 7);
  EXPECT_EQ(record->numInputs, 1);
  EXPECT_EQ(record->numOutputs, 2);
  EXPECT_EQ(record->flags, 0);
  EXPECT_EQ(record->ioRatio, 1.0f);
  EXPECT_EQ(record->version, 1);
  EXPECT_NE(record->dispatcher, nullptr);
  EXPECT_NE(record->process, nullptr);
  EXPECT_NE(record->setParameter, nullptr);
  EXPECT_NE(record->getParameter, nullptr);
  EXPECT_NE(record->processReplacing, nullptr);
  EXPECT_NE(record->processDoubleReplacing, nullptr);
  EXPECT_TRUE(gHostCalls.empty());

  effect.setUniqueID(VstFourCharacters('R', 'K', 'l', 'v'));
  effect.setNumInputs(4);
  effect.setNumOutputs(2);
  effect.setInitialDelay(100);
  effect.canProcessReplacing();
  effect.programsAreChunks();
  effect.isSynth();
  effect.noTail();
  EXPECT_EQ(record->uniqueID, 0x524B6C76);
  EXPECT_EQ(record->numInputs, 4);
  EXPECT_EQ(record->initialDelay, 100);
  EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth | effFlagsNoSoundInStop);
  effect.isSynth(false);
  effect.noTail(false);
  EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsProgramChunks);
}

TEST(Vst2Interface, EditorOwnershipFollowsSetEditor)
{
  bool firstGone = false, secondGone = false;
  std::vector<std::string> log;
  {
    PlainEffect effect;
    effect.setEditor(new LoggingEditor(&effect, log, &firstGone));
    EXPECT_EQ(effect.getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
    effect.setEditor(new LoggingEditor(&effect, log, &secondGone));
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(effect.getEditor()->getEffect(), &effect);
  }
  EXPECT_TRUE(secondGone);

  PlainEffect effect;
  bool thirdGone = false;
  effect.setEditor(new LoggingEditor(&effect, log, &thirdGone));
  effect.setEditor(nullptr);
  EXPECT_TRUE(thirdGone);
  EXPECT_EQ(effect.getAeffect()->flags & effFlagsHasEditor, 0);
}

TEST(Vst2Interface, BaseEditorKeepsTheParentWindow)
{
  AEffEditor editor;
  EXPECT_FALSE(editor.isOpen());
  int window = 0;
  EXPECT_FALSE(editor.open(&window));
  EXPECT_TRUE(editor.isOpen());
  editor.close();
  EXPECT_FALSE(editor.isOpen());
  ERect* rect = reinterpret_cast<ERect*>(&window);
  EXPECT_FALSE(editor.getRect(&rect));
  EXPECT_EQ(rect, nullptr);
}

TEST(Vst2Interface, CloseDeletesTheEffectAndItsEditor)
{
  std::vector<std::string> log;
  bool effectGone = false, editorGone = false;
  auto* effect = new LoggingEffect(log, &effectGone);
  effect->setEditor(new LoggingEditor(effect, log, &editorGone));
  AEffect* record = effect->getAeffect();
  EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0), 1);
  EXPECT_EQ(log, std::vector<std::string>{"close"});
  EXPECT_TRUE(effectGone);
  EXPECT_TRUE(editorGone);
}

TEST(Vst2Interface, RecordCallbacksReachTheObject)
{
  struct Audio : AudioEffectX
  {
    Audio() : AudioEffectX(nullptr, 0, 4) {}
    void setParameter(VstInt32 index, float value) override { values[index] = value; }
    float getParameter(VstInt32 index) override
    {
      if (index < 0)
        throw std::runtime_error("bad index");
      return values[index];
    }
    void process(float** in, float** out, VstInt32 frames) override { out[0][0] += in[0][0] * frames; }
    void processReplacing(float** in, float** out, VstInt32 frames) override { out[0][0] = in[0][0] * frames; }
    void processDoubleReplacing(double** in, double** out, VstInt32 frames) override
    {
      out[0][0] = in[0][0] * frames;
    }
    float values[4] = {};
  } effect;

  AEffect* record = effect.getAeffect();
  record->setParameter(record, 2, 0.25f);
  EXPECT_EQ(effect.values[2], 0.25f);
  EXPECT_EQ(record->getParameter(record, 2), 0.25f);
  // An exception never reaches the host.
  EXPECT_EQ(record->getParameter(record, -1), 0.0f);

  float input = 2.0f, output = 1.0f;
  float* inputs[] = {&input};
  float* outputs[] = {&output};
  record->processReplacing(record, inputs, outputs, 3);
  EXPECT_EQ(output, 6.0f);
  record->process(record, inputs, outputs, 3);
  EXPECT_EQ(output, 12.0f);
  double inputD = 1.5, outputD = 0.0;
  double* inputsD[] = {&inputD};
  double* outputsD[] = {&outputD};
  record->processDoubleReplacing(record, inputsD, outputsD, 2);
  EXPECT_EQ(outputD, 3.0);

  AEffect orphan{};
  EXPECT_EQ(record->dispatcher(&orphan, effGetVstVersion, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(record->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0), 0);
}

struct HostRequest
{
  const char* name;
  std::function<VstIntPtr(AudioEffectX&)> call;
  HostCall expected;
};

TEST_F(Vst2HostCalls, HostCallsCarryTheirOpcodeAndArguments)
{
  static char text[64] = "sizeWindow";
  static VstEvents events{};
  const HostRequest requests[] = {
    {"getTimeInfo", [](AudioEffectX& e) { return reinterpret_cast<VstIntPtr>(e.getTimeInfo(0x3EC7)); },
     {audioMasterGetTime, 0, 0x3EC7, nullptr, 0}},
    {"sendVstEventsToHost", [](AudioEffectX& e) { return VstIntPtr(e.sendVstEventsToHost(&events)); },
     {audioMasterProcessEvents, 0, 0, &events, 0}},
    {"ioChanged", [](AudioEffectX& e) { return VstIntPtr(e.ioChanged()); }, {audioMasterIOChanged, 0, 0, nullptr, 0}},
    {"sizeWindow", [](AudioEffectX& e) { return VstIntPtr(e.sizeWindow(640, 480)); },
     {audioMasterSizeWindow, 640, 480, nullptr, 0}},
    {"wantEvents", [](AudioEffectX& e) { return e.wantEvents(), VstIntPtr(0); },
     {audioMasterWantMidi, 0, 1, nullptr, 0}},
    {"getMasterVersion", [](AudioEffectX& e) { return VstIntPtr(e.getMasterVersion()); },
     {audioMasterVersion, 0, 0, nullptr, 0}},
    {"getCurrentUniqueId", [](AudioEffectX& e) { return VstIntPtr(e.getCurrentUniqueId()); },
     {audioMasterCurrentId, 0, 0, nullptr, 0}},
    {"canHostDo", [](AudioEffectX& e) { return VstIntPtr(e.canHostDo(text)); }, {audioMasterCanDo, 0, 0, text, 0}},
    {"getHostVendorString", [](AudioEffectX& e) { return VstIntPtr(e.getHostVendorString(text)); },
     {audioMasterGetVendorString, 0, 0, text, 0}},
    {"getHostProductString", [](AudioEffectX& e) { return VstIntPtr(e.getHostProductString(text)); },
     {audioMasterGetProductString, 0, 0, text, 0}},
    {"hostVendorSpecific", [](AudioEffectX& e) { return e.hostVendorSpecific(3, 4, text, 0.5f); },
     {audioMasterVendorSpecific, 3, 4, text, 0.5f}},
    {"beginEdit", [](AudioEffectX& e) { return VstIntPtr(e.beginEdit(5)); }, {audioMasterBeginEdit, 5, 0, nullptr, 0}},
    {"endEdit", [](AudioEffectX& e) { return VstIntPtr(e.endEdit(5)); }, {audioMasterEndEdit, 5, 0, nullptr, 0}},
    {"updateDisplay", [](AudioEffectX& e) { return VstIntPtr(e.updateDisplay()); },
     {audioMasterUpdateDisplay, 0, 0, nullptr, 0}},
    {"getCurrentProcessLevel", [](AudioEffectX& e) { return VstIntPtr(e.getCurrentProcessLevel()); },
     {audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0}},
    {"getAutomationState", [](AudioEffectX& e) { return VstIntPtr(e.getAutomationState()); },
     {audioMasterGetAutomationState, 0, 0, nullptr, 0}},
    {"getInputLatency", [](AudioEffectX& e) { return VstIntPtr(e.getInputLatency()); },
     {audioMasterGetInputLatency, 0, 0, nullptr, 0}},
    {"getOutputLatency", [](AudioEffectX& e) { return VstIntPtr(e.getOutputLatency()); },
     {audioMasterGetOutputLatency, 0, 0, nullptr, 0}},
    {"getHostLanguage", [](AudioEffectX& e) { return VstIntPtr(e.getHostLanguage()); },
     {audioMasterGetLanguage, 0, 0, nullptr, 0}},
    {"getDirectory", [](AudioEffectX& e) { return reinterpret_cast<VstIntPtr>(e.getDirectory()); },
     {audioMasterGetDirectory, 0, 0, nullptr, 0}},
    {"masterIdle", [](AudioEffectX& e) { return e.masterIdle(), VstIntPtr(0); }, {audioMasterIdle, 0, 0, nullptr, 0}},
  };
  PlainEffect effect(RecordingHost);
  for (const HostRequest& r : requests)
  {
    gHostCalls.clear();
    gHostAnswer = 1;
    r.call(effect);
    ASSERT_EQ(gHostCalls.size(), 1u) << r.name;
    const HostCall& call = gHostCalls[0];
    EXPECT_EQ(call.opcode, r.expected.opcode) << r.name;
    EXPECT_EQ(call.index, r.expected.index) << r.name;
    EXPECT_EQ(call.value, r.expected.value) << r.name;
    EXPECT_EQ(call.ptr, r.expected.ptr) << r.name;
    EXPECT_EQ(call.opt, r.expected.opt) << r.name;
  }

  // Without a host callback nothing is called and everything answers its empty value.
  PlainEffect alone;
  for (const HostRequest& r : requests)
    EXPECT_EQ(r.call(alone), r.name == std::string("getMasterVersion") ? 1 : 0) << r.name;
}

TEST_F(Vst2HostCalls, HostAnswersAreInterpreted)
{
  PlainEffect effect(RecordingHost);
  VstTimeInfo info{};
  gHostAnswer = reinterpret_cast<VstIntPtr>(&info);
  EXPECT_EQ(effect.getTimeInfo(kVstPpqPosValid), &info);
  gHostAnswer = 0;
  EXPECT_EQ(effect.getTimeInfo(kVstPpqPosValid), nullptr);

  // A host answering version 0 counts as version 1.
  EXPECT_EQ(effect.getMasterVersion(), 1);
  gHostAnswer = 2400;
  EXPECT_EQ(effect.getMasterVersion(), 2400);

  VstEvents events{};
  gHostAnswer = 1;
  EXPECT_TRUE(effect.sendVstEventsToHost(&events));
  gHostAnswer = 0;
  EXPECT_FALSE(effect.sendVstEventsToHost(&events));
  EXPECT_FALSE(effect.sizeWindow(10, 10));

  gHostAnswer = 48000;
  EXPECT_EQ(effect.updateSampleRate(), 48000.0);
  EXPECT_EQ(effect.getSampleRate(), 48000.0f);
  gHostAnswer = 0;
  EXPECT_EQ(effect.updateSampleRate(), 48000.0);
  gHostAnswer = 128;
  EXPECT_EQ(effect.updateBlockSize(), 128);
  EXPECT_EQ(effect.getBlockSize(), 128);
}

TEST_F(Vst2HostCalls, AutomationSetsTheParameterThenTellsTheHost)
{
  struct Automated : PlainEffect
  {
    using PlainEffect::PlainEffect;
    void setParameter(VstInt32 index, float value) override
    {
      seen.push_back({index, value});
      EXPECT_TRUE(gHostCalls.empty()) << "the parameter is set before the host hears of it";
    }
    std::vector<std::pair<VstInt32, float>> seen;
  } effect(RecordingHost);

  effect.setParameterAutomated(3, 0.75f);
  ASSERT_EQ(effect.seen.size(), 1u);
  EXPECT_EQ(effect.seen[0], (std::pair<VstInt32, float>{3, 0.75f}));
  ASSERT_EQ(gHostCalls.size(), 1u);
  EXPECT_EQ(gHostCalls[0].opcode, audioMasterAutomate);
  EXPECT_EQ(gHostCalls[0].index, 3);
  EXPECT_EQ(gHostCalls[0].opt, 0.75f);
  EXPECT_EQ(gHostCalls[0].value, 0);
}

} // namespace
