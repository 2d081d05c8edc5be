#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Module.h"
#include "platform/vst3/Vst3View.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Record layouts as x86-64 Linux hosts lay them out -----------------------------------------

static_assert(sizeof(TUID) == 16);
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessData) == 80);
static_assert(sizeof(ProcessContext) == 112);
static_assert(sizeof(Event) == 48);
static_assert(sizeof(ParameterInfo) == 792);
static_assert(sizeof(ViewRect) == 16);
static_assert(sizeof(SpeakerArrangement) == 8);

struct FieldOffset
{
  const char* field;
  size_t actual;
  size_t expected;
};

TEST(Vst3Interface, RecordFieldsSitAtTheHostsOffsets)
{
  const FieldOffset fields[] = {
    {"PFactoryInfo::url", offsetof(PFactoryInfo, url), 64},
    {"PFactoryInfo::email", offsetof(PFactoryInfo, email), 320},
    {"PFactoryInfo::flags", offsetof(PFactoryInfo, flags), 448},
    {"PClassInfo::cardinality", offsetof(PClassInfo, cardinality), 16},
    {"PClassInfo::category", offsetof(PClassInfo, category), 20},
    {"PClassInfo::name", offsetof(PClassInfo, name), 52},
    {"PClassInfo2::classFlags", offsetof(PClassInfo2, classFlags), 116},
    {"PClassInfo2::subCategories", offsetof(PClassInfo2, subCategories), 120},
    {"PClassInfo2::vendor", offsetof(PClassInfo2, vendor), 248},
    {"PClassInfo2::version", offsetof(PClassInfo2, version), 312},
    {"PClassInfo2::sdkVersion", offsetof(PClassInfo2, sdkVersion), 376},
    {"PClassInfoW::name", offsetof(PClassInfoW, name), 52},
    {"PClassInfoW::classFlags", offsetof(PClassInfoW, classFlags), 180},
    {"PClassInfoW::subCategories", offsetof(PClassInfoW, subCategories), 184},
    {"PClassInfoW::vendor", offsetof(PClassInfoW, vendor), 312},
    {"PClassInfoW::version", offsetof(PClassInfoW, version), 440},
    {"PClassInfoW::sdkVersion", offsetof(PClassInfoW, sdkVersion), 568},
    {"BusInfo::direction", offsetof(BusInfo, direction), 4},
    {"BusInfo::channelCount", offsetof(BusInfo, channelCount), 8},
    {"BusInfo::name", offsetof(BusInfo, name), 12},
    {"BusInfo::busType", offsetof(BusInfo, busType), 268},
    {"BusInfo::flags", offsetof(BusInfo, flags), 272},
    {"RoutingInfo::channel", offsetof(RoutingInfo, channel), 8},
    {"ProcessSetup::maxSamplesPerBlock", offsetof(ProcessSetup, maxSamplesPerBlock), 8},
    {"ProcessSetup::sampleRate", offsetof(ProcessSetup, sampleRate), 16},
    {"AudioBusBuffers::silenceFlags", offsetof(AudioBusBuffers, silenceFlags), 8},
    {"AudioBusBuffers::channelBuffers32", offsetof(AudioBusBuffers, channelBuffers32), 16},
    {"AudioBusBuffers::channelBuffers64", offsetof(AudioBusBuffers, channelBuffers64), 16},
    {"ProcessData::numSamples", offsetof(ProcessData, numSamples), 8},
    {"ProcessData::numInputs", offsetof(ProcessData, numInputs), 12},
    {"ProcessData::numOutputs", offsetof(ProcessData, numOutputs), 16},
    {"ProcessData::inputs", offsetof(ProcessData, inputs), 24},
    {"ProcessData::outputs", offsetof(ProcessData, outputs), 32},
    {"ProcessData::inputParameterChanges", offsetof(ProcessData, inputParameterChanges), 40},
    {"ProcessData::outputParameterChanges", offsetof(ProcessData, outputParameterChanges), 48},
    {"ProcessData::inputEvents", offsetof(ProcessData, inputEvents), 56},
    {"ProcessData::outputEvents", offsetof(ProcessData, outputEvents), 64},
    {"ProcessData::processContext", offsetof(ProcessData, processContext), 72},
    {"ProcessContext::sampleRate", offsetof(ProcessContext, sampleRate), 8},
    {"ProcessContext::projectTimeSamples", offsetof(ProcessContext, projectTimeSamples), 16},
    {"ProcessContext::systemTime", offsetof(ProcessContext, systemTime), 24},
    {"ProcessContext::continousTimeSamples", offsetof(ProcessContext, continousTimeSamples), 32},
    {"ProcessContext::projectTimeMusic", offsetof(ProcessContext, projectTimeMusic), 40},
    {"ProcessContext::barPositionMusic", offsetof(ProcessContext, barPositionMusic), 48},
    {"ProcessContext::cycleStartMusic", offsetof(ProcessContext, cycleStartMusic), 56},
    {"ProcessContext::cycleEndMusic", offsetof(ProcessContext, cycleEndMusic), 64},
    {"ProcessContext::tempo", offsetof(ProcessContext, tempo), 72},
    {"ProcessContext::timeSigNumerator", offsetof(ProcessContext, timeSigNumerator), 80},
    {"ProcessContext::timeSigDenominator", offsetof(ProcessContext, timeSigDenominator), 84},
    {"ProcessContext::chord", offsetof(ProcessContext, chord), 88},
    {"ProcessContext::smpteOffsetSubframes", offsetof(ProcessContext, smpteOffsetSubframes), 92},
    {"ProcessContext::frameRate", offsetof(ProcessContext, frameRate), 96},
    {"ProcessContext::samplesToNextClock", offsetof(ProcessContext, samplesToNextClock), 104},
    {"Event::sampleOffset", offsetof(Event, sampleOffset), 4},
    {"Event::ppqPosition", offsetof(Event, ppqPosition), 8},
    {"Event::flags", offsetof(Event, flags), 16},
    {"Event::type", offsetof(Event, type), 18},
    {"Event::noteOn.channel", offsetof(Event, noteOn.channel), 24},
    {"Event::noteOn.pitch", offsetof(Event, noteOn.pitch), 26},
    {"Event::noteOn.tuning", offsetof(Event, noteOn.tuning), 28},
    {"Event::noteOn.velocity", offsetof(Event, noteOn.velocity), 32},
    {"Event::noteOn.length", offsetof(Event, noteOn.length), 36},
    {"Event::noteOn.noteId", offsetof(Event, noteOn.noteId), 40},
    {"Event::noteOff.pitch", offsetof(Event, noteOff.pitch), 26},
    {"Event::noteOff.velocity", offsetof(Event, noteOff.velocity), 28},
    {"Event::noteOff.noteId", offsetof(Event, noteOff.noteId), 32},
    {"Event::noteOff.tuning", offsetof(Event, noteOff.tuning), 36},
    {"Event::data.size", offsetof(Event, data.size), 24},
    {"Event::data.type", offsetof(Event, data.type), 28},
    {"Event::data.bytes", offsetof(Event, data.bytes), 32},
    {"Event::polyPressure.pressure", offsetof(Event, polyPressure.pressure), 28},
    {"Event::noteExpressionValue.value", offsetof(Event, noteExpressionValue.value), 32},
    {"Event::noteExpressionText.text", offsetof(Event, noteExpressionText.text), 40},
    {"ParameterInfo::title", offsetof(ParameterInfo, title), 4},
    {"ParameterInfo::shortTitle", offsetof(ParameterInfo, shortTitle), 260},
    {"ParameterInfo::units", offsetof(ParameterInfo, units), 516},
    {"ParameterInfo::stepCount", offsetof(ParameterInfo, stepCount), 772},
    {"ParameterInfo::defaultNormalizedValue", offsetof(ParameterInfo, defaultNormalizedValue), 776},
    {"ParameterInfo::unitId", offsetof(ParameterInfo, unitId), 784},
    {"ParameterInfo::flags", offsetof(ParameterInfo, flags), 788},
    {"ViewRect::top", offsetof(ViewRect, top), 4},
    {"ViewRect::right", offsetof(ViewRect, right), 8},
    {"ViewRect::bottom", offsetof(ViewRect, bottom), 12},
  };
  for (const FieldOffset& f : fields)
    EXPECT_EQ(f.actual, f.expected) << f.field;
}

// Interface ids ------------------------------------------------------------------------------

std::string Hex(const char* bytes)
{
  std::string text;
  char digits[3];
  for (int i = 0; i < 16; ++i)
  {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<uint8_t>(bytes[i])));
    text += digits;
  }
  return text;
}

struct InterfaceId
{
  const char* name;
  const char* bytes;
  const char* published; // the id's words run together, which outside Windows is the byte order
};

TEST(Vst3Interface, InterfaceIdsHaveThePublishedBytesInLinuxOrder)
{
  const InterfaceId ids[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
    {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
    {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
    {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
    {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
    {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
    {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
    {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
    {"Linux::IRunLoop", Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
    {"Linux::IEventHandler", Linux::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
    {"Linux::ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
  };
  for (const InterfaceId& id : ids)
    EXPECT_EQ(Hex(id.bytes), id.published) << id.name;

  // FUnknown's id spelled out byte by byte: the third word is C0000000, big end first.
  const unsigned char unknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(std::memcmp(FUnknown::iid.bytes, unknown, 16), 0);
}

TEST(Vst3Interface, IdComparisonLooksAtAllSixteenBytes)
{
  char copy[16];
  std::memcpy(copy, IComponent::iid.bytes, 16);
  EXPECT_TRUE(RVst3IidEquals(copy, IComponent::iid));
  for (int i = 0; i < 16; ++i)
  {
    char changed[16];
    std::memcpy(changed, copy, 16);
    changed[i] ^= 1;
    EXPECT_FALSE(RVst3IidEquals(changed, IComponent::iid)) << "byte " << i;
  }
  EXPECT_FALSE(RVst3IidEquals(nullptr, IComponent::iid));
  EXPECT_FALSE(RVst3IidEquals(copy, nullptr));

  // A class id given as its 16 characters keeps them in order.
  const char* classId = "rtsOnevoRKlvRKlv";
  const RVst3Iid same{0x7274734F, 0x6E65766F, 0x524B6C76, 0x524B6C76};
  EXPECT_TRUE(RVst3IidEquals(classId, same));
}

// Virtual operation slots --------------------------------------------------------------------

// The vtable slot of a virtual member function (Itanium C++ ABI: its pointer holds 1 + the
// byte offset into the vtable).
template <class Method>
long Slot(Method method)
{
  struct
  {
    uintptr_t ptr;
    ptrdiff_t adjust;
  } representation;
  static_assert(sizeof(Method) == sizeof(representation));
  std::memcpy(&representation, &method, sizeof representation);
  if ((representation.ptr & 1) == 0)
    return -1; // not virtual
  return static_cast<long>((representation.ptr - 1) / sizeof(void*));
}

struct SlotCase
{
  const char* method;
  long slot;
  long expected;
};

TEST(Vst3Interface, VirtualOperationsSitInThePublishedSlots)
{
  const SlotCase slots[] = {
    {"FUnknown::queryInterface", Slot(&FUnknown::queryInterface), 0},
    {"FUnknown::addRef", Slot(&FUnknown::addRef), 1},
    {"FUnknown::release", Slot(&FUnknown::release), 2},
    {"IPluginBase::initialize", Slot(&IPluginBase::initialize), 3},
    {"IPluginBase::terminate", Slot(&IPluginBase::terminate), 4},
    {"IBStream::read", Slot(&IBStream::read), 3},
    {"IBStream::write", Slot(&IBStream::write), 4},
    {"IBStream::seek", Slot(&IBStream::seek), 5},
    {"IBStream::tell", Slot(&IBStream::tell), 6},
    {"IPluginFactory::getFactoryInfo", Slot(&IPluginFactory::getFactoryInfo), 3},
    {"IPluginFactory::countClasses", Slot(&IPluginFactory::countClasses), 4},
    {"IPluginFactory::getClassInfo", Slot(&IPluginFactory::getClassInfo), 5},
    {"IPluginFactory::createInstance", Slot(&IPluginFactory::createInstance), 6},
    {"IPluginFactory2::getClassInfo2", Slot(&IPluginFactory2::getClassInfo2), 7},
    {"IPluginFactory3::getClassInfoUnicode", Slot(&IPluginFactory3::getClassInfoUnicode), 8},
    {"IPluginFactory3::setHostContext", Slot(&IPluginFactory3::setHostContext), 9},
    {"IComponent::getControllerClassId", Slot(&IComponent::getControllerClassId), 5},
    {"IComponent::setIoMode", Slot(&IComponent::setIoMode), 6},
    {"IComponent::getBusCount", Slot(&IComponent::getBusCount), 7},
    {"IComponent::getBusInfo", Slot(&IComponent::getBusInfo), 8},
    {"IComponent::getRoutingInfo", Slot(&IComponent::getRoutingInfo), 9},
    {"IComponent::activateBus", Slot(&IComponent::activateBus), 10},
    {"IComponent::setActive", Slot(&IComponent::setActive), 11},
    {"IComponent::setState", Slot(&IComponent::setState), 12},
    {"IComponent::getState", Slot(&IComponent::getState), 13},
    {"IAudioProcessor::setBusArrangements", Slot(&IAudioProcessor::setBusArrangements), 3},
    {"IAudioProcessor::getBusArrangement", Slot(&IAudioProcessor::getBusArrangement), 4},
    {"IAudioProcessor::canProcessSampleSize", Slot(&IAudioProcessor::canProcessSampleSize), 5},
    {"IAudioProcessor::getLatencySamples", Slot(&IAudioProcessor::getLatencySamples), 6},
    {"IAudioProcessor::setupProcessing", Slot(&IAudioProcessor::setupProcessing), 7},
    {"IAudioProcessor::setProcessing", Slot(&IAudioProcessor::setProcessing), 8},
    {"IAudioProcessor::process", Slot(&IAudioProcessor::process), 9},
    {"IAudioProcessor::getTailSamples", Slot(&IAudioProcessor::getTailSamples), 10},
    {"IEditController::setComponentState", Slot(&IEditController::setComponentState), 5},
    {"IEditController::setState", Slot(&IEditController::setState), 6},
    {"IEditController::getState", Slot(&IEditController::getState), 7},
    {"IEditController::getParameterCount", Slot(&IEditController::getParameterCount), 8},
    {"IEditController::getParameterInfo", Slot(&IEditController::getParameterInfo), 9},
    {"IEditController::getParamStringByValue", Slot(&IEditController::getParamStringByValue), 10},
    {"IEditController::getParamValueByString", Slot(&IEditController::getParamValueByString), 11},
    {"IEditController::normalizedParamToPlain", Slot(&IEditController::normalizedParamToPlain), 12},
    {"IEditController::plainParamToNormalized", Slot(&IEditController::plainParamToNormalized), 13},
    {"IEditController::getParamNormalized", Slot(&IEditController::getParamNormalized), 14},
    {"IEditController::setParamNormalized", Slot(&IEditController::setParamNormalized), 15},
    {"IEditController::setComponentHandler", Slot(&IEditController::setComponentHandler), 16},
    {"IEditController::createView", Slot(&IEditController::createView), 17},
    {"IComponentHandler::beginEdit", Slot(&IComponentHandler::beginEdit), 3},
    {"IComponentHandler::performEdit", Slot(&IComponentHandler::performEdit), 4},
    {"IComponentHandler::endEdit", Slot(&IComponentHandler::endEdit), 5},
    {"IComponentHandler::restartComponent", Slot(&IComponentHandler::restartComponent), 6},
    {"IMidiMapping::getMidiControllerAssignment", Slot(&IMidiMapping::getMidiControllerAssignment), 3},
    {"IConnectionPoint::connect", Slot(&IConnectionPoint::connect), 3},
    {"IConnectionPoint::disconnect", Slot(&IConnectionPoint::disconnect), 4},
    {"IConnectionPoint::notify", Slot(&IConnectionPoint::notify), 5},
    {"IMessage::getMessageID", Slot(&IMessage::getMessageID), 3},
    {"IMessage::setMessageID", Slot(&IMessage::setMessageID), 4},
    {"IMessage::getAttributes", Slot(&IMessage::getAttributes), 5},
    {"IAttributeList::setInt", Slot(&IAttributeList::setInt), 3},
    {"IAttributeList::getInt", Slot(&IAttributeList::getInt), 4},
    {"IAttributeList::setFloat", Slot(&IAttributeList::setFloat), 5},
    {"IAttributeList::getFloat", Slot(&IAttributeList::getFloat), 6},
    {"IAttributeList::setString", Slot(&IAttributeList::setString), 7},
    {"IAttributeList::getString", Slot(&IAttributeList::getString), 8},
    {"IAttributeList::setBinary", Slot(&IAttributeList::setBinary), 9},
    {"IAttributeList::getBinary", Slot(&IAttributeList::getBinary), 10},
    {"IHostApplication::getName", Slot(&IHostApplication::getName), 3},
    {"IHostApplication::createInstance", Slot(&IHostApplication::createInstance), 4},
    {"IEventList::getEventCount", Slot(&IEventList::getEventCount), 3},
    {"IEventList::getEvent", Slot(&IEventList::getEvent), 4},
    {"IEventList::addEvent", Slot(&IEventList::addEvent), 5},
    {"IParamValueQueue::getParameterId", Slot(&IParamValueQueue::getParameterId), 3},
    {"IParamValueQueue::getPointCount", Slot(&IParamValueQueue::getPointCount), 4},
    {"IParamValueQueue::getPoint", Slot(&IParamValueQueue::getPoint), 5},
    {"IParamValueQueue::addPoint", Slot(&IParamValueQueue::addPoint), 6},
    {"IParameterChanges::getParameterCount", Slot(&IParameterChanges::getParameterCount), 3},
    {"IParameterChanges::getParameterData", Slot(&IParameterChanges::getParameterData), 4},
    {"IParameterChanges::addParameterData", Slot(&IParameterChanges::addParameterData), 5},
    {"IPlugView::isPlatformTypeSupported", Slot(&IPlugView::isPlatformTypeSupported), 3},
    {"IPlugView::attached", Slot(&IPlugView::attached), 4},
    {"IPlugView::removed", Slot(&IPlugView::removed), 5},
    {"IPlugView::onWheel", Slot(&IPlugView::onWheel), 6},
    {"IPlugView::onKeyDown", Slot(&IPlugView::onKeyDown), 7},
    {"IPlugView::onKeyUp", Slot(&IPlugView::onKeyUp), 8},
    {"IPlugView::getSize", Slot(&IPlugView::getSize), 9},
    {"IPlugView::onSize", Slot(&IPlugView::onSize), 10},
    {"IPlugView::onFocus", Slot(&IPlugView::onFocus), 11},
    {"IPlugView::setFrame", Slot(&IPlugView::setFrame), 12},
    {"IPlugView::canResize", Slot(&IPlugView::canResize), 13},
    {"IPlugView::checkSizeConstraint", Slot(&IPlugView::checkSizeConstraint), 14},
    {"IPlugFrame::resizeView", Slot(&IPlugFrame::resizeView), 3},
    {"Linux::IEventHandler::onFDIsSet", Slot(&Linux::IEventHandler::onFDIsSet), 3},
    {"Linux::ITimerHandler::onTimer", Slot(&Linux::ITimerHandler::onTimer), 3},
    {"Linux::IRunLoop::registerEventHandler", Slot(&Linux::IRunLoop::registerEventHandler), 3},
    {"Linux::IRunLoop::unregisterEventHandler", Slot(&Linux::IRunLoop::unregisterEventHandler), 4},
    {"Linux::IRunLoop::registerTimer", Slot(&Linux::IRunLoop::registerTimer), 5},
    {"Linux::IRunLoop::unregisterTimer", Slot(&Linux::IRunLoop::unregisterTimer), 6},
  };
  for (const SlotCase& s : slots)
    EXPECT_EQ(s.slot, s.expected) << s.method;

  // No interface spends a slot on a destructor.
  EXPECT_FALSE(std::has_virtual_destructor_v<FUnknown>);
  EXPECT_FALSE(std::has_virtual_destructor_v<IComponent>);
  EXPECT_FALSE(std::has_virtual_destructor_v<IPlugView>);
}

// Constants ----------------------------------------------------------------------------------

struct Constant
{
  const char* name;
  int64_t actual;
  int64_t expected;
};

TEST(Vst3Interface, ConstantsHaveTheirPublishedValues)
{
  const Constant constants[] = {
    {"kNoInterface", kNoInterface, -1},
    {"kResultOk", kResultOk, 0},
    {"kResultTrue", kResultTrue, 0},
    {"kResultFalse", kResultFalse, 1},
    {"kInvalidArgument", kInvalidArgument, 2},
    {"kNotImplemented", kNotImplemented, 3},
    {"kInternalError", kInternalError, 4},
    {"kNotInitialized", kNotInitialized, 5},
    {"kOutOfMemory", kOutOfMemory, 6},
    {"PFactoryInfo::kUnicode", PFactoryInfo::kUnicode, 16},
    {"PClassInfo::kManyInstances", PClassInfo::kManyInstances, 0x7FFFFFFF},
    {"kAudio", kAudio, 0},
    {"kEvent", kEvent, 1},
    {"kInput", kInput, 0},
    {"kOutput", kOutput, 1},
    {"kMain", kMain, 0},
    {"kAux", kAux, 1},
    {"BusInfo::kDefaultActive", BusInfo::kDefaultActive, 1},
    {"kSample32", kSample32, 0},
    {"kRealtime", kRealtime, 0},
    {"kOffline", kOffline, 2},
    {"kNoTail", kNoTail, 0},
    {"kInfiniteTail", kInfiniteTail, 0xFFFFFFFF},
    {"ProcessContext::kPlaying", ProcessContext::kPlaying, 2},
    {"ProcessContext::kCycleActive", ProcessContext::kCycleActive, 4},
    {"ProcessContext::kProjectTimeMusicValid", ProcessContext::kProjectTimeMusicValid, 0x200},
    {"ProcessContext::kTempoValid", ProcessContext::kTempoValid, 0x400},
    {"ProcessContext::kBarPositionValid", ProcessContext::kBarPositionValid, 0x800},
    {"ProcessContext::kCycleValid", ProcessContext::kCycleValid, 0x1000},
    {"ProcessContext::kTimeSigValid", ProcessContext::kTimeSigValid, 0x2000},
    {"ProcessContext::kContTimeValid", ProcessContext::kContTimeValid, 0x20000},
    {"Event::kNoteOnEvent", Event::kNoteOnEvent, 0},
    {"Event::kNoteOffEvent", Event::kNoteOffEvent, 1},
    {"Event::kDataEvent", Event::kDataEvent, 2},
    {"Event::kLegacyMIDICCOutEvent", Event::kLegacyMIDICCOutEvent, 65535},
    {"bypass parameter flags", ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 0x10001},
    {"ParameterInfo::kIsProgramChange", ParameterInfo::kIsProgramChange, 0x8000},
    {"kRootUnitId", kRootUnitId, 0},
    {"kLatencyChanged", kLatencyChanged, 8},
    {"kIoChanged", kIoChanged, 2},
    {"kParamValuesChanged", kParamValuesChanged, 4},
    {"kAfterTouch", kAfterTouch, 128},
    {"kPitchBend", kPitchBend, 129},
    {"SpeakerArr::kMono", static_cast<int64_t>(SpeakerArr::kMono), 0x80000},
    {"SpeakerArr::kStereo", static_cast<int64_t>(SpeakerArr::kStereo), 3},
    {"SpeakerArr::k51", static_cast<int64_t>(SpeakerArr::k51), 0x3F},
    {"SpeakerArr::k71Music", static_cast<int64_t>(SpeakerArr::k71Music), 0x63F},
    {"SpeakerArr::k80Music", static_cast<int64_t>(SpeakerArr::k80Music), 0x737},
    {"SpeakerArr::k80Cine", static_cast<int64_t>(SpeakerArr::k80Cine), 0x1F7},
    {"kShiftKey", kShiftKey, 1},
    {"kControlKey", kControlKey, 8},
  };
  for (const Constant& c : constants)
    EXPECT_EQ(c.actual, c.expected) << c.name;

  EXPECT_STREQ(kVstAudioEffectClass, "Audio Module Class");
  EXPECT_STREQ(kPlatformTypeHWND, "HWND");
  EXPECT_STREQ(kPlatformTypeX11EmbedWindowID, "X11EmbedWindowID");
}

TEST(Vst3Interface, ChannelCountIsTheNumberOfSpeakers)
{
  const std::pair<SpeakerArrangement, int32> arrangements[] = {
    {SpeakerArr::kEmpty, 0}, {SpeakerArr::kMono, 1},     {SpeakerArr::kStereo, 2},
    {SpeakerArr::k51, 6},    {SpeakerArr::k80Music, 8},  {~SpeakerArrangement{0}, 64},
  };
  for (const auto& [arrangement, channels] : arrangements)
    EXPECT_EQ(SpeakerArr::getChannelCount(arrangement), channels) << std::hex << arrangement;
}

TEST(Vst3Interface, ModuleEntriesHaveTheHostsSignatures)
{
  EXPECT_TRUE((std::is_same_v<decltype(&GetPluginFactory), GetFactoryProc>));
  EXPECT_TRUE((std::is_same_v<decltype(&ModuleEntry), ModuleEntryProc>));
  EXPECT_TRUE((std::is_same_v<decltype(&ModuleExit), ModuleExitProc>));
}

// Reference counting and interface lookup ----------------------------------------------------

class TestStream : public RVst3Object<IBStream>
{
public:
  explicit TestStream(bool* destroyed = nullptr) : destroyed(destroyed) {}
  ~TestStream() override
  {
    if (destroyed)
      *destroyed = true;
  }
  tresult read(void*, int32, int32*) override { return kResultOk; }
  tresult write(void*, int32, int32*) override { return kResultOk; }
  tresult seek(int64, int32, int64*) override { return kResultOk; }
  tresult tell(int64*) override { return kResultOk; }

private:
  bool* destroyed;
};

TEST(Vst3Interface, ObjectsCountReferencesAndDieAtZero)
{
  bool destroyed = false;
  auto* stream = new TestStream(&destroyed);
  EXPECT_EQ(stream->ReferenceCount(), 1u);
  EXPECT_EQ(stream->addRef(), 2u);

  void* obj = nullptr;
  EXPECT_EQ(stream->queryInterface(IBStream::iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IBStream*>(stream));
  EXPECT_EQ(stream->ReferenceCount(), 3u);
  EXPECT_EQ(stream->queryInterface(FUnknown::iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<FUnknown*>(stream));
  EXPECT_EQ(stream->ReferenceCount(), 4u);

  obj = stream;
  EXPECT_EQ(stream->queryInterface(IPlugView::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(stream->queryInterface(IBStream::iid, nullptr), kInvalidArgument);
  EXPECT_EQ(stream->ReferenceCount(), 4u);

  const uint32 counts[] = {3, 2, 1};
  for (uint32 expected : counts)
    EXPECT_EQ(stream->release(), expected);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(stream->release(), 0u);
  EXPECT_TRUE(destroyed);
}

class TestFactory : public RVst3Object<IPluginFactory3>
{
public:
  tresult getFactoryInfo(PFactoryInfo*) override { return kResultOk; }
  int32 countClasses() override { return 1; }
  tresult getClassInfo(int32, PClassInfo*) override { return kResultOk; }
  tresult createInstance(FIDString, FIDString, void**) override { return kNoInterface; }
  tresult getClassInfo2(int32, PClassInfo2*) override { return kResultOk; }
  tresult getClassInfoUnicode(int32, PClassInfoW*) override { return kResultOk; }
  tresult setHostContext(FUnknown*) override { return kResultOk; }
};

TEST(Vst3Interface, LookupAnswersEveryInterfaceAnInterfaceExtends)
{
  auto* factory = new TestFactory;
  const char* answered[] = {IPluginFactory3::iid, IPluginFactory2::iid, IPluginFactory::iid, FUnknown::iid};
  for (const char* id : answered)
  {
    void* obj = nullptr;
    EXPECT_EQ(factory->queryInterface(id, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IPluginFactory3*>(factory));
    static_cast<FUnknown*>(obj)->release();
  }
  void* obj = nullptr;
  EXPECT_EQ(factory->queryInterface(IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(factory->ReferenceCount(), 1u);
  factory->release();
}

class TestFrame : public RVst3Object<IPlugFrame, Linux::IRunLoop>
{
public:
  tresult resizeView(IPlugView*, ViewRect*) override { return kResultOk; }
  tresult registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
  tresult unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
  tresult registerTimer(Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultOk; }
  tresult unregisterTimer(Linux::ITimerHandler*) override { return kResultOk; }
};

TEST(Vst3Interface, ObjectsWithSeveralInterfacesAnswerEachSubobjectAndShareOneCount)
{
  auto* frame = new TestFrame;
  void* obj = nullptr;
  ASSERT_EQ(frame->queryInterface(Linux::IRunLoop::iid, &obj), kResultOk);
  auto* runLoop = static_cast<Linux::IRunLoop*>(obj);
  EXPECT_EQ(runLoop, static_cast<Linux::IRunLoop*>(frame));
  EXPECT_NE(static_cast<void*>(runLoop), static_cast<void*>(static_cast<IPlugFrame*>(frame)));

  ASSERT_EQ(runLoop->queryInterface(IPlugFrame::iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IPlugFrame*>(frame));
  ASSERT_EQ(runLoop->queryInterface(FUnknown::iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<FUnknown*>(static_cast<IPlugFrame*>(frame)));
  EXPECT_EQ(frame->ReferenceCount(), 4u);

  // Calls through either interface reach the one object.
  EXPECT_EQ(runLoop->registerTimer(nullptr, 10), kResultOk);
  EXPECT_EQ(runLoop->release(), 3u);
  EXPECT_EQ(static_cast<IPlugFrame*>(frame)->release(), 2u);
  EXPECT_EQ(runLoop->release(), 1u);
  frame->release();
}

TEST(Vst3Interface, ReferenceCountingIsSafeAcrossThreads)
{
  bool destroyed = false;
  auto* stream = new TestStream(&destroyed);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([stream] {
      for (int i = 0; i < 20000; ++i)
      {
        stream->addRef();
        stream->release();
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(stream->ReferenceCount(), 1u);
  stream->release();
  EXPECT_TRUE(destroyed);
}

} // namespace
