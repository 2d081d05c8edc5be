// Library load and unload, and the host entry points.

#include "dsp/vector/RCpuFeatures.h"
#include "editor/common/ROstrevoHelpMenu.h"
#include "editor/common/ROstrevoPresetParts.h"
#include "editor/frame/RPluginEditorWindow.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "editor/parameters/RSpecialParameterEditors.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/REventSystemLock.h"
#include "foundation/RLibraryStatics.h"
#include "foundation/RLock.h"
#include "foundation/RMemory.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RThread.h"
#include "graphics/font/RFont.h"
#include "io/RModule.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "platform/win32/RWin32.h"
#include "entry/Module.h"
#include "entry/RBuiltInStyleData.h"
#include "entry/RPluginObjectCreation.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/host/vst3/RVst3PluginFactory.h"
#include "plugin/model/RAudioPlugin.h"

namespace
{
RModule* CreateModule()
{
  return new Module();
}

void StartFontLibrary()
{
  RFont::GetLibrary();
}

// Stands in for process attach. [loader thread]
__attribute__((constructor)) void LibraryAttach()
{
  try
  {
    DetectCpuFeatures();
    RSetLibraryInstanceHandle(reinterpret_cast<const void*>(&LibraryAttach));
    gVst3StaticsGone = &RLibraryStaticsGone;
    RSetModuleFactory(&CreateModule);
    RSetFontLibraryHooks(&StartFontLibrary, &RFont::ReleaseLibrary);
    RInstallPluginEditorSystem();
    RInstallOstrevoPresetParts();
    RInstallKelvaneEditor();
    RInstallSpecialParameterEditors();
    RInstallOstrevoEditorCommands();
    RRegisterBuiltInStyleData();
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
  // At exit the statics went first; what the module would tear down goes with the process.
  if (RLibraryStaticsGone.load())
    return;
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
    RAudioPlugin* model = RCreatePluginObject();
    RAudioPluginVSTAdapter* adapter = model != nullptr ? new RAudioPluginVSTAdapter(host, model) : nullptr;
    if (adapter == nullptr)
    {
      ReportSystemException(RString("Error creating Vst plugin object."));
      return nullptr;
    }
    return adapter->getAeffect();
  });
}

// Old hosts look the VST 2 entry up as "main". A program that links the entry leaves it out.
#ifndef KELVANE_ENTRY_IN_PROGRAM
__attribute__((visibility("default"), alias("VSTPluginMain"))) AEffect* VSTPluginMainAlias(audioMasterCallback host)
    __asm__("main");
#endif

// The VST 3 entry: the one factory, with one more reference for each call. [host thread]
__attribute__((visibility("default"))) Steinberg::IPluginFactory* GetPluginFactory()
{
  // Answers a new adapter as its audio processor, with one reference; null on failure.
  constexpr RVst3PluginFactory::CreateFunction create = []() -> Steinberg::FUnknown* {
    return GuardedCall("VST3 Plugin main", static_cast<Steinberg::FUnknown*>(nullptr), []() -> Steinberg::FUnknown* {
      REnsureModuleInstance();
      RAudioPlugin* model = RCreatePluginObject();
      if (model == nullptr)
        return nullptr;
      return static_cast<Steinberg::Vst::IAudioProcessor*>(new RAudioPluginVST3Adapter(model));
    });
  };
  return GuardedCall("GetPluginFactory", static_cast<Steinberg::IPluginFactory*>(nullptr),
                     [&] { return static_cast<Steinberg::IPluginFactory*>(RVst3PluginFactory::GetShared(create)); });
}

// Linux hosts call these around the module's use; nothing needs doing. [host thread]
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
