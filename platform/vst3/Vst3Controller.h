#pragma once

// The VST 3 edit controller side: parameters, the host's component handler, MIDI controller
// mapping, the messages between component and controller, and the host application.

#include "platform/vst3/Vst3Types.h"

namespace Steinberg {

class IPlugView;

namespace Vst {

struct ParameterInfo
{
  enum ParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };

  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount; // 0: continuous, 1: on/off, n: n + 1 values
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags; // ParameterFlags
};

// Flags of IComponentHandler::restartComponent.
enum RestartFlags : int32
{
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
};

// [GUI thread] The host's side of the controller: edits and restarts.
class IComponentHandler : public FUnknown
{
public:
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0; // RestartFlags

  static constexpr RVst3Iid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
};

class IEditController : public IPluginBase
{
public:
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;

  static constexpr RVst3Iid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
};

// MIDI controller numbers beyond the 128 control changes.
enum ControllerNumbers : CtrlNumber
{
  kAfterTouch = 128,
  kPitchBend = 129,
};

class IMidiMapping : public FUnknown
{
public:
  // id = the parameter that MIDI controller midiControllerNumber drives; kResultFalse: none.
  virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                              ParamID& id) = 0;

  static constexpr RVst3Iid iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
};

class IAttributeList : public FUnknown
{
public:
  using AttrID = const char*;

  virtual tresult setInt(AttrID id, int64 value) = 0;
  virtual tresult getInt(AttrID id, int64& value) = 0;
  virtual tresult setFloat(AttrID id, double value) = 0;
  virtual tresult getFloat(AttrID id, double& value) = 0;
  virtual tresult setString(AttrID id, const TChar* string) = 0;
  virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

  static constexpr RVst3Iid iid{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};
};

class IMessage : public FUnknown
{
public:
  virtual FIDString getMessageID() = 0;
  virtual void setMessageID(FIDString id) = 0;
  virtual IAttributeList* getAttributes() = 0;

  static constexpr RVst3Iid iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};
};

// The maker's own message to the controller: the binary attribute "path", the UTF-8 path of a
// PPM file that receives the open editor's window as the plug-in drew it; notify answers
// kResultOk when written. A host without a display of its own gets the editor's pixels this way.
constexpr const char* kOstrevoEditorPictureMessage = "OstrevoEditorPicture";

// Component and controller connected by the host, for messages between them.
class IConnectionPoint : public FUnknown
{
public:
  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;

  static constexpr RVst3Iid iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
};

// The host context handed to initialize().
class IHostApplication : public FUnknown
{
public:
  virtual tresult getName(String128 name) = 0;
  virtual tresult createInstance(TUID cid, TUID interfaceId, void** obj) = 0;

  static constexpr RVst3Iid iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
};

} // namespace Vst

} // namespace Steinberg

template <>
struct RVst3Parent<Steinberg::Vst::IEditController>
{
  using Type = Steinberg::IPluginBase;
};
