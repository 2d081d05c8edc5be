#include "io/RModule.h"

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "foundation/RBackgroundWork.h"
#include "foundation/REventSystemLock.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RLock.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "io/RBuiltInResources.h"
#include "io/RFile.h"
#include "io/RStdFileStream.h"
#include "platform/fft/RFFTWPlanCache.h"

namespace
{
std::atomic<RModule*> moduleInstance{nullptr};
std::atomic<RModuleFactory> moduleFactory{nullptr};
std::atomic<const void*> libraryInstance{nullptr};

void (*fontStart)() = nullptr;
void (*fontEnd)() = nullptr;
bool fontStarted = false;

// The file that holds the given address; /proc/self/exe when the system cannot tell.
RString LibraryFile(const void* address)
{
  Dl_info info{};
  if (address && ::dladdr(address, &info) != 0 && info.dli_fname && info.dli_fname[0])
    return RFile::FromSystemPath(info.dli_fname);
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0)
    return RString();
  buffer[size_t(n)] = 0;
  return RFile::FromSystemPath(buffer.data());
}

// The folder made with every missing folder above it; empty when it cannot be made, so
// no caller goes on with a path that is not there.
RString CreatedFolder(const RString& folder, const char* traceName)
{
  GuardedStep(traceName, [&] { RFile::CreatePath(folder); });
  return RFile::DirectoryExists(folder) ? folder : RString();
}
}

// ---- call arguments ----

RPluginCallArguments::~RPluginCallArguments()
{
  for (Slot& slot : slots)
    if (slot.kind == kOwned)
      delete static_cast<RObject*>(slot.value);
}

void RPluginCallArguments::Set(int32_t index, int32_t kind, void* value)
{
  Slot& slot = slots[index];
  if (slot.kind == kOwned && slot.value != value)
    delete static_cast<RObject*>(slot.value);
  slot.kind = kind;
  slot.value = value;
}

// ---- loaded libraries ----

RDynamicLibrary::~RDynamicLibrary()
{
  if (handle)
  {
    ::dlclose(handle);
    handle = nullptr;
    module = nullptr;
  }
}

void RDynamicLibrary::EnsureLoaded() const
{
  if (!handle)
    throw RException(Translate(RString("Dynamic link library has not been loaded.")));
}

void* RDynamicLibrary::GetFunction(const RString& functionName) const
{
  EnsureLoaded();
  const RSharedBuffer text = functionName.ToSingleByte(true);
  return ::dlsym(handle, reinterpret_cast<const char*>(text.GetData()));
}

int32_t RDynamicLibrary::CallService(const char* serviceName, RPluginCallArguments* arguments) const
{
  EnsureLoaded();
  if (!module)
    throw RException(Translate(RString("The library does not support Ostrevo service access.")));
  return module->CallService(serviceName, arguments);
}

// ---- module ----

RModule::RModule() : documentationFolder("Doc")
{
  // No COM here; the font library is the one process facility to start.
  if (fontStart && !fontStarted)
  {
    fontStart();
    fontStarted = true;
  }
}

RModule::~RModule()
{
  GuardedStep("RModule::~RModule", [] {
    if (fontStarted)
    {
      fontStarted = false;
      if (fontEnd)
        fontEnd();
    }
    // The codec registry and reverse maps are immutable process statics: nothing to empty.
  });
}

void RModule::DLLLoaded(RDynamicLibrary& library)
{
  GuardedStep("RModule::DLLLoaded", [&] {
    RLibraryInitData data{&GetAllocatorTable(), REventSystemLock::GetLock(), library.path};
    if (void* function = library.GetFunction(RString("RLibraryDLLInitialize")))
      library.module = reinterpret_cast<RLibraryInitializeFunction>(function)(&data);
  });
}

void RModule::Initialize()
{
  GuardedStep("RModule::Initialize", [&] {
    path = GetAbsolutePath(LibraryFile(instanceHandle));
    RLoadGlobalResources();
    if (name.IsEmpty())
      name = ::RemoveExtension(path);
    RXmlItem& index = resources.GetIndex();
    if (index.GetAttributeCount() == 0 && index.GetSubItemCount() == 0)
    {
      const RString file = SetExtension(path, RString("rrf"));
      if (FileExists(file))
        resources.LoadFromFile(file);
    }
  });
}

void* RModule::GetReserved()
{
  return nullptr;
}

void RModule::RegisterAllPlugins(const RString&) {}

int32_t RModule::CallService(const char* serviceName, RPluginCallArguments* arguments)
{
  if (!serviceName)
    return -1;
  if (::strcasecmp(serviceName, "RRegisterAllPlugins") == 0)
  {
    const char* text = arguments ? static_cast<const char*>(arguments->GetValue(0)) : nullptr;
    RegisterAllPlugins(RString::FromText(text ? text : ""));
    return 0;
  }
  for (int32_t i = 0; i < m_serviceCount; ++i)
    if (::strcasecmp(serviceName, m_services[i].name) == 0)
      return m_services[i].handler(this, arguments);
  return -1;
}

void RModule::AddService(const char* serviceName, ServiceHandler handler)
{
  if (m_serviceCount >= kMaxServices)
    throw RException(Translate(RString("The module's service table is full.")));
  m_services[m_serviceCount++] = {serviceName, handler};
}

RString RModule::GetDataPath() const
{
  return GetDataPath(name);
}

RString RModule::GetDataPath(const RString& subFolder)
{
  const RString folder =
    GuardedCall("RModule::GetDataPath", RString(),
                [&] { return GetAbsolutePath(CombinePath(RFile::GetSystemPath(RFile::kUserData), subFolder)); });
  return folder.IsEmpty() ? folder : CreatedFolder(folder, "RModule::GetDataPath");
}

RString RModule::GetGlobalDataPath()
{
  const RString folder = GuardedCall("RModule::GetGlobalDataPath", RString(), [] {
    return GetAbsolutePath(CombinePath(RFile::GetSystemPath(RFile::kUserData), RString("Data")));
  });
  return folder.IsEmpty() ? folder : CreatedFolder(folder, "RModule::GetGlobalDataPath");
}

RString RModule::LoadDocumentation(const RString& documentName) const
{
  return GuardedCall("RModule::LoadDocumentation", RString(), [&] {
    const RString global = GetGlobalDataPath();
    if (global.IsEmpty())
      return RString();
    const RString file = CombinePath(CombinePath(global, documentationFolder), documentName + RString(".txt"));
    if (!FileExists(file))
      return RString();
    RStdFileStream stream(file, RStdFileStream::kRead);
    RString text = stream.ReadAllText(true);
    stream.Close();
    return text;
  });
}

// ---- process-wide module ----

RModule* RGetModule()
{
  return moduleInstance.load();
}

void RSetModuleFactory(RModuleFactory factory)
{
  moduleFactory.store(factory);
}

void RSetLibraryInstanceHandle(const void* handle)
{
  libraryInstance.store(handle);
}

void RSetFontLibraryHooks(void (*start)(), void (*end)())
{
  fontStart = start;
  fontEnd = end;
}

void RCreateModuleInstance()
{
  RModule* created = GuardedCall("RCreateModuleInstance", static_cast<RModule*>(nullptr), []() -> RModule* {
    const RModuleFactory factory = moduleFactory.load();
    return factory ? factory() : nullptr;
  });
  if (!created)
    return;
  const void* handle = libraryInstance.load();
  // Without a stored handle: this code's own file, the library it is linked into.
  created->instanceHandle = handle ? handle : reinterpret_cast<const void*>(&RCreateModuleInstance);
  moduleInstance.store(created);
}

void RLoadGlobalResources()
{
  GuardedStep("RLoadGlobalResources", [] {
    RModule* module = moduleInstance.load();
    const RResourceImage image = RGetEmbeddedResourceImage();
    if (!module || !image.data)
      return;
    RMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(image.data), image.size);
    module->resources.LoadFromMemory(stream);
  });
}

namespace
{
RLock& SetupLock()
{
  static RLock setupLock;
  return setupLock;
}
}

void REnsureModuleInstance()
{
  RSynchronizerGuard guard(SetupLock(), -1);
  if (moduleInstance.load())
    return;
  RCreateModuleInstance();
  RModule* module = moduleInstance.load();
  if (!module)
    return;
  RLoadGlobalResources();
  GuardedStep("RModule::Initialize", [&] { module->Initialize(); });
}

void RDestroyModuleInstance()
{
  // Stopped work ends within milliseconds; only a name lookup may hold a thread longer.
  constexpr int32_t BackgroundWorkGrace = 1000;
  REndBackgroundWork(BackgroundWorkGrace);
  RModule* module = moduleInstance.exchange(nullptr);
  GuardedStep("DllMain", [&] { delete module; });
  // The last instance or the library's unload also ends the measuring of FFT plans.
  RFFTWPlanCache::StopMeasuring();
}

RModule* RInitializeLibraryModule(RLibraryInitData* data)
{
  return GuardedCall("RLibraryDLLInitialize", static_cast<RModule*>(nullptr), [&]() -> RModule* {
    if (!data)
      return nullptr;
    if (data->allocators)
      ReplaceAllocatorTable(*data->allocators);
    REventSystemLock::SetLock(data->sharedLock);
    RSynchronizerGuard guard(SetupLock(), -1);
    if (!moduleInstance.load())
    {
      RCreateModuleInstance();
      RModule* module = moduleInstance.load();
      if (!module)
        return nullptr;
      module->path = data->libraryPath;
      module->Initialize();
    }
    return moduleInstance.load();
  });
}
