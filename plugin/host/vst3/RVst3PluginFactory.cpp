#include "plugin/host/vst3/RVst3PluginFactory.h"

#include <cstring>
#include <mutex>

using namespace Steinberg;

namespace
{
std::mutex factoryLock;
RVst3PluginFactory* sharedFactory = nullptr;  // guarded by factoryLock

constexpr const char* Vendor = "Ostrevo";
constexpr const char* Url = "https://www.ostrevo.com";
constexpr const char* Email = "mailto:support@ostrevo.com";
constexpr const char* ClassName = "RKelvane";
constexpr const char* SubCategories = "Fx|Tools";
constexpr const char* Version = "7.10";
constexpr const char* SdkVersion = "VST 3.5.2";

// Copies a zero-terminated text into a fixed field, cut to fit with its zero.
template <size_t Size>
void CopyText(const char* text, char8 (&field)[Size])
{
  std::memset(field, 0, Size);
  std::strncpy(field, text, Size - 1);
}

template <size_t Size>
void CopyText(const char* text, char16 (&field)[Size])
{
  std::memset(field, 0, sizeof(field));
  for (size_t i = 0; i + 1 < Size && text[i] != 0; ++i)
    field[i] = static_cast<char16>(static_cast<unsigned char>(text[i]));
}

template <class Info>
void FillCommon(Info& info)
{
  std::memcpy(info.cid, RVst3PluginFactory::ClassId, 16);
  info.cardinality = PClassInfo::kManyInstances;
  CopyText(Vst::kVstAudioEffectClass, info.category);
  CopyText(ClassName, info.name);
}

// The fields PClassInfo2 and PClassInfoW share.
template <class Info>
void FillExtended(Info& info)
{
  FillCommon(info);
  info.classFlags = 0;
  CopyText(SubCategories, info.subCategories);
  CopyText("", info.vendor);
  CopyText(Version, info.version);
  CopyText(SdkVersion, info.sdkVersion);
}
}  // namespace

const char RVst3PluginFactory::ClassId[16] = {'r', 't', 's', 'O', 'n', 'e', 'v', 'o',
                                              'R', 'K', 'l', 'v', 'R', 'K', 'l', 'v'};

RVst3PluginFactory* RVst3PluginFactory::GetShared(CreateFunction create)
{
  std::lock_guard<std::mutex> guard(factoryLock);
  if (sharedFactory != nullptr)
  {
    sharedFactory->addRef();
    return sharedFactory;
  }
  sharedFactory = new RVst3PluginFactory(create);
  return sharedFactory;
}

RVst3PluginFactory* RVst3PluginFactory::GetExisting()
{
  std::lock_guard<std::mutex> guard(factoryLock);
  return sharedFactory;
}

RVst3PluginFactory::~RVst3PluginFactory()
{
  std::lock_guard<std::mutex> guard(factoryLock);
  if (sharedFactory == this)
    sharedFactory = nullptr;
}

tresult RVst3PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (info == nullptr)
    return kInvalidArgument;
  CopyText(Vendor, info->vendor);
  CopyText(Url, info->url);
  CopyText(Email, info->email);
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

int32 RVst3PluginFactory::countClasses()
{
  return 1;
}

tresult RVst3PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  if (info == nullptr || index != 0)
    return kInvalidArgument;
  FillCommon(*info);
  return kResultOk;
}

tresult RVst3PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  if (info == nullptr || index != 0)
    return kInvalidArgument;
  FillExtended(*info);
  return kResultOk;
}

tresult RVst3PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  if (info == nullptr || index != 0)
    return kInvalidArgument;
  FillExtended(*info);
  return kResultOk;
}

tresult RVst3PluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj)
{
  if (obj == nullptr)
    return kInvalidArgument;
  *obj = nullptr;
  if (!RVst3IidEquals(cid, ClassId) || interfaceId == nullptr)
    return kNoInterface;
  FUnknown* instance = create != nullptr ? create() : nullptr;
  if (instance == nullptr)
    return kOutOfMemory;
  const tresult result = instance->queryInterface(interfaceId, obj);
  instance->release();
  return result == kResultOk ? kResultOk : kNoInterface;
}

tresult RVst3PluginFactory::setHostContext(FUnknown*)
{
  return kNotImplemented;
}
