#pragma once

// The plug-in factory a VST 3 module hands the host, and the records describing its classes.

#include "platform/vst3/Vst3Base.h"

namespace Steinberg {

struct PFactoryInfo
{
  enum FactoryFlags : int32
  {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4, // the factory answers IPluginFactory3's UTF-16 class texts
  };
  enum : int32
  {
    kURLSize = 256,
    kEmailSize = 128,
    kNameSize = 64,
  };

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags; // FactoryFlags
};

struct PClassInfo
{
  enum ClassCardinality : int32
  {
    kManyInstances = 0x7FFFFFFF,
  };
  enum : int32
  {
    kCategorySize = 32,
    kNameSize = 64,
  };

  TUID cid;
  int32 cardinality; // ClassCardinality
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

struct PClassInfo2
{
  enum : int32
  {
    kVendorSize = 64,
    kVersionSize = 64,
    kSubCategoriesSize = 128,
  };

  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize]; // '|'-separated, e.g. "Fx|Tools"
  char8 vendor[kVendorSize];               // empty: the factory's vendor
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};

// PClassInfo2 with its names as UTF-16.
struct PClassInfoW
{
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};

class IPluginFactory : public FUnknown
{
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  // cid and interfaceId each point to 16 id bytes.
  virtual tresult createInstance(FIDString cid, FIDString interfaceId, void** obj) = 0;

  static constexpr RVst3Iid iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

class IPluginFactory2 : public IPluginFactory
{
public:
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

  static constexpr RVst3Iid iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
};

class IPluginFactory3 : public IPluginFactory2
{
public:
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;

  static constexpr RVst3Iid iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
};

namespace Vst {

// Category of audio processor classes.
inline constexpr const char8* kVstAudioEffectClass = "Audio Module Class";
// Category of separate edit controller classes.
inline constexpr const char8* kVstComponentControllerClass = "Component Controller Class";

} // namespace Vst

} // namespace Steinberg

template <>
struct RVst3Parent<Steinberg::IPluginFactory2>
{
  using Type = Steinberg::IPluginFactory;
};

template <>
struct RVst3Parent<Steinberg::IPluginFactory3>
{
  using Type = Steinberg::IPluginFactory2;
};
