// Library load and unload, and the host entry points.

#include "dsp/vector/RCpuFeatures.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/REventSystemLock.h"
#include "foundation/RLock.h"
#include "foundation/RMemory.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RThread.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "platform/win32/RWin32.h"
#include "plugin/entry/Module.h"

namespace
{
RModule* CreateModule()
{
  return new Module();
}

// Stands in for process attach. [loader thread]
__attribute__((constructor)) void LibraryAttach()
{
  try
  {
    DetectCpuFeatures();
    RSetLibraryInstanceHandle(reinterpret_cast<const void*>(&LibraryAttach));
    RSetModuleFactory(&CreateModule);
  }
  catch (...)
  {
    MessageBoxW(nullptr, u"Fatal exception occured. Please contact the developer.", nullptr, MB_ICONEXCLAMATION);
  }
}

// Stands in for process detach. [loader thread]
__attribute__((destructor)) void LibraryDetach()
{
  RLibraryUnloading = true;
  RDestroyModuleInstance();
}

// Serialises module creation by RLibraryDLLInitialize.
RLock& InitializeLock()
{
  static RLock lock;
  return lock;
}
}  // namespace

extern "C" {

// The VST 2 entry. [host thread]
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
  return GuardedCall("VST Plugin main", static_cast<AEffect*>(nullptr), [&]() -> AEffect* {
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
      return nullptr;
    REnsureModuleInstance();
    // The VST 2 adapter over the maker-level plug-in object answers the effect record;
    // without it no effect results.
    AEffect* effect = nullptr;
    if (effect == nullptr)
      ReportSystemException(RString("Error creating Vst plugin object."));
    return effect;
  });
}

// Old hosts look the VST 2 entry up as "main".
__attribute__((visibility("default"), alias("VSTPluginMain"))) AEffect* VSTPluginMainAlias(audioMasterCallback host)
    __asm__("main");

// The VST 3 entry: the factory of the VST 3 adapter; none until that adapter exists.
__attribute__((visibility("default"))) Steinberg::IPluginFactory* GetPluginFactory()
{
  return nullptr;
}

__attribute__((visibility("default"))) bool ModuleEntry(void*)
{
  return true;
}

__attribute__((visibility("default"))) bool ModuleExit()
{
  return true;
}

// Does nothing; answers true.
__attribute__((visibility("default"))) int32_t InitDll()
{
  return 1;
}

__attribute__((visibility("default"), alias("InitDll"))) int32_t ExitDll();

// A host framework hands over its memory functions and lock, then gets the module.
// [host thread]
__attribute__((visibility("default"))) RModule* RLibraryDLLInitialize(RLibraryInitData* data)
{
  return GuardedCall("RLibraryDLLInitialize", static_cast<RModule*>(nullptr), [&]() -> RModule* {
    if (data == nullptr)
      return nullptr;
    if (data->allocators != nullptr)
      ReplaceAllocatorTable(*data->allocators);
    REventSystemLock::SetLock(data->sharedLock);
    RSynchronizerGuard guard(InitializeLock());
    if (RGetModule() == nullptr)
    {
      RCreateModuleInstance();
      if (RModule* module = RGetModule())
      {
        module->path = data->libraryPath;
        module->Initialize();
      }
    }
    return RGetModule();
  });
}

}  // extern "C"
