#pragma once

#include "platform/vst3/Vst3Factory.h"

// The module's VST 3 factory: one class, the track-alignment effect, made by a create
// function that answers a new instance with one reference, or null.
class RVst3PluginFactory final : public RVst3Object<Steinberg::IPluginFactory3>
{
public:
  using CreateFunction = Steinberg::FUnknown* (*)();

  // The class id: the 16 bytes of "rtsOnevoRKlvRKlv".
  static const char ClassId[16];

  // The one factory, built on the first call; later calls add a reference to it while it
  // lives. [any thread]
  static RVst3PluginFactory* GetShared(CreateFunction create);
  // The factory while one lives, else null. [any thread]
  static RVst3PluginFactory* GetExisting();

  // [any thread]
  Steinberg::tresult getFactoryInfo(Steinberg::PFactoryInfo* info) override;
  Steinberg::int32 countClasses() override;
  Steinberg::tresult getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
  // [host thread]
  Steinberg::tresult createInstance(Steinberg::FIDString cid, Steinberg::FIDString interfaceId, void** obj) override;
  Steinberg::tresult getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
  Steinberg::tresult getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
  Steinberg::tresult setHostContext(Steinberg::FUnknown* context) override;

private:
  explicit RVst3PluginFactory(CreateFunction create) : create(create) {}
  ~RVst3PluginFactory() override;

  CreateFunction create;
};
