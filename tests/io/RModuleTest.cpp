#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/RExceptionReporter.h"
#include "io/FileTestSupport.h"
#include "io/RBuiltInResources.h"
#include "io/RModule.h"
#include "io/RStdFileStream.h"
#include "io/RWindowsModule.h"
#include "io/ResourceTestSupport.h"

namespace fs = std::filesystem;

namespace
{

// The file the framework's code is linked into: this program, or the framework's shared library
// in builds that link the suites with one.
const char* FrameworkFile()
{
#ifdef KELVANE_FRAMEWORK_FILE
  return KELVANE_FRAMEWORK_FILE;
#else
  return "/proc/self/exe";
#endif
}

std::atomic<int> created{0};
std::atomic<int> initialized{0};
std::atomic<int> fontStarts{0};
std::atomic<int> fontEnds{0};
std::vector<std::string> reports;

class ProductModule : public RWindowsModule
{
public:
  ProductModule() { name = RString("Ostrevo RKelvane"); }
  void Initialize() override
  {
    documentationFolder = RString("DocEffects");
    RWindowsModule::Initialize();
    ++initialized;
  }
  void RegisterAllPlugins(const RString& text) override { registered = text; }
  RString registered = RString("none");
};

RModule* SlowProductFactory()
{
  ++created;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // widens the race
  return new ProductModule;
}

RModule* UnnamedFactory()
{
  return new RWindowsModule;
}

RModule* FailingFactory()
{
  throw RException(RString("no module today"));
}

class RModuleTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    created = initialized = fontStarts = fontEnds = 0;
    reports.clear();
    SetSystemExceptionObserver([](const RString& text) { reports.push_back(Utf8(text)); });
    image = RGetEmbeddedResourceImage();
  }
  void TearDown() override
  {
    RDestroyModuleInstance();
    RSetModuleFactory(nullptr);
    RSetLibraryInstanceHandle(nullptr);
    RSetFontLibraryHooks(nullptr, nullptr);
    RRegisterEmbeddedResourceImage(image.data, image.size);
    SetSystemExceptionObserver(nullptr);
    if (library)
      ::dlclose(library);
    TempHomeTest::TearDown();
  }

  // A copy of a real shared library at <home>/lib/Plug.so, loaded; an address inside it.
  const void* LoadPlugCopy()
  {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&zlibVersion), &info) || !info.dli_fname)
      return nullptr;
    fs::create_directories(Path("lib"));
    fs::copy_file(fs::canonical(info.dli_fname), Path("lib/Plug.so"));
    library = ::dlopen(Path("lib/Plug.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return library ? ::dlsym(library, "zlibVersion") : nullptr;
  }

  RResourceImage image{};
  void* library = nullptr;
};

TEST_F(RModuleTest, CreatedOnceWhenThreadsAskTogether)
{
  RSetModuleFactory(&SlowProductFactory);
  RSetFontLibraryHooks([] { ++fontStarts; }, [] { ++fontEnds; });
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      while (!go.load())
        std::this_thread::yield();
      REnsureModuleInstance();
      EXPECT_NE(RGetModule(), nullptr);  // nobody returns before the module exists
    });
  go = true;
  for (std::thread& t : threads)
    t.join();
  REnsureModuleInstance();
  EXPECT_EQ(created.load(), 1);
  EXPECT_EQ(initialized.load(), 1);
  EXPECT_EQ(fontStarts.load(), 1);

  auto* module = static_cast<ProductModule*>(RGetModule());
  ASSERT_NE(module, nullptr);
  // No stored handle: the module is the file this code is linked into.
  EXPECT_EQ(fs::canonical(Utf8(module->path)), fs::canonical(FrameworkFile()));
  EXPECT_EQ(module->name, RString("Ostrevo RKelvane"));
  EXPECT_EQ(module->documentationFolder, RString("DocEffects"));
  EXPECT_EQ(module->resources.GetResourceCount(), 28);
  EXPECT_TRUE(module->resources.IsBorrowed());
  EXPECT_EQ(module->GetServiceCount(), 3);
  EXPECT_TRUE(reports.empty());

  RDestroyModuleInstance();
  EXPECT_EQ(RGetModule(), nullptr);
  EXPECT_EQ(fontEnds.load(), 1);
}

TEST_F(RModuleTest, LoadingLibraryInitialisesTheModuleOnce)
{
  EXPECT_EQ(RInitializeLibraryModule(nullptr), nullptr);
  RSetModuleFactory(&SlowProductFactory);
  RLibraryInitData data{&GetAllocatorTable(), nullptr, RString("/somewhere/Plug.so")};
  RModule* first = RInitializeLibraryModule(&data);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, RGetModule());
  // Initialize replaced the handed path by the library's own file.
  EXPECT_EQ(fs::canonical(Utf8(first->path)), fs::canonical(FrameworkFile()));
  EXPECT_EQ(RInitializeLibraryModule(&data), first);
  REnsureModuleInstance();
  EXPECT_EQ(created.load(), 1);
  EXPECT_EQ(initialized.load(), 1);

  RDestroyModuleInstance();
  RSetModuleFactory(&FailingFactory);
  EXPECT_EQ(RInitializeLibraryModule(&data), nullptr);
  EXPECT_TRUE(reports.empty());
}

TEST_F(RModuleTest, DataFoldersAndDocumentation)
{
  RSetModuleFactory(&SlowProductFactory);
  REnsureModuleInstance();
  RModule* module = RGetModule();
  ASSERT_NE(module, nullptr);
  const RString data = module->GetDataPath();
  EXPECT_EQ(data, PathText(".local/share/Ostrevo/Ostrevo RKelvane"));
  EXPECT_TRUE(fs::is_directory(Path(".local/share/Ostrevo/Ostrevo RKelvane")));
  EXPECT_EQ(RModule::GetGlobalDataPath(), PathText(".local/share/Ostrevo/Data"));
  EXPECT_TRUE(fs::is_directory(Path(".local/share/Ostrevo/Data")));

  EXPECT_EQ(module->LoadDocumentation(RString("Missing")), RString());
  fs::create_directories(Path(".local/share/Ostrevo/Data/DocEffects"));
  WriteTextFile(Path(".local/share/Ostrevo/Data/DocEffects/Delay.txt"), "Line one\nLine two");
  EXPECT_EQ(module->LoadDocumentation(RString("Delay")), RString("Line one\nLine two"));

  // A folder that cannot be made gives no path, as when there is no per-user folder.
  WriteTextFile(Path(".local/share/Ostrevo/Blocked"), "x");
  EXPECT_EQ(RModule::GetDataPath(RString("Blocked/Inner")), RString());
  EXPECT_EQ(RModule::GetDataPath(RString("Blocked")), RString());
  EXPECT_EQ(RModule::GetDataPath(RString("Open/Inner")), PathText(".local/share/Ostrevo/Open/Inner"));
  // Without any per-user folder the paths are empty.
  ::unsetenv("HOME");
  EXPECT_EQ(RModule::GetDataPath(RString("x")), RString());
  EXPECT_EQ(module->LoadDocumentation(RString("Delay")), RString());
  EXPECT_TRUE(reports.empty());
}

TEST_F(RModuleTest, ResourceFileBesideTheLibrary)
{
  const void* inside = LoadPlugCopy();
  ASSERT_NE(inside, nullptr);
  const ContainerBytes fileContainer = MakeContainer(
    "<f><resources><resource id=\"fromfile\" offset=\"0\" size=\"3\"/></resources></f>", {1, 2, 3}, true);
  struct Row
  {
    bool image;
    const char* file;  // "good", "damaged" or none
    int32_t count;
    bool fromFile;
  };
  const Row rows[] = {{true, "good", 28, false}, {false, "good", 1, true}, {false, nullptr, 0, false},
                      {false, "damaged", 0, false}};
  for (const Row& r : rows)
  {
    SCOPED_TRACE(testing::Message() << "image " << r.image << ", file " << (r.file ? r.file : "none"));
    fs::remove(Path("lib/Plug.rrf"));
    if (r.file)
    {
      ContainerBytes bytes = fileContainer;
      if (std::string(r.file) == "damaged")
        bytes.resize(20);
      WriteTextFile(Path("lib/Plug.rrf"), std::string(bytes.begin(), bytes.end()));
    }
    RRegisterEmbeddedResourceImage(r.image ? image.data : nullptr, image.size);
    RSetModuleFactory(&UnnamedFactory);
    RSetLibraryInstanceHandle(inside);
    REnsureModuleInstance();
    RModule* module = RGetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->path, PathText("lib/Plug.so"));
    EXPECT_EQ(module->name, RString("Plug"));
    EXPECT_EQ(module->resources.GetResourceCount(), r.count);
    EXPECT_EQ(module->resources.HasResource(RString("fromfile")), r.fromFile);
    RDestroyModuleInstance();
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(RModuleTest, FailedCreationLeavesNoModule)
{
  RSetModuleFactory(&FailingFactory);
  REnsureModuleInstance();
  EXPECT_EQ(RGetModule(), nullptr);
  RSetModuleFactory([]() -> RModule* { throw 5; });
  REnsureModuleInstance();
  EXPECT_EQ(RGetModule(), nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("RCreateModuleInstance"), std::string::npos);
  RSetModuleFactory(nullptr);
  REnsureModuleInstance();
  EXPECT_EQ(RGetModule(), nullptr);
}

TEST_F(RModuleTest, NamedServices)
{
  ProductModule module;
  module.Initialize();
  ASSERT_EQ(module.GetServiceCount(), 3);

  const char text[] = "all plug-ins";
  for (const char* name : {"RRegisterAllPlugins", "rregisterallPLUGINS"})
  {
    RPluginCallArguments arguments;
    arguments.Set(0, RPluginCallArguments::kBorrowed, const_cast<char*>(text));
    module.registered = RString();
    EXPECT_EQ(module.CallService(name, &arguments), 0);
    EXPECT_EQ(module.registered, RString("all plug-ins"));
  }
  EXPECT_EQ(module.CallService("RRegisterAllPlugins", nullptr), 0);
  EXPECT_EQ(module.registered, RString());
  EXPECT_EQ(module.CallService("NoSuchService", nullptr), -1);
  EXPECT_EQ(module.CallService(nullptr, nullptr), -1);

  int marker = 0;
  {
    RPluginCallArguments arguments;
    arguments.Set(0, RPluginCallArguments::kBorrowed, &marker);
    EXPECT_EQ(module.CallService("RWINDOWSCONFIGURATION", &arguments), 0);
    EXPECT_EQ(static_cast<void*>(RGlobalWindows), static_cast<void*>(&marker));
  }
  {
    RPluginCallArguments arguments;
    arguments.Set(0, RPluginCallArguments::kBorrowed, const_cast<char*>("style"));
    EXPECT_EQ(module.CallService("RWindowsCreateStyle", &arguments), 0);  // no style in this system
    EXPECT_EQ(arguments.GetValue(1), nullptr);
    EXPECT_EQ(module.CallService("RWindowsRegisterStyle", &arguments), 0);
  }
  RGlobalWindows = nullptr;

  for (int i = 3; i < RModule::kMaxServices; ++i)
    module.AddService("Extra", [](RModule*, RPluginCallArguments*) { return 9; });
  EXPECT_THROW(module.AddService("Full", nullptr), RException);
  EXPECT_EQ(module.CallService("extra", nullptr), 9);
}

TEST_F(RModuleTest, WindowSystemOwnership)
{
  static int deleted = 0;
  deleted = 0;
  RDeleteWindowSystem = [](RWindows*) { ++deleted; };
  int object = 0;
  for (bool owns : {false, true})
  {
    RGlobalWindows = reinterpret_cast<RWindows*>(&object);
    {
      RWindowsModule module;
      module.ownsWindowSystem = owns;
    }
    EXPECT_EQ(deleted, owns ? 1 : 0);
    EXPECT_EQ(RGlobalWindows == nullptr, owns);
  }
  RGlobalWindows = nullptr;
  RDeleteWindowSystem = nullptr;
}

TEST_F(RModuleTest, DynamicLibraries)
{
  RDynamicLibrary unloaded;
  ExpectRException([&] { unloaded.GetFunction(RString("x")); }, RString("Dynamic link library has not been loaded."));
  ExpectRException([&] { unloaded.CallService("x", nullptr); }, RString("Dynamic link library has not been loaded."));

  ASSERT_NE(LoadPlugCopy(), nullptr);
  RDynamicLibrary loaded;
  loaded.path = PathText("lib/Plug.so");
  loaded.handle = ::dlopen(Path("lib/Plug.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(loaded.handle, nullptr);
  EXPECT_NE(loaded.GetFunction(RString("zlibVersion")), nullptr);
  EXPECT_EQ(loaded.GetFunction(RString("RLibraryDLLInitialize")), nullptr);
  RWindowsModule module;
  module.DLLLoaded(loaded);  // no export: no module, no error
  EXPECT_EQ(loaded.module, nullptr);
  ExpectRException([&] { loaded.CallService("RWindowsConfiguration", nullptr); },
                   RString("The library does not support Ostrevo service access."));
  ProductModule other;
  other.Initialize();
  loaded.module = &other;
  EXPECT_EQ(loaded.CallService("rregisterallplugins", nullptr), 0);
  loaded.module = nullptr;
  EXPECT_TRUE(reports.empty());
}
}  // namespace
