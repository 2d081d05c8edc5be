#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RLock.h"
#include "foundation/RMemory.h"
#include "io/RModule.h"
#include "platform/vst2/Vst2Interface.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/host/RPluginHost.h"
#include "support/RStringPrint.h"
#include "support/TempFolder.h"
#include "support/ThreadTestSupport.h"

namespace
{
const char* const exportedNames[] = {"VSTPluginMain", "main", "GetPluginFactory", "InitDll", "ExitDll",
                                     "RLibraryDLLInitialize", "RKelvaneAudioEffectPluginInterface",
                                     "ModuleEntry", "ModuleExit"};

// The defined global symbols of an ELF file's dynamic symbol table.
std::set<std::string> DynamicExports(const char* path)
{
  std::set<std::string> names;
  const int file = open(path, O_RDONLY);
  if (file < 0)
    return names;
  struct stat info{};
  fstat(file, &info);
  void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
  close(file);
  if (mapped == MAP_FAILED)
    return names;
  const auto* bytes = static_cast<const uint8_t*>(mapped);
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes);
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
  for (int32_t i = 0; i < header->e_shnum; ++i)
  {
    if (sections[i].sh_type != SHT_DYNSYM)
      continue;
    const char* strings = reinterpret_cast<const char*>(bytes + sections[sections[i].sh_link].sh_offset);
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes + sections[i].sh_offset);
    const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 1; s < count; ++s)
    {
      const int binding = ELF64_ST_BIND(symbols[s].st_info);
      if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
        names.insert(strings + symbols[s].st_name);
    }
  }
  munmap(mapped, static_cast<size_t>(info.st_size));
  return names;
}

using InitDllFunction = int32_t (*)();
using GetFactoryFunction = void* (*)();
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();

VstIntPtr VersionZero(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float)
{
  return 0;
}

std::atomic<int32_t> versionRequests{0};
VstIntPtr Version2400(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  if (opcode == audioMasterVersion)
    ++versionRequests;
  return 2400;
}

// Loads the built plug-in once for the suite, in a private HOME.
class RKelvaneLibraryTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    home = new TempFolder("kelvane-library");
    setenv("HOME", home->GetPath().c_str(), 1);
    setenv("XDG_DATA_HOME", home->Path("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home->Path("config").c_str(), 1);
    library = dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  }
  static void TearDownTestSuite()
  {
    if (library != nullptr)
      dlclose(library);
    library = nullptr;
    delete home;
    home = nullptr;
  }
  template <class F>
  static F Find(const char* name)
  {
    return reinterpret_cast<F>(dlsym(library, name));
  }

  static inline void* library = nullptr;
  static inline TempFolder* home = nullptr;
};

TEST_F(RKelvaneLibraryTest, ExportsOnlyTheHostEntries)
{
  ASSERT_NE(library, nullptr) << dlerror();
  const std::set<std::string> expected(std::begin(exportedNames), std::end(exportedNames));
  EXPECT_EQ(DynamicExports(KELVANE_LIBRARY), expected);
  for (const char* name : exportedNames)
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  EXPECT_EQ(dlsym(library, "main"), dlsym(library, "VSTPluginMain"));
  EXPECT_EQ(dlsym(library, "InitDll"), dlsym(library, "ExitDll"));
  EXPECT_EQ(dlsym(library, "RCreateModuleInstance"), nullptr);
}

TEST_F(RKelvaneLibraryTest, SimpleEntries)
{
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(Find<InitDllFunction>("InitDll")(), 1);
  EXPECT_EQ(Find<InitDllFunction>("ExitDll")(), 1);
  EXPECT_TRUE(Find<ModuleEntryFunction>("ModuleEntry")(library));
  EXPECT_TRUE(Find<ModuleExitFunction>("ModuleExit")());
  auto vstMain = Find<VstPluginMainProc>("VSTPluginMain");
  EXPECT_EQ(vstMain(&VersionZero), nullptr);
  EXPECT_EQ(vstMain(nullptr), nullptr);
}

TEST_F(RKelvaneLibraryTest, LibraryInitialisationMakesOneModule)
{
  ASSERT_NE(library, nullptr);
  auto initialize = Find<RLibraryInitializeFunction>("RLibraryDLLInitialize");
  auto vstMain = Find<VstPluginMainProc>("VSTPluginMain");
  // The module keeps the handed-over lock while it is loaded, as a host framework's lives for
  // the process.
  static RLock sharedLock;
  RLibraryInitData data{&GetAllocatorTable(), &sharedLock, RString("/nowhere/RKelvane.so")};

  // Hosts and a framework library asking at once get one module.
  std::vector<RModule*> seen(8, nullptr);
  std::vector<AEffect*> effects(8, nullptr);
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 2; ++t)
  {
    threads.emplace_back([&, t] {
      for (int32_t i = 0; i < 4; ++i)
      {
        effects[t * 4 + i] = vstMain(&Version2400);
        RLibraryInitData copy{data.allocators, data.sharedLock, data.libraryPath};
        seen[t * 4 + i] = initialize(&copy);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_GE(versionRequests.load(), 8);
  ASSERT_NE(seen[0], nullptr);
  for (RModule* module : seen)
    EXPECT_EQ(module, seen[0]);
  for (AEffect* effect : effects)
    ASSERT_NE(effect, nullptr);
  RModule* module = seen[0];
  EXPECT_EQ(module->name, RString("Ostrevo RKelvane"));
  EXPECT_EQ(module->documentationFolder, RString("DocEffects"));
  // Initialize takes the path from the library file itself.
  const std::u16string path = Units(module->path);
  EXPECT_EQ(std::filesystem::path(std::string(path.begin(), path.end())).filename().string(),
            std::filesystem::path(KELVANE_LIBRARY).filename().string());
  EXPECT_EQ(initialize(nullptr), nullptr);
  for (AEffect* effect : effects)
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// The threads of the process.
int32_t ThreadCount()
{
  int32_t count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr)
    return -1;
  while (const dirent* entry = readdir(tasks))
    count += entry->d_name[0] != '.' ? 1 : 0;
  closedir(tasks);
  return count;
}

// The instances' threads (the detection worker among them) are made with the first instance and
// end with the last one's close, so that the library unloads without a thread of its own left.
TEST_F(RKelvaneLibraryTest, TheLastInstancesCloseEndsItsThreads)
{
  ASSERT_NE(library, nullptr);
  auto vstMain = Find<VstPluginMainProc>("VSTPluginMain");
  // A sanitizer's runtime makes a thread of its own with the process's first one.
  std::thread([] {}).join();
  const int32_t before = ThreadCount();
  AEffect* effects[2] = {vstMain(&Version2400), vstMain(&Version2400)};
  for (AEffect* effect : effects)
  {
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  EXPECT_GT(ThreadCount(), before);
  effects[0]->dispatcher(effects[0], effClose, 0, 0, nullptr, 0.0f);
  EXPECT_GT(ThreadCount(), before);
  effects[1]->dispatcher(effects[1], effClose, 0, 0, nullptr, 0.0f);
  WaitUntil([&] { return ThreadCount() <= before; }, 30000);
  EXPECT_EQ(ThreadCount(), before);
}

struct ProtocolResult
{
  int32_t created = 0;
  int32_t failures = 0;
};

// Creates, talks to and destroys plug-ins through the product's entry function.
void DriveProtocol(RPluginEntryFunction entry, int32_t rounds, ProtocolResult& result)
{
  for (int32_t i = 0; i < rounds; ++i)
  {
    RPluginSystem system;
    RPluginHost* host = nullptr;
    if (system.CreatePlugin(entry, "RKelvane", host) != 0 || host == nullptr)
    {
      ++result.failures;
      continue;
    }
    ++result.created;
    auto* effectHost = static_cast<RAudioEffectPluginHost*>(host);
    RPlugin* plugin = reinterpret_cast<RPlugin*>(host->GetPluginObject());
    if (plugin == nullptr || host->state != &plugin->state ||
        effectHost->GetTail() != static_cast<RAudioEffectPlugin*>(plugin)->GetTail())
      ++result.failures;
    RPluginCallArguments prepare;
    double rate = 44100.0;
    RSetPluginArgument(prepare, 0, 2);
    RSetPluginArgument(prepare, 1, reinterpret_cast<intptr_t>(&rate));
    if (host->CallPlugin(100, &prepare) != 0)
      ++result.failures;
    RPluginCallArguments latency;
    if (host->CallPlugin(103, &latency) != 0)
      ++result.failures;
    host->NotifyParameterChanged(-1);
    effectHost->Update();
    delete host;  // command 1: the plug-in deletes itself
  }
}

TEST_F(RKelvaneLibraryTest, CommandProtocolFromTwoThreads)
{
  ASSERT_NE(library, nullptr);
  auto entry = Find<RPluginEntryFunction>("RKelvaneAudioEffectPluginInterface");
  ASSERT_NE(entry, nullptr);

  RPluginCallArguments none;
  const intptr_t object = entry(0, 7, &none);
  ASSERT_NE(object, 0);
  EXPECT_EQ(entry(object, 7, &none), object);
  const intptr_t state = entry(object, 2, &none);
  EXPECT_EQ(entry(object, 2, &none), state);
  EXPECT_EQ(entry(object, 105, &none), reinterpret_cast<RAudioEffectPlugin*>(object)->GetTail());
  EXPECT_EQ(entry(object, 99, &none), -1);
  EXPECT_EQ(entry(object, 1, &none), 0);

  ProtocolResult results[2];
  std::thread first([&] { DriveProtocol(entry, 200, results[0]); });
  std::thread second([&] { DriveProtocol(entry, 200, results[1]); });
  first.join();
  second.join();
  for (const ProtocolResult& result : results)
  {
    EXPECT_EQ(result.created, 200);
    EXPECT_EQ(result.failures, 0);
  }
}
}  // namespace
