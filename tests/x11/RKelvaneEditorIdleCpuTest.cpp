// What idle editors cost a real host: a VST 2 host process of this program's own loads the built
// plug-in, plays audio through it in real time and idles its editors in X11 windows on a private
// Xvfb, as a host does. The host's processor time (getrusage of the whole process, every thread)
// over a fixed stretch of seconds is measured with the editors open and without them; processor
// time does not grow when a loaded machine stretches the wall time, so the goals hold under load.
// Both figures are stated, with the process's writes (the editors' requests to the display) and
// the processor time of the longest single idle call of an editor, from the first after they
// opened: none holds the host's loop for a frame of the display. A host window that is destroyed or unmapped costs next to nothing and is sent nothing, and the
// editor shows again when it is mapped again; so too when the host's window we are in stays
// mapped and its top-level window is unmapped, or iconified by a window manager.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "X11TestSupport.h"
#include "platform/vst2/Vst2Interface.h"
#include "support/ProgramRun.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double SampleRate = 48000.0;
constexpr int32_t BlockSize = 512;
// How often the host's loop idles its editors, as a host's user-interface timer does.
constexpr auto IdlePeriod = std::chrono::milliseconds(20);
constexpr auto Settle = std::chrono::milliseconds(2000);
constexpr auto Measured = std::chrono::milliseconds(5000);
// The processor time one idle call of an editor may take, well within a frame of the display.
constexpr double LongestIdleCallMs = 4.0;
// Sanitizer builds run many times slower: they state the figures and hold no goal of cost.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool CostGoalsHold = false;
#else
constexpr bool CostGoalsHold = true;
#endif

// What becomes of the host's windows once the editors have settled.
enum class HostWindows
{
  Shown,
  Destroyed,
  Unmapped,
  // The editor is in a window inside the host's top-level window, which is unmapped (no window
  // manager), or iconified by the manager, and is restored afterwards.
  TopLevelUnmapped,
  TopLevelIconified,
};

bool InsideTopLevel(HostWindows windows)
{
  return windows == HostWindows::TopLevelUnmapped || windows == HostWindows::TopLevelIconified;
}

// One plug-in instance of the host and the transport it sees.
struct Track
{
  AEffect* effect = nullptr;
  VstTimeInfo time{};
  std::atomic<double> position{0.0};  // [audio thread] writes, [any thread] reads
  uint32_t window = 0;  // the editor's
  uint32_t top = 0;  // the top-level window around it
};

VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  Track* track = effect != nullptr ? static_cast<Track*>(effect->user) : nullptr;
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetTime:
  {
    if (track == nullptr)
      return 0;
    VstTimeInfo& t = track->time;
    t = VstTimeInfo{};
    t.samplePos = track->position.load();
    t.sampleRate = SampleRate;
    t.tempo = 120.0;
    t.ppqPos = t.samplePos / SampleRate * 2.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    return reinterpret_cast<VstIntPtr>(&t);
  }
  case audioMasterGetSampleRate:
    return static_cast<VstIntPtr>(SampleRate);
  case audioMasterGetBlockSize:
    return BlockSize;
  default:
    return 0;
  }
}

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
{
  return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
}

double ProcessSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The processor time of the calling thread: what one call took, however long a loaded machine
// made it wait.
double ThreadSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The write system calls of the whole process so far: with the host's own loop writing nothing,
// those are the requests an editor sends the display, a batch per paint.
int64_t ProcessWrites()
{
  std::FILE* file = std::fopen("/proc/self/io", "r");
  if (file == nullptr)
    return -1;
  char line[128];
  long long writes = -1;
  while (std::fgets(line, sizeof line, file) != nullptr)
    if (std::sscanf(line, "syscw: %lld", &writes) == 1)
      break;
  std::fclose(file);
  return writes;
}

// The host: tracks instances on one audio thread playing a tone in real time, the editors (when
// asked) in windows of their own idled by the main loop. It prints its processor time over the
// measured stretch in percent of a core, how many pixels of the first window changed over it, how
// many writes the process made meanwhile, and the longest of the editors' idle calls in ms.
[[noreturn]] void RunHost(int32_t tracks, bool editors, HostWindows windows)
{
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection))
    _exit(10);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  void* library = dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  auto main = library != nullptr ? reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
  if (main == nullptr)
    _exit(11);
  std::vector<Track> all(static_cast<size_t>(tracks));
  for (size_t n = 0; n < all.size(); ++n)
  {
    Track& track = all[n];
    track.effect = main(&HostCallback);
    if (track.effect == nullptr)
      _exit(12);
    track.effect->user = &track;
    Dispatch(track.effect, effOpen);
    Dispatch(track.effect, effSetSampleRate, 0, nullptr, float(SampleRate));
    Dispatch(track.effect, effSetBlockSize, BlockSize);
    Dispatch(track.effect, effMainsChanged, 1);
    Dispatch(track.effect, effStartProcess);
    if (!editors)
      continue;
    ERect* rect = nullptr;
    if (Dispatch(track.effect, effEditGetRect, 0, &rect) == 0 || rect == nullptr)
      _exit(13);
    // One above the other, so that each window shows on the display whole.
    const auto width = uint16_t(rect->right - rect->left), height = uint16_t(rect->bottom - rect->top);
    track.top = x11test::MakeHostWindow(connection, screen, 40, int16_t(40 + 440 * n), width, height);
    track.window = track.top;
    if (InsideTopLevel(windows))
    {
      track.window = xcb_generate_id(connection);
      xcb_create_window(connection, XCB_COPY_FROM_PARENT, track.window, track.top, 0, 0, width, height, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
      xcb_map_window(connection, track.window);
    }
    xcb_map_window(connection, track.top);
    x11test::Sync(connection);
    if (windows == HostWindows::TopLevelIconified)
    {
      // Managed: the manager gave it its state. One just started may miss the first request.
      const uint32_t state = x11test::Atom(connection, "WM_STATE");
      const auto deadline = Clock::now() + std::chrono::seconds(20);
      for (auto asked = Clock::now(); x11test::PropertyWord(connection, track.top, state) == 0;)
      {
        if (Clock::now() > deadline)
          _exit(15);
        if (Clock::now() - asked > std::chrono::seconds(1))
        {
          xcb_unmap_window(connection, track.top);
          xcb_map_window(connection, track.top);
          asked = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (Dispatch(track.effect, effEditOpen, 0, reinterpret_cast<void*>(uintptr_t(track.window))) == 0)
      _exit(14);
  }

  std::atomic<bool> playing{true};
  std::thread audio([&] {
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c)
    {
      in[c].resize(BlockSize);
      out[c].resize(BlockSize);
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(BlockSize / SampleRate));
    auto next = Clock::now();
    int64_t played = 0;
    while (playing.load())
    {
      for (int32_t i = 0; i < BlockSize; ++i)
      {
        // A tone whose level rises and falls, so that the meters move.
        const double t = double(played + i) / SampleRate;
        const float x = float((0.3 + 0.25 * std::sin(t * 4.4)) * std::sin(double(played + i) * 0.0577));
        in[0][size_t(i)] = x;
        in[1][size_t(i)] = -0.7f * x;
      }
      for (Track& track : all)
      {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        track.effect->processReplacing(track.effect, inputs, outputs, BlockSize);
        track.position.store(double(played + BlockSize));
      }
      played += BlockSize;
      next += period;
      // A host that fell far behind (a loaded machine) starts its clock afresh.
      if (Clock::now() - next > std::chrono::milliseconds(200))
        next = Clock::now();
      std::this_thread::sleep_until(next);
    }
  });

  // Every idle call of the editors counts, from the first after they opened.
  double longestIdle = 0.0;
  auto idleFor = [&](Clock::duration span) {
    const auto end = Clock::now() + span;
    auto next = Clock::now();
    while (Clock::now() < end)
    {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
      for (Track& track : all)
        if (editors)
        {
          const double called = ThreadSeconds();
          Dispatch(track.effect, effEditIdle);
          longestIdle = std::max(longestIdle, ThreadSeconds() - called);
        }
      next += IdlePeriod;
      if (Clock::now() > next)
        next = Clock::now();
      std::this_thread::sleep_until(next);
    }
  };
  auto picture = [&] { return editors ? x11test::Screenshot(connection, all[0].window) : RWin32TestDriver::Image{}; };
  // Idles until every top-level window's map state is as asked, or 10 s.
  auto idleUntilTopLevels = [&](bool viewable) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    auto reached = [&] {
      for (const Track& track : all)
        if ((x11test::MapState(connection, track.top) == XCB_MAP_STATE_VIEWABLE) != viewable)
          return false;
      return true;
    };
    while (!reached())
    {
      if (Clock::now() > deadline)
        _exit(16);
      idleFor(IdlePeriod);
    }
  };

  idleFor(Settle);
  if (editors && windows != HostWindows::Shown)
  {
    for (Track& track : all)
      if (windows == HostWindows::Destroyed)
        xcb_destroy_window(connection, track.window);
      else if (windows == HostWindows::Unmapped)
        xcb_unmap_window(connection, track.window);
      else if (windows == HostWindows::TopLevelUnmapped)
        xcb_unmap_window(connection, track.top);
      else
        x11test::AskManager(connection, screen->root, track.top, "WM_CHANGE_STATE", 3);  // iconic
    x11test::Sync(connection);
    if (InsideTopLevel(windows))
      idleUntilTopLevels(false);
    idleFor(std::chrono::milliseconds(500));
  }
  const RWin32TestDriver::Image before = windows == HostWindows::Shown ? picture() : RWin32TestDriver::Image{};
  const double busyBefore = ProcessSeconds();
  const int64_t writesBefore = ProcessWrites();
  const auto start = Clock::now();
  idleFor(Measured);
  const double busy = ProcessSeconds() - busyBefore;
  const int64_t writes = ProcessWrites() - writesBefore;
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  int32_t changed = 0;
  if (windows == HostWindows::Shown)
    changed = x11test::Differences(before, picture());
  int32_t colours = 0;
  if (windows == HostWindows::Unmapped || InsideTopLevel(windows))
  {
    // Mapped again, or restored as a pager or a task bar asks, the editor shows again.
    for (Track& track : all)
      if (windows == HostWindows::TopLevelIconified)
        x11test::AskManager(connection, screen->root, track.top, "_NET_ACTIVE_WINDOW", 2);
      else
        xcb_map_window(connection, InsideTopLevel(windows) ? track.top : track.window);
    x11test::Sync(connection);
    if (InsideTopLevel(windows))
      idleUntilTopLevels(true);
    idleFor(std::chrono::milliseconds(500));
    const RWin32TestDriver::Image shown = picture();
    colours = int32_t(std::set<uint32_t>(shown.pixels.begin(), shown.pixels.end()).size());
  }
  playing.store(false);
  audio.join();
  for (Track& track : all)
  {
    if (editors)
      Dispatch(track.effect, effEditClose);
    Dispatch(track.effect, effStopProcess);
    Dispatch(track.effect, effMainsChanged, 0);
    Dispatch(track.effect, effClose);
  }
  std::printf("cpu %.3f changed %d colours %d writes %lld longest %.3f\n", 100.0 * busy / wall, changed, colours,
              static_cast<long long>(writes), 1000.0 * longestIdle);
  std::fflush(stdout);
  _exit(0);
}

// The test program itself is the host when started so, before any of its own statics exist.
constexpr const char* kHostSwitch = "KELVANE_IDLE_CPU_HOST";
const bool hostRun = [] {
  if (const char* run = std::getenv(kHostSwitch))
  {
    const int code = std::atoi(run);
    RunHost(code / 100, (code / 10) % 10 != 0, static_cast<HostWindows>(code % 10));
  }
  return false;
}();

struct HostFigures
{
  double cpu = -1.0;
  int32_t changed = -1;
  int32_t colours = -1;
  long long writes = -1;
  double longestIdleMs = -1.0;  // the processor time of the longest idle call of an editor
};

HostFigures Measure(int32_t tracks, bool editors, HostWindows windows)
{
  (void)hostRun;
  const std::string code = std::to_string(tracks * 100 + (editors ? 10 : 0) + static_cast<int>(windows));
  ::setenv(kHostSwitch, code.c_str(), 1);
  ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
  const ProgramResult result = RunProgram(std::filesystem::read_symlink("/proc/self/exe"), "");
  ::unsetenv(kHostSwitch);
  HostFigures figures;
  const size_t at = result.output.find("cpu ");
  EXPECT_EQ(result.status, 0) << result.output;
  if (at == std::string::npos ||
      std::sscanf(result.output.c_str() + at, "cpu %lf changed %d colours %d writes %lld longest %lf", &figures.cpu,
                  &figures.changed, &figures.colours, &figures.writes, &figures.longestIdleMs) != 5)
    ADD_FAILURE() << result.output;
  return figures;
}

struct Case
{
  const char* name;
  int32_t tracks;
  HostWindows windows;
  bool manager;
  double limit;  // percent of a core the editors may add to the host
};

class RKelvaneEditorIdleCpu : public ::testing::TestWithParam<Case>
{
};

TEST_P(RKelvaneEditorIdleCpu, TheEditorsAddLittleToTheHostsProcessorTime)
{
  const Case& c = GetParam();
  if (RXvfb::Display().empty())
    GTEST_SKIP() << "no Xvfb";
  if (c.manager && !ROpenbox::Running())
    GTEST_SKIP() << "no openbox";
  // A loaded machine (other processes on the cores, the caches shared) only adds to a figure, so
  // the goal is met when one of up to three pairs of runs meets it.
  HostFigures without, with;
  for (int32_t pair = 0; pair < 3; ++pair)
  {
    without = Measure(c.tracks, false, HostWindows::Shown);
    with = Measure(c.tracks, true, c.windows);
    std::printf("%s: the host with %d track(s) playing takes %.2f %% of a core without editors, %.2f %% with them "
                "(%+.2f); it writes %lld times without them, %lld times with them; the longest idle call %.2f ms\n",
                c.name, c.tracks, without.cpu, with.cpu, with.cpu - without.cpu, without.writes, with.writes,
                with.longestIdleMs);
    if (!CostGoalsHold || (with.cpu - without.cpu <= c.limit && with.longestIdleMs <= LongestIdleCallMs))
      break;
  }
  RecordProperty("WithoutEditors", std::to_string(without.cpu));
  RecordProperty("WithEditors", std::to_string(with.cpu));
  RecordProperty("WritesWithEditors", std::to_string(with.writes));
  RecordProperty("LongestIdleCallMs", std::to_string(with.longestIdleMs));
  if (CostGoalsHold)
  {
    EXPECT_LE(with.cpu - without.cpu, c.limit);
    // The first paint too, and those of every editor: none holds the host's loop for long.
    EXPECT_LE(with.longestIdleMs, LongestIdleCallMs);
  }
  // Shown, the editor still follows the audio (its meters and graph); mapped again, it shows.
  if (c.windows == HostWindows::Shown)
  {
    EXPECT_GT(with.changed, 0);
  }
  if (c.windows == HostWindows::Unmapped || InsideTopLevel(c.windows))
  {
    EXPECT_GT(with.colours, 16);
  }
  // Off the display, the editor sends the display (next to) nothing; shown, a batch per paint.
  if (c.windows != HostWindows::Shown)
  {
    EXPECT_LT(with.writes, Measured / std::chrono::seconds(1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, RKelvaneEditorIdleCpu,
    ::testing::Values(Case{"OneEditor", 1, HostWindows::Shown, false, 3.0},
                      // Each further editor costs no more than the first.
                      Case{"TwoEditors", 2, HostWindows::Shown, false, 2.0},
                      Case{"OneEditorWindowDestroyed", 1, HostWindows::Destroyed, false, 1.5},
                      Case{"OneEditorWindowUnmapped", 1, HostWindows::Unmapped, false, 1.5},
                      Case{"OneEditorTopLevelUnmapped", 1, HostWindows::TopLevelUnmapped, false, 1.5},
                      // Last: the manager stays on the display for the program's life.
                      Case{"OneEditorUnderOpenbox", 1, HostWindows::Shown, true, 3.0},
                      Case{"OneEditorTopLevelIconified", 1, HostWindows::TopLevelIconified, true, 1.5}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace
