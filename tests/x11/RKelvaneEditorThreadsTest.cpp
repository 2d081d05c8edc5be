// The built plug-in driven through its VST 2 and VST 3 entries as a Linux host drives it with
// the editor open in the host's X11 window: the GUI thread idles the editor while XTest clicks
// and drags reach its controls (Analyse, the morph window, the Group field among them) and,
// once, open the MIDI settings window from the "Settings" menu and switch on a controller
// slot's learn, an audio thread processes a playing transport with a MIDI controller that the
// slot learns (the host's saved state must show it), two more instances of the same group
// play on audio threads of their own with other block sizes, and a further thread automates the parameters and saves and loads the state.
// Run under ThreadSanitizer it shows whether any of them reads what another is writing.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "X11TestSupport.h"
#include "graphics/bitmap/RImageFiles.h"
#include "platform/vst3/Vst3View.h"
#include "support/KelvaneLibraryHost.h"
#include "windowing/win32/RWindowPicture.h"

namespace
{
using namespace Steinberg;
using namespace kelvanehost;
using Clock = std::chrono::steady_clock;

constexpr int32_t BlockSize = 256;
// The first controller slot's "Enabled" parameter: both states keep it on, as a state holds
// only the slots that are on, so that a state saved shows what the slot learns.
constexpr int32_t FirstSlotEnabled = 1;
// The further members of the group, each on its own audio thread.
constexpr int32_t MemberBlockSizes[] = {64, 512};
constexpr int32_t HostX = 40, HostY = 30;
constexpr auto RunTime = std::chrono::milliseconds(1500);  // per interface

// Where a gesture's fractions lie: over the editor with no window of ours over it, over the
// editor while the morph window is shown, over the help menu or over the MIDI settings window.
enum class Place
{
  Editor,
  Morph,
  Menu,
  MidiSettings
};
// Where the user's hand goes, as fractions of the editor's size: the Delay, Maximum delay,
// Noise floor and Group fields dragged up and down; "Morph" opening the morph window, a drag of
// its handle (the window lies centred over the editor, its pad over the editor's lower right)
// and Escape closing it; clicks on the INV, Bypass all and Main track buttons and on the preset
// slots "B" and "A"; drags across the graph; and last Analyse. The morph window and Analyse
// leave the host's loop turning while they wait.
struct Gesture
{
  double x, y;
  int32_t dragY;  // 0: a click
  bool escape = false;  // Escape pressed instead
  Place place = Place::Editor;
  bool once = false;        // in the first round only
  bool awaitLearn = false;  // no input: waits until the host's state shows the learn
};
constexpr Gesture Gestures[] = {{0.77, 0.10, -40}, {0.60, 0.10, 30},  {0.36, 0.95, 0},
                                {0.60, 0.90, -40, false, Place::Morph}, {0.0, 0.0, 0, true, Place::Morph},
                                {0.95, 0.10, -25}, {0.95, 0.21, 0},  {0.12, 0.10, 30},
                                {0.25, 0.21, 0},   {0.42, 0.21, 0},   {0.11, 0.95, 0},   {0.09, 0.95, 0},
                                {0.30, 0.50, 20},  {0.12, 0.10, -30}, {0.77, 0.10, 50},  {0.95, 0.21, 0},
                                {0.42, 0.21, 0},
                                // "Settings", its menu's "MIDI settings", the controllers' "Enable" and
                                // "Learn", and "Ok" once the learn has shown.
                                {0.94, 0.026, 0, false, Place::Editor, true},
                                {0.5, 0.09, 0, false, Place::Menu, true},
                                {0.907, 0.048, 0, false, Place::MidiSettings, true},
                                {0.920, 0.119, 0, false, Place::MidiSettings, true},
                                {0.0, 0.0, 0, false, Place::Editor, true, true},
                                {0.5, 0.979, 0, false, Place::MidiSettings, true},
                                {0.08, 0.22, 0}};

// Whether a saved state, XML as it is or zlib-compressed within the bytes, has a controller
// slot that learnt the controller the audio thread moves (7; a slot starts at 1).
bool HoldsLearntController(const uint8_t* data, size_t size)
{
  const auto holds = [](const void* text, size_t length) {
    return std::string_view(static_cast<const char*>(text), length).find("Controller=\"7\"") != std::string_view::npos;
  };
  if (holds(data, size))
    return true;
  std::vector<Bytef> text(size_t(1) << 20);
  for (size_t start = 0; start + 2 < size; ++start)
  {
    if (data[start] != 0x78)
      continue;
    uLongf length = uLongf(text.size());
    if (uncompress(text.data(), &length, data + start, uLong(size - start)) == Z_OK && holds(text.data(), length))
      return true;
  }
  return false;
}

float Signal(int32_t c, int64_t n)
{
  return 0.5f * std::sin(0.0123f * float(n) * float(c + 1));
}

class RKelvaneEditorThreadsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (RXvfb::Display().empty())
      GTEST_SKIP() << "no Xvfb";
    const char* saved = std::getenv("DISPLAY");
    savedDisplay = saved != nullptr ? saved : "";
    hadDisplay = saved != nullptr;
    ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
    connection = xcb_connect(RXvfb::Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    hostWindow = x11test::MakeHostWindow(connection, screen, HostX, HostY, 1600, 700);
    xcb_map_window(connection, hostWindow);
    x11test::Sync(connection);
  }
  void TearDown() override
  {
    if (connection == nullptr)
      return;
    xcb_destroy_window(connection, hostWindow);
    xcb_disconnect(connection);
    if (hadDisplay)
      ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
      ::unsetenv("DISPLAY");
  }

  // The host's events drained.
  void ServiceHost()
  {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
      std::free(event);
  }
  // The next gesture over the editor of that size, as XTest input at screen positions.
  void NextGesture(int32_t width, int32_t height)
  {
    while (Gestures[gestures % std::size(Gestures)].once && gestures >= std::size(Gestures))
      ++gestures;
    TakeGesture(Gestures[gestures % std::size(Gestures)], width, height);
  }
  // The gesture's input; none while it waits for its window or the learn.
  void TakeGesture(const Gesture& g, int32_t width, int32_t height)
  {
    if (waitingSince == Clock::time_point())
      waitingSince = Clock::now();
    const bool late = Clock::now() - waitingSince > std::chrono::seconds(20);
    if (g.awaitLearn)
    {
      if (!learned && !late)
        return;
      waitingSince = Clock::time_point();
      ++gestures;
      loadsHeld = false;
      SaveRootPicture(learnPicture.c_str());
      return;
    }
    // A window that just opened or closed holds the hand back a moment, as a user's eye
    // does: a click the editor takes right after a window hides is dropped on purpose.
    if (!WindowsSettled() && !late)
      return;
    RECT area{HostX, HostY, HostX + width, HostY + height};
    if (g.place == Place::Editor)
    {
      // The editor's own input waits until the windows of ours that take it away are closed:
      // a loaded editor may take the click that closes one a good while after it was made.
      if ((IsShown(ShownWindow(Place::Morph)) || IsShown(ShownWindow(Place::MidiSettings))) && !late)
        return;
    }
    else
    {
      // A window the last gesture opens: waited for while the editor opens it, and a moment
      // given for the last click to be taken, as a user's eye does.
      const RECT shown = ShownWindow(g.place);
      if (g.place != Place::Morph)
        area = shown;
      if (Clock::now() - waitingSince < std::chrono::milliseconds(300) || !IsShown(shown))
      {
        if (!late)
          return;
        ADD_FAILURE() << "no window for gesture " << gestures;
      }
    }
    waitingSince = Clock::time_point();
    ++gestures;
    // A loaded state turns the controllers off again: none is loaded from the menu's choice
    // until the learn shows.
    if (g.place == Place::Menu)
      loadsHeld = true;
    if (g.escape)
    {
      x11test::FakeType(connection, U"\uFF1B");
      return;
    }
    const int32_t x = area.left + int32_t(g.x * (area.right - area.left)),
                  y = area.top + int32_t(g.y * (area.bottom - area.top));
    x11test::FakeMove(connection, screen->root, x, y);
    if (g.dragY == 0)
    {
      x11test::FakeButton(connection, 1);
      return;
    }
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (int32_t step = 1; step <= 4; ++step)
      x11test::FakeMove(connection, screen->root, x + step, y + g.dragY * step / 4);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
  }
  // Whether the shown top-level windows other than the host's stayed the same for a moment.
  bool WindowsSettled()
  {
    std::vector<uint32_t> shown;
    for (uint32_t xid : x11test::Children(connection, screen->root))
    {
      auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xid), nullptr);
      if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE && xid != hostWindow)
        shown.push_back(xid);
      std::free(attributes);
    }
    if (shown != shownWindows)
    {
      shownWindows = std::move(shown);
      shownChanged = Clock::now();
    }
    return Clock::now() - shownChanged >= std::chrono::milliseconds(300);
  }
  static bool IsShown(const RECT& window) { return window.right > window.left; }
  // The shown top-level window of the place: the tallest pop-up for the menu, the window of
  // its title for the morph window and the MIDI settings; empty while none is shown.
  RECT ShownWindow(Place place)
  {
    RECT found{};
    for (uint32_t xid : x11test::Children(connection, screen->root))
    {
      auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, xid), nullptr);
      const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (!viewable || xid == hostWindow)
        continue;
      const RECT r = x11test::RootRect(connection, screen->root, xid);
      if (place == Place::Menu ? x11test::OverrideRedirect(connection, xid) && r.bottom - r.top > std::max<LONG>(150, found.bottom - found.top)
                               : x11test::Property(connection, xid, XCB_ATOM_WM_NAME) ==
                                     (place == Place::Morph ? "ABCD morphing" : "MIDI settings"))
        found = r;
    }
    return found;
  }
  // The whole display, as a PNG file in the build folder.
  void SaveRootPicture(const char* name)
  {
    const std::string path = (std::filesystem::path(KELVANE_LIBRARY).parent_path() / name).string();
    RImageFiles::SavePNGFile(RWindowPictureBitmap(x11test::Screenshot(connection, screen->root)), RString::FromText(path.c_str()));
  }
  // The host's window as the display shows it, with our windows over it, as a PNG file in
  // the build folder.
  void SaveHostPicture(const char* name)
  {
    const std::string path = (std::filesystem::path(KELVANE_LIBRARY).parent_path() / name).string();
    RImageFiles::SavePNGFile(RWindowPictureBitmap(x11test::Screenshot(connection, hostWindow, screen->root)),
                             RString::FromText(path.c_str()));
  }
  // The GUI thread's loop for the run time: the host's events, its idle call, now and then a gesture.
  template <class IdleCall>
  void RunGui(int32_t width, int32_t height, IdleCall idle)
  {
    // Whole rounds of every gesture, at least one, however slow the build.
    const auto end = Clock::now() + RunTime, limit = Clock::now() + std::chrono::seconds(150);
    const auto roundOpen = [&] { return gestures < std::size(Gestures) || gestures % std::size(Gestures) != 0; };
    for (int32_t round = 0; (Clock::now() < end || roundOpen()) && Clock::now() < limit; ++round)
    {
      ServiceHost();
      idle();
      if (round % 3 == 0)
        NextGesture(width, height);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last release reaches the editor before it closes.
    for (int32_t round = 0; round < 20; ++round)
    {
      ServiceHost();
      idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The host's threads until the GUI loop ends: audio(played, inputs, outputs) plays a block
  // of the test signal, member(m, played, inputs, outputs) a block of further member m (of
  // MemberBlockSizes[m] samples) on its own thread, host(n) automates and answers whether it
  // loaded a state, idle() is the GUI thread's idle call. Then each has run, and the host's
  // window is pictured.
  template <class Audio, class MemberAudio, class Host, class IdleCall>
  void RunThreads(int32_t width, int32_t height, Audio audio, MemberAudio member, Host host, IdleCall idle,
                  const char* picture)
  {
    learnPicture = std::string("kelvane-editor-threads-learn-") + (picture + std::strlen("kelvane-editor-threads-"));
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0}, memberBlocks{0}, loads{0};
    // A track's loop: the test signal in blocks of the size, on the calling thread.
    auto play = [&](int32_t size, auto&& block) {
      std::vector<float> in[2], out[2];
      for (int32_t c = 0; c < 2; ++c)
      {
        in[c].resize(size_t(size));
        out[c].resize(size_t(size));
      }
      for (int64_t played = 0; !stop; played += size)
      {
        for (int32_t c = 0; c < 2; ++c)
          for (int32_t n = 0; n < size; ++n)
            in[c][size_t(n)] = Signal(c, played + n);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        block(played, inputs, outputs);
        std::this_thread::sleep_for(std::chrono::microseconds(size * 2));
      }
    };
    std::thread audioThread([&] {
      play(BlockSize, [&](int64_t played, float** inputs, float** outputs) {
        audio(played, inputs, outputs);
        blocks.fetch_add(1);
      });
    });
    std::vector<std::thread> memberThreads;
    for (int32_t m = 0; m < int32_t(std::size(MemberBlockSizes)); ++m)
      memberThreads.emplace_back([&, m] {
        play(MemberBlockSizes[m], [&](int64_t played, float** inputs, float** outputs) {
          member(m, played, inputs, outputs);
          memberBlocks.fetch_add(1);
        });
      });
    std::thread hostThread([&] {
      for (int32_t n = 0; !stop; ++n)
      {
        if (host(n))
          loads.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(700));
      }
    });
    RunGui(width, height, idle);
    stop = true;
    audioThread.join();
    for (std::thread& thread : memberThreads)
      thread.join();
    hostThread.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(memberBlocks.load(), 0);
    EXPECT_GT(loads.load(), 0);
    EXPECT_GE(gestures, std::size(Gestures));
    EXPECT_TRUE(learned) << "no saved state shows the controller learnt in the MIDI settings window";
    SaveHostPicture(picture);
  }

  std::string savedDisplay;
  bool hadDisplay = false;
  xcb_connection_t* connection = nullptr;
  xcb_screen_t* screen = nullptr;
  uint32_t hostWindow = 0;
  size_t gestures = 0;
  Clock::time_point waitingSince;  // of a gesture that waits for its window or the learn
  std::vector<uint32_t> shownWindows;  // the top-level windows shown at the last look
  Clock::time_point shownChanged;      // when they last changed
  // Whether a state the host saved held the learnt controller. [host's state thread]
  std::atomic<bool> learned{false};
  std::atomic<bool> loadsHeld{false};  // [GUI thread] writes, [host's state thread] reads
  std::string learnPicture;  // the display once the learn shows
};

TEST_F(RKelvaneEditorThreadsTest, Vst2EditorOpenWhileAudioAutomationAndStateRunOnTheirThreads)
{
  Vst2Library library;
  ASSERT_NE(library.library, nullptr) << dlerror();
  AEffect* effect = OpenVst2(library.library, BlockSize);
  ASSERT_NE(effect, nullptr);
  const std::vector<int32_t> own = OwnParameters(effect);
  ASSERT_FALSE(own.empty());
  // Two states to load in turn: the defaults and one with other values.
  std::vector<uint8_t> states[2];
  for (int32_t s = 0; s < 2; ++s)
  {
    for (int32_t index : own)
      effect->setParameter(effect, index, s == 0 ? 0.0f : 0.7f);
    effect->setParameter(effect, FirstSlotEnabled, 1.0f);
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    states[s].assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  ERect* rect = nullptr;
  ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
  ASSERT_NE(rect, nullptr);
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(hostWindow)), 0.0f), 1);
  // The group's further members, without editors.
  std::vector<AEffect*> members;
  for (int32_t size : MemberBlockSizes)
  {
    members.push_back(OpenVst2(library.library, size));
    ASSERT_NE(members.back(), nullptr);
  }

  RunThreads(
      width, height,
      [&](int64_t played, float** inputs, float** outputs) {
        if (played == 0)
          ResetTransport();  // the transport of the audio thread's own
        PlayAt(played);
        // A controller moving, as a MIDI learn hears it.
        VstMidiEvent controller{};
        controller.type = kVstMidiType;
        controller.byteSize = sizeof(VstMidiEvent);
        controller.midiData[0] = char(0xB0);
        controller.midiData[1] = 7;
        controller.midiData[2] = char((played / BlockSize) % 128);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&controller);
        effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
        effect->processReplacing(effect, inputs, outputs, BlockSize);
      },
      [&](int32_t m, int64_t played, float** inputs, float** outputs) {
        if (played == 0)
          ResetTransport();
        PlayAt(played);
        members[size_t(m)]->processReplacing(members[size_t(m)], inputs, outputs, MemberBlockSizes[m]);
      },
      [&](int32_t n) {  // automation, a state loaded and one saved
        const int32_t index = own[size_t(n) % own.size()];
        effect->setParameter(effect, index, float((n * 37 % 100) / 100.0));
        (void)effect->getParameter(effect, index);
        char text[256] = {};
        effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
        if (n % 8 != 0 && !learned)  // the learn shows until the next load
        {
          void* data = nullptr;
          const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
          if (size > 0 && HoldsLearntController(static_cast<const uint8_t*>(data), size_t(size)))
            learned = true;
        }
        if (n % 8 != 0 || loadsHeld)
          return false;
        std::vector<uint8_t>& state = states[(n / 8) % 2];
        effect->dispatcher(effect, effSetChunk, 0, VstIntPtr(state.size()), state.data(), 0.0f);
        void* data = nullptr;
        (void)effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
        return true;
      },
      [&] { effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); }, "kelvane-editor-threads-vst2.png");
  effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  for (AEffect* member : members)
  {
    member->dispatcher(member, effMainsChanged, 0, 0, nullptr, 0.0f);
    member->dispatcher(member, effClose, 0, 0, nullptr, 0.0f);
  }
}

// The host's window around the VST 3 view: it grants sizes and runs the handlers the view
// registered with its run loop.
class RunLoopFrame : public RVst3Object<IPlugFrame, Linux::IRunLoop>
{
public:
  tresult resizeView(IPlugView* view, ViewRect* size) override { return view->onSize(size); }
  tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
  {
    handler->addRef();
    events.emplace_back(handler, fd);
    return kResultOk;
  }
  tresult unregisterEventHandler(Linux::IEventHandler* handler) override
  {
    return Drop(events, handler, [](const auto& entry) { return entry.first; });
  }
  tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override
  {
    handler->addRef();
    timers.push_back(handler);
    return kResultOk;
  }
  tresult unregisterTimer(Linux::ITimerHandler* handler) override
  {
    return Drop(timers, handler, [](Linux::ITimerHandler* entry) { return entry; });
  }
  // Takes the handler's entry out of the list and its reference back.
  template <class List, class Handler, class HandlerOf>
  static tresult Drop(List& list, Handler* handler, HandlerOf handlerOf)
  {
    for (auto at = list.begin(); at != list.end(); ++at)
      if (handlerOf(*at) == handler)
      {
        list.erase(at);
        handler->release();
        return kResultOk;
      }
    return kResultFalse;
  }
  // One turn of the host's run loop.
  void Run()
  {
    for (auto [handler, fd] : std::vector<std::pair<Linux::IEventHandler*, int>>(events))
      handler->onFDIsSet(fd);
    for (Linux::ITimerHandler* timer : std::vector<Linux::ITimerHandler*>(timers))
      timer->onTimer();
  }

  std::vector<std::pair<Linux::IEventHandler*, int>> events;
  std::vector<Linux::ITimerHandler*> timers;
};

TEST_F(RKelvaneEditorThreadsTest, Vst3ViewOpenWhileAudioAutomationAndStateRunOnTheirThreads)
{
  Vst3Bundle bundle;
  ASSERT_NE(bundle.factory, nullptr);
  IComponent* component = bundle.Create(BlockSize);
  ASSERT_NE(component, nullptr);
  IAudioProcessor* processor = Query<IAudioProcessor>(component);
  IEditController* controller = Query<IEditController>(component);
  ASSERT_TRUE(processor != nullptr && controller != nullptr);
  processor->setProcessing(1);
  std::vector<ParamID> own;
  ParamID firstSlotEnabled = 0;
  for (int32 i = 0; i < controller->getParameterCount(); ++i)
  {
    ParameterInfo info{};
    controller->getParameterInfo(i, info);
    const std::string title = Narrow(info.title);
    if (title == "MIDI controllers - Controller 1 Enabled")
      firstSlotEnabled = info.id;
    if (title.rfind("MIDI", 0) != 0 && title.rfind("Preset", 0) != 0 && (info.flags & ParameterInfo::kCanAutomate))
      own.push_back(info.id);
  }
  ASSERT_FALSE(own.empty());
  ASSERT_EQ(firstSlotEnabled, ParamID(FirstSlotEnabled));
  auto apply = [&](const std::vector<std::pair<ParamID, double>>& values) {
    Changes changes;
    for (const auto& [id, value] : values)
      changes.Add(id, {value});
    StereoBlock buses(nullptr, nullptr, nullptr, nullptr);
    ProcessData& data = buses.data;
    data.numSamples = 0;
    data.numInputs = data.numOutputs = 0;
    data.inputs = data.outputs = nullptr;
    data.inputParameterChanges = &changes;
    processor->process(data);
  };
  apply({{firstSlotEnabled, 1.0}});
  Stream states[2];
  component->getState(&states[0]);
  for (ParamID id : own)
    controller->setParamNormalized(id, 0.7);
  std::vector<std::pair<ParamID, double>> others;
  for (ParamID id : own)
    others.emplace_back(id, 0.7);
  apply(others);
  component->getState(&states[1]);

  IPlugView* view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  auto* frame = new RunLoopFrame;
  ViewRect size{};
  ASSERT_GE(view->setFrame(frame), 0);
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(hostWindow)), kPlatformTypeX11EmbedWindowID), kResultTrue);

  // The group's further members, without views.
  std::vector<IComponent*> memberComponents;
  std::vector<IAudioProcessor*> memberProcessors;
  for (int32_t blockSize : MemberBlockSizes)
  {
    memberComponents.push_back(bundle.Create(blockSize));
    ASSERT_NE(memberComponents.back(), nullptr);
    memberProcessors.push_back(Query<IAudioProcessor>(memberComponents.back()));
    ASSERT_NE(memberProcessors.back(), nullptr);
    memberProcessors.back()->setProcessing(1);
  }

  std::mutex queueLock;
  std::vector<std::pair<ParamID, ParamValue>> queued;
  RunThreads(
      size.right - size.left, size.bottom - size.top,
      [&](int64_t played, float** inputs, float** outputs) {
        Changes changes;
        {
          std::lock_guard<std::mutex> guard(queueLock);
          for (const auto& change : queued)
            changes.Add(change.first, {change.second});
          queued.clear();
        }
        // Controller 7 moving, as a MIDI learn hears it.
        changes.Add(10007, {double((played / BlockSize) % 128) / 127.0});
        ProcessVst3(processor, inputs, outputs, BlockSize, played, &changes);
      },
      [&](int32_t m, int64_t played, float** inputs, float** outputs) {
        ProcessVst3(memberProcessors[size_t(m)], inputs, outputs, MemberBlockSizes[m], played);
      },
      [&](int32_t n) {  // automation through the processor's queue, a state loaded now and then
        const ParamID id = own[size_t(n) % own.size()];
        const double value = (n * 37 % 100) / 100.0;
        {
          std::lock_guard<std::mutex> guard(queueLock);
          queued.emplace_back(id, value);
        }
        String128 text{};
        controller->getParamStringByValue(id, value, text);
        if (n % 8 != 0 && !learned)  // the learn shows until the next load
        {
          Stream saved;
          component->getState(&saved);
          if (HoldsLearntController(saved.data.data(), saved.data.size()))
            learned = true;
        }
        if (n % 8 != 0 || loadsHeld)
          return false;
        Stream load(states[(n / 8) % 2].data);
        component->setState(&load);
        Stream saved;
        component->getState(&saved);
        return true;
      },
      [&] { frame->Run(); }, "kelvane-editor-threads-vst3.png");

  view->removed();
  view->setFrame(nullptr);
  view->release();
  EXPECT_TRUE(frame->events.empty());
  EXPECT_TRUE(frame->timers.empty());
  frame->release();
  processor->setProcessing(0);
  processor->release();
  controller->release();
  EXPECT_EQ(Vst3Bundle::Destroy(component), 0u);
  for (size_t m = 0; m < memberComponents.size(); ++m)
  {
    memberProcessors[m]->setProcessing(0);
    memberProcessors[m]->release();
    EXPECT_EQ(Vst3Bundle::Destroy(memberComponents[m]), 0u);
  }
}
}  // namespace
