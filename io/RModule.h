#pragma once

#include <cstdint>

#include "foundation/RMemory.h"
#include "foundation/RObject.h"
#include "foundation/RString.h"
#include "foundation/RSynchronizer.h"
#include "io/RResourceContainer.h"

class RModule;

// Argument record of the named services: four slots {kind, value}. Kind 1 is a value the
// record does not own, kind 2 an owned object deleted with the record.
struct RPluginCallArguments
{
  enum { kEmpty = 0, kBorrowed = 1, kOwned = 2 };
  struct Slot
  {
    int32_t kind = kEmpty;
    void* value = nullptr;
  };

  RPluginCallArguments() = default;
  ~RPluginCallArguments();
  RPluginCallArguments(const RPluginCallArguments&) = delete;
  RPluginCallArguments& operator=(const RPluginCallArguments&) = delete;

  // Kind 2 values must be RObjects.
  void Set(int32_t index, int32_t kind, void* value);
  void* GetValue(int32_t index) const { return slots[index].value; }

  Slot slots[4];
};

// What a loading library of the framework hands to a loaded one's RLibraryDLLInitialize.
struct RLibraryInitData
{
  const RAllocatorTable* allocators;
  RSynchronizer* sharedLock;
  RString libraryPath;
};

using RLibraryInitializeFunction = RModule* (*)(RLibraryInitData* data);

// A library the framework loaded itself.
class RDynamicLibrary
{
public:
  RDynamicLibrary() = default;
  ~RDynamicLibrary();
  RDynamicLibrary(const RDynamicLibrary&) = delete;
  RDynamicLibrary& operator=(const RDynamicLibrary&) = delete;

  // Throws "Dynamic link library has not been loaded." without a handle.
  void EnsureLoaded() const;
  void* GetFunction(const RString& name) const;
  // Throws "The library does not support Ostrevo service access." without a module.
  int32_t CallService(const char* name, RPluginCallArguments* arguments) const;

  RString path;
  void* handle = nullptr;  // dlopen handle
  RModule* module = nullptr;
};

// The loaded plug-in library inside the framework: its file, name, resources,
// documentation folder, data folders and named services. One per process, created by
// REnsureModuleInstance; its fields are written during set-up under that lock and read
// afterwards. [any thread after set-up]
class RModule : public RObject
{
public:
  using ServiceHandler = int32_t (*)(RModule* module, RPluginCallArguments* arguments);
  static constexpr int32_t kMaxServices = 64;

  RModule();
  ~RModule() override;

  virtual void DLLLoaded(RDynamicLibrary& library);
  // Path from the library's own file, the built-in resources (or the "rrf" file beside
  // the library when there are none) and the name. Never throws.
  virtual void Initialize();
  virtual void* GetReserved();
  virtual void RegisterAllPlugins(const RString& text);

  // -1 when no service has the name (A-Z case ignored).
  int32_t CallService(const char* name, RPluginCallArguments* arguments);
  // name is a static text the table does not own; throws when the table is full.
  void AddService(const char* name, ServiceHandler handler);
  int32_t GetServiceCount() const { return m_serviceCount; }

  // The per-user data folders, created when asked for; empty when there is no per-user
  // folder. [any thread]
  RString GetDataPath() const;
  static RString GetDataPath(const RString& subFolder);
  static RString GetGlobalDataPath();
  // Text of <global data>/<documentation folder>/<name>.txt; empty when missing.
  RString LoadDocumentation(const RString& name) const;

  RString path;
  RString name;
  RResourceContainer resources;
  RString documentationFolder;
  const void* instanceHandle = nullptr;  // an address inside the library file

private:
  struct Service
  {
    const char* name;
    ServiceHandler handler;
  };
  Service m_services[kMaxServices] = {};
  int32_t m_serviceCount = 0;
};

// The process's module; null until created and after destruction. [any thread]
RModule* RGetModule();

// Makes the modules of this library: the product installs its factory before any host
// entry. [before the first REnsureModuleInstance]
using RModuleFactory = RModule* (*)();
void RSetModuleFactory(RModuleFactory factory);

// Set by the library's entry point: an address inside the library, for RCreateModuleInstance.
void RSetLibraryInstanceHandle(const void* handle);

// Creates the product's module with the factory and makes it the module; leaves none
// when that fails. [under the set-up lock]
void RCreateModuleInstance();
// Loads the built-in resource image into the module's resources, in place. Never throws.
void RLoadGlobalResources();
// Creates and initialises the module once, under a static lock. [any thread]
void REnsureModuleInstance();
// Ends the background work first (its sockets' waits return at once, its threads are joined
// within a bound) and the FFT plan cache's worker, so that none runs on once the last instance
// has gone or the library is unloaded; then deletes the module through its virtual destructor
// and clears the pointer. [library detach, last instance]
void RDestroyModuleInstance();
// The work of the export RLibraryDLLInitialize: takes the loading library's allocator
// table and shared lock, creates and initialises the module when there is none, and
// returns it; null on failure. [the loading library's thread]
RModule* RInitializeLibraryModule(RLibraryInitData* data);

// The font library instance the module starts and ends; the font code installs them.
void RSetFontLibraryHooks(void (*start)(), void (*end)());
