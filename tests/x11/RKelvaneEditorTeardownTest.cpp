// A host process that ends with the plug-in's VST 2 or VST 3 editor embedded in its X11 window, on a
// private Xvfb: the view removed by one of the host's own static objects after exit (when the
// library's statics are gone), never removed, or removed and the library unloaded first. Each
// process ends at once and cleanly.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "X11TestSupport.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Factory.h"
#include "tools/kelvane-host/Vst3PlugFrame.h"

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Clock = std::chrono::steady_clock;

enum class Ending
{
  RemovedByAHostStaticAfterExit,
  NeverRemoved,
  RemovedAndUnloadedBeforeExit,
};

enum class Interface
{
  Vst2,
  Vst3,
};

struct Case
{
  const char* name;
  Interface interface;
  Ending ending;
};

// What the host holds; the host's static clean-up releases it.
struct HostObjects
{
  void* library = nullptr;
  IPluginFactory* factory = nullptr;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;
  IPlugView* view = nullptr;
  Vst3PlugFrame* frame = nullptr;
  AEffect* effect = nullptr;
};
HostObjects objects;

VstIntPtr Vst2Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  return opcode == audioMasterVersion ? 2400 : 0;
}

VstIntPtr Dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr)
{
  return objects.effect->dispatcher(objects.effect, opcode, 0, value, ptr, 0.0f);
}

void RemoveAndRelease()
{
  if (objects.effect != nullptr)
  {
    Dispatch(effEditClose);
    Dispatch(effClose);
    objects.effect = nullptr;
  }
  if (objects.view != nullptr)
  {
    objects.view->removed();
    objects.view->setFrame(nullptr);
    objects.view->release();
    objects.view = nullptr;
  }
  if (objects.controller != nullptr)
  {
    objects.controller->terminate();
    objects.controller->release();
    objects.controller = nullptr;
  }
  if (objects.component != nullptr)
  {
    objects.component->release();
    objects.component = nullptr;
  }
  if (objects.factory != nullptr)
  {
    objects.factory->release();
    objects.factory = nullptr;
  }
}

[[noreturn]] void End(Ending ending)
{
  if (ending == Ending::RemovedAndUnloadedBeforeExit)
  {
    RemoveAndRelease();
    dlclose(objects.library);
  }
  std::exit(0);
}

// The child: a host that opens the editor in its window and ends as the case says. Answers the
// exit code on a failure before the ending.
[[noreturn]] void RunHost(Interface interface, Ending ending)
{
  // Registered before the library loads, so it runs after the library's own statics are gone.
  if (ending == Ending::RemovedByAHostStaticAfterExit)
    std::atexit(&RemoveAndRelease);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection))
    _exit(10);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 900, 400, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_map_window(connection, window);
  x11test::Sync(connection);
  objects.library = dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (objects.library == nullptr)
    _exit(11);
  if (interface == Interface::Vst2)
  {
    auto main = reinterpret_cast<VstPluginMainProc>(dlsym(objects.library, "VSTPluginMain"));
    objects.effect = main != nullptr ? main(&Vst2Host) : nullptr;
    if (objects.effect == nullptr)
      _exit(17);
    Dispatch(effOpen);
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, &rect);
    if (Dispatch(effEditOpen, 0, reinterpret_cast<void*>(uintptr_t(window))) == 0)
      _exit(18);
    for (int round = 0; round < 5; ++round)
    {
      Dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    End(ending);
  }
  using GetFactory = IPluginFactory* (*)();
  auto get = reinterpret_cast<GetFactory>(dlsym(objects.library, "GetPluginFactory"));
  objects.factory = get != nullptr ? get() : nullptr;
  PClassInfo info{};
  if (objects.factory == nullptr || objects.factory->getClassInfo(0, &info) != kResultOk)
    _exit(12);
  void* made = nullptr;
  if (objects.factory->createInstance(info.cid, IComponent::iid, &made) != kResultOk || made == nullptr)
    _exit(13);
  objects.component = static_cast<IComponent*>(made);
  objects.component->initialize(nullptr);
  void* found = nullptr;
  if (objects.component->queryInterface(IEditController::iid.bytes, &found) != kResultOk || found == nullptr)
    _exit(14);
  objects.controller = static_cast<IEditController*>(found);
  objects.view = objects.controller->createView("editor");
  if (objects.view == nullptr)
    _exit(15);
  objects.frame = new Vst3PlugFrame;
  objects.view->setFrame(objects.frame);
  if (objects.view->attached(reinterpret_cast<void*>(uintptr_t(window)), kPlatformTypeX11EmbedWindowID) != kResultTrue)
    _exit(16);
  for (int round = 0; round < 5; ++round)
  {
    objects.frame->FireTimers();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  End(ending);
}

// The test program itself is the host when started so, before any of its own statics exist.
constexpr const char* kHostSwitch = "KELVANE_TEARDOWN_HOST";
const bool hostRun = [] {
  if (const char* ending = std::getenv(kHostSwitch))
    RunHost(static_cast<Interface>(std::atoi(ending) / 10), static_cast<Ending>(std::atoi(ending) % 10));
  return false;
}();

class RKelvaneEditorTeardown : public ::testing::TestWithParam<Case>
{
};

TEST_P(RKelvaneEditorTeardown, TheHostEndsAtOnceAndCleanly)
{
  if (RXvfb::Display().empty())
    GTEST_SKIP() << "no Xvfb";
  (void)hostRun;
  std::fflush(nullptr);
  const auto start = Clock::now();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    const std::string ending =
        std::to_string(static_cast<int>(GetParam().interface) * 10 + static_cast<int>(GetParam().ending));
    ::setenv(kHostSwitch, ending.c_str(), 1);
    ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
    // Plug-ins keep process-wide caches to the end; the process's leak check is not this test's.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl("/proc/self/exe", "teardown-host", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  pid_t ended = 0;
  // A hang is ended after a while and fails; an ending takes a small part of that, even on a
  // loaded machine.
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  if (ended == 0)
  {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the host still runs after " << took << " ms";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::printf("%s: the host ended after %lld ms\n", GetParam().name, static_cast<long long>(took));
}

INSTANTIATE_TEST_SUITE_P(Endings, RKelvaneEditorTeardown,
                         ::testing::Values(Case{"Vst3RemovedByAHostStaticAfterExit", Interface::Vst3,
                                                Ending::RemovedByAHostStaticAfterExit},
                                           Case{"Vst3NeverRemoved", Interface::Vst3, Ending::NeverRemoved},
                                           Case{"Vst3RemovedAndUnloadedBeforeExit", Interface::Vst3,
                                                Ending::RemovedAndUnloadedBeforeExit},
                                           Case{"Vst2ClosedByAHostStaticAfterExit", Interface::Vst2,
                                                Ending::RemovedByAHostStaticAfterExit},
                                           Case{"Vst2NeverClosed", Interface::Vst2, Ending::NeverRemoved},
                                           Case{"Vst2ClosedAndUnloadedBeforeExit", Interface::Vst2,
                                                Ending::RemovedAndUnloadedBeforeExit}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });
}  // namespace
